// Every control of the main window that does something, driven through the real window
// as a user drives it (click, toggle, typing, right click, page switch), with the effect
// the user expects; and every control whose feature is not built yet stays disabled.
// A control that is added gets its row here; every row runs alone as well as in order.
// The rows of the check boxes and radio buttons run once more with each box switched as
// a screen reader switches it, by its accessible action "toggle", which makes no click;
// and no box of any window is answered on its click alone.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <functional>

#include <QToolButton>
#include "Cp932.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "TallyListPage.h"

#include "BrowserLauncher.h"
#include "ColourBrowsePage.h"
#include "ColourPage.h"
#include "DbMonitorPage.h"
#include "EdgeBrowser.h"
#include "EditMenu.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "HelpWindow.h"
#include "JClusterPage.h"
#include "JClusterTestPages.h"
#include "ListModels.h"
#include "LocalHttpServer.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SearchDialog.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "WebLookup.h"
#include "WindowTestUtil.h"

namespace {

QStringList dialogTexts;
int dialogAnswer = mrOk;
int RecordDialog(const QString &text, MsgDlgType, MsgDlgButtons) {
  dialogTexts << text;
  return dialogAnswer;
}

// Closes the next modal dialog that opens (a file or folder dialog) and reports it.
bool *CloseNextModal() {
  auto *seen = new bool(false);
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, seen] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      *seen = true;
      poll->stop();
      poll->deleteLater();
      if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
    }
  });
  poll->start(20);
  return seen;
}

// Answers the next file dialog with a file name, as a user types it and presses save.
// Whether the last file dialog that AcceptNextFileDialog answered came up under the wait
// cursor: a dialog waits for the user, and the hourglass over it says otherwise.
bool fileDialogUnderWaitCursor = false;

void AcceptNextFileDialog(const QString &path) {
  fileDialogUnderWaitCursor = false;
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      fileDialogUnderWaitCursor =
          QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      dialog->selectFile(path);
      static_cast<QDialog *>(dialog)->accept();  // the save button
    }
  });
  poll->start(20);
}

// How the rows switch a check box or radio button: with a click, or as a screen reader
// does, with its accessible action "toggle" (counted: a row that switched no box so
// proves nothing).
enum class BoxSwitch { Click, ScreenReader };
BoxSwitch boxSwitch = BoxSwitch::Click;
int screenReaderToggles = 0;

void Click(const char *name) {
  QAbstractButton *button = C<QAbstractButton>(name);
  ShowControl(button);
  if (boxSwitch == BoxSwitch::ScreenReader && button->isCheckable()) {
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = box ? box->actionInterface() : nullptr;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    if (!actions || !actions->actionNames().contains(toggle)) return;  // uncounted: the row fails
    actions->doAction(toggle);
    ++screenReaderToggles;
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton);
}
// Ticks or unticks a check box with a click, as a user does, when it is not so already.
void SetBox(const char *name, bool on) {
  if (C<QCheckBox>(name)->isChecked() != on) Click(name);
}
void Type(const char *name, const QString &text) {
  QLineEdit *edit = C<QLineEdit>(name);
  ShowControl(edit);
  // The user types into the main window: it is the active one, whatever window a
  // previous row showed.
  if (!Main()->isActiveWindow()) {
    Main()->activateWindow();
    (void)QTest::qWaitForWindowActive(Main());  // the typing below shows whether it took
  }
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}
QString Settings() {
  QFile f(SettingsFilePath());
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// ---- the result lists ----
QTabWidget *Pages() { return C<QTabWidget>("PageControl1"); }
QTableView *List(const char *name) { return C<QTableView>(name); }
int Rows(const char *name) { return List(name)->model()->rowCount(); }
QString Cell(const char *name, int row, int column) {
  QAbstractItemModel *m = List(name)->model();
  return m->data(m->index(row, column)).toString();
}
int Selected(const char *name) {
  const QModelIndexList rows = List(name)->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}
// Shows the list's page and selects a row, as a click on it does.
void Pick(const char *name, int row) {
  QTableView *list = List(name);
  ShowControl(list);
  Pages()->setCurrentWidget(list->parentWidget());
  RowClick(list, row);
}
void HeaderRightClick(const char *name, int column) {
  QHeaderView *header = List(name)->horizontalHeader();
  RightClickAt(header->viewport(), QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}
void DoubleClick(const char *name, int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QTableView *list = List(name);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(list->model()->index(row, 1)).center());
}
void RightClick(const char *name, int row) {
  QTableView *list = List(name);
  list->scrollTo(list->model()->index(row, 1));
  RightClickAt(list->viewport(), list->visualRect(list->model()->index(row, 1)).center());
}
// Closes a menu that a right click opened and says whether it was open.
bool Shown(QMenu *menu) {
  const bool shown = menu->isVisible();
  menu->close();
  return shown;
}
QString Clip() { return QGuiApplication::clipboard()->text(); }
// A user's choice from the QSO list's menu PopupMenu3: the row clicked, the menu opened
// by a right click on it, the item chosen by its key.
void QsoMenuChoice(int row, Qt::Key key) {
  Pick("ListView2", row);
  RightClick("ListView2", row);
  QMenu *menu = C<QMenu>("PopupMenu3");
  QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kEventWaitMs);
  QTest::keyClick(menu, key);
}
// Row of the tally by place with QSOs and a code (the first such).
int OperatedPlace() {
  for (int r = 0; r < Rows("ListView3") - 2; ++r)
    if (!Cell("ListView3", r, 4).trimmed().isEmpty() && !Cell("ListView3", r, 1).isEmpty()) return r;
  return -1;
}
bool ClosingRowsLast(const char *name) {
  const int n = Rows(name);
  return n > 2 && Cell(name, n - 2, 0).trimmed().isEmpty() && Cell(name, n - 1, 0).trimmed() == "計";
}
QDate Picker(const char *name) { return C<QDateTimeEdit>(name)->date(); }
// The colour browser has finished its navigation to an address that ends so.
bool ColourPageLoaded(const QString &end) {
  ColourBrowsePage *page = Main()->Pages().colourBrowsePage;
  return QTest::qWaitFor([&] { return page->PageLoaded() && page->CurrentUrl().endsWith(end); }, kEventWaitMs);
}
void Enter(const char *name, const QString &text) {
  Type(name, text);
  QTest::keyClick(C<QLineEdit>(name), Qt::Key_Return);
}
QString LocalPage(const char *name, const char *body) {
  const QString path = ProgramFolder::OwnPath(QStringLiteral("KESTOVA_DATA/") + QString::fromLatin1(name));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(body);
  return QUrl::fromLocalFile(path).toString();
}
// The colour page on a page of the data folder typed into the address box.
void BrowseTo(const char *name, const char *body) {
  Enter("Edit35", LocalPage(name, body));
  (void)ColourPageLoaded(QString::fromLatin1(name));  // the row's effect shows whether it took
}
// The colour page on "one.html" and then on the home page ("ﾎｰﾑ"), one.html behind it.
void BrowseOneThenHome() {
  BrowseTo("one.html", "<p>JA1ABC one</p>");
  C<QLineEdit>("Edit39")->setText(LocalPage("home.html", "<p>home</p>"));
  Click("Button39");
  (void)ColourPageLoaded(QStringLiteral("home.html"));
}
// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ" with a text on the clipboard: the colour page on the file made of it.
void BrowseClipboard() {
  QApplication::clipboard()->setText("JA1ABC   \"x\" <y>");
  dialogTexts.clear();
  Click("Button42");
  (void)ColourPageLoaded(QStringLiteral("KESTOVA_COLOR.html"));  // the row's effect shows whether it took
}
// After the copy steps of "全選択ｺﾋﾟｰ" were read: the keys go to the browser's content
// for the user's CTRL+A, CTRL+C, or to "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ" while there is no browser.
bool FocusAfterCopySteps() {
  ColourBrowsePage *page = Main()->Pages().colourBrowsePage;
  QWidget *focus = Main()->focusWidget();
  return page->BrowserMade() ? page->Browser()->isAncestorOf(focus) : focus == C<QPushButton>("Button42");
}
// A one-page PDF with nothing on it.
const char kSmallPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";
// Records the browser the look-ups would start.
class RecordingLauncher : public BrowserLauncher {
 public:
  QStringList calls;
  bool OpenDefault(const QUrl &url) override {
    calls << QStringLiteral("default ") + url.toString(QUrl::FullyEncoded);
    return true;
  }
  bool StartBrowser(const QString &program, const QStringList &arguments) override {
    calls << program + u' ' + arguments.join(u' ');
    return true;
  }
  QString FindProgram(const QString &name) override { return QStringLiteral("/usr/bin/") + name; }
};
RecordingLauncher launcher;
// The J-Cluster-like site of the test on 127.0.0.1, started and stopped by it.
LocalHttpServer *site = nullptr;

// The lists filled by a tally, as a click on "集計開始" fills them: the first row of the
// table tallies, and a row that needs the lists and runs alone tallies here.
void Tallied() {
  if (Rows("ListView3") == 0) Click("Button1");
}

// One row: what the user does to the control (first reaching, as a user does, the state
// the row starts from) and the effect that shows it worked. Each row runs alone too.
struct WiringRow {
  const char *control;
  const char *action;
  std::function<void()> act;
  std::function<bool()> expect;
};

// Adds the rows of one page to the table; `before`, when given, is what every row of
// the page starts from (the lists of a tally), reached before its action.
class RowTable {
 public:
  explicit RowTable(std::vector<WiringRow> &rows, std::function<void()> before = {})
      : rows_(rows), before_(std::move(before)) {}
  void operator()(const char *control, const char *action, std::function<void()> act, std::function<bool()> expect) {
    if (before_)
      act = [before = before_, act = std::move(act)] {
        before();
        act();
      };
    rows_.push_back({control, action, std::move(act), std::move(expect)});
  }

 private:
  std::vector<WiringRow> &rows_;
  std::function<void()> before_;
};

// ---- the sheet window (Sheet()) and its search dialog --------------------------------

