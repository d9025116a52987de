#include "PeerMessenger.h"

#include "FileUtil.h"

#ifndef _WIN32
#include <algorithm>
#include <cctype>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#endif

QString DefaultPeerHelperPath() { return DataPath(QStringLiteral("kestova_peer.exe")); }

PeerMessenger::PeerMessenger(PeerMessengerOptions options) : options_(std::move(options)) {}

#ifndef _WIN32

namespace {

// The helper's lines, or why there are none.
struct HelperRun {
  bool ran = false;       // the helper ran to its end and said something
  bool timedOut = false;  // it had to be stopped
  QList<QByteArray> lines;
};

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

HelperRun RunHelper(const PeerMessengerOptions &options, const QStringList &args, int limitMs) {
  HelperRun run;
  const QString helper = options.helperPath.isEmpty() ? DefaultPeerHelperPath() : options.helperPath;
  if (!QFileInfo(helper).isFile()) return run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!WinePrefixExists(env)) return run;
  if (!env.contains(QStringLiteral("WINEDEBUG"))) env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));

  QProcess process;
  process.setProcessEnvironment(env);
  process.setProgram(options.wineProgram);
  process.setArguments(QStringList{helper} + args);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  const QDeadlineTimer deadline(limitMs);
  process.start();
  if (!process.waitForStarted(int(deadline.remainingTime()))) return run;  // no wine
  if (!process.waitForFinished(int(deadline.remainingTime()))) {
    process.kill();
    process.waitForFinished(2000);
    run.timedOut = true;
    return run;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return run;
  for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
    const QByteArray trimmed = line.trimmed();  // Wine's console ends lines with CR LF
    if (!trimmed.isEmpty()) run.lines.append(trimmed);
  }
  run.ran = !run.lines.isEmpty();
  return run;
}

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
  if (run.timedOut) {
    out.status = PeerSendStatus::Timeout;
    return out;
  }
  if (!run.ran) return out;  // NotRunning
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

QStringList MessageArgs(const PeerMessengerOptions &options, const PeerCopyData &message) {
  return {QString::number(message.data), Hex(message.bytes), QString::number(options.timeoutMs),
          QString::number(message.replyWaitMs)};
}

int SendLimitMs(const PeerMessengerOptions &options, const PeerCopyData &message) {
  return options.timeoutMs + std::max(0, message.replyWaitMs) + options.startMs;
}

}  // namespace

std::vector<PeerWindow> PeerMessenger::FindWindows(const std::string &className) const {
  std::vector<PeerWindow> windows;
  const HelperRun run = RunHelper(options_, {QStringLiteral("list"), QString::fromLatin1(className)},
                                  options_.timeoutMs + options_.startMs);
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
  QStringList args{QStringLiteral("send"), QString::number(window, 16),
                   requireVisible ? QStringLiteral("1") : QStringLiteral("0")};
  args += MessageArgs(options_, message);
  return ReadSendResult(RunHelper(options_, args, SendLimitMs(options_, message)));
}

PeerSendResult PeerMessenger::SendCopyDataToClass(const std::string &className, const PeerCopyData &message) const {
  if (message.bytes.size() > kMaxPeerCopyDataBytes) return {PeerSendStatus::Failed, 0, std::nullopt};
  QStringList args{QStringLiteral("sendclass"), QString::fromLatin1(className)};
  args += MessageArgs(options_, message);
  return ReadSendResult(RunHelper(options_, args, SendLimitMs(options_, message)));
}

#endif  // !_WIN32
