// Our test peer under Wine, for the tests that send to Turbo HAMLOG and Dralo: a Wine
// session (a fresh WINEPREFIX on an Xvfb display of its own) and the peer program
// (tools/TestPeer.cpp), a window of the class it is given that records every copy-data
// message it receives. Needs KESTOVA_TEST_PEER, the path of the MinGW-built peer.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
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
    running_ = true;
    return {};
  }

  void Stop() {
    if (running_) QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    running_ = false;
    if (xvfb_) {
      xvfb_->terminate();
      if (!xvfb_->waitForFinished(5000)) xvfb_->kill();
      xvfb_.reset();
    }
  }

 private:
  std::unique_ptr<QProcess> xvfb_;
  bool running_ = false;
};

// The test peer running under Wine as the program <folder>/<exeName>, with the window
// class `className`; `options` as tools/TestPeer.cpp reads them (e.g. "--reply late").
class TestPeer {
 public:
  TestPeer(const QString &className, const QString &folder, const QString &exeName, const QStringList &options = {})
      : folder_(folder) {
    QDir().mkpath(folder);
    const QString exe = QDir(folder).filePath(exeName);
    record_ = QDir(folder).filePath(QStringLiteral("received.txt"));
    QFile::remove(exe);
    QFile::remove(record_);
    if (!QFile::copy(QStringLiteral(KESTOVA_TEST_PEER), exe)) return;
    process_ = std::make_unique<QProcess>();
    process_->setStandardErrorFile(QProcess::nullDevice());
    // Wine's Z: drive is the Unix root.
    process_->start(QStringLiteral("wine"), QStringList{exe, className, QStringLiteral("Z:") + record_} + options);
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    while (!out.contains("ready") && !deadline.hasExpired() &&
           process_->waitForReadyRead(int(deadline.remainingTime())))
      out += process_->readAllStandardOutput();
    ready_ = out.contains("ready");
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
  QString folder_;
  QString record_;
  std::unique_ptr<QProcess> process_;
  bool ready_ = false;
};
