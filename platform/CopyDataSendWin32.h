// The blocking WM_COPYDATA send of the Win32 side, shared by PeerMessengerWin32.cpp (the
// program on Windows) and tools/PeerHelper.cpp (its helper under Wine on Linux), so that
// both read a send's end alike. Win32 only; no Qt.
#pragma once

#include <windows.h>

namespace peerwin32 {

// How a send ended.
enum class CopyDataEnd {
  Sent,      // the receiver handled the message and returned `result`
  NoWindow,  // the window was gone before the message went: the receiver never had it
  Timeout,   // the receiver did not handle it in time (hung or busy)
  Failed,    // refused by the system (`error`): the receiver never had it
  // The receiver ended (crashed, was killed) while the send waited for it: it may have had
  // the message and acted on it before it went.
  ReceiverEnded,
};

struct CopyDataSend {
  CopyDataEnd end = CopyDataEnd::Failed;
  DWORD error = 0;       // GetLastError of a send that did not return
  DWORD_PTR result = 0;  // the receiver's answer, when Sent
};

// The process of the window a message goes to, held through the send. A send that fails
// because the receiver ended while it handled the message (Wine answers
// ERROR_ACCESS_DENIED then; Windows may give no error, as for a timeout) is told from one
// the receiver refused by the window or its process being gone once the send has
// returned: a thread's end takes its windows and fails the messages sent to it in one step.
class ReceiverProcess {
 public:
  explicit ReceiverProcess(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid) process_ = OpenProcess(SYNCHRONIZE, FALSE, pid);
  }
  ~ReceiverProcess() {
    if (process_) CloseHandle(process_);
  }
  ReceiverProcess(const ReceiverProcess &) = delete;
  ReceiverProcess &operator=(const ReceiverProcess &) = delete;

  bool Ended(HWND window) const {
    return !IsWindow(window) || (process_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0);
  }

 private:
  HANDLE process_ = nullptr;
};

// WM_COPYDATA to `target` with wParam `sender`, waiting at most `timeoutMs`. SMTO_NORMAL:
// messages sent to this thread while it waits (the receiver's answer to `sender`) are
// handled; SMTO_BLOCK would hold them until the timeout.
inline CopyDataSend SendCopyDataMessage(HWND target, WPARAM sender, COPYDATASTRUCT &message, UINT timeoutMs) {
  CopyDataSend out;
  const ReceiverProcess receiver(target);
  SetLastError(0);
  if (SendMessageTimeoutA(target, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&message),
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &out.result)) {
    out.end = CopyDataEnd::Sent;
    return out;
  }
  out.error = GetLastError();
  if (out.error == ERROR_INVALID_WINDOW_HANDLE)
    out.end = CopyDataEnd::NoWindow;
  else if (receiver.Ended(target))
    out.end = CopyDataEnd::ReceiverEnded;
  else if (out.error == ERROR_TIMEOUT || out.error == 0)
    out.end = CopyDataEnd::Timeout;
  else
    out.end = CopyDataEnd::Failed;
  return out;
}

}  // namespace peerwin32
