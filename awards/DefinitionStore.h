// A store of definition rows (the award places or the road stations) with its raw
// lines, its per-prefecture index and the remembered sort column of its list.
//
// The index holds row indexes and describes the store in `Row` order, the order that
// IndexDefinitions leaves. A user sort of the list by another column reorders the
// rows; every reader of the index therefore calls RestoreRowOrder first, which puts
// the rows back (or re-indexes them) so that the index never names the wrong row.
#pragma once

#include "McsvRow.h"
#include "StepHooks.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The kinds as the main window numbers them: 1 = award places, 4 = road stations.
enum class DefinitionKind : int { Award = 1, RoadStation = 4 };

struct PrefIndexEntry {
  int32_t position = 0;  // ordinal among the rows of its prefecture in store order
  int32_t index = 0;     // row index in the store
};

struct PrefIndexSlot {
  int32_t count = 0;
  // McsvRow column numbers (0-8) of the slot's order, -1 = none.
  std::array<int32_t, 3> sortColumns{-1, -1, -1};
  std::vector<PrefIndexEntry> entries;
};

// Slot order 0 lists a prefecture's rows by `Key`, order 1 by 番号 then 枝番.
enum PrefIndexOrder : int { ByKey = 0, ByNumber = 1 };

struct PrefIndexTable {
  // orders[order][prefecture] ("slots" is a Qt keyword); prefecture 0 is never filled.
  std::array<std::array<PrefIndexSlot, 48>, 2> orders;
  // The slot of prefecture 1-47; null for any other number.
  const PrefIndexSlot *Slot(int order, int prefecture) const;
};

struct DefinitionStore {
  explicit DefinitionStore(DefinitionKind k) : kind(k) {}
  DefinitionKind kind;
  std::vector<McsvRow> rows;       // AwardRows / RoadStationRows
  std::vector<std::string> lines;  // the kept file lines (Memo5 / Memo1), Shift-JIS
  PrefIndexTable index;            // AwardPrefIndex / RoadStationPrefIndex
  int sortColumn = 0;              // AwardSortColumn / RoadStationSortColumn: list column 0-9
};

// The prefecture of a row: the number in the first two characters of its `Key`
// (leading blanks allowed); 0 unless it is 1-47.
int RowPrefecture(const McsvRow &row);

// Numbers the rows in `Key` order ("%08d" for awards, "%07d" for road stations),
// leaves them in that order and builds the index with the ranks `Sort Key` and
// `Sort 番枝`. Rows equal in `Key`, 番号 and 枝番 keep their order of the store
// (stable sort). With progress it reports once per prefecture; awardReload picks the
// end percentage of the reload button.
void IndexStore(DefinitionStore &store, bool withProgress, const StepHooks &hooks = {}, bool awardReload = false);
// Releases every slot's entries (the sort columns stay). Harmless on an empty table.
void ClearStoreIndex(DefinitionStore &store);
// By `Key`, then 番号, then 枝番 (ASCII letters compared without case); stable.
void SortStoreByKey(DefinitionStore &store);
// By the prefecture digits of `Key` followed by the text of list column `sortColumn`,
// stable; a column outside 0-9 leaves the rows alone. True when it sorted.
bool ResortStore(DefinitionStore &store);
// Makes the index valid for the rows again: when the rows are not in `Row` order
// (a list sorted by another column), sorts them back by `Row`; when that does
// not help (rows replaced without a new index), indexes them afresh. True when the
// rows were reordered, so the list needs a repaint.
bool RestoreRowOrder(DefinitionStore &store);
