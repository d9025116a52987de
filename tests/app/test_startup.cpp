// The start of the program as a user meets it, with the real copy prompt answered by a
// click: "中止" ends without touching a file, CTRL + "はい" starts the first tally, and a
// restart with "はい" comes back from the start-up cache. The settings the user left
// (prefecture order, window position) come back as well.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWebEngineProfile>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <QRegularExpression>
#include <QTextEdit>
#include "BootCache.h"
#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "FolderLock.h"
#include "HamlogGen.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoList.h"
#include "SettingsPage.h"
#include "SettingsPath.h"
#include "SettingsStore.h"
#include "SheetFind.h"
#include "SheetWindow.h"
#include "SheetWindowFixture.h"
#include "StartupLoad.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "TallyRunState.h"
#include "WindowTestUtil.h"

namespace {

// Every file below `folder` with its bytes and last-write time.
std::map<QString, std::pair<QByteArray, QDateTime>> Snapshot(const QString &folder) {
  std::map<QString, std::pair<QByteArray, QDateTime>> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) files[path] = {f.readAll(), QFileInfo(path).lastModified()};
  }
  return files;
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A key release with nothing held: the keyboard state goes back to "no key".
void ReleaseKeys() {
  if (Main()) QTest::keyRelease(Main(), Qt::Key_Control, Qt::NoModifier);
}

// Answers the copy prompt with a key or by closing the box, as soon as it is shown.
void AnswerPromptBy(const std::function<void(QMessageBox *)> &answer) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(box);
  });
  poll->start(20);
}

// While it lives, answers every box after the prompt with OK and cancels every folder
// dialog, counting what it answered.
struct LaterDialogs {
  QTimer poll;
  int answered = 0;
  QStringList texts;  // of the boxes answered
  // When set, a folder dialog is taken into this folder and accepted with its own
  // button, as a user does; else it is cancelled.
  QString folder;
  // When set, a file dialog is given this file's name in its folder and accepted with
  // its own button; else it is cancelled.
  QString file;
  LaterDialogs() {
    QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *dialog = qobject_cast<QFileDialog *>(modal);
          dialog && dialog->fileMode() == QFileDialog::ExistingFile) {
        if (!dialog->isVisible()) return;
        ++answered;
        if (file.isEmpty()) {
          dialog->reject();
          return;
        }
        dialog->setDirectory(QFileInfo(file).path());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QFileInfo(file).fileName());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open), Qt::LeftButton);
      } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        if (!dialog->isVisible()) return;
        ++answered;
        if (folder.isEmpty()) {
          dialog->reject();
          return;
        }
        texts << dialog->windowTitle();
        // Into the folder, as a double click on it goes, and its own button with no name.
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->clear();
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
          if (button->text() == QStringLiteral("ﾌｫﾙﾀﾞの選択")) QTest::mouseClick(button, Qt::LeftButton);
      } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
        for (QAbstractButton *b : box->buttons())
          if (b->text() == QStringLiteral("OK")) {
            texts << box->text();
            b->click();
            ++answered;
          }
      }
    });
    poll.start(20);
  }
};

// The start-up cache as the disk holds it: each cache file's bytes and time, and the
// values of [DumpFiles].
std::map<QString, std::pair<QByteArray, QDateTime>> CacheOnDisk(const QString &data) {
  auto files = Snapshot(data + "/KESTOVA_BOOT");
  IniFile ini(data + "/KESTOVA.ini");
  for (const QString &key : ini.ReadSection("DumpFiles"))
    files["[DumpFiles] " + key] = {ini.ReadString("DumpFiles", key, "").toUtf8(), QDateTime()};
  return files;
}

QByteArray FileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prepares `folder` as the run command does (tools/program-folder.sh over this build):
// the program, and with `demo` the demo Turbo HAMLOG folder and its settings file.
void PrepareProgramFolder(const QString &folder, bool demo,
                          const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
  QProcess script;
  script.setProcessEnvironment(env);
  QStringList arguments = {QStringLiteral(KESTOVA_SOURCE_DIR "/tools/program-folder.sh"),
                           QStringLiteral(KESTOVA_BUILD_DIR), folder};
  if (demo) arguments << QStringLiteral("--demo");
  script.start(QStringLiteral("bash"), arguments);
  QVERIFY(script.waitForFinished(-1));
  QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0,
           script.readAllStandardError().constData());
  QVERIFY(QFileInfo(folder + "/kestova").isExecutable());
}

// A 7 MHz CW QSO with `call` on `day` at `hour`:`minute`, its place in Remarks2.
HamlogQso CwQso(const std::string &call, const QDate &day, int hour, int minute, const std::string &rmk2) {
  HamlogQso qso;
  qso.calls = call;
  qso.year = day.year();
  qso.month = day.month();
  qso.day = day.day();
  qso.hour = hour;
  qso.minute = minute;
  qso.freq = "7";
  qso.mode = "CW";
  qso.rmk2 = rmk2;
  return qso;
}

