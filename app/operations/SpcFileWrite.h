// "SPCﾌｧｲﾙ作成" of the top bar and the SPC file of the call-sign pick-up on " 設定 ": the
// super-check-partial file of the QSO list's call signs, or of the picked-up list, written
// where the user chooses. The hourglass shows from the chosen file to the end of the
// writing, never over the dialog; an empty pick-up list or a file that cannot be written
// is said in a warning box. The file's making is MakeSpcFile's (logbook/SpcFile.h).
//
//   SpcFileWrite spc(host, reports, {store});
//   spc.Run({.pickupMode = true, .pickupCalls = calls});
#pragma once

#include <QString>
#include <optional>

#include "OperationReports.h"
#include "SpcFile.h"

class QsoList;

// What the write asks of the window it runs under.
class SpcFileHost {
 public:
  virtual ~SpcFileHost() = default;
  // The save dialog: the chosen path, or nothing when cancelled.
  virtual std::optional<QString> ChooseSpcFile() = 0;
};

// The program's data the write reads: the QSO rows (const); it writes only the file.
struct SpcFileWriteData {
  const QsoList &store;
};

class SpcFileWrite {
 public:
  SpcFileWrite(SpcFileHost &host, OperationReports &reports, SpcFileWriteData data)
      : host_(host), reports_(reports), data_(data) {}
  SpcResult Run(const SpcRequest &request);

 private:
  SpcFileHost &host_;
  OperationReports &reports_;
  SpcFileWriteData data_;
};
