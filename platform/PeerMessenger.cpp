#include "PeerMessenger.h"

#include "ChildProcess.h"
#include "FileUtil.h"
#include "ProgramFolder.h"

#include <algorithm>

#ifndef _WIN32
#include <cctype>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopedValueRollback>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString DefaultPeerHelperPath() { return ProgramFolder::OwnPath(QStringLiteral("kestova_peer.exe")); }

PeerMessenger::PeerMessenger(PeerMessengerOptions options)
    : PeerMessenger(std::move(options), std::make_shared<PeerHelperSession>()) {}

PeerMessenger::PeerMessenger(PeerMessengerOptions options, std::shared_ptr<PeerHelperSession> session)
    : options_(std::move(options)), session_(session ? std::move(session) : std::make_shared<PeerHelperSession>()) {}

std::optional<PeerWindow> PeerReceiver::WindowAmong(const std::vector<PeerWindow> &windows) const {
  if (pickWindow) return pickWindow(windows);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

bool PeerReceiver::MayBeAmong(const std::vector<PeerWindow> &windows) const {
  return mayBeIts && std::any_of(windows.begin(), windows.end(), mayBeIts);
}

#ifdef _WIN32

struct PeerHelperSession::Impl {};
PeerHelperSession::PeerHelperSession() = default;
PeerHelperSession::~PeerHelperSession() = default;
void PeerHelperSession::Start(const PeerMessengerOptions &) {}
std::int64_t PeerHelperSession::HelperProcessId() const { return 0; }
bool PeerHelperSession::HelperReady() const { return false; }
PeerTransferScope::PeerTransferScope(const PeerMessenger &messenger) : session_(messenger.session_) {}
PeerTransferScope::~PeerTransferScope() = default;
PeerHelperPlace PeerMessenger::HelperPlace() const { return PeerHelperPlace::Usable; }

#else

namespace {

// Whether a call may be given to a new helper after the one that took it fell silent.
enum class CallKind {
  Query,  // the window list: done twice, it does no harm
  Send,   // a message: once the helper has taken it, it may have gone
};

// What became of one call.
enum class CallEnd {
  Unreachable,  // no helper, no wine or no Wine prefix: nothing under Wine can be running
  Answered,     // the helper answered: `lines`
  NotTaken,     // no helper took the call (the running one nor its replacement): nothing was done
  Unfinished,   // the helper took the send and gave no answer: the message may have gone
};

struct HelperRun {
  CallEnd end = CallEnd::Unreachable;
  QList<QByteArray> lines;
};

// The helper's answer to one call line as far as it has been read.
struct HelperAnswer {
  bool taken = false;     // "take": the helper has the line and is about to carry it out
  bool complete = false;  // "end"
  QList<QByteArray> lines;
};

// Time for the answer to a send beyond the send's own limit: writing the result, and a
// loaded machine.
constexpr int kAnswerMarginMs = 3000;

// How often a receiver's window that its program, in its start, may still make is looked for.
constexpr int kLookAgainMs = 100;

// The Wine prefix wine uses in this environment; empty when there is none to name.
QString WinePrefix(const QProcessEnvironment &env) {
  const QString prefix = env.value(QStringLiteral("WINEPREFIX"));
  if (!prefix.isEmpty()) return prefix;
  const QString home = env.value(QStringLiteral("HOME"));
  return home.isEmpty() ? QString() : home + QStringLiteral("/.wine");
}

// Without a Wine prefix no Windows program can be running, and starting wine would
// create one (seconds of set-up, perhaps a dialog); so wine is not started then.
bool WinePrefixExists(const QString &prefix) {
  // Wine makes dosdevices when it sets a prefix up (its registry files come later,
  // when the server first saves them).
  return !prefix.isEmpty() && QFileInfo(prefix + QStringLiteral("/dosdevices")).isDir();
}

// ---- how a process is doing, from the system's process table ----------------------------

// One look at a process (all its threads). Linux shows it under /proc; elsewhere nothing
// is known, and the helper is judged by the clock alone.
struct ProcessLook {
  bool known = false;     // the process could be read (it exists, and has not ended)
  bool stopped = false;   // every thread stopped: SIGSTOP, a debugger
  bool runnable = false;  // a thread runs or waits for a CPU (or for the disk)
  // Grows whenever a thread is put on a CPU (the times it was, and the CPU time it got):
  // a change between two looks means the process ran in between, however briefly.
  std::uint64_t activity = 0;
  QByteArray name;  // the program's name as the system has it
};

#ifdef __linux__
QByteArray ReadSmallFile(const QByteArray &path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
}
#endif

ProcessLook LookAtProcess(std::int64_t pid) {
  ProcessLook look;
#ifdef __linux__
  if (pid <= 0) return look;
  const QByteArray taskDir = "/proc/" + QByteArray::number(qint64(pid)) + "/task";
  const QStringList threads = QDir(QString::fromLatin1(taskDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  bool allStopped = true;
  for (const QString &thread : threads) {
    const QByteArray dir = taskDir + '/' + thread.toLatin1();
    // "<tid> (<name>) <state> ..."; the name may hold blanks and parentheses.
    const QByteArray stat = ReadSmallFile(dir + "/stat");
    const qsizetype open = stat.indexOf(" ("), close = stat.lastIndexOf(") ");
    if (open < 0 || close < open || close + 2 >= stat.size()) continue;
    const char state = stat[close + 2];
    if (state == 'Z' || state == 'X') continue;  // ended, not yet reaped by its parent
    if (!look.known) look.name = stat.mid(open + 2, close - open - 2);
    look.known = true;
    if (state != 'T' && state != 't') allStopped = false;
    if (state == 'R' || state == 'D') look.runnable = true;
    // "<ns on a CPU> <ns waiting for one> <times put on one>"; without the scheduler's
    // statistics, the CPU time in clock ticks (fields 14 and 15 of stat).
    const QList<QByteArray> sched = ReadSmallFile(dir + "/schedstat").trimmed().split(' ');
    if (sched.size() >= 3) {
      look.activity += sched[0].toULongLong() + sched[2].toULongLong();
    } else {
      const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
      if (fields.size() > 12) look.activity += fields[11].toULongLong() + fields[12].toULongLong();
    }
  }
  look.stopped = look.known && allStopped;
#else
  Q_UNUSED(pid);
#endif
  return look;
}

// The Wine server of a prefix, 0 when none is found: a helper that waits for its server
// waits for that process. The server works in its folder for the prefix, named after the
// prefix folder's device and inode ("…/server-fe00-a720dc"), where its socket lies.
std::int64_t FindWineServer(const QString &prefix) {
#ifdef __linux__
  struct stat info {};
  if (prefix.isEmpty() || ::stat(QFile::encodeName(prefix).constData(), &info) != 0) return 0;
  char folder[64];
  std::snprintf(folder, sizeof folder, "/server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &entry : entries) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    const QByteArray dir = "/proc/" + entry.toLatin1();
    if (!ReadSmallFile(dir + "/comm").startsWith("wineserver")) continue;
    if (QFile::symLinkTarget(QString::fromLatin1(dir + "/cwd")).endsWith(QLatin1String(folder))) return pid;
  }
#else
  Q_UNUSED(prefix);
#endif
  return 0;
}

// Whether the process `pid` is a Wine server (still): a server's number may be taken by
// another program once the server has ended. True where this cannot be known.
bool IsWineServer(std::int64_t pid) {
#ifdef __linux__
  return LookAtProcess(pid).name.startsWith("wineserver");
#else
  Q_UNUSED(pid);
  return true;
#endif
}

// Whether a process ran between two looks at it, or wants to run now.
bool Worked(const ProcessLook &before, const ProcessLook &now) {
  return now.known && (now.runnable || (before.known && before.activity != now.activity));
}

// How a wait for the helper ended.
enum class WaitEnd {
  Done,           // what was waited for came
  Ended,          // the helper's process ended
  Stopped,        // it has been stopped, without running, for kPeerHelperAnswerMs
  ServerStopped,  // so has its Wine server, the helper waiting for it all along
  ServerGone,     // its Wine server ended kPeerHelperAnswerMs ago: no Wine program gets anywhere without it
  Silent,         // past its limit without doing anything
  Hung,           // at the cap of a slow helper: it kept running and got nowhere
};

QString HelperPath(const PeerMessengerOptions &options) {
  return options.helperPath.isEmpty() ? DefaultPeerHelperPath() : options.helperPath;
}

// A word of a call line: no blanks or control characters, which would split the line.
bool PlainWord(const std::string &word) {
  if (word.empty()) return false;
  return std::none_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

}  // namespace

struct PeerHelperSession::Impl {
  std::unique_ptr<QProcess> process;
  QString helper, wine;  // what the running helper was started with
  QString prefix;        // and its Wine prefix
  QByteArray pending;    // answer bytes read but not yet taken
  bool busy = false;     // a call waits for its answer
  // The running helper has said "ready": its start is over. Until then wine may still be
  // setting up (seconds for a first start of its server), although the process runs.
  bool ready = false;
  std::int64_t server = 0;  // the running helper's Wine server, once found
  // The Wine server the helper was connected to when it said it was ready has ended: the
  // helper can do nothing more (a server started since is not its own).
  bool serverLost = false;
  int transfers = 0;  // PeerTransferScopes open
  // In the open transfer, a call found that no helper can be started: the calls after it
  // fail at once.
  bool cannotStart = false;
  // In the open transfer, a search waited its time out for a receiver's program in its start:
  // the searches after it take one look.
  bool startWaitedOut = false;

  bool Running() const { return process && process->state() != QProcess::NotRunning; }
  // The helper runs, started for these options.
  bool RunsWith(const PeerMessengerOptions &options) const {
    return Running() && helper == HelperPath(options) && wine == options.wineProgram;
  }

  // The helper has said "ready". Its server is found again now: the one found while it
  // started may have been a server on its way out, and the helper is surely connected now.
  void SawReady() {
    if (ready) return;
    ready = true;
    server = FindWineServer(prefix);
  }

  // Whether the running helper's Wine server has ended (see serverLost); looked at again
  // for a helper that waits between calls.
  bool ServerLost() {
    if (!serverLost && ready && server != 0 && !IsWineServer(server)) {
      serverLost = true;
      server = 0;
    }
    return serverLost;
  }

  void Stop() {
    if (!process) return;
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
      process->closeWriteChannel();  // the helper ends at the end of its input
      process->waitForFinished(500);
    }
    Kill();  // one that did not end in time
    pending.clear();
  }

  // Ends a helper that fell silent at once (a stopped one would never read the end of its
  // input), keeping what it wrote before it ended: a "take" it wrote is still in the pipe
  // even when it never reached us before.
  void Kill() {
    if (!process) return;
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(2000);
    }
    pending += process->readAllStandardOutput();
    process.reset();
  }

  // Starts the helper unless it runs with these options; false when wine cannot run it.
  bool Start(const PeerMessengerOptions &options) {
    if (RunsWith(options)) return true;
    const QString path = HelperPath(options);
    Stop();
    if (!QFileInfo(path).isFile()) return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString winePrefix = WinePrefix(env);
    if (!WinePrefixExists(winePrefix)) return false;
    if (!env.contains(QStringLiteral("WINEDEBUG"))) env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    process = std::make_unique<QProcess>();
    pending.clear();
    ready = false;
    server = 0;
    serverLost = false;
    process->setProcessEnvironment(env);
    process->setProgram(options.wineProgram);
    // Wine is started in the helper's folder and given the helper by its name there: the
    // path of the program folder this process uses may name the folder's descriptor, which
    // inside Wine names a descriptor of Wine's own.
    process->setArguments({QStringLiteral("./") + QFileInfo(path).fileName(), QStringLiteral("serve")});
    process->setStandardErrorFile(QProcess::nullDevice());
    // "ready" comes while no call waits: it is read then, so that the next call knows.
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [this] { TakeReady(); });
    const ChildInFolder inFolder(*process, QFileInfo(path).absolutePath());
    if (!inFolder.Opened()) {
      process.reset();
      return false;
    }
    process->start();
    helper = path;
    wine = options.wineProgram;
    prefix = winePrefix;
    return true;
  }

  // Reads what the helper wrote and takes a "ready" at its head. Without an event loop
  // nothing reads in the background: then a look at the pipe, which does not wait.
  void TakeReady() {
    if (!process) return;
    if (!ready && process->state() == QProcess::Running && !process->bytesAvailable()) process->waitForReadyRead(0);
    if (!process) return;
    pending += process->readAllStandardOutput();
    for (;;) {
      const qsizetype newline = pending.indexOf('\n');
      if (newline < 0 || pending.left(newline).trimmed() != "ready") return;
      SawReady();
      pending.remove(0, newline + 1);
    }
  }

  // Tells a slow helper from a stopped or hung one, for one wait with its limit. It looks
  // at the helper every kLookMs and gives it up
  //  - when it has been stopped, without running, for kPeerHelperAnswerMs: at any time,
  //    since a stopped helper does nothing however long it is given; so when its Wine server
  //    has, and the helper has not run either: it waits for a server that cannot answer;
  //  - when it is past its limit and has been idle for kPeerHelperAnswerMs: it has not run,
  //    has not waited for a CPU, and its Wine server was not at work at any look either.
  //    A helper asleep in a call to its server waits for that server; a server that only
  //    ran now and then does not count (it serves every Wine program of the prefix, and
  //    their timers wake it many times a second), one found running or waiting for a CPU
  //    does: it is busy, or the machine is;
  //  - when its Wine server has ended, kPeerHelperAnswerMs after it was last seen: a helper
  //    that was ready was connected to it and gets nowhere any more (it may live on, asleep
  //    for good, or end at its next call to the server); the time is left for an answer it
  //    may still be writing, which needs no server. One still starting may connect to a
  //    server its wine starts next, so it is given up only when none has come up;
  //  - in any case at kPeerHelperSlowMs past its limit, so that a hung one is still
  //    replaced however busy it looks.
  class Watch {
   public:
    Watch(Impl &impl, int limitMs) : impl_(impl), limitMs_(limitMs) {
      clock_.start();
      // Found once for the helper, as soon as it runs (a first start of wine starts it). One
      // that lost its own in an earlier wait of the call is given up at the take limit.
      if (impl_.serverLost)
        serverGoneSince_ = 0;
      else if (!impl_.server)
        impl_.server = FindWineServer(impl_.prefix);
      helperSeen_ = LookAtProcess(Pid());
      serverSeen_ = LookAtProcess(impl_.server);
    }

    // When the helper is to be looked at next.
    QDeadlineTimer NextLook() const {
      qint64 at = lastLook_ + kLookMs;
      if (lastLook_ < limitMs_) at = std::min<qint64>(at, limitMs_);
      at = std::min<qint64>(at, qint64(limitMs_) + kPeerHelperSlowMs);
      return QDeadlineTimer(std::max<qint64>(0, at - clock_.elapsed()));
    }

    // At NextLook: Done to wait on, else why the helper is given up.
    WaitEnd Look() {
      const qint64 previous = lastLook_;
      lastLook_ = clock_.elapsed();
      const ProcessLook helper = LookAtProcess(Pid());
      ProcessLook server = LookAtProcess(impl_.server);
      if (impl_.server && !server.name.startsWith("wineserver")) {  // ended, its number perhaps taken
        if (impl_.ready) impl_.serverLost = true;
        impl_.server = 0;
        server = {};
        if (serverGoneSince_ < 0) serverGoneSince_ = previous;  // it was there at the last look
      }
      // Looked for at every look once the one a starting helper may have used has ended,
      // else now and then until found.
      if (!impl_.server && !impl_.serverLost &&
          (serverGoneSince_ >= 0 || lastLook_ - lastSearch_ >= kPeerHelperAnswerMs)) {
        lastSearch_ = lastLook_;
        impl_.server = FindWineServer(impl_.prefix);
        server = LookAtProcess(impl_.server);
      }
      if (impl_.server) serverGoneSince_ = -1;
      const bool helperWorked = Worked(helperSeen_, helper);
      const bool serverWorked = Worked(serverSeen_, server);
      const bool serverBusy = server.known && server.runnable;
      // Since the last look when it was seen then, else since now.
      const qint64 serverUnseenSince = serverSeen_.known ? previous : lastLook_;
      helperSeen_ = helper;
      serverSeen_ = server;
      if (!helper.stopped || helperWorked)
        stoppedSince_ = -1;
      else if (stoppedSince_ < 0)
        stoppedSince_ = previous;  // it has not run since the last look
      if (!server.stopped || serverWorked || helperWorked)
        serverStoppedSince_ = -1;
      else if (serverStoppedSince_ < 0)
        serverStoppedSince_ = serverUnseenSince;
      if (helperWorked || (!helper.stopped && serverBusy)) lastWorked_ = lastLook_;

      if (stoppedSince_ >= 0 && lastLook_ - stoppedSince_ >= kPeerHelperAnswerMs) return WaitEnd::Stopped;
      if (serverStoppedSince_ >= 0 && lastLook_ - serverStoppedSince_ >= kPeerHelperAnswerMs)
        return WaitEnd::ServerStopped;
      if (serverGoneSince_ >= 0 && lastLook_ - serverGoneSince_ >= kPeerHelperAnswerMs) return WaitEnd::ServerGone;
      if (lastLook_ < limitMs_) return WaitEnd::Done;
      if (lastLook_ >= qint64(limitMs_) + kPeerHelperSlowMs) return WaitEnd::Hung;
      return lastLook_ - lastWorked_ < kPeerHelperAnswerMs ? WaitEnd::Done : WaitEnd::Silent;
    }

   private:
    // Often enough that a stopped helper is given up soon after kPeerHelperAnswerMs, and
    // rarely enough to cost nothing (a few small reads of /proc).
    static constexpr int kLookMs = 250;

    std::int64_t Pid() const { return impl_.process ? impl_.process->processId() : 0; }

    Impl &impl_;
    const int limitMs_;
    QElapsedTimer clock_;
    qint64 lastLook_ = 0;
    qint64 lastWorked_ = 0;           // the last look that found the helper (or its server) at work
    qint64 stoppedSince_ = -1;        // since when the helper has been stopped without running
    qint64 serverStoppedSince_ = -1;  // since when its server has, the helper not running either
    qint64 serverGoneSince_ = -1;     // since when its server has been gone (see above)
    qint64 lastSearch_ = 0;
    ProcessLook helperSeen_, serverSeen_;
  };

  // Waits until `done`, until the deadline or until the process ends, with the program's
  // events running but user input held back (as a blocking window message lets only sent
  // messages through). Without an event loop to run it waits on the process alone.
  void WaitFor(const std::function<bool()> &done, const QDeadlineTimer &deadline) {
    if (done() || deadline.hasExpired()) return;
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
      while (!done() && !deadline.hasExpired() && process->state() != QProcess::NotRunning) {
        const int ms = int(std::max<qint64>(1, deadline.remainingTime()));
        if (process->state() == QProcess::Starting)
          process->waitForStarted(ms);
        else
          process->waitForReadyRead(ms);
      }
      return;
    }
    QEventLoop loop;
    const auto check = [&] {
      if (done() || deadline.hasExpired() || process->state() == QProcess::NotRunning) loop.quit();
    };
    QObject::connect(process.get(), &QProcess::started, &loop, check);
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, &loop, check);
    QObject::connect(process.get(), &QProcess::finished, &loop, check);
    QObject::connect(process.get(), &QProcess::errorOccurred, &loop, check);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(int(std::max<qint64>(1, deadline.remainingTime())));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }

  // Waits until `done`, the helper judged by `watch` as the wait goes on.
  WaitEnd Await(const std::function<bool()> &done, Watch &watch) {
    for (;;) {
      WaitFor(done, watch.NextLook());
      if (done()) return WaitEnd::Done;
      if (process->state() == QProcess::NotRunning) return WaitEnd::Ended;
      if (!watch.NextLook().hasExpired()) continue;
      if (const WaitEnd end = watch.Look(); end != WaitEnd::Done) return end;
    }
  }

  // Takes the lines the helper wrote, up to the "end" of the answer.
  void Read(HelperAnswer &answer) {
    if (process) pending += process->readAllStandardOutput();
    while (!answer.complete) {
      const qsizetype newline = pending.indexOf('\n');
      if (newline < 0) return;
      const QByteArray line = pending.left(newline).trimmed();  // Wine's console ends lines with CR LF
      pending.remove(0, newline + 1);
      if (line == "ready")
        SawReady();
      else if (line == "take")
        answer.taken = true;
      else if (line == "end")
        answer.complete = true;
      else if (!line.isEmpty())
        answer.lines.append(line);
    }
  }

  // Whether a helper given up before it took the call, its wait having ended with `end`,
  // may be replaced by a new one. One found stopped, running at the cap (spinning) or
  // ended, ready or not, has failed by itself (killed, or a wine that gave up), and so has
  // one that lost its Wine server: a new one starts a server of its own. One that had said
  // it was ready has got through a start, and a new one will too; one that slept through
  // its start allowance has not, and wine may be unable to start one here (a display or
  // prefix that does not answer). None while the Wine server is stopped: a new helper would
  // wait for it too.
  bool Replaceable(WaitEnd end) const {
    switch (end) {
      case WaitEnd::Stopped:
      case WaitEnd::Hung:
      case WaitEnd::Ended:
      case WaitEnd::ServerGone:
        return true;
      case WaitEnd::ServerStopped:
        return false;
      case WaitEnd::Done:
      case WaitEnd::Silent:
        break;
    }
    return ready;
  }

  // After a look that found no receiver's window while the receiver's program, in its start,
  // may still make it: whether to look again, once a pause has passed, `clock` running since
  // the first such look (started here). Not once `limitMs` has passed since, nor in a
  // transfer whose earlier search waited its time out.
  bool LookAgain(QElapsedTimer &clock, int limitMs) {
    if (transfers > 0 && startWaitedOut) return false;
    if (!clock.isValid()) clock.start();
    const qint64 left = limitMs - clock.elapsed();
    if (left <= 0) {
      if (transfers > 0) startWaitedOut = true;
      return false;
    }
    Pause(int(std::min<qint64>(left, kLookAgainMs)));
    return true;
  }

  // Lets `ms` pass with the program's events running but user input held back, as the waits
  // for the helper do; a call from an event handler meanwhile reaches nothing.
  void Pause(int ms) {
    const QScopedValueRollback<bool> holding(busy, true);
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
      QThread::msleep(static_cast<unsigned long>(ms));
      return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }

  // Gives one line to the helper and waits for its answer: `answerMs` from the moment the
  // helper took the line (see Watch for a slow helper). A helper that does not take the
  // line in time, or ends before (a wine that ran and exited counts, one that could not be
  // run at all does not), is replaced once and the line given to the new one (see
  // Replaceable); so is one that took a query and fell silent. A helper still starting is
  // given its start allowance unless it is found stopped. A send the helper took is never
  // given again. In an open transfer, once no helper could be started, the calls after
  // that fail at once.
  HelperRun Call(const PeerMessengerOptions &options, const QByteArray &line, CallKind kind, int answerMs) {
    HelperRun run;
    if (busy) return run;  // a call from an event handler while one waits reaches nothing
    if (transfers > 0 && cannotStart) {
      run.end = CallEnd::NotTaken;
      return run;
    }
    const QScopedValueRollback<bool> holding(busy, true);
    // A helper that ended since the last call (killed, or its wine gone) is seen to have
    // ended before it is given the line: it is started again, not taken for one that fell
    // silent and replaced. So is one whose Wine server has ended: it would take the line
    // and get nowhere with it.
    if (process && process->state() == QProcess::Running) process->waitForFinished(0);
    if (Running() && ServerLost()) Kill();
    bool replaced = false;
    for (;;) {
      if (!Start(options)) break;
      TakeReady();
      Watch watch(*this, kPeerHelperAnswerMs + (ready ? 0 : options.startMs));
      WaitEnd end = Await([this] { return process->state() == QProcess::Running; }, watch);
      if (end == WaitEnd::Ended && process->error() == QProcess::FailedToStart) {
        Stop();
        break;  // wine does not run
      }
      HelperAnswer answer;
      if (end == WaitEnd::Done) {
        process->write(line);
        end = Await(
            [&] {
              Read(answer);
              return answer.taken;
            },
            watch);
      }
      if (answer.taken) {
        Watch answerWatch(*this, answerMs);
        end = Await(
            [&] {
              Read(answer);
              return answer.complete;
            },
            answerWatch);
      }
      if (!answer.complete) {
        Kill();
        Read(answer);
      }
      if (answer.complete) {
        run.end = CallEnd::Answered;
        run.lines = answer.lines;
        return run;
      }
      if (answer.taken && kind == CallKind::Send) {
        run.end = CallEnd::Unfinished;
        return run;
      }
      const bool again = !replaced && Replaceable(end);
      replaced = true;
      if (!again) {
        cannotStart = !ready || end == WaitEnd::ServerStopped;
        break;
      }
    }
    run.end = replaced ? CallEnd::NotTaken : CallEnd::Unreachable;
    return run;
  }
};

