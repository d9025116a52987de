// The award / road-station run at the end of a tally: DetectReferences finds the award
// and road-station references of the QSO rows quietly and marks the definition places
// worked; BuildSheet makes the award / road-station sheet. The logic is awards/
// (AwardRun.h, AwardSheet.h); this class runs it over what the request hands it and the
// data it was handed to write, and returns the sheet's text. Reading the options and showing
// the sheet are the caller's.
#pragma once

#include <QString>
#include <string>

#include "AwardRun.h"
#include "StepHooks.h"
#include "TallyItem.h"

class QsoList;
struct TallyRunState;

// All the run reads besides its data.
struct AwardSheetRequest {
  const TallyRunState *tally = nullptr;  // what the tally found
  AwardSheetOptions options;             // the settings as they stand now
  // The two tally lists the sheet counts: the run's own lists as it builds its sheet, read
  // where they are (a tally of a million QSOs is never copied for its sheet).
  const TallyItems *places = nullptr, *daily = nullptr;
  QString tallyStatus;  // the closing status of the tally as the status bar shows it
};

// The program's data the run writes: the detection marks the QSO rows of the tally and
// the definition places worked; the sheet keeps its list texts in the definitions and
// reads the rows.
struct AwardSheetData {
  QsoList &store;
  DefinitionSheetState &definitions;
};

class AwardSheetRun {
 public:
  // `hooks` report the steps (the progress panel and the status bar in the program).
  AwardSheetRun(StepHooks hooks, AwardSheetData data) : hooks_(std::move(hooks)), data_(data) {}

  // The quiet detection passes, when the run is due (the QSO list has rows or a
  // not-yet-operated choice is in force); false when it is not, with nothing changed.
  // The status bar ends with the request's tallyStatus.
  bool DetectReferences(const AwardSheetRequest &request);
  // The sheet of the last detection, one line after another, each ending in "\n"; empty
  // when the request lacks the tally or its lists.
  QString BuildSheet(const AwardSheetRequest &request);

 private:
  StepHooks hooks_;
  AwardSheetData data_;
};
