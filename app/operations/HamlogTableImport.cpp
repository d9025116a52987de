#include "HamlogTableImport.h"

#include "MemTable.h"

namespace {

// The wait cursor of an import, put back on every exit.
class ImportCursor {
 public:
  explicit ImportCursor(OperationReports &reports) : reports_(reports) { reports_.ShowBusyCursor(); }
  ImportCursor(const ImportCursor &) = delete;
  ImportCursor &operator=(const ImportCursor &) = delete;
  ~ImportCursor() {
    try {
      reports_.RestoreCursor();
    } catch (...) {
      // A destructor must not throw.
    }
  }

 private:
  OperationReports &reports_;
};

}  // namespace

HamlogImportResult HamlogTableImport::Run(HamlogImportMode table) {
  const HamlogProgressStage stage = HamlogImportProgressStage(table);
  HamlogImportResult result;
  {
    ImportCursor cursor(reports_);
    result = ImportHamlogTable(table, table == HamlogImportMode::Logbook ? logbook_ : master_,
                               [&](int step, int steps) { reports_.ShowProgress(stage.At(step, steps)); });
  }
  if (result.Failed()) reports_.ShowError(result.message);
  return result;
}
