// "更新" of the award group on "ﾌｧｲﾙ設定": the award definition file read again for the
// award symbol as typed, behind the progress panel with the wait cursor; a file that
// cannot be read is said once the panel has gone. Whatever ends the read (its end, a
// failure, an exception from a step), the panel, the cursor and the definitions'
// "loaded" flag are back.
//
//   AwardFileReloadResult result = reload.Run({awardFile, awardSymbol});
//   filesPage.ShowAwardFileRead(result.awardSymbol, result.singleAwardAllowed);
#pragma once

#include <QString>
#include <optional>

#include "McsvFile.h"
#include "OperationReports.h"

struct DefinitionSheetState;

// The program's data the read writes: the award rows of the definitions, which it
// replaces.
struct AwardFileReloadData {
  DefinitionSheetState &definitions;
};

// What a read of the award file tells "ﾌｧｲﾙ設定", the reload's and the start-up load's
// alike: the symbol the file names, when it was read, and whether "単一ｱﾜｰﾄﾞ..." may be
// used, when the read decides it.
struct AwardFileShown {
  std::optional<QString> awardSymbol;
  std::optional<bool> singleAwardAllowed;
};
AwardFileShown AwardFileShownAfter(const AwardLoadResult &load);

// The status after a reload: what was set, or, when the file could not be read, that the
// award rows in force are those of the last read.
QString AwardFileReloadStatus(DefinitionLoadResult::Status status, size_t awardRows);

struct AwardFileReloadResult {
  DefinitionLoadResult::Status status = DefinitionLoadResult::NotConfigured;
  std::optional<QString> awardSymbol;  // see AwardFileShown
  std::optional<bool> singleAwardAllowed;
};

class AwardFileReload {
 public:
  AwardFileReload(OperationReports &reports, AwardFileReloadData data) : reports_(reports), data_(data) {}

  AwardFileReloadResult Run(const AwardFileReloadRequest &request);

 private:
  OperationReports &reports_;
  AwardFileReloadData data_;
};