PeerHelperSession::PeerHelperSession() : d(std::make_unique<Impl>()) {}
PeerHelperSession::~PeerHelperSession() { d->Stop(); }

void PeerHelperSession::Start(const PeerMessengerOptions &options) {
  if (d->busy) return;
  if (d->Running() && d->ServerLost()) d->Kill();
  d->Start(options);
}

std::int64_t PeerHelperSession::HelperProcessId() const { return d->Running() ? d->process->processId() : 0; }

bool PeerHelperSession::HelperReady() const { return d->Running() && d->ready; }

PeerTransferScope::PeerTransferScope(const PeerMessenger &messenger) : session_(messenger.session_) {
  if (session_->d->transfers++ == 0) {
    session_->d->cannotStart = false;
    session_->d->startWaitedOut = false;
  }
}

PeerTransferScope::~PeerTransferScope() { --session_->d->transfers; }

PeerHelperPlace PeerMessenger::HelperPlace() const {
  // A helper started before the folder went keeps running from its image, and one whose path
  // another program can be given is no reason either (a name that is not UTF-8 is not: wine
  // is started in the folder itself).
  if (session_->d->Running() || ProgramFolder::ForOthers(HelperPath(options_))) return PeerHelperPlace::Usable;
  if (ProgramFolder::Gone()) return PeerHelperPlace::FolderGone;
  if (ProgramFolder::OutOfReach()) return PeerHelperPlace::FolderOutOfReach;
  return PeerHelperPlace::Usable;
}

