#include "BrowserAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWebEngineView>

namespace {

// The tree the page of `view` gives of itself (the engine lists it as the view's only
// child); none while the page gives none.
QAccessibleInterface *PageTree(QWebEngineView *view) {
  QAccessibleInterface *viewObject = view ? QAccessible::queryAccessibleInterface(view) : nullptr;
  return viewObject && viewObject->isValid() && viewObject->childCount() > 0 ? viewObject->child(0) : nullptr;
}

class AccessibleInnerView : public QAccessibleWidget {
 public:
  AccessibleInnerView(QWidget *inner, QWebEngineView *view)
      : QAccessibleWidget(inner, QAccessible::WebDocument), view_(view) {}

  bool isValid() const override { return view_ && QAccessibleWidget::isValid(); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = view_ ? view_->accessibleName() : QString();
      return name.isEmpty() && view_ ? view_->title() : name;
    }
    return QAccessibleWidget::text(t);
  }

  // The engine takes the focus for the page through this widget: the page's tree says
  // where the focus is inside the page when there is one.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (PageTree(view_)) s.focused = false;
    return s;
  }

  // The same children as the view: the page's tree.
  int childCount() const override { return PageTree(view_) ? 1 : 0; }
  QAccessibleInterface *child(int index) const override { return index == 0 ? PageTree(view_) : nullptr; }
  int indexOfChild(const QAccessibleInterface *child) const override {
    return child && child == PageTree(view_) ? 0 : -1;
  }
  QAccessibleInterface *focusChild() const override {
    QAccessibleInterface *page = PageTree(view_);
    return page ? page->focusChild() : nullptr;
  }

 private:
  QPointer<QWebEngineView> view_;
};

}  // namespace

void MakeBrowserViewReadable(QWebEngineView *view) {
  QWidget *inner = view ? view->focusProxy() : nullptr;
  if (!inner) return;
  QAccessibleInterface *now = QAccessible::queryAccessibleInterface(inner);
  if (dynamic_cast<AccessibleInnerView *>(now)) return;
  // The engine registered its own object for the widget, which no factory replaces.
  if (now) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(now));
  QAccessible::registerAccessibleInterface(new AccessibleInnerView(inner, view));
}
