/*
 * Builds the clipboard text of the result lists and fits a list's columns to its cells. Both kinds
 * of list go the same way: the model's header captions and cells are encoded with Cp932Encode, the
 * fixed-width table writer lays them out, and its bytes are decoded back to a QString. A tally
 * list's cells come from the model's Rows(), while the QSO list hands over its Store() as it is.
 */
#include "TableCopy.h"

#include <QHeaderView>
#include <QTableView>

#include "Cp932.h"
#include "ListModels.h"
#include "QsoList.h"
#include "TableCopyText.h"

namespace {

// Gives one caption per model column, in column order, taken from the display role of the
// horizontal header; a model with no columns gives an empty vector.
std::vector<std::string> Captions(const QAbstractItemModel &model) {
  std::vector<std::string> captions;
  for (int c = 0; c < model.columnCount(); ++c)
    captions.push_back(Cp932Encode(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
  return captions;
}

std::string TallyText(const ReportItemModel &model) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(model.Rows().size());
  for (const QStringList &row : model.Rows()) {
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(row.size()));
    for (const QString &cell : row) cells.push_back(Cp932Encode(cell));
    rows.push_back(std::move(cells));
  }
  return TallyTableText(Captions(model), rows);
}

}  // namespace

QString ListClipboardText(const ReportItemModel &model) { return Cp932Decode(TallyText(model)); }

QString ListClipboardText(const QsoListModel &model) {
  return Cp932Decode(QsoTableText(Captions(model), model.Store()));
}

void FitColumnsToCells(QTableView *view) {
  QAbstractItemModel *model = view->model();
  if (!model) return;
  QHeaderView *header = view->horizontalHeader();
  for (int c = 0; c < model->columnCount(); ++c) {
    // Each column is put in Interactive mode before its width is set, so the header keeps the
    // width instead of working it out again.
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    // Public through the base class; the table view measures its rows.
    const int width = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c);
    // When the view measures a column as 0 or less, that column keeps the width it already has.
    if (width > 0) view->setColumnWidth(c, width);
  }
}
