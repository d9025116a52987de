/*
 * Fills CopyHamlogFilesCore's hooks from the host and the reports, and runs the copy with a
 * default road-station file name when the request leaves it blank.
 */
#include "HamlogCopyStep.h"

HamlogCopyResult HamlogCopyStep::Run(const HamlogCopyRequest &request) {
  HamlogCopyPaths paths = request.paths;
  // A name of spaces only counts as blank too, so the core is never given an empty file name.
  if (paths.roadStationFile.trimmed().isEmpty()) paths.roadStationFile = QStringLiteral("道の駅.mcsv");

  HamlogCopyHooks hooks;
  hooks.ask = [this](const QString &prompt) { return host_.AskToCopy(prompt); };
  // Only an Error goes to the error box; every other kind is shown as a warning.
  hooks.message = [this](CopyMessageKind kind, const QString &text) {
    if (kind == CopyMessageKind::Error)
      reports_.ShowError(text);
    else
      reports_.Warn(text);
  };
  hooks.selectFolder = [this] { return host_.ChooseHamlogFolder(); };
  hooks.keys = [this] { return host_.HeldKeys(); };

  // The core takes the mode as its number: Startup is 0, Refresh is 1.
  return CopyHamlogFilesCore(static_cast<int>(request.mode), paths, hooks);
}
