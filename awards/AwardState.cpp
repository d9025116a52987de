/*
 * Keeps and resets the definition state between tallies. PrepareDefinitionsForTally puts both list
 * results back to their no-QSO headings with 0 found. It then sets each store's sort column to the
 * row column before ResortStore, so the resort uses that column. Only after both stores are back
 * in row order does it run ResetWorkedFlags, which clears the worked flags of the chosen
 * prefectures through the prefecture index.
 */
#include "AwardState.h"
#include "ProgressPhase.h"

#include "TallyTexts.h"  // ShiftJisText

// A sheet built before any tally shows both no-QSO headings, with foundPlaces 0.
DefinitionSheetState::DefinitionSheetState() {
  awardList.text = AwardNoQsoHeading();
  roadStationList.text = RoadStationNoQsoHeading();
}

std::string AwardNoQsoHeading() { return ShiftJisText("アワード ( 交信なし)\r\n"); }
std::string RoadStationNoQsoHeading() { return ShiftJisText("道の駅   ( 交信なし)\r\n"); }

void IndexDefinitions(DefinitionSheetState &state, DefinitionKind kind, bool withProgress, const StepHooks &hooks) {
  if (kind == DefinitionKind::Award)
    IndexStore(state.awards, withProgress, hooks);
  else
    IndexStore(state.roadStations, withProgress, hooks);
}

void ClearPrefectureIndexes(DefinitionSheetState &state, DefinitionKind kind) {
  if (kind == DefinitionKind::Award)
    ClearStoreIndex(state.awards);
  else if (kind == DefinitionKind::RoadStation)
    ClearStoreIndex(state.roadStations);
}

void SortAwardListByKey(DefinitionSheetState &state) { SortStoreByKey(state.awards); }
void SortRoadStationListByKey(DefinitionSheetState &state) { SortStoreByKey(state.roadStations); }
bool ResortAwardList(DefinitionSheetState &state) { return ResortStore(state.awards); }
bool ResortRoadStationList(DefinitionSheetState &state) { return ResortStore(state.roadStations); }

void ResetWorkedFlags(DefinitionSheetState &state, const NotOperatedChoice &choice, const StepHooks &hooks) {
  // `report` gives the stage, end percentage and phase of the progress; stage 0 reports none.
  const auto reset = [](DefinitionStore &store, int prefecture, const StepHooks &h, ProgressReport report) {
    RestoreRowOrder(store);
    const PrefIndexSlot *slot = store.index.Slot(ByKey, prefecture);
    if (!slot) return;
    // report is a copy, so the steps and step set for one store never reach the next call. An
    // index that is negative or past the end of rows becomes an out-of-range size_t and is
    // skipped.
    report.steps = slot->count;
    for (int32_t i = 0; i < slot->count; ++i) {
      report.step = i + 1;
      if (report.stage > 0) h.Progress(report);
      const size_t row = static_cast<size_t>(slot->entries[static_cast<size_t>(i)].index);
      if (row < store.rows.size()) store.rows[row].worked = 0;
    }
  };
  if (choice.byEdit) {
    // A pattern that gives prefecture 0 resets nothing. The typed prefecture reports per-row
    // progress up to 5% for awards and 10% for road stations.
    if (const int p = PrefectureOfPattern(choice.prefecturePattern, false)) {
      reset(state.awards, p, hooks, {.stage = kPhaseAwardTally, .endPercent = 5, .phase = kPhaseAwardTally});
      reset(state.roadStations, p, hooks,
            {.stage = kPhaseRoadStationTally, .endPercent = 10, .phase = kPhaseRoadStationTally});
    }
  }
  if (choice.byList) {
    // Each of the 47 prefectures reports one step up to 15%, chosen or not. Chosen rows are reset
    // with an empty report, stage 0, so they report no per-row progress. A prefecture both typed
    // and listed is reset twice, with the same result.
    for (int p = 1; p <= 47; ++p) {
      hooks.Progress(
          {.stage = kPhaseNotOperated, .endPercent = 15, .step = p, .steps = 47, .phase = kPhaseNotOperated});
      if (static_cast<size_t>(p) <= choice.selection.size() && choice.selection[static_cast<size_t>(p) - 1] != '0') {
        reset(state.awards, p, hooks, {});
        reset(state.roadStations, p, hooks, {});
      }
    }
  }
}

void PrepareDefinitionsForTally(DefinitionSheetState &state, const NotOperatedChoice &choice, const StepHooks &hooks) {
  state.awardList = AwardListResult{AwardNoQsoHeading(), 0};
  state.roadStationList = AwardListResult{RoadStationNoQsoHeading(), 0};
  state.awards.sortColumn = McsvRow::kRowColumn;
  state.roadStations.sortColumn = McsvRow::kRowColumn;
  hooks.Progress({.stage = kPhaseTallyStart, .endPercent = 1, .steps = 1, .phase = kPhaseTallyStart});
  ResortStore(state.awards);
  RestoreRowOrder(state.awards);
  hooks.Progress({.stage = kPhaseTallyRoadStations, .endPercent = 2, .steps = 1, .phase = kPhaseTallyRoadStations});
  ResortStore(state.roadStations);
  RestoreRowOrder(state.roadStations);
  ResetWorkedFlags(state, choice, hooks);
}
