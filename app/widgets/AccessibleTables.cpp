/*
 * Puts objects of its own in front of Qt's objects of a QTableView and of its cells, forwarding
 * all but what concerns the focus. AccessibleTablesFactory makes Qt's own object through
 * QtOwnAccessible and wraps it. The table wraps each Qt cell it hands out in an AccessibleCell,
 * found again through a map from the Qt cell's id to the wrapper's id, and after each model change
 * drops wrappers whose Qt cell has gone. A cell says it is focused only while its view has the
 * keyboard focus, and the table has a focus child only then. CurrentCellTeller, attached to the
 * view, posts a Focus event for the current cell after the view takes the focus.
 */
#include "AccessibleTables.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include "AccessibleOverQt.h"

namespace {

// A cell of a table: Qt's own, but it has the focus only while its table has it.
class AccessibleCell : public AccessibleOverQt, public QAccessibleTableCellInterface {
 public:
  AccessibleCell(QAbstractItemView *view, QAccessibleInterface *own)
      : AccessibleOverQt(own, Own::LeftToItsMaker), view_(view) {}

  QAccessible::State state() const override {
    QAccessible::State s = AccessibleOverQt::state();
    // Qt's flag is kept only while the view has the focus; a view that is gone clears it.
    s.focused = s.focused && view_ && view_->hasFocus();
    return s;
  }
  // The parent is the object in front of the table, not Qt's own table, so a walk up the tree
  // stays on these objects.
  QAccessibleInterface *parent() const override { return Table(); }
  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface *>(this);
    return AccessibleOverQt::interface_cast(type);
  }

  bool isSelected() const override { return Cell() && Cell()->isSelected(); }
  QList<QAccessibleInterface *> columnHeaderCells() const override {
    return Cell() ? Cell()->columnHeaderCells() : QList<QAccessibleInterface *>();
  }
  QList<QAccessibleInterface *> rowHeaderCells() const override {
    return Cell() ? Cell()->rowHeaderCells() : QList<QAccessibleInterface *>();
  }
  int columnIndex() const override { return Cell() ? Cell()->columnIndex() : -1; }
  int rowIndex() const override { return Cell() ? Cell()->rowIndex() : -1; }
  int columnExtent() const override { return Cell() ? Cell()->columnExtent() : 0; }
  int rowExtent() const override { return Cell() ? Cell()->rowExtent() : 0; }
  QAccessibleInterface *table() const override { return Table(); }

 private:
  // Looked up through the id on each call, so it is null once Qt has deleted its cell, and every
  // forwarding method above then answers empty.
  QAccessibleTableCellInterface *Cell() const {
    QAccessibleInterface *own = QtOwn();
    return own ? own->tableCellInterface() : nullptr;
  }
  // The view's accessible object, which is the AccessibleTable in front since it was made last for
  // the view.
  QAccessibleInterface *Table() const { return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr; }

  QPointer<QAbstractItemView> view_;
};

// A table: Qt's own, its cells each behind an AccessibleCell.
class AccessibleTable : public AccessibleOverQt, public QAccessibleTableInterface {
 public:
  AccessibleTable(QAbstractItemView *view, QAccessibleInterface *own)
      : AccessibleOverQt(own, Own::Deleted), view_(view) {}
  ~AccessibleTable() override {
    // Only the wrappers are deleted here; Qt's own table is deleted by the base class, since it
    // was made with Own::Deleted.
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  }

  // Every path that hands out children goes through CellOver, so a Qt cell does not reach a screen
  // reader unwrapped.
  QAccessibleInterface *child(int index) const override { return CellOver(AccessibleOverQt::child(index)); }
  QAccessibleInterface *childAt(int x, int y) const override { return CellOver(AccessibleOverQt::childAt(x, y)); }
  QAccessibleInterface *focusChild() const override {
    // With the view unfocused there is no focus child, whatever Qt's table says.
    return view_ && view_->hasFocus() ? CellOver(AccessibleOverQt::focusChild()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface *child) const override {
    // A wrapper is not one of Qt's children, so its Qt cell is looked up first; TellCurrentCell
    // relies on this to find the current cell's index.
    return AccessibleOverQt::indexOfChild(OwnOf(child));
  }
  void *interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
    return AccessibleOverQt::interface_cast(type);
  }

  QAccessibleInterface *caption() const override { return Own() ? Own()->caption() : nullptr; }
  QAccessibleInterface *summary() const override { return Own() ? Own()->summary() : nullptr; }
  QAccessibleInterface *cellAt(int row, int column) const override {
    return Own() ? CellOver(Own()->cellAt(row, column)) : nullptr;
  }
  int selectedCellCount() const override { return Own() ? Own()->selectedCellCount() : 0; }
  QList<QAccessibleInterface *> selectedCells() const override {
    QList<QAccessibleInterface *> cells = Own() ? Own()->selectedCells() : QList<QAccessibleInterface *>();
    // Each cell in the list is replaced in place by its wrapper; other entries pass through
    // unchanged.
    for (QAccessibleInterface *&cell : cells) cell = CellOver(cell);
    return cells;
  }
  QString columnDescription(int column) const override { return Own() ? Own()->columnDescription(column) : QString(); }
  QString rowDescription(int row) const override { return Own() ? Own()->rowDescription(row) : QString(); }
  int columnCount() const override { return Own() ? Own()->columnCount() : 0; }
  int rowCount() const override { return Own() ? Own()->rowCount() : 0; }
  int selectedColumnCount() const override { return Own() ? Own()->selectedColumnCount() : 0; }
  int selectedRowCount() const override { return Own() ? Own()->selectedRowCount() : 0; }
  QList<int> selectedColumns() const override { return Own() ? Own()->selectedColumns() : QList<int>(); }
  QList<int> selectedRows() const override { return Own() ? Own()->selectedRows() : QList<int>(); }
  bool isColumnSelected(int column) const override { return Own() && Own()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return Own() && Own()->isRowSelected(row); }
  bool selectRow(int row) override { return Own() && Own()->selectRow(row); }
  bool selectColumn(int column) override { return Own() && Own()->selectColumn(column); }
  bool unselectRow(int row) override { return Own() && Own()->unselectRow(row); }
  bool unselectColumn(int column) override { return Own() && Own()->unselectColumn(column); }