// The award sheet shown with a line to find, select and send, and `lastLine` to edit.
void ShowSheet(const QString &lastLine = QStringLiteral("ja1abc 東京")) {
  Sheet()->ShowAwardSheet(QStringLiteral("アワード/道の駅 集計表\n"
                                         "PK-012  名称 (所在地)                  0101   2024/05/01\n") +
                          lastLine + QLatin1Char('\n'));
}
void SelectSheet(int start, int end) {
  QTextCursor c = Sheet()->AwardSheetView()->textCursor();
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  Sheet()->AwardSheetView()->setTextCursor(c);
}
// Opens the context menu on the award sheet with the event a right click makes, then
// runs an item.
void SheetItem(const char *item) {
  QWidget *view = Sheet()->AwardSheetView()->viewport();
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), view->mapToGlobal(QPoint(30, 30)));
  QApplication::sendEvent(view, &click);
  S<QMenu>("PopupMenu4")->close();
  S<QAction>(item)->trigger();
}
// Runs `then` on the next modal dialog (checked every 20 ms) and notes that it came.
bool *OnNextModal(std::function<void(QDialog *)> then) {
  auto *seen = new bool(false);
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, then] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      *seen = true;
      poll->stop();
      poll->deleteLater();
      then(dialog);
    }
  });
  poll->start(20);
  return seen;
}
QString SheetSelection() { return Sheet()->AwardSheetView()->textCursor().selectedText(); }
// A word found with CTRL+F and the search dialog, as a user finds it.
void FindInSheet(const QString &word) {
  OnNextModal([word](QDialog *d) {
    QComboBox *box = d->findChild<QComboBox *>("ComboBox1");
    box->setEditText(word);
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::keyClick(Sheet()->AwardSheetView(), Qt::Key_F, Qt::ControlModifier);
}
// "( &E ) 編集を許可する" (popMenu_Edit) on or off, as the sheet's menu toggles it.
void AllowSheetEditing(bool on) {
  if (Sheet()->AwardSheetView()->isReadOnly() == on) SheetItem("popMenu_Edit");
}
// The sheet with `lastLine` as its last line, open for editing, with the first `length`
// characters of that line selected.
void EditLastLine(const QString &lastLine, int length) {
  ShowSheet(lastLine);
  AllowSheetEditing(true);
  const QTextBlock b = Sheet()->AwardSheetView()->document()->lastBlock().previous();
  SelectSheet(b.position(), b.position() + length);
}
// The sheet's print preview, opened from its menu ("P3") unless it is open.
void ShowPrintPreview() {
  if (!S<QWidget>("PanelControls")->isHidden()) return;
  ShowSheet();
  SheetItem("P3");
}

void AddSheetWindowRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  static bool *seen = nullptr;
  add(
      "RichEdit1", "right click",
      [] {
        ShowSheet();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 30),
                            Sheet()->AwardSheetView()->mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(Sheet()->AwardSheetView()->viewport(), &e);
      },
      [] {
        const bool shown = S<QMenu>("PopupMenu4")->isVisible();
        S<QMenu>("PopupMenu4")->close();
        return shown;
      });
  add(
      "RichEdit1", "CTRL+F, word, ENTER",
      [] {
        ShowSheet();
        FindInSheet(QStringLiteral("東京"));
      },
      [] { return SheetSelection() == QStringLiteral("東京") && Sheet()->HitsOf(SheetKind::Award).size() == 1; });
  add(
      "RichEdit1", "F3",
      [] {
        ShowSheet();
        FindInSheet(QStringLiteral("東京"));
        SelectSheet(0, 0);
        QTest::keyClick(Sheet()->AwardSheetView(), Qt::Key_F3);
      },
      [] { return SheetSelection() == QStringLiteral("東京") && Sheet()->StatusText().endsWith("[   1/1   ]"); });
  add(
      "RichEdit1", "double click",
      [] {
        ShowSheet();
        SelectSheet(0, 0);
        QTest::mouseDClick(
            Sheet()->AwardSheetView()->viewport(), Qt::LeftButton, Qt::NoModifier,
            Sheet()->AwardSheetView()->cursorRect(Sheet()->AwardSheetView()->textCursor()).center() + QPoint(2, 0));
      },
      [] { return SheetSelection() == QStringLiteral("アワード/道の駅"); });
  add(
      "RichEdit1", "CTRL+wheel",
      [] {
        const QPointF at(20, 20);
        QWheelEvent wheel(at, Sheet()->AwardSheetView()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Sheet()->AwardSheetView()->viewport(), &wheel);
      },
      [] { return Sheet()->StatusText().startsWith(QStringLiteral(" Zoom:")); });
  add(
      "popMenu_Find", "menu item, OK",
      [] {
        ShowSheet();
        seen = OnNextModal([](QDialog *d) {
          d->findChild<QComboBox *>("ComboBox1")->setEditText(QStringLiteral("東京"));
          QTest::mouseClick(d->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        });
        SheetItem("popMenu_Find");
      },
      [] { return *seen && !QApplication::activeModalWidget() && Sheet()->HitsOf(SheetKind::Award).size() == 1; });
  add(
      "popMenu_Find", "menu item, ESC",
      [] {
        ShowSheet();
        FindInSheet(QStringLiteral("東京"));
        seen = OnNextModal([](QDialog *d) { QTest::keyClick(d->findChild<QComboBox *>("ComboBox1"), Qt::Key_Escape); });
        SheetItem("popMenu_Find");
      },
      [] { return *seen && Sheet()->HitsOf(SheetKind::Award).isEmpty() && Sheet()->StatusText().isEmpty(); });
  add(
      "T2", "menu item", [] { SheetItem("T2"); },
      [] {
        QTest::qWait(30);
        const bool ok = SheetOptions().caseSensitiveFind && S<QMenu>("PopupMenu4")->isVisible();
        S<QMenu>("PopupMenu4")->close();
        SheetOptions().caseSensitiveFind = false;
        return ok;
      });
  add(
      "N91", "menu item", [] { SheetItem("N91"); },
      [] {
        S<QMenu>("PopupMenu4")->close();
        const bool ok = SheetOptions().halfWidthKana;
        SheetOptions().halfWidthKana = false;
        return ok;
      });
  add(
      "N41", "menu item", [] { SheetItem("N41"); },
      [] {
        S<QMenu>("PopupMenu4")->close();
        const bool ok = SheetOptions().removeBarAndSpace;
        SheetOptions().removeBarAndSpace = false;
        return ok;
      });
  add(
      "N5", "menu item",
      [] {
        SheetOptions().searchHistory = "x\r\n";
        SheetItem("N5");
      },
      [] { return SheetOptions().searchHistory.empty(); });
  add(
      "popMenu_Edit", "menu item",
      [] {
        ShowSheet();
        AllowSheetEditing(false);
        SheetItem("popMenu_Edit");
      },
      [] { return !Sheet()->AwardSheetView()->isReadOnly(); });
  add(
      "A1", "menu item",
      [] {
        ShowSheet();
        SheetItem("A1");
      },
      [] { return SheetSelection().size() == Sheet()->AwardSheetView()->document()->characterCount() - 1; });
  add(
      "C2", "menu item",
      [] {
        ShowSheet();
        SelectSheet(0, 3);
        SheetItem("C2");
      },
      [] { return QApplication::clipboard()->text() == QStringLiteral("アワー"); });
  add(
      "TTW1", "menu item",
      [] {
        ShowSheet();
        SelectSheet(0, 3);
        SheetItem("TTW1");
      },
      [] { return QApplication::clipboard()->text().contains(QStringLiteral("<tt><div")); });
  // The edit items, on the sheet's last line with editing allowed: the line it starts
  // from, the characters selected, the line the item leaves.
  auto lastLine = [] { return Sheet()->AwardSheetView()->document()->lastBlock().previous().text(); };
  const struct {
    const char *item;
    const char *action;
    const char *before;
    int selected;
    const char *after;
  } edits[] = {
      {"N25", "menu item (editing allowed)", "ja1abc 東京", 6, "JA1ABC 東京"},
      {"S1", "menu item", "JA1ABC 東京", 6, "ja1abc 東京"},
      {"Z1", "menu item", "ja1abc 東京", 6, "ｊａ１ａｂｃ 東京"},
      {"H1", "menu item", "ｊａ１ａｂｃ 東京", 6, "ja1abc 東京"},
  };
  for (const auto &e : edits)
    add(
        e.item, e.action,
        [e] {
          EditLastLine(QString::fromUtf8(e.before), e.selected);
          SheetItem(e.item);
        },
        [e, lastLine] { return lastLine() == QString::fromUtf8(e.after); });
  add(
      "U1", "menu item",
      [] {
        EditLastLine(QStringLiteral("ｊａ１ａｂｃ 東京"), 6);
        SheetItem("H1");
        SheetItem("U1");
      },
      [lastLine] { return lastLine() == QStringLiteral("ｊａ１ａｂｃ 東京"); });
  add(
      "T1", "menu item",
      [] {
        EditLastLine(QStringLiteral("ｊａ１ａｂｃ 東京"), 6);
        SheetItem("T1");
      },
      [lastLine] { return lastLine() == QStringLiteral(" 東京"); });
  add(
      "P1", "menu item",
      [] {
        EditLastLine(QStringLiteral(" 東京"), 0);
        QApplication::clipboard()->setText(QStringLiteral("JA2"));
        SheetItem("P1");
      },
      [lastLine] { return lastLine() == QStringLiteral("JA2 東京"); });
  add(
      "D1", "menu item",
      [] {
        EditLastLine(QStringLiteral("JA2 東京"), 3);
        SheetItem("D1");
        SheetItem("popMenu_Edit");
      },
      [lastLine] { return lastLine() == QStringLiteral(" 東京") && Sheet()->AwardSheetView()->isReadOnly(); });
  add(
      "F1", "menu item, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        ShowSheet();
        SheetItem("F1");
      },
      [] { return QTest::qWaitFor([] { return *seen; }, kEventWaitMs); });
  add(
      "ZoomIn1", "menu item", [] { SheetItem("ZoomIn1"); },
      [] { return Sheet()->StatusText().startsWith(QStringLiteral(" Zoom:")); });
  add(
      "ZoomOut1", "menu item",
      [] {
        SheetItem("ZoomIn1");
        SheetItem("ZoomOut1");
      },
      [] {
        return Sheet()->AwardSheetView()->ZoomPercent() == 100 || Sheet()->StatusText().contains(QStringLiteral("%"));
      });
  add(
      "ZoomReset1", "menu item", [] { SheetItem("ZoomReset1"); },
      [] { return Sheet()->StatusText() == QStringLiteral(" Zoom: 100.0%"); });
  add(
      "menu_Redisp", "menu item",
      [] {
        ShowSheet();
        SheetItem("menu_Redisp");
      },
      [] {
        return Sheet()->isVisible() &&
               Sheet()->AwardSheetView()->toPlainText().startsWith(QStringLiteral("アワード／道の駅 集計表"));
      });
  add(
      "AQTH1", "menu item",
      [] {
        InstallBrowserLauncher(&launcher);
        launcher.calls.clear();
        C<QLineEdit>("Edit16")->setText("https://search.example/?q=%%word%%");
        C<QLineEdit>("Edit17")->setText("https://map.example/%%word%%");
        ShowSheet();
        SelectSheet(0, 8);
        SheetItem("AQTH1");
        InstallBrowserLauncher(nullptr);
      },
      [] {
        return Sheet()->LookupWord() == Cp932Encode(QStringLiteral("アワード\" \"道の駅")) &&
               launcher.calls == QStringList{
                                     "default https://search.example/"
                                     "?q=%22%E3%82%A2%E3%83%AF%E3%83%BC%E3%83%89%22+%22%E9%81%93%E3%81%AE%E9%A7%85%22"};
      });
  add(
      "B1", "menu item",
      [] {
        InstallBrowserLauncher(&launcher);
        launcher.calls.clear();
        C<QLineEdit>("Edit17")->setText("https://map.example/%%word%%");
        ShowSheet();
        const int at = static_cast<int>(Sheet()->AwardSheetView()->toPlainText().indexOf(QStringLiteral("東京")));
        SelectSheet(at, at + 2);
        SheetItem("B1");
        InstallBrowserLauncher(nullptr);
      },
      [] {
        return Sheet()->LookupWord() == Cp932Encode(QStringLiteral("東京")) &&
               launcher.calls == QStringList{"default https://map.example/%22%E6%9D%B1%E4%BA%AC%22"};
      });
  add(
      "N1HamlogRemarks1", "menu item",
      [] {
        Main()->findChild<QLineEdit *>("Edit_PK_0")->setText(QStringLiteral("PK"));
        SetBox("CheckBox90", true);
        ShowSheet();
        SelectSheet(30, 30);
        SheetItem("N1HamlogRemarks1");
      },
      [] {
        return Main()->findChild<QLineEdit *>("Edit43")->text() == QStringLiteral("%/8 所在地#0101 / PK-12 名称%");
      });
  add(
      "N21", "menu item",
      [] {
        Main()->findChild<QLineEdit *>("Edit_PK_0")->setText(QStringLiteral("PK"));
        SetBox("CheckBox90", true);
        ShowSheet();
        SelectSheet(30, 30);
        SheetItem("N21");
      },
      [] {
        SetBox("CheckBox90", false);
        return Main()->findChild<QLineEdit *>("Edit43")->text() == QStringLiteral("%   所在地#0101 / PK-12 名称%");
      });
  add(
      "QPNG1", "menu item, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        SheetItem("QPNG1");
        QTest::qWait(150);  // the picture is taken 100 ms after the item
      },
      [] { return QTest::qWaitFor([] { return *seen; }, kEventWaitMs); });
  add(
      "P3", "menu item",
      [] {
        ShowSheet();
        SheetItem("P3");
      },
      [] { return !S<QWidget>("PanelControls")->isHidden() && Sheet()->AwardSheetView()->isHidden(); });
  add(
      "BtnSetup", "click, cancel",
      [] {
        ShowPrintPreview();
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        QTest::mouseClick(S<QPushButton>("BtnSetup"), Qt::LeftButton);
      },
      [] { return QTest::qWaitFor([] { return *seen; }, kEventWaitMs); });
  add(
      "BtnPrint", "click, cancel",
      [] {
        ShowPrintPreview();
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
      },
      [] { return QTest::qWaitFor([] { return *seen; }, kEventWaitMs); });
  add(
      "BtnNext / BtnPrev", "click (one page: both off)", [] { ShowPrintPreview(); },
      [] { return !S<QPushButton>("BtnNext")->isEnabled() && !S<QPushButton>("BtnPrev")->isEnabled(); });
  add(
      "BtnClose", "click",
      [] {
        ShowPrintPreview();
        QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
      },
      [] { return S<QWidget>("PanelControls")->isHidden() && !Sheet()->AwardSheetView()->isHidden(); });
}

