#include "AwardSheetRun.h"

#include "Cp932.h"
#include "QsoList.h"
#include "TallyRunState.h"

bool AwardSheetRun::DetectReferences(const AwardSheetRequest &request, AwardSheetTargets targets) {
  if (!request.tally || !AwardRunDue(targets.store.Count(), request.options.notOperated)) return false;
  RunAwardPasses(targets.store, targets.definitions, *request.tally, request.options, Cp932Encode(request.tallyStatus),
                 hooks_);
  return true;
}

QString AwardSheetRun::BuildSheet(const AwardSheetRequest &request, AwardSheetTargets targets) {
  if (!request.tally || !request.places || !request.daily) return {};
  const AwardSheet sheet = BuildAwardSheet(targets.definitions, request.options, *request.places, *request.daily,
                                           targets.store, *request.tally, hooks_);
  QString text;
  for (const std::string &line : sheet.lines) text += Cp932Decode(line) + QLatin1Char('\n');
  return text;
}
