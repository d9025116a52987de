/*
 * Shows the 47 prefectures as a two-column checkable table and keeps their check marks in an
 * outside string, where character p-1 belongs to prefecture p. `order_` holds the display order
 * and is empty until Build fills it; Build also brings the string to 47 characters. Sort only
 * reorders `order_`, while setData and SetAll write into the string and then report the new
 * checked count through SelectionChanged. PatternEnablesNotOperated is a separate test on the
 * prefecture pattern text.
 */
#include "PrefectureList.h"

#include "PlaceCode.h"
#include "Prefectures.h"

#include <algorithm>

PrefectureListModel::PrefectureListModel(std::string *selection, QObject *parent)
    : QAbstractTableModel(parent), selection_(selection) {}

int PrefectureListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int PrefectureListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

bool PrefectureListModel::IsChecked(int prefecture) const {
  // Numbers outside 1..47, or beyond a short selection, read as unchecked.
  return prefecture >= 1 && static_cast<size_t>(prefecture) <= selection_->size() &&
         (*selection_)[static_cast<size_t>(prefecture) - 1] == '1';
}

QVariant PrefectureListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int prefecture = PrefectureAt(index.row());
  if (role == Qt::DisplayRole) {
    // The code column shows a leading space and two digits: prefecture 7 shows " 07".
    if (index.column() == 0) return QString::asprintf(" %02d", prefecture);
    return PrefectureNameText(prefecture);
  }
  if (role == Qt::CheckStateRole && index.column() == 0) return IsChecked(prefecture) ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool PrefectureListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0) return false;
  const int prefecture = PrefectureAt(index.row());
  (*selection_)[static_cast<size_t>(prefecture) - 1] = value.value<Qt::CheckState>() == Qt::Checked ? '1' : '0';
  emit dataChanged(index, index, {Qt::CheckStateRole});
  if (SelectionChanged) SelectionChanged(CheckedCount());
  return true;
}

Qt::ItemFlags PrefectureListModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant PrefectureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral("コード") : QStringLiteral("都道府県");
}

void PrefectureListModel::Build() {
  beginResetModel();
  // The string is cut or padded to 47 characters, then anything other than '1' becomes '0': "1x1"
  // becomes "101" followed by 44 '0'.
  selection_->resize(47, '0');
  for (char &c : *selection_)
    if (c != '1') c = '0';
  order_.clear();
  for (int p = 1; p <= 47; ++p) order_.push_back(p);
  endResetModel();
}

void PrefectureListModel::SetAll(bool checked) {
  selection_->assign(47, checked ? '1' : '0');
  // Only column 0 carries the mark, so only that column is reported changed; before Build there
  // are no rows to report.
  if (!order_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
  if (SelectionChanged) SelectionChanged(CheckedCount());
}

void PrefectureListModel::Sort(bool checkedFirst) {
  beginResetModel();
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    // Checked prefectures come before unchecked ones, each group in number order: with 13 and 40
    // checked the rows read 13, 40, 1, 2, and so on.
    if (checkedFirst && IsChecked(a) != IsChecked(b)) return IsChecked(a);
    return a < b;
  });
  endResetModel();
}

int PrefectureListModel::CheckedCount() const {
  int n = 0;
  // Counts only prefectures in `order_`, so the count is 0 before Build.
  for (int p : order_) n += IsChecked(p) ? 1 : 0;
  return n;
}

QString PrefectureCountText(int count) { return QString::asprintf("選択数=%2d", count); }

bool PatternEnablesNotOperated(std::string_view prefecturePattern) {
  // The first two bytes and the third are trimmed and compared as text, so "13*" passes, while "13
  // *" fails because its third byte trims to nothing.
  const std::string_view number = TrimBytes(prefecturePattern.substr(0, std::min<size_t>(2, prefecturePattern.size())));
  const std::string_view mark =
      TrimBytes(prefecturePattern.size() > 2 ? prefecturePattern.substr(2, 1) : std::string_view());
  return number >= "01" && number <= "47" && mark == "*";
}
