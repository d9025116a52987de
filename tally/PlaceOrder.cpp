#include "PlaceOrder.h"

#include "Collate.h"
#include "Cp932.h"
#include "PlaceCode.h"
#include "TallyCellNumber.h"
#include "TallyRunState.h"
#include "WinApi.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <variant>

namespace {

// A sort key: integers and texts (texts ordered like lstrcmpA), compared in turn.
using KeyPart = std::variant<long long, std::string>;
using SortKey = std::vector<KeyPart>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a code cell that the orders look at.
struct CodeParts {
  std::string base;    // without contest mark and road-station part
  std::string head;    // first two characters of the base
  std::string full;    // without the contest mark
  std::string key;     // K: the cell; for a road-station code head + "%03d" number
  std::string suffix;  // hundreds and tens digits of the road-station number
  bool contest = false;
  bool slash = false;
  bool digitEnded = false;
};

CodeParts SplitCode(std::string_view cell, bool contestMode) {
  CodeParts p;
  std::string_view x = cell;
  p.key = std::string(cell);
  if (contestMode) {
    if (x == "-T") {
      p.contest = true;
      x = {};
    } else if (const size_t t = Cp932Find(x, "-T"); t != std::string_view::npos) {
      p.contest = true;
      x = x.substr(0, t);
    }
  }
  p.full = std::string(x);
  if (const size_t s = Cp932Find(x, "/"); s != std::string_view::npos) {
    p.slash = true;
    const int n = Strtol32(x.substr(s + 1, 3));
    const std::string k3 = Format("%03d", n);
    p.key = std::string(x.substr(0, Cp932CutLength(x, 2))) + k3;
    p.suffix = k3.substr(0, 2);
    x = x.substr(0, s);
  }
  p.base = std::string(x);
  p.head = std::string(x.substr(0, Cp932CutLength(x, 2)));
  p.digitEnded = !x.empty() && IsDigit(x.back());
  return p;
}

// Shape classes within a head: cities with their wards (digit-ended codes of up to four
// or of six characters), then districts with their towns (five digits; six characters
// ending in a letter), then any other shape by length. Comparing texts inside a class
// puts a ward ("090101") right after its city ("0901") and a town after its district.
long long ShapeRank(const CodeParts &p) {
  const size_t len = p.base.size();
  if (p.digitEnded && (len <= 4 || len == 6)) return 0;
  if ((p.digitEnded && len == 5) || (!p.digitEnded && len == 6)) return 1;
  return 2;
}
long long LengthIfLetterEnded(const CodeParts &p, long long rank) {
  return rank == 2 ? static_cast<long long>(p.base.size()) : 0;
}

SortKey PlaceTallyKey(std::string_view code, bool contestMode) {
  const CodeParts p = SplitCode(code, contestMode);
  const long long rank = ShapeRank(p);
  return {p.head,
          rank,
          LengthIfLetterEnded(p, rank),
          p.base,
          p.slash ? 1LL : 0LL,
          p.slash ? p.full : std::string(),
          p.contest ? 1LL : 0LL};
}

// Code order of the lists, ascending (kCodeOrderAscending and kCodeOrderDescending).
SortKey CodeAscendingKey(const CodeParts &p) {
  const long long rank = ShapeRank(p);
  return {p.head, rank, LengthIfLetterEnded(p, rank), p.base + (p.slash ? p.suffix : std::string("00")),
          p.contest ? 1LL : 0LL};
}

// Road-station order (primary mark "/") or contest order (primary mark "-T").
SortKey SpecialCodeKey(const CodeParts &p, bool contestOrder) {
  const bool primary = contestOrder ? p.contest : p.slash;
  const long long secondary = (contestOrder ? p.slash : p.contest) ? 1 : 0;
  if (primary) {
    if (!contestOrder) return {0LL, p.key, secondary};
    return {0LL, p.head, static_cast<long long>(p.base.size()), p.key, secondary};
  }
  const long long rank = ShapeRank(p);
  return {1LL, p.head, rank, LengthIfLetterEnded(p, rank), p.base, secondary};
}

int CompareKeys(const SortKey &a, const SortKey &b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i].index() != b[i].index()) return a[i].index() < b[i].index() ? -1 : 1;
    if (const auto *x = std::get_if<long long>(&a[i])) {
      const long long y = std::get<long long>(b[i]);
      if (*x != y) return *x < y ? -1 : 1;
    } else {
      const int c = CompareAnsi(std::get<std::string>(a[i]), std::get<std::string>(b[i]));
      if (c != 0) return c < 0 ? -1 : 1;
    }
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Replaces every text of the keys by its rank in the lstrcmpA order, so that sorting
// many rows compares integers only.
void RankTexts(std::vector<SortKey> &keys) {
  std::vector<const std::string *> texts;
  for (const SortKey &key : keys)
    for (const KeyPart &part : key)
      if (const auto *s = std::get_if<std::string>(&part)) texts.push_back(s);
  std::sort(texts.begin(), texts.end(), [](const std::string *a, const std::string *b) { return *a < *b; });
  texts.erase(
      std::unique(texts.begin(), texts.end(), [](const std::string *a, const std::string *b) { return *a == *b; }),
      texts.end());
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string *a, const std::string *b) { return CompareAnsi(*a, *b) < 0; });
  std::unordered_map<std::string, long long> rank;
  rank.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) rank.emplace(*texts[i], static_cast<long long>(i));
  for (SortKey &key : keys)
    for (KeyPart &part : key)
      if (const auto *s = std::get_if<std::string>(&part)) part = rank.at(*s);
}

