/*
 * Holds the column tables of the report lists, scales their widths to the screen, and provides the
 * table models behind the lists. ReportItemModel stores its rows either as TextRows or as string
 * lists and converts between them only when needed. VirtualListModel asks callbacks for each cell.
 * QsoListModel reads a QsoList store, decodes rows from Cp932 into a small window cache that is
 * cleared on every change, and keeps a count of checked rows that it reports through a signal.
 */
#include "ListModels.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Cp932.h"
#include "QsoList.h"

namespace {

// Nine fixed columns followed by sixteen band columns give 25 columns either way; byPlace only
// widens 運用地 and renames three captions.
std::vector<ListColumn> TallyColumns(bool byPlace) {
  std::vector<ListColumn> c = {
      {"No", 58},
      {"コード", 115},
      {"運用地", byPlace ? 334 : 278},
      {"QSOs/h", 70},
      {byPlace ? "最終年月日" : "年月日", 94},
      {byPlace ? "過日" : "開始", 62},
      {byPlace ? "日数" : "終了", 62},
      {"運用時間", 86},
      {"交信数", 70},
  };
  for (const char *band :
       {"1.9", "3.5", "7", "10", "14", "18", "21", "24", "28", "50", "144", "430", "1200", "2400", "5600", "他"})
    c.push_back({band, 70});
  return c;
}

// Nineteen base columns; the monitor variant narrows No and appends five more columns of width
// 100, giving 24.
std::vector<ListColumn> LogColumns(bool monitor) {
  std::vector<ListColumn> c = {
      {"No", monitor ? 85 : 100},
      {"RecNo", 70},
      {"Remarks1", 502},
      {"Remarks2", 502},
      {"Date", 94},
      {"Time", 62},
      {"Call", 130},
      {"His", 42},
      {"My", 42},
      {"Freq", 70},
      {"Mode", 62},
      {"Code", 62},
      {"G.L", 62},
      {"QSL", 42},
      {"Name", 130},
      {"QTH", 222},
      {"抽出", 100},
      {"交信数 CALL     回目", 174},
      {"分類", 100},
  };
  if (monitor)
    for (const char *name : {"FLAG", "INDX1", "INDX2", "INDX3", "FREQ2"}) c.push_back({name, 100});
  return c;
}

const std::vector<ListColumn> kMasterColumns = {
    {"No", 80},  {"RecNo", 80}, {"CODE", 80}, {"QTH", 200}, {"FLG", 30},  {"HED", 30},  {"ERIA", 30},
    {"CFM", 30}, {"WKD", 30},   {"NE", 180},  {"INF1", 30}, {"INF2", 30}, {"INF3", 30}, {"INF4", 30},
};

const std::vector<ListColumn> kMcsvColumns = {
    {"アワード", 100}, {"0 名称", 300}, {"1 Code", 100}, {"2 所在地", 300},  {"3 Row", 80},
    {"4 Key", 80},     {"5 番号", 80},  {"6 枝番", 50},  {"7 Sort Key", 80}, {"8 Sort 番枝", 80},
};

// Only horizontal display captions are answered; any other role, orientation or out-of-range
// section gets an empty QVariant, so the view shows nothing there.
QVariant Header(ReportList list, int section, Qt::Orientation orientation, int role) {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const auto &cols = ReportListColumns(list);
  if (section < 0 || section >= static_cast<int>(cols.size())) return {};
  return QString::fromUtf8(cols[section].caption);
}

// With no callback, or an invalid colour, the result is an empty variant, which leaves the view's
// default colour in place.
QVariant RowColour(const std::function<QColor(int)> &colour, int row) {
  if (!colour) return {};
  QColor c = colour(row);
  return c.isValid() ? QVariant(c) : QVariant();
}

}  // namespace

// The four built tables are function statics, made on the first call and then kept, so the
// returned references stay valid for the rest of the run.
const std::vector<ListColumn> &ReportListColumns(ReportList list) {
  static const std::vector<ListColumn> daily = TallyColumns(false);
  static const std::vector<ListColumn> byPlace = TallyColumns(true);
  static const std::vector<ListColumn> qso = LogColumns(false);
  static const std::vector<ListColumn> log = LogColumns(true);
  switch (list) {
    case ReportList::Daily:
      return daily;
    case ReportList::Place:
      return byPlace;
    case ReportList::Qso:
      return qso;
    case ReportList::LogMonitor:
      return log;
    case ReportList::MasterMonitor:
      return kMasterColumns;
    case ReportList::RoadStationDefinitions:
    case ReportList::AwardDefinitions:
      return kMcsvColumns;
  }
  // Reached only for a value outside the listed enumerators.
  return daily;
}

// Example: ppi 96 and width 100 give trunc(100 * 96 / 120) = 80, plus 2, so 82.
int ScaleColumnWidthAt(double ppi, int width) {
  return static_cast<int>(std::trunc(static_cast<double>(width) * ppi / 120.0)) + 2;
}

