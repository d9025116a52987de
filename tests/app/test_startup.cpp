// The start of the program as a user meets it, with the real copy prompt answered by a
// click: "中止" ends without touching a file, CTRL + "はい" starts the first tally, and a
// restart with "はい" comes back from the start-up cache. The settings the user left
// (prefecture order, window position) come back as well.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

#include <QRegularExpression>
#include <QTextEdit>
#include "BootCache.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "Progress.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "StartupLoad.h"
#include "TallyListPage.h"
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
  LaterDialogs() {
    QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
        dialog->reject();
        ++answered;
      } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
        for (QAbstractButton *b : box->buttons())
          if (b->text() == QStringLiteral("OK")) {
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

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString data_;

  void StartWindow() {
    Windows().MakeMainWindow();  // starts Timer3: the copy prompt comes up in the event loop
    Windows().MakeSheetWindow();
    Main()->show();
  }
  void EndWindow() { Windows().DestroyAll(); }
  // CTRL held on "はい": the start-up load and the first tally, waited for.
  void StartAndTally() {
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::ControlModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().startsWith(QStringLiteral(" すべて完了")),
                             15000);
    ReleaseKeys();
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
    AnswerPromptWith(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->logTable.RecordCount() == 600, 15000);
    QVERIFY(C<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
    QVERIFY(!TallyState.PromptCtrlHeld);
    // The prefectures come back with the chosen ones first, as the user left the list.
    QCOMPARE(Main()->otherPage->prefectureModel->PrefectureAt(0), 31);
    // The definitions are loaded: the park award and the road stations, with their lines.
    QVERIFY(!Main()->definitions.awards.rows.empty());
    QVERIFY(!Main()->definitions.roadStations.rows.empty());
    QVERIFY(C<QPlainTextEdit>("Memo5")->toPlainText().startsWith("PK-"));
    QCOMPARE(C<QTableView>("ListView_MCSV")->model()->rowCount(), int(Main()->definitions.awards.rows.size()));
    Main()->close();
    QVERIFY(Main()->Closed());
    EndWindow();

    StartAndTally();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(TheQsoList->Count(), 600);
    QVERIFY(!TallyState.PromptCtrlHeld);
    // The tally ends with the award / road-station sheet, and the tally lists name the
    // road stations after their places.
    const QString sheet = Sheet()->AwardSheetView()->toPlainText();
    QVERIFY2(sheet.contains(QRegularExpression("PK:\\d+/\\d+\\(\\d+%\\)/RS:\\d+/\\d+")), qPrintable(sheet.left(300)));
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    bool roadStationNamed = false;
    for (const QStringList &row : Main()->tallyByPlacePage->Rows())
      roadStationNamed = roadStationNamed || (row.size() > 2 && row[1].contains('/') && row[2].contains("( "));
    QVERIFY(roadStationNamed);
    Main()->close();
    EndWindow();
    // The cache holds the sheet as it is, ending as it ends.
    QVERIFY(sheet.endsWith("\n\n"));
    QCOMPARE(FileBytes(data_ + "/KESTOVA_BOOT/LV008.dat"),
             "\xEF\xBB\xBF" + QString(sheet).replace("\n", "\r\n").toUtf8());

    // A restart that uses the existing copies comes back from the cache, sheet included.
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(Sheet()->AwardSheetView()->toPlainText(), sheet);
    QVERIFY(C<QPushButton>("Button29")->isEnabled());
    QVERIFY(!Main()->definitions.awards.rows.empty());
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
    AnswerPromptWith(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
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
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    const QString sheet = Sheet()->AwardSheetView()->toPlainText();
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(TheQsoList->Count(), 600);
    Main()->close();
    EndWindow();
    QTest::qWait(1100);  // a rewrite would show in the seconds of the times
    const auto before = CacheOnDisk(data_);

    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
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
        AnswerPromptWith(c.answer, Qt::NoModifier);
        StartWindow();
        QTRY_VERIFY2_WITH_TIMEOUT(dialogs.answered > 0, c.name, 15000);
        QTest::qWait(100);
        QVERIFY2(!Main()->startupLoad().StartupLoadDone, c.name);
        Main()->close();
        EndWindow();
      }
      c.after();
      QVERIFY2(CacheOnDisk(data_) == before, c.name);

      AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
      StartWindow();
      QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
      QVERIFY2(TheQsoList->Count() == 600, c.name);
      Main()->close();
      EndWindow();
    }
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
      StartWindow();
      QTRY_VERIFY2_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, name, 15000);
      QVERIFY2(!Main()->Closed(), name);
      QVERIFY2(FileBytes(data_ + "/HAMLOG.hdb") == copy, name);
      QVERIFY2(TheQsoList->Count() == 600, name);
      QCOMPARE(Main()->logTable.RecordCount(), 600);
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
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(Main()->logTable.RecordCount(), 300);
    QCOMPARE(TheQsoList->Count(), 0);
    QCOMPARE(Main()->tallyByPlacePage->RowCount(), 0);
    QVERIFY(Sheet()->AwardSheetView()->toPlainText().isEmpty());
    Main()->close();
    EndWindow();
    // Closed after the import, the cache is the new logbook's.
    StartAndTally();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(TheQsoList->Count(), 300);
    Main()->close();
    EndWindow();
  }

  // The tally lists restored from the cache are the lists the tally left: the same rows
  // and cells, the same copy, and a header click sorts them alike.
  void restoredListsAreTheTalliedOnes() {
    MakeTalliedCache(dir_.filePath("DemoHamlog"));
    const auto click = [](TallyListPage *page, int column) {
      C<QTabWidget>("PageControl1")->setCurrentWidget(page);
      QHeaderView *header = page->findChild<QTableView *>()->horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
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
    TallyListPage *pages[2] = {Main()->dailyTallyPage, Main()->tallyByPlacePage};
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

    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    TallyListPage *restored[2] = {Main()->dailyTallyPage, Main()->tallyByPlacePage};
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
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(Main()->logTable.RecordCount(), 600);
    QCOMPARE(TheQsoList->Count(), 0);
    QCOMPARE(Main()->dailyTallyPage->RowCount(), 0);
    QCOMPARE(Main()->tallyByPlacePage->RowCount(), 0);
    QVERIFY(Sheet()->AwardSheetView()->toPlainText().isEmpty());
    Main()->close();
    EndWindow();

    StartAndTally();
    if (QTest::currentTestFailed()) return;
    Main()->close();
    EndWindow();
    AnswerPromptWith(QStringLiteral("はい(&Y)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(TheQsoList->Count(), 600);
    QVERIFY(Main()->dailyTallyPage->RowCount() > 0);
    Main()->close();
    EndWindow();
  }

  // A position saved on a screen that is gone opens the window on the screen.
  void windowStaysOnTheScreen() {
    WriteBytes(data_ + "/KESTOVA.ini", "[Window]\r\nLeft=3000\r\nTop=2500\r\nWidth=600\r\nHeight=400\r\n");
    Windows().MakeMainWindow();
    Main()->startupCopyTimer->stop();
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
  // window afterwards, and the buttons are usable again.
  void refreshCopiesAndLoadsTheChangedLogbook() {
    const QString hamlog = dir_.filePath("RefreshedHamlog");
    QDir().mkpath(hamlog);
    for (const QString &name : QDir(dir_.filePath("DemoHamlog")).entryList(QDir::Files))
      WriteBytes(hamlog + "/" + name, FileBytes(dir_.filePath("DemoHamlog/") + name));
    WriteBytes(data_ + "/KESTOVA.ini",
               Cp932Encode(QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%1/park_award.mcsv\r\n").arg(hamlog))
                   .c_str());
    AnswerPromptWith(QStringLiteral("いいえ(&N)"), Qt::NoModifier);
    StartWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Main()->startupLoad().StartupLoadDone, 15000);
    QCOMPARE(Main()->logTable.RecordCount(), 600);

    QTest::qWait(1100);  // the new logbook must differ in its time as well
    WriteBytes(hamlog + "/HAMLOG.hdb", FileBytes(dir_.filePath("DemoHamlog300/HAMLOG.hdb")));
    LaterDialogs dialogs;
    auto *refresh = C<QPushButton>("Button31");
    refresh->click();
    QCOMPARE(FileBytes(data_ + "/HAMLOG.hdb"), FileBytes(hamlog + "/HAMLOG.hdb"));
    QCOMPARE(Main()->logTable.RecordCount(), 300);
    QCOMPARE(dialogs.answered, 0);
    QVERIFY(refresh->isEnabled());
    QVERIFY(C<QPushButton>("Button32")->isEnabled());
    Main()->close();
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
    QTRY_VERIFY_WITH_TIMEOUT(Main()->Closed(), 10000);
    EndWindow();
    QVERIFY(Snapshot(data_) == before);
  }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