bool IsCodeOrder(int sortCode) {
  return sortCode == kCodeOrderAscending || sortCode == kCodeOrderDescending || sortCode == kCodeOrderSpecial;
}
// The special code order is an order of its own; every other code from kSortDescending up
// is descending.
bool IsDescending(int sortCode) { return IsDescendingSort(sortCode) && sortCode != kCodeOrderSpecial; }
bool IsNumberColumn(int column) { return column == 0 || column >= 8; }

// What the orders read of the rows being sorted: a cell as the list shows it, a cell
// as strtol reads it, and whether a row stays out of the order.
struct RowCells {
  std::function<std::string(size_t row, int column)> text;
  std::function<long long(size_t row, int column)> integer;
  std::function<bool(size_t row)> keptOut;
};

SortKey ItemKey(const RowCells &cells, size_t row, int sortCode, const TallySortFlags &flags) {
  const int column = SortColumnOf(sortCode);
  if (IsCodeOrder(sortCode)) {
    const CodeParts p = SplitCode(cells.text(row, 1), flags.contestMode);
    if (sortCode == kCodeOrderSpecial) return SpecialCodeKey(p, flags.codeOrderToggle);
    return CodeAscendingKey(p);
  }
  if (IsNumberColumn(column)) return {cells.integer(row, column)};
  if (IsTallyMeasureColumn(column)) return {TallyMeasureSortKey(cells.text(row, column))};
  return {cells.text(row, column)};
}

// Data rows in order, then the kept-out rows in theirs.
std::vector<size_t> SortedOrder(size_t rows, const RowCells &cells, int sortCode, const TallySortFlags &flags) {
  std::vector<size_t> data, kept;
  for (size_t r = 0; r < rows; ++r) (cells.keptOut(r) ? kept : data).push_back(r);
  if (sortCode >= 0 && SortColumnOf(sortCode) < TallyColumnCount) {
    std::vector<SortKey> keys;
    keys.reserve(data.size());
    for (size_t r : data) keys.push_back(ItemKey(cells, r, sortCode, flags));
    RankTexts(keys);
    std::vector<size_t> order(data.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const bool descending = IsDescending(sortCode);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const int c = CompareKeys(keys[a], keys[b]);
      return descending ? c > 0 : c < 0;
    });
    for (size_t &i : order) i = data[i];
    data = std::move(order);
  }
  data.insert(data.end(), kept.begin(), kept.end());
  return data;
}

template <typename Rows>
void ApplyOrder(Rows &rows, const std::vector<size_t> &order) {
  Rows sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
}

}  // namespace

