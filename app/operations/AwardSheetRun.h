// The award / road-station run at the end of a tally: DetectReferences finds the award
// and road-station references of the QSO rows quietly and marks the definition places
// worked; BuildSheet makes the award / road-station sheet from the tally's two lists. The
// logic is awards/ (AwardRun.h, AwardSheet.h); this class runs it over the data it was
// handed and reports its steps in the status bar at once (each text, not every tenth).
// Reading the options and showing the sheet are the caller's.
//
//   AwardSheetRun run(reports, {store, definitions});
//   if (run.DetectReferences(request).ran) window.ShowAwardSheet(run.BuildSheet(request, result.lists).text);
#pragma once

#include <QString>

#include "AwardRun.h"
#include "OperationReports.h"
#include "TallyRun.h"
#include "TallyRunState.h"

class QsoList;

// All the run reads besides its data and the tally's lists.
struct AwardSheetRequest {
  TallyRunState tally;        // what the tally found
  AwardSheetOptions options;  // the settings as they stand now
  QString tallyStatus;        // the closing status of the tally as the status bar shows it
};

// The program's data the run writes: the detection marks the QSO rows of the tally and
// the definition places worked; the sheet keeps its list texts in the definitions and
// reads the rows.
struct AwardSheetData {
  QsoList &store;
  DefinitionSheetState &definitions;
};

struct AwardDetection {
  // The run was due (the QSO list has rows or a not-yet-operated choice is in force) and
  // its passes ran; when it was not, nothing changed.
  bool ran = false;
};

struct AwardSheetResult {
  QString text;  // the sheet, one line after another, each ending in "\n"
};

class AwardSheetRun {
 public:
  AwardSheetRun(OperationReports &reports, AwardSheetData data) : reports_(reports), data_(data) {}

  // The quiet detection passes, when the run is due. The status bar ends with the
  // request's tallyStatus.
  AwardDetection DetectReferences(const AwardSheetRequest &request);
  // The sheet of the last detection over the tally's lists, read where they are (the
  // lists of a million QSOs are never copied for their sheet).
  AwardSheetResult BuildSheet(const AwardSheetRequest &request, const TallyLists &lists);

 private:
  OperationReports &reports_;
  AwardSheetData data_;
};
