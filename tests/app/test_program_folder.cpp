// The program folder renamed or removed while the real program runs from it. The program
// runs on the X display of the test with a session bus of the test's own; our AT-SPI
// client answers the start prompt ("いいえ": copy and import the demo logbook) and runs a
// tally, so the close has a start-up cache to write. Then the folder is
// - renamed, and a newer release unpacked under the old name and started: it runs beside
//   the first, which is right, since it is another folder. The first instance's close
//   must save its settings and cache into its own folder under the new name, and write
//   nothing into the new folder;
// - removed: the close must not make the folder again, and tells the user in Japanese
//   what could not be saved (the client reads the message and presses its OK);
// - renamed while the start prompt waits for its answer ("はい", also with CTRL held):
//   the program must load the copies and the cache where the folder is then, tally with
//   CTRL held, and save there at the close;
// - named in bytes that are not UTF-8 (an archive made on Windows unpacked here): the
//   program must refuse it at once, with a message that says how to rename it;
// - renamed so while it runs: the program must go on in it and save there at the close.
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>

#include <unistd.h>

#include "EventWait.h"
#include "FolderLock.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "QsoRow.h"
#include "ScreenReaderSession.h"
#include "SettingsStore.h"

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
  void movedWhileTheStartPromptWaits_data();
  void movedWhileTheStartPromptWaits();
  void folderNamedSoThatShiftJisCannotSpellIt_data();
  void folderNamedSoThatShiftJisCannotSpellIt();
  void folderNamedInBytesThatAreNotUtf8IsRefused_data();
  void folderNamedInBytesThatAreNotUtf8IsRefused();
  void folderRenamedWhileRunningToANameThatIsNotUtf8_data();
  void folderRenamedWhileRunningToANameThatIsNotUtf8();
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

void ProgramFolderTest::movedWhileTheStartPromptWaits_data() {
  QTest::addColumn<bool>("renamed");
  QTest::addColumn<bool>("ctrl");
  QTest::addColumn<bool>("linked");  // the settings name the demo through a linked parent
  QTest::newRow("renamed, はい") << true << false << false;
  QTest::newRow("renamed, CTRL+はい") << true << true << false;
  QTest::newRow("not renamed, はい") << false << false << false;
  QTest::newRow("not renamed, CTRL+はい") << false << true << false;
  QTest::newRow("renamed, はい, the demo named through a linked parent") << true << false << true;
}

