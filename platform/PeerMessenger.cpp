#include "PeerMessenger.h"

#include "FileUtil.h"

#ifndef _WIN32
#include <algorithm>
#include <cctype>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <QTimer>
#endif

QString DefaultPeerHelperPath() { return DataPath(QStringLiteral("kestova_peer.exe")); }

PeerMessenger::PeerMessenger(PeerMessengerOptions options)
    : PeerMessenger(std::move(options), std::make_shared<PeerHelperSession>()) {}

PeerMessenger::PeerMessenger(PeerMessengerOptions options, std::shared_ptr<PeerHelperSession> session)
    : options_(std::move(options)), session_(session ? std::move(session) : std::make_shared<PeerHelperSession>()) {}

#ifdef _WIN32

struct PeerHelperSession::Impl {};
PeerHelperSession::PeerHelperSession() = default;
PeerHelperSession::~PeerHelperSession() = default;
void PeerHelperSession::Start(const PeerMessengerOptions &) {}
std::int64_t PeerHelperSession::HelperProcessId() const { return 0; }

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

// Without a Wine prefix no Windows program can be running, and starting wine would
// create one (seconds of set-up, perhaps a dialog); so wine is not started then.
bool WinePrefixExists(const QProcessEnvironment &env) {
  QString prefix = env.value(QStringLiteral("WINEPREFIX"));
  if (prefix.isEmpty()) {
    const QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty()) return false;
    prefix = home + QStringLiteral("/.wine");
  }
  // Wine makes dosdevices when it sets a prefix up (its registry files come later,
  // when the server first saves them).
  return QFileInfo(prefix + QStringLiteral("/dosdevices")).isDir();
}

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
  QByteArray pending;    // answer bytes read but not yet taken
  bool busy = false;     // a call waits for its answer
  // The running helper has taken a line: it is past its start. Until then wine may still be
  // setting up (seconds for a first start of its server), although the process runs.
  bool started = false;

  bool Running() const { return process && process->state() != QProcess::NotRunning; }
  // The helper runs, started for these options.
  bool RunsWith(const PeerMessengerOptions &options) const {
    return Running() && helper == HelperPath(options) && wine == options.wineProgram;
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
    if (!WinePrefixExists(env)) return false;
    if (!env.contains(QStringLiteral("WINEDEBUG"))) env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    process = std::make_unique<QProcess>();
    started = false;
    process->setProcessEnvironment(env);
    process->setProgram(options.wineProgram);
    process->setArguments({path, QStringLiteral("serve")});
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    helper = path;
    wine = options.wineProgram;
    return true;
  }

  // Waits until `done` or the deadline, with the program's events running but user
  // input held back (as a blocking window message lets only sent messages through).
  // Without an event loop to run it waits on the process alone.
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

  // Takes the lines the helper wrote, up to the "end" of the answer.
  void Read(HelperAnswer &answer) {
    if (process) pending += process->readAllStandardOutput();
    while (!answer.complete) {
      const qsizetype newline = pending.indexOf('\n');
      if (newline < 0) return;
      const QByteArray line = pending.left(newline).trimmed();  // Wine's console ends lines with CR LF
      pending.remove(0, newline + 1);
      if (line == "take")
        answer.taken = true;
      else if (line == "end")
        answer.complete = true;
      else if (!line.isEmpty())
        answer.lines.append(line);
    }
  }

  // Gives one line to the helper and waits for its answer: `answerMs` from the moment the
  // helper took the line. A running helper that does not take the line in time, or ends
  // before, is replaced and the line given to the new one; so is one that took a query
  // and fell silent. A send the helper took is never given again.
  HelperRun Call(const PeerMessengerOptions &options, const QByteArray &line, CallKind kind, int answerMs) {
    HelperRun run;
    if (busy) return run;  // a call from an event handler while one waits reaches nothing
    busy = true;
    struct Release {
      bool &flag;
      ~Release() { flag = false; }
    } release{busy};
    bool replaced = false;
    for (;;) {
      // A helper that is starting (in the background, from Start, or now) is given its
      // start time; a new helper that does not answer either is not replaced again.
      const bool fresh = !(started && RunsWith(options));
      if (!Start(options)) break;
      const QDeadlineTimer takeDeadline(kPeerHelperAnswerMs + (fresh ? options.startMs : 0));
      WaitFor([this] { return process->state() == QProcess::Running; }, takeDeadline);
      if (process->state() != QProcess::Running) {
        Stop();
        break;  // wine does not run
      }
      pending.clear();
      process->write(line);
      HelperAnswer answer;
      WaitFor(
          [&] {
            Read(answer);
            return answer.taken;
          },
          takeDeadline);
      if (answer.taken) {
        WaitFor(
            [&] {
              Read(answer);
              return answer.complete;
            },
            QDeadlineTimer(answerMs));
      }
      started = started || answer.taken;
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
      replaced = true;
      if (fresh) break;
    }
    run.end = replaced ? CallEnd::NotTaken : CallEnd::Unreachable;
    return run;
  }
};

