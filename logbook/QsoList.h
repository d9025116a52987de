// The QSO store: the working set of QSOs behind the virtual QSO list ListView2.
// The extraction query and the J-Cluster tally fill it, the tallies, sheets and
// replace tools walk and edit it, the start-up cache saves and restores it as raw
// "LV002.dat" records.
//
// Every sort orders by a strict weak order (texts compared like lstrcmpA through
// CompareAnsi, a total order). Sorts rank the texts once and sort an index
// permutation, so a million rows sort in well under a second for the usual keys.
#pragma once

#include "ChunkArena.h"
#include "FileUtil.h"
#include "LargeMemory.h"
#include "QsoRow.h"
#include "SortCode.h"

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

class QsoListView;

// Buffers of QsoList::AwardKeyOrder, kept by a caller that asks more than once (the
// award pass and the road-station pass of one tally) so that no pass allocates them anew.
struct AwardOrderBuffers {
  struct Entry {
    uint64_t high, low;  // the packed sort key; the row index in the low bits of `low`
    bool operator<(const Entry &other) const { return high != other.high ? high < other.high : low < other.low; }
  };
  LargeVector<Entry> entries;
  LargeVector<std::string_view> texts;
  LargeVector<uint32_t> ids;
  LargeVector<uint32_t> ranks;
};

// The rows of a store: a million of them take huge pages (LargeMemory.h).
using QsoRowVector = LargeVector<QsoRow>;

class QsoList {
 public:
  // view may be null (tests, benchmarks).
  explicit QsoList(QsoListView *view);
  QsoList(const QsoList &) = delete;
  QsoList &operator=(const QsoList &) = delete;

  QsoListView *View() const { return view_; }
  // The list that shows the store from now on (nullptr: none).
  void SetView(QsoListView *view) { view_ = view; }

  int Count() const { return static_cast<int>(rows_.size()); }
  // A number that changes with every operation that may change the rows or their order
  // (EditRow included) and never repeats, in this store or any other: the
  // start-up cache tells by it whether the store changed since it was saved or loaded.
  uint64_t Revision() const { return revision_; }
  // Removes all rows, sets the view's item count to 0 and invalidates it.
  void Clear();
  // No bounds check: 0 <= index < Count(). A reference lasts until the next
  // operation that adds, removes, loads or sorts rows.
  // A row to write: the store counts as changed. Readers use GetRow, which does not.
  QsoRow &EditRow(int index) {
    Touch();
    return rows_[static_cast<size_t>(index)];
  }
  const QsoRow &GetRow(int index) const { return rows_[static_cast<size_t>(index)]; }
  const QsoRowVector &Rows() const { return rows_; }
  void Reserve(int count) { rows_.reserve(static_cast<size_t>(count)); }

  // Appends an empty row with the given display number. The view's item count
  // is changed only when setCount is true; fillers set it once at the end.
  QsoRow &AddRow(std::string_view noText, bool setCount = false);
  // Appends all of `rows` in their order, leaving the view's item count alone as
  // AddRow does by default (a filler of many rows hands them over at once).
  void AppendRows(QsoRowVector &&rows);
  void AppendRows(std::vector<QsoRow> &&rows);
  // The same for rows whose texts live in `arena` (QsoRow::SetColumns with an
  // arena): the store takes the arena over and keeps it as long as the rows.
  void AppendRows(QsoRowVector &&rows, ChunkArena &&arena);
  void AppendRows(std::vector<QsoRow> &&rows, ChunkArena &&arena);

  // Sorts; each ends with a refresh of the view and keeps the item count.
  void SortByColumnText(int column);
  // listColumn is the list column of the call sign (6); it reads QsoRow column
  // listColumn - 1.
  void SortByCallArea(int listColumn);
  // Puts the checked rows first while CheckedFirst is set.
  void SortByNo();
  // Whether SortByNo puts the checked rows first: set while the award passes sort, and
  // by the QSO list's "checked first" menu; a tally turns it off.
  bool CheckedFirst() const { return checkedFirst_; }
  void SetCheckedFirst(bool on) { checkedFirst_ = on; }
  // code: list column 0-18, + kSortDescending (or + kSortSpecialCodeOrder) for
  // descending (SortCode.h).
  void SortByHeaderColumn(int code);
  void SortByDateTime();
  void SortByAwardKey();