namespace {

QString Hex(std::string_view bytes) {
  return QStringLiteral("x") + QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toHex());
}

std::optional<std::string> Unhex(const QByteArray &text) {
  if (!text.startsWith('x') || text.size() % 2 != 1) return std::nullopt;
  const QByteArray digits = text.mid(1);
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  const QByteArray bytes = QByteArray::fromHex(digits);
  return std::string(bytes.constData(), size_t(bytes.size()));
}

QString PathField(const QByteArray &field) {
  if (field == "-") return {};
  const auto bytes = Unhex(field);
  return bytes ? QString::fromUtf8(bytes->data(), qsizetype(bytes->size())) : QString();
}

PeerSendResult ReadSendResult(const HelperRun &run) {
  PeerSendResult out;
  switch (run.end) {
    case CallEnd::Unreachable:
      return out;  // NotRunning
    case CallEnd::NotTaken:
      out.status = PeerSendStatus::Failed;
      return out;
    case CallEnd::Unfinished:
      out.status = PeerSendStatus::Unconfirmed;
      return out;
    case CallEnd::Answered:
      break;
  }
  if (run.lines.isEmpty()) {
    out.status = PeerSendStatus::Failed;
    return out;
  }
  const QList<QByteArray> first = run.lines.first().split(' ');
  if (first[0] == "sent" && first.size() == 2) {
    out.status = PeerSendStatus::Sent;
    out.result = first[1].toULongLong();
  } else if (first[0] == "nowindow" || first[0] == "hidden") {
    out.status = PeerSendStatus::NotRunning;
  } else if (first[0] == "timeout") {
    out.status = PeerSendStatus::Timeout;
  } else if (first[0] == "ended") {
    out.status = PeerSendStatus::Unconfirmed;
  } else {
    out.status = PeerSendStatus::Failed;
  }
  for (qsizetype i = 1; i < run.lines.size(); ++i) {
    const QList<QByteArray> f = run.lines[i].split(' ');
    if (f.size() == 3 && f[0] == "reply") {
      if (auto bytes = Unhex(f[2])) out.reply = PeerReply{f[1].toULongLong(), std::move(*bytes)};
    }
  }
  return out;
}

