// kestova_peer.exe: finds windows of other Windows programs and sends them WM_COPYDATA
// on KESTOVA's behalf. On Linux, Turbo HAMLOG and Dralo run under Wine, and only a
// process of the same Wine session can reach their windows, so KESTOVA runs this small
// Win32 program there. Byte strings travel as hexadecimal text ("x" followed by two
// digits a byte): Wine converts argument and console text to its ANSI code page, and
// Shift-JIS bytes would arrive as '?'.
//
//   kestova_peer.exe list <class>
//     One line per top-level window of that class, in enumeration order:
//       window <handle> <visible 0|1> <program path> <unix path> <image base> <unix anchor>
//     then the programs of the session (below), then "end". Handle in hexadecimal; paths
//     as x+hex of UTF-8, "-" when unknown. The program path is the one the program was
//     started from, which Wine keeps when its folder is renamed or moved later; so the
//     program's file is also told by where the system has it in memory: the image base
//     (where the program file lies in the process, hexadecimal) and the unix anchor, an
//     address of Wine's Unix-side ntdll in that process (hexadecimal), which tells
//     KESTOVA which Unix process it is, as that library lies at another place in every
//     process. "-" when either cannot be read.
//   kestova_peer.exe send <handle> <require visible 0|1> <dwData> <x+hex> <timeout ms>
//   kestova_peer.exe sendclass <class> <dwData> <x+hex> <timeout ms>
//     One result line: "nowindow", "hidden", "timeout", "failed <error>",
//     "ended <error>" or "sent <result>"; after "sent", "reply <dwData> <x+hex>" when the
//     receiver answered with a WM_COPYDATA of its own while it handled the message. An
//     answer that comes after the send returned is not waited for. "ended": the receiver
//     ended (crashed, was killed) while the send waited, perhaps after it had acted on the
//     message; after "nowindow", "hidden" and "failed" it never had it. After the
//     "nowindow" of sendclass, the programs of the session.
//   The programs of the session: one line per running program other than Wine's own (the
//   programs in the Windows folder: the services, the desktop) and KESTOVA's helpers,
//       program <ms since its start> <program path> <unix path> <image base> <unix anchor>
//     so that a window that is not there yet can be told from one that will not come: a
//     new Wine server starts every program of the session at once, this helper among them,
//     and a list made as soon as the helper is ready comes before the others have made
//     their windows. Which of them is the receiver's own program, that may yet make the
//     window, KESTOVA tells by its file.
//   kestova_peer.exe serve
//     First does what a first command would otherwise do on its own time (connects to the
//     display and the desktop, registers the reply window's class) and writes "ready".
//     Then reads the commands above, one a line (its words separated by single blanks),
//     from standard input. Each line is first acknowledged with "take", written out before
//     the command does anything, then answered with the command's lines followed by "end"
//     (a usage error: "usage" then "end"); ends at the end of its input. KESTOVA keeps one
//     such helper running, so that a send costs no start of wine; "ready" tells it that the
//     start is over (from then on a command is taken at once), and "take" whether a helper
//     that went silent could have sent the message yet.
// Exit code 0 when the command ran (whatever its result), 2 on a usage error.
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>
#include <tlhelp32.h>

#include "CopyDataSendWin32.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kReplyClass[] = "KestovaPeerReply";

struct Reply {
  bool received = false;
  ULONG_PTR data = 0;
  std::string bytes;
};
Reply g_reply;

