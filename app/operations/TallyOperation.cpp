#include "TallyOperation.h"

#include "AwardState.h"
#include "Cp932.h"
#include "JClusterTally.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
#include "TallyTexts.h"

QString NoLogbookStatus() { return QStringLiteral(" ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていません"); }

// Whatever ends the run (its end, a failed query, an exception from a step), the
// progress panel goes away, the cursor comes back and a today-only run's period is put
// back in the top bar.
class TallyRunGuard {
 public:
  TallyRunGuard(TallyHost &host, OperationReports &reports)
      : host_(host), reports_(reports), cursor_(reports, WaitCursor::Later) {}
  TallyRunGuard(const TallyRunGuard &) = delete;
  TallyRunGuard &operator=(const TallyRunGuard &) = delete;
  ~TallyRunGuard() {
    try {
      RestoreCursor();
      if (reports_.ProgressShown())
        reports_.ShowProgress(
            {.stage = kPhaseDone, .endPercent = kProgressHidePanel, .step = 1, .steps = 1, .phase = kPhaseDone});
      if (keptPeriod_) host_.ShowPeriod(*keptPeriod_);
    } catch (...) {
      // A destructor must not throw; the window is as usable as it can be made.
    }
  }
  void ShowPeriodUntilTheEnd(const TallyPeriod &shown, const TallyPeriod &kept) {
    keptPeriod_ = kept;
    host_.ShowPeriod(shown);
  }
  void Hourglass() { cursor_.Show(); }
  void RestoreCursor() { cursor_.Restore(); }

 private:
  TallyHost &host_;
  OperationReports &reports_;
  WaitCursor cursor_;
  std::optional<TallyPeriod> keptPeriod_;
};

TallyResult TallyOperation::Run(const TallyRequest &request) {
  TallyResult result;
  TallyRunGuard guard(host_, reports_);

  // SHIFT at the click, or CTRL and SHIFT at the start prompt: today only.
  result.todayOnly = request.keys.shift || (request.promptKeys.ctrl && request.promptKeys.shift);
  if (result.todayOnly) {
    TallyPeriod today = request.period;
    today.start = request.now;
    today.end.setDate(request.now.date());
    guard.ShowPeriodUntilTheEnd(today, request.period);
  }
  // Whether the sheet window opens at the end is fixed now: SHIFT and CTRL together
  // invert "集計表を同時出力する".
  const bool sheetAtEnd = request.sheetWithTally != (request.keys.shift && request.keys.ctrl);

  reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseTallyStart});
  host_.BeginRun(request);
  reports_.ProcessEvents();
  host_.BeginSheets();

  TallyListInputs inputs;
  inputs.notOperated = request.notOperated;
  // Both definition lists back in `Row` order (its stages kPhaseTallyStart and
  // kPhaseTallyRoadStations); the places of the chosen prefectures are not worked until
  // this tally finds them.
  PrepareDefinitionsForTally(data_.definitions, inputs.notOperated, reports_.HooksFor(StepReport::EveryTenthStatus));
  inputs.daily.remarks1 = request.remarks1;
  inputs.daily.code.roadStations = inputs.notOperated.roadStations;
  inputs.daily.code.awardSymbol = request.awardSymbol;
  inputs.daily.code.contestMode = request.contestMode;
  inputs.daily.code.jclusterMode = request.jclusterMode;
  inputs.qthMaster = &data_.master;
  inputs.roadStationLines = data_.definitions.roadStations.lines;
  inputs.today = request.now.date();

  result.record.TallyTime = request.now;
  result.record.ContestMode = request.contestMode;
  result.record.JClusterMode = request.jclusterMode;
  data_.store.SetCheckedFirst(false);
  if (request.jclusterMode)
    RunJClusterRoad(guard, request, std::move(inputs), sheetAtEnd, result);
  else
    RunLogbookRoad(guard, request, std::move(inputs), sheetAtEnd, result);
  return result;
}

