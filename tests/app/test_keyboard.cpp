// The main window with the keyboard alone, through the real window with real key events
// (as the window system delivers them), after the start-up load and a tally, with rows in
// every list of the program:
//
// - Tab from "集計開始" goes once round every page: it stops at every enabled control the
//   page shows, once each, and comes back to "集計開始"; no stop is without a name that a
//   screen reader says; a group of radio buttons is one stop, at its chosen button; SHIFT+Tab
//   goes the same way backwards. (A list or table used to keep the Tab key for its own
//   cells and wrap round, so nothing behind the first list could be reached.) The pages are
//   shown with CTRL+Tab from their tab bars, as a keyboard user shows them.
// - CTRL+Tab and CTRL+SHIFT+Tab show the next and the previous page of the page control
//   around the focus, from a list too, and skip the hidden page "Jｸﾗｽﾀ".
// - The clipboard colour editor types the Tab key (its page is laid out in tab columns)
//   and is left by CTRL+Tab and CTRL+SHIFT+Tab, in the walk too; every other text box of
//   several lines is left by Tab. (The editor used to lose the key to the focus.)
// - Every control's hint is its accessible description, in every window.
// - In the sheet window and the search dialog too, every stop of the Tab key has a name
//   and is a control (the print preview's stops: test_sheet_print.cpp).
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "DbMonitorPage.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "MessageDlg.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "WindowTestUtil.h"

namespace {

// The start prompt uses the copies the data folder holds.
int AnswerYes(const QString &, MsgDlgType, MsgDlgButtons) { return mrYes; }

// The lists of the program, each of which must hold rows for the walk to mean anything.
const char *const kLists[] = {"ListView3",     "ListView1",        "ListView2", "ListView4",
                              "ListView_MCSV", "ListView_MCSV_RS", "ListView7", "ListView8"};

QTabWidget *Pages() { return C<QTabWidget>("PageControl1"); }
QTabWidget *SettingsPages() { return C<QTabWidget>("PageControl2"); }
QWidget *Focus() { return Main()->focusWidget(); }

// A key as the window system delivers it to the main window: to the control with the
// focus, through the application's shortcuts and the widgets' own handling. SHIFT+Tab
// comes as Backtab with SHIFT held.
void Press(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QTest::keyClick(Main()->windowHandle(), key, keys);
}
void Tab(bool backwards = false) {
  if (backwards)
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
  else
    Press(Qt::Key_Tab);
}

QString NameOf(const QWidget *w) {
  if (!w) return QStringLiteral("(no focus)");
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(w));
  return QStringLiteral("%1 \"%2\"")
      .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
           a ? a->text(QAccessible::Name) : QString());
}
QString Names(const QList<QWidget *> &ws) {
  QStringList names;
  for (const QWidget *w : ws) names << NameOf(w);
  return names.join(QStringLiteral(", "));
}

// The radio buttons that are chosen one of another: those auto-exclusive beside it.
QList<QRadioButton *> RadioGroupOf(QRadioButton *radio) {
  QList<QRadioButton *> group;
  for (QRadioButton *r : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
    if (r->autoExclusive() && r->isVisible() && r->isEnabled()) group << r;
  return group;
}

// The controls of the main window as it shows now that the Tab key is to reach: every
// control that shows, is enabled and takes the focus from the keyboard; of a group of
// radio buttons the chosen one (any of them when none is chosen).
QList<QWidget *> ControlsShown() {
  QList<QWidget *> controls;
  for (QWidget *w : Main()->findChildren<QWidget *>()) {
    if (w->window() != Main() || !w->isVisible() || !w->isEnabled() || w->focusProxy()) continue;
    if (auto *radio = qobject_cast<QRadioButton *>(w); radio && radio->autoExclusive()) {
      const QList<QRadioButton *> group = RadioGroupOf(radio);
      const bool chosen = std::any_of(group.begin(), group.end(), [](QRadioButton *r) { return r->isChecked(); });
      if (chosen ? radio->isChecked() : radio == group.first()) controls << w;
      continue;
    }
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) controls << w;
  }
  return controls;
}

// Whether `w` is a text box that types the Tab key: it is left with CTRL held.
bool TypesTab(const QWidget *w) {
  auto *box = qobject_cast<const QPlainTextEdit *>(w);
  return box && !box->isReadOnly() && !box->tabChangesFocus();
}

