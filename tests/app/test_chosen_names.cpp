// Names the user chooses in the real windows' dialogs. A name to write to that holds
// something else than a file (a null device node of the test's own, a FIFO a reader holds
// open, a socket) is the user's: the PNG picture of the sheet, the SPC file of "SPCﾌｧｲﾙ作成"
// and the printout to a file each refuse it with a message that says the chosen name is
// no file, and leave it as it is. A folder whose name holds double quotes, chosen in
// "Hamlogのﾌｫﾙﾀﾞを選択してください", comes back as itself, beside a folder of the name
// without them or not; so does a file so named in the award file's, the SPC file's and
// the PNG picture's dialogs.
#include <filesystem>
#include <functional>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "EngineTempDir.h"
#include "EventWait.h"
#include "FilesPage.h"
#include "HeldPath.h"
#include "NotAFile.h"
#include "ProgramFolder.h"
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
  return dialog->findChild<QDialogButtonBox *>()->button(
      dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save);
}

// The view the dialog shows (the list or the details).
QAbstractItemView *ShownView(QFileDialog *dialog) {
  for (const char *name : {"listView", "treeView"})
    if (auto *v = dialog->findChild<QAbstractItemView *>(QString::fromLatin1(name)); v && v->isVisible()) return v;
  return nullptr;
}

// Clicks the entry at the path in the dialog's list, once the list shows it.
void ClickEntry(QFileDialog *dialog, const QString &path) {
  QAbstractItemView *view = ShownView(dialog);
  QVERIFY(view);
  auto *model = qobject_cast<QFileSystemModel *>(view->model());
  QVERIFY(model);
  QModelIndex item;
  QTRY_VERIFY_WITH_TIMEOUT((item = model->index(path)).isValid() && !view->visualRect(item).isEmpty(), kEventWaitMs);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
}

// The dialogs that give back a file, each opened from its real window.
enum class FileDialogKind { AwardFile, SpcFile, Png };
struct ChosenFileRow {
  const char *name;
  FileDialogKind dialog;
  QString entry;      // typed into the name box, or, when clicked, the file clicked
  bool clicked;       // the file exists and is clicked in the list
  QString neighbour;  // a file beside it, of the name without the quotes; empty for none
  QString expected;   // the file written or taken; empty when a message is expected
  QString message;    // the message, with %1 for the folder shown
  bool there = false;  // the file written is there before, and is asked about
};