QByteArray CallLine(const QStringList &words) { return words.join(u' ').toLatin1() + '\n'; }

// The program of a list answer's line, from its fields "<program path> <unix path>
// [<image base> <unix anchor>]", the first of them at `at`.
PeerProgram ProgramFields(const QList<QByteArray> &f, qsizetype at, WineProcessScan &scan) {
  PeerProgram program;
  // The Unix path when Wine gives one: that is the file as this system names it.
  program.path = PathField(f[at + 1]);
  if (program.path.isEmpty()) program.path = PathField(f[at]);
  // The program's file itself, by where it lies in the program's memory; none when a field
  // is "-" or the system does not tell.
  if (f.size() >= at + 4) {
    bool baseRead = false, anchorRead = false;
    const std::uint64_t imageBase = f[at + 2].toULongLong(&baseRead, 16);
    const std::uint64_t unixAnchor = f[at + 3].toULongLong(&anchorRead, 16);
    const QString startedName =
        program.path.mid(std::max(program.path.lastIndexOf(u'/'), program.path.lastIndexOf(u'\\')) + 1);
    if (baseRead && anchorRead) program.file = scan.ProgramFile(imageBase, unixAnchor, startedName);
  }
  return program;
}

// The windows of a list answer.
std::vector<PeerWindow> ReadWindows(const QList<QByteArray> &lines, WineProcessScan &scan) {
  std::vector<PeerWindow> windows;
  for (const QByteArray &line : lines) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 5 || f[0] != "window") continue;
    bool ok = false;
    PeerWindow w;
    w.handle = f[1].toULongLong(&ok, 16);
    if (!ok) continue;
    w.visible = f[2] == "1";
    PeerProgram program = ProgramFields(f, 3, scan);
    w.programPath = std::move(program.path);
    w.programFile = std::move(program.file);
    windows.push_back(std::move(w));
  }
  return windows;
}

