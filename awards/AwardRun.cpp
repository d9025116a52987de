#include "AwardRun.h"

#include "QsoList.h"
#include "TallyRunState.h"

bool AwardRunDue(int qsoRows, const NotOperatedChoice &choice) {
  if (qsoRows > 0 || choice.byEdit) return true;
  if (!choice.byList) return false;
  for (char c : choice.selection.substr(0, 47))
    if (c != '0') return true;
  return false;
}

namespace {
void SetCheckedFirst(TallyRunState &tally, bool on) {
  tally.CheckedFirst = on;
  CheckedFirst = on;  // the flag QsoList::SortByNo reads
}
}  // namespace

DetectResult RunReferencePass(QsoList &qsos, DefinitionSheetState &state, TallyRunState &tally,
                              const AwardSheetOptions &options, DefinitionKind kind, const TallyHooks &hooks) {
  const bool award = kind == DefinitionKind::Award;
  DetectOptions detect;
  detect.symbol = award ? options.list.awardSymbol : std::string("RS");
  detect.jclusterMode = tally.JClusterMode;
  detect.remarks1 = options.remarks1;
  detect.replaceColumn = options.replaceColumn;
  detect.referenceCount = award ? tally.AwardRefCount : tally.RoadStationRefCount;
  const DetectResult result = DetectAwardReferences(qsos, detect, state.ReshapeTexts1, state.ReshapeTexts2, hooks);

  if (award || qsos.Count() > 0) {
    qsos.SortByNo();
    qsos.SortByAwardKey();
  }
  SetCheckedFirst(tally, true);
  BuildAwardListText(qsos, state.Store(kind), options.list, tally, award ? state.AwardList : state.RoadStationList,
                     hooks);
  // The replace panel is cleared: the keys and checks served the list only.
  for (int i = 0; i < qsos.Count(); ++i) {
    QsoRow &row = qsos.GetRow(i);
    row.SetCheckedFlag(false);
    row.SetAwardKey(0);
  }
  return result;
}

void RunAwardPasses(QsoList &qsos, DefinitionSheetState &state, TallyRunState &tally, const AwardSheetOptions &options,
                    const TallyHooks &hooks) {
  tally.QuietDetect = true;
  RunReferencePass(qsos, state, tally, options, DefinitionKind::Award, hooks);
  RunReferencePass(qsos, state, tally, options, DefinitionKind::RoadStation, hooks);
  tally.QuietDetect = false;
  SetCheckedFirst(tally, false);
  if (qsos.Count() > 0) qsos.SortByNo();
}
