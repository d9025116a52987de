// "単一ｱﾜｰﾄﾞ..." of "ﾌｧｲﾙ設定": the lines of one award symbol of the award file written
// into a file of their own beside it (the request's target, about which the page asked),
// under the hourglass; a file that cannot be written is said once the hourglass has gone.
// The file's making is WriteSingleAwardFile's (awards/SingleAwardFile.h); the window makes
// the written file the award file.
//
//   SingleAwardWrite written = write.Run(SingleAwardFileRequestFor(awardFile, awardSymbol));
#pragma once

#include "OperationReports.h"
#include "SingleAwardFile.h"

// It writes only the file: no data of the program's.
class SingleAwardFileWrite {
 public:
  explicit SingleAwardFileWrite(OperationReports &reports) : reports_(reports) {}
  SingleAwardWrite Run(const SingleAwardFileRequest &request);

 private:
  OperationReports &reports_;
};