void TallyOperation::RunLogbookRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs,
                                    bool sheetAtEnd, TallyResult &result) {
  QsoList &store = data_.store;
  store.Clear();
  guard.Hourglass();

  ExtractionConditions conditions = request.conditions;
  if (result.todayOnly) conditions.periodStart = conditions.periodEnd = request.now.date();
  const LogQuery query = BuildExtractionQuery(conditions);
  result.rangeStart = conditions.rangeStart;
  result.rangeEnd = conditions.rangeEnd;
  const LogQueryRun run = RunExtraction(data_.logbook, query, store);
  host_.ShowStoreCount(store.Count());
  if (run.result != LogQueryRun::Ok) {
    // Only a database that cannot even be opened is a memory fault; a query that fails
    // says why, so the user can mend the condition instead of restarting Windows; and a
    // logbook that was never loaded (its copy missing, damaged or not importable) is
    // not a query at all: the user is told where to load it.
    result.failed = true;
    QString text;
    switch (run.result) {
      case LogQueryRun::NoLogbook:
        result.stopText = NoLogbookStatus();
        text = QStringLiteral(
            "ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていないため集計できません。\n本アプリの集計処理を中断します。\n\n"
            "設定画面「ﾌｧｲﾙ設定」の「[１] turboHAMLOG」でHAMLOGのﾌｫﾙﾀﾞを確認し、\n"
            "「更新」でﾌｧｲﾙを複製して取り込んでから「集計開始」を行ってください。");
        break;
      case LogQueryRun::QueryFailed:
        result.stopText = QStringLiteral("SQL error: %1\n").arg(QString::fromStdString(run.error));
        text = QStringLiteral("抽出条件による検索に失敗しました。\n本アプリの集計処理を中断します。\n\n") +
               QString::fromStdString(run.error);
        break;
      default:
        text = QStringLiteral(
            "Windowsメモリーシステム異常を検知しました。\n本アプリの集計処理を中断します。\n\n"
            "「集計開始」で繰り返しこのエラーが生じるときは\n本アプリ終了後にWindowsの再起動をおすすめします。");
        break;
    }
    if (!result.stopText.isEmpty()) reports_.ShowStatus(result.stopText, true);
    reports_.ShowError(text);
    return;  // the guard hides the panel
  }

  result.closing =
      RunTallyLists(store, inputs, result.record, result.lists, reports_.HooksFor(StepReport::EveryTenthStatus));
  host_.ShowStoreCount(store.Count());
  result.hasRows = store.Count() > 0;
  host_.ShowLists(result);
  reports_.ShowStatus(result.Status(), false);
  guard.RestoreCursor();

  // The award / road-station sheet follows when there are QSO rows or a not-yet-operated
  // option is in force.
  if (result.hasRows || inputs.notOperated.byEdit || (inputs.notOperated.byList && request.prefecturesChosen)) {
    result.stage = TallyStage::SheetsBuilding;
    reports_.ShowStatus(result.Status(), true);
    host_.BuildAwardSheet(result);
    host_.FinishSheets(sheetAtEnd);
    result.sheetsShown = true;
  }

  host_.ShowPage(request.page);
  reports_.ShowProgress({.stage = kPhaseDone, .endPercent = 100, .step = 1, .steps = 1, .phase = kPhaseDone});
  reports_.ShowProgress(
      {.stage = kPhaseDone, .endPercent = kProgressHidePanel, .step = 1, .steps = 1, .phase = kPhaseDone});
  // A run that made its sheet says so; one that had nothing for a sheet stays "集計完了".
  if (result.stage == TallyStage::SheetsBuilding) result.stage = TallyStage::AllDone;
  reports_.ShowStatus(result.Status(), true);
}

void TallyOperation::RunJClusterRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs,
                                     bool sheetAtEnd, TallyResult &result) {
  result.waitForNextPage = true;
  guard.Hourglass();
  reports_.ShowStatus(QStringLiteral(" 集計開始..."), true);
  reports_.ProcessEvents();

  JClusterTallyInputs road;
  road.lists = std::move(inputs);
  RoadStationDirectory stations;
  for (const McsvRow &row : data_.definitions.roadStations.rows)
    stations.AddRow(row.key, row.number, row.branch, row.name, row.code, row.place);
  road.roadStations = &stations;
  road.contestMode = road.lists.daily.code.contestMode;

  JClusterTallyHooks hooks;
  static_cast<StepHooks &>(hooks) = reports_.HooksFor(StepReport::EveryStatus);
  hooks.warn = [this](const QString &text) { reports_.Warn(text); };
  hooks.askYesNo = [this](const QString &text) { return reports_.AskYesNo(text); };
  JClusterTallyResult tallied = RunJClusterTally(data_.jclusterPageLines, data_.store, road, result.record, hooks);
  host_.ShowStoreCount(data_.store.Count());
  result.failed = tallied.outcome != JClusterTallyOutcome::Done;
  result.lists = std::move(tallied.lists);
  result.hasRows = tallied.rowCount > 0;
  if (tallied.outcome == JClusterTallyOutcome::Done)
    result.closing = tallied.closing;
  else
    result.stopText = Cp932Decode(tallied.status);
  host_.ShowLists(result);
  // The stages of this road are numbered as their phases.
  reports_.ShowProgress({.stage = kPhaseDataTally, .endPercent = 90, .steps = 1, .phase = kPhaseDataTally});
  host_.ShowQsoPage();
  guard.RestoreCursor();
  if (host_.BuildAwardSheet(result)) host_.FinishSheets(sheetAtEnd);
  result.sheetsShown = true;
  reports_.ShowProgress({.stage = kPhaseTallyFinished, .endPercent = 100, .steps = 1, .phase = kPhaseTallyFinished});
  host_.ShowPage(request.page);
  reports_.ShowProgress(
      {.stage = kPhaseTallyFinished, .endPercent = 100, .step = 1, .steps = 1, .phase = kPhaseTallyFinished});
  reports_.ShowProgress(
      {.stage = kPhaseTallyFinished, .endPercent = kProgressHidePanel, .steps = 1, .phase = kPhaseTallyFinished});
  // The award passes showed their own lines; the run ends with its closing text.
  reports_.ShowStatus(result.Status(), true);
}