int ComparePlaceTallyCodes(std::string_view a, std::string_view b, bool contestMode) {
  return CompareKeys(PlaceTallyKey(a, contestMode), PlaceTallyKey(b, contestMode));
}

std::vector<std::string> SortPlaceTallyCodes(std::vector<std::string> codes, bool contestMode) {
  std::vector<SortKey> keys;
  keys.reserve(codes.size());
  for (const std::string &code : codes) keys.push_back(PlaceTallyKey(code, contestMode));
  RankTexts(keys);
  std::vector<size_t> order(codes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
  std::vector<std::string> sorted;
  sorted.reserve(codes.size());
  for (size_t i : order) sorted.push_back(std::move(codes[i]));
  return sorted;
}

namespace {

RowCells CellsOf(const TallyItem *const *items) {
  return {[items](size_t row, int column) { return items[row]->Text(column); },
          [items](size_t row, int column) { return items[row]->Integer(column); },
          [items](size_t row) { return IsKeptOutItem(*items[row]); }};
}

}  // namespace

int CompareTallyItems(const TallyItem &a, const TallyItem &b, int sortCode, const TallySortFlags &flags) {
  if (IsKeptOutItem(a) || IsKeptOutItem(b) || sortCode < 0 || SortColumnOf(sortCode) >= TallyColumnCount) return 0;
  const TallyItem *items[2] = {&a, &b};
  const RowCells cells = CellsOf(items);
  const int c = CompareKeys(ItemKey(cells, 0, sortCode, flags), ItemKey(cells, 1, sortCode, flags));
  return IsDescending(sortCode) ? -c : c;
}

void SortTallyItems(TallyItems &items, int sortCode, const TallySortFlags &flags) {
  std::vector<const TallyItem *> pointers;
  pointers.reserve(items.size());
  for (const TallyItem &item : items) pointers.push_back(&item);
  const std::vector<size_t> order = SortedOrder(items.size(), CellsOf(pointers.data()), sortCode, flags);
  ApplyOrder(items, order);
}

void SortTallyRows(std::vector<QStringList> &rows, int sortCode, const TallySortFlags &flags) {
  const auto text = [&](size_t row, int column) {
    const QStringList &r = rows[row];
    return column < r.size() ? Cp932Encode(r[column]) : std::string();
  };
  const RowCells cells{text,
                       [&](size_t row, int column) { return static_cast<long long>(Strtol32(text(row, column))); },
                       [&](size_t row) { return IsKeptOutCaption(text(row, 0)); }};
  ApplyOrder(rows, SortedOrder(rows.size(), cells, sortCode, flags));
}

int TallySortCodeOfClick(int column, bool shift, bool ctrl) {
  if (shift && !ctrl) return -1;
  if (shift) return column + kSortSpecialCodeOrder;
  return ctrl ? column + kSortDescending : column;
}

namespace {

// The code-order cycle of the column clicks around one sort.
template <typename Sort>
void SortOnClick(int sortCode, const TallyRunState &lastRun, CodeOrderState &order, const Sort &sort) {
  bool &next = order.nextContest;
  const bool alternate = sortCode >= kSortSpecialCodeOrder && lastRun.ContestCodesSeen;
  if (alternate) {
    order.toggle = next;
  } else {
    order.toggle = false;
    next = false;
  }
  sort(TallySortFlags{lastRun.ContestMode, order.toggle});
  if (alternate) next = !next;
}

}  // namespace

void SortTallyListOnClick(std::vector<QStringList> &rows, int sortCode, const TallyRunState &lastRun,
                          CodeOrderState &order) {
  SortOnClick(sortCode, lastRun, order, [&](const TallySortFlags &flags) { SortTallyRows(rows, sortCode, flags); });
}

void SortTallyListOnClick(TallyItems &items, int sortCode, const TallyRunState &lastRun, CodeOrderState &order) {
  SortOnClick(sortCode, lastRun, order, [&](const TallySortFlags &flags) { SortTallyItems(items, sortCode, flags); });
}
