#include "ControlConventions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "AccessibleComboBoxes.h"
#include "AccessiblePages.h"
#include "AccessibleTables.h"

namespace {

// The description last taken from the hint, kept beside it: a description other than
// that one was given to the control on purpose.
constexpr char kHintDescription[] = "kestovaHintDescription";
// Set on a text box of several lines that takes the Tab key as a character.
constexpr char kKeepsTabKeys[] = "kestovaKeepsTabKeys";

bool KeepsTabKeys(const QWidget *w) { return w->property(kKeepsTabKeys).toBool(); }

// CTRL+Tab and CTRL+SHIFT+Tab in a text box that takes the Tab key go on to the next or
// previous control, as Tab and SHIFT+Tab do elsewhere. True when the key was such a key.
bool LeaveTextBox(QWidget *box, QKeyEvent *key) {
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (!tab || !(key->modifiers() & Qt::ControlModifier) || !KeepsTabKeys(box)) return false;
  // The window takes a plain Tab as a step of the focus from the control that has it.
  QKeyEvent step(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
  QCoreApplication::sendEvent(box->window(), &step);
  key->accept();
  return true;
}

// The buttons of `button`'s exclusive group, itself among them: its button group, or the
// auto-exclusive buttons beside it; none when it belongs to no such group.
QList<QAbstractButton *> ExclusiveGroupOf(QAbstractButton *button) {
  if (QButtonGroup *group = button->group()) return group->exclusive() ? group->buttons() : QList<QAbstractButton *>();
  QList<QAbstractButton *> group;
  if (!button->autoExclusive() || !button->parentWidget()) return group;
  for (QAbstractButton *b : button->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
    if (b->autoExclusive() && !b->group() && b->isCheckable()) group << b;
  return group;
}

// The chosen button is the group's stop of the Tab key.
void StopAtChosenButton(QAbstractButton *chosen) {
  for (QAbstractButton *b : ExclusiveGroupOf(chosen))
    b->setFocusPolicy(b == chosen ? Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus)
                                  : Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus));
}

void FollowChoice(QRadioButton *radio) {
  QObject::connect(radio, &QAbstractButton::toggled, radio, [radio](bool on) {
    if (on) StopAtChosenButton(radio);
  });
  if (radio->isChecked()) StopAtChosenButton(radio);
}

// CTRL+Tab and CTRL+SHIFT+Tab show the next or previous page whose tab shows, round the
// end. Qt's own keys of a page control and of its tab bar would show a hidden page as
// well (the J-Cluster page outside its mode).
// True when the key was such a key for `pages`.
bool TurnPage(QTabWidget *pages, QKeyEvent *key) {
  const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
  if (!tab || !(key->modifiers() & Qt::ControlModifier) || pages->count() < 2) return false;
  const int step = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? -1 : 1;
  const int count = pages->count();
  for (int i = 1; i < count; ++i) {
    const int page = ((pages->currentIndex() + step * i) % count + count) % count;
    if (pages->isTabVisible(page) && pages->isTabEnabled(page)) {
      pages->setCurrentIndex(page);
      break;
    }
  }
  // The focus was on the page that went: the page control keeps it.
  if (!QApplication::focusWidget()) pages->tabBar()->setFocus(Qt::TabFocusReason);
  key->accept();
  return true;
}

// Left and Right on a tab bar choose the tab beside, the hidden tabs passed over as well;
// at either end nothing changes. True when the key was such a key.
bool StepTab(QTabBar *tabs, QKeyEvent *key) {
  if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) return false;
  const int step = key->key() == (tabs->isRightToLeft() ? Qt::Key_Right : Qt::Key_Left) ? -1 : 1;
  for (int tab = tabs->currentIndex() + step; tab >= 0 && tab < tabs->count(); tab += step)
    if (tabs->isTabVisible(tab) && tabs->isTabEnabled(tab)) {
      tabs->setCurrentIndex(tab);
      break;
    }
  key->accept();
  return true;
}

