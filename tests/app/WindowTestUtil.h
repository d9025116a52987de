// Tests make the program's windows as the program does (AppWindows) and reach their
// controls by the names the forms give them.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QString>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "AppData.h"
#include "AppWindows.h"
#include "EventWait.h"
#include "HamlogImport.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "SearchDialog.h"
#include "SheetWindow.h"

// How a test answers the copy prompt: a click on the button, or the Return key on it (the
// keyboard alone, as with CTRL+Return on the default "はい").
enum class PromptPress { Click, ReturnKey };

// Answers the copy prompt as soon as it shows, on its button of `caption`, with `keys`
// held (CTRL: the tally at once; CTRL+SHIFT: today only).
inline void AnswerCopyPrompt(const QString &caption, Qt::KeyboardModifiers keys,
                             PromptPress press = PromptPress::Click) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, caption, keys, press] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    for (QAbstractButton *button : box->buttons()) {
      if (button->text() != caption) continue;
      poll->stop();
      poll->deleteLater();
      if (keys & Qt::ControlModifier) QTest::keyPress(button, Qt::Key_Control, keys);
      if (press == PromptPress::ReturnKey)
        QTest::keyClick(button, Qt::Key_Return, keys);
      else
        QTest::mouseClick(button, Qt::LeftButton, keys);
      return;
    }
  });
  poll->start(20);
}

// The windows of the test program; made and destroyed by the tests.
inline AppWindows &Windows() {
  static auto *windows = new AppWindows;
  return *windows;
}
inline MainWindow *Main() { return Windows().Main(); }
// The windows as the program starts them, the main window shown: its start-up timer brings
// the copy prompt up in the event loop (AnswerCopyPrompt, called before, answers it).
inline void StartProgramWindows() {
  Windows().MakeMainWindow();
  Windows().MakeSheetWindow();
  Windows().MakeSearchDialog();
  Main()->show();
}
// The program's data under the windows, made with the main window.
inline AppData &Data() { return *Windows().Data(); }
inline SheetWindow *Sheet() { return Windows().Sheet(); }
inline SearchDialog *Search() { return Windows().Search(); }
inline HelpWindow *Help() { return Windows().Help(); }
// The sheet window's part of the settings, which the main window holds.
inline SheetSettings &SheetOptions() { return Main()->SheetWindowSettings(); }

// A control or menu item of `root` by its object name.
template <typename T = QWidget>
T *Find(const QObject *root, const char *name) {
  T *control = root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
  if (!control) throw std::runtime_error(std::string("no control ") + name);
  return control;
}
// Of the main window.
template <typename T = QWidget>
T *C(const char *name) {
  return Find<T>(Main(), name);
}
// Of the sheet window.
template <typename T = QObject>
T *S(const char *name) {
  return Find<T>(Sheet(), name);
}

// An item of one of the main window's pop-up menus, looked up in its menu: the item
// names of different windows' menus repeat (the sheet window has an "F1" too).
inline QAction *MenuItem(const char *menu, const char *item) { return Find<QAction>(C<QMenu>(menu), item); }

// Shows the pages that hold the control, as a user opens them before using it.
inline void ShowControl(QWidget *w) {
  for (QWidget *child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
    if (auto *stack = qobject_cast<QStackedWidget *>(parent)) stack->setCurrentWidget(child);
}

// Scrolls the scroll areas around `w`, innermost first, until its point `at` shows, as a
// user scrolls to a control before clicking it (a window scrolls on a small screen).
inline void ScrollToPoint(QWidget *w, QPoint at) {
  for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    auto *scroll = qobject_cast<QScrollArea *>(p);
    if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(w)) continue;
    const QPoint inContent = w->mapTo(scroll->widget(), at);
    scroll->ensureVisible(inContent.x(), inContent.y());
  }
}

// A right click as the window system delivers it: the press reaches the control under
// the point, and the window makes the context-menu event of it. `at` is in `w`.
inline void RightClickAt(QWidget *w, QPoint at) {
  ScrollToPoint(w, at);
  QWidget *top = w->window();
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, Qt::NoModifier, w->mapTo(top, at));
}

// A click on row `row` of a list, on its column `column`, scrolled into view first, as a
// user clicks a row.
inline void RowClick(QTableView *list, int row, int column = 1) {
  const QModelIndex cell = list->model()->index(row, column);
  list->scrollTo(cell);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(cell).center());
}

// A click on the title of column `column` of a list with `keys` held, which are let go
// afterwards as a user lets go of them (the keyboard state the window system reports
// then holds nothing).
inline void HeaderClick(QTableView *list, int column, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QHeaderView *header = list->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, keys,
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  if (keys != Qt::NoModifier) QTest::keyRelease(list, Qt::Key_Shift, Qt::NoModifier);
}

// Types a prefecture pattern into the top bar (Edit24) and ticks "未運用地を集計に追加"
// (CheckBox50), which the pattern enables, as a user does: the places of that prefecture
// not operated yet join the lists.
inline void AddNotOperatedPlaces(const QString &pattern) {
  QLineEdit *prefectures = C<QLineEdit>("Edit24");
  prefectures->setFocus();
  prefectures->selectAll();
  QTest::keyClicks(prefectures, pattern);
  if (!C<QCheckBox>("CheckBox50")->isChecked()) QTest::mouseClick(C<QCheckBox>("CheckBox50"), Qt::LeftButton);
}

// The main window on the copies already in its data folder: imported without the
// start-up prompt, shown, with the places of `notOperated` not operated yet added as a
// user adds them. Callers check QTest::currentTestFailed() afterwards.
inline void OpenMainWindowOnCopies(const QString &notOperated) {
  Windows().MakeMainWindow();
  Main()->StartupCopyTimer().stop();  // no start-up copy prompt
  QCOMPARE(ImportHamlogTable(HamlogImportMode::Logbook, Data().logbook).status, HamlogImportStatus::Imported);
  QCOMPARE(ImportHamlogTable(HamlogImportMode::Master, Data().master).status, HamlogImportStatus::Imported);
  Main()->Pages().otherPage->BuildPrefectureList();
  Main()->show();
  QVERIFY(QTest::qWaitForWindowExposed(Main(), kEventWaitMs));
  AddNotOperatedPlaces(notOperated);
  QVERIFY(C<QCheckBox>("CheckBox50")->isChecked());
}

// Shows every tab of PageControl1 in turn, and on " 設定 " every tab of PageControl2, and
// calls `visit` with where it is ("運用地別集計", " 設定 /抽出条件" ...). The J-Cluster
// page's tab is hidden outside J-Cluster mode; its page is shown all the same, and the tab
// hidden again afterwards.
template <typename Visit>
void ForEveryPage(Visit visit) {
  QTabWidget *pages = C<QTabWidget>("PageControl1");
  QTabWidget *settings = C<QTabWidget>("PageControl2");
  for (int i = 0; i < pages->count(); ++i) {
    const bool tabShown = pages->isTabVisible(i);
    pages->setTabVisible(i, true);
    pages->setCurrentIndex(i);
    const int subPages = pages->currentWidget()->isAncestorOf(settings) ? settings->count() : 1;
    for (int j = 0; j < subPages; ++j) {
      if (subPages > 1) settings->setCurrentIndex(j);
      QApplication::processEvents();
      visit(pages->tabText(i) + (subPages > 1 ? "/" + settings->tabText(j) : QString()));
    }
    pages->setTabVisible(i, tabShown);
  }
}