// A logbook of these QSOs.
ino_t InodeOf(const QString &path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

void WriteLogbook(const QString &path, const std::vector<HamlogQso> &qsos) {
  const std::vector<DbfFieldDef> fields = DefaultLogbookFields();
  std::vector<DbfRecordBytes> records;
  for (const HamlogQso &qso : qsos) records.push_back(QsoRecord(qso, fields));
  const std::string image = BuildDbfImage(fields, records);
  WriteBytes(path, QByteArray(image.data(), qsizetype(image.size())));
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  QString data_;

  void EndWindow() { Windows().DestroyAll(); }
  // CTRL held on "はい": the start-up load and the first tally, waited for.
  void StartAndTally() {
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::ControlModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             15000);
    ReleaseKeys();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    SetProgressFullPauseMs(0);
    data_ = dir_.filePath("KESTOVA_DATA");
    HamlogDemoOptions options;
    options.qsoCount = 600;
    options.year = 2025;
    QString error;
    QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog"), options, &error), qPrintable(error));
    // The same logbook 300 QSOs long, as another day's Turbo HAMLOG folder.
    options.qsoCount = 300;
    QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog300"), options, &error), qPrintable(error));
  }

  // CTRL held on "はい": the load is followed by the first tally, with nothing else done.
  void ctrlYesStartsTheFirstTally() {
    QFile::remove(data_ + "/KESTOVA.ini");
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(
                   QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\ncsvFile_PK=%1/DemoHamlog/park_award.mcsv\r\n"
                                  "[Date]\r\nDate1=%2\r\nDate2=%3\r\n"
                                  "[Display]\r\nSel=0000000000000000000000000000001\r\nListSort=1\r\n")
                       .arg(dir_.path())
                       .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                       .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))))
                   .c_str());
    QDir(data_ + "/KESTOVA_BOOT").removeRecursively();
    // "いいえ" first: the logbook is copied and imported; then a restart with CTRL + "はい".
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Data().logbook.RecordCount() == 600, kEventWaitMs);
    QVERIFY(C<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    // The prefectures come back with the chosen ones first, as the user left the list.
    QCOMPARE(Main()->Pages().otherPage->prefectureModel->PrefectureAt(0), 31);
    // The definitions are loaded: the park award and the road stations, with their lines.
    QVERIFY(!Data().definitions.awards.rows.empty());
    QVERIFY(!Data().definitions.roadStations.rows.empty());
    QVERIFY(C<QPlainTextEdit>("Memo5")->toPlainText().startsWith("PK-"));
    QCOMPARE(C<QTableView>("ListView_MCSV")->model()->rowCount(), int(Data().definitions.awards.rows.size()));
    Main()->close();
    QVERIFY(Main()->Closed());
    EndWindow();

    StartAndTally();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Data().qsos.Count(), 600);
    // The tally ends with the award / road-station sheet, and the tally lists name the
    // road stations after their places.
    const QString sheet = Sheet()->AwardSheetView()->toPlainText();
    QVERIFY2(sheet.contains(QRegularExpression("PK:\\d+/\\d+\\(\\d+%\\)/RS:\\d+/\\d+")), qPrintable(sheet.left(300)));
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    bool roadStationNamed = false;
    for (const QStringList &row : Main()->Pages().tallyByPlacePage->Rows())
      roadStationNamed = roadStationNamed || (row.size() > 2 && row[1].contains('/') && row[2].contains("( "));
    QVERIFY(roadStationNamed);
    Main()->close();
    EndWindow();
    // The cache holds the sheet as it is, ending as it ends.
    QVERIFY(sheet.endsWith("\n\n"));
    QCOMPARE(FileBytes(data_ + "/KESTOVA_BOOT/LV008.dat"),
             "\xEF\xBB\xBF" + QString(sheet).replace("\n", "\r\n").toUtf8());

    // A restart that uses the existing copies comes back from the cache, sheet included.
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Sheet()->AwardSheetView()->toPlainText(), sheet);
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    QVERIFY(!Data().definitions.awards.rows.empty());
    Main()->close();
    EndWindow();
  }

  // "はい" at the prompt over a cache that is refused: the copies (`records` QSOs) are
  // imported and the lists and sheets stay empty; then the close.
  void StartRefusingTheCache(int records) {
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Data().logbook.RecordCount(), records);
    QCOMPARE(Data().qsos.Count(), 0);
    QCOMPARE(Main()->Pages().dailyTallyPage->RowCount(), 0);
    QCOMPARE(Main()->Pages().tallyByPlacePage->RowCount(), 0);
    QVERIFY(Sheet()->AwardSheetView()->toPlainText().isEmpty());
    Main()->close();
    EndWindow();
  }

  // Settings pointing at `hamlog`, a fresh copy of it in the data folder and a cache of a
  // tally over all of it, as a user has them after a day's work.
  void MakeTalliedCache(const QString &hamlog) {
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%1/park_award.mcsv\r\n"
                                          "[Date]\r\nDate1=%2\r\nDate2=%3\r\n")
                               .arg(hamlog)
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))))
                   .c_str());
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    Main()->close();
    EndWindow();
    StartAndTally();
    if (QTest::currentTestFailed()) return;
    Main()->close();
    EndWindow();
  }

  // A restart with "はい" that is closed with nothing changed writes no cache file and
  // leaves the stamps alone; the sheets come back as they were.
  void aCloseWithNothingChangedWritesNoCacheFile() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    const QString sheet = Sheet()->AwardSheetView()->toPlainText();
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(Data().qsos.Count(), 600);
    Main()->close();
    EndWindow();
    QTest::qWait(1100);  // a rewrite would show in the seconds of the times
    const auto before = CacheOnDisk(data_);

    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Sheet()->AwardSheetView()->toPlainText(), sheet);
    Main()->close();
    EndWindow();
    QVERIFY(CacheOnDisk(data_) == before);
  }

  // A close after a start-up that loaded nothing (the copy step stopped) leaves the cache
  // and its stamps as they were, and the next start restores them.
  void aCloseWithoutALoadKeepsTheCache() {
    const QString demo = dir_.filePath("DemoHamlog");
    struct Case {
      const char *name;
      QString answer;
      std::function<void()> before, after;
    };
    const QString hdbCopy = data_ + "/HAMLOG.hdb", mstCopy = data_ + "/HAMLOG.mst";
    const Case cases[] = {
        {"folder dialog cancelled", QStringLiteral("いいえ(&N)"),
         [&] { IniFile(data_ + "/KESTOVA.ini").WriteString("Other", "hamlog_dir", dir_.filePath("gone") + "/"); },
         [&] { IniFile(data_ + "/KESTOVA.ini").WriteString("Other", "hamlog_dir", demo + "/"); }},
        {"copy missing", QStringLiteral("はい(&Y)"), [&] { QFile::rename(mstCopy, mstCopy + ".away"); },
         [&] { QFile::rename(mstCopy + ".away", mstCopy); }},
        {"copy failed", QStringLiteral("いいえ(&N)"),
         [&] { QFile::setPermissions(hdbCopy, QFileDevice::ReadOwner | QFileDevice::ReadUser); },
         [&] { QFile::setPermissions(hdbCopy, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
    };
    MakeTalliedCache(demo);
    for (const Case &c : cases) {
      const auto before = CacheOnDisk(data_);
      c.before();
      {
        LaterDialogs dialogs;
        AnswerCopyPrompt(c.answer, Qt::NoModifier);
        StartProgramWindows();
        QTRY_VERIFY2_WITH_TIMEOUT(dialogs.answered > 0, c.name, kEventWaitMs);
        QTest::qWait(100);
        QVERIFY2(!Main()->StartupLoadDone(), c.name);
        Main()->close();
        EndWindow();
      }
      c.after();
      QVERIFY2(CacheOnDisk(data_) == before, c.name);

      AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
      QVERIFY2(Data().qsos.Count() == 600, c.name);
      Main()->close();
      EndWindow();
    }
  }

  // The first start with one's own Turbo HAMLOG folder, as the README tells it: the
  // Turbo HAMLOG folder is the program folder until one is chosen, so "いいえ" says that
  // the files are missing there and that no copy of the logbook exists, and shows
  // "ﾌｧｲﾙ設定" with a status that says so; "参照" takes the folder, "更新" copies and
  // loads it (a road-station file of its header line alone is enough), and a tally over
  // the period set first counts the logbook.
  void firstStartWithOnesOwnFolder() {
    // The program folder of "run.sh --no-demo": the program and nothing chosen.
    QTemporaryDir program;
    QVERIFY(program.isValid());
    PrepareProgramFolder(program.path(), false);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!QFileInfo::exists(program.filePath("KESTOVA_DATA/KESTOVA.ini")));
    QVERIFY(!QFileInfo::exists(program.filePath("DemoHamlog")));
    ProgramFolder::Set(program.path());
    const auto back = qScopeGuard([this] {
      EndWindow();
      ProgramFolder::Set(dir_.path());
    });
    const QString hamlog = program.filePath("MyHamlog");
    HamlogDemoOptions options;
    options.qsoCount = 300;
    options.year = 2025;
    QString error;
    QVERIFY2(WriteDemoFolder(hamlog, options, &error), qPrintable(error));
    WriteBytes(hamlog + QStringLiteral("/道の駅.mcsv"), "station,name,code,place\r\n");

    LaterDialogs dialogs;
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.texts.size(), 2, kEventWaitMs);
    QVERIFY2(dialogs.texts[0].startsWith(QStringLiteral("設定ﾌｫﾙﾀﾞで以下の３ﾌｧｲﾙのどれかが不足しています。")) &&
                 dialogs.texts[0].contains(QStringLiteral("複製済みﾌｧｲﾙも不足している状態で起動します。")),
             qPrintable(dialogs.texts[0]));
    QCOMPARE(dialogs.texts[1],
             QStringLiteral("HAMLOG.hdb のﾌｧｲﾙが見つかりません。\n正しいﾌｫﾙﾀﾞ選択を行ってください。"));
    QTRY_COMPARE_WITH_TIMEOUT(C<QTabWidget>("PageControl2")->currentWidget(),
                              static_cast<QWidget *>(Main()->Pages().filesPage), kEventWaitMs);
    QCOMPARE(C<QTabWidget>("PageControl1")->currentWidget(), static_cast<QWidget *>(Main()->Pages().settingsPage));
    QVERIFY(!Main()->StartupLoadDone());
    QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), NoLogbookStatus());

    // "参照": the folder chosen in the real dialog.
    dialogs.folder = hamlog;
    C<QPushButton>("Button32")->click();
    QCOMPARE(dialogs.texts.value(2), QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"));
    QCOMPARE(C<QLineEdit>("Edit37")->text(), QDir::toNativeSeparators(hamlog) + QDir::separator());
    // "更新": copied and loaded; without award definitions the user is told to choose them.
    C<QPushButton>("Button31")->click();
    QCOMPARE(Data().logbook.RecordCount(), 300);
    QVERIFY(Data().definitions.roadStations.rows.empty());
    QCOMPARE(dialogs.texts.size(), 4);
    QVERIFY2(dialogs.texts[3].startsWith(QStringLiteral("引き続き左下の「[２] ｱﾜｰﾄﾞ運用地」を設定してください。")),
             qPrintable(dialogs.texts[3]));
    QVERIFY(C<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    QVERIFY(QFileInfo(program.filePath("KESTOVA_DATA/HAMLOG.hdb")).isFile());

    // The period of a first start is today to today; set to the logbook's year, the tally
    // counts all of it.
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), QDate::currentDate());
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2025, 1, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             kEventWaitMs);
    QCOMPARE(Data().qsos.Count(), 300);
    QCOMPARE(dialogs.texts.size(), 4);
    Main()->close();
  }

  // A Turbo HAMLOG folder and an award file whose names the Shift-JIS settings file cannot
  // spell (a wave dash as Linux input methods type it, a minus sign, an emoji), chosen in
  // the real dialogs with "参照", come back as chosen at the next start: "いいえ" copies
  // from that folder at once, with no message and no folder dialog, and the award group's
  // "更新" finds the award file and offers the single-award file.
  void chosenPathsComeBackAtTheNextStart_data() {
    QTest::addColumn<QString>("mark");
    QTest::newRow("wave dash") << QStringLiteral("〜");
    QTest::newRow("minus sign") << QStringLiteral("−");
    QTest::newRow("emoji") << QStringLiteral("😀");
  }
  void chosenPathsComeBackAtTheNextStart() {
    QFETCH(QString, mark);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString program = root.filePath("prog");
    const QString hamlog = root.filePath("運用" + mark + "ログ");
    const QString award = root.filePath("賞" + mark) + "/award.mcsv";
    HamlogDemoOptions options;
    options.qsoCount = 300;
    QString error;
    QVERIFY2(WriteDemoFolder(hamlog, options, &error), qPrintable(error));
    WriteBytes(award, FileBytes(hamlog + "/park_award.mcsv"));
    QVERIFY(QDir().mkpath(program + "/KESTOVA_DATA"));
    ProgramFolder::Set(program);
    const auto back = qScopeGuard([this] {
      EndWindow();
      ProgramFolder::Set(dir_.path());
    });
    const QString awardSet = QStringLiteral(" MCSVファイルの指定アワードをセットしました ( ");
    {
      // Nothing in the program folder yet: two messages say so, then the choices.
      LaterDialogs dialogs;
      AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_COMPARE_WITH_TIMEOUT(dialogs.texts.size(), 2, kEventWaitMs);
      dialogs.folder = hamlog;
      C<QPushButton>("Button32")->click();  // "参照"
      QCOMPARE(C<QLineEdit>("Edit37")->text(), hamlog + "/");
      C<QPushButton>("Button31")->click();  // "更新"
      QCOMPARE(Data().logbook.RecordCount(), 300);
      dialogs.file = award;
      C<QPushButton>("Button16")->click();  // the award group's "参照"
      QCOMPARE(C<QLineEdit>("Edit26")->text(), QStringLiteral("award.mcsv"));
      C<QPushButton>("Button20")->click();  // its "更新"
      QVERIFY2(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(awardSet),
               qPrintable(C<QStatusBar>("StatusBar1")->currentMessage()));
      Main()->close();
      QVERIFY(Main()->Closed());
      EndWindow();
    }
    // The settings file says in Shift-JIS what it has always said.
    IniFile ini(program + "/KESTOVA_DATA/KESTOVA.ini");
    QCOMPARE(ini.ReadString("Other", "hamlog_dir", ""), ShiftJisFormOfPath(hamlog + "/"));
    QVERIFY(ini.ReadString("Other", "hamlog_dir", "") != hamlog + "/");

    LaterDialogs dialogs;
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone() || dialogs.answered > 0, kEventWaitMs);
    QCOMPARE(dialogs.texts, QStringList());
    QCOMPARE(dialogs.answered, 0);
    QCOMPARE(Data().logbook.RecordCount(), 300);
    QCOMPARE(C<QLineEdit>("Edit37")->text(), hamlog + "/");
    QCOMPARE(C<QLineEdit>("Edit26")->text(), QStringLiteral("award.mcsv"));
    C<QPushButton>("Button20")->click();
    QVERIFY2(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(awardSet),
             qPrintable(C<QStatusBar>("StatusBar1")->currentMessage()));
    QVERIFY(C<QPushButton>("Button23")->isEnabled());
    QCOMPARE(dialogs.texts, QStringList());
    Main()->close();
  }

  // The demo's period as the run command writes it reads, in the time zone it was written
  // in, from 1 January of last year to today: the settings keep local dates and times,
  // not instants, so a zone east of UTC must not turn 1 January into 31 December, nor
  // the first hours of a day into yesterday (between +14 and -11 one of the two zones is
  // on another date than UTC at any hour).
  void demoPeriodInEveryTimeZone() {
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString ini = program.filePath("KESTOVA_DATA/KESTOVA.ini");
    for (const char *zone : {"Asia/Tokyo", "Pacific/Kiritimati", "UTC", "America/Los_Angeles", "Pacific/Pago_Pago"}) {
      const QTimeZone tz(zone);
      QVERIFY2(tz.isValid(), zone);
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("TZ", zone);
      QFile::remove(ini);  // a settings file the script finds is kept
      const QDate before = QDateTime::currentDateTimeUtc().toTimeZone(tz).date();
      PrepareProgramFolder(program.path(), true, env);
      if (QTest::currentTestFailed()) return;
      const QDate after = QDateTime::currentDateTimeUtc().toTimeZone(tz).date();
      IniFile settings(ini);
      const QDate end = IniSecondsToDateTime(settings.ReadInt64("Date", "Date1", 0)).date();
      const QDateTime start = IniSecondsToDateTime(settings.ReadInt64("Date", "Date2", 0));
      QVERIFY2(end == before || end == after, qPrintable(QString("%1: %2").arg(zone, end.toString(Qt::ISODate))));
      QCOMPARE(start, QDateTime(QDate(end.year() - 1, 1, 1), QTime(0, 0), Qt::LocalTime));
    }
  }

  // The demo's settings file names its folders as the program reads them back, whatever
  // the program folder's name: in Shift-JIS, with the exact path beside a name that
  // Shift-JIS cannot spell (the script once wrote another folder's name for these); only a
  // path the settings file cannot hold at all gets no settings file, and the script says why.
  void demoSettingsNameTheFolderAsTheProgramReadsIt() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const char *name : {"ﾌﾟﾛｸﾞﾗﾑ 漢字", "デモ〜波", "minus−sign", "bar‖", "yen¥", "한글", "emoji😀"}) {
      const QString named = root.filePath(QString::fromUtf8(name));
      PrepareProgramFolder(named, true);
      if (QTest::currentTestFailed()) return;
      const QString ini = named + "/KESTOVA_DATA/KESTOVA.ini";
      const Settings read = ReadSettingsFile(ini, Settings());
      QCOMPARE(read.other.hamlogFolder, named + "/DemoHamlog/");
      QCOMPARE(read.other.awardFile, named + "/DemoHamlog/park_award.mcsv");
      // What another reader of the Shift-JIS file sees.
      QCOMPARE(IniFile(ini).ReadString("Other", "hamlog_dir", ""), ShiftJisFormOfPath(named + "/DemoHamlog/"));
    }

    // Past the 2047 characters a value of the settings file holds (a path of 〜 that long
    // would pass the system's limit on a path's bytes).
    QString tooLong = root.path();
    for (int i = 0; i < 9; ++i) tooLong += "/" + QString(240, QLatin1Char('x'));
    QProcess script;
    script.start("bash", {QStringLiteral(KESTOVA_SOURCE_DIR "/tools/program-folder.sh"),
                          QStringLiteral(KESTOVA_BUILD_DIR), tooLong, "--demo"});
    QVERIFY(script.waitForFinished(-1));
    QCOMPARE(script.exitCode(), 1);
    QVERIFY(QString::fromUtf8(script.readAllStandardError()).contains("2047"));
    QVERIFY(!QFileInfo::exists(tooLong + "/KESTOVA_DATA/KESTOVA.ini"));
    QCOMPARE(QDir(tooLong + "/KESTOVA_DATA").entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  // A program folder whose path is not UTF-8 (unpacked from an archive made on Windows),
  // which the program would refuse to start from: the script refuses it at once, with or
  // without the demo, with the reason and without making anything, here, beside it under
  // the name read as text, or where a link leads. The name is judged as the program judges
  // it, on its bytes with links resolved: also a name glibc's iconv takes for UTF-8 and Qt
  // does not (above U+10FFFF), a Shift-JIS folder reached through a link with a UTF-8 name,
  // and a relative folder below a working folder so named. The program itself agrees.
  void folderNotNamedInUtf8Refused() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QByteArray rootBytes = QFile::encodeName(root.path());
    const QByteArray sjis = rootBytes + "/\x83\x66\x83\x82sjis";
    QVERIFY(::mkdir(sjis.constData(), 0755) == 0);
    QVERIFY(::symlink(sjis.constData(), (rootBytes + "/link").constData()) == 0);
    const struct {
      const char *what;
      QByteArray workingFolder, folder;  // the script's working folder, and the folder as given
      QByteArray made;                   // where the program would be put, links resolved
    } cases[] = {
        {"Shift-JIS, given in full", rootBytes, sjis + "/KESTOVA", sjis + "/KESTOVA"},
        {"Latin-1 parent, given relative", rootBytes + "/prog\xE9", "KESTOVA", rootBytes + "/prog\xE9/KESTOVA"},
        {"above U+10FFFF", rootBytes, rootBytes + "/demo\xF4\x90\x80\x80", rootBytes + "/demo\xF4\x90\x80\x80"},
        {"through a UTF-8 link to a Shift-JIS folder", rootBytes, rootBytes + "/link/KESTOVA", sjis + "/KESTOVA"},
    };
    // What the temporary folder cannot remove by its names as text.
    auto removeNamed = qScopeGuard([&] {
      for (const char *name : {"/\x83\x66\x83\x82sjis", "/prog\xE9", "/demo\xF4\x90\x80\x80"})
        std::filesystem::remove_all(rootBytes.toStdString() + name);
    });
    for (const auto &c : cases) {
      QVERIFY2(::mkdir(c.workingFolder.constData(), 0755) == 0 || errno == EEXIST, c.what);
      QVERIFY2(!ProgramFolder::NameIsUtf8(c.made), c.what);
      for (const bool demo : {true, false}) {
        // Bytes a QString cannot carry reach the script through printf's escapes.
        const auto escaped = [](const QByteArray &bytes) {
          QString text;
          for (const char b : bytes) text += QString::asprintf("\\x%02X", unsigned(quint8(b)));
          return text;
        };
        QProcess script;
        script.start("bash", {"-c", R"sh(cd "$(printf %b "$1")" && exec bash "$2" "$3" "$(printf %b "$4")" $5)sh", "-",
                              escaped(c.workingFolder), QStringLiteral(KESTOVA_SOURCE_DIR "/tools/program-folder.sh"),
                              QStringLiteral(KESTOVA_BUILD_DIR), escaped(c.folder), demo ? "--demo" : ""});
        QVERIFY(script.waitForFinished(-1));
        const QByteArray said = script.readAllStandardError();
        QVERIFY2(script.exitCode() == 1 && said.contains("not UTF-8"), qPrintable(QString(c.what) + ": " + said));
        QVERIFY2(!std::filesystem::exists(c.made.toStdString()), c.what);
        QVERIFY2(!QFileInfo::exists(QFile::decodeName(c.made)), c.what);
      }
    }
    // The names the script takes, the program takes too.
    for (const QByteArray &name :
         {QByteArray("ﾌﾟﾛｸﾞﾗﾑ 漢字"), QByteArray("emoji\xF0\x9F\x98\x80"), QByteArray("\xEF\xBF\xBF")})
      QVERIFY2(ProgramFolder::NameIsUtf8(rootBytes + "/" + name), name.constData());
  }

  // The demo's program folder as the run command makes it, switched to one's own log as
  // the README tells it: the demo loads at the first "いいえ" with its park award and its
  // period; then "参照" for the Turbo HAMLOG folder, "参照", the award symbol and the
  // award's own "更新", "更新" for the logbook, the period and "集計開始". The award sheet is
  // then one's own award's, and a later run of the command keeps the settings.
  void demoFolderSwitchedToOnesOwnLog() {
    QTemporaryDir program;
    QVERIFY(program.isValid());
    PrepareProgramFolder(program.path(), true);
    if (QTest::currentTestFailed()) return;
    ProgramFolder::Set(program.path());
    const auto back = qScopeGuard([this] {
      EndWindow();
      ProgramFolder::Set(dir_.path());
    });
    const QDate today = QDate::currentDate();
    const QDate demoStart(today.year() - 1, 1, 1);
    {
      LaterDialogs dialogs;
      AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
      QVERIFY2(dialogs.texts.isEmpty(), qPrintable(dialogs.texts.join('\n')));
      QCOMPARE(Data().logbook.RecordCount(), 3000);
      QCOMPARE(C<QLineEdit>("Edit26")->text(), QStringLiteral("park_award.mcsv"));
      QCOMPARE(C<QLineEdit>("Edit_PK_0")->text(), QStringLiteral("PK"));
      QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), demoStart);
      QCOMPARE(C<QDateTimeEdit>("DatePicker1")->date(), today);
      QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                               kEventWaitMs);
      QVERIFY(Sheet()->AwardSheetView()->toPlainText().contains(QStringLiteral("PK:")));
      Main()->close();
      EndWindow();
    }

    // One's own Turbo HAMLOG folder, with a "PK" reference the demo's award would count,
    // and one's own award "YU" with three places, one of them worked.
    const QString own = program.filePath("MyHamlog");
    QDir().mkpath(own);
    std::vector<HamlogQso> qsos;
    for (const char *remarks : {"JCC3101 YU-0001", "JCC3101 PK-0001", "JCC3102", "#31001"})
      qsos.push_back(CwQso("JA4AA" + std::to_string(qsos.size()), QDate(2025, 6, 1), 1, int(qsos.size()), remarks));
    WriteLogbook(own + "/HAMLOG.hdb", qsos);
    WriteBytes(own + "/HAMLOG.mst", FileBytes(program.filePath("DemoHamlog/HAMLOG.mst")));
    WriteBytes(own + "/道の駅.mcsv", "station,name,code,place\r\n");
    WriteBytes(own + "/my_award.mcsv", Cp932Encode(QStringLiteral("アワード,名称,Code,所在地\r\n"
                                                                  "YU-岡山県-0001,旭川,3101,岡山県岡山市\r\n"
                                                                  "YU-岡山県-0002,児島,3102,岡山県倉敷市\r\n"
                                                                  "YU-岡山県-0003,吉井,3103,岡山県津山市\r\n"))
                                           .c_str());
    const QByteArray demoLogbook = FileBytes(program.filePath("KESTOVA_DATA/HAMLOG.hdb"));

    LaterDialogs dialogs;
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    // " 設定 " → "ﾌｧｲﾙ設定"
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);
    // 1. "[１] turboHAMLOG": "参照", the folder, "ﾌｫﾙﾀﾞの選択".
    dialogs.folder = own;
    QTest::mouseClick(C<QPushButton>("Button32"), Qt::LeftButton);
    QCOMPARE(C<QLineEdit>("Edit37")->text(), QDir::toNativeSeparators(own) + QDir::separator());
    // 2. "[２] ｱﾜｰﾄﾞ運用地": "参照", the file, the symbol in place of "PK", the group's "更新".
    dialogs.file = own + "/my_award.mcsv";
    QTest::mouseClick(C<QPushButton>("Button16"), Qt::LeftButton);
    QCOMPARE(C<QLineEdit>("Edit26")->text(), QStringLiteral("my_award.mcsv"));
    QLineEdit *symbol = C<QLineEdit>("Edit_PK_0");
    QTest::mouseDClick(symbol, Qt::LeftButton);
    symbol->selectAll();
    QTest::keyClicks(symbol, QStringLiteral("YU"));
    QCOMPARE(symbol->text(), QStringLiteral("YU"));
    QTest::mouseClick(C<QPushButton>("Button20"), Qt::LeftButton);
    QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(),
             QStringLiteral(" MCSVファイルの指定アワードをセットしました ( 3 件 )"));
    // 3. "[１]"'s "更新": one's own files copied and imported, the demo's kept as backups; no
    // reminder, award definitions being loaded.
    QTest::mouseClick(C<QPushButton>("Button31"), Qt::LeftButton);
    QCOMPARE(Data().logbook.RecordCount(), 4);
    QCOMPARE(FileBytes(program.filePath("KESTOVA_DATA/KESTOVA_BAK/HAMLOG.hdb")), demoLogbook);
    QVERIFY2(dialogs.texts.size() == 1, qPrintable(dialogs.texts.join('\n')));  // the folder dialog's title
    // 4. The demo's period is still there; set to one's own year.
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), demoStart);
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2025, 1, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2025, 12, 31));
    // 5. "集計開始": one's own QSOs and one's own award.
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             kEventWaitMs);
    QCOMPARE(Data().qsos.Count(), 4);
    const QString sheet = Sheet()->AwardSheetView()->toPlainText();
    QVERIFY2(sheet.contains(QStringLiteral("YU:1/3(33%)/RS:")) && !sheet.contains(QStringLiteral("PK")),
             qPrintable(sheet.left(400)));
    Main()->close();
    EndWindow();

    // The run command again: the program is replaced, the settings stay one's own.
    const QByteArray settings = FileBytes(program.filePath("KESTOVA_DATA/KESTOVA.ini"));
    PrepareProgramFolder(program.path(), true);
    QCOMPARE(FileBytes(program.filePath("KESTOVA_DATA/KESTOVA.ini")), settings);
    IniFile ini(program.filePath("KESTOVA_DATA/KESTOVA.ini"));
    QCOMPARE(ini.ReadString("Other", "hamlog_dir", ""), QDir::toNativeSeparators(own) + QDir::separator());
  }

  // CTRL and SHIFT held on "はい" at the real prompt: the first tally covers today only,
  // the period comes back after it, and the next tally covers the period again.
  void ctrlShiftYesTalliesTodayOnly() {
    const QString hamlog = dir_.filePath("TodayHamlog");
    QDir().mkpath(hamlog);
    for (const char *name : {"HAMLOG.mst", "道の駅.mcsv", "park_award.mcsv"})
      WriteBytes(hamlog + "/" + QString::fromUtf8(name),
                 FileBytes(dir_.filePath("DemoHamlog/") + QString::fromUtf8(name)));
    const QDate today = QDate::currentDate();
    std::vector<HamlogQso> qsos;
    for (int i = 0; i < 5; ++i)
      qsos.push_back(CwQso("JA1AA" + std::to_string(i), i < 2 ? today : QDate(2025, 6, 1 + i), 0, 5, "JCC1001"));
    WriteLogbook(hamlog + "/HAMLOG.hdb", qsos);
    const QDate start(2025, 1, 1), end = today.addDays(1);
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\n[Date]\r\nDate1=%2\r\nDate2=%3\r\n")
                               .arg(hamlog)
                               .arg(DateTimeToIniSeconds(QDateTime(end, QTime(0, 0))))
                               .arg(DateTimeToIniSeconds(QDateTime(start, QTime(0, 0)))))
                   .c_str());
    {
      LaterDialogs dialogs;
      AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_VERIFY2_WITH_TIMEOUT(Main()->StartupLoadDone(), qPrintable(dialogs.texts.join('\n')), kEventWaitMs);
      QCOMPARE(Data().logbook.RecordCount(), 5);
      Main()->close();
      EndWindow();
    }

    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::ControlModifier | Qt::ShiftModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             15000);
    ReleaseKeys();
    QTest::keyRelease(Main(), Qt::Key_Shift, Qt::NoModifier);
    QCOMPARE(Data().qsos.Count(), 2);
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), start);
    QCOMPARE(C<QDateTimeEdit>("DatePicker1")->date(), end);
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             kEventWaitMs);
    QCOMPARE(Data().qsos.Count(), 5);
    Main()->close();
    EndWindow();
  }

  // A settings file that cannot be written (read-only, as a full disk or a locked file
  // make it too) fails both the cache's stamps and the settings at the close: the user
  // is told once, and the next start does not take the cache it could not stamp.
  void aSettingsFileThatCannotBeWrittenIsNamedOnce() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    // SHIFT on "集計開始": today only, none of the cached results stays.
    auto *start = C<QPushButton>("Button1");
    QTest::keyPress(start, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mouseClick(start, Qt::LeftButton, Qt::ShiftModifier);
    QTest::keyRelease(start, Qt::Key_Shift, Qt::NoModifier);
    QCOMPARE(Data().qsos.Count(), 0);
    // And a setting changed: "集計表を同時出力する".
    C<QCheckBox>("CheckBox56")->click();
    const QString ini = data_ + "/KESTOVA.ini";
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    {
      LaterDialogs dialogs;
      Main()->close();
      QVERIFY(Main()->Closed());
      QCOMPARE(dialogs.texts.size(), 1);
      QCOMPARE(dialogs.texts[0].count(QStringLiteral("KESTOVA.ini に書き込めません")), 1);
    }
    EndWindow();
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Data().logbook.RecordCount(), 600);
    Main()->close();
    EndWindow();
  }

  // A load that failed (a damaged copy of the logbook) leaves no logbook to tally: the
  // first tally after CTRL + "はい" and a click on "集計開始" tell the user so in Japanese,
  // with what to do, and no text of the database engine reaches the user. "更新" with a
  // good folder then loads it, and the next tally counts it.
  void aTallyWithoutALogbookSaysWhatToDo() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    QDir(data_ + "/KESTOVA_BOOT").removeRecursively();
    WriteBytes(data_ + "/HAMLOG.hdb", QByteArray("not a logbook at all, cut short"));
    LaterDialogs dialogs;
    const auto noEngineText = [](const QString &text) {
      return !text.contains(QStringLiteral("SQL")) && !text.contains(QStringLiteral("table")) &&
             !text.contains(QStringLiteral("field"));
    };
    const auto toldNoLogbook = [&](int boxes) {
      return dialogs.texts.size() == boxes &&
             dialogs.texts.last().contains(
                 QStringLiteral("ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていないため集計できません")) &&
             dialogs.texts.last().contains(QStringLiteral("「更新」"));
    };
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::ControlModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    ReleaseKeys();
    QTRY_VERIFY_WITH_TIMEOUT(dialogs.texts.size() >= 2, kEventWaitMs);  // the import's, then the tally's
    const int afterStart = int(dialogs.texts.size());
    QVERIFY2(toldNoLogbook(afterStart), qPrintable(dialogs.texts.join("\n---\n")));
    auto *start = C<QPushButton>("Button1");
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), kEventWaitMs);
    QTest::mouseClick(start, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(toldNoLogbook(afterStart + 1), kEventWaitMs);
    for (const QString &text : dialogs.texts) QVERIFY2(noEngineText(text), qPrintable(text));
    const QString status = C<QStatusBar>("StatusBar1")->currentMessage();
    QVERIFY2(noEngineText(status) && status.contains(QStringLiteral("ﾛｸﾞﾌﾞｯｸ")), qPrintable(status));
    QVERIFY(start->isEnabled());

    // The retry: "更新" copies the good logbook again and the tally counts it.
    C<QPushButton>("Button31")->click();
    QCOMPARE(Data().logbook.RecordCount(), 600);
    QTest::mouseClick(start, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             kEventWaitMs);
    QCOMPARE(Data().qsos.Count(), 600);
    QCOMPARE(int(dialogs.texts.size()), afterStart + 1);
    Main()->close();
    EndWindow();
  }

  // Esc at the prompt, or closing the prompt box, keeps the existing copies: nothing is
  // copied over them and the cache comes back.
  void escAtThePromptKeepsTheCopies() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    // Turbo HAMLOG's logbook has moved on since the copies were made.
    IniFile(data_ + "/KESTOVA.ini").WriteString("Other", "hamlog_dir", dir_.filePath("DemoHamlog300") + "/");
    const QByteArray copy = FileBytes(data_ + "/HAMLOG.hdb");
    const std::pair<const char *, std::function<void(QMessageBox *)>> answers[] = {
        {"Esc", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close", [](QMessageBox *box) { box->close(); }},
    };
    for (const auto &[name, answer] : answers) {
      AnswerPromptBy(answer);
      StartProgramWindows();
      QTRY_VERIFY2_WITH_TIMEOUT(Main()->StartupLoadDone(), name, kEventWaitMs);
      QVERIFY2(!Main()->Closed(), name);
      QVERIFY2(FileBytes(data_ + "/HAMLOG.hdb") == copy, name);
      QVERIFY2(Data().qsos.Count() == 600, name);
      QCOMPARE(Data().logbook.RecordCount(), 600);
      Main()->close();
      EndWindow();
    }
  }

  // A cache made from other copies than those in the data folder -- the program killed
  // after new copies were made and before the cache went -- is not restored: the start
  // imports the copies and shows no results of the other logbook.
  void aCacheOfOtherCopiesIsRefused() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    QVERIFY(CopyFileKeepTime(dir_.filePath("DemoHamlog300/HAMLOG.hdb"), data_ + "/HAMLOG.hdb"));
    StartRefusingTheCache(300);
    if (QTest::currentTestFailed()) return;
    // Closed after the import, the cache is the new logbook's.
    StartAndTally();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Data().qsos.Count(), 300);
    Main()->close();
    EndWindow();
  }

  // The tally lists restored from the cache are the lists the tally left: the same rows
  // and cells, the same copy, and a header click sorts them alike.
  void restoredListsAreTheTalliedOnes() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    const auto click = [](TallyListPage *page, int column) {
      C<QTabWidget>("PageControl1")->setCurrentWidget(page);
      HeaderClick(page->findChild<QTableView *>(), column);
    };
    const auto copy = [](TallyListPage *page) {
      C<QTabWidget>("PageControl1")->setCurrentWidget(page);
      C<QPushButton>("Button8")->click();
      return QGuiApplication::clipboard()->text();
    };
    std::vector<QStringList> tallied[2], sorted[2];
    QString copied[2];
    StartAndTally();
    if (QTest::currentTestFailed()) return;
    TallyListPage *pages[2] = {Main()->Pages().dailyTallyPage, Main()->Pages().tallyByPlacePage};
    for (int k = 0; k < 2; ++k) {
      tallied[k] = pages[k]->Rows();
      copied[k] = copy(pages[k]);
      click(pages[k], 2);
      sorted[k] = pages[k]->Rows();
      click(pages[k], 0);
      QVERIFY(!tallied[k].empty());
      QVERIFY(sorted[k] != tallied[k]);
    }
    Main()->close();
    EndWindow();

    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    TallyListPage *restored[2] = {Main()->Pages().dailyTallyPage, Main()->Pages().tallyByPlacePage};
    for (int k = 0; k < 2; ++k) {
      const QAbstractItemModel *model = restored[k]->findChild<QTableView *>()->model();
      QCOMPARE(model->rowCount(), int(tallied[k].size()));
      for (int column : {0, 2, 8}) QCOMPARE(model->index(3, column).data().toString(), tallied[k][3].value(column));
      QCOMPARE(copy(restored[k]), copied[k]);
      QVERIFY(restored[k]->Rows() == tallied[k]);
      click(restored[k], 2);
      QVERIFY(restored[k]->Rows() == sorted[k]);
    }
    Main()->close();
    EndWindow();
  }

  // A cache file that is damaged though its stamp matches (written over by something
  // else and stamped again) refuses the whole cache, while the other files are read on
  // threads of their own: the start imports the copies and shows no results. A tally
  // and a close make a cache that the next start restores.
  void aDamagedCacheFileRefusesTheWholeCache() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    const QString daily = data_ + "/KESTOVA_BOOT/LV001.dat";
    WriteBytes(daily, "1,\"unclosed\r\n");
    IniFile(data_ + "/KESTOVA.ini").WriteString("DumpFiles", "LV001.dat", BootCacheStamp(daily));
    StartRefusingTheCache(600);
    if (QTest::currentTestFailed()) return;

    StartAndTally();
    if (QTest::currentTestFailed()) return;
    Main()->close();
    EndWindow();
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Data().qsos.Count(), 600);
    QVERIFY(Main()->Pages().dailyTallyPage->RowCount() > 0);
    Main()->close();
    EndWindow();
  }

  // A position saved on a screen that is gone opens the window on the screen.
  void windowStaysOnTheScreen() {
    WriteBytes(data_ + "/KESTOVA.ini", "[Window]\r\nLeft=3000\r\nTop=2500\r\nWidth=600\r\nHeight=400\r\n");
    Windows().MakeMainWindow();
    Main()->StartupCopyTimer().stop();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(Main()->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                                 .arg(Main()->x())
                                                                 .arg(Main()->y())
                                                                 .arg(Main()->width())
                                                                 .arg(Main()->height())
                                                                 .arg(screen.width())
                                                                 .arg(screen.height())));
    EndWindow();
  }

  // "更新" on the file settings page copies Turbo HAMLOG's files again, without the
  // prompt, and loads what it copied: a logbook that grew in the meantime is in the
  // window afterwards, and the buttons are usable again. CTRL held on it starts no
  // tally: only the first load of a program's run is followed by one.
  void refreshCopiesAndLoadsTheChangedLogbook() {
    const QString hamlog = dir_.filePath("RefreshedHamlog");
    QDir().mkpath(hamlog);
    for (const QString &name : QDir(dir_.filePath("DemoHamlog")).entryList(QDir::Files))
      WriteBytes(hamlog + "/" + name, FileBytes(dir_.filePath("DemoHamlog/") + name));
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%1/park_award.mcsv\r\n").arg(hamlog))
                   .c_str());
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Data().logbook.RecordCount(), 600);

    QTest::qWait(1100);  // the new logbook must differ in its time as well
    WriteBytes(hamlog + "/HAMLOG.hdb", FileBytes(dir_.filePath("DemoHamlog300/HAMLOG.hdb")));
    LaterDialogs dialogs;
    auto *refresh = C<QPushButton>("Button31");
    QTest::keyPress(refresh, Qt::Key_Control, Qt::ControlModifier);
    QTest::mouseClick(refresh, Qt::LeftButton, Qt::ControlModifier);
    ReleaseKeys();
    QCOMPARE(FileBytes(data_ + "/HAMLOG.hdb"), FileBytes(hamlog + "/HAMLOG.hdb"));
    QCOMPARE(Data().logbook.RecordCount(), 300);
    QTest::qWait(100);
    QVERIFY(!Main()->FirstTallyDue());
    QCOMPARE(Data().qsos.Count(), 0);
    QCOMPARE(dialogs.answered, 0);
    QVERIFY(refresh->isEnabled());
    QVERIFY(C<QPushButton>("Button32")->isEnabled());
    Main()->close();
    EndWindow();
  }

  // The sheets of the start-up cache come without a find's marks: at the start, and
  // again at "更新" after a find on them, where the restored award sheet has no mark in
  // its character formats, no hits and no find status, and F3 steps only through the
  // hits of the next find.
  void cachedSheetsComeWithoutFindMarks() {
    const QString hamlog = dir_.filePath("CachedHamlog");
    QDir().mkpath(hamlog);
    for (const QString &name : QDir(dir_.filePath("DemoHamlog")).entryList(QDir::Files))
      WriteBytes(hamlog + "/" + name, FileBytes(dir_.filePath("DemoHamlog/") + name));
    MakeTalliedCache(hamlog);
    if (QTest::currentTestFailed()) return;
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    SheetEdit *sheet = Sheet()->AwardSheetView();
    const QString cached = sheet->toPlainText();
    QVERIFY(cached.startsWith(QStringLiteral("アワード／道の駅 集計表")));
    QCOMPARE(CharactersWithBackground(sheet), 0);
    QTest::mouseClick(C<QPushButton>("Button29"), Qt::LeftButton);  // "集計表表示"
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible(), kEventWaitMs);
    QCOMPARE(Sheet()->VisibleSheet(), sheet);
    TypeSearch(QStringLiteral("0"));
    QVERIFY(Sheet()->HitsOf(SheetKind::Award).size() >= 2);
    QVERIFY(Sheet()->StatusText().contains(QStringLiteral("検索数")));
    QVERIFY(CharactersWithBackground(sheet) > 0);

    // Turbo HAMLOG's folder without its logbook: "更新" says so and goes on with the
    // copies and the cache it has.
    QVERIFY(QFile::rename(hamlog + "/HAMLOG.hdb", hamlog + "/HAMLOG.hdb.away"));
    {
      LaterDialogs dialogs;
      C<QPushButton>("Button31")->click();
      QCOMPARE(dialogs.answered, 1);
    }
    QCOMPARE(sheet->toPlainText(), cached);
    QCOMPARE(CharactersWithBackground(sheet), 0);
    QVERIFY(Sheet()->HitsOf(SheetKind::Award).isEmpty());
    QCOMPARE(Sheet()->StatusText(), QString());
    const QTextCursor before = sheet->textCursor();
    QTest::keyClick(sheet, Qt::Key_F3);
    QCOMPARE(sheet->textCursor(), before);

    TypeSearch(QStringLiteral("/"));
    const std::vector<SheetHit> hits = FindAllInSheet(cached, QStringLiteral("/"), false);
    QVERIFY(hits.size() >= 2);
    QCOMPARE(HitsFromEntries(Sheet()->HitsOf(SheetKind::Award)), hits);
    QTest::keyClick(sheet, Qt::Key_F3);
    QCOMPARE(sheet->textCursor().selectionStart(), hits[1].start);
    QCOMPARE(Sheet()->StatusText().mid(110), QString::asprintf("[ %3d/%-3d ]", 2, int(hits.size())));
    Main()->close();
    EndWindow();
  }

  // The program folder renamed or removed while the program runs, with a new folder under
  // the old name (a newer release unpacked where the old one was) or none: the close saves
  // the settings and the start-up cache into the folder the program started from, where it
  // is now; a removed folder is not made again, the user is told what could not be saved,
  // and a folder under the old name gets nothing.
  void aProgramFolderMovedOrRemovedWhileRunning_data() {
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("newFolderAtTheOldName");
    QTest::newRow("renamed, a new folder under the old name") << false << true;
    QTest::newRow("renamed, nothing under the old name") << false << false;
    QTest::newRow("removed, a new folder under the old name") << true << true;
    QTest::newRow("removed") << true << false;
  }
  void aProgramFolderMovedOrRemovedWhileRunning() {
    QFETCH(bool, removed);
    QFETCH(bool, newFolderAtTheOldName);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath("A"), moved = root.filePath("A_old");
    WriteBytes(a + "/KESTOVA_DATA/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n"
                                          "[Date]\r\nDate1=%2\r\nDate2=%3\r\n")
                               .arg(dir_.path())
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))))
                   .c_str());
    ProgramFolder::Set(a);
    auto back = qScopeGuard([this] { ProgramFolder::Set(dir_.path()); });
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    Windows().MakeHelpWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    QCOMPARE(Data().logbook.RecordCount(), 600);
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             kEventWaitMs);
    const int qsos = Data().qsos.Count();
    QVERIFY(qsos > 0);

    QVERIFY(QDir(root.path()).rename("A", "A_old"));
    if (removed) QVERIFY(QDir(moved).removeRecursively());
    if (newFolderAtTheOldName) WriteBytes(a + "/KESTOVA_DATA/KESTOVA.ini", "[Other]\r\nhamlog_dir=elsewhere\r\n");
    // The embedded browsers keep the profile folders they were given at the start (both
    // browsers are made only now): those lead into the folder where it is now, or nowhere.
    Help()->ShowHelp(Main(), Sheet());
    for (const auto &[browser, profile] :
         {std::pair{Main()->Pages().colourBrowsePage->Browser(), "cache1"}, std::pair{Help()->Browser(), "cache2"}}) {
      QVERIFY(browser);
      const QString leadsTo = QFileInfo(browser->Profile()->persistentStoragePath()).canonicalFilePath();
      QCOMPARE(leadsTo, removed ? QString() : moved + "/KESTOVA_DATA/" + profile);
    }
    const auto atTheOldName = Snapshot(a);
    {
      LaterDialogs dialogs;
      Main()->close();
      QVERIFY(Main()->Closed());
      if (removed) {
        QCOMPARE(dialogs.texts.size(), 1);
        QVERIFY2(
            dialogs.texts[0].startsWith(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）。\n%1\n")
                                            .arg(QDir::toNativeSeparators(moved))),
            qPrintable(dialogs.texts[0]));
        QVERIFY(dialogs.texts[0].endsWith(QStringLiteral("を保存できませんでした。")));
      } else {
        QCOMPARE(dialogs.texts, QStringList());
      }
    }
    EndWindow();
    QVERIFY(Snapshot(a) == atTheOldName);
    QCOMPARE(QFileInfo::exists(a), newFolderAtTheOldName);
    if (removed) {
      QVERIFY(!QFileInfo::exists(moved));
      return;
    }
    // The session's settings and cache where the folder is now.
    IniFile ini(moved + "/KESTOVA_DATA/KESTOVA.ini");
    QCOMPARE(ini.ReadString("Other", "hamlog_dir", ""), dir_.path() + "/DemoHamlog/");
    QCOMPARE(ini.ReadSection("DumpFiles").filter(QRegularExpression("^LV0\\d\\d\\.dat$")).size(), 11);
    QCOMPARE(QFileInfo(moved + "/KESTOVA_DATA/KESTOVA_BOOT/LV002.dat").size(), qint64(qsos) * QsoRowRecordSize);
  }

  // The program folder renamed while a question waits for the user: the start prompt
  // ("いいえ") and the single-award file's overwrite question. The Turbo HAMLOG folder and
  // the award file lie in the program folder, as the demo's do, and go with it: the copies
  // come from where the folder is then, "ﾌｧｲﾙ設定" shows it, the single-award file is
  // written there, and the close saves the settings (naming both where they are) and the
  // cache there. The new folders under the old names get nothing.
  void aProgramFolderMovedWhileAQuestionWaits() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath("A"), b = root.filePath("B"), c = root.filePath("C");
    for (const QString &name : QDir(dir_.filePath("DemoHamlog")).entryList(QDir::Files))
      WriteBytes(a + "/DemoHamlog/" + name, FileBytes(dir_.filePath("DemoHamlog/" + name)));
    WriteBytes(a + "/DemoHamlog/KESTOVA_PK_park_award.mcsv", "an older single-award file");
    WriteBytes(a + "/KESTOVA_DATA/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n"
                                          "csvFile_PK=%1/DemoHamlog/park_award.mcsv\r\n"
                                          "[Date]\r\nDate1=%2\r\nDate2=%3\r\n")
                               .arg(a)
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))))
                   .c_str());
    ProgramFolder::Set(a);
    auto back = qScopeGuard([this] { ProgramFolder::Set(dir_.path()); });
    // Renames the folder and makes a new one under the old name, then gives the answer.
    const auto moveThenAnswer = [&root](const QString &from, const QString &to, const QString &caption) {
      AnswerPromptBy([&root, from, to, caption](QMessageBox *box) {
        QVERIFY(QDir(root.path()).rename(from, to));
        QVERIFY(QDir(root.path()).mkdir(from));
        for (QAbstractButton *button : box->buttons())
          if (button->text() == caption) QTest::mouseClick(button, Qt::LeftButton);
      });
    };

    // A message, or the folder dialog (cancelled), would say that a file was missed.
    LaterDialogs dialogs;
    moveThenAnswer("A", "B", QStringLiteral("いいえ(&N)"));
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone() || dialogs.answered > 0, kEventWaitMs);
    QCOMPARE(dialogs.texts, QStringList());
    QCOMPARE(dialogs.answered, 0);
    QCOMPARE(Data().logbook.RecordCount(), 600);
    QCOMPARE(FileBytes(b + "/KESTOVA_DATA/HAMLOG.hdb"), FileBytes(dir_.filePath("DemoHamlog/HAMLOG.hdb")));
    QCOMPARE(C<QLineEdit>("Edit37")->text(), b + "/DemoHamlog/");
    QVERIFY(!Data().definitions.awards.rows.empty());

    QVERIFY(C<QPushButton>("Button23")->isEnabled());
    moveThenAnswer("B", "C", QStringLiteral("はい(&Y)"));
    QTest::mouseClick(C<QPushButton>("Button23"), Qt::LeftButton);
    QCOMPARE(dialogs.texts, QStringList());
    QVERIFY(FileBytes(c + "/DemoHamlog/KESTOVA_PK_park_award.mcsv")
                .startsWith(QByteArray::fromStdString(Cp932Encode(QStringLiteral("アワード,名称,Code,所在地")))));
    QCOMPARE(C<QLineEdit>("Edit26")->text(), QStringLiteral("KESTOVA_PK_park_award.mcsv"));
    Main()->close();
    QVERIFY(Main()->Closed());
    QCOMPARE(dialogs.texts, QStringList());
    EndWindow();

    for (const QString &old : {a, b})
      QCOMPARE(QDir(old).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    IniFile ini(c + "/KESTOVA_DATA/KESTOVA.ini");
    QCOMPARE(ini.ReadString("Other", "hamlog_dir", ""), c + "/DemoHamlog/");
    QCOMPARE(ini.ReadString("Other", "csvFile_PK", ""), c + "/DemoHamlog/KESTOVA_PK_park_award.mcsv");
    QCOMPARE(ini.ReadSection("DumpFiles").filter(QRegularExpression("^LV0\\d\\d\\.dat$")).size(), 11);
    QVERIFY(QFileInfo(c + "/KESTOVA_DATA/KESTOVA_BOOT/LV010.dat").size() > 0);
  }

  // "ﾌｧｲﾙ設定" shows the Turbo HAMLOG folder in the program folder where it is now, not where
  // the copy step last saw it: the folder renamed while "設定を保存"'s question waits (the
  // question's end brings the window back), and while the user is in another window (the
  // user comes back to it). The save of that question names the folder where it is.
  void turboHamlogFolderShownWhereItIsNow() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString a = root.filePath("A"), b = root.filePath("B"), c = root.filePath("C");
    for (const QString &name : QDir(dir_.filePath("DemoHamlog")).entryList(QDir::Files))
      WriteBytes(a + "/DemoHamlog/" + name, FileBytes(dir_.filePath("DemoHamlog/" + name)));
    WriteBytes(a + "/KESTOVA_DATA/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n").arg(a)).c_str());
    ProgramFolder::Set(a);
    auto back = qScopeGuard([this] {
      EndWindow();
      ProgramFolder::Set(dir_.path());
    });
    AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
    Main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    Main()->Pages().settingsPage->ShowPage(Main()->Pages().filesPage);
    QLineEdit *shown = C<QLineEdit>("Edit37");
    QCOMPARE(shown->text(), a + "/DemoHamlog/");

    AnswerPromptBy([&root](QMessageBox *box) {
      QVERIFY(QDir(root.path()).rename("A", "B"));
      for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::AcceptRole) QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(C<QPushButton>("Button38"), Qt::LeftButton);  // "設定を保存"
    Main()->activateWindow();  // as the window manager gives the window back its focus
    QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(shown->text(), b + "/DemoHamlog/", kEventWaitMs);
    QCOMPARE(IniFile(b + "/KESTOVA_DATA/KESTOVA.ini").ReadString("Other", "hamlog_dir", ""), b + "/DemoHamlog/");

    QWidget elsewhere;  // the file manager the user renames the folder in
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere, kEventWaitMs));
    QVERIFY(QDir(root.path()).rename("B", "C"));
    Main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(shown->text(), c + "/DemoHamlog/", kEventWaitMs);
  }

  // The run command again while the program it started runs: the new program goes in
  // beside the running one, and the second start brings the running window to the front
  // and ends, as every second start from one folder does.
  void runCommandAgainWhileTheProgramRuns() {
    QTemporaryDir own;
    QVERIFY(own.isValid());
    const QString folder = own.filePath("run-own");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTOVA_BUILD", QStringLiteral(KESTOVA_BUILD_DIR));
    // The program draws offscreen here; a display set keeps the script from starting one.
    if (!env.contains("DISPLAY")) env.insert("DISPLAY", ":0");
    const QStringList command = {QStringLiteral(KESTOVA_SOURCE_DIR "/tools/run.sh"), "--no-demo", folder};
    QProcess first;
    first.setProcessEnvironment(env);
    first.setChildProcessModifier([] { setsid(); });  // the script and the program it starts, as one group
    first.start("bash", command);
    QVERIFY(first.waitForStarted());
    auto endFirst = qScopeGuard([&first] {
      if (first.state() == QProcess::NotRunning) return;
      ::kill(-static_cast<pid_t>(first.processId()), SIGKILL);
      first.waitForFinished(kEventWaitMs);
    });
    const auto running = [&folder] {
      FolderLock probe;
      return QFileInfo::exists(folder) && probe.TryLock(folder) == FolderLock::Outcome::HeldElsewhere;
    };
    QTRY_VERIFY_WITH_TIMEOUT(running(), kEventWaitMs);
    const QFileInfo before(folder + "/kestova");
    const ino_t oldProgram = InodeOf(before.filePath());

    QProcess again;
    again.setProcessEnvironment(env);
    again.start("bash", command);
    QVERIFY(again.waitForFinished(-1));
    const QByteArray said = again.readAllStandardOutput() + again.readAllStandardError();
    QVERIFY2(again.exitStatus() == QProcess::NormalExit && again.exitCode() == 0, said.constData());
    QVERIFY2(said.contains("already runs from " + QFile::encodeName(folder)), said.constData());
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(running());
    // A new file in place of the old one, whole and startable; nothing half-copied left.
    QVERIFY(InodeOf(folder + "/kestova") != oldProgram);
    QVERIFY(QFileInfo(folder + "/kestova").isExecutable());
    QCOMPARE(QFileInfo(folder + "/kestova").size(), QFileInfo(QStringLiteral(KESTOVA_BUILD_DIR "/app/kestova")).size());
    QCOMPARE(QDir(folder).entryList({".kestova*", ".kestova_peer*"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // The program folder from a build tree of one configuration and from one of several
  // (Ninja Multi-Config, which puts each configuration's programs into a folder of its
  // own); a tree without the program is named and leaves no folder behind.
  void programFolderFromEveryKindOfBuildTree_data() {
    QTest::addColumn<QString>("programAt");  // in the tree, empty for none
    QTest::addColumn<QString>("config");     // KESTOVA_CONFIG
    QTest::newRow("one configuration") << "app/kestova"
                                       << "";
    QTest::newRow("several, RelWithDebInfo taken") << "app/RelWithDebInfo/kestova"
                                                   << "RelWithDebInfo";
    QTest::newRow("several, Debug taken") << "app/Debug/kestova"
                                          << "Debug";
    QTest::newRow("several, the taken one not built") << "app/Debug/kestova"
                                                      << "RelWithDebInfo";
    QTest::newRow("no program") << ""
                                << "";
  }
  void programFolderFromEveryKindOfBuildTree() {
    QFETCH(QString, programAt);
    QFETCH(QString, config);
    QTemporaryDir tree, target;
    QVERIFY(tree.isValid() && target.isValid());
    if (!programAt.isEmpty()) {
      QVERIFY(QDir().mkpath(QFileInfo(tree.filePath(programAt)).path()));
      QVERIFY(QFile::copy(QStringLiteral(KESTOVA_BUILD_DIR "/app/kestova"), tree.filePath(programAt)));
    }
    const QString folder = target.filePath("own");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTOVA_CONFIG", config);
    QProcess script;
    script.setProcessEnvironment(env);
    script.start("bash", {QStringLiteral(KESTOVA_SOURCE_DIR "/tools/program-folder.sh"), tree.path(), folder});
    QVERIFY(script.waitForFinished(kEventWaitMs));
    const QByteArray said = script.readAllStandardError();
    const bool taken = !programAt.isEmpty() && (config.isEmpty() || programAt.contains("/" + config + "/"));
    if (!taken) {
      QCOMPARE(script.exitCode(), 1);
      QVERIFY2(said.contains("No KESTOVA program in " + QFile::encodeName(tree.path())), said.constData());
      QVERIFY(!QFileInfo::exists(folder));
      return;
    }
    QVERIFY2(script.exitCode() == 0, said.constData());
    QVERIFY(QFileInfo(folder + "/kestova").isExecutable());
    QCOMPARE(FileBytes(folder + "/kestova"), FileBytes(tree.filePath(programAt)));
    QVERIFY(QFileInfo(folder + "/KESTOVA_DATA").isDir());
  }

  // Last: ending the program stops every later event loop of this process.
  // "中止" at the prompt: the settings file and every cache file stay byte for byte and
  // keep their times, whatever they hold.
  void abortAtThePromptTouchesNoFile() {
    WriteBytes(data_ + "/KESTOVA.ini", Cp932Encode(QStringLiteral("[Window]\r\nLeft=300\r\nTop=200\r\n"
                                                                  "[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n"
                                                                  "[DumpFiles]\r\nLV001.dat=20250101000000_3\r\n")
                                                       .arg(dir_.path()))
                                           .c_str());
    for (const char *name : {"LV001.dat", "LV002.dat", "LV010.dat", "LV011.dat"})
      WriteBytes(data_ + "/KESTOVA_BOOT/" + name, QByteArray("old ") + name);
    QTest::qWait(1100);  // a rewrite would show in the seconds of the times
    const auto before = Snapshot(data_);

    AnswerCopyPrompt(QStringLiteral("中止(&A)"), Qt::NoModifier);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->Closed(), kEventWaitMs);
    EndWindow();
    QVERIFY(Snapshot(data_) == before);
  }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
