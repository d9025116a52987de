/*
 * Imports one HAMLOG table under the wait cursor, with the stage's progress on the panel, and says
 * a failure only after the cursor is back.
 */
#include "HamlogTableImport.h"

#include "MemTable.h"

HamlogImportResult HamlogTableImport::Run(HamlogImportMode table) {
  const HamlogProgressStage stage = HamlogImportProgressStage(table);
  HamlogImportResult result;
  {
    WaitCursor cursor(reports_);
    result = ImportHamlogTable(table, table == HamlogImportMode::Logbook ? data_.logbook : data_.master,
                               [&](int step, int steps) { reports_.ShowProgress(stage.At(step, steps)); });
  }
  // The cursor's scope has closed by now, so the error box never stands under the hourglass.
  if (result.Failed()) reports_.ShowError(result.message);
  return result;
}