// The bar above the pages: the start button and its menu, saving the settings, the
// period, the sheet window, the page tabs.
void AddTopBarRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Button1", "click", [] { Click("Button1"); },
      [] {
        return Data().qsos.Count() > 0 && C<QStatusBar>("StatusBar1")->currentMessage().startsWith(" すべて完了");
      });
  add(
      "Button1", "right click", [] { RightClickAt(C<QPushButton>("Button1"), QPoint(5, 5)); },
      [] {
        const bool shown = C<QMenu>("PopupMenu8")->isVisible();
        C<QMenu>("PopupMenu8")->close();
        return shown;
      });
  add(
      "N110 / N22", "menu items",
      [] {
        C<QAction>("N110")->trigger();
        C<QAction>("N22")->trigger();
      },
      [] { return C<QAction>("N22")->isChecked() && !C<QAction>("N110")->isChecked(); });
  add(
      "Button38", "click, OK",
      [] {
        QFile::remove(SettingsFilePath());
        dialogTexts.clear();
        dialogAnswer = mrOk;
        Click("Button38");
      },
      [] {
        return dialogTexts.size() == 1 && dialogTexts[0].contains("設定を保存します") &&
               Settings().contains("[Window]");
      });
  add(
      "Button38", "click, cancel",
      [] {
        QFile::remove(SettingsFilePath());
        dialogTexts.clear();
        dialogAnswer = mrCancel;
        Click("Button38");
        dialogAnswer = mrOk;
      },
      [] { return dialogTexts.size() == 1 && !QFile::exists(SettingsFilePath()); });
  add(
      "Edit24", "type a prefecture", [] { Type("Edit24", "13*"); },
      [] { return C<QCheckBox>("CheckBox50")->isEnabled(); });
  add(
      "Edit24", "type no prefecture", [] { Type("Edit24", "xx"); },
      [] { return !C<QCheckBox>("CheckBox50")->isEnabled(); });
  add(
      "DatePicker1", "click the day, type digits",
      [] {
        // The user clicks into the main window, whatever other window the tally showed.
        if (Sheet()) Sheet()->hide();
        Main()->activateWindow();
        (void)QTest::qWaitForWindowActive(Main());  // the typed date below shows whether it took
        QDateTimeEdit *picker = C<QDateTimeEdit>("DatePicker1");
        picker->setDate(QDate(2025, 6, 20));
        QLineEdit *edit = picker->findChild<QLineEdit *>();
        // The point of the day's last digit, where a user clicks.
        edit->setCursorPosition(9);
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(0);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(20);
        QTest::keyClicks(edit, "05");
      },
      [] { return C<QDateTimeEdit>("DatePicker1")->date() == QDate(2025, 6, 5); });
  add(
      "Button29", "click",
      [] {
        Tallied();         // the tally made the sheets, which enables the button
        Sheet()->close();  // the user closed the sheet window the tally showed
        Click("Button29");
      },
      [] {
        const bool shown = Sheet()->isVisible();
        Sheet()->hide();
        return shown;
      });
  add(
      "Button26", "click",
      [] {
        C<QTabWidget>("PageControl1")->setCurrentIndex(0);
        Click("Button26");
      },
      [] {
        return C<QTabWidget>("PageControl1")->currentWidget() == Main()->Pages().settingsPage &&
               C<QTabWidget>("PageControl2")->currentWidget() == Main()->Pages().filesPage;
      });
  add(
      "Button10", "click, save as",
      [] {
        Tallied();
        C<QTabWidget>("PageControl1")->setCurrentIndex(2);
        const QString path = QDir(ProgramFolder::OwnPath()).filePath("out/Dralo.SPC");
        QDir().mkpath(QFileInfo(path).path());
        AcceptNextFileDialog(path);
        Click("Button10");
      },
      [] {
        QFile f(QDir(ProgramFolder::OwnPath()).filePath("out/Dralo.SPC"));
        return f.open(QIODevice::ReadOnly) && f.readAll().count("\r\n") > 10 && !fileDialogUnderWaitCursor &&
               !QApplication::overrideCursor();
      });
  add(
      "PageControl1", "show 交信ﾃﾞｰﾀｰ", [] { C<QTabWidget>("PageControl1")->setCurrentIndex(2); },
      [] { return !C<QPushButton>("Button10")->isHidden() && C<QPushButton>("Button52")->isHidden(); });
  add(
      "PageControl1", "show 色分けﾌﾞﾗｳｽﾞ", [] { C<QTabWidget>("PageControl1")->setCurrentIndex(5); },
      [] { return !C<QPushButton>("Button52")->isHidden() && C<QPushButton>("Button8")->isHidden(); });
  add(
      "PageControl1", "click a tab",
      [] {
        QTabWidget *pages = C<QTabWidget>("PageControl1");
        pages->setCurrentIndex(1);
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
      },
      [] { return Main()->ReturnPage() == C<QTabWidget>("PageControl1")->widget(1); });
}

