/*
 * Gives page controls, tab bars and a print preview's page view accessible objects of their own,
 * picked by class name in AccessiblePagesFactory. The tab bar's object makes one AccessibleTab per
 * tab index on demand, registers it with Qt and keeps its id, so later calls give the same object;
 * it deletes them all when it goes. A tab reads its bar at each call by its index, and says it has
 * the focus only when it is the current tab and the bar has the keyboard focus. The page control
 * takes its focused flag from being the focus widget itself.
 */
#include "AccessiblePages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGraphicsView>
#include <QHash>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// A tab's text as a screen reader says it: without the marks of its mnemonic.
QString WithoutMnemonic(const QString &text) {
  // Each & is dropped and the character after it kept as it is, so "Save && &Quit" reads "Save &
  // Quit"; a trailing & with nothing after it is kept.
  QString said;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    said += text[i];
  }
  return said;
}

QString TabName(const QTabBar *bar, int index) {
  const QString name = bar->accessibleTabName(index);
  // A name set for the tab wins; otherwise its shown text is said without the mnemonic marks.
  return name.isEmpty() ? WithoutMnemonic(bar->tabText(index)) : name;
}

// One tab of a tab bar, which has no widget of its own.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessibleTab(QTabBar *bar, int index) : bar_(bar), index_(index) {}

  // A tab holds only its index: once tabs are removed, an index at or past count reads invalid,
  // and a null bar pointer (the bar deleted) reads invalid too.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject *object() const override { return nullptr; }
  // The parent is asked only while the bar lives; with a null bar it would give no object.
  QWindow *window() const override { return isValid() ? parent()->window() : nullptr; }
  QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface *child(int) const override { return nullptr; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  int index() const { return index_; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return TabName(bar_, index_);
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString &) override {}

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const bool chosen = index_ == bar_->currentIndex();
    s.focusable = true;
    s.selectable = true;
    s.selected = chosen;
    // Being chosen is not enough: without the bar's own focus the tab would claim the focus while
    // another control has it.
    s.focused = chosen && bar_->hasFocus();
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    return s;
  }

  QRect rect() const override {
    // A hidden tab has no rectangle; tabRect is in the bar's coordinates and is mapped to the
    // screen.
    if (!isValid() || !bar_->isTabVisible(index_)) return {};
    const QRect tab = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
  }

  void *interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString &action) override {
    // Pressing makes the tab current, as a click does; any other action name is ignored.
    if (isValid() && action == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// A tab bar: its tabs, then its scroll buttons; named after its chosen tab.
class AccessibleTabBar : public QAccessibleWidget {
 public:
  explicit AccessibleTabBar(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~AccessibleTabBar() override {
    // The tabs were registered by this object, so they are deleted with it.
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  // Tabs come first, then scroll buttons: 3 tabs and 2 buttons make 5 children, and index 3 is the
  // first button.
  int childCount() const override { return bar()->count() + int(ScrollButtons().size()); }

  QAccessibleInterface *child(int index) const override {
    if (index < 0) return nullptr;
    if (index < bar()->count()) {
      // An index not in the map gives id 0, and accessibleInterface of an id that no longer
      // resolves gives null; either way no object is returned from here.
      if (QAccessible::Id id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
      auto *tab = new AccessibleTab(bar(), index);
      // Registering gives the tab an id through which Qt and this map find it again, so the same
      // index yields the same object on later calls.
      tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
      return tab;
    }
    const QList<QToolButton *> buttons = ScrollButtons();
    const int button = index - bar()->count();
    return button < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[button]) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface *child) const override {
    if (!child) return -1;
    // A tab is known by its role and by having this object as parent; only then is the cast to
    // AccessibleTab made.
    if (child->role() == QAccessible::PageTab && child->parent() == this)
      return static_cast<const AccessibleTab *>(child)->index();
    // Any other child counts only if its object is one of the scroll buttons, placed after all
    // tabs.
    const int button = int(ScrollButtons().indexOf(qobject_cast<QToolButton *>(child->object())));
    return button < 0 ? -1 : bar()->count() + button;
  }

  QAccessibleInterface *focusChild() const override {
    // The current tab is the focus child only while the bar itself has the keyboard focus; a
    // current index of -1 means no tabs.
    return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex()) : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    // The bar is named after its current tab, and unnamed when it has none.
    if (t == QAccessible::Name) return bar()->currentIndex() < 0 ? QString() : TabName(bar(), bar()->currentIndex());
    return QAccessibleWidget::text(t);
  }

 private:
  // The widget is always the QTabBar given to the constructor.
  QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }
  // The bar's buttons that scroll its tabs when they do not fit.
  QList<QToolButton *> ScrollButtons() const { return bar()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly); }

  // Filled from the const child(): tab index to the registered tab's id.
  mutable QHash<int, QAccessible::Id> tabs_;
};

// A page control: its tab bar takes the focus for it, so it never has it itself.
class AccessiblePageControl : public QAccessibleWidget {
 public:
  explicit AccessiblePageControl(QTabWidget *pages) : QAccessibleWidget(pages, QAccessible::Client) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Replaces the base flag: true only when this widget itself is the application's focus widget,
    // not when its tab bar is.
    s.focused = QApplication::focusWidget() == widget();
    return s;
  }
};

}  // namespace

// Any other class, or an object that does not cast, gets null, leaving it to the other factories
// and Qt's own.
QAccessibleInterface *AccessiblePagesFactory(const QString &className, QObject *object) {
  // A print preview's page view, a stop of the Tab key, is the picture of the page shown.
  if (className == QLatin1String("QGraphicsView") && qobject_cast<QPrintPreviewWidget *>(object->parent()))
    return new QAccessibleWidget(static_cast<QGraphicsView *>(object), QAccessible::Graphic);
  // The qobject_cast guards against a class name that does not match the object.
  if (className == QLatin1String("QTabBar"))
    if (auto *bar = qobject_cast<QTabBar *>(object)) return new AccessibleTabBar(bar);
  if (className == QLatin1String("QTabWidget"))
    if (auto *pages = qobject_cast<QTabWidget *>(object)) return new AccessiblePageControl(pages);
  return nullptr;
}
