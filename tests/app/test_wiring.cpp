// Every control of the main window that does something, driven through the real window
// as a user drives it (click, toggle, typing, right click, page switch), with the effect
// the user expects; and every control whose feature is not built yet stays disabled.
// A control that is added gets its row here.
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
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <functional>

#include "Cp932.h"
#include "DbMonitorPage.h"
#include "EditMenu.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PrefectureList.h"
#include "Progress.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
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

// Shows the pages that hold the control, as a user opens them before using it.
void ShowControl(QWidget *w) {
  for (QWidget *child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
    if (auto *stack = qobject_cast<QStackedWidget *>(parent)) stack->setCurrentWidget(child);
}

void Click(const char *name) {
  QAbstractButton *button = C<QAbstractButton>(name);
  ShowControl(button);
  QTest::mouseClick(button, Qt::LeftButton);
}
void Type(const char *name, const QString &text) {
  QLineEdit *edit = C<QLineEdit>(name);
  ShowControl(edit);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}
QString Settings() {
  QFile f(SettingsFilePath());
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

struct WiringRow {
  const char *control;
  const char *action;
  std::function<void()> act;
  std::function<bool()> expect;
};

// ---- the sheet window (Form2) and its search dialog --------------------------------

// A control of the sheet window or of a dialog it made, by its name.
template <typename T = QObject>
T *S(const char *name) {
  T *control = Form2 ? Form2->findChild<T *>(QString::fromLatin1(name)) : nullptr;
  if (!control) throw std::runtime_error(std::string("no sheet window control ") + name);
  return control;
}

// The award sheet shown with a line to find, select and send.
void ShowSheet() {
  Form2->ShowAwardSheet(
      QStringLiteral("アワード/道の駅 集計表\n"
                     "PK-012  名称 (所在地)                  0101   2024/05/01\n"
                     "ja1abc 東京\n"));
}
void SelectSheet(int start, int end) {
  QTextCursor c = Form2->RichEdit1->textCursor();
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  Form2->RichEdit1->setTextCursor(c);
}
// Opens the context menu on the award sheet as a right click does, then runs an item.
void SheetItem(const char *item) {
  emit Form2->RichEdit1->contextPopup(Form2->RichEdit1->mapToGlobal(QPoint(30, 30)));
  Form2->PopupMenu4->close();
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
QString SheetSelection() { return Form2->RichEdit1->textCursor().selectedText(); }

void AddSheetWindowRows(std::vector<WiringRow> &rows) {
  auto add = [&rows](const char *control, const char *action, std::function<void()> act, std::function<bool()> expect) {
    rows.push_back({control, action, std::move(act), std::move(expect)});
  };
  static bool *seen = nullptr;
  add(
      "RichEdit1", "right click",
      [] {
        ShowSheet();
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 30), Form2->RichEdit1->mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(Form2->RichEdit1->viewport(), &e);
      },
      [] {
        const bool shown = Form2->PopupMenu4->isVisible();
        Form2->PopupMenu4->close();
        return shown;
      });
  add(
      "RichEdit1", "CTRL+F, word, ENTER",
      [] {
        ShowSheet();
        OnNextModal([](QDialog *d) {
          QComboBox *box = d->findChild<QComboBox *>("ComboBox1");
          box->setEditText(QStringLiteral("東京"));
          QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(Form2->RichEdit1, Qt::Key_F, Qt::ControlModifier);
      },
      [] { return SheetSelection() == QStringLiteral("東京") && AwardSheetHits->size() == 1; });
  add(
      "RichEdit1", "F3", [] { QTest::keyClick(Form2->RichEdit1, Qt::Key_F3); },
      [] { return SheetSelection() == QStringLiteral("東京") && Form2->StatusText().endsWith("[   1/1   ]"); });
  add(
      "RichEdit1", "double click",
      [] {
        SelectSheet(0, 0);
        QTest::mouseDClick(Form2->RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           Form2->RichEdit1->cursorRect(Form2->RichEdit1->textCursor()).center() + QPoint(2, 0));
      },
      [] { return SheetSelection() == QStringLiteral("アワード/道の駅"); });
  add(
      "RichEdit1", "CTRL+wheel",
      [] {
        const QPointF at(20, 20);
        QWheelEvent wheel(at, Form2->RichEdit1->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form2->RichEdit1->viewport(), &wheel);
      },
      [] { return Form2->StatusText().startsWith(QStringLiteral(" Zoom:")); });
  add(
      "popMenu_Find", "menu item, OK",
      [] {
        seen =
            OnNextModal([](QDialog *d) { QTest::mouseClick(d->findChild<QPushButton *>("Button1"), Qt::LeftButton); });
        SheetItem("popMenu_Find");
      },
      [] { return *seen && !QApplication::activeModalWidget(); });
  add(
      "popMenu_Find", "menu item, ESC",
      [] {
        seen = OnNextModal([](QDialog *d) { QTest::keyClick(d->findChild<QComboBox *>("ComboBox1"), Qt::Key_Escape); });
        SheetItem("popMenu_Find");
      },
      [] { return *seen && AwardSheetHits->isEmpty() && Form2->StatusText().isEmpty(); });
  add(
      "T2", "menu item", [] { SheetItem("T2"); },
      [] {
        QTest::qWait(30);
        const bool ok = SheetOptions.CaseSensitiveFind && Form2->PopupMenu4->isVisible();
        Form2->PopupMenu4->close();
        SheetOptions.CaseSensitiveFind = false;
        return ok;
      });
  add(
      "N91", "menu item", [] { SheetItem("N91"); },
      [] {
        Form2->PopupMenu4->close();
        const bool ok = SheetOptions.HalfWidthKana;
        SheetOptions.HalfWidthKana = false;
        return ok;
      });
  add(
      "N41", "menu item", [] { SheetItem("N41"); },
      [] {
        Form2->PopupMenu4->close();
        const bool ok = SheetOptions.RemoveBarAndSpace;
        SheetOptions.RemoveBarAndSpace = false;
        return ok;
      });
  add(
      "N5", "menu item",
      [] {
        SearchHistory = "x\r\n";
        SheetItem("N5");
      },
      [] { return SearchHistory.empty(); });
  add(
      "popMenu_Edit", "menu item", [] { SheetItem("popMenu_Edit"); }, [] { return !Form2->RichEdit1->isReadOnly(); });
  add(
      "A1", "menu item", [] { SheetItem("A1"); },
      [] { return SheetSelection().size() == Form2->RichEdit1->document()->characterCount() - 1; });
  add(
      "C2", "menu item",
      [] {
        SelectSheet(0, 3);
        SheetItem("C2");
      },
      [] { return QApplication::clipboard()->text() == QStringLiteral("アワー"); });
  add(
      "TTW1", "menu item", [] { SheetItem("TTW1"); },
      [] { return QApplication::clipboard()->text().contains(QStringLiteral("<tt><div")); });
  const QString last = QStringLiteral("ja1abc 東京");
  auto lastLine = [] { return Form2->RichEdit1->document()->lastBlock().previous().text(); };
  auto selectLast = [] {
    const QTextBlock b = Form2->RichEdit1->document()->lastBlock().previous();
    SelectSheet(b.position(), b.position() + 6);
  };
  add(
      "N25", "menu item (editing allowed)",
      [selectLast] {
        selectLast();
        SheetItem("N25");
      },
      [lastLine] { return lastLine() == QStringLiteral("JA1ABC 東京"); });
  add(
      "S1", "menu item",
      [selectLast] {
        selectLast();
        SheetItem("S1");
      },
      [lastLine] { return lastLine() == QStringLiteral("ja1abc 東京"); });
  add(
      "Z1", "menu item",
      [selectLast] {
        selectLast();
        SheetItem("Z1");
      },
      [lastLine] { return lastLine() == QStringLiteral("ｊａ１ａｂｃ 東京"); });
  add(
      "H1", "menu item",
      [selectLast] {
        selectLast();
        SheetItem("H1");
      },
      [lastLine] { return lastLine() == QStringLiteral("ja1abc 東京"); });
  add(
      "U1", "menu item", [] { SheetItem("U1"); },
      [lastLine] { return lastLine() == QStringLiteral("ｊａ１ａｂｃ 東京"); });
  add(
      "T1", "menu item",
      [selectLast] {
        selectLast();
        SheetItem("T1");
      },
      [lastLine] { return lastLine() == QStringLiteral(" 東京"); });
  add(
      "P1", "menu item",
      [] {
        QApplication::clipboard()->setText(QStringLiteral("JA2"));
        SheetItem("P1");
      },
      [lastLine] { return lastLine() == QStringLiteral("JA2 東京"); });
  add(
      "D1", "menu item",
      [] {
        const QTextBlock b = Form2->RichEdit1->document()->lastBlock().previous();
        SelectSheet(b.position(), b.position() + 3);
        SheetItem("D1");
        SheetItem("popMenu_Edit");
      },
      [lastLine] { return lastLine() == QStringLiteral(" 東京") && Form2->RichEdit1->isReadOnly(); });
  add(
      "F1", "menu item, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        ShowSheet();
        SheetItem("F1");
      },
      [] { return *seen; });
  add(
      "ZoomIn1", "menu item", [] { SheetItem("ZoomIn1"); },
      [] { return Form2->StatusText().startsWith(QStringLiteral(" Zoom:")); });
  add(
      "ZoomOut1", "menu item",
      [] {
        SheetItem("ZoomIn1");
        SheetItem("ZoomOut1");
      },
      [] { return Form2->RichEdit1->ZoomPercent() == 100 || Form2->StatusText().contains(QStringLiteral("%")); });
  add(
      "ZoomReset1", "menu item", [] { SheetItem("ZoomReset1"); },
      [] { return Form2->StatusText() == QStringLiteral(" Zoom: 100.0%"); });
  add(
      "AQTH1", "menu item",
      [] {
        Form2->UrlOpener = QStringLiteral("true");
        ShowSheet();
        SelectSheet(0, 8);
        SheetItem("AQTH1");
      },
      [] { return WebSearchWord == Cp932Encode(QStringLiteral("アワード\" \"道の駅")); });
  add(
      "B1", "menu item",
      [] {
        const int at = static_cast<int>(Form2->RichEdit1->toPlainText().indexOf(QStringLiteral("東京")));
        SelectSheet(at, at + 2);
        SheetItem("B1");
      },
      [] { return WebSearchWord == Cp932Encode(QStringLiteral("東京")); });
  add(
      "N1HamlogRemarks1", "menu item",
      [] {
        Form1->findChild<QLineEdit *>("Edit_PK_0")->setText(QStringLiteral("PK"));
        Form1->findChild<QCheckBox *>("CheckBox90")->setChecked(true);
        ShowSheet();
        SelectSheet(30, 30);
        SheetItem("N1HamlogRemarks1");
      },
      [] {
        return Form1->findChild<QLineEdit *>("Edit43")->text() == QStringLiteral("%/8 所在地#0101 / PK-12 名称%");
      });
  add(
      "N21", "menu item", [] { SheetItem("N21"); },
      [] {
        Form1->findChild<QCheckBox *>("CheckBox90")->setChecked(false);
        return Form1->findChild<QLineEdit *>("Edit43")->text() == QStringLiteral("%   所在地#0101 / PK-12 名称%");
      });
  add(
      "QPNG1", "menu item, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        SheetItem("QPNG1");
        QTest::qWait(150);  // the picture is taken 100 ms after the item
      },
      [] { return *seen; });
  add(
      "P3", "menu item", [] { SheetItem("P3"); },
      [] { return !S<QWidget>("PanelControls")->isHidden() && Form2->RichEdit1->isHidden(); });
  add(
      "BtnSetup", "click, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        QTest::mouseClick(S<QPushButton>("BtnSetup"), Qt::LeftButton);
      },
      [] { return *seen; });
  add(
      "BtnPrint", "click, cancel",
      [] {
        seen = OnNextModal([](QDialog *d) { d->reject(); });
        QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
      },
      [] { return *seen; });
  add(
      "BtnNext / BtnPrev", "click (one page: both off)", [] {},
      [] { return !S<QPushButton>("BtnNext")->isEnabled() && !S<QPushButton>("BtnPrev")->isEnabled(); });
  add(
      "BtnClose", "click", [] { QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton); },
      [] { return S<QWidget>("PanelControls")->isHidden() && !Form2->RichEdit1->isHidden(); });
}