int ScaleColumnWidth(const QWidget *widget, int width) {
  double ppi = 96.0;
  // Prefers the widget's screen and falls back to the widget's own logical DPI; a null widget
  // keeps 96.
  if (widget) ppi = widget->screen() ? widget->screen()->logicalDotsPerInchX() : widget->logicalDpiX();
  return ScaleColumnWidthAt(ppi, width);
}

void ApplyReportColumns(QTableView *view, ReportList list, const std::function<int(int)> &scale) {
  const auto &cols = ReportListColumns(list);
  // Columns past the end of the table keep the view's default width.
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) view->setColumnWidth(i, scale(cols[i].width));
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setShowGrid(true);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setHighlightSections(false);
  view->setWordWrap(false);
}

// ---- ReportTableModel ----

QModelIndex ReportTableModel::index(int row, int column, const QModelIndex &parent) const {
  // The internal id comes from the cell position alone, so the same cell always carries the same
  // number.
  return hasIndex(row, column, parent) ? createIndex(row, column, CellKey(row, column)) : QModelIndex();
}

quintptr ReportTableModel::CellKey(int row, int column) {
  // The finaliser of splitmix64 over the cell's position: neighbouring cells get numbers
  // that differ in every bit.
  uint64_t key = (uint64_t(uint32_t(row)) << 32 | uint32_t(column)) + 0x9e3779b97f4a7c15ULL;
  key = (key ^ (key >> 30)) * 0xbf58476d1ce4e5b9ULL;
  key = (key ^ (key >> 27)) * 0x94d049bb133111ebULL;
  return quintptr(key ^ (key >> 31));
}

// ---- ReportItemModel ----

ReportItemModel::ReportItemModel(ReportList list, QObject *parent) : ReportTableModel(parent), list_(list) {}

// After SetRows only one of texts_ and rows_ holds the data; a non-empty texts_ takes precedence.
int ReportItemModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(texts_.empty() ? rows_.size() : texts_.size());
}
int ReportItemModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ReportListColumns(list_).size());
}
QVariant ReportItemModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) {
    if (!texts_.empty()) return texts_.Text(static_cast<size_t>(index.row()), index.column());
    const QStringList &r = rows_[index.row()];
    return index.column() < r.size() ? r[index.column()] : QString();
  }
  if (role == Qt::ForegroundRole) return RowColour(RowTextColor, index.row());
  if (role == Qt::BackgroundRole) return RowColour(RowBackColor, index.row());
  return {};
}
QVariant ReportItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return Header(list_, section, orientation, role);
}
const std::vector<QStringList> &ReportItemModel::Rows() const {
  // Converts from texts_ lazily and keeps both forms, so later calls return the same lists without
  // converting again.
  if (!texts_.empty() && rows_.empty()) rows_ = texts_.ToLists();
  return rows_;
}
TextRows ReportItemModel::RowTexts() const { return texts_.empty() ? TextRows(rows_) : texts_; }
// The rows as lists, to be changed: the texts go.
std::vector<QStringList> &ReportItemModel::Lists() {
  // Rows() runs first so that the data is copied into rows_ before texts_ is cleared; without it,
  // rows held only as texts would be lost.
  Rows();
  texts_.clear();
  return rows_;
}
void ReportItemModel::SetRows(std::vector<QStringList> rows) {
  beginResetModel();
  texts_.clear();
  rows_ = std::move(rows);
  endResetModel();
}
void ReportItemModel::SetRows(TextRows rows) {
  beginResetModel();
  texts_ = std::move(rows);
  rows_.clear();
  endResetModel();
}
void ReportItemModel::Clear() { SetRows(std::vector<QStringList>()); }
void ReportItemModel::AddRow(QStringList row) {
  // The row count is taken before Lists() runs, but the conversion does not change it, so n is the
  // new row's position.
  const int n = rowCount();
  beginInsertRows({}, n, n);
  Lists().push_back(std::move(row));
  endInsertRows();
}
void ReportItemModel::SetCell(int row, int column, const QString &text) {
  if (row < 0 || row >= rowCount() || column < 0) return;
  // Short rows are padded with empty strings: a row of 3 cells set at column 5 gains 3 cells and
  // ends with size 6.
  QStringList &r = Lists()[row];
  while (r.size() <= column) r.append(QString());
  r[column] = text;
  emit dataChanged(index(row, column), index(row, column));
}

// ---- VirtualListModel ----

VirtualListModel::VirtualListModel(ReportList list, QObject *parent) : ReportTableModel(parent), list_(list) {}

// count_ comes only from SetItemCount, which turns a negative count into 0.
int VirtualListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count_; }
int VirtualListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(ReportListColumns(list_).size());
}
QVariant VirtualListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  if (role == Qt::DisplayRole) return CellText ? CellText(index.row(), index.column()) : QString();
  if (role == Qt::ForegroundRole) return RowColour(RowTextColor, index.row());
  if (role == Qt::BackgroundRole) {
    // A valid per-cell background overrides the row background; an invalid one falls through to
    // the row colour.
    if (CellBackColor) {
      const QColor c = CellBackColor(index.row(), index.column());
      if (c.isValid()) return c;
    }
    return RowColour(RowBackColor, index.row());
  }
  return {};
}
QVariant VirtualListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return Header(list_, section, orientation, role);
}
void VirtualListModel::SetItemCount(int count) {
  beginResetModel();
  count_ = std::max(0, count);
  endResetModel();
}
void VirtualListModel::Refresh() {
  // Marks the whole table as changed; an empty list emits nothing.
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, columnCount() - 1));
}