// Whether the receiver's own program is among the programs of the session, as the helper
// listed them beside a window list or a send that found no window, and still in its start
// (it began less than kPeerProgramStartMs ago): it may yet make the window. Another program
// young or without a window is none of the receiver's business.
bool ReceiverProgramStarting(const QList<QByteArray> &lines, const PeerReceiver &receiver, WineProcessScan &scan) {
  if (!receiver.isProgram) return false;
  for (const QByteArray &line : lines) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 4 || f[0] != "program") continue;
    bool ok = false;
    const qint64 ageMs = f[1].toLongLong(&ok);
    if (!ok || ageMs >= kPeerProgramStartMs) continue;
    if (receiver.isProgram(ProgramFields(f, 2, scan))) return true;
  }
  return false;
}

QByteArray ListLine(const std::string &className) {
  return CallLine({QStringLiteral("list"), QString::fromLatin1(className)});
}

QStringList MessageWords(const PeerMessengerOptions &options, const PeerCopyData &message) {
  return {QString::number(message.data), Hex(message.bytes), QString::number(options.timeoutMs)};
}

int SendLimitMs(const PeerMessengerOptions &options) { return options.timeoutMs + kAnswerMarginMs; }

}  // namespace

std::optional<std::vector<PeerWindow> > PeerMessenger::FindWindows(const std::string &className) const {
  if (!PlainWord(className)) return std::vector<PeerWindow>{};
  const HelperRun run = session_->d->Call(options_, ListLine(className), CallKind::Query, kPeerHelperAnswerMs);
  if (run.end == CallEnd::Unreachable) return std::vector<PeerWindow>{};
  if (run.end != CallEnd::Answered || run.lines.value(0) == "usage") return std::nullopt;
  WineProcessScan scan;
  return ReadWindows(run.lines, scan);
}

