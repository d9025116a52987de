// The award / road-station run at the end of a tally: ELAYUPARS1Click detects the award
// and road-station references of the QSO rows quietly and marks the definition places
// worked, DLAYUPARS1Click builds the award / road-station sheet into the sheet window's
// RichEdit1. The logic is awards/ (AwardRun.h, AwardSheet.h); this class reads the
// options from the pages and shows the sheet.
#pragma once

class QObject;
class MainWindow;
struct AwardSheetOptions;

class AwardSheetRun {
 public:
  explicit AwardSheetRun(MainWindow &form) : form_(form) {}

  // True when the run was due and the sheet was built.
  bool ELAYUPARS1Click(QObject *sender);
  void DLAYUPARS1Click(QObject *sender);

  // The controls the passes and the sheet read, as they stand now.
  AwardSheetOptions Options() const;

 private:
  MainWindow &form_;
};
