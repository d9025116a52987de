// Names the user chooses in the real windows' dialogs. A name to write to that holds
// something else than a file (a null device node of the test's own, a FIFO a reader holds
// open, a socket) is the user's: the PNG picture of the sheet, the SPC file of "SPCﾌｧｲﾙ作成"
// and the printout to a file each refuse it with a message that says the chosen name is
// no file, and leave it as it is. A folder whose name holds double quotes, chosen in
// "Hamlogのﾌｫﾙﾀﾞを選択してください", comes back as itself, beside a folder of the name
// without them or not.
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "EngineTempDir.h"
#include "EventWait.h"
#include "FilesPage.h"
#include "NotAFile.h"
#include "QsoDataPage.h"
#include "SettingsPage.h"
#include "SheetWindowFixture.h"

namespace {

const QString kAwardText = QStringLiteral(
    "アワード/道の駅 集計表\n"
    "PK-001  東京都ｶﾅ公園1 (千代田区)            1001   2024/05/01\n"
    "PK-002  東京都ｶﾅ公園2 (千代田区)            1001   2024/05/01\n");

bool IsNotAFileMessage(const QString &text, const QString &path) {
  return text.contains(QDir::toNativeSeparators(path) + QStringLiteral("\nはﾌｧｲﾙではありません（"));
}

// The folder dialog's name box and its own accept button, found as a test finds Qt's
// parts.
QLineEdit *NameBox(QFileDialog *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); }
QPushButton *AcceptButton(QFileDialog *dialog) {
  return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
}

// Types a name into the name box as a user does: a click into the box, all of its text
// selected and typed over.
void TypeName(QFileDialog *dialog, const QString &name) {
  QLineEdit *box = NameBox(dialog);
  dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(box->hasFocus());
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, name);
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

  // "参照" of "[１] turboHAMLOG": a folder named with double quotes, chosen in the real
  // dialog by typing its name or by a click on it in the list, beside a folder of the
  // name without the quotes or alone, is the folder taken. A typed name of no folder
  // cannot be taken, and a list of names in quotes is said to name no folder.
  void aFolderNamedInQuotesComesBackAsItself_data() {
    QTest::addColumn<bool>("neighbour");
    QTest::addColumn<bool>("typed");
    QTest::newRow("typed, beside quoted") << true << true;
    QTest::newRow("clicked, beside quoted") << true << false;
    QTest::newRow("typed, alone") << false << true;
    QTest::newRow("clicked, alone") << false << false;
  }
  void aFolderNamedInQuotesComesBackAsItself() {
    QFETCH(bool, neighbour);
    QFETCH(bool, typed);
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString quoted = parent.filePath(QStringLiteral("\"quoted\""));
    QVERIFY(QDir().mkpath(quoted));
    if (neighbour) QVERIFY(QDir().mkpath(parent.filePath(QStringLiteral("quoted"))));
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);

    bool answered = false;
    AnswerNextModal([&](QDialog *dialog) {
      auto *files = qobject_cast<QFileDialog *>(dialog);
      QVERIFY(files);
      QCOMPARE(files->windowTitle(), QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"));
      files->setDirectory(parent.path());
      // The view the dialog shows (the list or the details).
      QAbstractItemView *view = nullptr;
      for (const char *name : {"listView", "treeView"})
        if (auto *v = files->findChild<QAbstractItemView *>(QString::fromLatin1(name)); v && v->isVisible()) view = v;
      QVERIFY(view);
      if (typed) {
        // A name that is no folder first: the dialog's button takes nothing.
        TypeName(files, QStringLiteral("\"none\""));
        QVERIFY(!AcceptButton(files)->isEnabled());
        if (neighbour) {
          // Qt's list of names, one of which is the neighbour: said, and the dialog stays.
          TypeName(files, QStringLiteral("\"none\" \"quoted\""));
          QTest::mouseClick(AcceptButton(files), Qt::LeftButton);
          QCOMPARE(MessageBoxes::Texts(),
                   QStringList{QStringLiteral("\"none\" \"quoted\"\nというﾌｫﾙﾀﾞが見つかりません。")});
          QVERIFY(files->isVisible());
          MessageBoxes::Texts().clear();
        }
        TypeName(files, QStringLiteral("\"quoted\""));
      } else {
        // The folder clicked in the list, once the list shows it.
        auto *model = qobject_cast<QFileSystemModel *>(view->model());
        QVERIFY(model);
        QModelIndex item;
        QTRY_VERIFY_WITH_TIMEOUT((item = model->index(quoted)).isValid() && !view->visualRect(item).isEmpty(),
                                 kEventWaitMs);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
      }
      answered = true;
      QTest::mouseClick(AcceptButton(files), Qt::LeftButton);
      if (files->isVisible()) {
        files->reject();
        QFAIL(qPrintable(QStringLiteral("not accepted: ") + MessageBoxes::Texts().join(QLatin1Char('\n'))));
      }
    });
    QTest::mouseClick(C<QPushButton>("Button32"), Qt::LeftButton);
    QVERIFY(answered);
    QCOMPARE(C<QLineEdit>("Edit37")->text(), QDir::toNativeSeparators(quoted) + QDir::separator());
    QCOMPARE(MessageBoxes::Texts(), QStringList());
  }
};

QTEST_MAIN(ChosenNamesTest)
#include "test_chosen_names.moc"
