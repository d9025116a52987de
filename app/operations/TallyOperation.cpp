#include "TallyOperation.h"

#include "AwardState.h"
#include "Cp932.h"
#include "JClusterTally.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WinApi.h"

namespace {

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

QString NoLogbookStatus() { return QStringLiteral(" ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていません"); }

// Whatever ends the run (its end, a failed query, an exception from a step), the
// progress panel goes away, the panels and the cursor come back, the period is put
// back, and "集計開始" can be pressed again.
class TallyRunGuard {
 public:
  TallyRunGuard(TallyHost &host, OperationReports &reports) : host_(host), reports_(reports) {}
  TallyRunGuard(const TallyRunGuard &) = delete;
  TallyRunGuard &operator=(const TallyRunGuard &) = delete;
  ~TallyRunGuard() {
    try {
      while (cursors_ > 0) {
        reports_.RestoreCursor();
        --cursors_;
      }
      host_.SetInputsEnabled(true);
      if (reports_.ProgressShown())
        reports_.ShowProgress(
            {.stage = kPhaseDone, .endPercent = kProgressHidePanel, .step = 1, .steps = 1, .phase = kPhaseDone});
      if (todayOnly_) host_.SetPeriod(kept_);
      // A J-Cluster run keeps "集計開始" off until the next result page arrives.
      if (!waitForNextPage_) host_.SetStartEnabled(true);
    } catch (...) {
      // A destructor must not throw; the window is as usable as it can be made.
    }
  }
  void KeepPeriod() {
    todayOnly_ = true;
    kept_ = host_.Period();
  }
  void Hourglass() {
    reports_.ShowBusyCursor();
    ++cursors_;
  }
  void WaitForNextPage() { waitForNextPage_ = true; }
  void RestoreCursor() {
    if (cursors_ > 0) {
      reports_.RestoreCursor();
      --cursors_;
    }
  }

 private:
  TallyHost &host_;
  OperationReports &reports_;
  bool todayOnly_ = false;
  bool waitForNextPage_ = false;
  TallyPeriod kept_;
  int cursors_ = 0;
};

void TallyOperation::tallyFromRecord(const std::string &recNo) {
  StartRecNo = recNo;
  startTallyClicked();
  StartRecNo.clear();
}

LogQuery TallyOperation::ExtractionQuery(const TallyRequest &request) {
  ExtractionConditions c = request.conditions;
  LogQuery query = BuildExtractionQuery(c);
  host_.ShowRecordRange(c.rangeStart, c.rangeEnd);
  StartRecNo = c.startRecNo;
  return query;
}

LogQueryRun TallyOperation::RunLogQuery(const TallyRequest &request, const LogQuery &query) {
  LogQueryRun run;
  if (!request.logTable) {
    run.result = LogQueryRun::NoLogbook;
    return run;
  }
  run = RunExtraction(*request.logTable, query, *request.store);
  host_.QsoListChanged();
  if (run.result == LogQueryRun::QueryFailed)
    host_.ShowQueryError(QStringLiteral("SQL error: %1\n").arg(QString::fromStdString(run.error)));
  return run;
}

void TallyOperation::RunJClusterRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs,
                                     bool sheetAtEnd) {
  TallyState.JClusterMode = true;
  guard.WaitForNextPage();
  guard.Hourglass();
  reports_.ShowStatus(Cp932Decode(ShiftJisText(" 集計開始...")), true);
  host_.SetStartEnabled(false);
  reports_.ProcessEvents();

  JClusterTallyInputs road;
  road.lists = std::move(inputs);
  road.lists.daily.remarks1 = request.remarks1;
  road.lists.daily.code.roadStations = road.lists.notOperated.roadStations;
  road.lists.daily.code.awardSymbol = request.awardSymbol;
  road.lists.daily.code.contestMode = request.contestMode;
  road.lists.daily.code.jclusterMode = true;
  road.lists.qthMaster = request.masterTable;
  road.lists.roadStationLines = request.definitions->roadStations.lines;
  road.lists.today = CurrentDateTime().date();
  RoadStationDirectory stations;
  for (const McsvRow &row : request.definitions->roadStations.rows)
    stations.AddRow(row.key, row.number, row.branch, row.name, row.code, row.place);
  road.roadStations = &stations;
  road.contestMode = road.lists.daily.code.contestMode;

  JClusterTallyHooks hooks;
  static_cast<TallyHooks &>(hooks) = reports_.StepHooks(StepReport::EveryStatus);
  hooks.warn = [this](const QString &text) { reports_.Warn(text); };
  hooks.askYesNo = [this](const QString &text) { return reports_.AskYesNo(text); };
  QsoList &store = *request.store;
  QStringList noPage;
  const JClusterTallyResult result =
      RunJClusterTally(request.jclusterPageLines ? *request.jclusterPageLines : noPage, store, road, TallyState, hooks);
  host_.QsoListChanged();
  host_.ShowTallyLists(ToReportRows(result.lists.daily), ToReportRows(result.lists.places));
  LastTallyStatus = result.status;
  host_.ResultsShown(result.rowCount > 0);
  reports_.ShowProgress({.stage = 6, .endPercent = 90, .steps = 1, .phase = kPhaseDataTally});
  host_.ShowQsoPage();
  guard.RestoreCursor();
  if (host_.RunAwardSheet(result.status)) host_.SheetsFinishTally(sheetAtEnd);
  host_.SetSheetButtonEnabled(true);
  reports_.ShowProgress({.stage = 7, .endPercent = 100, .steps = 1, .phase = kPhaseTallyFinished});
  host_.ShowChosenList();
  reports_.ShowProgress({.stage = 7, .endPercent = 100, .step = 1, .steps = 1, .phase = kPhaseTallyFinished});
  reports_.ShowProgress({.stage = 7, .endPercent = kProgressHidePanel, .steps = 1, .phase = kPhaseTallyFinished});
}

