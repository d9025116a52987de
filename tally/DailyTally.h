// The daily tally by operating place (ListView1, page "運用地別日計"): one row per run
// of consecutive QSO rows with the same place code and date, with first and last
// time, operating time, count and count per band; then the place names, the rates
// and the closing blank and total rows.
#pragma once

#include "PlaceCode.h"
#include "StepHooks.h"
#include "TallyItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class MemTable;
class QsoList;
struct TallyRunState;

struct DailyTallyOptions {
  bool remarks1 = false;  // RadioButton1 "Remarks１": the place is in RMK1, else RMK2
  PlaceCodeOptions code;  // CheckBox37, Edit_PK_0, ContestMode, JClusterMode
};

// Parses every row's place code into EXTR and its flags into CLAS ("%04X") and
// replaces `daily` with the daily rows. Writes BandTable counts, state.BandTotals and
// state.TallyTotal; adds to AwardRefCount and RoadStationRefCount; may set
// ContestCodesSeen. Neither reorders the store nor touches other columns.
void BuildDailyTally(QsoList &store, const DailyTallyOptions &options, TallyRunState &state, TallyItems &daily,
                     const StepHooks &hooks = {});

// The names of the places, gathered once per run: QTH names of the QTH master by code
// (the first record of a code wins) and the road-station definition lines by
// prefecture and station number (the first matching line wins).
class PlaceNameIndex {
 public:
  PlaceNameIndex() = default;
  // Reads the fields CODE and QTH of every record of the QTH master (may be null or
  // inactive: no names) and the raw road-station lines (Memo1).
  PlaceNameIndex(const MemTable *qthMaster, const std::vector<std::string> &roadStationLines);

  void AddQthRecord(std::string_view code, std::string_view qth);
  void AddRoadStationLine(std::string_view line);

  // QTH name of a code, trailing blanks removed; empty when there is none.
  std::string_view QthName(std::string_view code) const;
  // The trimmed line of the road station `number` ("05", "123") in the prefecture of
  // the code's first two characters; null when none.
  const std::string *RoadStationLine(std::string_view prefecture, std::string_view number) const;

 private:
  std::unordered_map<std::string, std::string> qthNames_;
  std::vector<std::string> lines_;
  std::unordered_map<std::string, size_t> lineByKey_;  // prefecture + '|' + number
};

// The name of the place of a daily-tally code; nullopt when the code is not usable
// (empty, "-T", or a road station without a place code) and the row keeps its cell.
std::optional<std::string> DailyTallyName(std::string_view codeCell, bool contestMode, const PlaceNameIndex &names);

// Writes the place name of every row of `daily`.
void FillDailyTallyNames(TallyItems &daily, bool contestMode, const PlaceNameIndex &names,
                         const StepHooks &hooks = {});

// Rates of the rows, then the blank row and the total row "    計".
void AddDailyTallyTotals(TallyItems &daily, const TallyRunState &state, const StepHooks &hooks = {});

// Shared by both lists' totals. QSOs per hour over a time that is not 0:00 (shown
// "%7.2f"); the total row's time "%6lld:%02lld", QSO count and band counts.
double QsoRate(long long count, long long hours, long long minutes);
void FillTotalCounts(TallyItem &total, const TallyRunState &state, long long hours, long long minutes);

// "%6d:%02d" of a duration in minutes.
std::string FormatOperatingTime(int minutes);