// The key to the next (or previous) control: Tab or SHIFT+Tab, with CTRL held in a text
// box that types the Tab key.
void Step(bool backwards) {
  if (!TypesTab(Focus()))
    Tab(backwards);
  else if (backwards)
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  else
    Press(Qt::Key_Tab, Qt::ControlModifier);
}

// Steps on (Step) until the focus is back at `from`, which has it, and returns the controls it
// stopped at in order, `from` last. A control that keeps the focus for a few presses (a
// date picker steps through its year, month and day) is one stop. After `limit` presses
// without coming back the walk ends with `fault`.
QList<QWidget *> Round(QWidget *from, bool backwards, int limit, QString &fault) {
  QList<QWidget *> stops;
  for (int press = 0; press < limit; ++press) {
    Step(backwards);
    QWidget *now = Focus();
    if (stops.isEmpty() || stops.last() != now) stops << now;
    if (now == from) return stops;
  }
  fault =
      QStringLiteral("after %1 presses the focus stays among %2").arg(limit).arg(Names(stops.mid(stops.size() - 5)));
  return stops;
}

// Tab until `target` has the focus; false when it does not come within `limit` presses.
bool TabTo(QWidget *target, int limit = 400) {
  for (int press = 0; press < limit && Focus() != target; ++press) Step(false);
  return Focus() == target;
}

// The page shown: "PAGE", or "設定 > INNER" on " 設定 " (the titles without their blanks).
QString ShownPage() {
  QString text = Pages()->tabText(Pages()->currentIndex()).trimmed();
  if (Pages()->currentWidget() == Main()->Pages().settingsPage)
    text += " > " + SettingsPages()->tabText(SettingsPages()->currentIndex()).trimmed();
  return text;
}
// Shows the page "PAGE" or "設定 > INNER" (as a click on its tabs shows it).
void ShowPage(const QString &page) {
  const QStringList parts = page.split(" > ");
  auto show = [](QTabWidget *pages, const QString &title) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i).trimmed() == title) pages->setCurrentIndex(i);
  };
  show(Pages(), parts[0]);
  if (parts.size() > 1) show(SettingsPages(), parts[1]);
}

// The tab bar of a page control, which the Tab key stops at.
QTabBar *TabBarOf(QTabWidget *pages) { return pages->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly); }

// Shows the page titled `title` of `pages` as a keyboard user does: Tab to its tab bar,
// then CTRL+Tab until it shows. False when it did not.
bool ShowByKeyboard(QTabWidget *pages, const QString &title) {
  if (!TabTo(TabBarOf(pages))) return false;
  for (int press = 0; press < pages->count() && pages->tabText(pages->currentIndex()).trimmed() != title; ++press)
    Press(Qt::Key_Tab, Qt::ControlModifier);
  return pages->tabText(pages->currentIndex()).trimmed() == title;
}

// Whether the window shows the stop `w`: its text cursor, or the whole control as far as
// the views around it can hold it; what is around it clips it.
bool InSight(QWidget *w) {
  QWidget *window = w->window();
  QRect clip = window->rect();
  for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
    clip &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  QRect part = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (part.isEmpty()) part = w->rect();
  const QRect rect(w->mapTo(window, part.topLeft()), part.size());
  const QRect shown = rect & clip;
  const QSize needed = rect.size().boundedTo(clip.size()) - QSize(1, 1);
  return !shown.isEmpty() && shown.width() >= needed.width() && shown.height() >= needed.height();
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void tabGoesOnceRoundEveryPage_data();
  void tabGoesOnceRoundEveryPage();
  void keysShowTheNextPage_data();
  void keysShowTheNextPage();
  void hintIsTheDescription();
  void colourEditorTypesTab();
  void otherWindowsStopsAreNamed_data();
  void otherWindowsStopsAreNamed();
  void findWordBoxKeepsItsName();
  void everyStopIsInSight_data();
  void everyStopIsInSight();
};