// The copies and the start-up cache of an earlier run; the next start's prompt is answered
// "はい" after the folder was renamed, with CTRL held or not. The demo's Turbo HAMLOG folder
// and award file lie in the program folder, so they move with it and the close saves where
// they are then; also when the settings name them through a link to the folder's parent
// (as a shell's `pwd` spells a folder there), while the program takes its own folder with
// links resolved.
void ProgramFolderTest::movedWhileTheStartPromptWaits() {
  QFETCH(bool, renamed);
  QFETCH(bool, ctrl);
  QFETCH(bool, linked);
  if (ctrl && QStandardPaths::findExecutable("xdotool").isEmpty())
    QSKIP("xdotool is not installed; bash tools/install-deps.sh installs it");
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString a = root.filePath("A"), moved = root.filePath("A_moved");
  const QString where = renamed ? moved : a;
  QString why;
  QVERIFY2(PrepareProgramFolder(a, kQsos, why), qPrintable(why));
  if (linked) {
    const QString viaLink = root.filePath("link/A");
    QVERIFY(QFile::link(root.path(), root.filePath("link")));
    IniFile settings(a + "/KESTOVA_DATA/KESTOVA.ini");
    QVERIFY(settings.WriteString("Other", "hamlog_dir", viaLink + "/DemoHamlog/"));
    QVERIFY(settings.WriteString("Other", "csvFile_PK", viaLink + "/DemoHamlog/park_award.mcsv"));
  }

  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));
  const QString n = QString::number(kQsos);

  // The earlier run: "いいえ" copies and imports the demo logbook, and the close writes
  // the cache (no tally: its QSO list is empty).
  QVERIFY2(CopyLoadAndClose(session, display, a + "/kestova", kQsos, why), qPrintable(why));
  const QString cache = "/KESTOVA_DATA/KESTOVA_BOOT/";
  QVERIFY(QFileInfo::exists(a + cache + "LV010.dat"));
  QCOMPARE(QFileInfo(a + cache + "LV002.dat").size(), qint64(0));

  // The next start, up to its prompt.
  QProcess waiting, program;
  QVERIFY2(session.StartClientThenProgram(waiting, {"--screen-reader", "KESTOVA", "enabled:はい"}, program,
                                          a + "/kestova", why),
           qPrintable(why));
  auto endProgram = qScopeGuard([&program] {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished(kEventWaitMs);
  });
  QString line;
  QVERIFY2(NextLine(waiting, line) && line.startsWith("enabled はい"),
           qPrintable(session.Waiting("enabled はい", "client.log", "kestova.log")));
  QVERIFY(waiting.waitForFinished(kEventWaitMs));

  if (renamed) QVERIFY(QDir(root.path()).rename("A", "A_moved"));
  // CTRL held on the X server as the prompt is answered, as a user holds it, and let go
  // once the load shows its first table: the press the client asks for is a click the
  // program makes a moment after it answers the client.
  bool held = false;
  const auto releaseCtrl = [&held] {
    if (held) QProcess::execute("xdotool", {"keyup", "Control_L"});
    held = false;
  };
  auto releaseAtEnd = qScopeGuard(releaseCtrl);
  if (ctrl) {
    QCOMPARE(QProcess::execute("xdotool", {"keydown", "Control_L"}), 0);
    held = true;
  }
  QStringList steps = {"press:はい", "tables:" + n + ":1"};
  QStringList said = {"pressed はい", "1 tables of " + n + " rows"};
  if (ctrl) {
    // The tally that CTRL asks for fills the QSO list with the demo's QSOs.
    steps += QStringList{"tables:" + n + ":2", "enabled:集計開始"};
    said += QStringList{"2 tables of " + n + " rows", "enabled 集計開始"};
  }
  QProcess answer;
  session.StartClient(answer, QStringList{"KESTOVA"} + steps, "answer.log");
  for (const QString &step : said) {
    QVERIFY2(NextLine(answer, line), qPrintable(session.Waiting(step, "answer.log", "kestova.log")));
    // On a busy machine the tally may have filled the QSO list before the client looks for
    // the load's table: it then finds two.
    const bool tallyAlreadyShown = ctrl && step.startsWith("1 tables") && line.startsWith("2 tables of " + n + " rows");
    QVERIFY2(line.startsWith(step) || tallyAlreadyShown, qPrintable(line));
    if (step.startsWith("1 tables")) releaseCtrl();
  }
  QVERIFY(answer.waitForFinished(kEventWaitMs));
  QVERIFY2(CloseAndEndWell(display, program, why), qPrintable(why));

  // Nothing was made under the old name; the close saved where the folder is.
  QCOMPARE(QFileInfo::exists(a), !renamed);
  QCOMPARE(QFileInfo(where + cache + "LV002.dat").size(), ctrl ? qint64(kQsos) * QsoRowRecordSize : qint64(0));
  IniFile ini(where + "/KESTOVA_DATA/KESTOVA.ini");
  QCOMPARE(ini.ReadSection("DumpFiles").filter(QRegularExpression("^LV0\\d\\d\\.dat$")).size(), 11);
  QCOMPARE(ini.ReadString("Other", "hamlog_dir", ""), where + "/DemoHamlog/");
  QCOMPARE(ini.ReadString("Other", "csvFile_PK", ""), where + "/DemoHamlog/park_award.mcsv");
}

void ProgramFolderTest::folderNamedSoThatShiftJisCannotSpellIt_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("wave dash") << QStringLiteral("デモ〜波");
  QTest::newRow("minus sign") << QStringLiteral("minus−sign");
  QTest::newRow("emoji") << QStringLiteral("emoji😀");
}

