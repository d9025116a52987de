// The flags and counters one tally leaves behind for the lists, sheets and reports.
// Program-wide, touched on the GUI thread only. LastTallyStatus lives in TForm1.
#pragma once

#include <QDateTime>
#include <array>

struct TallyRunState {
  bool JClusterMode = false;      // the last tally ran on the J-Cluster road
  bool ContestMode = false;       // contest words make a "-T" code
  bool ContestCodesSeen = false;  // a code of the last tally got "-T"
  // Which code order the next CTRL+SHIFT sort uses: ListView1, ListView3, ListView5.
  std::array<bool, 3> CodeOrderNext{};
  int AwardRefCount = 0;        // QSO rows carrying the award symbol
  int RoadStationRefCount = 0;  // QSO rows with a road-station reference
  QDateTime TallyTime;          // taken once per run
  int TallyRowCount = 0;
  int TallyRowIndex = 0;
  std::array<int, 16> BandTotals{};  // per band of BandTable, in the last daily tally
  int TallyTotal = 0;                // QSOs of the last daily tally
  bool CheckedFirst = false;
  bool QuietDetect = false;
  bool BackupDone = false;
  bool PromptCtrlHeld = false;
  bool PromptShiftHeld = false;
};

extern TallyRunState TallyState;

// Program-wide flag of CompareTallyItems for the sort code 20001: false = road-station
// order, true = contest order. Written by the column clicks of the tally lists.
extern bool CodeOrderToggle;
