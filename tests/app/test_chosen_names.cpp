// Names the user chooses in the real windows' dialogs. A name to write to that holds
// something else than a file (a null device node of the test's own, a FIFO a reader holds
// open, a socket) is the user's: the PNG picture of the sheet, the SPC file of "SPCﾌｧｲﾙ作成"
// and the printout to a file each refuse it with a message that says the chosen name is
// no file, and leave it as it is.
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "EngineTempDir.h"
#include "EventWait.h"
#include "NotAFile.h"
#include "QsoDataPage.h"
#include "SheetWindowFixture.h"

namespace {

const QString kAwardText = QStringLiteral(
    "アワード/道の駅 集計表\n"
    "PK-001  東京都ｶﾅ公園1 (千代田区)            1001   2024/05/01\n"
    "PK-002  東京都ｶﾅ公園2 (千代田区)            1001   2024/05/01\n");

bool IsNotAFileMessage(const QString &text, const QString &path) {
  return text.contains(QDir::toNativeSeparators(path) + QStringLiteral("\nはﾌｧｲﾙではありません（"));
}

// Answers the save dialog's own question whether to replace what has the name with its
// "Yes" button, as the user who chose the name does, once the question is shown.
void AnswerReplaceQuestion() {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
      poll->stop();
      poll->deleteLater();
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    }
  });
  poll->start(10);
}

}  // namespace

class ChosenNamesTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;

  void ShowAward() {
    Sheet()->ShowAwardSheet(kAwardText);
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  }

 private Q_SLOTS:
  void initTestCase() { QVERIFY(SetUpTalliedWindows(dir_, 200)); }
  void cleanupTestCase() { TearDownWindows(); }
  void init() {
    MessageBoxes::Texts().clear();
    MessageBoxes::Answer() = mrYes;
  }

  // "( &Q ) PNGﾌｧｲﾙを作成する" over such a name: no question to replace it, the message,
  // the entry as it was; a file at the name then is replaced when the user says so.
  void pngOverANameThatIsNoFile() {
    ShowAward();
    const QString path = dir_.filePath(QStringLiteral("picture.png"));
    for (UserEntryKind kind : AllUserEntryKinds()) {
      const char *name = UserEntryKindName(kind);
      UserEntry entry(path, kind);
      if (!entry.Made()) {
        QVERIFY2(kind == UserEntryKind::NullDevice, qPrintable(entry.Why()));
        continue;  // a device node needs root
      }
      MessageBoxes::Texts().clear();
      AnswerNextModal([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
      });
      S<QAction>("QPNG1")->trigger();
      QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes::Texts().size(), 1, kEventWaitMs);
      QVERIFY2(IsNotAFileMessage(MessageBoxes::Texts()[0], path), qPrintable(MessageBoxes::Texts()[0]));
      QVERIFY2(entry.Unchanged(), name);
    }
    MessageBoxes::Texts().clear();
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
    }
    AnswerNextModal([path](QDialog *dialog) {
      auto *files = qobject_cast<QFileDialog *>(dialog);
      files->selectFile(path);
      static_cast<QDialog *>(files)->accept();
    });
    S<QAction>("QPNG1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!QImage(path).isNull(), kEventWaitMs);
    QCOMPARE(MessageBoxes::Texts().size(), 1);
    QVERIFY(MessageBoxes::Texts()[0].contains(QStringLiteral("既にあります")));
  }

  // "SPCﾌｧｲﾙ作成" over such a name: the warning says that the name is no file, not that a
  // backup failed, and nothing of the entry changes.
  void spcFileOverANameThatIsNoFile() {
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
    const QString path = dir_.filePath(QStringLiteral("Dralo.SPC"));
    for (UserEntryKind kind : AllUserEntryKinds()) {
      const char *name = UserEntryKindName(kind);
      UserEntry entry(path, kind);
      if (!entry.Made()) {
        QVERIFY2(kind == UserEntryKind::NullDevice, qPrintable(entry.Why()));
        continue;
      }
      MessageBoxes::Texts().clear();
      AnswerNextModal([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectFile(path);
        AnswerReplaceQuestion();
        static_cast<QDialog *>(files)->accept();
      });
      QTest::mouseClick(C<QPushButton>("Button10"), Qt::LeftButton);
      QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes::Texts().size(), 1, kEventWaitMs);
      const QString text = MessageBoxes::Texts()[0];
      QVERIFY2(IsNotAFileMessage(text, path) && !text.contains(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ")), qPrintable(text));
      QVERIFY2(entry.Unchanged(), name);
      QVERIFY2(!QFileInfo::exists(dir_.filePath(QStringLiteral("Dralo_SPC.BAK"))), name);
    }
  }

  // Printing from the print preview to a file of such a name: the message, nothing
  // printed into the entry; a file of another name is printed.
  void printToANameThatIsNoFile() {
    ShowAward();
    S<QAction>("P3")->trigger();
    QVERIFY(!S<QWidget>("PanelControls")->isHidden());
    const QString path = dir_.filePath(QStringLiteral("sheet.pdf"));
    const auto print = [](const QString &to) {
      Sheet()->Printer()->setOutputFormat(QPrinter::PdfFormat);
      Sheet()->Printer()->setOutputFileName(to);
      AnswerNextModal([](QDialog *dialog) {
        QVERIFY(qobject_cast<QPrintDialog *>(dialog));
        dialog->done(QDialog::Accepted);
      });
      QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    };
    for (UserEntryKind kind : AllUserEntryKinds()) {
      const char *name = UserEntryKindName(kind);
      UserEntry entry(path, kind);
      if (!entry.Made()) {
        QVERIFY2(kind == UserEntryKind::NullDevice, qPrintable(entry.Why()));
        continue;
      }
      MessageBoxes::Texts().clear();
      print(path);
      QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes::Texts().size(), 1, kEventWaitMs);
      QVERIFY2(IsNotAFileMessage(MessageBoxes::Texts()[0], path), qPrintable(MessageBoxes::Texts()[0]));
      QVERIFY2(entry.Unchanged(), name);
    }
    MessageBoxes::Texts().clear();
    print(path);
    QVERIFY(QFileInfo(path).isFile() && QFileInfo(path).size() > 0);
    QVERIFY(MessageBoxes::Texts().isEmpty());
    QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
  }
};

QTEST_MAIN(ChosenNamesTest)
#include "test_chosen_names.moc"