// "運用地別集計" and its menu, over the lists of a tally.
void AddTallyByPlaceRows(std::vector<WiringRow> &rows) {
  RowTable add(rows, Tallied);
  add(
      "ListView3", "header click: 交信数 ascending",
      [] {
        Pick("ListView3", 0);
        HeaderClick(List("ListView3"), 8);
      },
      [] {
        for (int r = 1; r < Rows("ListView3") - 2; ++r)
          if (Cell("ListView3", r - 1, 8).trimmed().toInt() > Cell("ListView3", r, 8).trimmed().toInt()) return false;
        return ClosingRowsLast("ListView3");
      });
  add(
      "ListView3", "CTRL header click: 日数 descending", [] { HeaderClick(List("ListView3"), 6, Qt::ControlModifier); },
      [] {
        for (int r = 1; r < Rows("ListView3") - 2; ++r)
          if (Cell("ListView3", r - 1, 6).trimmed().toInt() < Cell("ListView3", r, 6).trimmed().toInt()) return false;
        return ClosingRowsLast("ListView3");
      });
  add(
      "ListView3", "CTRL+SHIFT header click on コード: road stations first",
      [] { HeaderClick(List("ListView3"), 1, Qt::ControlModifier | Qt::ShiftModifier); },
      [] { return Cell("ListView3", 0, 1).contains('/') && ClosingRowsLast("ListView3"); });
  add(
      "ListView3", "SHIFT header click: copies the cell",
      [] {
        Pick("ListView3", 2);
        HeaderClick(List("ListView3"), 0, Qt::ShiftModifier);
      },
      [] { return Clip() == Cell("ListView3", 2, 0).trimmed() && !Clip().isEmpty(); });
  add(
      "ListView3", "header right click: copies the cell",
      [] {
        Pick("ListView3", 1);
        HeaderRightClick("ListView3", 1);
      },
      [] { return Clip() == Cell("ListView3", 1, 1); });
  add(
      "ListView3", "double click: to the daily tally",
      [] {
        Pick("ListView3", OperatedPlace());
        DoubleClick("ListView3", OperatedPlace());
      },
      [] {
        const int place = OperatedPlace(), day = Selected("ListView1");
        return Pages()->currentWidget() == Main()->Pages().dailyTallyPage && day >= 0 &&
               Cell("ListView1", day, 1) == Cell("ListView3", place, 1) &&
               Cell("ListView1", day, 4) == Cell("ListView3", place, 4);
      });
  add(
      "ListView3", "CTRL+Enter: to the QSO data",
      [] {
        Pick("ListView3", OperatedPlace());
        QTest::keyClick(List("ListView3"), Qt::Key_Return, Qt::ControlModifier);
      },
      [] {
        const int qso = Selected("ListView2");
        return Pages()->currentWidget() == Main()->Pages().qsoDataPage && qso >= 0 &&
               Cell("ListView2", qso, 16) == Cell("ListView3", OperatedPlace(), 1);
      });
  add(
      "ListView3", "right click: PopupMenu1",
      [] {
        Pick("ListView3", OperatedPlace());
        RightClick("ListView3", OperatedPlace());
      },
      [] {
        return Shown(C<QMenu>("PopupMenu1")) && C<QAction>("N2")->isEnabled() && C<QAction>("N3")->isEnabled() &&
               !C<QAction>("N5")->isEnabled() && C<QAction>("N1")->isEnabled() && C<QAction>("F2")->isEnabled();
      });
  add(
      "N1", "menu item: area sheet of the place",
      [] {
        Pick("ListView3", OperatedPlace());
        C<QAction>("N1")->trigger();
      },
      [] {
        const bool shown = Sheet()->isVisible() && Sheet()->AreaSheetView()->toPlainText().startsWith("KESTOVA [");
        Sheet()->hide();
        return shown;
      });
  add(
      "N2", "menu item: to the daily tally",
      [] {
        Pick("ListView3", OperatedPlace());
        C<QAction>("N2")->trigger();
      },
      [] { return Pages()->currentWidget() == Main()->Pages().dailyTallyPage && Selected("ListView1") >= 0; });
  add(
      "N3", "menu item: to the QSO data",
      [] {
        Pick("ListView3", OperatedPlace());
        C<QAction>("N3")->trigger();
      },
      [] { return Pages()->currentWidget() == Main()->Pages().qsoDataPage && Selected("ListView2") >= 0; });
  add(
      "F2 / T2 / S2", "period from the row",
      [] {
        Pick("ListView3", OperatedPlace());
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
        C<QAction>("F2")->trigger();
        C<QAction>("T2")->trigger();
      },
      [] {
        const QDate day = QDate::fromString(Cell("ListView3", OperatedPlace(), 4), "yyyy/MM/dd");
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
        C<QAction>("S2")->trigger();
        return day.isValid() && Picker("DatePicker2") == day && Picker("DatePicker1") == day;
      });
}

// "運用地日計" and its menu.
void AddDailyTallyRows(std::vector<WiringRow> &rows) {
  RowTable add(rows, Tallied);
  add(
      "ListView1", "header click: 運用時間 ascending",
      [] {
        Pick("ListView1", 0);
        HeaderClick(List("ListView1"), 7);
      },
      [] {
        auto minutes = [](int r) {
          const QStringList hm = Cell("ListView1", r, 7).trimmed().split(':');
          return hm.size() == 2 ? hm[0].toInt() * 60 + hm[1].toInt() : -1;
        };
        for (int r = 1; r < Rows("ListView1") - 2; ++r)
          if (minutes(r - 1) > minutes(r)) return false;
        return ClosingRowsLast("ListView1");
      });
  add(
      "ListView1", "header right click: copies the cell",
      [] {
        Pick("ListView1", 0);
        HeaderRightClick("ListView1", 4);
      },
      [] { return Clip() == Cell("ListView1", 0, 4) && !Clip().isEmpty(); });
  add(
      "ListView1", "double click: to the QSO data",
      [] {
        Pick("ListView1", 0);
        DoubleClick("ListView1", 0);
      },
      [] {
        const int qso = Selected("ListView2");
        return Pages()->currentWidget() == Main()->Pages().qsoDataPage && qso >= 0 &&
               Cell("ListView2", qso, 16) == Cell("ListView1", 0, 1) &&
               Cell("ListView2", qso, 4) == Cell("ListView1", 0, 4);
      });
  add(
      "ListView1", "right click: PopupMenu2",
      [] {
        Pick("ListView1", 0);
        RightClick("ListView1", 0);
      },
      [] {
        return Shown(C<QMenu>("PopupMenu2")) && C<QAction>("MenuItem1")->isEnabled() &&
               !C<QAction>("N6")->isEnabled() && C<QAction>("U2")->isEnabled();
      });
  add(
      "MenuItem1", "menu item: to the tally by place",
      [] {
        Pick("ListView1", 0);
        C<QAction>("MenuItem1")->trigger();
      },
      [] {
        const int place = Selected("ListView3");
        return Pages()->currentWidget() == Main()->Pages().tallyByPlacePage && place >= 0 &&
               Cell("ListView3", place, 1) == Cell("ListView1", 0, 1);
      });
  add(
      "MenuItem2", "menu item: to the QSO data",
      [] {
        Pick("ListView1", 0);
        C<QAction>("MenuItem2")->trigger();
      },
      [] { return Pages()->currentWidget() == Main()->Pages().qsoDataPage && Selected("ListView2") >= 0; });
  add(
      "U2 / V1 / W1", "period from the row",
      [] {
        Pick("ListView1", 0);
        C<QAction>("U2")->trigger();
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 1, 1));
        C<QAction>("V1")->trigger();
      },
      [] {
        const QDate day = QDate::fromString(Cell("ListView1", 0, 4), "yyyy/MM/dd");
        const bool each = Picker("DatePicker2") == day && Picker("DatePicker1") == day;
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
        C<QAction>("W1")->trigger();
        return day.isValid() && each && Picker("DatePicker2") == day;
      });
}

// "交信ﾃﾞｰﾀｰ" and its menu.
void AddQsoDataRows(std::vector<WiringRow> &rows) {
  RowTable add(rows, Tallied);
  add(
      "GRemarks1", "menu item, OK in the search dialog",
      [] {
        C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
        QTableView *list = C<QTableView>("ListView2");
        int row = 0;  // a QSO with Remarks
        while (row < Data().qsos.Count() && TrimBytes(Data().qsos.GetRow(row).ColumnView(RMK2)).empty()) ++row;
        list->scrollTo(list->model()->index(row, 1));
        RightClickAt(list->viewport(), list->visualRect(list->model()->index(row, 1)).center());
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
          if (Search()->isVisible()) {
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(Find<QComboBox>(Search(), "ComboBox1"), Qt::Key_Return);
          }
        });
        poll->start(20);
        QTest::keyClick(C<QMenu>("PopupMenu3"), Qt::Key_G);
      },
      [] {
        const bool shown = Sheet()->isVisible() && Sheet()->AreaSheetView()->toPlainText().startsWith("KESTOVA [") &&
                           !Main()->Pages().colourBrowsePage->CallList().isEmpty();
        Sheet()->hide();
        return shown;
      });
  add(
      "ListView2", "header click: Call ascending",
      [] {
        Pick("ListView2", 3);
        HeaderClick(List("ListView2"), 6);
      },
      [] {
        for (int r = 1; r < Data().qsos.Count(); ++r)
          if (QByteArray(Data().qsos.GetRow(r - 1).GetColumn(CALLS)) >
                  QByteArray(Data().qsos.GetRow(r).GetColumn(CALLS)) &&
              QString::fromLatin1(Data().qsos.GetRow(r - 1).GetColumn(CALLS))
                      .compare(QString::fromLatin1(Data().qsos.GetRow(r).GetColumn(CALLS)), Qt::CaseInsensitive) > 0)
            return false;
        return true;
      });
  add(
      "ListView2", "CTRL header click: RecNo descending, the selected QSO kept",
      [] {
        Pick("ListView2", 3);
        List("ListView2")->setProperty("num", Cell("ListView2", 3, 1));
        HeaderClick(List("ListView2"), 1, Qt::ControlModifier);
      },
      [] {
        for (int r = 1; r < Data().qsos.Count(); ++r)
          if (Cell("ListView2", r - 1, 1).trimmed().toInt() < Cell("ListView2", r, 1).trimmed().toInt()) return false;
        const int s = Selected("ListView2");
        return s >= 0 && Cell("ListView2", s, 1) == List("ListView2")->property("num").toString();
      });
  add(
      "ListView2", "SHIFT header click: copies the cell",
      [] {
        Pick("ListView2", 2);
        HeaderClick(List("ListView2"), 6, Qt::ShiftModifier);
      },
      [] { return Clip() == Cell("ListView2", 2, 6).trimmed() && !Clip().isEmpty(); });
  add(
      "ListView2", "double click: to the daily tally",
      [] {
        Pick("ListView2", 2);
        DoubleClick("ListView2", 2);
      },
      [] {
        const int day = Selected("ListView1");
        return Pages()->currentWidget() == Main()->Pages().dailyTallyPage && day >= 0 &&
               Cell("ListView1", day, 1) == Cell("ListView2", 2, 16) &&
               Cell("ListView1", day, 4) == Cell("ListView2", 2, 4);
      });
  add(
      "ListView2", "CTRL double click: to the tally by place",
      [] {
        Pick("ListView2", 2);
        DoubleClick("ListView2", 2, Qt::ControlModifier);
      },
      [] {
        const int place = Selected("ListView3");
        return Pages()->currentWidget() == Main()->Pages().tallyByPlacePage && place >= 0 &&
               Cell("ListView3", place, 1) == Cell("ListView2", 2, 16);
      });
  add(
      "ListView2", "right click: PopupMenu3",
      [] {
        Pick("ListView2", 4);
        RightClick("ListView2", 4);
      },
      [] {
        auto item = [](const char *name) { return MenuItem("PopupMenu3", name); };
        return Shown(C<QMenu>("PopupMenu3")) && item("MenuItem5")->isEnabled() && item("F1")->isEnabled() &&
               item("U3")->isEnabled() && !item("MenuItem7")->isEnabled() &&
               QString::fromStdString(Main()->Pages().qsoDataPage->PopupRecNo()) == Cell("ListView2", 4, 1).trimmed();
      });
  // The column the place codes are read from is the one the QSO list's Remarks search
  // offers: "Remarks１" chosen on "抽出条件", the row's Remarks1; "Remarks２" again after.
  add(
      "RadioButton1", "Remarks１, then the QSO list's menu",
      [] {
        Click("RadioButton1");
        Pages()->setCurrentWidget(Main()->Pages().qsoDataPage);
        Pick("ListView2", 4);
        RightClick("ListView2", 4);
      },
      [] {
        const QsoRow &row = Data().qsos.GetRow(Selected("ListView2"));
        const QString offered = Main()->Pages().qsoDataPage->RemarksSearchText();
        const bool remarks1 = Shown(C<QMenu>("PopupMenu3")) &&
                              offered == Cp932Decode(std::string(TrimBytes(row.ColumnView(RMK1)))) &&
                              offered != Cp932Decode(std::string(TrimBytes(row.ColumnView(RMK2))));
        Click("RadioButton2");
        return remarks1;
      });
  add(
      "MenuItem5", "menu item: to the tally by place", [] { QsoMenuChoice(4, Qt::Key_1); },
      [] { return Pages()->currentWidget() == Main()->Pages().tallyByPlacePage && Selected("ListView3") >= 0; });
  add(
      "MenuItem6", "menu item: to the daily tally", [] { QsoMenuChoice(4, Qt::Key_2); },
      [] { return Pages()->currentWidget() == Main()->Pages().dailyTallyPage && Selected("ListView1") >= 0; });
  add(
      "N31", "menu item: record-number range on",
      [] {
        SetBox("CheckBox40", false);
        QsoMenuChoice(4, Qt::Key_H);
      },
      [] { return C<QCheckBox>("CheckBox40")->isChecked() && MenuItem("PopupMenu3", "N31")->isChecked(); });
  add(
      "H2 / N30", "menu items: range from the row",
      [] {
        QsoMenuChoice(4, Qt::Key_I);
        QsoMenuChoice(4, Qt::Key_J);
      },
      [] {
        const QString num = Cell("ListView2", 4, 1).trimmed();
        return C<QLineEdit>("Edit13")->text() == num && C<QLineEdit>("Edit14")->text() == num;
      });
  add(
      "J1", "menu item: the whole range", [] { QsoMenuChoice(4, Qt::Key_K); },
      [] {
        return C<QLineEdit>("Edit13")->text() == "1" && C<QLineEdit>("Edit14")->text() == "9999999" &&
               MenuItem("PopupMenu3", "J1")->text().contains("1～9999999 ");
      });
  add(
      "U3 / V2 / W2", "period from the row",
      [] {
        SetBox("CheckBox40", false);
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 1, 1));
        QsoMenuChoice(4, Qt::Key_U);
        QsoMenuChoice(4, Qt::Key_V);
      },
      [] {
        const QDate day = QDate::fromString(Cell("ListView2", 4, 4), "yyyy/MM/dd");
        const bool each = Picker("DatePicker2") == day && Picker("DatePicker1") == day;
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 1, 1));
        QsoMenuChoice(4, Qt::Key_W);
        return day.isValid() && each && Picker("DatePicker1") == day;
      });
}

