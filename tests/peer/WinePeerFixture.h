// Our test peer under Wine, for the tests that send to Turbo HAMLOG and Dralo: a Wine
// session (a fresh WINEPREFIX on an Xvfb display of its own) and the peer program
// (tools/TestPeer.cpp), a window of the class it is given that records every copy-data
// message it receives. Needs KESTOVA_TEST_PEER, the path of the MinGW-built peer.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One message as the peer recorded it.
struct Received {
  std::uint64_t data = 0;
  unsigned long cbData = 0;
  std::string bytes;
};

// Xvfb and a fresh Wine prefix, with DISPLAY, WINEPREFIX and Wine's quiet settings in
// this process's environment for the programs it starts; ended when destroyed.
class WineSession {
 public:
  WineSession() = default;
  ~WineSession() { Stop(); }
  WineSession(const WineSession &) = delete;
  WineSession &operator=(const WineSession &) = delete;

  // Starts the session with its prefix at `prefix`. Empty when Wine runs, else why it
  // cannot run here.
  QString Start(const QString &prefix) {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) return QStringLiteral("wine is not installed; bash tools/install-deps.sh installs it");
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
      return QStringLiteral("Xvfb is not installed; bash tools/install-deps.sh installs it");

    // Xvfb picks a free display and writes its number to standard output.
    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setStandardErrorFile(QProcess::nullDevice());
    xvfb_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray display;
    const QDeadlineTimer xDeadline(20000);
    while (!display.contains('\n') && !xDeadline.hasExpired() &&
           xvfb_->waitForReadyRead(int(xDeadline.remainingTime())))
      display += xvfb_->readAllStandardOutput();
    display = display.trimmed();
    if (display.isEmpty()) return QStringLiteral("Xvfb did not start");

    // The windows under test stay offscreen; Wine draws on the virtual display.
    qputenv("DISPLAY", ":" + display);
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    qputenv("WINEDEBUG", "-all");
    // No Mono or Gecko installer dialogs, no desktop menu entries.
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    // The Wine server keeps its folder (wine-XXXXXX) in the temporary folder after it
    // ends: it goes there beside the prefix, and with the prefix's folder.
    const QString temporary = prefix + QStringLiteral("-tmp");
    if (!QDir().mkpath(temporary)) return QStringLiteral("cannot make %1").arg(temporary);
    if (!tmpDirSet_) {
      tmpDirSet_ = true;
      if (qEnvironmentVariableIsSet("TMPDIR")) oldTmpDir_ = qgetenv("TMPDIR");
    }
    qputenv("TMPDIR", QFile::encodeName(temporary));

    QProcess boot;
    boot.setStandardOutputFile(QProcess::nullDevice());
    boot.start(wine, {QStringLiteral("wineboot"), QStringLiteral("--init")});
    const bool finished = boot.waitForStarted(10000) && boot.waitForFinished(180000);
    if (!finished || boot.exitCode() != 0 || !QFileInfo(prefix + QStringLiteral("/drive_c/windows")).isDir()) {
      const QString err = QString::fromLocal8Bit(boot.readAllStandardError()).right(600);
      boot.kill();
      return QStringLiteral("wine cannot run here: wineboot --init failed (%1): %2")
          .arg(finished ? QString::number(boot.exitCode()) : QStringLiteral("no end"), err);
    }
    // The Wine server writes the new prefix's registry only as it ends: ended now, so that a
    // test that kills a server (as a crash ends it) leaves a prefix that is set up, not one
    // that the next program sets up again for many seconds.
    QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    if (!QFileInfo(prefix + QStringLiteral("/system.reg")).isFile())
      return QStringLiteral("wine cannot run here: the Wine server did not write the new prefix's registry");
    running_ = true;
    return {};
  }

  void Stop() {
    if (running_) QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    running_ = false;
    if (tmpDirSet_) {
      if (oldTmpDir_)
        qputenv("TMPDIR", *oldTmpDir_);
      else
        qunsetenv("TMPDIR");
      tmpDirSet_ = false;
      oldTmpDir_.reset();
    }
    if (xvfb_) {
      xvfb_->terminate();
      if (!xvfb_->waitForFinished(5000)) xvfb_->kill();
      xvfb_.reset();
    }
  }

 private:
  std::unique_ptr<QProcess> xvfb_;
  bool running_ = false;
  bool tmpDirSet_ = false;
  std::optional<QByteArray> oldTmpDir_;  // TMPDIR before the session, if it was set
};