void TallyOperation::startTallyClicked() {
  // A run in progress (or J-Cluster mode waiting for a page) disables the button.
  if (!host_.StartEnabled()) return;
  TallyRunGuard guard(host_, reports_);

  // SHIFT on the button, or CTRL and SHIFT at the start prompt: today only.
  const ModifierKeys keys = CurrentModifierKeys();
  if (keys.shift || (TallyState.PromptCtrlHeld && TallyState.PromptShiftHeld)) {
    guard.KeepPeriod();
    const QDateTime now = CurrentDateTime();
    TallyPeriod today = host_.Period();
    today.start = now;
    today.end.setDate(now.date());
    host_.SetPeriod(today);
  }
  TallyState.PromptCtrlHeld = TallyState.PromptShiftHeld = false;
  const TallyRequest request = host_.ReadRequest(StartRecNo);
  if (!request.store || !request.definitions) return;

  reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseTallyStart});
  host_.ShowChosenList();
  host_.PrepareForRun();
  TallyState.AwardRefCount = TallyState.RoadStationRefCount = 0;
  host_.SetSheetButtonEnabled(false);
  // Whether the sheet window opens at the end is fixed now: SHIFT and CTRL together
  // invert "集計表を同時出力する".
  const ModifierKeys now = CurrentModifierKeys();
  const bool sheetAtEnd = request.sheetWithTally != (now.shift && now.ctrl);
  reports_.ProcessEvents();

  reports_.ShowProgress({.stage = 1, .endPercent = 1, .steps = 1, .phase = kPhaseTallyStart});
  reports_.ShowProgress({.stage = 2, .endPercent = 2, .steps = 1, .phase = kPhaseTallyRoadStations});
  host_.SheetsBeginTally();

  TallyListInputs inputs;
  inputs.notOperated = request.notOperated;
  const TallyHooks hooks = reports_.StepHooks(StepReport::EveryTenthStatus);
  // Both definition lists back in `Row` order; the places of the chosen prefectures are
  // not worked until this tally finds them.
  PrepareDefinitionsForTally(*request.definitions, inputs.notOperated, hooks);
  host_.ShowDefinitionLists();

  QsoList &store = *request.store;
  TallyState.TallyRowCount = store.Count();
  TallyState.TallyTime = CurrentDateTime();

  if (request.jclusterMode) {
    RunJClusterRoad(guard, request, inputs, sheetAtEnd);
    return;
  }

  TallyState.JClusterMode = false;
  host_.ClearReplaceFields();
  host_.KeepFocus();
  host_.SetStartEnabled(false);
  store.Clear();
  host_.ClearTallyLists();
  TallyState.ContestCodesSeen = false;
  TallyState.CodeOrderNext.fill(false);
  TallyState.ContestMode = request.contestMode;
  guard.Hourglass();
  TallyState.TallyRowCount = TallyState.TallyRowIndex = 0;
  host_.SetInputsEnabled(false);

  if (const LogQueryRun run = RunLogQuery(request, ExtractionQuery(request)); run.result != LogQueryRun::Ok) {
    // Only a database that cannot even be opened is a memory fault; a query that fails
    // says why, so the user can mend the condition instead of restarting Windows; and a
    // logbook that was never loaded (its copy missing, damaged or not importable) is
    // not a query at all: the user is told where to load it.
    QString text;
    switch (run.result) {
      case LogQueryRun::NoLogbook:
        reports_.ShowStatus(NoLogbookStatus(), true);
        text = QStringLiteral(
            "ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていないため集計できません。\n本アプリの集計処理を中断します。\n\n"
            "設定画面「ﾌｧｲﾙ設定」の「[１] turboHAMLOG」でHAMLOGのﾌｫﾙﾀﾞを確認し、\n"
            "「更新」でﾌｧｲﾙを複製して取り込んでから「集計開始」を行ってください。");
        break;
      case LogQueryRun::QueryFailed:
        text = QStringLiteral("抽出条件による検索に失敗しました。\n本アプリの集計処理を中断します。\n\n") +
               QString::fromStdString(run.error);
        break;
      default:
        text = QStringLiteral(
            "Windowsメモリーシステム異常を検知しました。\n本アプリの集計処理を中断します。\n\n"
            "「集計開始」で繰り返しこのエラーが生じるときは\n本アプリ終了後にWindowsの再起動をおすすめします。");
        break;
    }
    reports_.ShowError(text);
    return;  // the guard hides the panel and enables the button again
  }

  inputs.daily.remarks1 = request.remarks1;
  inputs.daily.code.roadStations = inputs.notOperated.roadStations;
  inputs.daily.code.awardSymbol = request.awardSymbol;
  inputs.daily.code.contestMode = TallyState.ContestMode;
  inputs.daily.code.jclusterMode = false;
  inputs.qthMaster = request.masterTable;
  inputs.roadStationLines = request.definitions->roadStations.lines;
  inputs.today = CurrentDateTime().date();

  TallyLists lists;
  LastTallyStatus = RunTallyLists(store, inputs, TallyState, lists, hooks);
  host_.QsoListChanged();

  host_.SetInputsEnabled(true);
  host_.ShowTallyLists(ToReportRows(lists.daily), ToReportRows(lists.places));
  reports_.ShowStatus(Cp932Decode(LastTallyStatus), false);
  const bool hasRows = store.Count() > 0;
  host_.SetStartEnabled(true);
  host_.ResultsShown(hasRows);
  host_.RestoreFocus();
  TallyState.CheckedFirst = false;
  CheckedFirst = false;
  host_.ShowQsoControls(hasRows);
  guard.RestoreCursor();

  // The award / road-station sheet follows when there are QSO rows or a not-yet-operated
  // option is in force.
  const bool sheet = hasRows || inputs.notOperated.byEdit || (inputs.notOperated.byList && request.prefecturesChosen);
  if (sheet) {
    ReplaceAll(LastTallyStatus, ShiftJisText(" 集計完了  "), ShiftJisText(" 集計表作成"));
    reports_.ShowStatus(Cp932Decode(LastTallyStatus), true);
    host_.RunAwardSheet(LastTallyStatus);
    host_.SheetsFinishTally(sheetAtEnd);
    host_.SetSheetButtonEnabled(true);
  }

  host_.ShowChosenList();
  reports_.ShowProgress({.stage = kPhaseDone, .endPercent = 100, .step = 1, .steps = 1, .phase = kPhaseDone});
  reports_.ShowProgress(
      {.stage = kPhaseDone, .endPercent = kProgressHidePanel, .step = 1, .steps = 1, .phase = kPhaseDone});
  ReplaceAll(LastTallyStatus, ShiftJisText(" 集計表作成"), ShiftJisText(" すべて完了"));
  reports_.ShowStatus(Cp932Decode(LastTallyStatus), true);
  // The guard puts the period back.
}