// Types a name into the name box as a user does: a click into the box, all of its text
// selected and typed over; what is not ASCII comes as an input method commits it.
void TypeName(QFileDialog *dialog, const QString &name) {
  QLineEdit *box = NameBox(dialog);
  dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(box->hasFocus());
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  for (qsizetype i = 0; i < name.size();) {
    const bool ascii = name.at(i).unicode() < 0x80;
    qsizetype end = i;
    while (end < name.size() && (name.at(end).unicode() < 0x80) == ascii) ++end;
    const QString run = name.mid(i, end - i);
    if (ascii) {
      QTest::keyClicks(box, run);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(run);
      QApplication::sendEvent(box, &commit);
    }
    i = end;
  }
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
  QTemporaryDir config_;

  void ShowAward() {
    Sheet()->ShowAwardSheet(kAwardText);
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  }

  // For each entry that is no file at `path` (the device node only where the test may
  // make one): `write` writes to the name as the user does; the one message must say that
  // the name is no file, `alsoWrong` (when given) finds nothing else wrong with the message
  // or the folder, and the entry is as it was.
  void RefusedForEveryEntryThatIsNoFile(const QString &path, const std::function<void()> &write,
                                        const std::function<QString(const QString &)> &alsoWrong = {}) {
    for (UserEntryKind kind : AllUserEntryKinds()) {
      const char *name = UserEntryKindName(kind);
      UserEntry entry(path, kind);
      if (!entry.Made()) {
        QVERIFY2(kind == UserEntryKind::NullDevice, qPrintable(entry.Why()));
        continue;  // a device node needs root
      }
      MessageBoxes::Texts().clear();
      write();
      QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes::Texts().size(), 1, kEventWaitMs);
      const QString text = MessageBoxes::Texts()[0];
      QVERIFY2(IsNotAFileMessage(text, path), qPrintable(text));
      if (alsoWrong) {
        const QString wrong = alsoWrong(text);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2\n%3").arg(QString::fromLatin1(name), wrong, text)));
      }
      QVERIFY2(entry.Unchanged(), name);
    }
  }

 private Q_SLOTS:
  void initTestCase() {
    // Qt's file dialogs keep their history for every Qt program of the user: here the
    // test's own, read back below.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    QVERIFY(SetUpTalliedWindows(dir_, 200));
  }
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
    RefusedForEveryEntryThatIsNoFile(path, [path] {
      AnswerNextModal([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
      });
      S<QAction>("QPNG1")->trigger();
    });
    if (QTest::currentTestFailed()) return;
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
    const QString backup = dir_.filePath(QStringLiteral("Dralo_SPC.BAK"));
    RefusedForEveryEntryThatIsNoFile(
        path,
        [path] {
          AnswerNextModal([path](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            files->selectFile(path);
            AnswerReplaceQuestion();
            static_cast<QDialog *>(files)->accept();
          });
          QTest::mouseClick(C<QPushButton>("Button10"), Qt::LeftButton);
        },
        [backup](const QString &text) {
          if (text.contains(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ"))) return QStringLiteral("the message blames the backup");
          if (QFileInfo::exists(backup)) return QStringLiteral("a backup was made");
          return QString();
        });
  }

  // Printing from the print preview to a file of such a name, through the print dialog's
  // own button, on which Qt's dialog opens the file it is to print into: the name is
  // refused before anything opens it (a FIFO that nobody reads would keep every window
  // waiting in that open), the message says it is no file, the dialog stays and its
  // Cancel works; nothing is printed into the entry. A file of another name is printed.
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
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(buttons);
        // A question of Qt's own would mean that Qt's test looked at the entry: declined.
        QTimer questions;
        QObject::connect(&questions, &QTimer::timeout, &questions, [] {
          if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->reject();
        });
        questions.start(50);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        if (!dialog->isVisible()) return;  // accepted
        QTRY_VERIFY_WITH_TIMEOUT(!MessageBoxes::Texts().isEmpty(), kEventWaitMs);
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
      });
      QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    };
    RefusedForEveryEntryThatIsNoFile(path, [&] { print(path); });
    if (QTest::currentTestFailed()) return;
    MessageBoxes::Texts().clear();
    print(path);
    QVERIFY(QFileInfo(path).isFile() && QFileInfo(path).size() > 0);
    QVERIFY(MessageBoxes::Texts().isEmpty());
    QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
  }

  // "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する" where the single-award file's name beside the award
  // file holds a folder or another entry that is no file: refused at once with the message
  // that the name is no file, never first asked whether to replace it; the question comes
  // for a file alone, and "いいえ" keeps the file.
  void singleAwardFileOverANameThatIsNoFile() {
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);
    const QString data = ProgramFolder::OwnPath(QStringLiteral("KESTOVA_DATA"));
    Data().paths.AwardFile = HeldPath(data + QStringLiteral("/park_award.mcsv"));
    QTest::mouseClick(C<QPushButton>("Button20"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QPushButton>("Button23")->isEnabled(), kEventWaitMs);
    const QString target = data + QStringLiteral("/KESTOVA_PK_park_award.mcsv");
    const auto write = [] { QTest::mouseClick(C<QPushButton>("Button23"), Qt::LeftButton); };
    const auto notAsked = [](const QString &text) {
      return text.contains(QStringLiteral("同名のファイル")) ? QStringLiteral("asked whether to replace it") : QString();
    };
    QVERIFY(QDir().mkpath(target));
    MessageBoxes::Texts().clear();
    write();
    QCOMPARE(MessageBoxes::Texts().size(), 1);
    QVERIFY2(IsNotAFileMessage(MessageBoxes::Texts()[0], target), qPrintable(MessageBoxes::Texts()[0]));
    QVERIFY(QFileInfo(target).isDir() && QDir(target).isEmpty());
    QVERIFY(QDir().rmdir(target));
    RefusedForEveryEntryThatIsNoFile(target, write, notAsked);
    if (QTest::currentTestFailed()) return;

    QFile mine(target);
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();
    MessageBoxes::Texts().clear();
    MessageBoxes::Answer() = mrNo;
    write();
    QCOMPARE(MessageBoxes::Texts().size(), 1);
    QVERIFY(MessageBoxes::Texts()[0].contains(QStringLiteral("同名のファイルが存在しています。")));
    QVERIFY(mine.open(QIODevice::ReadOnly) && mine.readAll() == "mine");
    QVERIFY(C<QPushButton>("Button23")->isEnabled());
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
        ClickEntry(files, quoted);  // the folder clicked in the list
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

  // The award definition file of "[２] ｱﾜｰﾄﾞ運用地", the SPC file of "SPCﾌｧｲﾙ作成" and the PNG
  // picture of the sheet: a file named with double quotes, typed or clicked, beside a file
  // of the name without them or alone, is the file taken or written, and the neighbour is
  // left as it was. A new name to save to typed in quotes is the name between them (the
  // name Dralo looks for, not one with quotes), one that is there is asked about. A name
  // that names nothing to take, or several names to save to, are said, and the dialog
  // stays open.
  void aFileNamedInQuotesComesBackAsItself() {
    const QString mcsvMissing = QStringLiteral("\"park.mcsv\" \"park.mcsv\"\nというﾌｧｲﾙが見つかりません。");
    const QString noFolder = QStringLiteral("%1\nというﾌｫﾙﾀﾞが見つかりません。");
    // clang-format off
    const std::vector<ChosenFileRow> rows = {
        {"award, typed, beside", FileDialogKind::AwardFile, "\"park\".mcsv", false, "park.mcsv", "\"park\".mcsv", {}},
        {"award, clicked, beside", FileDialogKind::AwardFile, "\"park\".mcsv", true, "park.mcsv", "\"park\".mcsv", {}},
        {"award, typed, alone", FileDialogKind::AwardFile, "\"park\".mcsv", false, {}, "\"park\".mcsv", {}},
        {"award, clicked, alone", FileDialogKind::AwardFile, "\"park\".mcsv", true, {}, "\"park\".mcsv", {}},
        {"award, a list of names", FileDialogKind::AwardFile, "\"park.mcsv\" \"park.mcsv\"", false, "park.mcsv", {}, mcsvMissing},
        {"spc, typed, beside", FileDialogKind::SpcFile, "\"log\".spc", false, "log.spc", "\"log\".spc", {}},
        {"spc, clicked, beside", FileDialogKind::SpcFile, "\"log\".spc", true, "log.spc", "\"log\".spc", {}},
        {"spc, typed without suffix, there", FileDialogKind::SpcFile, "\"log\"", false, "log.spc", "\"log\".SPC", {}, true},
        {"spc, typed, alone", FileDialogKind::SpcFile, "\"log\".spc", false, {}, "\"log\".spc", {}},
        {"spc, a name in quotes, there", FileDialogKind::SpcFile, "\"q.SPC\"", false, "q.SPC", "\"q.SPC\"", {}, true},
        // A new name typed in quotes: the quotes only delimit it, and Qt's default suffix
        // is added to a name without a dot.
        {"spc, a new name in quotes", FileDialogKind::SpcFile, "\"Dralo.SPC\"", false, {}, "Dralo.SPC", {}},
        {"spc, a new name in quotes without suffix", FileDialogKind::SpcFile, "\"log\"", false, "log", "log.SPC", {}},
        {"spc, a new name in quotes, its file there", FileDialogKind::SpcFile, "\"q.SPC\"", false, {}, "q.SPC", {}, true},
        {"spc, a list of new names", FileDialogKind::SpcFile, "\"a.SPC\" \"b.SPC\"", false, {}, {},
         "\"a.SPC\" \"b.SPC\"\nには名前がいくつもあります。保存するﾌｧｲﾙの名前を一つ指定してください。"},
        {"png, typed, beside", FileDialogKind::Png, "\"sheet\".png", false, "sheet.png", "\"sheet\".png", {}},
        {"png, clicked, beside", FileDialogKind::Png, "\"sheet\".png", true, "sheet.png", "\"sheet\".png", {}},
        {"png, a new name in quotes", FileDialogKind::Png, "\"sheet\"", false, {}, "sheet.png", {}},
        {"png, a new name in quotes, emoji and kana", FileDialogKind::Png, "\"🎌ｼｰﾄ〜.png\"", false, {}, "🎌ｼｰﾄ〜.png", {}},
        {"png, a new name in quotes, its file there", FileDialogKind::Png, "\"sheet.png\"", false, {}, "sheet.png", {}, true},
        {"png, emoji and kana, clicked, beside", FileDialogKind::Png, "\"🎌ｼｰﾄ〜\".png", true, "🎌ｼｰﾄ〜.png", "\"🎌ｼｰﾄ〜\".png", {}},
        {"award, emoji and kana, typed, beside", FileDialogKind::AwardFile, "\"🎌公園〜\".mcsv", false, "🎌公園〜.mcsv", "\"🎌公園〜\".mcsv", {}},
        {"png, in no folder", FileDialogKind::Png, "\"none\"/sheet.png", false, "sheet.png", {}, noFolder},
    };
    // clang-format on
    for (const ChosenFileRow &row : rows) {
      MessageBoxes::Texts().clear();
      QTemporaryDir parent;
      QVERIFY(parent.isValid());
      const QString path = parent.filePath(row.entry);
      const QByteArray oldText("old");
      const auto put = [&](const QString &at) {
        QFile file(at);
        QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(oldText) == oldText.size(), row.name);
      };
      // A file to open is there whether typed or clicked.
      if (row.clicked || (row.dialog == FileDialogKind::AwardFile && !row.expected.isEmpty())) put(path);
      if (row.there) put(parent.filePath(row.expected));
      if (!row.neighbour.isEmpty()) put(parent.filePath(row.neighbour));

      bool answered = false;
      AnswerNextModal([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY2(files, row.name);
        files->setDirectory(parent.path());
        if (row.clicked) {
          ClickEntry(files, path);
        } else {
          TypeName(files, row.entry);
        }
        // The SPC dialog asks itself whether to replace a file; the PNG's question is the
        // program's own.
        if ((row.clicked || row.there) && row.dialog == FileDialogKind::SpcFile) AnswerReplaceQuestion();
        answered = true;
        QTest::mouseClick(AcceptButton(files), Qt::LeftButton);
        if (!row.message.isEmpty()) {
          const QString message = row.message.contains(QStringLiteral("%1"))
                                      ? row.message.arg(QDir::toNativeSeparators(parent.filePath("\"none\"")))
                                      : row.message;
          QCOMPARE(MessageBoxes::Texts(), QStringList{message});
          QVERIFY2(files->isVisible(), row.name);
          files->reject();
        } else if (files->isVisible()) {
          files->reject();
          QFAIL(qPrintable(QString::fromUtf8(row.name) + QStringLiteral(" not accepted: ") +
                           MessageBoxes::Texts().join(QLatin1Char('\n'))));
        }
      });
      switch (row.dialog) {
        case FileDialogKind::AwardFile:
          C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
          C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);
          QTest::mouseClick(C<QPushButton>("Button16"), Qt::LeftButton);
          break;
        case FileDialogKind::SpcFile:
          C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
          QTest::mouseClick(C<QPushButton>("Button10"), Qt::LeftButton);
          break;
        case FileDialogKind::Png:
          ShowAward();
          S<QAction>("QPNG1")->trigger();
          break;
      }
      QTRY_VERIFY2_WITH_TIMEOUT(answered, row.name, kEventWaitMs);
      if (!row.neighbour.isEmpty()) {
        QFile neighbour(parent.filePath(row.neighbour));
        QVERIFY2(neighbour.open(QIODevice::ReadOnly) && neighbour.readAll() == oldText, row.name);
      }
      if (row.expected.isEmpty()) continue;
      const QString expected = parent.filePath(row.expected);
      switch (row.dialog) {
        case FileDialogKind::AwardFile:
          QVERIFY2(C<QLineEdit>("Edit26")->text() == row.expected, qPrintable(C<QLineEdit>("Edit26")->text()));
          QCOMPARE(MessageBoxes::Texts(), QStringList());
          break;
        case FileDialogKind::SpcFile:
          QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(expected).size() > oldText.size(), row.name, kEventWaitMs);
          break;
        case FileDialogKind::Png:
          QTRY_VERIFY2_WITH_TIMEOUT(!QImage(expected).isNull(), row.name, kEventWaitMs);
          // The program's own question, only over the file that was there.
          QCOMPARE(MessageBoxes::Texts().size(), row.clicked || row.there ? 1 : 0);
          break;
      }
    }
  }

  // The program folder renamed, while the program runs, to a name that is not UTF-8: the
  // Turbo HAMLOG folder's "参照", the award file's "参照" and "SPCﾌｧｲﾙ作成" open their
  // dialogs at the folder above it (the nearest one named in UTF-8), which Qt's dialog can
  // list, with nothing of the program's own path (/proc/self/fd/N) in the dialog or in the
  // history Qt keeps of it for every Qt program of the user.
  void dialogsOfAFolderRenamedToANameThatIsNotUtf8OpenAboveIt() {
    const QString program = dir_.filePath(QStringLiteral("renamed"));
    QVERIFY(QDir().mkpath(program + QStringLiteral("/KESTOVA_DATA")));
    const QByteArray renamed = QFile::encodeName(dir_.path()) + "/\x83\x66\x83\x82";
    const auto back = qScopeGuard([this, renamed, hamlog = Data().paths.HamlogFolder, award = Data().paths.AwardFile] {
      ProgramFolder::Set(dir_.path());
      Data().paths.HamlogFolder = hamlog;
      Data().paths.AwardFile = award;
      std::filesystem::remove_all(renamed.toStdString());
    });
    ProgramFolder::Set(program);
    Data().paths.HamlogFolder = HeldPath::BelowProgramFolder(QString(), true);
    Data().paths.AwardFile = HeldPath::BelowProgramFolder(QStringLiteral("park.mcsv"));
    QVERIFY(::rename(QFile::encodeName(program).constData(), renamed.constData()) == 0);
    QVERIFY(ProgramFolder::OwnPath().startsWith(QStringLiteral("/proc/self/fd/")));

    const auto opens = [&](const char *name, const std::function<void()> &click) {
      bool answered = false;
      AnswerNextModal([&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY2(files, name);
        answered = true;
        const QString shown = files->directory().absolutePath() + u'|' + NameBox(files)->text() + u'|' +
                              files->directoryUrl().toString() + u'|' + files->history().join(u'|');
        files->reject();
        QVERIFY2(files->directory().absolutePath() == dir_.path() && !shown.contains(QStringLiteral("/proc/")),
                 qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + shown));
      });
      click();
      QTRY_VERIFY2_WITH_TIMEOUT(answered, name, kEventWaitMs);
    };
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().filesPage);
    opens("Turbo HAMLOG folder", [] { QTest::mouseClick(C<QPushButton>("Button32"), Qt::LeftButton); });
    opens("award file", [] { QTest::mouseClick(C<QPushButton>("Button16"), Qt::LeftButton); });
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
    opens("SPC file", [] { QTest::mouseClick(C<QPushButton>("Button10"), Qt::LeftButton); });
    QCOMPARE(MessageBoxes::Texts(), QStringList());

    QFile history(config_.filePath(QStringLiteral("QtProject.conf")));
    QVERIFY2(history.open(QIODevice::ReadOnly), "Qt kept no history of its dialogs where the test set it");
    const QByteArray kept = history.readAll();
    QVERIFY2(!kept.contains("/proc/"), kept.constData());
  }
};

QTEST_MAIN(ChosenNamesTest)
#include "test_chosen_names.moc"