// ---- QsoListModel ----

QsoListModel::QsoListModel(QsoList &store, QObject *parent) : VirtualListModel(ReportList::Qso, parent), store_(store) {
  // The model registers itself as the store's view; the destructor undoes this only if it is still
  // the registered view.
  store_.SetView(this);
}

QsoListModel::~QsoListModel() {
  // The store outlives its list: it stops driving it as the list goes.
  if (store_.View() == this) store_.SetView(nullptr);
}

namespace {

// texts[0] holds the record number and texts[1..18] hold ColumnView(0..17), each decoded once per
// cached row.
void FillRowView(QsoRowView &view, const QsoRow &row, int index) {
  view.index = index;
  view.checked = row.Checked();
  view.awardKey = row.AwardKey();
  view.texts[0] = Cp932Decode(row.GetNo());
  for (int c = 0; c < 18; ++c) view.texts[c + 1] = Cp932Decode(row.ColumnView(c));
}

}  // namespace

// The window is clipped to the store's last row and to kMaxCachedRows. Example: first 10, last 500
// with 100 rows in the store caches at most rows 10 to 99.
void QsoListModel::DataHint(int first, int last) const {
  ClearCache();
  if (first < 0) return;
  last = std::min({last, store_.Count() - 1, first + kMaxCachedRows - 1});
  if (last < first) return;
  // Cache entries are contiguous from first, so a row's slot is its index minus
  // cache_.front().index.
  cache_.resize(static_cast<size_t>(last - first + 1));
  for (int i = first; i <= last; ++i) FillRowView(cache_[static_cast<size_t>(i - first)], store_.GetRow(i), i);
}

QString QsoListModel::RowText(int row, int column) const {
  // Column 0 is the number and 1 to 18 are the row's columns; both the store's count and the shown
  // count bound the row.
  if (row < 0 || row >= store_.Count() || row >= ItemCount() || column < 0 || column > 18) return {};
  if (cache_.empty() || row < cache_.front().index || row > cache_.back().index) {
    // The list draws the rows of a screen top down, and scrolls a few rows at a time:
    // convert a window from a little above this row to well below it, once.
    const int first = std::max(0, row - kCacheBlock / 2);
    DataHint(first, first + 2 * kCacheBlock - 1);
  }
  // If the fill still misses the row, it is decoded straight from the store without being cached.
  if (!cache_.empty() && row >= cache_.front().index && row <= cache_.back().index)
    return cache_[static_cast<size_t>(row - cache_.front().index)].texts[column];
  const QsoRow &qso = store_.GetRow(row);
  return Cp932Decode(column == 0 ? std::string_view(qso.GetNo()) : qso.ColumnView(column - 1));
}

QVariant QsoListModel::data(const QModelIndex &index, int role) const {
  // Colours and the other roles come from the base class callbacks.
  if (role != Qt::DisplayRole) return VirtualListModel::data(index, role);
  if (!index.isValid()) return {};
  return RowText(index.row(), index.column());
}

void QsoListModel::SetItemCount(int count) {
  // Clears the cache before the reset, then recounts the checked rows from the store.
  ClearCache();
  VirtualListModel::SetItemCount(count);
  RecountMarks();
}

// Drops the decoded cache and marks every cell changed, so the view reads the store again.
void QsoListModel::Invalidate() {
  ClearCache();
  VirtualListModel::Refresh();
}

void QsoListModel::Refresh() {
  ClearCache();
  VirtualListModel::Refresh();
}

void QsoListModel::RowsChanged(int first, int last) {
  ClearCache();
  if (ItemCount() == 0) return;
  // Out-of-range bounds are pulled into the shown rows: first -3 and last 50 with 10 shown rows
  // signal rows 0 to 9.
  first = std::clamp(first, 0, ItemCount() - 1);
  last = std::clamp(last, first, ItemCount() - 1);
  emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void QsoListModel::SetRowChecked(int row, bool checked) {
  // Does nothing when the mark is unchanged, so the count adjusted by ±1 below stays equal to the
  // number of checked rows.
  if (row < 0 || row >= store_.Count() || store_.IsChecked(row) == checked) return;
  store_.SetChecked(row, checked);
  SetReplaceTargetCount(replaceTargetCount_ + (checked ? 1 : -1));
  RowsChanged(row, row);
}

void QsoListModel::SetReplaceTargetCount(int count) {
  // The signal fires only on a real change of the count.
  if (count == replaceTargetCount_) return;
  replaceTargetCount_ = count;
  emit replaceTargetCountChanged(count);
}

// A full recount over the store, used where the incremental ±1 updates cannot be relied on.
void QsoListModel::RecountMarks() {
  int count = 0;
  for (const QsoRow &row : store_.Rows()) count += row.Checked() ? 1 : 0;
  SetReplaceTargetCount(count);
}
