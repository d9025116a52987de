// What the main window gives the tally run: the request read from the pages, the top
// bar, the lists and pages filled from the run's results, the sheet window.
#include <QAction>
#include <QApplication>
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

bool MainWindow::StartEnabled() const { return ui_->Button1->isEnabled(); }
void MainWindow::SetStartEnabled(bool enabled) { ui_->Button1->setEnabled(enabled); }

void MainWindow::SetInputsEnabled(bool enabled) {
  ui_->Panel1->setEnabled(enabled);
  ui_->Panel2->setEnabled(enabled);
}

TallyPeriod MainWindow::Period() const { return {ui_->DatePicker2->dateTime(), ui_->DatePicker1->dateTime()}; }

void MainWindow::SetPeriod(const TallyPeriod &period) {
  ui_->DatePicker1->setDateTime(period.end);
  ui_->DatePicker2->setDateTime(period.start);
}

TallyRequest MainWindow::ReadRequest(const std::string &startRecNo) {
  Ui::MainWindow &u = *ui_;
  const ExtractPage &extract = *extractPage;
  const OtherPage &other = *otherPage;
  TallyRequest request;
  request.conditions = extractPage->ReadExtractionConditions(u.DatePicker2->date(), u.DatePicker1->date(), startRecNo);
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

void MainWindow::ShowRecordRange(const QString &start, const QString &end) { extractPage->SetRecordRange(start, end); }

void MainWindow::ShowQueryError(const QString &text) { ui_->StatusBar1->showMessage(text); }

void MainWindow::ShowChosenList() {
  if (showPlaceTallyAfterRun->isChecked())
    ui_->PageControl1->setCurrentWidget(tallyByPlacePage);
  else if (showDailyTallyAfterRun->isChecked())
    ui_->PageControl1->setCurrentWidget(dailyTallyPage);
}

void MainWindow::PrepareForRun() {
  colourBrowsePage->SetCallList({});
  colourBrowsePage->SetColourEnabled(false);  // no calls to colour until a list gives them
  QTabWidget *pages = ui_->PageControl1;
  if (pages->currentWidget() == static_cast<QWidget *>(colourBrowsePage) && ReturnTab)
    pages->setCurrentWidget(ReturnTab);
  else
    ReturnTab = pages->currentWidget();
}

void MainWindow::ClearReplaceFields() { qsoDataPage->clearReplaceClicked(); }

void MainWindow::QsoListChanged() {
  if (!TheQsoList) return;
  if (QsoListView *view = TheQsoList->View()) view->SetItemCount(TheQsoList->Count());
}

void MainWindow::ResultsShown(bool selectFirst) {
  qsoDataPage->replaceOldTextChanged();
  shownPageChanged();
  if (selectFirst) qsoDataPage->SelectFirstRow();
}

void MainWindow::KeepFocus() { keptFocus_ = QApplication::focusWidget(); }
void MainWindow::RestoreFocus() {
  if (keptFocus_) keptFocus_->setFocus();
}

void MainWindow::ShowQsoControls(bool hasRows) {
  qsoDataPage->EnableReplaceTextSet(hasRows);
  qsoDataPage->EnableReplaceControls(hasRows);
  dailyTallyPage->ShowGrid();
  qsoDataPage->ShowGrid();
  tallyByPlacePage->ShowGrid();
}

void MainWindow::ShowQsoPage() { ui_->PageControl1->setCurrentWidget(qsoDataPage); }

void MainWindow::SheetsBeginTally() {
  if (Sheets()) Sheets()->BeginTally();
}
void MainWindow::SheetsFinishTally(bool show) {
  if (Sheets()) Sheets()->FinishTally(show);
}
void MainWindow::SetSheetButtonEnabled(bool enabled) { ui_->Button29->setEnabled(enabled); }
