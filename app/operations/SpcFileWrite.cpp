/*
 * Writes the SPC file through MakeSpcFile, with the file chosen through the host.
 */
#include "SpcFileWrite.h"

#include "QsoList.h"

SpcResult SpcFileWrite::Run(const SpcRequest &request) {
  SpcResult result;
  {
    // Later keeps the hourglass hidden until a path is chosen, so a cancelled dialog never shows
    // it.
    WaitCursor writing(reports_, WaitCursor::Later);
    SpcHooks hooks;
    hooks.chooseFile = [this, &writing]() -> std::optional<QString> {
      const std::optional<QString> path = host_.ChooseSpcFile();
      if (path) writing.Show();
      return path;
    };
    result = MakeSpcFile(data_.store, request, hooks);
  }
  // Only a failure or an empty list gets a warning box.
  if (result.outcome == SpcOutcome::Failed || result.outcome == SpcOutcome::EmptyList) reports_.Warn(result.message);
  return result;
}
