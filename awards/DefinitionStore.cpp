/*
 * Sorts a store's definition rows and builds its per-prefecture index over them. IndexStore sorts
 * by `Key`, numbers `Row`, lists each prefecture's rows in two slots, orders each slot by its
 * shaped key and writes every listed row's rank back into `Sort Key` or `Sort 番枝`. The index holds
 * row positions, so it matches the rows only while they stay in `Row` order; RestoreRowOrder puts
 * them back, or rebuilds the index when sorting cannot.
 */
#include "DefinitionStore.h"

#include "AwardText.h"
#include "Collate.h"
#include "ProgressPhase.h"

#include <algorithm>
#include <numeric>

namespace {

// Sorts positions rather than rows so each key stays tied to its row; keys must hold one entry per
// row. Each row is then moved once into its new place.
void StableSortRows(std::vector<McsvRow> &rows, const std::vector<QString> &keys) {
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareIgnoringAsciiCase(keys[a], keys[b]) < 0; });
  std::vector<McsvRow> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}

// The comparison key of a row in a slot, shaped by the slot's columns.
QString SlotKey(const McsvRow &row, const std::array<int32_t, 3> &columns) {
  QString key;
  for (int32_t c : columns) {
    if (c < 0) continue;
    const QString &text = row.Column(c + 1);
    if (c == 4)
      key += text.leftJustified(7, QLatin1Char(' '));
    else if (c == 5 || c == 6)
      key += text.rightJustified(6, QLatin1Char('0'));
    else
      key += text;
  }
  return key;
}

// True only when each row's `Row` reads as its own position, so "0000002" at position 2 passes. An
// empty store passes.
bool InRowOrder(const std::vector<McsvRow> &rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    bool ok = false;
    if (rows[i].row.toLongLong(&ok) != static_cast<long long>(i) || !ok) return false;
  }
  return true;
}

}  // namespace

const PrefIndexSlot *PrefIndexTable::Slot(int order, int prefecture) const {
  if (order < 0 || order > 1 || prefecture < 1 || prefecture > 47) return nullptr;
  return &orders[static_cast<size_t>(order)][static_cast<size_t>(prefecture)];
}

int RowPrefecture(const McsvRow &row) {
  // Digits count only from the start: " 7" gives 7, "13" gives 13, and a letter first gives 0.
  const QString head = row.key.left(2).trimmed();
  int value = 0;
  for (QChar c : head) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value >= 1 && value <= 47 ? value : 0;
}

void ClearStoreIndex(DefinitionStore &store) {
  for (auto &order : store.index.orders)
    for (PrefIndexSlot &slot : order) {
      // Swapping with an empty vector also frees the capacity.
      std::vector<PrefIndexEntry>().swap(slot.entries);
      slot.count = 0;
    }
}

void SortStoreByKey(DefinitionStore &store) {
  std::vector<McsvRow> &rows = store.rows;
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const McsvRow &x = rows[a], &y = rows[b];
    // A later field decides only on a tie; full ties keep their order through stable_sort.
    if (int c = CompareIgnoringAsciiCase(x.key, y.key)) return c < 0;
    if (int c = CompareIgnoringAsciiCase(x.number, y.number)) return c < 0;
    return CompareIgnoringAsciiCase(x.branch, y.branch) < 0;
  });
  std::vector<McsvRow> sorted;
  sorted.reserve(rows.size());
  for (size_t i : order) sorted.push_back(std::move(rows[i]));
  rows.swap(sorted);
}

bool ResortStore(DefinitionStore &store) {
  const int column = store.sortColumn;
  if (column < 0 || column >= McsvListColumnCount) return false;
  std::vector<QString> keys;
  keys.reserve(store.rows.size());
  for (const McsvRow &row : store.rows) keys.push_back(row.key.left(2) + row.Column(column));
  StableSortRows(store.rows, keys);
  return true;
}

