// What one tally run found, kept for the lists, sheets and reports of its results: the
// run returns it (TallyResult) and the main window keeps the last one, handing it to
// whatever reads it (the award sheet, the area sheet, the sorts of the tally lists).
#pragma once

#include <QDateTime>
#include <array>

#include "ReportList.h"

struct TallyRunState {
  bool JClusterMode = false;         // the run went the J-Cluster road
  bool ContestMode = false;          // contest words make a "-T" code
  bool ContestCodesSeen = false;     // a code of the run got "-T"
  int AwardRefCount = 0;             // QSO rows carrying the award symbol
  int RoadStationRefCount = 0;       // QSO rows with a road-station reference
  QDateTime TallyTime;               // taken once per run
  std::array<int, 16> BandTotals{};  // per band of BandTable, in the daily tally
  int TallyTotal = 0;                // QSOs of the daily tally
};

// The code order of a tally list's CTRL+SHIFT column clicks: after a run with contest
// codes the clicks alternate between the road-station and the contest order; every run
// starts the cycle again. Each list keeps its own.
struct CodeOrderState {
  // The next CTRL+SHIFT click takes the contest order (else the road-station order).
  bool nextContest = false;
  // The order the last code sort took (kCodeOrderSpecial): false the road-station order,
  // true the contest order.
  bool toggle = false;
  void NewRun() { nextContest = false; }
};