// How a test peer's program is put in place and started.
struct TestPeerStart {
  // The program file already in its folder is run (a hard link, say); by default a fresh
  // copy of the peer is put there.
  bool programInPlace = false;
  // Programs wine is run through, e.g. {"setarch", "-R"} for a program with address-space
  // randomisation off.
  QStringList launcher;
};

// The test peer running under Wine as the program <folder>/<exeName>, with the window
// class `className`; `options` as tools/TestPeer.cpp reads them (e.g. "--reply late").
class TestPeer {
 public:
  // What the constructor waits for: the peer's window, or only that the peer runs under
  // Wine (it has said "started"), its window perhaps still to come (WaitReady).
  enum class Wait { Ready, Started };

  using How = TestPeerStart;

  // The peer records what it receives in `recordFile`, by default "NAME-received.txt" in
  // its folder after its program's name (a folder that is renamed while the peer runs
  // needs one elsewhere).
  TestPeer(const QString &className, const QString &folder, const QString &exeName, const QStringList &options = {},
           Wait wait = Wait::Ready, const QString &recordFile = QString(), const How &how = How())
      : folder_(folder) {
    QDir().mkpath(folder);
    const QString exe = QDir(folder).filePath(exeName);
    // Named after the program, so that programs sharing a folder keep their own records.
    const QString base = QFileInfo(exeName).completeBaseName();
    record_ = recordFile.isEmpty() ? QDir(folder).filePath(base + QStringLiteral("-received.txt")) : recordFile;
    QFile::remove(record_);
    if (!how.programInPlace) {
      QFile::remove(exe);
      if (!QFile::copy(QStringLiteral(KESTOVA_TEST_PEER), exe)) return;
    }
    process_ = std::make_unique<QProcess>();
    // What wine says, for a peer that does not come up (WhyNotReady).
    errors_ = QDir(folder).filePath(base + QStringLiteral("-stderr.txt"));
    process_->setStandardErrorFile(errors_);
    // Wine's Z: drive is the Unix root.
    const QStringList wine = how.launcher + QStringList{QStringLiteral("wine")};
    process_->start(wine.first(),
                    wine.mid(1) + QStringList{exe, className, QStringLiteral("Z:") + record_} + options);
    if (wait == Wait::Ready)
      WaitReady();
    else
      started_ = ReadUntil("started");
  }
  ~TestPeer() {
    if (process_) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  TestPeer(const TestPeer &) = delete;
  TestPeer &operator=(const TestPeer &) = delete;

  bool Ready() const { return ready_; }
  // For a peer that is not ready: how its process stands and the end of what wine said.
  QString WhyNotReady() const {
    if (ready_) return {};
    if (!process_) return QStringLiteral("the peer program could not be put in ") + folder_;
    QString why = process_->state() == QProcess::NotRunning
                      ? QStringLiteral("the peer ended (exit %1) before its window came").arg(process_->exitCode())
                      : QStringLiteral("the peer runs but its window did not come");
    QFile errors(errors_);
    if (errors.open(QIODevice::ReadOnly)) why += QStringLiteral("; wine said: ") + QString::fromLocal8Bit(errors.readAll().right(600));
    return why;
  }
  bool Started() const { return started_ || ready_; }
  // The Unix process the peer runs in (wine becomes the program it runs); 0 when none.
  std::int64_t ProcessId() const { return process_ ? process_->processId() : 0; }
  // Waits until the peer's window exists (the limit only ends a test that would otherwise
  // hang); whether it does.
  bool WaitReady() {
    ready_ = ReadUntil("ready");
    return ready_;
  }
  // Whether its process has ended (seen as the program's events run).
  bool Ended() const { return !process_ || process_->state() == QProcess::NotRunning; }
  // Ends its process as a kill ends it (SIGKILL), its window with it.
  void Kill() {
    if (process_) process_->kill();
  }
  // The folder as the settings hold it: with its final separator.
  QString Folder() const { return folder_ + u'/'; }
  QString Program(const QString &exeName) const {
    return QFileInfo(QDir(folder_).filePath(exeName)).canonicalFilePath();
  }

  // Every message received so far, in order.
  std::vector<Received> Messages() const {
    std::vector<Received> out;
    QFile f(record_);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
      const QList<QByteArray> p = line.trimmed().split(' ');
      if (p.size() != 5 || p[0] != "copydata" || !p[4].startsWith('x')) continue;
      Received r;
      r.data = p[2].toULongLong(nullptr, 16);
      r.cbData = p[3].toULong();
      const QByteArray bytes = QByteArray::fromHex(p[4].mid(1));
      r.bytes.assign(bytes.constData(), size_t(bytes.size()));
      out.push_back(std::move(r));
    }
    return out;
  }