// A program folder whose name the Shift-JIS settings file cannot spell, with Turbo
// HAMLOG's files in it and nothing chosen: the Turbo HAMLOG folder is the program folder
// itself, so the very first "いいえ" copies and loads the logbook (no folder dialog), and
// so does the next start's, from the settings the first close saved.
void ProgramFolderTest::folderNamedSoThatShiftJisCannotSpellIt() {
  QFETCH(QString, name);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString folder = root.filePath(name);
  QString why;
  QVERIFY2(PrepareProgramFolder(folder, 0, why), qPrintable(why));
  HamlogDemoOptions options;
  options.qsoCount = kQsos;
  QVERIFY2(WriteDemoFolder(folder, options, &why), qPrintable(why));

  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));
  for (const char *start : {"first", "next"}) {
    QVERIFY2(CopyLoadAndClose(session, display, folder + "/kestova", kQsos, why),
             qPrintable(QString("%1 start: %2").arg(start, why)));
    const Settings saved = ReadSettingsFile(folder + "/KESTOVA_DATA/KESTOVA.ini", Settings());
    QCOMPARE(saved.other.hamlogFolder, folder + "/");
  }
}

void ProgramFolderTest::folderNamedInBytesThatAreNotUtf8IsRefused_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("shown");  // as the message spells it
  QTest::newRow("Shift-JIS") << QByteArray("\x83\x66\x83\x82sjis") << "%83f%83%82sjis";
  QTest::newRow("Latin-1") << QByteArray("prog\xE9") << "prog%E9";
  // UTF-8 to glibc's iconv, not to Qt, which reads a name.
  QTest::newRow("above U+10FFFF") << QByteArray("demo\xF4\x90\x80\x80") << "demo%F4%90%80%80";
}

// A program folder named in bytes that are not UTF-8, as one unpacked from an archive made
// on Windows is, started through a link with a UTF-8 name (as from a shell whose path to it
// is text): the program finds its own folder by its bytes and refuses it before it reads or
// writes anything there. Its message names the folder with each byte outside UTF-8 as
// "%XX", says that the name is not UTF-8 and how to rename it, and goes to the standard
// error as well; once it is answered, the program ends with exit code 3.
void ProgramFolderTest::folderNamedInBytesThatAreNotUtf8IsRefused() {
  QFETCH(QByteArray, name);
  QFETCH(QString, shown);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QByteArray rootBytes = QFile::encodeName(root.path());
  const std::string folder = (rootBytes + "/" + name).toStdString();
  auto removeFolder = qScopeGuard([&] { std::filesystem::remove_all(folder); });
  const QString prepared = root.filePath("prepared");
  QString why;
  QVERIFY2(PrepareProgramFolder(prepared, kQsos, why), qPrintable(why));
  QCOMPARE(::rename(QFile::encodeName(prepared).constData(), folder.c_str()), 0);
  const QString via = root.filePath("via");
  QCOMPARE(::symlink(folder.c_str(), QFile::encodeName(via).constData()), 0);
  const auto before = Files(via);

  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));
  QProcess client, program;
  QVERIFY2(session.StartClientThenProgram(client, {"--screen-reader", "KESTOVA", "enabled:OK", "dump", "press:OK"},
                                          program, via + "/kestova", why),
           qPrintable(why));
  auto endProgram = qScopeGuard([&program] {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished(kEventWaitMs);
  });
  QVERIFY2(client.waitForFinished(kEventWaitMs) && client.exitCode() == 0,
           qPrintable(session.Waiting("pressed OK", "client.log", "kestova.log")));
  const QString said = QString::fromUtf8(client.readAllStandardOutput());
  QVERIFY2(program.waitForFinished(kEventWaitMs), Tail(session.Log("kestova.log")).constData());
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 3);
  const QString shownFolder = root.path() + "/" + shown;
  for (const QString &text : {said, QString::fromUtf8(Tail(session.Log("kestova.log")))}) {
    QVERIFY2(text.contains(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞの名前が UTF-8 ではないため、起動できません。")) &&
                 text.contains(shownFolder) && text.contains(QStringLiteral("convmv -f cp932 -t utf8")),
             qPrintable(text));
  }
  QVERIFY(!said.contains("/proc/self"));
  // Nothing read into the start-up cache, nothing written: the folder is as it was.
  QVERIFY(Files(via) == before);
}