// A control the Tab key gave the focus to shows in every scroll area around it, the
// innermost first. Qt scrolls only the areas that the key passed through from the control
// it left: a stop reached from outside its area (from a page's tab bar, or by CTRL+Tab from
// a box that types the Tab key) stayed out of sight.
void ScrollIntoSight(QWidget *w) {
  for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (auto *area = qobject_cast<QScrollArea *>(p)) area->ensureWidgetVisible(w);
}

// A date picker tells a screen reader when the key (Tab, an arrow, a click) takes it on to
// another of its fields: the field's text is selected in the picker's inner edit, and the
// selection is told as the picker's own, where a screen reader listens and says what is
// selected. Qt tells it as the inner edit's, which is no control of its own (only the
// caret's move is the picker's), and nothing was heard.
void TellFieldSteps(QDateTimeEdit *picker) {
  auto *edit = picker->findChild<QLineEdit *>();
  if (!edit) return;
  QObject::connect(edit, &QLineEdit::selectionChanged, picker, [picker, edit] {
    if (!picker->hasFocus() || !edit->hasSelectedText() || !QAccessible::isActive()) return;
    QAccessibleTextSelectionEvent selection(picker, edit->selectionStart(), edit->selectionEnd());
    selection.setCursorPosition(edit->cursorPosition());
    QAccessible::updateAccessibility(&selection);
  });
}

void DescribeByHint(QWidget *w) {
  const QString hint = w->toolTip();
  const QString current = w->accessibleDescription();
  if (current == hint) return;
  if (!current.isEmpty() && current != w->property(kHintDescription).toString()) return;
  w->setProperty(kHintDescription, hint);
  w->setAccessibleDescription(hint);
}

// Every widget is polished once before it is first shown, which is before it can take the
// focus; the hint may come and change at any time.
class ControlConventions : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
      // The key comes to the page control when the control with the focus inside it
      // has left it.
      auto *key = static_cast<QKeyEvent *>(event);
      if (auto *pages = qobject_cast<QTabWidget *>(watched)) return TurnPage(pages, key);
      if (auto *tabs = qobject_cast<QTabBar *>(watched)) return StepTab(tabs, key);
      if (qobject_cast<QPlainTextEdit *>(watched) || qobject_cast<QTextEdit *>(watched))
        return LeaveTextBox(static_cast<QWidget *>(watched), key);
      return false;
    }
    if (type == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (auto *w = qobject_cast<QWidget *>(watched);
          w && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        ScrollIntoSight(w);
      return false;
    }
    if (type != QEvent::Polish && type != QEvent::ToolTipChange) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return false;
    DescribeByHint(w);
    if (type == QEvent::Polish) {
      if (auto *view = qobject_cast<QAbstractItemView *>(w))
        view->setTabKeyNavigation(false);
      else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
        text->setTabChangesFocus(!KeepsTabKeys(text));
      else if (auto *rich = qobject_cast<QTextEdit *>(w))
        rich->setTabChangesFocus(!KeepsTabKeys(rich));
      else if (auto *radio = qobject_cast<QRadioButton *>(w))
        FollowChoice(radio);
      else if (auto *picker = qobject_cast<QDateTimeEdit *>(w))
        TellFieldSteps(picker);
    }
    return false;
  }
};

}  // namespace

void KeepTabKeys(QPlainTextEdit *box) {
  box->setProperty(kKeepsTabKeys, true);
  box->setTabChangesFocus(false);
}

void InstallControlConventions(QCoreApplication *app) {
  static QPointer<QObject> installed;
  if (!app || installed) return;
  // What a screen reader learns of the controls Qt's own objects tell otherwise (Qt keeps
  // each factory once).
  for (QAccessible::InterfaceFactory factory :
       {AccessiblePagesFactory, AccessibleTablesFactory, AccessibleComboBoxesFactory})
    QAccessible::installFactory(factory);
  installed = new ControlConventions(app);
  app->installEventFilter(installed);
}