std::string Hex(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unhex(const char *text, std::string &out) {
  if (text[0] != 'x') return false;
  const size_t n = std::strlen(text + 1);
  if (n % 2) return false;
  out.clear();
  for (size_t i = 1; i < n + 1; i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
  }
  return true;
}

bool ParseUnsigned(const char *text, int base, unsigned long long &value) {
  char *end = nullptr;
  value = std::strtoull(text, &end, base);
  return *text && end && *end == '\0';
}

std::string Utf8(const wchar_t *text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(size_t(n - 1));
  return out;
}

// The program that owns a window: the file of the first module of its process (the
// program itself), where that module lies, and the unix anchor (see above); 0 when unknown.
struct WindowProgram {
  std::wstring path;
  ULONGLONG base = 0;
  ULONGLONG anchor = 0;
};

template <typename T>
bool ReadAt(HANDLE process, ULONGLONG address, T &value) {
  SIZE_T read = 0;
  return ReadProcessMemory(process, reinterpret_cast<const void *>(ULONG_PTR(address)), &value, sizeof(T), &read) &&
         read == sizeof(T);
}

// The value of the pointer `name` that the ntdll.dll of a process exports, read from the
// process's memory (its export table is read there too: a 32-bit process has its own
// ntdll.dll, elsewhere than ours); 0 when there is none. Wine's ntdll.dll exports
// __wine_syscall_dispatcher, which Wine's Unix side sets, in each process, to its own
// code there.
ULONGLONG ExportedPointer(HANDLE process, const char *name) {
  HMODULE modules[512];
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules, sizeof(modules), &needed, LIST_MODULES_ALL)) return 0;
  const DWORD count = std::min<DWORD>(needed, sizeof(modules)) / sizeof(HMODULE);
  for (DWORD i = 0; i < count; ++i) {
    wchar_t base[64] = {};
    if (!GetModuleBaseNameW(process, modules[i], base, 63) || lstrcmpiW(base, L"ntdll.dll") != 0) continue;
    const auto image = ULONGLONG(ULONG_PTR(modules[i]));
    IMAGE_DOS_HEADER dos;
    DWORD signature = 0;
    IMAGE_FILE_HEADER file;
    WORD magic = 0;
    if (!ReadAt(process, image, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) continue;
    const ULONGLONG nt = image + ULONG(dos.e_lfanew);
    if (!ReadAt(process, nt, signature) || signature != IMAGE_NT_SIGNATURE || !ReadAt(process, nt + 4, file)) continue;
    const ULONGLONG optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
    if (!ReadAt(process, optional, magic)) continue;
    const bool wide = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    if (!wide && magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) continue;
    IMAGE_DATA_DIRECTORY exports;
    const ULONGLONG directory = optional + (wide ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                 : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
    if (!ReadAt(process, directory, exports) || exports.Size < sizeof(IMAGE_EXPORT_DIRECTORY) ||
        exports.Size > (16u << 20))
      continue;
    // The export directory, its tables and its names, read at once.
    std::vector<char> table(exports.Size);
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const void *>(ULONG_PTR(image + exports.VirtualAddress)),
                           table.data(), table.size(), &read) ||
        read != table.size())
      continue;
    const auto at = [&](DWORD rva, size_t size) -> const char * {
      if (rva < exports.VirtualAddress || rva - exports.VirtualAddress > table.size() ||
          table.size() - (rva - exports.VirtualAddress) < size)
        return nullptr;
      return table.data() + (rva - exports.VirtualAddress);
    };
    IMAGE_EXPORT_DIRECTORY dir;
    std::memcpy(&dir, table.data(), sizeof(dir));
    const char *names = at(dir.AddressOfNames, size_t(dir.NumberOfNames) * 4);
    const char *ordinals = at(dir.AddressOfNameOrdinals, size_t(dir.NumberOfNames) * 2);
    if (!names || !ordinals) continue;
    const size_t nameSize = std::strlen(name) + 1;
    for (DWORD n = 0; n < dir.NumberOfNames; ++n) {
      DWORD nameRva = 0;
      std::memcpy(&nameRva, names + size_t(n) * 4, 4);
      const char *text = at(nameRva, nameSize);
      if (!text || std::memcmp(text, name, nameSize) != 0) continue;
      WORD ordinal = 0;
      std::memcpy(&ordinal, ordinals + size_t(n) * 2, 2);
      const char *functions = at(dir.AddressOfFunctions, (size_t(ordinal) + 1) * 4);
      DWORD rva = 0;
      if (!functions || ordinal >= dir.NumberOfFunctions) return 0;
      std::memcpy(&rva, functions + size_t(ordinal) * 4, 4);
      if (wide) {
        ULONGLONG value = 0;
        return ReadAt(process, image + rva, value) ? value : 0;
      }
      DWORD value = 0;
      return ReadAt(process, image + rva, value) ? value : 0;
    }
  }
  return 0;
}

// The program of a process opened for querying and reading.
WindowProgram ProgramOfProcess(HANDLE process) {
  WindowProgram program;
  HMODULE module = nullptr;
  DWORD needed = 0;
  if (EnumProcessModules(process, &module, sizeof(module), &needed)) {
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD n = GetModuleFileNameExW(process, module, buffer, DWORD(sizeof(buffer) / sizeof(buffer[0]) - 1));
    if (n > 0) program.path.assign(buffer, n);
    program.base = ULONGLONG(ULONG_PTR(module));
    program.anchor = ExportedPointer(process, "__wine_syscall_dispatcher");
  }
  return program;
}

WindowProgram ProgramOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return {};
  const WindowProgram program = ProgramOfProcess(process);
  CloseHandle(process);
  return program;
}

std::string HexNumber(ULONGLONG value) {
  if (!value) return "-";
  char text[24];
  std::snprintf(text, sizeof text, "%llx", value);
  return text;
}

