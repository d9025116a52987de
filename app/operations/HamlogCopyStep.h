// The copy step behind Timer3 (start-up, with the Yes / No / Abort prompt) and "更新"
// (without it): copies Turbo HAMLOG's files into the data folder. The decisions are
// CopyHamlogFilesCore's (logbook/HamlogCopy.h); this class gives it the prompt, the
// folder dialog and the keys held of its host, and its messages to the reports. What
// follows the copy (the start-up load, the file settings page, the end of the program)
// is the caller's, by the result.
//
//   HamlogCopyStep copy(host, reports);
//   HamlogCopyResult result = copy.Run({HamlogCopyRequest::Mode::Startup, paths});
#pragma once

#include <QString>
#include <optional>

#include "HamlogCopy.h"
#include "OperationReports.h"

// What the copy step asks of the window it runs under, besides its messages.
class HamlogCopyHost {
 public:
  virtual ~HamlogCopyHost() = default;
  // The start-up prompt with "はい", "いいえ" and "中止".
  virtual CopyPromptAnswer AskToCopy(const QString &prompt) = 0;
  // The folder dialog: the chosen Turbo HAMLOG folder, or nothing when cancelled.
  virtual std::optional<QString> ChooseHamlogFolder() = 0;
  // The keys held as the prompt is answered (CTRL asks for the first tally).
  virtual ModifierKeys HeldKeys() = 0;
};

struct HamlogCopyRequest {
  enum class Mode { Startup = 0, Refresh = 1 };
  Mode mode = Mode::Startup;
  HamlogCopyPaths paths;  // a blank road-station file means "道の駅.mcsv"
};

// It writes only the copies: no data of the program's.
class HamlogCopyStep {
 public:
  HamlogCopyStep(HamlogCopyHost &host, OperationReports &reports) : host_(host), reports_(reports) {}

  // Copies as the request says. The result says what comes next, and holds the keys
  // read as the step passed its prompt (the first tally's keys).
  HamlogCopyResult Run(const HamlogCopyRequest &request);

 private:
  HamlogCopyHost &host_;
  OperationReports &reports_;
};