PeerWindowSearch PeerMessenger::FindReceiverWindow(const PeerReceiver &receiver) const {
  PeerWindowSearch out;
  if (!PlainWord(receiver.className)) return out;
  QElapsedTimer clock;
  // What the looks found of the session's processes, kept for the next look: the programs
  // in their start are the same from look to look.
  WineProcessScan scan;
  for (;;) {
    scan.NextLook();
    const HelperRun run =
        session_->d->Call(options_, ListLine(receiver.className), CallKind::Query, kPeerHelperAnswerMs);
    if (run.end == CallEnd::Unreachable) return out;
    if (run.end != CallEnd::Answered || run.lines.value(0) == "usage") {
      out.end = PeerSearchEnd::Failed;
      return out;
    }
    const std::vector<PeerWindow> windows = ReadWindows(run.lines, scan);
    if (const std::optional<PeerWindow> window = receiver.WindowAmong(windows)) {
      out.end = PeerSearchEnd::Found;
      out.window = *window;
      return out;
    }
    if (receiver.MayBeAmong(windows)) {
      out.end = PeerSearchEnd::Failed;
      return out;
    }
    if (!ReceiverProgramStarting(run.lines, receiver, scan)) return out;
    if (!session_->d->LookAgain(clock, options_.timeoutMs)) {
      out.end = PeerSearchEnd::Failed;
      return out;
    }
  }
}

