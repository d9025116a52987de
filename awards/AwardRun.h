// The award and road-station run at the end of every tally: the award pass and the
// road-station pass over the QSO rows (detection, sort by award key, list text), then
// the sheet. The main window's ELAYUPARS1Click and DLAYUPARS1Click read their controls
// into AwardSheetOptions, call these and show the sheet.
#pragma once

#include "AwardDetect.h"
#include "AwardSheet.h"
#include "AwardState.h"

class QsoList;
struct TallyRunState;

// Whether the run is due: the QSO list has rows, or "未運用地を集計に追加" is on, or
// "運用地別集計" is on with at least one prefecture chosen.
bool AwardRunDue(int qsoRows, const NotOperatedChoice &choice);

// One pass (the hidden buttons "LA" and "RS"): detection of the kind's references
// (kind Award: the symbol of options.list; RoadStation: "RS"), the QSO rows sorted by
// number and then by award key (the road-station pass only when there are rows),
// CheckedFirst on, the kind's list text (marks the found definition rows worked), and
// at the end every row unchecked with award key 0 again.
DetectResult RunReferencePass(QsoList &qsos, DefinitionSheetState &state, TallyRunState &tally,
                              const AwardSheetOptions &options, DefinitionKind kind, const TallyHooks &hooks = {});

// The passes of ELAYUPARS1Click, quietly: the award pass, the road-station pass, then
// CheckedFirst off and the rows back in number order. After it ReshapeTexts1/2 hold the
// road-station pass's entries and the two list texts are ready for BuildAwardSheet.
void RunAwardPasses(QsoList &qsos, DefinitionSheetState &state, TallyRunState &tally, const AwardSheetOptions &options,
                    const TallyHooks &hooks = {});