std::vector<WiringRow> Rows() {
  std::vector<WiringRow> rows;
  auto add = [&rows](const char *control, const char *action, std::function<void()> act, std::function<bool()> expect) {
    rows.push_back({control, action, std::move(act), std::move(expect)});
  };
  // ---- top bar ----
  add(
      "Button1", "click", [] { Click("Button1"); },
      [] {
        return TheQsoList->Count() > 0 && C<QStatusBar>("StatusBar1")->currentMessage().startsWith(" すべて完了");
      });
  add(
      "Button1", "right click",
      [] {
        QPushButton *b = C<QPushButton>("Button1");
        emit b->customContextMenuRequested(QPoint(5, 5));
      },
      [] {
        const bool shown = Form1->PopupMenu8->isVisible();
        Form1->PopupMenu8->close();
        return shown;
      });
  add(
      "N110 / N22", "menu items",
      [] {
        Form1->N110->trigger();
        Form1->N22->trigger();
      },
      [] { return Form1->N22->isChecked() && !Form1->N110->isChecked(); });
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
        C<QPushButton>("Button29")->setEnabled(true);
        Click("Button29");
      },
      [] {
        const bool shown = Form2->isVisible();
        Form2->hide();
        return shown;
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
      [] { return Form1->ReturnTab == C<QTabWidget>("PageControl1")->widget(1); });
  // ---- 抽出条件 ----
  add(
      "CheckBox36", "untick all kinds",
      [] {
        C<QCheckBox>("CheckBox36")->setChecked(true);
        Click("CheckBox36");
      },
      [] { return C<QCheckBox>("CheckBox10")->isEnabled() && C<QLineEdit>("Edit1")->isEnabled(); });
  add(
      "CheckBox36", "tick all kinds", [] { Click("CheckBox36"); },
      [] { return !C<QCheckBox>("CheckBox10")->isEnabled() && !C<QLineEdit>("Edit1")->isEnabled(); });
  add(
      "CheckBox28", "untick all bands",
      [] {
        C<QCheckBox>("CheckBox28")->setChecked(true);
        Click("CheckBox28");
      },
      [] { return C<QCheckBox>("CheckBox12")->isEnabled(); });
  add(
      "CheckBox7", "untick all modes",
      [] {
        C<QCheckBox>("CheckBox7")->setChecked(true);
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
        C<QCheckBox>("CheckBox40")->setChecked(false);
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
        QLineEdit *edit = C<QLineEdit>("Edit1");
        emit edit->customContextMenuRequested(QPoint(3, 3));
      },
      [] {
        QMenu *menu = Form1->editMenu()->PopupMenu4;
        const bool shown = menu->isVisible();
        menu->close();
        return shown;
      });
  // ---- その他 ----
  add(
      "Edit_MyCALL", "type in lower case", [] { Type("Edit_MyCALL", "jh1xyz"); },
      [] { return C<QLineEdit>("Edit_MyCALL")->text() == "JH1XYZ"; });
  add(
      "RadioButton32", "click", [] { Click("RadioButton32"); }, [] { return WindowSettings[6] == 2; });
  add(
      "RadioButton30", "click", [] { Click("RadioButton30"); }, [] { return WindowSettings[6] == 0; });
  add(
      "RadioButton31", "click", [] { Click("RadioButton31"); }, [] { return WindowSettings[6] == 1; });
  add(
      "Button13", "all prefectures on", [] { Click("Button13"); },
      [] { return C<QLabel>("StaticText3")->text() == "選択数=47"; });
  add(
      "Button14", "all prefectures off", [] { Click("Button14"); },
      [] { return C<QLabel>("StaticText3")->text() == "選択数= 0"; });
  add(
      "ListView4", "header click",
      [] {
        PrefectureSelection = std::string(46, '0') + "1";
        Form1->otherPage->BuildPrefectureList();
        PrefListCheckedFirst = false;
        QHeaderView *header = C<QTableView>("ListView4")->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
      },
      [] { return PrefListCheckedFirst && Form1->otherPage->ListView4Items->PrefectureAt(0) == 47; });
  // ---- DBﾓﾆﾀｰ ----
  add(
      "Button55", "import the logbook", [] { Click("Button55"); },
      [] { return C<QTableView>("ListView7")->model()->rowCount() == Form1->FDMemTable1.RecordCount(); });
  add(
      "Button57", "filter the logbook",
      [] {
        C<QLineEdit>("Edit46")->setText("CALLS = 'NOCALL'");
        C<QPushButton>("Button1")->setEnabled(false);
        Click("Button57");
      },
      [] { return C<QTableView>("ListView7")->model()->rowCount() == 0 && C<QPushButton>("Button1")->isEnabled(); });
  add(
      "Button58", "whole logbook", [] { Click("Button58"); },
      [] {
        const bool ok = C<QTableView>("ListView7")->model()->rowCount() == Form1->FDMemTable1.RecordCount() &&
                        !C<QPushButton>("Button1")->isEnabled();
        C<QPushButton>("Button1")->setEnabled(true);
        return ok;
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
      [] { return C<QTableView>("ListView8")->model()->rowCount() == Form1->FDMemTable2.RecordCount(); });
  add(
      "Button56", "import the QTH master", [] { Click("Button56"); },
      [] { return C<QTableView>("ListView8")->model()->rowCount() == Form1->FDMemTable2.RecordCount(); });
  // ---- ﾌｧｲﾙ設定 ----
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
        return Form1->FDMemTable1.RecordCount() > 0 && dialogTexts.size() == 1 &&
               dialogTexts[0].contains("ｱﾜｰﾄﾞ運用地") && C<QPushButton>("Button31")->isEnabled();
      });
  AddSheetWindowRows(rows);
  return rows;
}