// J-Cluster mode has loaded its search page: the status bar asks for the search.
bool JClusterSearchPageShown() {
  return QTest::qWaitFor(
      [] { return C<QStatusBar>("StatusBar1")->currentMessage().contains(QStringLiteral("検索開始ﾎﾞﾀﾝ")); },
      kEventWaitMs);
}
// J-Cluster mode on, with the test's site, its search page loaded.
void JClusterModeOn() {
  if (C<QCheckBox>("CheckBox48")->isChecked()) return;
  C<QLineEdit>("Edit_JClusterURL")->setText(site->Url(QStringLiteral("/search")));
  Click("CheckBox48");
  (void)JClusterSearchPageShown();  // the row's effect shows whether the mode came
}
// The replace panel of "交信ﾃﾞｰﾀｰ", which only J-Cluster mode switched on and off shows.
void ShowReplacePanel() {
  if (!C<QWidget>("Panel4")->isHidden()) return;
  JClusterModeOn();
  Click("CheckBox48");
}

// "J-ｸﾗｽﾀ集計" on the top bar, and the replace panel of "交信ﾃﾞｰﾀｰ" that leaving the
// mode shows, over the lists of a tally.
void AddJClusterModeRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "CheckBox48", "tick: J-Cluster mode on",
      [] {
        SetBox("CheckBox48", false);
        C<QLineEdit>("Edit_JClusterURL")->setText(site->Url(QStringLiteral("/search")));
        Click("CheckBox48");
      },
      [] {
        // The page "Jｸﾗｽﾀ" shows the site's search page; "集計開始" waits for a result page.
        QWidget *page = Main()->Pages().jClusterPage;
        return JClusterSearchPageShown() && Pages()->isTabVisible(Pages()->indexOf(page)) &&
               Pages()->currentWidget() == page && !C<QPushButton>("Button1")->isEnabled();
      });
  add(
      "CheckBox48", "untick: J-Cluster mode off",
      [] {
        JClusterModeOn();
        Click("CheckBox48");
      },
      [] {
        return !Pages()->isTabVisible(Pages()->indexOf(Main()->Pages().jClusterPage)) &&
               C<QPushButton>("Button1")->isEnabled() && !C<QWidget>("Panel4")->isHidden();
      });
  add(
      "CheckBox31", "tick: no replace",
      [] {
        Tallied();
        ShowReplacePanel();
        SetBox("CheckBox31", false);
        Pick("ListView2", 4);
        Click("Button3");  // "置換文字列ｾｯﾄ": the row's text, the rows that hold it marked
        Type("Edit4", "JA1ZZZ");
        QPushButton *replace = C<QPushButton>("Button2");
        replace->setProperty("enabledBefore", replace->isEnabled());
        Click("CheckBox31");
      },
      [] {
        QPushButton *replace = C<QPushButton>("Button2");
        const bool held = replace->property("enabledBefore").toBool() && !replace->isEnabled();
        SetBox("CheckBox31", false);
        Click("Button9");  // "ｸﾘｱ"
        return held;
      });
  add(
      "CheckBox47", "tick with Freq chosen: the tail cut",
      [] {
        Tallied();
        ShowReplacePanel();
        SetBox("CheckBox33", true);
        SetBox("CheckBox39", true);
        C<QComboBox>("ComboBox2")->setCurrentIndex(4);  // "Freq": the box is offered
        SetBox("CheckBox47", false);
        Type("Edit2", "7.0");
        Click("CheckBox47");
      },
      [] {
        // The new text is the old one, read-only; unticked, it takes input again.
        QLineEdit *newText = C<QLineEdit>("Edit4");
        const bool cut = newText->isReadOnly() && newText->text() == "7.0";
        SetBox("CheckBox47", false);
        const bool back = !newText->isReadOnly();
        Click("Button9");  // "ｸﾘｱ"
        C<QComboBox>("ComboBox2")->setCurrentIndex(1);
        SetBox("CheckBox39", false);
        return cut && back;
      });
}

// "ｺﾋﾟｰ" below the lists, on each page, and the hidden column-width button.
void AddListCopyRows(std::vector<WiringRow> &rows) {
  RowTable add(rows, Tallied);
  add(
      "Button8", "click on 運用地別集計",
      [] {
        Pages()->setCurrentWidget(Main()->Pages().tallyByPlacePage);
        QGuiApplication::clipboard()->clear();
        Click("Button8");
      },
      [] {
        const QStringList lines = Clip().split("\r\n");
        return lines.size() == Rows("ListView3") + 2 && lines[0].startsWith("    No  コード") && lines.last().isEmpty();
      });
  add(
      "Button8", "click on 交信ﾃﾞｰﾀｰ",
      [] {
        Pages()->setCurrentWidget(Main()->Pages().qsoDataPage);
        Click("Button8");
      },
      [] {
        const QStringList lines = Clip().split("\r\n");
        return lines.size() == Data().qsos.Count() + 2 && lines[0].startsWith("      No    RecNo  Remarks1");
      });
  add(
      "Button8", "off on the settings page", [] { Pages()->setCurrentWidget(Main()->Pages().settingsPage); },
      [] { return !C<QPushButton>("Button8")->isEnabled(); });
  add(
      "Button30", "click (hidden button)",
      [] {
        Pages()->setCurrentWidget(Main()->Pages().qsoDataPage);
        List("ListView2")->setColumnWidth(3, 900);
        C<QPushButton>("Button30")->click();
      },
      [] { return List("ListView2")->columnWidth(3) < 900 && List("ListView2")->columnWidth(3) > 10; });
}

// The menus of the period's two ends.
void AddPeriodMenuRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "DatePicker2", "right click: PopupMenu5", [] { RightClickAt(C<QDateTimeEdit>("DatePicker2"), QPoint(5, 5)); },
      [] { return Shown(C<QMenu>("PopupMenu5")); });
  add(
      "DatePicker1", "right click: PopupMenu7", [] { RightClickAt(C<QDateTimeEdit>("DatePicker1"), QPoint(5, 5)); },
      [] { return Shown(C<QMenu>("PopupMenu7")) && !C<QAction>("N552")->isEnabled(); });
  add(
      "L1 / MenuItem14", "same day",
      [] {
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2024, 3, 4));
        C<QAction>("L1")->trigger();
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2023, 1, 2));
        C<QAction>("MenuItem14")->trigger();
      },
      [] { return Picker("DatePicker2") == QDate(2023, 1, 2) && Picker("DatePicker1") == QDate(2023, 1, 2); });
  add(
      "N32 / MenuItem15", "today",
      [] {
        C<QAction>("N32")->trigger();
        C<QAction>("MenuItem15")->trigger();
      },
      [] { return Picker("DatePicker2") == QDate::currentDate() && Picker("DatePicker1") == QDate::currentDate(); });
  add(
      "N33 / MenuItem16", "today to today",
      [] {
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2024, 3, 4));
        C<QAction>("N33")->trigger();
      },
      [] {
        const bool start = Picker("DatePicker1") == QDate::currentDate();
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 3, 4));
        C<QAction>("MenuItem16")->trigger();
        return start && Picker("DatePicker2") == QDate::currentDate();
      });
  add(
      "N41 / N42", "the shown list's row date",
      [] {
        Tallied();
        Pick("ListView1", 0);
        C<QAction>("N41")->trigger();
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 1, 1));
        C<QAction>("N42")->trigger();
      },
      [] {
        const QDate day = QDate::fromString(Cell("ListView1", 0, 4), "yyyy/MM/dd");
        return Picker("DatePicker2") == day && Picker("DatePicker1") == day;
      });
  add(
      "N551", "the start-up date",
      [] {
        C<QDateTimeEdit>("DatePicker3")->setDate(QDate(2021, 7, 8));
        C<QAction>("N551")->trigger();
      },
      [] { return Picker("DatePicker2") == QDate(2021, 7, 8); });
}

