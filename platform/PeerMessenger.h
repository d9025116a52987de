// Window messages to other Windows programs (Turbo HAMLOG, Dralo): finding their
// top-level windows by class, the program that owns a window, its visibility, and a
// blocking WM_COPYDATA send that always has a timeout.
//
// On Windows these are the Win32 calls. On Linux those programs run under Wine, and
// only a process inside the same Wine session can reach their windows: each call runs
// our small Win32 helper kestova_peer.exe (beside the executable) under `wine`, with an
// argument vector and a time limit. No wine, no helper, no Wine prefix or no such
// window all read as "not running".
//
// A send is one message at most: a helper that went silent before it took the send
// command is replaced and the command given to the new one, but once the helper has
// taken it the message may have gone, and it is never sent again.
//
// A new Wine server starts every program of its session at once: they all wait for the
// session's desktop, and a helper started with them is let go at the same moment as Turbo
// HAMLOG and Dralo and lists the windows before those have made theirs. So a receiver's
// window that is not there while the receiver's own program is still in its start is looked
// for again (see FindReceiverWindow), and given up as a failed send, not as a program that
// is not running. Any other program of the session, whatever it does, is no reason to wait:
// it never makes that window.
//
// Silent means stopped or hung, not slow: on a machine whose every core is busy a healthy
// helper may be late, and taking it for a dead one would turn a running Turbo HAMLOG into
// a failed send. So a helper is judged by what it does, not by the clock alone: one that
// is stopped (SIGSTOP, a debugger) and has not run for kPeerHelperAnswerMs is given up at
// once, whatever limit its call has, and so is one whose Wine server is stopped or has
// ended, since no Wine program gets anywhere without it; one that is past its limit but
// still runs or waits for a CPU (it, or the Wine server it waits on) is given more time,
// up to kPeerHelperSlowMs beyond the limit, so that a hung helper is still replaced.
#pragma once

#include "WineProgramFile.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PeerWindow {
  std::uint64_t handle = 0;  // the window's handle (HWND)
  bool visible = false;
  // The file of the program that owns the window; empty when it cannot be read. Under
  // Wine the Unix path of that file ("/home/ham/.wine/drive_c/HAMLOG/Hamlogw.exe"), as it
  // was when the program started: a folder renamed or moved since keeps it from the file.
  QString programPath;
  // Under Wine, where the system tells it: that file itself and where it lies now, whatever
  // its folder has been called since the program started. Unset where it cannot be known
  // (and on Windows, where a running program's folder cannot be renamed).
  std::optional<RunningProgramFile> programFile;
};

enum class PeerSendStatus {
  Sent,        // the receiver handled the message
  NotRunning,  // no such window, a window gone or hidden, or no way to reach it
  Timeout,     // the receiver did not handle the message in time (hung or busy)
  Failed,      // the message certainly did not reach the receiver (too long, refused by
               // the system, a helper that did not answer and could not be replaced, or,
               // under Wine, a window that did not come while the receiver's own program was
               // still in its start)
  // The receiver may or may not have the message: it ended (crashed, was killed) while the
  // send waited for it, perhaps after it had acted on the text; or, on Linux, the helper
  // took the send but ended or fell silent before it said how the send went.
  Unconfirmed,
};

// A program of the Wine session, as a search for a receiver's window lists it: its file as
// PeerWindow has a window's.
struct PeerProgram {
  QString path;
  std::optional<RunningProgramFile> file;
  // Where its file lies now where that is known, else the path it was started from.
  QString FilePath() const { return file ? file->path : path; }
};

// A program that takes messages, as a search for its window knows it.
struct PeerReceiver {
  std::string className;  // the class of its top-level window (exact, case-sensitive)
  // Picks its window among the windows of the class, in enumeration order; empty: the first.
  std::function<std::optional<PeerWindow>(const std::vector<PeerWindow> &)> pickWindow;
  // Whether a program of the session is the receiver's own program, the one that makes its
  // window; empty: none is known, and the window is never waited for.
  std::function<bool(const PeerProgram &program)> isProgram;
  // Whether a window of the class that was not picked may yet be the receiver's: its program
  // cannot be told (see PeerWindow::programFile). Empty: none.
  std::function<bool(const PeerWindow &window)> mayBeIts;

  // Its window among the windows of the class.
  std::optional<PeerWindow> WindowAmong(const std::vector<PeerWindow> &windows) const;
  // Whether, none of them picked, one of them may still be its window.
  bool MayBeAmong(const std::vector<PeerWindow> &windows) const;
};

// How a search for a receiver's window ended.
enum class PeerSearchEnd {
  Found,
  NotRunning,  // no such window, and the receiver's program not in its start; or nothing to reach
  Failed,      // the helper did not answer, or the receiver's program, in its start, had not
               // made the window when the time ran out, or a window of the class whose
               // program cannot be told may be the receiver's: the receiver may be running
};

struct PeerWindowSearch {
  PeerSearchEnd end = PeerSearchEnd::NotRunning;
  PeerWindow window;  // when Found
};