void ProgramFolderTest::folderRenamedWhileRunningToANameThatIsNotUtf8_data() {
  QTest::addColumn<QByteArray>("renamed");
  QTest::addColumn<QString>("shownRenamed");  // as the settings spell it
  QTest::newRow("to Shift-JIS") << QByteArray("\x83\x66\x83\x82sjis") << "%83f%83%82sjis";
}

// A program folder of a UTF-8 name renamed, while the program runs, to one in bytes that are
// not UTF-8: the close saves the settings and the start-up cache into the folder where it is
// now, the Turbo HAMLOG folder in it spelled with "%XX", without a word of a removed folder.
// No path of the program's own (/proc/self/fd/N) reaches the settings, the program's
// output or the Qt settings of the user (QtProject.conf under the run's HOME), and nothing is
// made under the old name.
void ProgramFolderTest::folderRenamedWhileRunningToANameThatIsNotUtf8() {
  QFETCH(QByteArray, renamed);
  QFETCH(QString, shownRenamed);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QByteArray rootBytes = QFile::encodeName(root.path());
  const std::string moved = (rootBytes + "/" + renamed).toStdString();
  auto removeFolder = qScopeGuard([&] { std::filesystem::remove_all(moved); });
  const QString a = root.filePath("A");
  QString why;
  QVERIFY2(PrepareProgramFolder(a, 0, why), qPrintable(why));
  HamlogDemoOptions options;
  options.qsoCount = kQsos;
  QVERIFY2(WriteDemoFolder(a, options, &why), qPrintable(why));
  const QString now = root.filePath("now");
  QCOMPARE(::symlink(moved.c_str(), QFile::encodeName(now).constData()), 0);

  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));
  const QString n = QString::number(kQsos);
  QVERIFY2(CopyLoadAndClose(session, display, a + "/kestova", kQsos, why), qPrintable(why));

  QProcess client, program;
  QVERIFY2(PassSteps(session, {{"press:はい", "pressed はい"}, {"tables:" + n + ":1", "1 tables of " + n + " rows"}},
                     client, program, a + "/kestova", why),
           qPrintable(why));
  QCOMPARE(::rename(QFile::encodeName(a).constData(), moved.c_str()), 0);
  QVERIFY2(CloseAndEndWell(display, program, why), qPrintable(why + "\n" + Tail(session.Log("kestova.log"))));

  IniFile ini(now + "/KESTOVA_DATA/KESTOVA.ini");
  const QStringList cache = ini.ReadSection("DumpFiles").filter(QRegularExpression("^LV0\\d\\d\\.dat$"));
  QCOMPARE(cache.size(), 11);
  for (const QString &file : cache)
    QVERIFY2(QFileInfo::exists(now + "/KESTOVA_DATA/KESTOVA_BOOT/" + file), qPrintable(file));
  const Settings saved = ReadSettingsFile(now + "/KESTOVA_DATA/KESTOVA.ini", Settings());
  QCOMPARE(saved.other.hamlogFolder, root.path() + "/" + shownRenamed + "/");
  QVERIFY(!QFileInfo::exists(a));
  const auto carries = [](const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("/proc/self");
  };
  QVERIFY(!carries(now + "/KESTOVA_DATA/KESTOVA.ini"));
  QVERIFY(!carries(session.Log("kestova.log")));
  QDirIterator home(session.Log("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (home.hasNext()) {
    const QString file = home.next();
    QVERIFY2(!carries(file), qPrintable(file));
  }
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "test_program_folder.moc"
