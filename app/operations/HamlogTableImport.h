// The DB monitor's import of one copy of Turbo HAMLOG's files ("hdbてすと", "mstてすと"):
// the copy read into the program's table when it changed, its progress on the panel's
// bar, the wait cursor meanwhile, a copy that cannot be read said once the cursor is
// back. Whatever ends the import, the cursor is back.
//
//   HamlogImportResult result = import.Run(HamlogImportMode::Logbook);
//   dbMonitorPage.ShowLoadedTable(HamlogImportMode::Logbook);
#pragma once

#include "HamlogImport.h"
#include "OperationReports.h"

class MemTable;

class HamlogTableImport {
 public:
  // The import writes `logbook` or `master` (the program's).
  HamlogTableImport(OperationReports &reports, MemTable &logbook, MemTable &master)
      : reports_(reports), logbook_(logbook), master_(master) {}

  HamlogImportResult Run(HamlogImportMode table);

 private:
  OperationReports &reports_;
  MemTable &logbook_;
  MemTable &master_;
};