  // True when the display numbers read "%7d" of 1, 2, 3 ... in row order, as every
  // tally leaves them: SortByNo without checked rows first then moves nothing.
  bool NumberedInRowOrder() const;
  // The indexes of the rows that carry an award key, in the order SortByNo (with
  // checked rows first when `checkedFirst`) followed by SortByAwardKey gives them, for
  // a store NumberedInRowOrder: only the keyed rows are ordered, and no row moves.
  // False, and `order` empty, for any other store or for keys outside prefectures
  // 0-255; the caller then sorts the store itself.
  bool AwardKeyOrder(bool checkedFirst, std::vector<uint32_t> &order, AwardOrderBuffers &buffers) const;

  // Removes every row whose deleted flag is set; the others keep their order.
  // The view is not touched.
  void RemoveDeletedRows();

  void Check(int index) { SetChecked(index, true); }
  void Uncheck(int index) { SetChecked(index, false); }
  void SetChecked(int index, bool value);
  bool IsChecked(int index) const { return GetRow(index).Checked(); }

  // First row whose DATE2 contains dateText, EXTR equals codeText (both trimmed; an
  // empty code finds a row without one) and TIME2 contains timeText ("*" = any time);
  // -1 when none. An empty date or time finds nothing.
  int FindRow(std::string_view dateText, std::string_view timeText, std::string_view codeText) const;

  // Writes every row as a 1,664-byte record (an empty store gives an empty file), by
  // default through a temporary file renamed over path: false when it cannot write,
  // and the old file then stays as it was. FileWriteMode::Overwrite writes into the
  // old file instead (see FileUtil.h).
  bool SaveToFile(const QString &path, FileWriteMode mode = FileWriteMode::Replace) const;
  // Replaces the rows with the whole records of the file (a trailing partial
  // record is ignored; a read that stops early keeps the records read), sets the
  // view's item count and invalidates it. False, and nothing changed, when the
  // file cannot be opened. Damaged records load safely (QsoRow::FromRecord).
  bool LoadFromFile(const QString &path);
  // Replaces the rows with those of `other` (which ends empty) without a copy, and
  // sets the view's item count and invalidates it as LoadFromFile does: for rows
  // loaded into a store without a view on another thread and handed over.
  void TakeRowsOf(QsoList &other);

 private:
  // Reorders the rows by a permutation (order[i] = old index of new row i) and
  // refreshes the view.
  void ApplyOrder(const std::vector<uint32_t> &order);

  void Touch() { ++revision_; }

  QsoListView *view_;
  uint64_t revision_;
  bool checkedFirst_ = false;
  // Texts of rows filled in bulk; declared before rows_ so the rows die first.
  ChunkArena arena_;
  QsoRowVector rows_;
};

// Comparators of the sorts: negative = a first, 0 = equal, positive = b first.
// Each is a strict weak order, and each sort orders exactly as its comparator.
int CompareQsoRowsByColumn(const QsoRow &a, const QsoRow &b, int code);
int CompareQsoRowsByCallArea(const QsoRow &a, const QsoRow &b, int listColumn);
int CompareQsoRowsByDateTime(const QsoRow &a, const QsoRow &b);
// Rows with an award key first, by prefecture, by the length class of their
// place code (six digits, others, five digits), by code, key and record number;
// rows without a key follow by record number. Rows whose display number is blank
// or "計" (never made by a tally) go last.
int CompareAwardKey(const QsoRow &a, const QsoRow &b, int unused = 0);
// Call area of a call sign: 0-9 for a Japanese call, 10 for any other.
int CallAreaOf(std::string_view call);