 private:
  // Reads the peer's output until a line begins with `word`; whether one did.
  bool ReadUntil(const QByteArray &word) {
    if (!process_) return false;
    const QDeadlineTimer deadline(30000);
    for (;;) {
      // What the program's events have read already is not waited for again.
      output_ += process_->readAllStandardOutput();
      for (qsizetype newline; (newline = output_.indexOf('\n')) >= 0;) {
        const QByteArray line = output_.left(newline).trimmed();
        output_.remove(0, newline + 1);
        if (line == "started") started_ = true;
        if (line.startsWith(word)) return true;
      }
      if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime()))) return false;
    }
  }

  QString folder_;
  QString record_;
  QString errors_;
  std::unique_ptr<QProcess> process_;
  QByteArray output_;  // read but not yet taken
  bool started_ = false;
  bool ready_ = false;
};

// The machine kept busy while the object lives, as a loaded machine is: a busy loop on every
// core, and shells that start short processes one after another (each with a new process
// number, as builds and scripts start them). Each is ended by its process when destroyed.
class MachineLoad {
 public:
  explicit MachineLoad(int starters = 2) {
    const int cores = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < cores + starters; ++i) {
      auto process = std::make_unique<QProcess>();
      process->setStandardOutputFile(QProcess::nullDevice());
      process->setStandardErrorFile(QProcess::nullDevice());
      process->start(QStringLiteral("sh"), {QStringLiteral("-c"), i < cores ? QStringLiteral("while :; do :; done")
                                                                              : QStringLiteral("while :; do /bin/true; done")});
      if (process->waitForStarted(10000)) processes_.push_back(std::move(process));
    }
  }
  ~MachineLoad() {
    for (const auto &process : processes_) {
      process->kill();
      process->waitForFinished(5000);
    }
  }
  MachineLoad(const MachineLoad &) = delete;
  MachineLoad &operator=(const MachineLoad &) = delete;

  bool Running() const { return !processes_.empty(); }

 private:
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// ---- stopping and slowing a process, as the system shows it under /proc ----------------

// The state letter of a process ('T': stopped, 'S': sleeping, 'R': running); 0 when gone.
inline char ProcessState(std::int64_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(") ");
  return close < 0 || close + 2 >= line.size() ? char(0) : line[close + 2];
}

// The name the system gives a process (at most 15 bytes of it); empty when it is gone.
inline QByteArray ProcessName(std::int64_t pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// The Wine server of a prefix, 0 when none runs: the wineserver process that works in the
// folder Wine names after the prefix folder's device and inode ("server-fe00-a720dc").
inline std::int64_t WineServerProcess(const QString &prefix) {
  struct stat info {};
  if (::stat(QFile::encodeName(prefix).constData(), &info) != 0) return 0;
  const QString folder =
      QStringLiteral("/server-%1-%2").arg(qulonglong(info.st_dev), 0, 16).arg(qulonglong(info.st_ino), 0, 16);
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number && ProcessName(pid).startsWith("wineserver") &&
        QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(entry)).endsWith(folder))
      return pid;
  }
  return 0;
}

// How often the threads of a process have been put on a CPU so far.
inline std::uint64_t TimesScheduled(std::int64_t pid) {
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  std::uint64_t n = 0;
  for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(tasks + u'/' + task + QStringLiteral("/schedstat"));
    if (f.open(QIODevice::ReadOnly)) n += f.readAll().trimmed().split(' ').value(2).toULongLong();
  }
  return n;
}