// The Unix file name Wine gives a Windows path; empty outside Wine. Wine names only a
// path whose folders exist: the program of a folder renamed since it started keeps the
// path it was started from, which is then named through its drive's Unix folder, the rest
// of it as it stands (so that KESTOVA can tell it was its program folder's).
std::string UnixPath(const std::wstring &path) {
  using UnixNameFn = char *(CDECL *)(const wchar_t *);
  static const auto fn = reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn || path.empty()) return {};
  std::string rest;
  char *name = fn(path.c_str());
  if (!name && path.size() > 3 && path[1] == L':' && path[2] == L'\\') {
    name = fn(path.substr(0, 3).c_str());
    rest = Utf8(path.c_str() + 3);
    for (char &c : rest)
      if (c == '\\') c = '/';
  }
  if (!name) return {};
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  if (!rest.empty()) {
    if (out.empty() || out.back() != '/') out += '/';
    out += rest;
  }
  return out;
}

std::wstring FileName(const std::wstring &path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool SameText(const std::wstring &a, const std::wstring &b) {
  return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Whether a program file lies in the Windows folder: one of Wine's own programs.
bool InWindowsFolder(const std::wstring &path) {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || path.size() <= n || path[n] != L'\\') return false;
  return SameText(path.substr(0, n), std::wstring(folder, n));
}

ULONGLONG FileTimeTicks(const FILETIME &time) {
  return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The programs of the session (see above).
void ListPrograms() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  wchar_t self[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, self, DWORD(sizeof(self) / sizeof(self[0]) - 1));
  const std::wstring helperName = FileName(self);
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const ULONGLONG now = FileTimeTicks(nowTime);
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    const DWORD pid = entry.th32ProcessID;
    if (pid == GetCurrentProcessId()) continue;
    // Its file is told as a window's program is (below) where the process lets itself be read.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    const bool readable = process != nullptr;
    if (!process) process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) continue;  // gone since
    wchar_t buffer[MAX_PATH * 4] = {};
    DWORD size = DWORD(sizeof(buffer) / sizeof(buffer[0]) - 1);
    FILETIME created, exited, kernel, user;
    const bool known = QueryFullProcessImageNameW(process, 0, buffer, &size) &&
                       GetProcessTimes(process, &created, &exited, &kernel, &user);
    const WindowProgram program = readable && known ? ProgramOfProcess(process) : WindowProgram{};
    CloseHandle(process);
    if (!known) continue;
    const std::wstring path(buffer, size);
    if (InWindowsFolder(path) || SameText(FileName(path), helperName)) continue;
    const ULONGLONG ticks = FileTimeTicks(created);
    const unsigned long long ageMs = now > ticks ? (now - ticks) / 10000 : 0;
    const std::string unixPath = UnixPath(path);
    std::printf("program %llu %s %s %s %s\n", ageMs, Hex(Utf8(path.c_str())).c_str(),
                unixPath.empty() ? "-" : Hex(unixPath).c_str(), HexNumber(program.base).c_str(),
                HexNumber(program.anchor).c_str());
  }
  CloseHandle(snapshot);
}

BOOL CALLBACK ListWindow(HWND window, LPARAM param) {
  const auto *className = reinterpret_cast<const char *>(param);
  char name[256] = {};
  const int n = GetClassNameA(window, name, int(sizeof(name)));
  if (n <= 0 || std::strcmp(name, className) != 0) return TRUE;
  const WindowProgram program = ProgramOf(window);
  const std::wstring &path = program.path;
  const std::string unixPath = UnixPath(path);
  std::printf("window %llx %d %s %s %s %s\n", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)),
              IsWindowVisible(window) ? 1 : 0, path.empty() ? "-" : Hex(Utf8(path.c_str())).c_str(),
              unixPath.empty() ? "-" : Hex(unixPath).c_str(), HexNumber(program.base).c_str(),
              HexNumber(program.anchor).c_str());
  return TRUE;
}

