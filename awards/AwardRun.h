// The award and road-station run at the end of every tally: the award pass and the
// road-station pass over the QSO rows (detection, sort by award key, list text), then
// the sheet. The window reads its controls into AwardSheetOptions, calls these (through
// AwardSheetRun) and shows the sheet.
#pragma once

#include "AwardDetect.h"
#include "AwardSheet.h"
#include "AwardState.h"

#include <string>

class QsoList;
struct TallyRunState;

// Whether the run is due: the QSO list has rows, or "未運用地を集計に追加" is on, or
// "運用地別集計" is on with at least one prefecture chosen.
bool AwardRunDue(int qsoRows, const NotOperatedChoice &choice);

// The detection of a pass of `kind`: its symbol (kind Award: the symbol of options.list;
// RoadStation: "RS"), the columns the options choose, the kind's reference count of the
// tally.
DetectOptions PassDetectOptions(DefinitionKind kind, const AwardSheetOptions &options, const TallyRunState &tally);

// The detection passes of the run, quietly: the award pass, then the road-station pass
// (the hidden buttons "LA" and "RS"), then CheckedFirst off with the rows in number
// order. A pass detects the kind's references (PassDetectOptions), takes the keyed rows
// in the order of a sort by number and then by award key, turns CheckedFirst on, builds
// the kind's list text (marking the found definition rows worked) and leaves every row
// unchecked with award key 0 again, showing `tallyStatus` (the closing status text of
// the tally the passes follow, Shift-JIS) in place of its own texts: the replace panel
// is cleared, as after any pass. The rows of a store numbered in row order (as a tally
// leaves it) do not move at all. After it reshapeTexts1/2 hold the road-station pass's
// entries and the two list texts are ready for BuildAwardSheet.
void RunAwardPasses(QsoList &qsos, DefinitionSheetState &state, const TallyRunState &tally,
                    const AwardSheetOptions &options, const std::string &tallyStatus, const StepHooks &hooks = {});
