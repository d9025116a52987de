/*
 * Forwards every accessible query to Qt's own object of a widget, found again by its id on each
 * call, so a subclass overrides only what it answers otherwise. QtOwnAccessible sets a file-wide
 * marker to the object for the length of one queryAccessibleInterface call. MakingQtOwn lets a
 * factory see that marker and return null, so Qt's factories make the object. Each forwarding
 * method answers an empty value once the id no longer resolves: null, zero, -1, an empty string,
 * rectangle or colour, NoRole, or a state marked invalid.
 */
#include "AccessibleOverQt.h"

#include <QColor>
#include <QRect>
#include <QScopedValueRollback>

namespace {

// The object whose accessible object Qt's factories are making now (one at a time: it is
// made on the GUI thread, and a factory asked for it makes nothing more while it is).
const QObject *makingQtOwn = nullptr;

}  // namespace

QAccessibleInterface *QtOwnAccessible(QObject *object) {
  // The rollback puts the previous marker back when the query returns, so the marker names an
  // object only while its own object is being made.
  const QScopedValueRollback<const QObject *> making(makingQtOwn, object);
  return QAccessible::queryAccessibleInterface(object);
}

// A null object never matches, so a null marker makes no factory stand aside.
bool MakingQtOwn(const QObject *object) { return object && object == makingQtOwn; }

// Only the id is kept: uniqueId registers `own` if it is not yet, and accessibleInterface of that
// id gives null rather than a stale pointer once Qt has deleted the object.
AccessibleOverQt::AccessibleOverQt(QAccessibleInterface *own, Own ending)
    : own_(QAccessible::uniqueId(own)), ending_(ending) {}

AccessibleOverQt::~AccessibleOverQt() {
  // Only an object in front of a widget's own object deletes it; a child's own object, such as a
  // table cell, stays with the object that made it.
  if (ending_ == Own::Deleted) QAccessible::deleteAccessibleInterface(own_);
}

QAccessibleInterface *AccessibleOverQt::QtOwn() const { return QAccessible::accessibleInterface(own_); }

bool AccessibleOverQt::isValid() const {
  QAccessibleInterface *own = QtOwn();
  return own && own->isValid();
}

QObject *AccessibleOverQt::object() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->object() : nullptr;
}

QWindow *AccessibleOverQt::window() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->window() : nullptr;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> AccessibleOverQt::relations(
    QAccessible::Relation match) const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->relations(match) : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
}

QAccessibleInterface *AccessibleOverQt::focusChild() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->focusChild() : nullptr;
}

QAccessibleInterface *AccessibleOverQt::childAt(int x, int y) const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->childAt(x, y) : nullptr;
}

QAccessibleInterface *AccessibleOverQt::parent() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->parent() : nullptr;
}

QAccessibleInterface *AccessibleOverQt::child(int index) const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->child(index) : nullptr;
}

int AccessibleOverQt::childCount() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->childCount() : 0;
}

int AccessibleOverQt::indexOfChild(const QAccessibleInterface *child) const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->indexOfChild(child) : -1;
}

QString AccessibleOverQt::text(QAccessible::Text t) const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->text(t) : QString();
}

void AccessibleOverQt::setText(QAccessible::Text t, const QString &text) {
  if (QAccessibleInterface *own = QtOwn()) own->setText(t, text);
}

QRect AccessibleOverQt::rect() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->rect() : QRect();
}

QAccessible::Role AccessibleOverQt::role() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->role() : QAccessible::NoRole;
}

QAccessible::State AccessibleOverQt::state() const {
  QAccessibleInterface *own = QtOwn();
  if (own) return own->state();
  // A default state would read as a live object with no flags; marking it invalid agrees with
  // isValid returning false.
  QAccessible::State gone;
  gone.invalid = true;
  return gone;
}

QColor AccessibleOverQt::foregroundColor() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->foregroundColor() : QColor();
}

QColor AccessibleOverQt::backgroundColor() const {
  QAccessibleInterface *own = QtOwn();
  return own ? own->backgroundColor() : QColor();
}

// A pointer returned here points into Qt's own object, not this one; subclasses answer the types
// they implement themselves before falling through to this.
void *AccessibleOverQt::interface_cast(QAccessible::InterfaceType type) {
  QAccessibleInterface *own = QtOwn();
  return own ? own->interface_cast(type) : nullptr;
}