  // Qt's own table drops or moves its cells as the rows change; a cell whose own cell went
  // goes too.
  void modelChange(QAccessibleTableModelChangeEvent *event) override {
    // Qt's table is updated first; the loop then tests each key, a Qt cell's id, and deletes the
    // wrapper of any that no longer resolves, so cells Qt still holds keep their wrappers.
    if (Own()) Own()->modelChange(event);
    for (auto it = cells_.begin(); it != cells_.end();) {
      if (QAccessible::accessibleInterface(it.key())) {
        ++it;
        continue;
      }
      QAccessible::deleteAccessibleInterface(it.value());
      // erase returns the next entry, so the iterator is not advanced here.
      it = cells_.erase(it);
    }
  }

 private:
  QAccessibleTableInterface *Own() const {
    QAccessibleInterface *own = QtOwn();
    return own ? own->tableInterface() : nullptr;
  }

  // The cell in front of Qt's own cell `own`; any other child (a header, the corner button)
  // as it is.
  QAccessibleInterface *CellOver(QAccessibleInterface *own) const {
    // Anything without the cell interface or the Cell role, such as a header, passes through, as
    // does everything once the view is gone.
    if (!own || !view_ || !own->tableCellInterface() || own->role() != QAccessible::Cell) return own;
    const QAccessible::Id ownId = QAccessible::uniqueId(own);
    // An unseen Qt cell gives id 0 and a wrapper id that no longer resolves gives null; both make
    // a new wrapper, whose id replaces the old entry.
    if (QAccessibleInterface *cell = QAccessible::accessibleInterface(cells_.value(ownId))) return cell;
    auto *cell = new AccessibleCell(view_, own);
    cells_.insert(ownId, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // Qt's own cell behind `child`, or `child` itself.
  static const QAccessibleInterface *OwnOf(const QAccessibleInterface *child) {
    // The child may be any interface, so only a real AccessibleCell is unwrapped.
    if (auto *cell = dynamic_cast<const AccessibleCell *>(child)) return cell->QtOwn();
    return child;
  }

  QPointer<QAbstractItemView> view_;
  mutable QHash<QAccessible::Id, QAccessible::Id> cells_;  // Qt's own cell -> the cell in front
};

// Tells the current cell of a table as taking the focus once the table has taken it, after
// Qt has told the table itself.
class CurrentCellTeller : public QObject {
 public:
  // Parented to the view, so it is deleted with it; the factory makes one each time it makes a
  // table object.
  explicit CurrentCellTeller(QAbstractItemView *view) : QObject(view), view_(view) { view->installEventFilter(this); }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    // Does nothing unless an accessibility client is active; the queued call lets the cell's Focus
    // event come after Qt's own one for the table.
    if (event->type() == QEvent::FocusIn && QAccessible::isActive())
      QMetaObject::invokeMethod(this, &CurrentCellTeller::TellCurrentCell, Qt::QueuedConnection);
    // Returns false so the view still handles its FocusIn.
    return false;
  }

 private:
  void TellCurrentCell() {
    const QModelIndex current = view_->currentIndex();
    // Checked again when the queued call runs: the focus may have moved on, or the view may have
    // no current index.
    if (!view_->hasFocus() || !current.isValid()) return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view_);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(current.row(), current.column()) : nullptr;
    // The index is the wrapper's among the table's children, through indexOfChild's lookup of Qt's
    // cell; -1 when it is not found.
    const int index = cell ? table->indexOfChild(cell) : -1;
    if (index < 0) return;
    QAccessibleEvent focus(view_, QAccessible::Focus);
    // With the child index set, the event names the cell rather than the table.
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
  }

  QAbstractItemView *view_;
};

}  // namespace

QAccessibleInterface *AccessibleTablesFactory(const QString &className, QObject *object) {
  // Asked while Qt's own object of the view is being made, this factory stands aside so the others
  // make it.
  if (className != QLatin1String("QTableView") || MakingQtOwn(object)) return nullptr;
  auto *view = qobject_cast<QTableView *>(object);
  QAccessibleInterface *own = view ? QtOwnAccessible(view) : nullptr;
  if (!own) return nullptr;
  // Qt's own object is made and registered for the view now: this one stands in front
  // of it whatever it is.
  if (!own->tableInterface()) return new AccessibleOverQt(own, AccessibleOverQt::Own::Deleted);
  new CurrentCellTeller(view);
  return new AccessibleTable(view, own);
}
