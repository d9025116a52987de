#include "AwardFileReload.h"

#include "AwardState.h"
#include "Cp932.h"
#include "ProgressPhase.h"

namespace {

// The panel, the wait cursor and the "loaded" flag of the award definitions, put back
// on every exit of a reload.
class AwardReloadGuard {
 public:
  AwardReloadGuard(OperationReports &reports, DefinitionSheetState &definitions)
      : reports_(reports), definitions_(definitions), cursor_(reports, WaitCursor::Later) {
    reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseAwardFile});
    cursor_.Show();
    definitions_.awardDefinitionsLoaded = false;
  }
  AwardReloadGuard(const AwardReloadGuard &) = delete;
  AwardReloadGuard &operator=(const AwardReloadGuard &) = delete;
  ~AwardReloadGuard() {
    try {
      definitions_.awardDefinitionsLoaded = true;
      cursor_.Restore();
      if (reports_.ProgressShown()) reports_.ShowProgress({.endPercent = kProgressHidePanel, .phase = kPhaseAwardFile});
    } catch (...) {
      // A destructor must not throw; the window is as usable as it can be made.
    }
  }
  // The read is over: the cursor comes back before the count is shown.
  void RestoreCursor() { cursor_.Restore(); }

 private:
  OperationReports &reports_;
  DefinitionSheetState &definitions_;
  WaitCursor cursor_;
};

}  // namespace

AwardFileReloadResult AwardFileReload::Run(const AwardFileReloadRequest &request) {
  AwardFileReloadResult result;
  QString failure;
  {
    AwardReloadGuard guard(reports_, data_.definitions);
    reports_.ShowStatus(QStringLiteral(" MCSVファイルを読み込み中..."), true);
    const AwardLoadResult load =
        LoadAwardDefinitions(data_.definitions.awards, request.awardFile, Cp932Encode(request.awardSymbol),
                             reports_.HooksFor(StepReport::ProgressOnly), true);
    result.status = load.status;
    const AwardFileShown shown = AwardFileShownAfter(load);
    result.awardSymbol = shown.awardSymbol;
    result.singleAwardAllowed = shown.singleAwardAllowed;
    if (load.status == DefinitionLoadResult::Failed) failure = load.message;
    guard.RestoreCursor();
    reports_.ShowStatus(AwardFileReloadStatus(load.status, data_.definitions.awards.rows.size()), true);
  }
  if (!failure.isEmpty()) reports_.ShowError(failure);
  return result;
}

QString AwardFileReloadStatus(DefinitionLoadResult::Status status, size_t awardRows) {
  const qlonglong rows = static_cast<qlonglong>(awardRows);
  // A file that could not be read leaves the definitions of the last good read in force:
  // the status says so instead of counting them as if they had just been set.
  if (status == DefinitionLoadResult::Failed)
    return QStringLiteral(" MCSVファイルを読み込めませんでした。前回の指定アワードのままです ( %1 件 )").arg(rows);
  return QStringLiteral(" MCSVファイルの指定アワードをセットしました ( %1 件 )").arg(rows);
}

AwardFileShown AwardFileShownAfter(const AwardLoadResult &load) {
  AwardFileShown shown;
  if (load.status == DefinitionLoadResult::Loaded) {
    shown.awardSymbol = Cp932Decode(load.symbol);
    shown.singleAwardAllowed = load.singleAwardAllowed;
  } else if (load.status == DefinitionLoadResult::NoDefinitions) {
    shown.singleAwardAllowed = false;
  }
  return shown;
}
