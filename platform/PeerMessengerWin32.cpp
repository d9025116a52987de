// The Win32 side of PeerMessenger: the programs run on this desktop, so the windows
// are found and sent to directly.
#ifdef _WIN32

#include "PeerMessenger.h"

#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include "CopyDataSendWin32.h"

#include <cstring>
#include <vector>

namespace {

// The file of the first module of the window's process: the program itself.
QString ProgramPathOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return {};
  QString path;
  HMODULE module = nullptr;
  DWORD needed = 0;
  if (EnumProcessModules(process, &module, sizeof(module), &needed)) {
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD n = GetModuleFileNameExW(process, module, buffer.data(), DWORD(buffer.size() - 1));
    if (n > 0) path = QString::fromWCharArray(buffer.data(), int(n));
  }
  CloseHandle(process);
  return path;
}

struct CollectState {
  const std::string *className;
  std::vector<PeerWindow> *windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  const auto *state = reinterpret_cast<const CollectState *>(param);
  char name[1024] = {};
  const int n = GetClassNameA(window, name, 1023);
  if (n <= 0 || std::strcmp(name, state->className->c_str()) != 0) return TRUE;
  PeerWindow w;
  w.handle = reinterpret_cast<ULONG_PTR>(window);
  w.visible = IsWindowVisible(window) != FALSE;
  w.programPath = ProgramPathOf(window);
  state->windows->push_back(std::move(w));
  return TRUE;
}

PeerSendResult Send(HWND target, const PeerCopyData &message, int timeoutMs) {
  PeerSendResult out;
  if (message.bytes.size() > kMaxPeerCopyDataBytes) {
    out.status = PeerSendStatus::Failed;
    return out;
  }
  // A NUL after the bytes, not counted, for receivers that read the text as a C string.
  std::string buffer = message.bytes;
  buffer.push_back('\0');
  COPYDATASTRUCT cds = {};
  cds.dwData = ULONG_PTR(message.data);
  cds.cbData = DWORD(message.bytes.size());
  cds.lpData = buffer.data();
  // The answer the receiver sends to senderWindow while we wait is handled.
  const peerwin32::CopyDataSend sent =
      peerwin32::SendCopyDataMessage(target, WPARAM(message.senderWindow), cds, UINT(timeoutMs));
  switch (sent.end) {
    case peerwin32::CopyDataEnd::Sent:
      out.status = PeerSendStatus::Sent;
      out.result = sent.result;
      break;
    case peerwin32::CopyDataEnd::NoWindow:
      out.status = PeerSendStatus::NotRunning;
      break;
    case peerwin32::CopyDataEnd::Timeout:
      out.status = PeerSendStatus::Timeout;
      break;
    case peerwin32::CopyDataEnd::Failed:
      out.status = PeerSendStatus::Failed;
      break;
    case peerwin32::CopyDataEnd::ReceiverEnded:
      out.status = PeerSendStatus::Unconfirmed;
      break;
  }
  return out;
}

}  // namespace

std::optional<std::vector<PeerWindow>> PeerMessenger::FindWindows(const std::string &className) const {
  std::vector<PeerWindow> windows;
  CollectState state{&className, &windows};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&state));
  return windows;
}

// The programs run on this desktop, each started by the user: none waits for another.
PeerWindowSearch PeerMessenger::FindReceiverWindow(const PeerReceiver &receiver) const {
  PeerWindowSearch out;
  const std::vector<PeerWindow> windows = *FindWindows(receiver.className);
  if (const std::optional<PeerWindow> window = receiver.WindowAmong(windows)) {
    out.end = PeerSearchEnd::Found;
    out.window = *window;
  } else if (receiver.MayBeAmong(windows)) {
    out.end = PeerSearchEnd::Failed;
  }
  return out;
}

PeerSendResult PeerMessenger::SendCopyData(std::uint64_t window, bool requireVisible,
                                           const PeerCopyData &message) const {
  const HWND target = reinterpret_cast<HWND>(ULONG_PTR(window));
  if (!target || !IsWindow(target) || (requireVisible && !IsWindowVisible(target))) return {};
  return Send(target, message, options_.timeoutMs);
}

PeerSendResult PeerMessenger::SendCopyDataToClass(const PeerReceiver &receiver, const PeerCopyData &message) const {
  const HWND target = FindWindowA(receiver.className.c_str(), nullptr);
  if (!target) return {};
  return Send(target, message, options_.timeoutMs);
}

#endif  // _WIN32
