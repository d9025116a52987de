#include "TallyOperation.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

#include "AwardSheetRun.h"
#include "AwardState.h"
#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "JClusterPage.h"
#include "JClusterTally.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WinApi.h"
#include "ui_MainWindow.h"

namespace {

// The progress phases of the run's own steps.
enum TallyPhase {
  kPhaseStart = 1,
  kPhaseRoadStations = 2,

  kPhaseDone = 14,
};

void ShowChosenPage(MainWindow &form) {
  if (form.N110->isChecked())
    form.ui()->PageControl1->setCurrentWidget(form.tallyByPlacePage);
  else if (form.N22->isChecked())
    form.ui()->PageControl1->setCurrentWidget(form.dailyTallyPage);
}

void ShowStatusDirectly(const std::string &text) { ShowStatusText(Cp932Decode(text), true); }

void ReplaceAll(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Runs an action on a double click of the watched widgets: a date picker has no signal
// for it.
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// Whatever ends the run (its end, a failed query, an exception from a step), the
// progress panel goes away, the panels and the cursor come back, the period is put
// back, and "集計開始" can be pressed again.
class TallyRunGuard {
 public:
  explicit TallyRunGuard(Ui::MainWindow &ui) : ui_(ui) {}
  TallyRunGuard(const TallyRunGuard &) = delete;
  TallyRunGuard &operator=(const TallyRunGuard &) = delete;
  ~TallyRunGuard() {
    try {
      while (cursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --cursors_;
      }
      ui_.Panel1->setEnabled(true);
      ui_.Panel2->setEnabled(true);
      if (!ui_.Panel6->isHidden()) ShowProgress(kPhaseDone, -999, 1, 1, kPhaseDone);
      if (todayOnly_) {
        ui_.DatePicker1->setDateTime(keptEnd_);
        ui_.DatePicker2->setDateTime(keptStart_);
      }
      // A J-Cluster run keeps "集計開始" off until the next result page arrives.
      if (!waitForNextPage_) ui_.Button1->setEnabled(true);
    } catch (...) {
      // A destructor must not throw; the window is as usable as it can be made.
    }
  }
  void KeepPeriod() {
    todayOnly_ = true;
    keptEnd_ = ui_.DatePicker1->dateTime();
    keptStart_ = ui_.DatePicker2->dateTime();
  }
  void Hourglass() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursors_;
  }
  void WaitForNextPage() { waitForNextPage_ = true; }
  void RestoreCursor() {
    if (cursors_ > 0) {
      QApplication::restoreOverrideCursor();
      --cursors_;
    }
  }

 private:
  Ui::MainWindow &ui_;
  bool todayOnly_ = false;
  bool waitForNextPage_ = false;
  QDateTime keptEnd_, keptStart_;
  int cursors_ = 0;
};

void TallyOperation::BindPeriodDoubleClick() {
  auto *filter = new DoubleClickFilter(this, [this] { Button1Click(form_.ui()->DatePicker1); });
  form_.ui()->DatePicker1->installEventFilter(filter);
  for (QWidget *child : form_.ui()->DatePicker1->findChildren<QWidget *>()) child->installEventFilter(filter);
}

void TallyOperation::F1Click(const std::string &recNo) {
  StartRecNo = recNo;
  Button1Click(nullptr);
  StartRecNo.clear();
}

LogQuery TallyOperation::ExtractionQuery() {
  Ui::MainWindow &u = *form_.ui();
  ExtractionConditions c =
      form_.extractPage->ReadExtractionConditions(u.DatePicker2->date(), u.DatePicker1->date(), StartRecNo);
  LogQuery query = BuildExtractionQuery(c);
  form_.extractPage->SetRecordRange(c.rangeStart, c.rangeEnd);
  StartRecNo = c.startRecNo;
  return query;
}

LogQueryRun TallyOperation::RunLogQuery(const LogQuery &query) {
  const LogQueryRun run = RunExtraction(form_.FDMemTable1, query, *TheQsoList);
  if (QsoListView *view = TheQsoList->View()) view->SetItemCount(TheQsoList->Count());
  if (run.result == LogQueryRun::QueryFailed)
    form_.ui()->StatusBar1->showMessage(QStringLiteral("SQL error: %1\n").arg(QString::fromStdString(run.error)));
  return run;
}

void TallyOperation::RunJClusterRoad(TallyRunGuard &guard, TallyListInputs inputs, QObject *sender, bool sheetAtEnd) {
  MainWindow &f = form_;
  Ui::MainWindow &u = *f.ui();
  const ExtractPage &extract = *f.extractPage;
  TallyState.JClusterMode = true;
  guard.WaitForNextPage();
  guard.Hourglass();
  ShowStatusDirectly(ShiftJisText(" 集計開始..."));
  u.Button1->setEnabled(false);
  QCoreApplication::processEvents();

  JClusterTallyInputs road;
  road.lists = std::move(inputs);
  road.lists.daily.remarks1 = extract.PlaceCodesInRemarks1();
  road.lists.daily.code.roadStations = road.lists.notOperated.roadStations;
  road.lists.daily.code.awardSymbol = Cp932Encode(f.filesPage->AwardSymbol());
  road.lists.daily.code.contestMode = extract.ContestsApart();
  road.lists.daily.code.jclusterMode = true;
  road.lists.qthMaster = &f.FDMemTable2;
  road.lists.roadStationLines = f.definitions.roadStations.lines;
  road.lists.today = CurrentDateTime().date();
  RoadStationDirectory stations;
  for (const McsvRow &row : f.definitions.roadStations.rows)
    stations.AddRow(row.key, row.number, row.branch, row.name, row.code, row.place);
  road.roadStations = &stations;
  road.contestMode = road.lists.daily.code.contestMode;

  JClusterTallyHooks hooks;
  static_cast<TallyHooks &>(hooks) = ProgressHooks(StepReport::EveryStatus);
  hooks.warn = [&f](const QString &text) {
    ShowMessageDlg(text, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, &f);
  };
  hooks.askYesNo = [&f](const QString &text) {
    return ShowMessageDlg(text, MsgDlgType::Warning, mbYesNo, QPoint(-1, -1), mbYes, &f) == mrYes;
  };
  QsoList &store = *TheQsoList;
  const JClusterTallyResult result =
      RunJClusterTally(f.jClusterPage->State().JClusterPageLines, store, road, TallyState, hooks);
  if (QsoListView *view = store.View()) view->SetItemCount(store.Count());
  f.dailyTallyPage->SetRows(ToReportRows(result.lists.daily));
  f.tallyByPlacePage->SetRows(ToReportRows(result.lists.places));
  LastTallyStatus = result.status;
  f.qsoDataPage->Edit2Change();
  f.PageControl1Change();
  if (result.rowCount > 0) {
    f.qsoDataPage->SelectFirstRow();
  }
  ShowProgress(6, 90, 0, 1, 6);
  u.PageControl1->setCurrentWidget(f.qsoDataPage);
  guard.RestoreCursor();
  if (f.awardSheetRun().ELAYUPARS1Click(sender) && f.Sheets()) f.Sheets()->FinishTally(sheetAtEnd);
  u.Button29->setEnabled(true);
  ShowProgress(7, 100, 0, 1, 7);
  ShowChosenPage(f);
  ShowProgress(7, 100, 1, 1, 7);
  ShowProgress(7, -999, 0, 1, 7);
}

void TallyOperation::Button1Click(QObject *sender) {
  MainWindow &f = form_;
  Ui::MainWindow &u = *f.ui();
  const ExtractPage &extract = *f.extractPage;
  const OtherPage &other = *f.otherPage;
  // A run in progress (or J-Cluster mode waiting for a page) disables the button.
  if (!u.Button1->isEnabled()) return;
  TallyRunGuard guard(u);

  // SHIFT on the button, or CTRL and SHIFT at the start prompt: today only.
  const ModifierKeys keys = CurrentModifierKeys();
  if (keys.shift || (TallyState.PromptCtrlHeld && TallyState.PromptShiftHeld)) {
    guard.KeepPeriod();
    const QDateTime now = CurrentDateTime();
    u.DatePicker2->setDateTime(now);
    u.DatePicker1->setDate(now.date());
  }
  TallyState.PromptCtrlHeld = TallyState.PromptShiftHeld = false;

  ShowProgress(0, 0, 0, 0, kPhaseStart);
  ShowChosenPage(f);
  f.colourBrowsePage->SetCallList({});
  f.colourBrowsePage->SetColourEnabled(false);  // no calls to colour until a list gives them
  TallyState.AwardRefCount = TallyState.RoadStationRefCount = 0;
  QTabWidget *pages = u.PageControl1;
  if (pages->currentWidget() == static_cast<QWidget *>(f.colourBrowsePage) && f.ReturnTab)
    pages->setCurrentWidget(f.ReturnTab);
  else
    f.ReturnTab = pages->currentWidget();
  u.Button29->setEnabled(false);
  // Whether the sheet window opens at the end is fixed now: SHIFT and CTRL together
  // invert "集計表を同時出力する".
  const ModifierKeys now = CurrentModifierKeys();
  const bool sheetAtEnd = other.SheetsWithTally() != (now.shift && now.ctrl);
  QCoreApplication::processEvents();

  ShowProgress(1, 1, 0, 1, kPhaseStart);
  ShowProgress(2, 2, 0, 1, kPhaseRoadStations);
  if (f.Sheets()) f.Sheets()->BeginTally();

  TallyListInputs inputs;
  inputs.notOperated.byList = other.AddChosenPrefectures();
  inputs.notOperated.selection = other.PrefectureSelection();
  inputs.notOperated.byEdit = u.CheckBox50->isChecked();
  inputs.notOperated.edit24 = Cp932Encode(u.Edit24->text());
  inputs.notOperated.roadStations = extract.RoadStationsApart();
  const TallyHooks hooks = ProgressHooks(StepReport::EveryTenthStatus);
  // Both definition lists back in `Row` order; the places of the chosen prefectures are
  // not worked until this tally finds them.
  PrepareDefinitionsForTally(f.definitions, inputs.notOperated, hooks);
  f.filesPage->RefreshDefinitionLists();

  TallyState.TallyRowCount = TheQsoList ? TheQsoList->Count() : 0;
  TallyState.TallyTime = CurrentDateTime();

  if (u.CheckBox48->isChecked()) {
    RunJClusterRoad(guard, inputs, sender, sheetAtEnd);
    return;
  }

  QsoList &store = *TheQsoList;
  TallyState.JClusterMode = false;
  f.qsoDataPage->Button9Click();
  QWidget *focus = QApplication::focusWidget();
  u.Button1->setEnabled(false);
  store.Clear();
  f.dailyTallyPage->Clear();
  f.tallyByPlacePage->Clear();
  TallyState.ContestCodesSeen = false;
  TallyState.CodeOrderNext.fill(false);
  TallyState.ContestMode = extract.ContestsApart();
  guard.Hourglass();
  TallyState.TallyRowCount = TallyState.TallyRowIndex = 0;
  u.Panel1->setEnabled(false);
  u.Panel2->setEnabled(false);

  if (const LogQueryRun run = RunLogQuery(ExtractionQuery()); run.result != LogQueryRun::Ok) {
    // Only a database that cannot even be opened is a memory fault; a query that fails
    // says why, so the user can mend the condition instead of restarting Windows.
    const QString text =
        run.result == LogQueryRun::QueryFailed
            ? QStringLiteral("抽出条件による検索に失敗しました。\n本アプリの集計処理を中断します。\n\n") +
                  QString::fromStdString(run.error)
            : QStringLiteral(
                  "Windowsメモリーシステム異常を検知しました。\n本アプリの集計処理を中断します。\n\n"
                  "「集計開始」で繰り返しこのエラーが生じるときは\n本アプリ終了後にWindowsの再起動をおすすめします。");
    ShowMessageDlg(text, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, &f);
    return;  // the guard hides the panel and enables the button again
  }

  inputs.daily.remarks1 = extract.PlaceCodesInRemarks1();
  inputs.daily.code.roadStations = inputs.notOperated.roadStations;
  inputs.daily.code.awardSymbol = Cp932Encode(f.filesPage->AwardSymbol());
  inputs.daily.code.contestMode = TallyState.ContestMode;
  inputs.daily.code.jclusterMode = false;
  inputs.qthMaster = &f.FDMemTable2;
  inputs.roadStationLines = f.definitions.roadStations.lines;
  inputs.today = CurrentDateTime().date();

  TallyLists lists;
  LastTallyStatus = RunTallyLists(store, inputs, TallyState, lists, hooks);
  if (QsoListView *view = store.View()) view->SetItemCount(store.Count());

  u.Panel1->setEnabled(true);
  u.Panel2->setEnabled(true);
  f.dailyTallyPage->SetRows(ToReportRows(lists.daily));
  f.tallyByPlacePage->SetRows(ToReportRows(lists.places));
  ShowStatusText(Cp932Decode(LastTallyStatus), false);
  f.qsoDataPage->Edit2Change();
  u.Button1->setEnabled(true);
  f.PageControl1Change();
  const bool hasRows = store.Count() > 0;
  if (hasRows) f.qsoDataPage->SelectFirstRow();
  if (focus) focus->setFocus();
  TallyState.CheckedFirst = false;
  CheckedFirst = false;
  f.qsoDataPage->EnableReplaceTextSet(hasRows);
  f.qsoDataPage->EnableReplaceControls(hasRows);
  f.dailyTallyPage->ShowGrid();
  f.qsoDataPage->ShowGrid();
  f.tallyByPlacePage->ShowGrid();
  guard.RestoreCursor();

  // The award / road-station sheet follows when there are QSO rows or a not-yet-operated
  // option is in force.
  const bool sheet =
      hasRows || inputs.notOperated.byEdit || (inputs.notOperated.byList && other.ChosenPrefectureCount() != 0);
  if (sheet) {
    ReplaceAll(LastTallyStatus, ShiftJisText(" 集計完了  "), ShiftJisText(" 集計表作成"));
    ShowStatusDirectly(LastTallyStatus);
    f.awardSheetRun().ELAYUPARS1Click(sender);
    if (f.Sheets()) f.Sheets()->FinishTally(sheetAtEnd);
    u.Button29->setEnabled(true);
  }

  ShowChosenPage(f);
  ShowProgress(kPhaseDone, 100, 1, 1, kPhaseDone);
  ShowProgress(kPhaseDone, -999, 1, 1, kPhaseDone);
  ReplaceAll(LastTallyStatus, ShiftJisText(" 集計表作成"), ShiftJisText(" すべて完了"));
  ShowStatusDirectly(LastTallyStatus);
  // The guard puts the period back.
}