LRESULT CALLBACK ReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
    if (data && !g_reply.received) {
      g_reply.received = true;
      g_reply.data = data->dwData;
      if (data->lpData && data->cbData) g_reply.bytes.assign(static_cast<const char *>(data->lpData), data->cbData);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The class of the reply windows, registered once.
void RegisterReplyClass() {
  static const bool registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ReplyProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kReplyClass;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
}

// A message-only window that stands for KESTOVA's window in wParam and takes the
// receiver's answer.
HWND MakeReplyWindow() {
  RegisterReplyClass();
  return CreateWindowExA(0, kReplyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
}

BOOL CALLBACK FirstWindowOnly(HWND, LPARAM) { return FALSE; }

// The start of a serving helper: under Wine the first window call of a process loads the
// display driver, connects to the display and brings up the desktop, hundreds of calls to
// the Wine server that take some 40 ms on an idle machine and, with every core busy, at
// times more than the limit KESTOVA gives a command. Done here, before "ready", it counts
// as the helper's start, not as the time of its first command.
void PrepareForCommands() {
  RegisterReplyClass();
  EnumWindows(FirstWindowOnly, 0);
  DestroyWindow(MakeReplyWindow());
}

// The reply window of one send: made for it and gone with it, so that an answer coming
// after the send returned finds no window rather than a helper that no longer listens.
struct ReplyWindow {
  HWND handle = MakeReplyWindow();
  ReplyWindow() = default;
  ReplyWindow(const ReplyWindow &) = delete;
  ReplyWindow &operator=(const ReplyWindow &) = delete;
  ~ReplyWindow() {
    if (handle) DestroyWindow(handle);
  }
};

int Send(HWND target, bool requireVisible, const char *dataText, const char *bytesText, const char *timeoutText) {
  unsigned long long data = 0, timeoutMs = 0;
  std::string bytes;
  if (!ParseUnsigned(dataText, 10, data) || !Unhex(bytesText, bytes) || !ParseUnsigned(timeoutText, 10, timeoutMs))
    return 2;
  if (!target || !IsWindow(target)) {
    std::printf("nowindow\n");
    return 0;
  }
  if (requireVisible && !IsWindowVisible(target)) {
    std::printf("hidden\n");
    return 0;
  }
  g_reply = Reply{};
  const ReplyWindow reply;
  const HWND replyWindow = reply.handle;
  COPYDATASTRUCT cds = {};
  cds.dwData = ULONG_PTR(data);
  cds.cbData = DWORD(bytes.size());
  cds.lpData = bytes.empty() ? nullptr : bytes.data();
  // Turbo HAMLOG's answer, sent before it returns, is taken, never used: nothing waits for
  // it after the send.
  const peerwin32::CopyDataSend sent =
      peerwin32::SendCopyDataMessage(target, reinterpret_cast<WPARAM>(replyWindow), cds, UINT(timeoutMs));
  const auto error = static_cast<unsigned long>(sent.error);
  switch (sent.end) {
    case peerwin32::CopyDataEnd::Sent:
      break;
    case peerwin32::CopyDataEnd::NoWindow:
      std::printf("nowindow\n");
      return 0;
    case peerwin32::CopyDataEnd::Timeout:
      std::printf("timeout\n");
      return 0;
    case peerwin32::CopyDataEnd::Failed:
      std::printf("failed %lu\n", error);
      return 0;
    case peerwin32::CopyDataEnd::ReceiverEnded:
      std::printf("ended %lu\n", error);
      return 0;
  }
  std::printf("sent %llu\n", static_cast<unsigned long long>(sent.result));
  if (g_reply.received)
    std::printf("reply %llu %s\n", static_cast<unsigned long long>(g_reply.data), Hex(g_reply.bytes).c_str());
  return 0;
}

// One command in its words (without the program name); 2 on a usage error.
int RunCommand(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[0], "list") == 0) {
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(argv[1]));
    ListPrograms();
    std::printf("end\n");
    return 0;
  }
  if (argc == 6 && std::strcmp(argv[0], "send") == 0) {
    unsigned long long handle = 0;
    if (ParseUnsigned(argv[1], 16, handle) && (argv[2][0] == '0' || argv[2][0] == '1') && argv[2][1] == '\0')
      return Send(reinterpret_cast<HWND>(ULONG_PTR(handle)), argv[2][0] == '1', argv[3], argv[4], argv[5]);
    return 2;
  }
  if (argc == 5 && std::strcmp(argv[0], "sendclass") == 0) {
    const HWND target = FindWindowA(argv[1], nullptr);
    const int rc = Send(target, false, argv[2], argv[3], argv[4]);
    if (rc == 0 && !target) ListPrograms();
    return rc;
  }
  return 2;
}

// The commands of standard input, one a line, each answer ended by "end".
int Serve() {
  PrepareForCommands();
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, stdin)) {
    line += chunk;
    if (line.empty() || line.back() != '\n') continue;  // the rest of a long line follows
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Out before anything of the command runs: a helper stopped or killed before this line
    // reached KESTOVA has sent nothing, and the command may be given to a new helper.
    std::printf("take\n");
    std::fflush(stdout);
    std::vector<char *> words;
    for (char *word = std::strtok(line.data(), " "); word; word = std::strtok(nullptr, " ")) words.push_back(word);
    const int rc = words.empty() ? 2 : RunCommand(int(words.size()), words.data());
    if (rc == 2) std::printf("usage\n");
    // "list" ends its own answer with "end".
    if (rc == 2 || std::strcmp(words[0], "list") != 0) std::printf("end\n");
    std::fflush(stdout);
    line.clear();
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "serve") == 0) return Serve();
  const int rc = RunCommand(argc - 1, argv + 1);
  if (rc == 2)
    std::fprintf(stderr,
                 "usage: kestova_peer.exe list <class> | send <handle> <0|1> <dwData> <x+hex> "
                 "<timeout ms> | sendclass <class> <dwData> <x+hex> <timeout ms> | serve\n");
  std::fflush(stdout);
  return rc;
}
