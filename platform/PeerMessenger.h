// Window messages to other Windows programs (Turbo HAMLOG, Dralo): finding their
// top-level windows by class, the program that owns a window, its visibility, and a
// blocking WM_COPYDATA send that always has a timeout.
//
// On Windows these are the Win32 calls. On Linux those programs run under Wine, and
// only a process inside the same Wine session can reach their windows: each call runs
// our small Win32 helper kestova_peer.exe (beside the executable) under `wine`, with an
// argument vector and a time limit. No wine, no helper, no Wine prefix or no such
// window all read as "not running".
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PeerWindow {
  std::uint64_t handle = 0;  // the window's handle (HWND)
  bool visible = false;
  // The file of the program that owns the window; empty when it cannot be read. Under
  // Wine the Unix path of that file ("/home/ham/.wine/drive_c/HAMLOG/Hamlogw.exe").
  QString programPath;
};

enum class PeerSendStatus {
  Sent,        // the receiver handled the message
  NotRunning,  // no such window, a window gone or hidden, or no way to reach it
  Timeout,     // the receiver did not handle the message in time (hung or busy)
  Failed,      // the message could not be sent (too long, refused by the system)
};

// A WM_COPYDATA the receiver sent back to our window while or after it handled ours.
struct PeerReply {
  std::uint64_t data = 0;  // its dwData
  std::string bytes;
};

struct PeerSendResult {
  PeerSendStatus status = PeerSendStatus::NotRunning;
  std::uint64_t result = 0;        // the receiver's return value, when Sent
  std::optional<PeerReply> reply;  // Linux only: on Windows the reply goes to senderWindow
};

struct PeerCopyData {
  std::uint64_t data = 0;  // dwData
  std::string bytes;       // lpData, sent as they are: cbData = bytes.size()
  // wParam on Windows: our window that may receive the answer (its window procedure
  // must answer a WM_COPYDATA). On Linux the helper's own window stands in for it.
  std::uintptr_t senderWindow = 0;
  // How long to wait after the send for the receiver's WM_COPYDATA answer (Linux).
  int replyWaitMs = 0;
};

struct PeerMessengerOptions {
  int timeoutMs = 5000;  // the send's own time limit
  // Linux: the helper (empty: DefaultPeerHelperPath()), the program that runs it, and
  // the time a start of the helper may take on top of the call.
  QString helperPath;
  QString wineProgram = QStringLiteral("wine");
  int startMs = 15000;
};

// kestova_peer.exe in the program folder.
QString DefaultPeerHelperPath();

// The longest message the helper takes (its bytes travel as one hexadecimal argument).
constexpr size_t kMaxPeerCopyDataBytes = 8192;

// The helper kept running for the calls of a window (Linux; on Windows nothing runs). It
// is started by Start or by the first call that needs it, again whenever it has ended,
// and ended with the session. A call that does not get its answer in time ends it too.
class PeerHelperSession {
 public:
  PeerHelperSession();
  ~PeerHelperSession();
  PeerHelperSession(const PeerHelperSession &) = delete;
  PeerHelperSession &operator=(const PeerHelperSession &) = delete;

  // Starts the helper of `options` when none runs (and wine can run it); returns at
  // once, the start goes on in the background.
  void Start(const PeerMessengerOptions &options);
  // The process running the helper, 0 when none runs.
  std::int64_t HelperProcessId() const;

 private:
  friend class PeerMessenger;
  struct Impl;
  std::unique_ptr<Impl> d;
};

class PeerMessenger {
 public:
  // With a helper of its own, started at the first call and ended with the messenger.
  explicit PeerMessenger(PeerMessengerOptions options = {});
  // With the helper of `session`, which outlives the messenger.
  PeerMessenger(PeerMessengerOptions options, std::shared_ptr<PeerHelperSession> session);

  // The top-level windows of a class (exact, case-sensitive), in enumeration order.
  std::vector<PeerWindow> FindWindows(const std::string &className) const;
  // WM_COPYDATA to one window; NotRunning when it is no longer a window, or when
  // `requireVisible` and it is hidden.
  PeerSendResult SendCopyData(std::uint64_t window, bool requireVisible, const PeerCopyData &message) const;
  // WM_COPYDATA to the first top-level window of a class (any title).
  PeerSendResult SendCopyDataToClass(const std::string &className, const PeerCopyData &message) const;

  const PeerMessengerOptions &Options() const { return options_; }

 private:
  PeerMessengerOptions options_;
  std::shared_ptr<PeerHelperSession> session_;
};
