// The start of the program as a user meets it, with the real copy prompt answered by a
// click: "中止" ends without touching a file, CTRL + "はい" starts the first tally, and a
// restart with "はい" comes back from the start-up cache. The settings the user left
// (prefecture order, window position) come back as well.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include <QRegularExpression>
#include <QTextEdit>
#include "Cp932.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "Progress.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "StartupLoad.h"
#include "TallyByPlacePage.h"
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

// Clicks a button of the copy prompt as soon as it is shown, with the given keys held.
void AnswerPromptWith(const QString &caption, Qt::KeyboardModifiers keys) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, caption, keys] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    for (QAbstractButton *b : box->buttons()) {
      if (b->text() != caption) continue;
      poll->stop();
      poll->deleteLater();
      if (keys & Qt::ControlModifier) QTest::keyPress(b, Qt::Key_Control, keys);
      QTest::mouseClick(b, Qt::LeftButton, keys);
      return;
    }
  });
  poll->start(20);
}

// A key release with nothing held: the keyboard state goes back to "no key".
void ReleaseKeys() {
  if (Form1) QTest::keyRelease(Form1, Qt::Key_Control, Qt::NoModifier);
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString data_;

  void StartWindow() {
    Form1 = new TForm1;
    Form1->FormCreate();  // starts Timer3: the copy prompt comes up in the event loop
    Form2 = new TForm2;
    Form1->show();
  }
  void EndWindow() {
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    SetProgramFolder(dir_.path());
    SetProgressFullPauseMs(0);
    data_ = dir_.filePath("KESTOVA_DATA");
    HamlogDemoOptions options;
    options.qsoCount = 600;
    options.year = 2025;
    QString error;
    QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog"), options, &error), qPrintable(error));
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
    AnswerPromptWith(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Form1->FDMemTable1.RecordCount() == 600, 15000);
    QVERIFY(C<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    QVERIFY(!TallyState.PromptCtrlHeld);
    // The prefectures come back with the chosen ones first, as the user left the list.
    QCOMPARE(Form1->otherPage->ListView4Items->PrefectureAt(0), 31);
    // The definitions are loaded: the park award and the road stations, with their lines.
    QVERIFY(!Form1->definitions.awards.rows.empty());
    QVERIFY(!Form1->definitions.roadStations.rows.empty());
    QVERIFY(C<QPlainTextEdit>("Memo5")->toPlainText().startsWith("PK-"));
    QCOMPARE(C<QTableView>("ListView_MCSV")->model()->rowCount(), int(Form1->definitions.awards.rows.size()));
    Form1->close();
    QVERIFY(Form1->Closed());
    EndWindow();

    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::ControlModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             15000);
    ReleaseKeys();
    QCOMPARE(TheQsoList->Count(), 600);
    QVERIFY(!TallyState.PromptCtrlHeld);
    // The tally ends with the award / road-station sheet, and the tally lists name the
    // road stations after their places.
    const QString sheet = Form2->RichEdit1->toPlainText();
    QVERIFY2(sheet.contains(QRegularExpression("PK:\\d+/\\d+\\(\\d+%\\)/RS:\\d+/\\d+")), qPrintable(sheet.left(300)));
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    bool roadStationNamed = false;
    for (const QStringList &row : Form1->tallyByPlacePage->ListView3Items->Rows())
      roadStationNamed = roadStationNamed || (row.size() > 2 && row[1].contains('/') && row[2].contains("( "));
    QVERIFY(roadStationNamed);
    Form1->close();
    EndWindow();

    // A restart that uses the existing copies comes back from the cache, sheet included.
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Form1->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(Form2->RichEdit1->toPlainText(), sheet);
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    QVERIFY(!Form1->definitions.awards.rows.empty());
    Form1->close();
    EndWindow();
  }

  // A position saved on a screen that is gone opens the window on the screen.
  void windowStaysOnTheScreen() {
    WriteBytes(data_ + "/KESTOVA.ini", "[Window]\r\nLeft=3000\r\nTop=2500\r\nWidth=600\r\nHeight=400\r\n");
    Form1 = new TForm1;
    Form1->FormCreate();
    Form1->Timer3->stop();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(Form1->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                                .arg(Form1->x())
                                                                .arg(Form1->y())
                                                                .arg(Form1->width())
                                                                .arg(Form1->height())
                                                                .arg(screen.width())
                                                                .arg(screen.height())));
    EndWindow();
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

    AnswerPromptWith(QStringLiteral("中止(&A)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Form1->Closed(), 10000);
    EndWindow();
    QVERIFY(Snapshot(data_) == before);
  }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