// Runs the program's events until `done`. The limit only ends a test that would otherwise
// hang; no verdict depends on it.
inline bool WaitUntil(const std::function<bool()> &done, int safetyMs = 120000) {
  const QDeadlineTimer deadline(safetyMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Stops a process (SIGSTOP) and returns once the system shows it stopped.
inline bool StopProcess(std::int64_t pid) {
  if (::kill(static_cast<pid_t>(pid), SIGSTOP) != 0) return false;
  return WaitUntil([pid] { return ProcessState(pid) == 'T'; });
}

// A process stopped (SIGSTOP) while the object lives, and let go (SIGCONT) when it is
// destroyed, whatever ends the test.
class StoppedProcess {
 public:
  explicit StoppedProcess(std::int64_t pid) : pid_(static_cast<pid_t>(pid)), stopped_(StopProcess(pid)) {}
  ~StoppedProcess() { ::kill(pid_, SIGCONT); }
  StoppedProcess(const StoppedProcess &) = delete;
  StoppedProcess &operator=(const StoppedProcess &) = delete;
  bool Stopped() const { return stopped_; }

 private:
  const pid_t pid_;
  const bool stopped_;
};

// Slows a process down as a loaded machine does, only harder: `times` times stopped for
// `pauseMs`, then let go until it has been put on a CPU once more (one step of its work)
// and stopped again; after that it runs freely. It keeps working throughout, never stopped
// for long: work of more than `times` steps takes at least `times` pauses longer, and not
// much more. The first stop is in effect when the constructor returns, so that work begun
// after it is slowed from its first step however late the machine runs the thread that
// does the rest. Ended (and the process let go) when destroyed, or when the process is
// gone. That thread runs at a real-time priority where it may, so that on a loaded
// machine too it stops the process as soon as it has run, not whenever it gets a CPU
// itself.
class SlowDown {
 public:
  SlowDown(std::int64_t pid, int pauseMs, int times) : pid_(static_cast<pid_t>(pid)) {
    if (times <= 0 || !StopProcess(pid)) return;
    thread_ = std::thread([this, pauseMs, times] {
      sched_param priority{};
      priority.sched_priority = 1;
      pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const std::uint64_t before = TimesScheduled(pid_);
        if (::kill(pid_, SIGCONT) != 0) return;
        for (;;) {
          const char state = ProcessState(pid_);
          if (quit_ || state == 0 || state == 'Z' || TimesScheduled(pid_) != before) break;
          std::this_thread::yield();
        }
        ++cycles_;
        if (quit_ || cycles_ >= times || ::kill(pid_, SIGSTOP) != 0) return;
      }
    });
  }
  ~SlowDown() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    ::kill(pid_, SIGCONT);
  }
  SlowDown(const SlowDown &) = delete;
  SlowDown &operator=(const SlowDown &) = delete;

  // How many times the process was stopped and let go so far.
  int Cycles() const { return cycles_; }

 private:
  const pid_t pid_;
  std::atomic<bool> quit_{false};
  std::atomic<int> cycles_{0};
  std::thread thread_;
};

// A wine that fails once when told, for the helpers a session starts through it: a script
// in front of the real wine that writes the number of every process it runs as into a log
// (the helper's process, since the script becomes wine), and fails the next start as
// `FailNext` says, the starts after that running wine as usual.
class FailingWine {
 public:
  enum class Fault {
    Spin,  // runs on without ever starting wine: a helper that never says it is ready
    Exit,  // ends at once: a wine that gives up
    Mute,  // runs wine with the helper cut off from us: it never says it is ready, never
           // takes anything, and ends by itself once Wine has started in it (or when killed)
  };

