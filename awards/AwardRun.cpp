#include "AwardRun.h"

#include "QsoList.h"
#include "QsoListView.h"
#include "TallyRunState.h"

bool AwardRunDue(int qsoRows, const NotOperatedChoice &choice) {
  if (qsoRows > 0 || choice.byEdit) return true;
  if (!choice.byList) return false;
  for (char c : choice.selection.substr(0, 47))
    if (c != '0') return true;
  return false;
}

DetectOptions PassDetectOptions(DefinitionKind kind, const AwardSheetOptions &options, const TallyRunState &tally) {
  const bool award = kind == DefinitionKind::Award;
  DetectOptions detect;
  detect.symbol = award ? options.list.awardSymbol : std::string("RS");
  detect.jclusterMode = tally.JClusterMode;
  detect.remarks1 = options.remarks1;
  detect.replaceColumn = options.replaceColumn;
  detect.referenceCount = award ? tally.AwardRefCount : tally.RoadStationRefCount;
  return detect;
}

namespace {

// What the two passes of one run share: the order of the keyed rows and its buffers.
struct PassBuffers {
  std::vector<uint32_t> keyed;
  AwardOrderBuffers order;
};

// One pass. A store numbered in row order (every tally leaves it so) keeps its rows
// where they are: only the keyed rows are put in award-key order, for the list. Any
// other store is sorted as the list needs it, by number and then by award key.
void RunPass(QsoList &qsos, DefinitionSheetState &state, const TallyRunState &tally, const AwardSheetOptions &options,
             DefinitionKind kind, const std::string &tallyStatus, const StepHooks &hooks, PassBuffers &buffers,
             bool &rowsMoved) {
  const bool award = kind == DefinitionKind::Award;
  DetectAwardReferences(qsos, PassDetectOptions(kind, options, tally), state.reshapeTexts1, state.reshapeTexts2, hooks);

  buffers.keyed.clear();
  const bool sorts = award || qsos.Count() > 0;
  const bool inPlace = sorts && qsos.AwardKeyOrder(qsos.CheckedFirst(), buffers.keyed, buffers.order);
  if (sorts && !inPlace) {
    qsos.SortByNo();
    qsos.SortByAwardKey();
    rowsMoved = true;
  }
  qsos.SetCheckedFirst(true);
  AwardListResult &list = award ? state.awardList : state.roadStationList;
  if (inPlace)
    BuildAwardListText(qsos, buffers.keyed, state.Store(kind), options.list, tally, list, hooks);
  else
    BuildAwardListText(qsos, state.Store(kind), options.list, tally, list, hooks);
  // The replace panel is cleared: the keys and checks served the list only, and the
  // detection's texts give way to the tally's, whether or not the pass found anything.
  for (int i = 0; i < qsos.Count(); ++i) {
    QsoRow &row = qsos.EditRow(i);
    row.SetCheckedFlag(false);
    row.SetAwardKey(0);
  }
  hooks.Status(tallyStatus);
}

}  // namespace

void RunAwardPasses(QsoList &qsos, DefinitionSheetState &state, const TallyRunState &tally,
                    const AwardSheetOptions &options, const std::string &tallyStatus, const StepHooks &hooks) {
  PassBuffers buffers;
  bool rowsMoved = false;
  RunPass(qsos, state, tally, options, DefinitionKind::Award, tallyStatus, hooks, buffers, rowsMoved);
  RunPass(qsos, state, tally, options, DefinitionKind::RoadStation, tallyStatus, hooks, buffers, rowsMoved);
  qsos.SetCheckedFirst(false);
  // Rows left in place are still in number order; their checks and keys changed.
  if (qsos.Count() > 0 && rowsMoved)
    qsos.SortByNo();
  else if (QsoListView *view = qsos.View())
    view->Invalidate();
}
