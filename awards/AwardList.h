// The list of the award / road-station sheet: one line per place with QSOs, built from
// the QSO rows sorted by award key, and the look-up that connects a place (prefecture,
// number, place code) with its definition row and marks that row worked.
#pragma once

#include "AwardState.h"
#include "DefinitionStore.h"

#include <QDateTime>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QsoList;
struct TallyRunState;

struct AwardListOptions {
  std::string awardSymbol = "PK";  // Edit_PK_0's text, Shift-JIS
  bool halfWidthNames = true;      // CheckBox82 "ｶﾀｶﾅを半角に変換する"
  bool showAddress = true;         // CheckBox54 "住所を表示"
  bool cwMark = true;              // CheckBox74 "ｺｰﾙｻｲﾝにCW*ﾏｰｸ"
};

// The place text of a definition row: its name (half-width when chosen) and its
// address in parentheses, blank-padded to at least 44 bytes.
std::string FormatPlaceText(const McsvRow &row, const AwardListOptions &options);

// FindDefinitionRow and LookupAwardPlace over one store. Each prefecture's look-up
// list is built once, from slot 1 of the index (number order), and searched by binary
// search. Entries equal in 番号 and `Key` (a place and its branches) stay in slot
// order, so the look-up finds the one that slot 1 lists first: the smallest 枝番, and
// among equal ones the smallest `Row`.
class PlaceLookup {
 public:
  // Puts the store back into `Row` order first, so the index names the right rows.
  explicit PlaceLookup(DefinitionStore &store);

  // The index of the definition row of a place, or -1: the place code gives the row's
  // `Key` (prefecture, kind digit, code after its two digits), the number its 番号.
  int FindDefinitionRow(int prefecture, int number, std::string_view code);
  // The place text of the row FindDefinitionRow finds (44 blanks when none; empty
  // for a prefecture outside 1-47). With mark, the row becomes worked.
  std::string LookupAwardPlace(int prefecture, int number, std::string_view code, bool mark,
                               const AwardListOptions &options);

 private:
  DefinitionStore &store_;
  int prefecture_ = 0;
  std::vector<std::pair<QString, int>> entries_;  // look-up text, row index
};

// Days from a QSO date "yyyy/mm/dd" to the tally's day, "%4d" (0 for a date after it);
// "   -" when the date is empty, all zeros or not a calendar date.
std::string FormatDaysSince(std::string_view date, const QDateTime &tallyTime);

// Band index (BandTable order) of a frequency text for the list's band summary, and
// the mode class: 0 CW, 1 phone (SSB, AM, FM), 2 others.
int ListBandOfFrequency(std::string_view freq);
int ModeClass(std::string_view mode);

// BuildAwardListText: the list of the store's kind over the QSO rows `keyed` (the rows
// that carry an award key, in award-key order, QsoList::AwardKeyOrder); marks the found
// definition rows worked. False, and `list` unchanged, when the store has no rows.
bool BuildAwardListText(const QsoList &qsos, const std::vector<uint32_t> &keyed, DefinitionStore &definitions,
                        const AwardListOptions &options, const TallyRunState &tally, AwardListResult &list,
                        const StepHooks &hooks = {});
// The same over a store sorted by award key (QsoList::SortByAwardKey): its rows up to
// the first without a key.
bool BuildAwardListText(const QsoList &qsos, DefinitionStore &definitions, const AwardListOptions &options,
                        const TallyRunState &tally, AwardListResult &list, const StepHooks &hooks = {});
