// The window's side of the tally run: the request read from the pages and the top bar,
// the window made ready, what it shows while the run goes on (TallyHost), and the result
// shown.
#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QStatusBar>

#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "JClusterPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "ui_MainWindow.h"

void MainWindow::startTallyClicked() { RunTally(CurrentModifierKeys()); }

void MainWindow::RunTally(const ModifierKeys &keys, const std::string &startRecNo) {
  // A run in progress (or J-Cluster mode waiting for its page) keeps "集計開始" off.
  if (!ui_->Button1->isEnabled()) return;
  const TallyRequest request = ReadTallyRequest(keys, startRecNo);
  promptKeys_ = ModifierKeys();  // the prompt's keys serve one run
  TallyResult result;
  // Whatever ends the run, "集計開始" can be pressed again (a J-Cluster run keeps it off
  // until the next result page arrives).
  const auto startBack = qScopeGuard([this, &result] { ui_->Button1->setEnabled(!result.waitForNextPage); });
  result = tally_->Run(request);
  ShowTallyResult(result);
}

TallyRequest MainWindow::ReadTallyRequest(const ModifierKeys &keys, const std::string &startRecNo) {
  const Ui::MainWindow &u = *ui_;
  const ExtractPage &extract = *extractPage;
  const OtherPage &other = *otherPage;
  TallyRequest request;
  request.keys = keys;
  request.promptKeys = promptKeys_;
  request.now = CurrentDateTime();
  request.period = {u.DatePicker2->dateTime(), u.DatePicker1->dateTime()};
  request.page = showPlaceTallyAfterRun->isChecked()   ? TallyPage::PlaceTally
                 : showDailyTallyAfterRun->isChecked() ? TallyPage::DailyTally
                                                       : TallyPage::AsItIs;
  request.conditions = extract.ReadExtractionConditions(u.DatePicker2->date(), u.DatePicker1->date(), startRecNo);
  request.notOperated = CurrentNotOperatedChoice();
  request.prefecturesChosen = other.ChosenPrefectureCount() != 0;
  request.remarks1 = extract.PlaceCodesInRemarks1();
  request.awardSymbol = Cp932Encode(filesPage->AwardSymbol());
  request.contestMode = extract.ContestsApart();
  request.jclusterMode = u.CheckBox48->isChecked();
  request.sheetWithTally = other.SheetsWithTally();
  request.store = TheQsoList;
  request.logTable = &logTable;
  request.masterTable = &masterTable;
  request.definitions = &definitions;
  request.jclusterPageLines = &jClusterPage->State().JClusterPageLines;
  return request;
}

void MainWindow::BeginRun(const TallyRequest &request) {
  Ui::MainWindow &u = *ui_;
  if (!request.jclusterMode) keptFocus_ = QApplication::focusWidget();
  ShowPage(request.page);
  colourBrowsePage->SetCallList({});
  colourBrowsePage->SetColourEnabled(false);  // no calls to colour until a list gives them
  QTabWidget *pages = u.PageControl1;
  if (pages->currentWidget() == static_cast<QWidget *>(colourBrowsePage) && ReturnTab)
    pages->setCurrentWidget(ReturnTab);
  else
    ReturnTab = pages->currentWidget();
  u.Button29->setEnabled(false);
  codeOrder_.NewRun();
  if (!request.jclusterMode) {
    qsoDataPage->clearReplaceClicked();
    ClearTallyLists();
  }
  u.Button1->setEnabled(false);
}

void MainWindow::ShowTallyResult(const TallyResult &result) {
  if (!result.ran) return;
  lastTally_ = result.record;
  lastTallyStatus_ = result.status;
  if (!result.record.JClusterMode) extractPage->SetRecordRange(result.rangeStart, result.rangeEnd);
  if (result.sheetsShown) ui_->Button29->setEnabled(true);
  if (!result.status.empty()) progress_.ShowStatusText(Cp932Decode(result.status), true);
  if (!result.record.JClusterMode && keptFocus_) keptFocus_->setFocus();
}

void MainWindow::ShowPage(TallyPage page) {
  if (page == TallyPage::PlaceTally)
    ui_->PageControl1->setCurrentWidget(tallyByPlacePage);
  else if (page == TallyPage::DailyTally)
    ui_->PageControl1->setCurrentWidget(dailyTallyPage);
}

void MainWindow::ShowQsoPage() { ui_->PageControl1->setCurrentWidget(qsoDataPage); }

void MainWindow::ShowPeriod(const TallyPeriod &period) {
  ui_->DatePicker1->setDateTime(period.end);
  ui_->DatePicker2->setDateTime(period.start);
}

void MainWindow::ShowResults(const TallyResult &result) {
  // The sheet build after it reads what the run found.
  lastTally_ = result.record;
  lastTallyStatus_ = result.status;
  ShowTallyLists(result.daily, result.places);
  filesPage->RefreshDefinitionLists();
  qsoDataPage->replaceOldTextChanged();
  shownPageChanged();
  if (result.hasRows) qsoDataPage->SelectFirstRow();
  if (result.record.JClusterMode) return;
  qsoDataPage->EnableReplaceTextSet(result.hasRows);
  qsoDataPage->EnableReplaceControls(result.hasRows);
  dailyTallyPage->ShowGrid();
  qsoDataPage->ShowGrid();
  tallyByPlacePage->ShowGrid();
}

void MainWindow::BeginSheets() {
  if (Sheets()) Sheets()->BeginTally();
}

void MainWindow::FinishSheets(bool show) {
  if (Sheets()) Sheets()->FinishTally(show);
}