// "設定": its own page tabs.
void AddSettingsPageRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "PageControl2", "show 抽出条件: the pick-up strip",
      [] {
        Pages()->setCurrentWidget(Main()->Pages().settingsPage);
        QTabWidget *settings = C<QTabWidget>("PageControl2");
        settings->setCurrentIndex(1);
        settings->setCurrentIndex(0);
      },
      [] {
        const bool shown = C<QWidget>("Panel19")->isVisible();
        C<QTabWidget>("PageControl2")->setCurrentIndex(1);
        return shown && !C<QWidget>("Panel19")->isVisible();
      });
}

// "色分けﾌﾞﾗｳｽﾞ" and its settings.
void AddColourBrowseRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Edit35", "type an address, Enter", [] { Enter("Edit35", LocalPage("one.html", "<p>JA1ABC one</p>")); },
      [] { return ColourPageLoaded("one.html") && C<QPushButton>("Button36")->isEnabled(); });
  add(
      "Button36", "click with no call signs",
      [] {
        BrowseTo("one.html", "<p>JA1ABC one</p>");
        Main()->Pages().colourBrowsePage->SetCallList({});
        dialogTexts.clear();
        Click("Button36");
      },
      [] { return dialogTexts.size() == 1 && dialogTexts[0].startsWith("色分け対象のｺｰﾙｻｲﾝが取得されていません"); });
  add(
      "Button39", "click",
      [] {
        BrowseTo("one.html", "<p>JA1ABC one</p>");
        C<QLineEdit>("Edit39")->setText(LocalPage("home.html", "<p>home</p>"));
        Click("Button39");
      },
      [] { return ColourPageLoaded("home.html") && C<QPushButton>("Button33")->isEnabled(); });
  add(
      "Button33", "click",
      [] {
        BrowseOneThenHome();
        Click("Button33");
      },
      [] { return ColourPageLoaded("one.html") && C<QPushButton>("Button35")->isEnabled(); });
  add(
      "Button35", "click",
      [] {
        BrowseOneThenHome();
        Click("Button33");
        (void)ColourPageLoaded(QStringLiteral("one.html"));
        Click("Button35");
      },
      [] { return ColourPageLoaded("home.html"); });
  add(
      "Button40", "click after typing",
      [] {
        C<QLineEdit>("Edit35")->setText(LocalPage("two.html", "<p>two</p>"));
        Click("Button40");
      },
      [] { return ColourPageLoaded("two.html"); });
  add(
      "Button37", "click",
      [] {
        C<QLineEdit>("Edit16")->setText(LocalPage("search.html", "<p>search</p>") + "?q=%%word%%");
        Click("Button37");
      },
      [] { return ColourPageLoaded("search.html?q="); });
  add(
      "Button52", "click on a PDF that is not on the web",
      [] {
        // A PDF page enables the button; only one fetched over the web can be taken.
        Enter("Edit35", LocalPage("local.pdf", kSmallPdf));
        (void)ColourPageLoaded("local.pdf");  // the click below shows whether it took
        dialogTexts.clear();
        Click("Button52");
      },
      [] { return dialogTexts == QStringList{"PDF以外のファイルは対象外です"}; });
  add(
      "Button41", "click", [] { Click("Button41"); },
      [] { return C<QLineEdit>("Edit39")->text() == C<QLineEdit>("Edit35")->text(); });
  add(
      "Button34", "click",
      [] {
        // The user came to the colour page from the tally by place, through its tab.
        Pages()->setCurrentWidget(Main()->Pages().tallyByPlacePage);
        QTabBar *bar = Pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->tabRect(Pages()->indexOf(Main()->Pages().colourBrowsePage)).center());
        Click("Button34");
      },
      [] { return C<QTabWidget>("PageControl1")->currentWidget() == Main()->Pages().tallyByPlacePage; });
  add(
      "Button42", "click with text on the clipboard", [] { BrowseClipboard(); },
      [] {
        QFile f(ColourPagePath());
        return ColourPageLoaded("KESTOVA_COLOR.html") && f.open(QIODevice::ReadOnly) &&
               f.readAll().contains("JA1ABC  &quot;x&quot;   &lt;y&gt;");
      });
  add(
      "Button43", "click",
      [] {
        BrowseClipboard();
        C<QPlainTextEdit>("Memo_rich")->clear();
        Click("Button43");
      },
      [] {
        return C<QPlainTextEdit>("Memo_rich")->toPlainText().contains("&lt;y&gt;") &&
               C<QTabWidget>("PageControl1")->currentWidget() == Main()->Pages().settingsPage;
      });
  add(
      "Edit41", "type a word, F3",
      [] {
        BrowseClipboard();
        Click("Button43");
        Type("Edit41", "&lt;y");
        QTest::keyClick(C<QLineEdit>("Edit41"), Qt::Key_F3);
      },
      [] { return C<QPlainTextEdit>("Memo_rich")->textCursor().selectedText() == "&lt;y"; });
  add(
      "ComboBox3", "choose tab width 16",
      [] {
        QComboBox *box = C<QComboBox>("ComboBox3");
        ShowControl(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
      },
      [] {
        QPlainTextEdit *memo = C<QPlainTextEdit>("Memo_rich");
        return qFuzzyCompare(memo->tabStopDistance(), 16.0 * memo->fontMetrics().horizontalAdvance(' '));
      });
  add(
      "Button44", "click, overwrite",
      [] {
        BrowseClipboard();  // the page to overwrite
        Click("Button43");
        C<QPlainTextEdit>("Memo_rich")->setPlainText("<meta charset=\"UTF-8\">\tJA1ABC");
        dialogTexts.clear();
        Click("Button44");
      },
      [] {
        QFile f(ColourPagePath());
        return dialogTexts.size() == 1 && f.open(QIODevice::ReadOnly) &&
               f.readAll() == "<meta charset=\"Shift_JIS\">      JA1ABC\r\n" && ColourPageLoaded("KESTOVA_COLOR.html");
      });
  add(
      "Button45", "click",
      [] {
        C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
        Click("Button45");
      },
      [] { return C<QTabWidget>("PageControl1")->currentWidget() == Main()->Pages().colourBrowsePage; });
  add(
      "Button46", "click",
      [] {
        dialogTexts.clear();
        Click("Button46");
      },
      [] {
        return dialogTexts.size() == 1 && dialogTexts[0].startsWith(" ＜全選択コピー＆ブラウズの手順＞") &&
               FocusAfterCopySteps();
      });
  // The editor's right click opens the bar's menu.
  add(
      "Memo_rich", "right click, ( &F ) 設定画面へ 　検索ｻｲﾄ",
      [] {
        QPlainTextEdit *memo = C<QPlainTextEdit>("Memo_rich");
        ShowControl(memo);
        C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
        RightClickAt(memo->viewport(), QPoint(5, 5));
        QMenu *menu = C<QMenu>("PopupMenu6");
        if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_F);
      },
      [] {
        return C<QTabWidget>("PageControl2")->currentWidget() == Main()->Pages().otherPage &&
               Main()->focusWidget() == C<QLineEdit>("Edit16");
      });
  // The bar's menu: each "設定画面へ" item shows its setting of "その他" with the focus.
  const struct {
    const char *item;
    Qt::Key key;
    const char *edit;
  } settingItems[] = {{"( &F ) 設定画面へ 　検索ｻｲﾄ", Qt::Key_F, "Edit16"},
                      {"( &C ) 設定画面へ 　色分け", Qt::Key_C, "Edit19"},
                      {"( &H ) 設定画面へ 　ﾎｰﾑ", Qt::Key_H, "Edit39"}};
  for (const auto &s : settingItems)
    add(
        "PopupMenu6", s.item,
        [key = s.key] {
          Pages()->setCurrentWidget(Main()->Pages().colourBrowsePage);
          RightClickAt(C<QWidget>("Panel20"), QPoint(1, 1));
          QMenu *menu = C<QMenu>("PopupMenu6");
          if (menu->isVisible()) QTest::keyClick(menu, key);
        },
        [edit = s.edit] {
          return C<QTabWidget>("PageControl1")->currentWidget() == Main()->Pages().settingsPage &&
                 C<QTabWidget>("PageControl2")->currentWidget() == Main()->Pages().otherPage &&
                 Main()->focusWidget() == C<QLineEdit>(edit);
        });
}

// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ ｺｰﾙｻｲﾝだけにする".
void AddCallPickupRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Button47", "click with a cluster text",
      [] {
        QApplication::clipboard()->setText("JA1ABC 599 7K1XYZ JA1ABC");
        dialogTexts.clear();
        dialogAnswer = mrNo;
        C<QTabWidget>("PageControl2")->setCurrentWidget(Main()->Pages().extractPage);
        Click("Button47");
        dialogAnswer = mrOk;
      },
      [] { return QApplication::clipboard()->text() == "7K1XYZ\r\nJA1ABC\r\n" && dialogTexts.size() == 1; });
  add(
      "Button47", "click, yes to the SPC file, save as",
      [] {
        QApplication::clipboard()->setText("JA1ABC 599 7K1XYZ");
        dialogAnswer = mrYes;
        // A folder of its own: the dialog offers "Dralo.SPC", which "out/" already holds, and
        // a late directory listing may select the offered name over the typed one.
        const QString path = QDir(ProgramFolder::OwnPath()).filePath("picked/Dralo.SPC");
        QDir().mkpath(QFileInfo(path).path());
        AcceptNextFileDialog(path);
        Click("Button47");
        dialogAnswer = mrOk;
      },
      [] {
        QFile f(QDir(ProgramFolder::OwnPath()).filePath("picked/Dralo.SPC"));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = f.readAll();
        return bytes.contains("JA1ABC") && bytes.contains("7K1XYZ") && !fileDialogUnderWaitCursor &&
               !QApplication::overrideCursor();
      });
  add(
      "RadioButton24-26, CheckBox85/86", "comma form, repeats kept",
      [] {
        Click("RadioButton25");
        Click("CheckBox86");
        QApplication::clipboard()->setText("JA1ABC JA1ABC");
        dialogAnswer = mrNo;
        Click("Button47");
        Click("RadioButton26");
        Click("CheckBox85");
        dialogAnswer = mrOk;
      },
      [] { return QApplication::clipboard()->text() == "JA1ABC,JA1ABC\r\n"; });
}

