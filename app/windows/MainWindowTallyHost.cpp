// The window's side of the tally run: the request read from the pages and the top bar,
// the window made ready, what it shows while the run goes on (TallyHost), and the result
// shown.
#include <QAction>
#include <QPointer>
#include <QScopeGuard>

#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "JClusterPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "ui_MainWindow.h"

void MainWindow::startTallyClicked() { RunTally(CurrentModifierKeys()); }

bool MainWindow::TallyMayStart() const { return startEnabled_ && !running_ && !progress_.Shown(); }

void MainWindow::RunTally(const ModifierKeys &keys, const std::string &startRecNo) {
  if (!TallyMayStart()) return;
  running_ = true;
  const TallyRequest request = ReadTallyRequest(keys, startRecNo);
  promptKeys_ = ModifierKeys();  // the prompt's keys serve one run
  TallyResult result;
  // Whatever ends the run, "集計開始" can be pressed again (a J-Cluster run keeps it off
  // until the next result page arrives), and the control that had the focus as the run
  // began has it again where it still shows ("集計開始" lost it as the run turned it off),
  // else the window's first control.
  const QPointer<QWidget> focus = focusWidget();
  const auto startBack = qScopeGuard([this, &result, focus] {
    running_ = false;
    SetStartEnabled(!result.waitForNextPage);
    if (result.record.JClusterMode) return;
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
    if (!focusWidget()) FocusFirstControl();
  });
  result = tally_->Run(request);
  ShowTallyResult(result);
}

void MainWindow::SetStartEnabled(bool enabled) {
  startEnabled_ = enabled;
  ui_->Button1->setEnabled(enabled);
  pages_.qsoDataPage->SetTallyStartable(enabled);
}

TallyRequest MainWindow::ReadTallyRequest(const ModifierKeys &keys, const std::string &startRecNo) {
  const Ui::MainWindow &u = *ui_;
  const ExtractPage &extract = *pages_.extractPage;
  const OtherPage &other = *pages_.otherPage;
  TallyRequest request;
  request.keys = keys;
  request.promptKeys = promptKeys_;
  request.now = CurrentDateTime();
  request.period = {u.DatePicker2->dateTime(), u.DatePicker1->dateTime()};
  request.page = showPlaceTallyAfterRun_->isChecked()   ? TallyPage::PlaceTally
                 : showDailyTallyAfterRun_->isChecked() ? TallyPage::DailyTally
                                                        : TallyPage::AsItIs;
  request.conditions = extract.ReadExtractionConditions(u.DatePicker2->date(), u.DatePicker1->date(), startRecNo);
  request.notOperated = CurrentNotOperatedChoice();
  request.prefecturesChosen = other.ChosenPrefectureCount() != 0;
  request.remarks1 = extract.PlaceCodesInRemarks1();
  request.awardSymbol = Cp932Encode(pages_.filesPage->AwardSymbol());
  request.contestMode = extract.ContestsApart();
  request.jclusterMode = u.CheckBox48->isChecked();
  request.sheetWithTally = other.SheetsWithTally();
  return request;
}

void MainWindow::BeginRun(const TallyRequest &request) {
  Ui::MainWindow &u = *ui_;
  ShowPage(request.page);
  pages_.colourBrowsePage->SetCallList({});
  pages_.colourBrowsePage->SetColourEnabled(false);  // no calls to colour until a list gives them
  QTabWidget *pages = u.PageControl1;
  if (pages->currentWidget() == static_cast<QWidget *>(pages_.colourBrowsePage) && returnPage_)
    pages->setCurrentWidget(returnPage_);
  else
    returnPage_ = pages->currentWidget();
  u.Button29->setEnabled(false);
  if (!request.jclusterMode) {
    pages_.qsoDataPage->ClearReplacePanel();
    ClearTallyLists();
  }
  SetStartEnabled(false);
}

void MainWindow::ShowTallyResult(const TallyResult &result) {
  lastTally_ = result.record;
  lastTallyStatus_ = result.Status();
  // The pages that read what the last tally found are told.
  pages_.dailyTallyPage->NewTally(lastTally_);
  pages_.tallyByPlacePage->NewTally(lastTally_);
  pages_.qsoDataPage->SetLastTally(lastTallyStatus_, lastTally_.JClusterMode);
  if (!result.record.JClusterMode) pages_.extractPage->SetRecordRange(result.rangeStart, result.rangeEnd);
  if (result.sheetsShown) ui_->Button29->setEnabled(true);
}

void MainWindow::ShowPage(TallyPage page) {
  if (page == TallyPage::PlaceTally)
    ui_->PageControl1->setCurrentWidget(pages_.tallyByPlacePage);
  else if (page == TallyPage::DailyTally)
    ui_->PageControl1->setCurrentWidget(pages_.dailyTallyPage);
}

void MainWindow::ShowQsoPage() { ui_->PageControl1->setCurrentWidget(pages_.qsoDataPage); }

void MainWindow::ShowPeriod(const TallyPeriod &period) {
  ui_->DatePicker1->setDateTime(period.end);
  ui_->DatePicker2->setDateTime(period.start);
}

void MainWindow::ShowStoreCount(int count) { pages_.qsoDataPage->ShowRowCount(count); }

void MainWindow::ShowLists(const TallyResult &result) {
  ShowTallyLists(ToReportRows(result.lists.daily), ToReportRows(result.lists.places));
  pages_.filesPage->RefreshDefinitionLists();
  pages_.qsoDataPage->ShowTallyRows(result.Status(), result.hasRows, result.record.JClusterMode);
  shownPageChanged();
  if (result.record.JClusterMode) return;
  pages_.dailyTallyPage->ShowGrid();
  pages_.tallyByPlacePage->ShowGrid();
}

void MainWindow::BeginSheets() {
  if (sheetWindow_) sheetWindow_->BeginTally();
}

void MainWindow::FinishSheets(bool show) {
  if (sheetWindow_) sheetWindow_->FinishTally(show);
}
