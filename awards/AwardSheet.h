// The award / road-station sheet that ends every tally: a title line with the period
// and the worked / total summary, the award places and road stations with QSOs (the
// list texts of the last tally), the not-yet-worked places of the chosen prefectures,
// and the section by operating place; long lines optionally wrapped.
#pragma once

#include "AwardList.h"
#include "AwardState.h"
#include "NotOperated.h"
#include "PlaceSection.h"
#include "StepHooks.h"
#include "TallyItem.h"

#include <QDate>
#include <string>
#include <vector>

class QsoList;
struct TallyRunState;

// The controls the award passes and the sheet read, with their design values.
struct AwardSheetOptions {
  AwardListOptions list;          // Edit_PK_0, CheckBox82, CheckBox54, CheckBox74
  bool remarks1 = false;          // RadioButton1 "Remarks１" (else RadioButton2)
  int replaceColumn = 1;          // ComboBox2's item index (-1 = none)
  PlaceSectionOptions section;    // CheckBox55, CheckBox57, CheckBox58-73
  bool wrap = true;               // CheckBox51 "折り返し表示"
  NotOperatedChoice notOperated;  // CheckBox1 with PrefectureSelection, CheckBox50 with Edit24
  QDate periodFrom, periodTo;     // DatePicker2, DatePicker1
};

struct SheetCounts {
  int awardWorked = 0, awardTotal = 0;
  int roadStationWorked = 0, roadStationTotal = 0;
  int placeWorked = 0, placeTotal = 0;  // JCC/JCG places of the section
};

struct AwardSheet {
  std::vector<std::string> lines;  // Shift-JIS, without line ends
  SheetCounts counts;
  // The sheet as RichEdit1 holds it: every line followed by CR LF.
  std::string Text() const;
};

// Appends the definition rows of prefecture p (1-47) still not worked, in `Key`
// order, to unworkedAwardText and unworkedRoadStationText ("%s%s%-6s   ----/--/--"),
// each with the row's own name and code. Returns the number of lines appended
// (awards, road stations).
std::pair<int, int> AppendUnworkedPlaces(DefinitionSheetState &state, int prefecture, const AwardListOptions &options);

// The sheet from the list texts of the last tally (a rebuild from
// "最新の情報に更新" gives the same sheet until the next tally). The summary counts
// places, not lines: a place without a definition row is not counted, and a place
// listed twice counts once.
AwardSheet BuildAwardSheet(DefinitionSheetState &state, const AwardSheetOptions &options, const TallyItems &places,
                           const TallyItems &daily, const QsoList &qsos, const TallyRunState &tally,
                           const StepHooks &hooks = {});

// "%s:%d/%d(%d%%)/RS:%d/%d(%d%%)/JCCG:%d/%d(%d%%)"; a percentage rounds half up and is
// 0 for a total of 0.
std::string SheetSummary(const std::string &awardSymbol, const SheetCounts &counts);

struct WrapOptions {
  bool wrap = true;         // CheckBox51: cut long lines and the section's lines
  bool showAddress = true;  // CheckBox54: break after an address's ")"
  bool jclusterMode = false;
};
// The wrap pass: breaks lines after the ")" of an address and cuts lines of 145 bytes
// or more (outside the section after its last comma before byte 144, else at byte 144,
// never inside a character); continuations are indented with full-width spaces.
void WrapSheetLines(std::vector<std::string> &lines, const WrapOptions &options);