  // The script and its files in `folder`.
  explicit FailingWine(const QString &folder)
      : script_(QDir(folder).filePath(QStringLiteral("failing-wine.sh"))),
        fault_(QDir(folder).filePath(QStringLiteral("failing-wine.fault"))),
        log_(QDir(folder).filePath(QStringLiteral("failing-wine.log"))) {
    QDir().mkpath(folder);
    QFile::remove(fault_);
    QFile::remove(log_);
    const QByteArray fault = "'" + QFile::encodeName(fault_) + "'", log = "'" + QFile::encodeName(log_) + "'";
    const QByteArray taken = "'" + QFile::encodeName(fault_) + ".'$$";
    QByteArray text = "#!/bin/sh\n";
    text += "echo $$ >> " + log + "\n";
    // The fault is taken in one step, so that the next start runs wine as usual even when
    // this one is killed at once.
    text += "mv " + fault + " " + taken + " 2>/dev/null && fault=$(cat " + taken + ") && rm -f " + taken + "\n";
    text += "case \"$fault\" in\n";
    text += "  spin) while :; do :; done ;;\n";
    text += "  exit) exit 1 ;;\n";
    text += "  mute) exec wine \"$@\" </dev/null >/dev/null ;;\n";
    text += "esac\n";
    text += "exec wine \"$@\"\n";
    QFile script(script_);
    ok_ = script.open(QIODevice::WriteOnly | QIODevice::Truncate) && script.write(text) == text.size();
    script.close();
    ok_ = ok_ && script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }
  FailingWine(const FailingWine &) = delete;
  FailingWine &operator=(const FailingWine &) = delete;

  bool Ok() const { return ok_; }
  // The program to give the helper's options as their wine.
  QString Program() const { return script_; }

  // The next start fails as `fault` says.
  bool FailNext(Fault fault) {
    static const char *const words[] = {"spin", "exit", "mute"};
    QFile f(fault_);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(words[int(fault)]) > 0;
  }

  // Whether the start told to fail has taken its fault (it fails as told from then on).
  bool FaultTaken() const { return !QFile::exists(fault_); }

  // The processes started through the script so far, in order.
  std::vector<std::int64_t> Starts() const {
    std::vector<std::int64_t> pids;
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return pids;
    for (const QByteArray &line : f.readAll().split('\n'))
      if (!line.trimmed().isEmpty()) pids.push_back(line.trimmed().toLongLong());
    return pids;
  }

 private:
  QString script_, fault_, log_;
  bool ok_ = false;
};

// When the system started a process, in clock ticks since boot; 0 when it is gone. With
// the number it tells one process from a later one that got the same number.
inline std::uint64_t ProcessStartTime(std::int64_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(") ");
  // Field 22 of stat; the fields after the name begin with field 3, the state.
  return close < 0 ? 0 : line.mid(close + 2).split(' ').value(19).toULongLong();
}

// The Wine server of a prefix killed (SIGKILL) as a crash ends it, while the object lives.
// The Wine programs of the prefix lose it with it: some end, some live on asleep for good,
// holding the display and whatever they inherited. So the ones running at the kill are
// killed too when the object is destroyed (those that are still the same processes); the
// programs that started after it have a server of their own and are left alone, and so are
// the programs of the test that are no Wine programs (a browser engine's processes).
class KilledWineServer {
 public:
  explicit KilledWineServer(const QString &prefix) {
    const std::int64_t server = WineServerProcess(prefix);
    if (server == 0) return;
    const QByteArray marker = "WINEPREFIX=" + QFile::encodeName(prefix);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const qint64 pid = entry.toLongLong(&number);
      if (!number || pid == QCoreApplication::applicationPid()) continue;
      // A Wine program runs Wine's loader (wine64, wine64-preloader, ...).
      const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry))).fileName();
      if (!program.startsWith(QLatin1String("wine"))) continue;
      QFile env(QStringLiteral("/proc/%1/environ").arg(entry));
      if (!env.open(QIODevice::ReadOnly) || !env.readAll().split('\0').contains(marker)) continue;
      attached_.push_back({pid, ProcessStartTime(pid)});
    }
    if (::kill(static_cast<pid_t>(server), SIGKILL) != 0) return;
    // Without running the program's events: it may be made from an event handler. The
    // limit only ends a test that would otherwise hang.
    const QDeadlineTimer deadline(120000);
    while (!(killed_ = ProcessState(server) == 0 || ProcessState(server) == 'Z') && !deadline.hasExpired())
      QThread::msleep(1);
  }
  ~KilledWineServer() {
    for (const auto &[pid, started] : attached_)
      if (started != 0 && ProcessStartTime(pid) == started) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
  KilledWineServer(const KilledWineServer &) = delete;
  KilledWineServer &operator=(const KilledWineServer &) = delete;

  bool Killed() const { return killed_; }

 private:
  std::vector<std::pair<std::int64_t, std::uint64_t>> attached_;  // number and start time
  bool killed_ = false;
};