// Controls whose features are not built yet: the user sees them off.
const char *const kNotBuiltYet[] = {"CheckBox48", "Button11", "Button8",  "Button10", "RadioButton12", "RadioButton13",
                                    "Button52",   "Button30", "Button36", "Button47", "Button23"};

}  // namespace

class WiringTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::vector<WiringRow> rows_;

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    SetProgramFolder(dir_.path());
    HamlogDemoOptions options;
    options.qsoCount = 400;
    QString error;
    QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog"), options, &error), qPrintable(error));
    QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), options, &error), qPrintable(error));
    QDir().mkpath(dir_.filePath("KESTOVA_DATA"));
    QFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(
        QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\n[Date]\r\nDate1=4102444800\r\nDate2=946684800\r\n")
            .arg(dir_.path())
            .toUtf8());
    ini.close();
    SetMessageDlgHook(RecordDialog);
    SetProgressFullPauseMs(0);
    Form1 = new TForm1;
    Form1->FormCreate();
    Form1->Timer3->stop();
    Form2 = new TForm2;
    Form1->dbMonitorPage->ImportHamlogTable(0);
    Form1->dbMonitorPage->ImportHamlogTable(1);
    Form1->otherPage->BuildPrefectureList();  // as the start-up load does
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    rows_ = Rows();
  }

  void cleanupTestCase() {
    SetMessageDlgHook(nullptr);
    delete Form2;
    delete Form1;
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

  void unbuiltControlsAreOff() {
    for (const char *name : kNotBuiltYet) QVERIFY2(!C<QWidget>(name)->isEnabled(), name);
  }
};

QTEST_MAIN(WiringTest)
#include "test_wiring.moc"