// "使用ﾌﾞﾗｳｻﾞ" and the links it opens.
void AddBrowserChoiceRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "RadioButton27", "click, then BitBtn1",
      [] {
        InstallBrowserLauncher(&launcher);
        launcher.calls.clear();
        Click("RadioButton27");
        C<QLineEdit>("Edit39")->setText("https://www.example.com/home");
        Click("BitBtn1");
        InstallBrowserLauncher(nullptr);
      },
      [] { return launcher.calls == QStringList{"/usr/bin/google-chrome https://www.example.com/home"}; });
  add(
      "RadioButton28", "click, then StaticText43",
      [] {
        InstallBrowserLauncher(&launcher);
        launcher.calls.clear();
        Click("RadioButton28");
        emit C<QLabel>("StaticText43")->linkActivated("#");
        InstallBrowserLauncher(nullptr);
      },
      [] { return launcher.calls == QStringList{"/usr/bin/microsoft-edge https://www.example.com/blog/"}; });
  add(
      "RadioButton29", "click, then StaticText105",
      [] {
        InstallBrowserLauncher(&launcher);
        launcher.calls.clear();
        Click("RadioButton29");
        emit C<QLabel>("StaticText105")->linkActivated("#");
        InstallBrowserLauncher(nullptr);
      },
      [] { return launcher.calls == QStringList{"default https://www.example.com/kestova/download/"}; });
}

// "ﾍﾙﾌﾟ".
void AddHelpRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Button49", "click", [] { QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton); },
      [] {
        const bool shown = Help() && Help()->isVisible() && Help()->Browser();
        if (Help()) Help()->hide();
        return shown;
      });
}

// "抽出条件".
void AddExtractPageRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "CheckBox36", "untick all kinds",
      [] {
        SetBox("CheckBox36", true);
        Click("CheckBox36");
      },
      [] { return C<QCheckBox>("CheckBox10")->isEnabled() && C<QLineEdit>("Edit1")->isEnabled(); });
  add(
      "CheckBox36", "tick all kinds",
      [] {
        SetBox("CheckBox36", false);
        Click("CheckBox36");
      },
      [] { return !C<QCheckBox>("CheckBox10")->isEnabled() && !C<QLineEdit>("Edit1")->isEnabled(); });
  add(
      "CheckBox28", "untick all bands",
      [] {
        SetBox("CheckBox28", true);
        Click("CheckBox28");
      },
      [] { return C<QCheckBox>("CheckBox12")->isEnabled(); });
  add(
      "CheckBox7", "untick all modes",
      [] {
        SetBox("CheckBox7", true);
        Click("CheckBox7");
      },
      [] { return C<QCheckBox>("CheckBox3")->isEnabled() && C<QLineEdit>("Edit3")->isEnabled(); });
  add(
      "Button4", "bands on", [] { Click("Button4"); },
      [] { return !C<QCheckBox>("CheckBox28")->isChecked() && C<QCheckBox>("CheckBox26")->isChecked(); });
  add(
      "Button5", "bands off", [] { Click("Button5"); },
      [] { return C<QCheckBox>("CheckBox28")->isChecked() && !C<QCheckBox>("CheckBox12")->isChecked(); });
  add(
      "Button6", "modes on", [] { Click("Button6"); },
      [] { return !C<QCheckBox>("CheckBox7")->isChecked() && C<QCheckBox>("CheckBox2")->isChecked(); });
  add(
      "Button7", "modes off", [] { Click("Button7"); },
      [] { return C<QCheckBox>("CheckBox7")->isChecked() && !C<QCheckBox>("CheckBox30")->isChecked(); });
  add(
      "CheckBox40", "tick with an empty range",
      [] {
        C<QLineEdit>("Edit13")->clear();
        C<QLineEdit>("Edit14")->clear();
        SetBox("CheckBox40", false);
        Click("CheckBox40");
      },
      [] { return C<QLineEdit>("Edit13")->text() == "1" && C<QLineEdit>("Edit14")->text() == "9999999"; });
  add(
      "Edit13", "type letters and digits", [] { Type("Edit13", "a1b2"); },
      [] { return C<QLineEdit>("Edit13")->text() == "12"; });
  add(
      "Edit12", "type a call in lower case", [] { Type("Edit12", "ja1abc"); },
      [] { return C<QLineEdit>("Edit12")->text() == "JA1ABC"; });
  add(
      "Edit1", "right click",
      [] {
        Click("CheckBox36");  // not all kinds: the kind's edit takes input again
        QLineEdit *edit = C<QLineEdit>("Edit1");
        RightClickAt(edit, QPoint(3, 3));
      },
      [] {
        QMenu *menu = Main()->editMenu()->contextMenu;
        const bool shown = menu->isVisible();
        menu->close();
        Click("CheckBox36");
        return shown;
      });
}

// "その他".
void AddOtherPageRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Edit_MyCALL", "type in lower case", [] { Type("Edit_MyCALL", "jh1xyz"); },
      [] { return C<QLineEdit>("Edit_MyCALL")->text() == "JH1XYZ"; });
  add(
      "RadioButton32", "click", [] { Click("RadioButton32"); }, [] { return SheetOptions().pngFrame == 2; });
  add(
      "RadioButton30", "click", [] { Click("RadioButton30"); }, [] { return SheetOptions().pngFrame == 0; });
  add(
      "RadioButton31", "click", [] { Click("RadioButton31"); }, [] { return SheetOptions().pngFrame == 1; });
  // The replace options: "部分一致は置換しない" lets "任意列を置換" be chosen, and that
  // lets its column be chosen.
  add(
      "CheckBox33", "tick: whole matches only",
      [] {
        SetBox("CheckBox33", false);
        Click("CheckBox33");
      },
      [] { return C<QCheckBox>("CheckBox39")->isEnabled(); });
  add(
      "CheckBox39", "tick: any column",
      [] {
        SetBox("CheckBox33", true);
        SetBox("CheckBox39", false);
        Click("CheckBox39");
      },
      [] {
        const bool chosen = C<QComboBox>("ComboBox2")->isEnabled();
        Click("CheckBox39");
        return chosen && !C<QComboBox>("ComboBox2")->isEnabled();
      });
  // "Panel6 数値表示するデバッグ用": the progress panel of the next run shows the values
  // of each report (the panel empties the line as it opens). The run covers the whole
  // logbook, as the lists of the other rows do.
  add(
      "CheckBox89", "tick, then a tally",
      [] {
        SetBox("CheckBox89", false);
        Click("CheckBox89");
        C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
        C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 12, 31));
        Click("Button1");
      },
      [] {
        const bool shown = !C<QLabel>("StaticText9")->text().isEmpty();
        Click("CheckBox89");
        return shown;
      });
  add(
      "Button13", "all prefectures on", [] { Click("Button13"); },
      [] { return C<QLabel>("StaticText3")->text() == "選択数=47"; });
  add(
      "Button14", "all prefectures off", [] { Click("Button14"); },
      [] { return C<QLabel>("StaticText3")->text() == "選択数= 0"; });
  add(
      "ListView4", "header click",
      [] {
        Main()->Pages().otherPage->SetPrefectureSelection(std::string(46, '0') + "1");
        Main()->Pages().otherPage->BuildPrefectureList();
        Main()->Pages().otherPage->SetCheckedPrefecturesFirst(false);
        HeaderClick(C<QTableView>("ListView4"), 0);
      },
      [] {
        return Main()->Pages().otherPage->CheckedPrefecturesFirst() &&
               Main()->Pages().otherPage->prefectureModel->PrefectureAt(0) == 47;
      });
}

// "DBﾓﾆﾀｰ".
void AddDbMonitorRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Button55", "import the logbook", [] { Click("Button55"); },
      [] { return C<QTableView>("ListView7")->model()->rowCount() == Data().logbook.RecordCount(); });
  // A filter of the logbook turns "集計開始" on, showing the whole logbook again turns it
  // off: each row starts from the other state, reached with the other button.
  add(
      "Button57", "filter the logbook",
      [] {
        Click("Button58");
        C<QLineEdit>("Edit46")->setText("CALLS = 'NOCALL'");
        Click("Button57");
      },
      [] { return C<QTableView>("ListView7")->model()->rowCount() == 0 && C<QPushButton>("Button1")->isEnabled(); });
  add(
      "Button58", "whole logbook",
      [] {
        C<QLineEdit>("Edit46")->setText("CALLS = 'NOCALL'");
        Click("Button57");
        Click("Button58");
      },
      [] {
        const bool whole = C<QTableView>("ListView7")->model()->rowCount() == Data().logbook.RecordCount() &&
                           !C<QPushButton>("Button1")->isEnabled();
        // The QSO list's tally from a row follows "集計開始".
        Pages()->setCurrentWidget(Main()->Pages().qsoDataPage);
        Pick("ListView2", 4);
        RightClick("ListView2", 4);
        const bool fromRowOff = !MenuItem("PopupMenu3", "F1")->isEnabled();
        return Shown(C<QMenu>("PopupMenu3")) && whole && fromRowOff;
      });
  add(
      "Button60", "filter the QTH master",
      [] {
        C<QLineEdit>("Edit47")->setText("CODE = '3101'");
        Click("Button60");
      },
      [] { return C<QTableView>("ListView8")->model()->rowCount() == 1; });
  add(
      "Button59", "whole QTH master", [] { Click("Button59"); },
      [] { return C<QTableView>("ListView8")->model()->rowCount() == Data().master.RecordCount(); });
  add(
      "Button56", "import the QTH master", [] { Click("Button56"); },
      [] { return C<QTableView>("ListView8")->model()->rowCount() == Data().master.RecordCount(); });
}

// The park award file of the data folder read with "更新" (Button20).
void ReadAwardFile() {
  Data().paths.AwardFile = HeldPath(QDir(ProgramFolder::OwnPath()).filePath("KESTOVA_DATA/park_award.mcsv"));
  Click("Button20");
}