void KeyboardTest::initTestCase() {
  QVERIFY(dir_.isValid());
  ProgramFolder::Set(dir_.path());
  HamlogDemoOptions options;
  options.qsoCount = 300;
  QString error;
  QVERIFY2(WriteDemoFolder(dir_.filePath("DemoHamlog"), options, &error), qPrintable(error));
  QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), options, &error), qPrintable(error));
  QFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
  QVERIFY(ini.open(QIODevice::WriteOnly));
  ini.write(QStringLiteral("[Other]\r\nhamlog_dir=%1/DemoHamlog/\r\ncsvFile_PK=%1/DemoHamlog/park_award.mcsv\r\n"
                           "[Date]\r\nDate1=4102444800\r\nDate2=946684800\r\n")
                .arg(dir_.path())
                .toUtf8());
  ini.close();
  SetMessageDlgHook(AnswerYes);
  SetProgressFullPauseMs(0);
  // The windows as the program makes them; the start-up load follows on its timer.
  Windows().MakeAll();
  Main()->show();
  QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
  QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
  // The DB monitor's lists are filled by its own (hidden) buttons.
  Main()->Pages().dbMonitorPage->importLogbookClicked();
  Main()->Pages().dbMonitorPage->importMasterClicked();
  // A tally with the keyboard: Space on "集計開始", which has the focus again afterwards
  // (the run turns it off meanwhile, and the progress panel the whole window).
  C("Button1")->setFocus(Qt::OtherFocusReason);
  Press(Qt::Key_Space);
  QVERIFY(Data().qsos.Count() > 0);
  QCOMPARE(NameOf(Focus()), NameOf(C("Button1")));
  // The sheets the tally showed are not what the keyboard walks here.
  Sheet()->hide();
  Main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
  for (const char *list : kLists) QVERIFY2(C<QTableView>(list)->model()->rowCount() > 0, list);
}

void KeyboardTest::cleanupTestCase() {
  SetMessageDlgHook(nullptr);
  Windows().DestroyAll();
}

void KeyboardTest::tabGoesOnceRoundEveryPage_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("inner");  // the settings page inside " 設定 "
  const std::pair<const char *, const char *> pages[] = {
      {"運用地別集計", ""}, {"運用地別日計", ""}, {"交信ﾃﾞｰﾀｰ", ""},  {"設定", "抽出条件"}, {"設定", "その他"},
      {"設定", "ﾌｧｲﾙ設定"}, {"設定", "MCSV原本"}, {"設定", "DBﾓﾆﾀｰ"}, {"色分けﾌﾞﾗｳｽﾞ", ""}};
  for (const auto &[page, inner] : pages) {
    const QString name = *inner ? QStringLiteral("%1 > %2").arg(QString::fromUtf8(page), QString::fromUtf8(inner))
                                : QString::fromUtf8(page);
    QTest::newRow(qPrintable(name)) << QString::fromUtf8(page) << QString::fromUtf8(inner);
  }
}

