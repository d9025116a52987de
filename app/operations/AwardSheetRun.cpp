/*
 * Runs the award passes over the store and definitions it was handed, then builds the sheet. Every
 * status step goes to the status bar.
 */
#include "AwardSheetRun.h"

#include "Cp932.h"
#include "QsoList.h"

AwardDetection AwardSheetRun::DetectReferences(const AwardSheetRequest &request) {
  // With an empty store and no not-operated choice, nothing runs, and ran stays false.
  if (!AwardRunDue(data_.store.Count(), request.options.notOperated)) return {};
  RunAwardPasses(data_.store, data_.definitions, request.tally, request.options, Cp932Encode(request.tallyStatus),
                 reports_.HooksFor(StepReport::EveryStatus));
  return {.ran = true};
}

AwardSheetResult AwardSheetRun::BuildSheet(const AwardSheetRequest &request, const TallyLists &lists) {
  const AwardSheet sheet = BuildAwardSheet(data_.definitions, request.options, lists.places, lists.daily, data_.store,
                                           request.tally, reports_.HooksFor(StepReport::EveryStatus));
  AwardSheetResult result;
  // Each Shift-JIS line is decoded and given its own newline, so the text ends with one.
  for (const std::string &line : sheet.lines) result.text += Cp932Decode(line) + QLatin1Char('\n');
  return result;
}
