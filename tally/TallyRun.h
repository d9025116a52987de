// The list builds of one tally, without a window: per-call counting, the daily tally
// with the places never operated, names and totals, and the tally by place. The main
// window's tally ("集計開始") reads its controls into TallyListInputs, calls this, and
// shows what it returns; the J-Cluster tally calls BuildTallyLists.
#pragma once

#include "TallyTexts.h"

#include "DailyTally.h"
#include "NotOperated.h"
#include "StepHooks.h"
#include "TallyItem.h"

#include <QDate>
#include <string>
#include <vector>

class MemTable;
class QsoList;
struct TallyRunState;

struct TallyListInputs {
  DailyTallyOptions daily;
  NotOperatedChoice notOperated;
  const MemTable *qthMaster = nullptr;        // FDMemTable2 (may be null)
  bool qthMasterPlaces = true;                // false: places never operated are road stations only
  std::vector<std::string> roadStationLines;  // Memo1, Shift-JIS
  QDate today;
};

struct TallyLists {
  TallyItems daily;   // ListView1
  TallyItems places;  // ListView3
  // Daily rows without the blank and total rows.
  int DailyRowCount() const { return daily.size() > 2 ? static_cast<int>(daily.size()) - 2 : 0; }
};

// BuildDailyTally, the places never operated, FillDailyTallyNames,
// AddDailyTallyTotals, BuildPlaceTally, AddPlaceTallyTotals, RemovePlaceholderRows.
void BuildTallyLists(QsoList &store, const TallyListInputs &inputs, TallyRunState &state, TallyLists &lists,
                     const StepHooks &hooks = {});

// The logbook road after the query: CountQsosPerCall when the store has rows, then
// BuildTallyLists. Returns the closing status's values (every row of the store counted).
TallyClosing RunTallyLists(QsoList &store, const TallyListInputs &inputs, TallyRunState &state, TallyLists &lists,
                           const StepHooks &hooks = {});
