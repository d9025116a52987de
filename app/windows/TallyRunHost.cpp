/*
 * Serves a tally run as its host, working on the main window. ReadRequest turns the period and the
 * options on the main, extract and other pages into a TallyRequest, encoding text fields to CP932.
 * The request also points at the window's memory tables, definitions and JCluster page lines, so
 * these must outlive its use. The remaining calls switch controls, lists, pages and focus as the
 * run goes, and skip the sheet calls when there is no sheet window.
 */
#include "TallyRunHost.h"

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
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "ui_ColourBrowsePage.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_OtherPage.h"
#include "ui_QsoDataPage.h"

bool TallyRunHost::StartEnabled() const { return window_.ui()->Button1->isEnabled(); }
void TallyRunHost::SetStartEnabled(bool enabled) { window_.ui()->Button1->setEnabled(enabled); }

void TallyRunHost::SetInputsEnabled(bool enabled) {
  window_.ui()->Panel1->setEnabled(enabled);
  window_.ui()->Panel2->setEnabled(enabled);
}

// The start is read from DatePicker2 and the end from DatePicker1; SetPeriod writes them back the
// same way round.
TallyPeriod TallyRunHost::Period() const {
  return {window_.ui()->DatePicker2->dateTime(), window_.ui()->DatePicker1->dateTime()};
}

void TallyRunHost::SetPeriod(const TallyPeriod &period) {
  window_.ui()->DatePicker1->setDateTime(period.end);
  window_.ui()->DatePicker2->setDateTime(period.start);
}

TallyRequest TallyRunHost::ReadRequest(const std::string &startRecNo) {
  MainWindow &f = window_;
  Ui::MainWindow &u = *f.ui();
  Ui::ExtractPage &extract = *f.extractPage->ui();
  Ui::OtherPage &other = *f.otherPage->ui();
  TallyRequest request;
  request.conditions =
      f.extractPage->ReadExtractionConditions(u.DatePicker2->date(), u.DatePicker1->date(), startRecNo);
  request.notOperated.byList = other.CheckBox1->isChecked();
  request.notOperated.selection = PrefectureSelection;
  request.notOperated.byEdit = u.CheckBox50->isChecked();
  request.notOperated.edit24 = Cp932Encode(u.Edit24->text());
  request.notOperated.roadStations = extract.CheckBox37->isChecked();
  // Prefectures count as chosen unless the count label reads exactly "選択数= 0"; any other text, an
  // empty one included, counts as a choice.
  request.prefecturesChosen = other.StaticText3->text() != QStringLiteral("選択数= 0");
  request.remarks1 = extract.RadioButton1->isChecked();
  request.awardSymbol = Cp932Encode(f.filesPage->ui()->Edit_PK_0->text());
  request.contestMode = extract.CheckBox41->isChecked();
  request.jclusterMode = u.CheckBox48->isChecked();
  request.sheetWithTally = other.CheckBox56->isChecked();
  request.store = TheQsoList;
  request.logTable = &f.FDMemTable1;
  request.masterTable = &f.FDMemTable2;
  request.definitions = &f.definitions;
  request.jclusterPageLines = &f.jClusterPage->State().JClusterPageLines;
  return request;
}

void TallyRunHost::ShowRecordRange(const QString &start, const QString &end) {
  window_.extractPage->SetRecordRange(start, end);
}

void TallyRunHost::ShowQueryError(const QString &text) { window_.ui()->StatusBar1->showMessage(text); }

// N110 wins when both N110 and N22 are checked; with neither checked, the current page stays as it
// is.
void TallyRunHost::ShowChosenList() {
  MainWindow &form = window_;
  if (form.N110->isChecked())
    form.ui()->PageControl1->setCurrentWidget(form.tallyByPlacePage);
  else if (form.N22->isChecked())
    form.ui()->PageControl1->setCurrentWidget(form.dailyTallyPage);
}

// Empties the colour-browse call list. If that page is showing and a return tab is remembered, the
// run switches back to that tab; otherwise the current page is remembered as the tab to return to.
void TallyRunHost::PrepareForRun() {
  MainWindow &f = window_;
  f.colourBrowsePage->SetCallList({});
  f.colourBrowsePage->ui()->Button36->setEnabled(false);  // no calls to colour until a list gives them
  QTabWidget *pages = f.ui()->PageControl1;
  if (pages->currentWidget() == static_cast<QWidget *>(f.colourBrowsePage) && f.ReturnTab)
    pages->setCurrentWidget(f.ReturnTab);
  else
    f.ReturnTab = pages->currentWidget();
}

void TallyRunHost::ClearReplaceFields() { window_.qsoDataPage->Button9Click(); }

void TallyRunHost::ClearLists() {
  window_.dailyTallyPage->Clear();
  window_.tallyByPlacePage->Clear();
}

void TallyRunHost::DefinitionsChanged() { window_.filesPage->RefreshDefinitionLists(); }

void TallyRunHost::ShowLists(std::vector<QStringList> daily, std::vector<QStringList> places) {
  window_.dailyTallyPage->SetRows(std::move(daily));
  window_.tallyByPlacePage->SetRows(std::move(places));
}

// Nothing changes when there is no QSO list or the list has no view; otherwise the view's item
// count is set to the list's count.
void TallyRunHost::QsoListChanged() {
  if (!TheQsoList) return;
  if (QsoListView *view = TheQsoList->View()) view->SetItemCount(TheQsoList->Count());
}

// Edit2Change and PageControl1Change refresh the QSO page and the current tab first; with
// selectFirst, the cell at row 0, column 0 of the QSO list is then made current.
void TallyRunHost::ResultsShown(bool selectFirst) {
  MainWindow &f = window_;
  f.qsoDataPage->Edit2Change();
  f.PageControl1Change();
  if (selectFirst) {
    QTableView *qsoList = f.qsoDataPage->ui()->ListView2;
    qsoList->setCurrentIndex(qsoList->model()->index(0, 0));
  }
}

// KeepFocus must come before RestoreFocus; if no widget had focus, RestoreFocus does nothing.
void TallyRunHost::KeepFocus() { focus_ = QApplication::focusWidget(); }
void TallyRunHost::RestoreFocus() {
  if (focus_) focus_->setFocus();
}

// hasRows enables the QSO page's Button3 and its replace controls; the grids of the three lists
// are shown either way.
void TallyRunHost::ShowQsoControls(bool hasRows) {
  MainWindow &f = window_;
  f.qsoDataPage->ui()->Button3->setEnabled(hasRows);
  f.qsoDataPage->EnableReplaceControls(hasRows);
  f.dailyTallyPage->ShowGrid();
  f.qsoDataPage->ui()->ListView2->setShowGrid(true);
  f.tallyByPlacePage->ShowGrid();
}

void TallyRunHost::ShowQsoPage() { window_.ui()->PageControl1->setCurrentWidget(window_.qsoDataPage); }

void TallyRunHost::SheetsBeginTally() {
  if (window_.Sheets()) window_.Sheets()->BeginTally();
}
void TallyRunHost::SheetsFinishTally(bool show) {
  if (window_.Sheets()) window_.Sheets()->FinishTally(show);
}
void TallyRunHost::SetSheetButtonEnabled(bool enabled) { window_.ui()->Button29->setEnabled(enabled); }
// Returns whatever the main window's RunAwardSheet returns.
bool TallyRunHost::RunAwardSheet() { return window_.RunAwardSheet(); }