PeerSendResult PeerMessenger::SendCopyData(std::uint64_t window, bool requireVisible,
                                           const PeerCopyData &message) const {
  if (message.bytes.size() > kMaxPeerCopyDataBytes) return {PeerSendStatus::Failed, 0, std::nullopt};
  QStringList words{QStringLiteral("send"), QString::number(window, 16),
                    requireVisible ? QStringLiteral("1") : QStringLiteral("0")};
  words += MessageWords(options_, message);
  return ReadSendResult(session_->d->Call(options_, CallLine(words), CallKind::Send, SendLimitMs(options_)));
}

PeerSendResult PeerMessenger::SendCopyDataToClass(const PeerReceiver &receiver, const PeerCopyData &message) const {
  if (message.bytes.size() > kMaxPeerCopyDataBytes) return {PeerSendStatus::Failed, 0, std::nullopt};
  if (!PlainWord(receiver.className)) return {};
  QStringList words{QStringLiteral("sendclass"), QString::fromLatin1(receiver.className)};
  words += MessageWords(options_, message);
  QElapsedTimer clock;
  WineProcessScan scan;  // as FindReceiverWindow keeps it
  for (;;) {
    scan.NextLook();
    const HelperRun run = session_->d->Call(options_, CallLine(words), CallKind::Send, SendLimitMs(options_));
    const PeerSendResult result = ReadSendResult(run);
    // "nowindow": nothing was sent, so the send may be given again.
    if (result.status != PeerSendStatus::NotRunning || run.end != CallEnd::Answered ||
        !ReceiverProgramStarting(run.lines, receiver, scan))
      return result;
    if (!session_->d->LookAgain(clock, options_.timeoutMs)) return {PeerSendStatus::Failed, 0, std::nullopt};
  }
}

#endif  // !_WIN32
