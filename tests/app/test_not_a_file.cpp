// Files that are not files, met through the real window: the award file, the copy step's
// sources in the Turbo HAMLOG folder, the settings file and the start-up cache's files each
// swapped for a FIFO that no program writes (an open that waited for its writer would
// hold the window for good: ctest's limit ends such a run as a failure), a link to a zero
// device, a folder or a socket. The program says what it says of a file it cannot open,
// goes on, never opens the FIFO, and reads the file that is put back.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "Cp932.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "NotAFile.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoList.h"
#include "Settings.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "WindowTestUtil.h"

namespace {

// A key release with nothing held: the keyboard state goes back to "no key".
void ReleaseKeys() {
  if (Main()) QTest::keyRelease(Main(), Qt::Key_Control, Qt::NoModifier);
}

// While it lives, answers every box after the prompt with OK and keeps its text; a
// folder dialog is cancelled and counted as "folder dialog".
struct LaterBoxes {
  QTimer poll;
  QStringList texts;
  LaterBoxes() {
    QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog->isVisible()) {
        texts << QStringLiteral("folder dialog");
        dialog->reject();
      } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
        for (QAbstractButton *b : box->buttons())
          if (b->text() == QStringLiteral("OK")) {
            texts << box->text();
            b->click();
          }
      }
    });
    poll.start(20);
  }
};

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

QString StatusText() { return C<QStatusBar>("StatusBar1")->currentMessage(); }

const char *const kCopies[] = {"HAMLOG.hdb", "HAMLOG.mst", "道の駅.mcsv"};

}  // namespace

class NotAFileTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  QString data_, demo_, demo300_;

  void EndWindow() { Windows().DestroyAll(); }

  // The settings a user has after choosing the demo's folders, the period over its year.
  void WriteSettings(const QString &hamlog, const QString &award) {
    RemoveEntry(data_ + "/KESTOVA.ini");
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%2\r\naward_cd=PK\r\n"
                                          "[Date]\r\nDate1=%3\r\nDate2=%4\r\n")
                               .arg(hamlog, award)
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                               .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))))
                   .c_str());
  }
  // The copies of the demo's 600 QSOs in the data folder, and no start-up cache.
  void PutDemoCopies() {
    for (const char *name : kCopies) {
      RemoveEntry(data_ + "/" + QString::fromUtf8(name));
      QVERIFY(CopyFileKeepTime(demo_ + "/" + QString::fromUtf8(name), data_ + "/" + QString::fromUtf8(name)));
    }
    QDir(data_ + "/KESTOVA_BOOT").removeRecursively();
  }
  // A start with CTRL+Return at the prompt, waited for until the first tally has ended.
  void StartWithTheFirstTally() {
    AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::ControlModifier, PromptPress::ReturnKey);
    StartProgramWindows();
    QTRY_VERIFY_WITH_TIMEOUT(StatusText().startsWith(QStringLiteral(" すべて完了")), kEventWaitMs);
    ReleaseKeys();
  }
  void ShowFilesPage() {
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    SetProgressFullPauseMs(0);
    data_ = dir_.filePath("KESTOVA_DATA");
    demo_ = dir_.filePath("DemoHamlog");
    demo300_ = dir_.filePath("DemoHamlog300");
    HamlogDemoOptions options;
    options.qsoCount = 600;
    options.year = 2025;
    QString error;
    QVERIFY2(WriteDemoFolder(demo_, options, &error), qPrintable(error));
    // The same logbook 300 QSOs long, as another day's Turbo HAMLOG folder.
    options.qsoCount = 300;
    QVERIFY2(WriteDemoFolder(demo300_, options, &error), qPrintable(error));
    QDir().mkpath(data_);
  }

  // The award file at the start with CTRL held: the load says the award file's " が見つかりません"
  // and the first tally runs all the same; the file put back is read by the group's "更新".
  void anAwardFileThatIsNoFileAtTheStart() {
    const QString award = dir_.filePath("award.mcsv");
    for (NotAFileKind kind : AllNotAFileKinds()) {
      const char *name = NotAFileKindName(kind);
      PutDemoCopies();
      WriteSettings(demo_, award);
      QVERIFY2(MakeNotAFile(award, kind), name);
      OpenWatch watch(award);
      LaterBoxes boxes;
      StartWithTheFirstTally();
      if (QTest::currentTestFailed()) return;
      QCOMPARE(boxes.texts, QStringList{QDir::toNativeSeparators(award) + QStringLiteral(" が見つかりません")});
      QCOMPARE(Data().qsos.Count(), 600);
      QVERIFY2(Data().definitions.awards.rows.empty(), name);
      QVERIFY2(!watch.Opened(), name);

      RemoveEntry(award);
      QVERIFY(QFile::copy(demo_ + "/park_award.mcsv", award));
      ShowFilesPage();
      QTest::mouseClick(C<QPushButton>("Button20"), Qt::LeftButton);
      const int rows = int(Data().definitions.awards.rows.size());
      QVERIFY2(rows > 0, name);
      QCOMPARE(StatusText(), QStringLiteral(" MCSVファイルの指定アワードをセットしました ( %1 件 )").arg(rows));
      QCOMPARE(boxes.texts.size(), 1);
      Main()->close();
      EndWindow();
    }
  }

  // A source of the copy step in the Turbo HAMLOG folder that is no file: "いいえ" says that
  // one of the three files is missing there and goes on with the copies it has; the file
  // put back is copied and imported by "更新".
  void copySourcesThatAreNoFile() {
    const QString sources = dir_.filePath("Sources");
    struct Case {
      const char *file;
      NotAFileKind kind;
    };
    std::vector<Case> cases;
    for (NotAFileKind kind : AllNotAFileKinds()) cases.push_back({"HAMLOG.hdb", kind});
    cases.push_back({"HAMLOG.mst", NotAFileKind::Fifo});
    cases.push_back({"道の駅.mcsv", NotAFileKind::Fifo});
    for (const Case &c : cases) {
      const QString what = QString::fromUtf8(c.file) + " " + NotAFileKindName(c.kind);
      PutDemoCopies();
      WriteSettings(sources, demo_ + "/park_award.mcsv");
      QDir(sources).removeRecursively();
      QVERIFY(QDir().mkpath(sources));
      for (const char *name : kCopies)
        QVERIFY(CopyFileKeepTime(demo300_ + "/" + QString::fromUtf8(name), sources + "/" + QString::fromUtf8(name)));
      const QString source = sources + "/" + QString::fromUtf8(c.file);
      QVERIFY2(MakeNotAFile(source, c.kind), qPrintable(what));
      OpenWatch watch(source);

      LaterBoxes boxes;
      AnswerCopyPrompt(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_VERIFY2_WITH_TIMEOUT(Main()->StartupLoadDone(), qPrintable(what), kEventWaitMs);
      QCOMPARE(boxes.texts.size(), 1);
      QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("設定ﾌｫﾙﾀﾞで以下の３ﾌｧｲﾙのどれかが不足しています。")) &&
                   boxes.texts[0].contains(QStringLiteral("既存の複製済みﾌｧｲﾙ(またはｷｬｯｼｭ)を継続利用します。")),
               qPrintable(what + "\n" + boxes.texts[0]));
      QCOMPARE(Data().logbook.RecordCount(), 600);
      QVERIFY2(!watch.Opened(), qPrintable(what));

      RemoveEntry(source);
      QVERIFY(CopyFileKeepTime(demo300_ + "/" + QString::fromUtf8(c.file), source));
      ShowFilesPage();
      QTest::mouseClick(C<QPushButton>("Button31"), Qt::LeftButton);
      QCOMPARE(Data().logbook.RecordCount(), 300);
      QCOMPARE(boxes.texts.size(), 1);
      Main()->close();
      EndWindow();
    }
  }

  // The settings file that is no file holds no settings: the program starts with the
  // defaults. The close writes the session's settings as a file in the place of a FIFO or
  // a socket; a folder cannot be replaced, and a link is written only where it leads to a
  // file (the settings are read there), so for a link to a device the close says that the
  // file cannot be written and the device stays as it was. Once a file can be written
  // there, the next start reads it.
  void aSettingsFileThatIsNoFile() {
    const QString ini = data_ + "/KESTOVA.ini";
    const QString cannotWrite = QDir::toNativeSeparators(ini) + QStringLiteral(" に書き込めません");
    for (NotAFileKind kind : AllNotAFileKinds()) {
      const char *name = NotAFileKindName(kind);
      const bool replaced = kind == NotAFileKind::Fifo || kind == NotAFileKind::Socket;
      PutDemoCopies();
      QVERIFY2(MakeNotAFile(ini, kind), name);
      OpenWatch watch(ini);
      const auto startAndClose = [&](const QString &myCall, const QString &typed, const QStringList &closeTexts) {
        LaterBoxes boxes;
        AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
        StartProgramWindows();
        QTRY_VERIFY2_WITH_TIMEOUT(Main()->StartupLoadDone(), name, kEventWaitMs);
        QCOMPARE(Data().logbook.RecordCount(), 600);
        QLineEdit *call = C<QLineEdit>("Edit_MyCALL");
        QCOMPARE(call->text(), myCall);
        call->selectAll();
        QTest::keyClicks(call, typed);
        Main()->close();
        EndWindow();
        QCOMPARE(boxes.texts, closeTexts);
      };
      startAndClose(QStringLiteral("MYCALL"), QStringLiteral("JA1ZZZ"),
                    replaced ? QStringList() : QStringList{cannotWrite});
      if (QTest::currentTestFailed()) return;
      QVERIFY2(!watch.Opened(), name);
      if (!replaced) {
        QVERIFY2(QFileInfo(ini).isDir() || QFileInfo(ini).isSymLink(), name);
        RemoveEntry(ini);
        startAndClose(QStringLiteral("MYCALL"), QStringLiteral("JA1ZZZ"), {});
        if (QTest::currentTestFailed()) return;
      }
      QVERIFY2(QFileInfo(ini).isFile() && !QFileInfo(ini).isSymLink(), name);
      QVERIFY2(QFileInfo(ZeroDevice()).exists() && !QFileInfo(ZeroDevice()).isFile(), name);
      startAndClose(QStringLiteral("JA1ZZZ"), QStringLiteral("JA1ZZZ"), {});
      if (QTest::currentTestFailed()) return;
    }
  }

  // A start-up cache file swapped for something that is no file: the start with CTRL
  // held takes no cache (its stamp cannot match), imports the copies and tallies; the
  // close writes the cache again, a file in the place of the FIFO (the QSO rows and the
  // tables are written into their files in place, and into a FIFO they would wait), and
  // the next start comes back from it. A link to a device is not written through: the
  // close replaces the link itself with the cache file, and the device stays as it was.
  void startupCacheFilesThatAreNoFile() {
    struct Case {
      const char *file;
      NotAFileKind kind;
    };
    const Case cases[] = {{"LV001.dat", NotAFileKind::Fifo},
                          {"LV002.dat", NotAFileKind::Fifo},
                          {"LV006.dat", NotAFileKind::Fifo},
                          {"LV010.dat", NotAFileKind::Fifo},
                          {"LV010.dat", NotAFileKind::Device}};
    // A start with the first tally and the close, which writes the cache: nothing said.
    const auto dayOfWork = [this] {
      LaterBoxes boxes;
      StartWithTheFirstTally();
      if (QTest::currentTestFailed()) return;
      Main()->close();
      EndWindow();
      QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    };
    for (const Case &c : cases) {
      const QString what = QString::fromLatin1(c.file) + " " + NotAFileKindName(c.kind);
      const QString path = data_ + "/KESTOVA_BOOT/" + QString::fromLatin1(c.file);
      PutDemoCopies();
      WriteSettings(demo_, demo_ + "/park_award.mcsv");
      dayOfWork();  // a cache of a tally, as a day's work leaves it
      if (QTest::currentTestFailed()) return;
      QVERIFY2(QFileInfo(path).isFile(), qPrintable(what));
      QVERIFY2(MakeNotAFile(path, c.kind), qPrintable(what));
      OpenWatch watch(path);
      {
        LaterBoxes boxes;
        StartWithTheFirstTally();
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Data().qsos.Count(), 600);
        QVERIFY2(!watch.Opened(), qPrintable(what));
        Main()->close();
        EndWindow();
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY2(!watch.Opened(), qPrintable(what));
      }
      QVERIFY2(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink(), qPrintable(what));
      QVERIFY2(QFileInfo(ZeroDevice()).exists() && !QFileInfo(ZeroDevice()).isFile(), qPrintable(what));
      // The retry: the start with "はい" comes back from the cache, the tally's rows with it.
      LaterBoxes boxes;
      AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
      StartProgramWindows();
      QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
      QCOMPARE(Data().qsos.Count(), 600);
      QVERIFY(Main()->Pages().tallyByPlacePage->RowCount() > 0);
      Main()->close();
      EndWindow();
      QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    }
  }
};

QTEST_MAIN(NotAFileTest)
#include "test_not_a_file.moc"
