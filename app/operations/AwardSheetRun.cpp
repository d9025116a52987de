#include "AwardSheetRun.h"

#include "Cp932.h"
#include "QsoList.h"
#include "TallyRunState.h"

bool AwardSheetRun::DetectReferences(const AwardSheetRequest &request) {
  const int rows = request.store ? request.store->Count() : 0;
  if (!request.tally || !request.store || !request.definitions || !AwardRunDue(rows, request.options.notOperated))
    return false;
  RunAwardPasses(*request.store, *request.definitions, *request.tally, request.options, request.tallyStatus, hooks_);
  return true;
}

QString AwardSheetRun::BuildSheet(const AwardSheetRequest &request) {
  if (!request.tally || !request.store || !request.definitions || !request.places || !request.daily) return {};
  const AwardSheet sheet = BuildAwardSheet(*request.definitions, request.options, *request.places, *request.daily,
                                           *request.store, *request.tally, hooks_);
  QString text;
  for (const std::string &line : sheet.lines) text += Cp932Decode(line) + QLatin1Char('\n');
  return text;
}