void KeyboardTest::tabGoesOnceRoundEveryPage() {
  QFETCH(QString, page);
  QFETCH(QString, inner);
  QWidget *start = C("Button1");  // "集計開始"
  if (!Focus()) start->setFocus(Qt::OtherFocusReason);
  QVERIFY2(ShowByKeyboard(Pages(), page), qPrintable(NameOf(Focus())));
  if (!inner.isEmpty()) QVERIFY2(ShowByKeyboard(SettingsPages(), inner), qPrintable(NameOf(Focus())));
  QVERIFY2(TabTo(start), qPrintable("the focus stays at " + NameOf(Focus())));

  const QList<QWidget *> controls = ControlsShown();
  QVERIFY2(controls.size() > 12, qPrintable(Names(controls)));
  // Far more presses than controls: a control that keeps the key is found.
  const int limit = 4 * int(controls.size()) + 40;
  QString fault;
  const QList<QWidget *> forth = Round(start, false, limit, fault);
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  QStringList faults;
  for (QWidget *w : controls)
    if (forth.count(w) != 1) faults << QStringLiteral("%1 reached %2 times").arg(NameOf(w)).arg(forth.count(w));
  for (QWidget *w : forth) {
    if (!controls.contains(w)) faults << QStringLiteral("a stop at %1, which is no control shown").arg(NameOf(w));
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
      faults << QStringLiteral("a stop without a name: %1 (%2)")
                    .arg(NameOf(w), QString::fromLatin1(w->metaObject()->className()));
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n')) + "\nstops: " + Names(forth)));

  // SHIFT+Tab: the same stops the other way round.
  const QList<QWidget *> back = Round(start, true, limit, fault);
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  QList<QWidget *> expected(forth.rbegin() + 1, forth.rend());
  expected << start;
  QCOMPARE(Names(back), Names(expected));
}

void KeyboardTest::keysShowTheNextPage_data() {
  QTest::addColumn<QString>("on");     // the page shown first: "PAGE" or "PAGE > INNER"
  QTest::addColumn<QString>("from");   // the control with the focus; "tabs": the tab bar
  QTest::addColumn<int>("key");        // Qt::Key, with `keys` held
  QTest::addColumn<int>("keys");       // Qt::KeyboardModifiers
  QTest::addColumn<QString>("shows");  // the page shown afterwards ("設定": any of its pages)
  const int next = Qt::Key_Tab, previous = Qt::Key_Backtab, right = Qt::Key_Right, left = Qt::Key_Left;
  const int ctrl = Qt::ControlModifier, ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier), none = 0;
  const struct {
    const char *name, *on, *from;
    int key, keys;
    const char *shows;
  } rows[] = {
      {"tally by place, next", "運用地別集計", "ListView3", next, ctrl, "運用地別日計"},
      {"tally by place, back round", "運用地別集計", "ListView3", previous, ctrlShift, "色分けﾌﾞﾗｳｽﾞ"},
      {"daily tally, next", "運用地別日計", "ListView1", next, ctrl, "交信ﾃﾞｰﾀｰ"},
      {"QSO list, next", "交信ﾃﾞｰﾀｰ", "ListView2", next, ctrl, "設定"},
      {"QSO list, back", "交信ﾃﾞｰﾀｰ", "ListView2", previous, ctrlShift, "運用地別日計"},
      {"\"ｺﾋﾟｰ\" beside the tabs", "運用地別日計", "Button8", next, ctrl, "交信ﾃﾞｰﾀｰ"},
      {"settings tab: past the hidden page", "設定 > ﾌｧｲﾙ設定", "tabs", next, ctrl, "色分けﾌﾞﾗｳｽﾞ"},
      {"colour browse: past the hidden page", "色分けﾌﾞﾗｳｽﾞ", "Edit35", previous, ctrlShift, "設定 > ﾌｧｲﾙ設定"},
      {"colour browse, round to the first", "色分けﾌﾞﾗｳｽﾞ", "Edit35", next, ctrl, "運用地別集計"},
      {"clipboard editor's strip: the inner pages", "設定 > 抽出条件", "Button44", next, ctrl, "設定 > その他"},
      // The editor types Tab and is left with CTRL held: the page stays.
      {"clipboard editor: the page stays", "設定 > 抽出条件", "Memo_rich", next, ctrl, "設定 > 抽出条件"},
      {"prefecture list", "設定 > その他", "ListView4", next, ctrl, "設定 > ﾌｧｲﾙ設定"},
      {"award definitions, back", "設定 > ﾌｧｲﾙ設定", "ListView_MCSV", previous, ctrlShift, "設定 > その他"},
      {"road-station file text", "設定 > MCSV原本", "Memo1", next, ctrl, "設定 > DBﾓﾆﾀｰ"},
      {"DB monitor, round to the first", "設定 > DBﾓﾆﾀｰ", "ListView8", next, ctrl, "設定 > 抽出条件"},
      {"\"集計開始\" is outside the pages", "運用地別集計", "Button1", next, ctrl, "運用地別集計"},
      // The tab bar's own arrow keys.
      {"tab bar, arrow: past the hidden page", "設定 > その他", "tabs", right, none, "色分けﾌﾞﾗｳｽﾞ"},
      {"tab bar, arrow back: past the hidden page", "色分けﾌﾞﾗｳｽﾞ", "tabs", left, none, "設定 > その他"},
  };
  for (const auto &r : rows)
    QTest::newRow(r.name) << QString::fromUtf8(r.on) << QString::fromUtf8(r.from) << r.key << r.keys
                          << QString::fromUtf8(r.shows);
}

void KeyboardTest::keysShowTheNextPage() {
  QFETCH(QString, on);
  QFETCH(QString, from);
  QFETCH(int, key);
  QFETCH(int, keys);
  QFETCH(QString, shows);
  ShowPage(on);
  QCOMPARE(ShownPage(), on);
  QWidget *start = from == "tabs" ? TabBarOf(Pages()) : C(qPrintable(from));
  start->setFocus(Qt::OtherFocusReason);
  QCOMPARE(NameOf(Focus()), NameOf(start));
  Press(Qt::Key(key), Qt::KeyboardModifiers(keys));
  QCOMPARE(shows.contains(" > ") ? ShownPage() : ShownPage().section(" > ", 0, 0), shows);
  // The focus stays in the window, on a control that shows.
  QVERIFY2(Focus() && Focus()->isVisible(), qPrintable(NameOf(Focus())));
}