void IndexStore(DefinitionStore &store, bool withProgress, const StepHooks &hooks, bool awardReload) {
  const bool award = store.kind == DefinitionKind::Award;
  ClearStoreIndex(store);
  store.sortColumn = McsvRow::kKeyColumn;
  SortStoreByKey(store);
  // Row 12 becomes "00000012" for awards and "0000012" for road stations.
  const int width = award ? 8 : 7;
  for (size_t i = 0; i < store.rows.size(); ++i)
    store.rows[i].row = QStringLiteral("%1").arg(static_cast<qulonglong>(i), width, 10, QLatin1Char('0'));
  store.sortColumn = McsvRow::kRowColumn;
  ResortStore(store);  // the same order again: prefecture digits and a unique Row

  PrefIndexTable &table = store.index;
  for (auto &order : table.orders)
    for (PrefIndexSlot &slot : order) slot = PrefIndexSlot{};
  // counter[p] hands out the next position within prefecture p, numbering its rows 0, 1, 2 in
  // store order.
  std::array<int32_t, 48> counter{};
  std::vector<int> prefectures(store.rows.size());
  for (size_t i = 0; i < store.rows.size(); ++i) {
    const int p = RowPrefecture(store.rows[i]);
    prefectures[i] = p;
    // Rows of prefecture 0 go into no slot.
    if (p == 0) continue;
    ++table.orders[0][static_cast<size_t>(p)].count;
    ++table.orders[1][static_cast<size_t>(p)].count;
  }
  for (size_t i = 0; i < store.rows.size(); ++i) {
    const int p = prefectures[i];
    if (p == 0) continue;
    const PrefIndexEntry entry{counter[static_cast<size_t>(p)]++, static_cast<int32_t>(i)};
    table.orders[0][static_cast<size_t>(p)].entries.push_back(entry);
    table.orders[1][static_cast<size_t>(p)].entries.push_back(entry);
  }

  static constexpr std::array<std::array<int32_t, 3>, 2> kColumns{{{4, -1, -1}, {5, 6, -1}}};
  for (int p = 1; p <= 47; ++p) {
    for (size_t order = 0; order < 2; ++order) {
      PrefIndexSlot &slot = table.orders[order][static_cast<size_t>(p)];
      if (slot.count <= 0) continue;
      slot.sortColumns = kColumns[order];
      // Locale-aware order of the shaped keys (keys computed once), ties by row index.
      std::vector<std::pair<std::string, int32_t>> keyed;
      keyed.reserve(slot.entries.size());
      for (const PrefIndexEntry &e : slot.entries)
        keyed.emplace_back(WideSortKey(SlotKey(store.rows[static_cast<size_t>(e.index)], slot.sortColumns)), e.index);
      std::vector<size_t> order2(slot.entries.size());
      std::iota(order2.begin(), order2.end(), size_t{0});
      // Pairs compare by key, then by row index, which is unique, so the unstable std::sort still
      // gives one fixed order.
      std::sort(order2.begin(), order2.end(), [&](size_t a, size_t b) { return keyed[a] < keyed[b]; });
      std::vector<PrefIndexEntry> sorted;
      sorted.reserve(order2.size());
      for (size_t k : order2) sorted.push_back(slot.entries[k]);
      slot.entries.swap(sorted);
    }
    // Steps 2 to 48 of 48, one per prefecture, even when its slots are empty.
    if (withProgress) {
      if (award)
        hooks.Progress({.stage = kStageAwardIndex,
                        .endPercent = awardReload ? 100 : 90,
                        .step = p + 1,
                        .steps = 48,
                        .phase = kPhaseAwardFile});
      else
        hooks.Progress({.stage = kStageRoadStationIndex,
                        .endPercent = 67,
                        .step = p + 1,
                        .steps = 48,
                        .phase = kPhaseRoadStationFile});
    }
  }

  for (int p = 1; p <= 47; ++p) {
    for (size_t order = 0; order < 2; ++order) {
      const PrefIndexSlot &slot = table.orders[order][static_cast<size_t>(p)];
      // The rank is the row's place in its slot, written as eight digits: the third row gets
      // "00000002".
      for (int32_t k = 0; k < slot.count; ++k) {
        McsvRow &row = store.rows[static_cast<size_t>(slot.entries[static_cast<size_t>(k)].index)];
        (order == 0 ? row.sortKey : row.sortNumBranch) = QStringLiteral("%1").arg(k, 8, 10, QLatin1Char('0'));
      }
    }
  }
}

bool RestoreRowOrder(DefinitionStore &store) {
  if (InRowOrder(store.rows)) return false;
  store.sortColumn = McsvRow::kRowColumn;
  ResortStore(store);
  // Sorting by `Row` cannot restore order when the `Row` values are not 0 to n-1; indexing then
  // renumbers the rows.
  if (!InRowOrder(store.rows)) IndexStore(store, false);
  return true;
}