// How long after its start the receiver's own program may still be in its start, and so
// make the window looked for (it may have others first, as a Delphi program has its
// application window); one older than this whose window is not there is past its start.
constexpr int kPeerProgramStartMs = 60000;

// A WM_COPYDATA the receiver sent back to our window while it handled ours.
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

// How long a helper that has said it is ready may take to take a call (and to answer a
// window list): it only reads a line and writes one, so a helper silent for this long has
// stopped. Well inside the send's own limit, so that a new helper still has time to carry
// the send. Also the time after which a helper seen stopped, without having run since, is
// given up, whether it is starting, waiting for a call or carrying one.
constexpr int kPeerHelperAnswerMs = 1500;
// How far past its limit a helper that is slow but not stopped (it runs, or waits for a
// CPU or for the Wine server on a busy machine) is waited for before it is given up.
constexpr int kPeerHelperSlowMs = 10000;

// The helper kept running for the calls of a window (Linux; on Windows nothing runs). It
// is started by Start or by the first call that needs it, again whenever it has ended,
// and ended with the session. Until it says that it is ready (read in the background, or
// at the next call) it is given the start time of its options on top of the take limit:
// its start allowance. From then on a helper that does not take a call within
// kPeerHelperAnswerMs, or does not answer it in time, is ended (see above for a slow
// one). A helper that had not taken the call yet is replaced once, and the call given to
// the new helper: the kept one or one the call started, ready or still starting, whether
// it was stopped, spun, ended or lost its Wine server. Not one that slept through its start
// allowance, nor one whose Wine server is stopped: wine cannot start a helper then, and a
// new one would wait the same. A kept helper whose Wine server has ended is started again
// before it is given a call.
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
  // Whether the running helper has said that its start is done.
  bool HelperReady() const;

 private:
  friend class PeerMessenger;
  friend class PeerTransferScope;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Whether the helper can be run from where it lies. Under Wine the helper lies in the
// program folder, and wine must name the file it runs: a folder removed, or moved where no
// path leads (into a folder this account may not enter), keeps every send from going.
enum class PeerHelperPlace {
  Usable,            // a helper runs, or the folder is no reason why one would not
  FolderGone,        // the program folder has been removed
  FolderOutOfReach,  // no path leads to the program folder
};

class PeerMessenger {
 public:
  // With a helper of its own, started at the first call and ended with the messenger.
  explicit PeerMessenger(PeerMessengerOptions options = {});
  // With the helper of `session`, which outlives the messenger.
  PeerMessenger(PeerMessengerOptions options, std::shared_ptr<PeerHelperSession> session);

  // The top-level windows of a class (exact, case-sensitive), in enumeration order; none
  // when nothing can be reached. Nothing (no list) when the helper did not answer, even
  // after it was replaced.
  std::optional<std::vector<PeerWindow>> FindWindows(const std::string &className) const;
  // The receiver's window. Under Wine, while it is not there and the receiver's own program
  // (PeerReceiver::isProgram) began less than kPeerProgramStartMs ago, the windows are
  // listed again until it is, for at most the send's limit; still not there then: Failed.
  // On Windows one look.
  PeerWindowSearch FindReceiverWindow(const PeerReceiver &receiver) const;
  // WM_COPYDATA to one window; NotRunning when it is no longer a window, or when
  // `requireVisible` and it is hidden.
  PeerSendResult SendCopyData(std::uint64_t window, bool requireVisible, const PeerCopyData &message) const;
  // WM_COPYDATA to the first top-level window of the receiver's class (any title; its
  // pickWindow is not used). Under Wine a window that is not there is waited for as
  // FindReceiverWindow waits: Failed when the receiver's program, in its start, has not
  // made it in time.
  PeerSendResult SendCopyDataToClass(const PeerReceiver &receiver, const PeerCopyData &message) const;

  // Why the sends through the helper cannot go, where the program folder is the reason:
  // asked after a send that did not go. Usable while a helper runs, and on Windows.
  PeerHelperPlace HelperPlace() const;

  const PeerMessengerOptions &Options() const { return options_; }

 private:
  friend class PeerTransferScope;
  PeerMessengerOptions options_;
  std::shared_ptr<PeerHelperSession> session_;
};

// The calls of one transfer to its receivers (a sheet line to Turbo HAMLOG, then Dralo)
// through a messenger's helper, for as long as the object lives: once no helper could be
// started for one of them, the calls after it fail at once instead of each waiting out a
// start allowance of its own, so that a transfer waits for one start at most; and once a
// search for a window has waited its time out for a receiver's program in its start, the
// searches after it take one look, so that a transfer waits that time once. Nothing on
// Windows.
class PeerTransferScope {
 public:
  explicit PeerTransferScope(const PeerMessenger &messenger);
  ~PeerTransferScope();
  PeerTransferScope(const PeerTransferScope &) = delete;
  PeerTransferScope &operator=(const PeerTransferScope &) = delete;

 private:
  std::shared_ptr<PeerHelperSession> session_;
};