void KeyboardTest::hintIsTheDescription() {
  int hints = 0;
  QStringList faults;
  for (QWidget *window : {static_cast<QWidget *>(Main()), static_cast<QWidget *>(Sheet()),
                          static_cast<QWidget *>(Search()), static_cast<QWidget *>(Help())}) {
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets << window;
    for (QWidget *w : widgets) {
      if (w->toolTip().isEmpty()) continue;
      ++hints;
      QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
      if (!a || a->text(QAccessible::Description) != w->toolTip())
        faults << QStringLiteral("%1: \"%2\"").arg(NameOf(w), a ? a->text(QAccessible::Description) : QString());
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  QVERIFY2(hints > 100, qPrintable(QString::number(hints)));

  // The prefecture list, whose hint a screen reader did not get.
  QTableView *prefectures = C<QTableView>("ListView4");
  QCOMPARE(QAccessible::queryAccessibleInterface(prefectures)->text(QAccessible::Description),
           QStringLiteral("都道府県を選択 (「ｺｰﾄﾞ」列ｸﾘｯｸで選択行の上部ｿｰﾄ）"));
  // A hint that changes: the tally by place shows none while an operation runs.
  TallyListPage *places = Main()->Pages().tallyByPlacePage;
  QTableView *placeList = C<QTableView>("ListView3");
  const QString hint = placeList->toolTip();
  QVERIFY(!hint.isEmpty());
  places->SetHintsShown(false);
  QCOMPARE(QAccessible::queryAccessibleInterface(placeList)->text(QAccessible::Description), QString());
  places->SetHintsShown(true);
  QCOMPARE(QAccessible::queryAccessibleInterface(placeList)->text(QAccessible::Description), hint);
  // A description given of its own is kept when a hint comes.
  QLineEdit own(Main());
  own.setAccessibleDescription(QStringLiteral("own"));
  own.setToolTip(QStringLiteral("hint"));
  QCOMPARE(QAccessible::queryAccessibleInterface(&own)->text(QAccessible::Description), QStringLiteral("own"));
}

void KeyboardTest::colourEditorTypesTab() {
  ShowPage("設定 > 抽出条件");
  auto *editor = C<QPlainTextEdit>("Memo_rich");
  editor->clear();
  // A click into the editor, then the keys as the user types them.
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QCOMPARE(NameOf(Focus()), NameOf(editor));
  for (char c : {'A', 'B'}) QTest::keyClick(Main()->windowHandle(), c);
  Tab();
  for (char c : {'C', 'D'}) QTest::keyClick(Main()->windowHandle(), c);
  QCOMPARE(editor->toPlainText(), QStringLiteral("AB\tCD"));
  QCOMPARE(NameOf(Focus()), NameOf(editor));

  // CTRL+Tab goes on to the control after the editor, CTRL+SHIFT+Tab back to the one
  // before it; the text stays, and so does the page.
  Press(Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(NameOf(Focus()), NameOf(C("Button1")));  // "集計開始", the window's first control
  editor->setFocus(Qt::OtherFocusReason);
  Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(NameOf(Focus()), NameOf(C("Edit41")));  // the search box of the editor's strip
  QCOMPARE(editor->toPlainText(), QStringLiteral("AB\tCD"));
  QCOMPARE(ShownPage(), QStringLiteral("設定 > 抽出条件"));
  editor->clear();
}

void KeyboardTest::otherWindowsStopsAreNamed_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("sheet window") << "sheet";
  QTest::newRow("search dialog") << "search";
}

// The sheet window and the search dialog with the keyboard: every stop of the Tab key is a
// control that a screen reader names, of a kind it can say (not a nameless pane).
void KeyboardTest::otherWindowsStopsAreNamed() {
  QFETCH(QString, window);
  QWidget *top = window == "sheet" ? static_cast<QWidget *>(Sheet()) : static_cast<QWidget *>(Search());
  // Once the window shows and is active: Tab until the focus is back where it began.
  QList<QWidget *> stops;
  QString fault;
  auto walk = [&] {
    top->activateWindow();
    if (!QTest::qWaitForWindowActive(top, kEventWaitMs)) {
      fault = QStringLiteral("the window did not become active");
      return;
    }
    QWidget *start = top->focusWidget();
    for (int press = 0; press < 60 && start && (stops.isEmpty() || stops.last() != start); ++press) {
      QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
      stops << QApplication::focusWidget();
    }
    if (!start || stops.last() != start) fault = QStringLiteral("the focus does not come round: ") + Names(stops);
  };
  if (window == "search") {
    // The dialog waits for its answer: the walk runs while it does, and ends it.
    QTimer::singleShot(0, Search(), [&] {
      walk();
      Search()->reject();
    });
    Search()->ShowSheetSearch(Sheet());
  } else {
    Sheet()->show();
    walk();
  }
  Sheet()->hide();
  Main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
  QVERIFY2(fault.isEmpty(), qPrintable(fault));
  QStringList faults;
  for (QWidget *w : stops) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    if (!a || a->text(QAccessible::Name).trimmed().isEmpty() || a->role() == QAccessible::Client)
      faults << QStringLiteral("%1 (%2, role %3)")
                    .arg(NameOf(w), QString::fromLatin1(w->metaObject()->className()))
                    .arg(a ? int(a->role()) : -1);
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n") + "\nstops: " + Names(stops)));
}

// The find dialog's word box is heard by one name, "検索ワード", empty or with a word in it,
// and the word by its text box. Qt's own object of a combo box says its text as its name:
// the box was "検索ワード" empty and "アワード" once that word stood in it.
void KeyboardTest::findWordBoxKeepsItsName() {
  QStringList names, words;
  QTimer::singleShot(0, Search(), [&] {
    auto *box = Search()->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    for (const QString &word : {QString(), QStringLiteral("アワード")}) {
      box->setEditText(word);
      names << QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
      words << QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Value);
    }
    Search()->reject();
  });
  Search()->ShowSheetSearch(Sheet());
  Sheet()->hide();
  Main()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
  QCOMPARE(names, QStringList({QStringLiteral("検索ワード"), QStringLiteral("検索ワード")}));
  QCOMPARE(words, QStringList({QString(), QStringLiteral("アワード")}));
}

void KeyboardTest::everyStopIsInSight_data() { tabGoesOnceRoundEveryPage_data(); }

// In a window far smaller than its pages, every stop of the Tab key round a page is in
// sight, whatever the scroll areas showed before the key: each area around the stop has
// scrolled to it, also when the key came from outside the area (from the tab bar into a
// page scrolled to its end, from the colour editor with CTRL+Tab back to "集計開始" at the
// window's top). Those stops stayed out of sight: Qt scrolls only the areas the key
// passes through from the control it leaves.
void KeyboardTest::everyStopIsInSight() {
  QFETCH(QString, page);
  QFETCH(QString, inner);
  const QSize size = Main()->size();
  const auto sizeBack = qScopeGuard([&] { Main()->resize(size); });
  Main()->resize(480, 320);
  QVERIFY(QTest::qWaitForWindowActive(Main(), kEventWaitMs));
  ShowPage(inner.isEmpty() ? page : page + " > " + inner);
  QWidget *start = C("Button1");  // "集計開始"
  start->setFocus(Qt::OtherFocusReason);
  QStringList outOfSight;
  bool round = false;
  for (int press = 0; press < 400 && !round; ++press) {
    // Every area scrolled to its end, as the wheel or a round to the last controls leaves
    // it; not under a date picker, which keeps the focus while the key steps through its
    // fields.
    QApplication::processEvents();
    for (QScrollArea *area : Main()->findChildren<QScrollArea *>()) {
      if (qobject_cast<QAbstractSpinBox *>(Focus())) break;
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    }
    Step(false);
    QWidget *now = Focus();
    QVERIFY(now);
    if (!InSight(now) && !outOfSight.contains(NameOf(now))) outOfSight << NameOf(now);
    round = now == start;
  }
  QVERIFY2(round, qPrintable(NameOf(Focus())));
  QVERIFY2(outOfSight.isEmpty(), qPrintable("out of sight: " + outOfSight.join(", ")));
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
