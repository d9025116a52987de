#include "AwardSheetRun.h"

#include "Cp932.h"
#include "QsoList.h"
#include "TallyRunState.h"

bool AwardSheetRun::DetectReferences(const AwardSheetRequest &request) {
  if (!request.tally || !AwardRunDue(data_.store.Count(), request.options.notOperated)) return false;
  RunAwardPasses(data_.store, data_.definitions, *request.tally, request.options, Cp932Encode(request.tallyStatus),
                 hooks_);
  return true;
}

QString AwardSheetRun::BuildSheet(const AwardSheetRequest &request) {
  if (!request.tally || !request.places || !request.daily) return {};
  const AwardSheet sheet = BuildAwardSheet(data_.definitions, request.options, *request.places, *request.daily,
                                           data_.store, *request.tally, hooks_);
  QString text;
  for (const std::string &line : sheet.lines) text += Cp932Decode(line) + QLatin1Char('\n');
  return text;
}
