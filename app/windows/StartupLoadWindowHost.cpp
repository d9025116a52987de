/*
 * Carries out the start-up load's host calls on the main window it holds by reference. Each method
 * reads or sets one control, or hands the call to one page's own routine. Paths gathers the data
 * and boot folders, the settings file, and the road-station and award files. The award and area
 * sheet texts are kept in the extract page's two edits. LoadFinished copies those texts into the
 * sheet window's views, but only when sheets were built and the sheet window exists.
 */
#include "StartupLoadWindowHost.h"

#include <QStatusBar>
#include <QTimer>

#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "OtherPage.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_McsvSourcePage.h"

StartupPaths StartupLoadWindowHost::Paths() const {
  StartupPaths paths;
  paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  paths.bootFolder = DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT"));
  paths.settingsFile = SettingsFilePath();
  // The stored road-station and award paths are CP932 byte strings, so they are decoded to Unicode
  // before being handed on.
  paths.roadStationFile = Cp932Decode(AppPaths.RoadStationFile);
  paths.awardFile = Cp932Decode(AppPaths.AwardFile);
  return paths;
}

// Append mode is simply the state of a check box on the files page; the getter and the setter both
// go through that same control.
bool StartupLoadWindowHost::AppendMode() const { return window_.filesPage->ui()->Chk_TuikiMode->isChecked(); }
void StartupLoadWindowHost::SetAppendMode(bool on) { window_.filesPage->ui()->Chk_TuikiMode->setChecked(on); }

std::vector<QStringList> StartupLoadWindowHost::DailyRows() const { return window_.dailyTallyPage->Rows(); }
std::vector<QStringList> StartupLoadWindowHost::PlaceRows() const { return window_.tallyByPlacePage->Rows(); }

void StartupLoadWindowHost::ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) {
  window_.dailyTallyPage->SetRows(std::move(daily));
  window_.tallyByPlacePage->SetRows(std::move(places));
}

void StartupLoadWindowHost::ClearTallyLists() {
  window_.dailyTallyPage->Clear();
  window_.tallyByPlacePage->Clear();
}

QString StartupLoadWindowHost::AwardSheetText() const {
  return window_.extractPage->ui()->RichEdit1_TMP->toPlainText();
}
QString StartupLoadWindowHost::AreaSheetText() const { return window_.extractPage->ui()->RichEdit2_TMP->toPlainText(); }

void StartupLoadWindowHost::SetSheetTexts(const QString &awardSheet, const QString &areaSheet) {
  Ui::ExtractPage &extract = *window_.extractPage->ui();
  // An empty text clears the edit; any other text replaces the edit's whole content as plain text.
  if (awardSheet.isEmpty())
    extract.RichEdit1_TMP->clear();
  else
    extract.RichEdit1_TMP->setPlainText(awardSheet);
  if (areaSheet.isEmpty())
    extract.RichEdit2_TMP->clear();
  else
    extract.RichEdit2_TMP->setPlainText(areaSheet);
}

void StartupLoadWindowHost::ShowDefinitionLists() { window_.filesPage->RefreshDefinitionLists(); }
void StartupLoadWindowHost::ShowDefinitionLines() { window_.mcsvSourcePage->ShowDefinitionLines(window_.definitions); }
void StartupLoadWindowHost::ClearRoadStationLines() { window_.mcsvSourcePage->ui()->Memo1->clear(); }

void StartupLoadWindowHost::ShowAwardFile() { window_.filesPage->ShowAwardFile(); }
QString StartupLoadWindowHost::AwardSymbol() const { return window_.filesPage->ui()->Edit_PK_0->text(); }
void StartupLoadWindowHost::SetAwardSymbol(const QString &symbol) {
  window_.filesPage->ui()->Edit_PK_0->setText(symbol);
}
void StartupLoadWindowHost::SetSingleAwardEnabled(bool enabled) {
  window_.filesPage->ui()->Button23->setEnabled(enabled);
}

// Both HAMLOG tables are imported, table 0 first and then table 1.
void StartupLoadWindowHost::ImportHamlogTables() {
  window_.dbMonitorPage->ImportHamlogTable(0);
  window_.dbMonitorPage->ImportHamlogTable(1);
}

void StartupLoadWindowHost::BuildPrefectureList() { window_.otherPage->BuildPrefectureList(); }

void StartupLoadWindowHost::RefreshPages() {
  window_.extractPage->CheckBox36Click();
  window_.qsoDataPage->UpdateReformatTargetLabel();
  window_.qsoDataPage->LayoutReplacePanel();
}

// Ends a load. It clears the last tally status, hides the progress panel and clears the status bar
// message. The sheet button is enabled only if sheets were built, and an open sheet window then
// takes the award and area texts from the extract page's edits.
void StartupLoadWindowHost::LoadFinished(bool sheets) {
  MainWindow &f = window_;
  f.tally().LastTallyStatus.clear();
  HideProgressPanel();
  f.ui()->StatusBar1->clearMessage();
  f.ui()->Button29->setEnabled(sheets);
  if (sheets && f.Sheets()) {
    Ui::ExtractPage &extract = *f.extractPage->ui();
    f.Sheets()->AwardSheetView()->setPlainText(extract.RichEdit1_TMP->toPlainText());
    f.Sheets()->AreaSheetView()->setPlainText(extract.RichEdit2_TMP->toPlainText());
  }
}

// The first tally is not run here: starting the main window's timer leaves the run to that timer's
// handler, after this call returns.
void StartupLoadWindowHost::StartFirstTally() { window_.Timer1->start(); }
