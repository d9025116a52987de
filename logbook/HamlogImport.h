// Import of the copied Turbo HAMLOG logbook ("hamlog.hdb") and QTH master
// ("hamlog.mst") into the memory tables FDMemTable1 / FDMemTable2: the file's
// own fields in file order, then the derived columns (record number "%7d", DATE2 and
// TIME2 in Japan time, band key, upper-case Remarks; for the master the readable
// position). Its callers (the start-up load, the DB monitor's test buttons) decide
// nothing themselves: they call ImportHamlogTable below, report its progress, show the
// message of a failed result and show the table in the monitor list.
#pragma once

#include "MemTable.h"
#include "ProgressPhase.h"

#include <QString>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// Which of the two files an import reads.
enum class HamlogImportMode {
  Logbook = 0,  // "hamlog.hdb" into FDMemTable1
  Master = 1,   // "hamlog.mst", the QTH master, into FDMemTable2
};

// Names that receive a value; a file field with another name stays null. The logbook
// names are in the column order of QsoRow.
extern const std::array<const char *, 28> LogColumnNames;
extern const std::array<const char *, 13> MasterColumnNames;

// The fields each file must carry, in the order Turbo HAMLOG writes them.
extern const std::array<const char *, 16> LogFileFields;
extern const std::array<const char *, 8> MasterFileFields;

// The copy (what the copy step wrote), the working copy that is read and serves as the
// stamp reference of the next import, and the name shown in messages.
struct HamlogImportFiles {
  QString copy;
  QString work;
  QString displayName;
};
// The logbook "KESTOVA_DATA/hamlog.hdb" -> "hamlog.dbf"; the QTH master "hamlog.mst" ->
// "hammst.dbf"; names matched without regard to case, in the data folder below the
// program folder.
HamlogImportFiles HamlogImportPaths(HamlogImportMode mode);

// True when the table must be read again: it is closed or empty, the copy or the
// working copy is missing, or their FileStamps (last write to the second, size) differ.
bool HamlogImportNeeded(const MemTable &table, const HamlogImportFiles &files);
bool HamlogImportNeeded(HamlogImportMode mode, const MemTable &table);

enum class HamlogImportStatus {
  Unchanged,    // nothing read; the table holds the current copy (or the mode was none of the two)
  Imported,     // the table was rebuilt from the copy
  CopyMissing,  // message holds the "not found" text; nothing changed
  Failed,       // message names the file and the cause; the table kept its rows, or is
                // closed when the file failed while being read into it
};

struct HamlogImportResult {
  HamlogImportStatus status = HamlogImportStatus::Unchanged;
  QString message;
  int rows = 0;  // the table's record count after the call
  // The copy is missing or could not be read: `message` says so.
  bool Failed() const { return status == HamlogImportStatus::CopyMissing || status == HamlogImportStatus::Failed; }
};

// Stage, end percentage and phase of ShowProgress for the import of a mode.
struct HamlogProgressStage {
  int stage = 0;
  int endPercent = 0;
  int phase = 0;
  // The report of `step` of `steps` records read.
  ProgressReport At(int step, int steps) const {
    return {.stage = stage, .endPercent = endPercent, .step = step, .steps = steps, .phase = phase};
  }
};
HamlogProgressStage HamlogImportProgressStage(HamlogImportMode mode);

// Called with (records done, records in all) during the read, a few hundred times per
// file and always for the last record.
using HamlogImportProgress = std::function<void(int step, int steps)>;

// Decides, makes the working copy and reads it into `table`. A damaged file leaves the
// table as it was and removes the working copy, so the next load tries (and reports)
// again instead of showing stale rows as current.
HamlogImportResult ImportHamlogTable(HamlogImportMode mode, MemTable &table, const HamlogImportProgress &progress = {});

// One cell of a decoded row: null, a text as UTF-8 (valid until the sink's Row call
// returns) or a number ('N' fields).
using HamlogCell = MemCell;

// Receives the decoded table: the field definitions first, then every row as cells in
// field order.
class HamlogTableSink {
 public:
  virtual ~HamlogTableSink() = default;
  virtual void Begin(const std::vector<MemField> &fields, int rowCount) = 0;
  virtual void Row(const std::vector<HamlogCell> &cells) = 0;
  virtual void End() = 0;
};

// Rebuilds a MemTable: filter off, new field definitions, records appended field by
// field without a QVariant per cell.
class MemTableSink : public HamlogTableSink {
 public:
  explicit MemTableSink(MemTable &table) : table_(table) {}
  void Begin(const std::vector<MemField> &fields, int rowCount) override;
  void Row(const std::vector<HamlogCell> &cells) override;
  void End() override;
  bool Begun() const { return begun_; }  // the table's old rows are gone

 private:
  MemTable &table_;
  bool begun_ = false;
};

// Reads one file of the mode into the sink, nothing else: no decision, no working
// copy. The whole file is checked (header, descriptors, record count against the
// file's length, expected fields, UTC dates) before the sink sees anything, so on
// false the sink is untouched and `error` names `displayName` and the cause.
bool ReadHamlogTable(HamlogImportMode mode, const QString &path, const QString &displayName, HamlogTableSink &sink,
                     const HamlogImportProgress &progress, QString *error);

// The same rows straight into `table` (its filter switched off, its fields and
// records replaced), the fields decoded side by side on threads where the file can
// be mapped. The checks come first as above: on false with `touched` false the table
// is as it was. `touched` true means the old rows are gone, also when the read then
// failed or threw (MemTableError, std::bad_alloc) part-way.
bool ReadHamlogTableInto(HamlogImportMode mode, const QString &path, const QString &displayName, MemTable &table,
                         const HamlogImportProgress &progress, QString *error, bool *touched = nullptr);
