// kestova_test_peer.exe: a stand-in for Turbo HAMLOG's main window ("TThwin") or
// Dralo's ("DraloOperateClass") for the tests, run under Wine. It records every
// WM_COPYDATA it receives and answers the way those programs do.
//
//   kestova_test_peer.exe <class> <record file> [--hidden] [--reply none|sync|late]
//                         [--hang-ms N] [--end-in-handler-ms N] [--lifetime-s N]
//                         [--start-ms N] [--app-window] [--windowless]
//
// Prints "started" on stdout as soon as it runs, "ready <handle>" once its window exists.
// Appends one line per WM_COPYDATA to the record file:
//   copydata <wParam hex> <dwData hex> <cbData> <x+hex of the cbData bytes>
// --reply: after a message, answer with a WM_COPYDATA of its own (the same dwData and
// bytes) to the window named in wParam: "sync" before returning from the message,
// "late" after it. --hang-ms: take that long to handle a message (a hung peer).
// --end-in-handler-ms: end the process (as a crash or a kill ends it) that long into
// the handling of the first message, after recording it and before returning, so that
// the sender never gets an answer.
// --hidden: never show the window. The peer ends by itself after --lifetime-s (300).
// --start-ms: take that long over the start before the window is made, as a program slow
// to start does. --app-window: first make a hidden window of class "TApplication", as a
// Delphi program (Turbo HAMLOG) makes its application window before its main window.
// --windowless: make no window at all, as a program that works in the background does;
// it only prints "started" and ends after --lifetime-s.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum class ReplyMode { None, Sync, Late };

const UINT kLateReply = WM_APP + 1;

struct Options {
  const char *className = nullptr;
  const char *recordFile = nullptr;
  bool hidden = false;
  ReplyMode reply = ReplyMode::None;
  DWORD hangMs = 0;
  long endInHandlerMs = -1;  // -1: never
  DWORD lifetimeS = 300;
  DWORD startMs = 0;
  bool appWindow = false;
  bool windowless = false;
};
Options g_options;

struct PendingReply {
  HWND to = nullptr;
  ULONG_PTR data = 0;
  std::string bytes;
};
PendingReply g_pending;

std::string Hex(const char *bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

void Record(WPARAM wParam, const COPYDATASTRUCT *data) {
  FILE *f = std::fopen(g_options.recordFile, "ab");
  if (!f) return;
  const char *bytes = static_cast<const char *>(data->lpData);
  std::fprintf(f, "copydata %llx %llx %lu %s\n", static_cast<unsigned long long>(wParam),
               static_cast<unsigned long long>(data->dwData), static_cast<unsigned long>(data->cbData),
               Hex(bytes, bytes ? data->cbData : 0).c_str());
  std::fclose(f);
}

void SendReply(HWND self) {
  COPYDATASTRUCT cds = {};
  cds.dwData = g_pending.data;
  cds.cbData = DWORD(g_pending.bytes.size());
  cds.lpData = g_pending.bytes.empty() ? nullptr : g_pending.bytes.data();
  DWORD_PTR result = 0;
  SendMessageTimeoutA(g_pending.to, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&cds),
                      SMTO_NORMAL, 2000, &result);
}

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
      if (!data) return FALSE;
      Record(wParam, data);
      if (g_options.endInHandlerMs >= 0) {
        if (g_options.endInHandlerMs > 0) Sleep(DWORD(g_options.endInHandlerMs));
        TerminateProcess(GetCurrentProcess(), 3);
      }
      if (g_options.hangMs) Sleep(g_options.hangMs);
      g_pending.to = reinterpret_cast<HWND>(wParam);
      g_pending.data = data->dwData;
      g_pending.bytes.assign(static_cast<const char *>(data->lpData), data->lpData ? data->cbData : 0);
      if (g_options.reply == ReplyMode::Sync && g_pending.to)
        SendReply(window);
      else if (g_options.reply == ReplyMode::Late && g_pending.to)
        PostMessageA(window, kLateReply, 0, 0);
      return TRUE;
    }
    case kLateReply:
      SendReply(window);
      return 0;
    case WM_TIMER:
      PostQuitMessage(0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool ParseArgs(int argc, char **argv) {
  if (argc < 3) return false;
  g_options.className = argv[1];
  g_options.recordFile = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--hidden") {
      g_options.hidden = true;
    } else if (arg == "--reply" && i + 1 < argc) {
      const std::string mode = argv[++i];
      if (mode == "none")
        g_options.reply = ReplyMode::None;
      else if (mode == "sync")
        g_options.reply = ReplyMode::Sync;
      else if (mode == "late")
        g_options.reply = ReplyMode::Late;
      else
        return false;
    } else if (arg == "--hang-ms" && i + 1 < argc) {
      g_options.hangMs = DWORD(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--end-in-handler-ms" && i + 1 < argc) {
      g_options.endInHandlerMs = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--lifetime-s" && i + 1 < argc) {
      g_options.lifetimeS = DWORD(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--start-ms" && i + 1 < argc) {
      g_options.startMs = DWORD(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--app-window") {
      g_options.appWindow = true;
    } else if (arg == "--windowless") {
      g_options.windowless = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (!ParseArgs(argc, argv)) {
    std::fprintf(stderr,
                 "usage: kestova_test_peer.exe <class> <record file> [--hidden] "
                 "[--reply none|sync|late] [--hang-ms N] [--end-in-handler-ms N] [--lifetime-s N] "
                 "[--start-ms N] [--app-window] [--windowless]\n");
    return 2;
  }
  std::printf("started\n");
  std::fflush(stdout);
  if (g_options.windowless) {
    Sleep(g_options.lifetimeS * 1000);
    return 0;
  }
  if (g_options.appWindow) {
    WNDCLASSA app = {};
    app.lpfnWndProc = DefWindowProcA;
    app.hInstance = GetModuleHandleA(nullptr);
    app.lpszClassName = "TApplication";
    if (!RegisterClassA(&app) ||
        !CreateWindowExA(0, app.lpszClassName, "KESTOVA test peer", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         app.hInstance, nullptr))
      return 1;
  }
  if (g_options.startMs) Sleep(g_options.startMs);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PeerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = g_options.className;
  if (!RegisterClassA(&wc)) return 1;
  HWND window = CreateWindowExA(0, g_options.className, "KESTOVA test peer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  if (!g_options.hidden) ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, 1, g_options.lifetimeS * 1000, nullptr);
  std::printf("ready %llx\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