// "ﾌｧｲﾙ設定".
void AddFilesPageRows(std::vector<WiringRow> &rows) {
  RowTable add(rows);
  add(
      "Button32", "click",
      [] {
        bool *seen = CloseNextModal();
        Click("Button32");
        C<QPushButton>("Button32")->setProperty("dialogSeen", *seen);
        delete seen;
      },
      [] { return C<QPushButton>("Button32")->property("dialogSeen").toBool(); });
  add(
      "Button31", "click",
      [] {
        dialogTexts.clear();
        dialogAnswer = mrOk;
        Click("Button31");
      },
      [] {
        // Copied and imported again; no award file set, so the user is told what comes next.
        return Data().logbook.RecordCount() > 0 && dialogTexts.size() == 1 && dialogTexts[0].contains("ｱﾜｰﾄﾞ運用地") &&
               C<QPushButton>("Button31")->isEnabled();
      });
  add(
      "Button20", "read the award file again", [] { ReadAwardFile(); },
      [] {
        return !Data().definitions.awards.rows.empty() &&
               C<QTableView>("ListView_MCSV")->model()->rowCount() == int(Data().definitions.awards.rows.size()) &&
               C<QPlainTextEdit>("Memo5")->toPlainText().startsWith("PK-") && C<QPushButton>("Button23")->isEnabled();
      });
  add(
      "Button20", "read an award file that has gone",
      [] {
        ReadAwardFile();
        Data().paths.AwardFile = HeldPath(QDir(ProgramFolder::OwnPath()).filePath("KESTOVA_DATA/gone.mcsv"));
        dialogTexts.clear();
        dialogAnswer = mrOk;
        Click("Button20");
      },
      [] {
        // Said once; the rows of the last good read stay, and the status does not call them new.
        const QString count = QString::number(Data().definitions.awards.rows.size());
        return dialogTexts.size() == 1 && dialogTexts[0].contains("gone.mcsv") &&
               Data().definitions.awards.rows.size() > 1 &&
               C<QStatusBar>("StatusBar1")->currentMessage() ==
                   " MCSVファイルを読み込めませんでした。前回の指定アワードのままです ( " + count + " 件 )";
      });
  add(
      "ListView_MCSV", "header click",
      [] {
        ShowControl(C<QTableView>("ListView_MCSV"));
        HeaderClick(C<QTableView>("ListView_MCSV"), 1);
      },
      [] { return Data().definitions.awards.sortColumn == 1; });
  add(
      "Button23", "write the single-award file",
      [] {
        ReadAwardFile();
        Click("Button23");
      },
      [] {
        return QFile::exists(QDir(ProgramFolder::OwnPath()).filePath("KESTOVA_DATA/KESTOVA_PK_park_award.mcsv")) &&
               C<QLineEdit>("Edit26")->text() == "KESTOVA_PK_park_award.mcsv" &&
               Data().paths.AwardFile.Path().endsWith("KESTOVA_PK_park_award.mcsv") &&
               !C<QPushButton>("Button23")->isEnabled();
      });
  add(
      "Button16", "click",
      [] {
        bool *seen = CloseNextModal();
        Click("Button16");
        C<QPushButton>("Button16")->setProperty("dialogSeen", *seen);
        delete seen;
      },
      [] { return C<QPushButton>("Button16")->property("dialogSeen").toBool(); });
}

// Every row, page by page, in the order they run. Each row reaches the state it starts
// from itself (the lists of a tally, a page in the colour browser, the sheet's print
// preview), so that every row also runs alone:
//   app_wiring_tests "controlDoesWhatItSays:<control>: <action>"
std::vector<WiringRow> Rows() {
  std::vector<WiringRow> rows;
  AddTopBarRows(rows);
  AddTallyByPlaceRows(rows);
  AddDailyTallyRows(rows);
  AddQsoDataRows(rows);
  AddJClusterModeRows(rows);
  AddListCopyRows(rows);
  AddPeriodMenuRows(rows);
  AddSettingsPageRows(rows);
  AddColourBrowseRows(rows);
  AddCallPickupRows(rows);
  AddBrowserChoiceRows(rows);
  AddHelpRows(rows);
  AddExtractPageRows(rows);
  AddOtherPageRows(rows);
  AddDbMonitorRows(rows);
  AddFilesPageRows(rows);
  AddSheetWindowRows(rows);
  return rows;
}

// (Button11 "▲" is driven by the J-Cluster window test: it needs a result page.)
// Menu items of the result lists that stay off: the award sheet's own run is the
// tally's (its items are hidden), and "N552" has no action.
const char *const kNotBuiltItems[] = {"DLAYUPARS1", "DLAYUPARS2", "DLAYUPARS3", "N552"};

// The rows of the check boxes and radio buttons.
bool IsBoxRow(const WiringRow &r) {
  const QByteArray control(r.control);
  return control.startsWith("CheckBox") || control.startsWith("RadioButton");
}

// While it lives, the rows switch the boxes as a screen reader does.
struct SwitchingAsScreenReader {
  SwitchingAsScreenReader() {
    boxSwitch = BoxSwitch::ScreenReader;
    screenReaderToggles = 0;
  }
  ~SwitchingAsScreenReader() { boxSwitch = BoxSwitch::Click; }
};

// Whether anything answers a button's click (QObject's query is protected: it is reached
// through a class of its own, never made).
struct ClickAnswered : QAbstractButton {
  static bool Of(const QAbstractButton *button) {
    const auto connected = &ClickAnswered::isSignalConnected;
    return (button->*connected)(QMetaMethod::fromSignal(&QAbstractButton::clicked));
  }
};

}  // namespace

class WiringTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  LocalHttpServer server_;
  std::vector<WiringRow> rows_;
  bool openedForScreenReader_ = false;

  // The windows over the demo logbook, as the program opens them, from its settings file.
  void OpenWindows() {
    QFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n[Date]\r\nDate1=4102444800\r\nDate2=946684800\r\n")
            .arg(dir_.path())
            .toUtf8());
    ini.close();
    Windows().MakeMainWindow();
    Main()->StartupCopyTimer().stop();
    Windows().MakeSheetWindow();
    Windows().MakeSearchDialog();
    Windows().MakeHelpWindow();
    Main()->Pages().dbMonitorPage->importLogbookClicked();  // "hdbてすと"
    Main()->Pages().dbMonitorPage->importMasterClicked();   // "mstてすと"
    Main()->Pages().otherPage->BuildPrefectureList();       // as the start-up load does
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main(), kEventWaitMs));
  }

 public:
  // Before the application is made: J-Cluster mode shows its pre-filled pages as the
  // program does.
  static void initMain() { PrepareEdgeBrowserEngine(); }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(server_.Start());
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{}));
    site = &server_;
    ProgramFolder::Set(dir_.path());
    HamlogDemoOptions options;
    options.qsoCount = 400;
    QString error;
    QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog"), options, &error), qPrintable(error));
    QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), options, &error), qPrintable(error));
    SetMessageDlgHook(RecordDialog);
    SetProgressFullPauseMs(0);
    OpenWindows();
    rows_ = Rows();
  }

  void cleanupTestCase() {
    SetMessageDlgHook(nullptr);
    Windows().DestroyAll();
    server_.Stop();
    site = nullptr;
  }

  void controlDoesWhatItSays_data() {
    QTest::addColumn<int>("row");
    const std::vector<WiringRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(rows[i].control, rows[i].action))) << static_cast<int>(i);
  }

  void controlDoesWhatItSays() {
    QFETCH(int, row);
    const WiringRow &r = rows_[static_cast<size_t>(row)];
    // The control is reachable: its page is shown and it is enabled.
    r.act();
    QVERIFY2(r.expect(), qPrintable(QStringLiteral("%1 (%2) had no effect").arg(r.control, r.action)));
  }

  // A screen reader switches a box with its action "toggle", which changes the state
  // without a click: every box row has the effect of its clicks all the same.
  void boxDoesWhatItSaysWhenAScreenReaderSwitchesIt_data() {
    QTest::addColumn<int>("row");
    const std::vector<WiringRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (IsBoxRow(rows[i]))
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(rows[i].control, rows[i].action))) << static_cast<int>(i);
  }

  void boxDoesWhatItSaysWhenAScreenReaderSwitchesIt() {
    QFETCH(int, row);
    const WiringRow &r = rows_[static_cast<size_t>(row)];
    // The rows start where the rows of clicks started: from the windows opened anew.
    if (!openedForScreenReader_) {
      openedForScreenReader_ = true;
      Windows().DestroyAll();
      OpenWindows();
      if (QTest::currentTestFailed()) return;
    }
    SwitchingAsScreenReader screenReader;
    r.act();
    const bool done = r.expect();
    QVERIFY2(screenReaderToggles > 0, "no box was switched by its action");
    QVERIFY2(done, qPrintable(QStringLiteral("%1 (%2) had no effect").arg(r.control, r.action)));
  }

  // A click, the Space key and a screen reader's toggle each choose a PNG frame with one
  // word to the window, the frame chosen: the button left says nothing.
  void eachWayOfChoosingTellsTheFrameOnce() {
    const struct {
      const char *way;
      std::function<void(const char *)> choose;
    } ways[] = {
        {"click", [](const char *name) { Click(name); }},
        {"Space",
         [](const char *name) {
           QAbstractButton *button = C<QAbstractButton>(name);
           ShowControl(button);
           button->setFocus();
           QTest::keyClick(button, Qt::Key_Space);
         }},
        {"screen reader",
         [](const char *name) {
           SwitchingAsScreenReader screenReader;
           Click(name);
         }},
    };
    const struct {
      const char *button;
      int frame;
    } frames[] = {{"RadioButton30", 0}, {"RadioButton32", 2}, {"RadioButton31", 1}};
    Click("RadioButton31");
    for (const auto &way : ways)
      for (const auto &f : frames) {
        QSignalSpy told(Main()->Pages().otherPage, &OtherPage::pngFrameChosen);
        way.choose(f.button);
        const QString what = QStringLiteral("%1 on %2").arg(way.way, f.button);
        QVERIFY2(told.count() == 1, qPrintable(what));
        QVERIFY2(told.at(0).at(0).toInt() == f.frame && SheetOptions().pngFrame == f.frame, qPrintable(what));
      }
  }

  // The boxes the rows leave out are answered as the rows' are: on their change of state,
  // for nothing of the program answers the click of a check box or radio button alone.
  void noBoxAnswersTheClickAlone() {
    int boxes = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
      for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isCheckable()) continue;
        ++boxes;
        QVERIFY2(!ClickAnswered::Of(button), qPrintable(button->objectName()));
      }
    QVERIFY(boxes > 0);
  }

  void unbuiltControlsAreOff() {
    // The menus opened on data rows set their items; those of other features stay off.
    Tallied();
    RightClick("ListView3", 0);
    C<QMenu>("PopupMenu1")->close();
    RightClick("ListView1", 0);
    C<QMenu>("PopupMenu2")->close();
    Pick("ListView2", 0);
    RightClick("ListView2", 0);
    C<QMenu>("PopupMenu3")->close();
    for (const char *name : kNotBuiltItems) {
      QAction *item = Main()->findChild<QAction *>(QString::fromLatin1(name));
      QVERIFY2(item != nullptr, name);
      QVERIFY2(!item->isEnabled(), name);
    }
  }
};

QTEST_MAIN(WiringTest)
#include "test_wiring.moc"
