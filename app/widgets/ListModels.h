// Columns of the seven report lists and the list models behind them.
//
// Column widths are designed for 120 pixels per inch and scaled with ScaleColumnWidth.
// The two tally lists hold their rows as items (ReportItemModel); the other lists are
// virtual: their owner sets a row count and answers cell texts (VirtualListModel).
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <vector>

#include "QsoListView.h"
#include "ReportList.h"
#include "TextRows.h"

class QTableView;
class QWidget;

struct ListColumn {
  const char *caption;  // UTF-8
  int width;            // design width at 120 ppi
};

const std::vector<ListColumn> &ReportListColumns(ReportList list);

// trunc(width * ppi / 120) + 2, in double precision.
int ScaleColumnWidthAt(double ppi, int width);
// The same at the pixels per inch of the screen the widget is on.
int ScaleColumnWidth(const QWidget *widget, int width);

// Sets a table view's column widths from the column table (the model supplies captions),
// makes it read-only, whole-row selection, grid lines on.
void ApplyReportColumns(QTableView *view, ReportList list, const std::function<int(int)> &scale);

// The base of the report lists' models: a flat table whose indexes keep apart in a hash.
//
// Qt hashes a model index as (row << 4) + column + internal id, so with the internal id
// left at 0 the cells of a list of more than 16 columns and thousands of rows fall into
// one run of neighbouring buckets of the hash in which the model keeps its persistent
// indexes. An assistive technology that reads a list (a screen reader, through the
// platform's accessibility bridge) makes one persistent index per cell it reads, and in
// such a run every insertion and every removal walks the run: removing the cells'
// accessible objects as the list goes would keep a closing program busy for minutes, the
// longer the larger the list. Each index here carries a mixed number of its cell as its
// internal id, so each finds its own bucket and a cell costs the same whatever the size
// of the list.
class ReportTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  // The internal id of the index of (row, column).
  static quintptr CellKey(int row, int column);
};

// Rows held as items: caption (column 0) and sub-items.
//
// The rows are kept as they are given: as lists of fields (a tally builds them so), or
// as TextRows (the start-up cache reads them so, tens of thousands of rows without an
// allocation per field). Rows given as TextRows become lists only when asked for.
class ReportItemModel : public ReportTableModel {
  Q_OBJECT
 public:
  ReportItemModel(ReportList list, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Rows: one QStringList per row, caption first. Refills reset the model.
  const std::vector<QStringList> &Rows() const;
  TextRows RowTexts() const;
  void SetRows(std::vector<QStringList> rows);
  void SetRows(TextRows rows);
  void Clear();
  void AddRow(QStringList row);  // appends one row (insertRows signals)
  void SetCell(int row, int column, const QString &text);
  // Optional per-row colours (text, background); empty QColor = default.
  std::function<QColor(int row)> RowTextColor;
  std::function<QColor(int row)> RowBackColor;

 private:
  std::vector<QStringList> &Lists();

  ReportList list_;
  // The rows: in `texts_` when it holds any, else in `rows_`; `rows_` then also holds
  // them once asked for as lists.
  TextRows texts_;
  mutable std::vector<QStringList> rows_;
};

// A virtual list: the owner gives the row count and answers cell texts.
class VirtualListModel : public ReportTableModel {
  Q_OBJECT
 public:
  VirtualListModel(ReportList list, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list's item count; resets the model (views repaint).
  void SetItemCount(int count);
  int ItemCount() const { return count_; }
  // Repaint all rows without changing the count.
  void Refresh();
  // Cell text of (row, column): the list's data event.
  std::function<QString(int row, int column)> CellText;
  std::function<QColor(int row)> RowTextColor;
  std::function<QColor(int row)> RowBackColor;
  // Background of one cell; an invalid colour leaves the row's.
  std::function<QColor(int row, int column)> CellBackColor;

 private:
  ReportList list_;
  int count_ = 0;
};

class QsoList;

// One entry of ListView2's display cache: a QSO row's texts converted once.
struct QsoRowView {
  int index = -1;
  bool checked = false;
  long long awardKey = 0;
  QString texts[19];  // the display number, then QsoRow columns 0-17
};

// The model of ListView2, driven by the QSO store as an owner-data list: the list holds
// no rows of its own; item i is row i of the store. The texts of the rows on screen and a
// few around them are converted once and kept (the display cache), so a cell costs the
// same whatever the store's size. Every change the store reports (item count, reorder,
// changed texts) empties the cache.
//
// It also keeps the number of marked (checked) rows, ReplaceTargetCount, as a number:
// counted once when the store is refilled, then changed row by row.
class QsoListModel : public VirtualListModel, public QsoListView {
  Q_OBJECT
 public:
  // The model is the view of `store`, which outlives it, from its making to its end.
  explicit QsoListModel(QsoList &store, QObject *parent = nullptr);
  ~QsoListModel() override;

  // The store shown, to read.
  const QsoList &Store() const { return store_; }

  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  // Text of list column 0-18 of a row: from the cache when the row is in it, else
  // converted directly. Empty outside the store.
  QString RowText(int row, int column) const;

  // QsoListView
  void SetItemCount(int count) override;
  void Invalidate() override;
  void Refresh() override;

  // The rows the list is about to draw: the cache holds rows first..last (at most
  // kMaxCachedRows) from now on.
  void DataHint(int first, int last) const;
  // Rows changed without the store saying so: the cache is emptied and the list repainted.
  void RowsChanged(int first, int last);
  int CachedFirst() const { return cache_.empty() ? -1 : cache_.front().index; }
  int CachedCount() const { return static_cast<int>(cache_.size()); }
  static constexpr int kCacheBlock = 128;  // a miss converts two of these from half one above
  static constexpr int kMaxCachedRows = 1024;

  int ReplaceTargetCount() const { return replaceTargetCount_; }
  // Marks or unmarks a row of the store and keeps the count.
  void SetRowChecked(int row, bool checked);
  // After an operation that marked rows and counted them (MarkReplaceTargets).
  void SetReplaceTargetCount(int count);
  // Counts the marked rows of the store (after it was refilled or edited in bulk).
  void RecountMarks();

 signals:
  void replaceTargetCountChanged(int count);

 private:
  void ClearCache() const { cache_.clear(); }
  QsoList &store_;
  mutable std::vector<QsoRowView> cache_;
  int replaceTargetCount_ = 0;
};
