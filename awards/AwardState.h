// What the award and road-station sheets keep between operations: the two definition
// stores with their indexes and sort columns, the list texts of the last tally and
// the texts of the last sheet. The main window owns one and hands it to the routines
// of this library; nothing here is program-wide.
#pragma once

#include "AwardText.h"
#include "DefinitionStore.h"
#include "NotOperated.h"
#include "StepHooks.h"

#include <string>
#include <vector>

// A built list text of one kind and the definition rows it found.
struct AwardListResult {
  std::string text;
  // Distinct definition rows that the list's places were found as: the worked count
  // of the sheet's summary. A place without a definition row is listed but not
  // counted, and a place listed twice (under two codes) counts once.
  int foundPlaces = 0;
};

struct DefinitionSheetState {
  DefinitionStore awards{DefinitionKind::Award};              // AwardRows, AwardPrefIndex
  DefinitionStore roadStations{DefinitionKind::RoadStation};  // RoadStationRows, RoadStationPrefIndex

  bool awardDefinitionsLoaded = false;  // the start-up load has loaded or indexed the awards

  AwardListResult awardList;        // AwardListText and what it found
  AwardListResult roadStationList;  // RoadStationListText and what it found
  std::string unworkedAwardText;
  std::string unworkedRoadStationText;

  // One entry per QSO row of the last pass: the Remarks texts as they were
  // (entry n - 1 for display number n; empty for rows not examined).
  RowTexts reshapeTexts1;
  RowTexts reshapeTexts2;

  DefinitionSheetState();
  DefinitionStore &Store(DefinitionKind kind) { return kind == DefinitionKind::Award ? awards : roadStations; }
};

// The list texts before a tally has found anything: "アワード ( 交信なし)\r\n" and
// "道の駅   ( 交信なし)\r\n".
std::string AwardNoQsoHeading();
std::string RoadStationNoQsoHeading();

// The award places, or else the road stations.
void IndexDefinitions(DefinitionSheetState &state, DefinitionKind kind, bool withProgress,
                      const StepHooks &hooks = {});
// The award places or the road stations; a value of neither kind does nothing.
void ClearPrefectureIndexes(DefinitionSheetState &state, DefinitionKind kind);
// By `Key`, 番号, 枝番; the start-up cache sorts so before it saves, with the sort
// column set to 4.
void SortAwardListByKey(DefinitionSheetState &state);
void SortRoadStationListByKey(DefinitionSheetState &state);
// By the remembered sort column (a header click sets it first). True when sorted: the
// list needs a repaint.
bool ResortAwardList(DefinitionSheetState &state);
bool ResortRoadStationList(DefinitionSheetState &state);

// The start of every tally, as far as the definitions go: the list texts go back to
// their start values, both stores are sorted back to `Row` order (sort column 4) and
// the rows of the chosen prefectures (CheckBox50 with Edit24, CheckBox1 with
// PrefectureSelection) are marked not worked.
void PrepareDefinitionsForTally(DefinitionSheetState &state, const NotOperatedChoice &choice,
                                const StepHooks &hooks = {});
// Marks the definition rows of the chosen prefectures not worked.
void ResetWorkedFlags(DefinitionSheetState &state, const NotOperatedChoice &choice, const StepHooks &hooks = {});
