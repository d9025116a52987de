/*
 * These are free helpers that the result lists share: reading and setting the single selected row,
 * scrolling to a row found by a jump, wiring header clicks and Enter to callbacks, copying a
 * cell's trimmed text to the clipboard, and adding named menu items. They keep no state; only the
 * Enter filter lives on, owned by its view.
 */
#include "ResultListUi.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

#include "Cp932.h"

namespace {

// Forwards Enter and Return to a handler and lets the view have the key as well.
class EnterKeyFilter : public QObject {
 public:
  EnterKeyFilter(QObject *parent, std::function<void(int)> handler) : QObject(parent), handler_(std::move(handler)) {}

 protected:
  // The base result, false here, lets the view still handle the key; the handler runs first and
  // gets the key so it can tell Return from Enter.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) handler_(key);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int)> handler_;
};

}  // namespace

void MakeSingleRowSelection(QAbstractItemView *view) {
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

int SelectedRow(const QAbstractItemView *view) {
  const QItemSelectionModel *selection = view->selectionModel();
  if (!selection) return -1;
  // Under whole-row selection the selected row is returned whole; only the first is taken.
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

int CurrentRow(const QAbstractItemView *view) {
  const QModelIndex current = view->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void SelectListRow(QAbstractItemView *view, int row) {
  QAbstractItemModel *model = view->model();
  // A missing model or an out-of-range row leaves the selection unchanged.
  if (!model || row < 0 || row >= model->rowCount()) return;
  view->selectionModel()->setCurrentIndex(model->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ShowRowAtTop(QTableView *view, int row) {
  // The focus comes first here, but last in ShowRowInView; both select the row before scrolling to
  // it.
  view->setFocus();
  SelectListRow(view, row);
  view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void ShowRowInView(QTableView *view, int row) {
  SelectListRow(view, row);
  view->scrollTo(view->model()->index(row, 0), QAbstractItemView::EnsureVisible);
  view->setFocus();
}

void ConnectHeaderClicks(QTableView *view, QObject *context, std::function<void(int)> left,
                         std::function<void(int)> right) {
  QHeaderView *header = view->horizontalHeader();
  header->setSectionsClickable(true);
  QObject::connect(header, &QHeaderView::sectionClicked, context, std::move(left));
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  // Both connections end with `context`; logicalIndexAt gives -1 for a point outside any column.
  QObject::connect(header, &QWidget::customContextMenuRequested, context,
                   [header, right = std::move(right)](const QPoint &pos) { right(header->logicalIndexAt(pos)); });
}

void OnEnterKey(QAbstractItemView *view, std::function<void(int)> handler) {
  // The filter is parented to the view and goes with it; each call adds one more filter.
  view->installEventFilter(new EnterKeyFilter(view, std::move(handler)));
}

QString ListCellText(const QAbstractItemView *view, int row, int column) {
  const QAbstractItemModel *model = view->model();
  if (!model || row < 0 || column < 0) return {};
  return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

void SetClipboardCellText(const QString &text, CellTrim trim) {
  const std::string bytes = Cp932Encode(text);
  // For example, text ending "  \r\n" loses those bytes; with Both, leading blanks go too.
  const std::string_view cut = trim == CellTrim::Both ? TrimBytes(bytes) : TrimRightBytes(bytes);
  QGuiApplication::clipboard()->setText(Cp932Decode(cut));
}

void CopyCurrentCellOfColumn(QAbstractItemView *view, int column) {
  const int row = CurrentRow(view);
  if (column < 0 || row < 0) return;
  SetClipboardCellText(ListCellText(view, row, column), CellTrim::Right);
}

QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption) {
  // A separator still gets the object name.
  QAction *item = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  return item;
}
