// An accessible object that answers as Qt's own object of the same widget does, but for
// what a subclass answers otherwise. Qt's own objects of item views and combo boxes are
// not exported to be derived from; this stands in front of one instead.
//
// An accessible factory asked for a widget's object makes Qt's own first, through
// QtOwnAccessible, and gives the object it stands in front of in its place:
//
//   if (className == "QTableView") {
//     if (MakingQtOwn(object)) return nullptr;  // Qt's own is being made
//     if (QAccessibleInterface *own = QtOwnAccessible(object)) return new MyObject(object, own);
//   }
//
// Qt's own object stays registered under its id, which the object in front of it holds;
// the one in front of a widget's object deletes it with itself. Qt's cache then knows two
// objects for the one widget; the widget is answered for by the one made last, the one in
// front. An object in front of one of the children Qt's own object makes (a cell of a
// table) leaves that child to its maker.
#pragma once

#include <QAccessibleInterface>

// Qt's own accessible object of `object`, made by the factories installed before ours
// and by Qt's: while it is made, MakingQtOwn(object) is true. Null when Qt has none.
QAccessibleInterface *QtOwnAccessible(QObject *object);
// Whether Qt's own object of `object` is being made now: a factory of ours then makes none.
bool MakingQtOwn(const QObject *object);

class AccessibleOverQt : public QAccessibleInterface {
 public:
  enum class Own { Deleted, LeftToItsMaker };
  // Stands in front of `own`, Qt's own object, which goes with this one when `ending` says
  // it is Deleted.
  AccessibleOverQt(QAccessibleInterface *own, Own ending);
  ~AccessibleOverQt() override;

  // Qt's own object; null once it is gone.
  QAccessibleInterface *QtOwn() const;

  bool isValid() const override;
  QObject *object() const override;
  QWindow *window() const override;
  QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
  QAccessibleInterface *focusChild() const override;
  QAccessibleInterface *childAt(int x, int y) const override;
  QAccessibleInterface *parent() const override;
  QAccessibleInterface *child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface *child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString &text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QColor foregroundColor() const override;
  QColor backgroundColor() const override;
  void *interface_cast(QAccessible::InterfaceType type) override;

 private:
  QAccessible::Id own_;
  Own ending_;
};
