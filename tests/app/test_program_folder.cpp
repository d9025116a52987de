// The program folder renamed or removed while the real program runs from it. The program
// runs on the X display of the test with a session bus of the test's own; our AT-SPI
// client answers the start prompt ("いいえ": copy and import the demo logbook) and runs a
// tally, so the close has a start-up cache to write. Then the folder is
// - renamed, and a newer release unpacked under the old name and started: it runs beside
//   the first, which is right, since it is another folder. The first instance's close
//   must save its settings and cache into its own folder under the new name, and write
//   nothing into the new folder;
// - removed: the close must not make the folder again, and tells the user in Japanese
//   what could not be saved (the client reads the message and presses its OK).
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "EventWait.h"
#include "FolderLock.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "QsoRow.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 300;

// Every file below `folder` with its bytes.
std::map<QString, QByteArray> Files(const QString &folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[path] = f.readAll();
  }
  return files;
}

bool GuardHeld(const QString &folder) {
  FolderLock probe;
  return probe.TryLock(folder) == FolderLock::Outcome::HeldElsewhere;
}

}  // namespace

class ProgramFolderTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void movedOrRemovedWhileRunning_data();
  void movedOrRemovedWhileRunning();
};

void ProgramFolderTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void ProgramFolderTest::movedOrRemovedWhileRunning_data() {
  QTest::addColumn<bool>("removed");
  QTest::newRow("renamed, a newer release started under the old name") << false;
  QTest::newRow("removed") << true;
}

void ProgramFolderTest::movedOrRemovedWhileRunning() {
  QFETCH(bool, removed);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString a = root.filePath("A"), moved = root.filePath("A_old");
  QString why;
  QVERIFY2(PrepareProgramFolder(a, kQsos, why), qPrintable(why));

  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));

  const QString n = QString::number(kQsos);
  QProcess client;
  session.StartClient(client,
                      {"--screen-reader", "KESTOVA", "press:いいえ", "tables:" + n + ":1", "press:集計開始",
                       "tables:" + n + ":2", "enabled:集計開始"},
                      "client.log");
  QString line;
  QVERIFY2(NextLine(client, line) && line == "screen reader on", Tail(session.Log("client.log")).constData());
  QProcess first;
  session.StartProgram(first, a + "/kestova", "first.log");
  auto endFirst = qScopeGuard([&first] {
    if (first.state() == QProcess::NotRunning) return;
    first.kill();
    first.waitForFinished(kEventWaitMs);
  });
  for (const QString &step : QStringList{"pressed いいえ", "1 tables of " + n + " rows", "pressed 集計開始",
                                         "2 tables of " + n + " rows", "enabled 集計開始"}) {
    QVERIFY2(NextLine(client, line), qPrintable(session.Waiting(step, "client.log", "first.log")));
    QVERIFY2(line.startsWith(step), qPrintable(line));
  }
  QVERIFY(client.waitForFinished(kEventWaitMs));
  const xcb_window_t main = display.ShownWindow(first.processId(), kMainTitle);
  QVERIFY2(main != XCB_NONE, "the main window is not shown");

  QVERIFY(QDir(root.path()).rename("A", "A_old"));
  QProcess second;
  auto endSecond = qScopeGuard([&second] {
    if (second.state() == QProcess::NotRunning) return;
    second.kill();
    second.waitForFinished(kEventWaitMs);
  });
  if (removed) {
    QVERIFY(QDir(moved).removeRecursively());
  } else {
    // A newer release where the old one was: another folder, whose instance runs.
    QVERIFY2(PrepareProgramFolder(a, 0, why), qPrintable(why));
    session.StartProgram(second, a + "/kestova", "second.log");
    QVERIFY(second.waitForStarted(kEventWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(a) || second.state() == QProcess::NotRunning, kEventWaitMs);
    QCOMPARE(second.state(), QProcess::Running);
  }
  const auto atTheOldName = Files(a);

  // The user closes the first instance's main window; a removed folder's message is read
  // and answered.
  QProcess answer;
  if (removed) session.StartClient(answer, {"KESTOVA", "enabled:OK", "dump", "press:OK"}, "answer.log");
  display.AskToClose(main);
  QString said;
  if (removed) {
    QVERIFY2(answer.waitForFinished(kEventWaitMs) && answer.exitCode() == 0,
             Tail(session.Log("answer.log")).constData());
    said = QString::fromUtf8(answer.readAllStandardOutput());
  }
  QVERIFY2(first.waitForFinished(kEventWaitMs), Tail(session.Log("first.log")).constData());
  QCOMPARE(first.exitStatus(), QProcess::NormalExit);
  QCOMPARE(first.exitCode(), 0);

  // Nothing of the first instance's session reached the folder under the old name.
  QVERIFY(Files(a) == atTheOldName);
  if (removed) {
    QVERIFY(!QFileInfo::exists(moved));
    QVERIFY(!QFileInfo::exists(a));
    QVERIFY2(said.contains(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）。")) &&
                 said.contains(QDir::toNativeSeparators(moved)) &&
                 said.contains(QStringLiteral("を保存できませんでした")),
             qPrintable(said));
    return;
  }
  QCOMPARE(second.state(), QProcess::Running);
  // The session's settings and cache where the folder is now.
  QCOMPARE(QFileInfo(moved + "/KESTOVA_DATA/KESTOVA_BOOT/LV002.dat").size(), qint64(kQsos) * QsoRowRecordSize);
  IniFile ini(moved + "/KESTOVA_DATA/KESTOVA.ini");
  QCOMPARE(ini.ReadSection("DumpFiles").filter(QRegularExpression("^LV0\\d\\d\\.dat$")).size(), 11);
  QVERIFY(!ini.ReadSection("Window").isEmpty());
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "test_program_folder.moc"
