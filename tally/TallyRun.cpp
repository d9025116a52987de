/*
 * Builds both tally lists in a fixed order. The daily tally comes first, then placeholder rows for
 * places never operated when either choice asks for them, then names and daily totals. The place
 * tally is then built from the daily rows and given its totals. Only after that are the
 * placeholders removed from the daily list.
 */
#include "TallyRun.h"

#include "CallCount.h"
#include "PlaceTally.h"
#include "QsoList.h"
#include "TallyRunState.h"
#include "TallyTexts.h"

void BuildTallyLists(QsoList &store, const TallyListInputs &inputs, TallyRunState &state, TallyLists &lists,
                     const StepHooks &hooks) {
  lists.places.clear();
  BuildDailyTally(store, inputs.daily, state, lists.daily, hooks);
  const NotOperatedChoice &choice = inputs.notOperated;
  if (choice.byList || choice.byEdit) {
    AddPlaceholderRows(
        lists.daily, choice,
        [&](int prefecture) {
          return inputs.qthMasterPlaces ? QthMasterPlaceCodes(inputs.qthMaster, prefecture)
                                        : std::vector<std::string>();
        },
        inputs.roadStationLines);
  }
  const PlaceNameIndex names(inputs.qthMaster, inputs.roadStationLines);
  FillDailyTallyNames(lists.daily, state.ContestMode, names, hooks);
  AddDailyTallyTotals(lists.daily, state, hooks);
  // The placeholders are still in the daily list here, so the place tally sees them; they are
  // removed only at the end.
  BuildPlaceTally(lists.daily, state.ContestMode, lists.places);
  AddPlaceTallyTotals(lists.places, state, inputs.today);
  RemovePlaceholderRows(lists.daily);
}

TallyClosing RunTallyLists(QsoList &store, const TallyListInputs &inputs, TallyRunState &state, TallyLists &lists,
                           const StepHooks &hooks) {
  if (store.Count() > 0) CountQsosPerCall(store, hooks);
  BuildTallyLists(store, inputs, state, lists, hooks);
  // rows and ofRows are both the store's count, since every store row is counted.
  return {store.Count(), store.Count(), lists.DailyRowCount()};
}