PeerHelperSession::PeerHelperSession() : d(std::make_unique<Impl>()) {}
PeerHelperSession::~PeerHelperSession() { d->Stop(); }

void PeerHelperSession::Start(const PeerMessengerOptions &options) {
  if (!d->busy) d->Start(options);
}

std::int64_t PeerHelperSession::HelperProcessId() const { return d->Running() ? d->process->processId() : 0; }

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

QStringList MessageWords(const PeerMessengerOptions &options, const PeerCopyData &message) {
  return {QString::number(message.data), Hex(message.bytes), QString::number(options.timeoutMs)};
}

int SendLimitMs(const PeerMessengerOptions &options) { return options.timeoutMs + kAnswerMarginMs; }

}  // namespace

std::optional<std::vector<PeerWindow> > PeerMessenger::FindWindows(const std::string &className) const {
  std::vector<PeerWindow> windows;
  if (!PlainWord(className)) return windows;
  const HelperRun run = session_->d->Call(options_, CallLine({QStringLiteral("list"), QString::fromLatin1(className)}),
                                          CallKind::Query, kPeerHelperAnswerMs);
  if (run.end == CallEnd::Unreachable) return windows;
  if (run.end != CallEnd::Answered || run.lines.value(0) == "usage") return std::nullopt;
  for (const QByteArray &line : run.lines) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() != 5 || f[0] != "window") continue;
    bool ok = false;
    PeerWindow w;
    w.handle = f[1].toULongLong(&ok, 16);
    if (!ok) continue;
    w.visible = f[2] == "1";
    // The Unix path when Wine gives one: that is the file as this system names it.
    w.programPath = PathField(f[4]);
    if (w.programPath.isEmpty()) w.programPath = PathField(f[3]);
    windows.push_back(std::move(w));
  }
  return windows;
}

PeerSendResult PeerMessenger::SendCopyData(std::uint64_t window, bool requireVisible,
                                           const PeerCopyData &message) const {
  if (message.bytes.size() > kMaxPeerCopyDataBytes) return {PeerSendStatus::Failed, 0, std::nullopt};
  QStringList words{QStringLiteral("send"), QString::number(window, 16),
                    requireVisible ? QStringLiteral("1") : QStringLiteral("0")};
  words += MessageWords(options_, message);
  return ReadSendResult(session_->d->Call(options_, CallLine(words), CallKind::Send, SendLimitMs(options_)));
}

PeerSendResult PeerMessenger::SendCopyDataToClass(const std::string &className, const PeerCopyData &message) const {
  if (message.bytes.size() > kMaxPeerCopyDataBytes) return {PeerSendStatus::Failed, 0, std::nullopt};
  if (!PlainWord(className)) return {};
  QStringList words{QStringLiteral("sendclass"), QString::fromLatin1(className)};
  words += MessageWords(options_, message);
  return ReadSendResult(session_->d->Call(options_, CallLine(words), CallKind::Send, SendLimitMs(options_)));
}

#endif  // !_WIN32
