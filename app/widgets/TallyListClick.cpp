/*
 * Handles a header click on a tally list. It reads the held keys, then either copies a cell to the
 * clipboard or sorts the model's rows in place and selects the row that was selected before.
 */
#include "TallyListClick.h"

#include <QTableView>

#include "ListModels.h"
#include "PlaceOrder.h"
#include "ResultListUi.h"
#include "WinApi.h"

void TallyListColumnClick(QTableView *view, ReportItemModel *model, int column, const TallyRunState &lastRun,
                          CodeOrderState &order) {
  const ModifierKeys keys = CurrentModifierKeys();
  const int selected = SelectedRow(view);
  const int code = TallySortCodeOfClick(column, keys.shift, keys.ctrl);
  // A negative code means SHIFT alone: copy the cell and do not sort.
  if (code < 0) {
    // SHIFT: the selected row's cell, or an empty text without a selected row.
    const QString text = selected >= 0 ? ListCellText(view, selected, column) : QString();
    SetClipboardCellText(text, CellTrim::Both);
    if (selected >= 0) view->scrollTo(model->index(selected, 0));
    return;
  }
  // A negative column is reached here only for sort codes, and it is ignored.
  if (column < 0) return;
  std::vector<QStringList> rows = model->Rows();
  if (rows.empty()) return;
  const QStringList selectedRow = selected >= 0 ? rows[static_cast<size_t>(selected)] : QStringList();
  SortTallyListOnClick(rows, code, lastRun, order);
  int moved = -1;
  // The row is found again by its content; when several rows are equal, the first one wins.
  if (selected >= 0)
    for (size_t i = 0; i < rows.size() && moved < 0; ++i)
      if (rows[i] == selectedRow) moved = static_cast<int>(i);
  // The whole row set is replaced, so the selection is set again afterwards.
  model->SetRows(std::move(rows));
  if (moved >= 0) {
    SelectListRow(view, moved);
    view->scrollTo(model->index(moved, 0));
  }
}
