// "単一ｱﾜｰﾄﾞ..." of "ﾌｧｲﾙ設定": the lines of one award symbol of the award file written
// into a file of their own beside it, under the hourglass; a file that cannot be written
// is said once the hourglass has gone. The file's making is WriteSingleAwardFile's
// (awards/SingleAwardFile.h); the window makes the written file the award file.
//
//   SingleAwardWrite written = write.Run({awardFile, awardSymbol});
#pragma once

#include <QString>
#include <string>

#include "OperationReports.h"
#include "SingleAwardFile.h"

struct SingleAwardFileRequest {
  QString awardFile;        // the award file as the settings name it
  std::string awardSymbol;  // "ｱﾜｰﾄﾞ記号" as typed, trimmed, Shift-JIS
};

// It writes only the file: no data of the program's.
class SingleAwardFileWrite {
 public:
  explicit SingleAwardFileWrite(OperationReports &reports) : reports_(reports) {}
  SingleAwardWrite Run(const SingleAwardFileRequest &request);

 private:
  OperationReports &reports_;
};
