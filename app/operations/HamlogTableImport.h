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

// The program's data an import writes: the logbook's table or the QTH master's.
struct HamlogTableImportData {
  MemTable &logbook;
  MemTable &master;
};

class HamlogTableImport {
 public:
  HamlogTableImport(OperationReports &reports, HamlogTableImportData data) : reports_(reports), data_(data) {}

  HamlogImportResult Run(HamlogImportMode table);

 private:
  OperationReports &reports_;
  HamlogTableImportData data_;
};
