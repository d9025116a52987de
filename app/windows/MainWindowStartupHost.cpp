// What the main window gives the start-up load: the pages the cache fills and reads,
// the definition pages and the sheet window.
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
#include "ui_MainWindow.h"

StartupPaths MainWindow::Paths() const {
  StartupPaths startup;
  startup.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  startup.bootFolder = DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT"));
  startup.settingsFile = SettingsFilePath();
  startup.roadStationFile = Cp932Decode(paths.RoadStationFile);
  startup.awardFile = Cp932Decode(paths.AwardFile);
  return startup;
}

bool MainWindow::AppendMode() const { return filesPage->AppendMode(); }
void MainWindow::SetAppendMode(bool on) { filesPage->SetAppendMode(on); }

TextRows MainWindow::DailyRows() const { return dailyTallyPage->RowTexts(); }
TextRows MainWindow::PlaceRows() const { return tallyByPlacePage->RowTexts(); }

void MainWindow::ShowTallyLists(TextRows daily, TextRows places) {
  dailyTallyPage->SetRows(std::move(daily));
  tallyByPlacePage->SetRows(std::move(places));
}

void MainWindow::ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) {
  dailyTallyPage->SetRows(std::move(daily));
  tallyByPlacePage->SetRows(std::move(places));
}

void MainWindow::ClearTallyLists() {
  dailyTallyPage->Clear();
  tallyByPlacePage->Clear();
}

QString MainWindow::AwardSheetText() const { return extractPage->AwardSheetCopy(); }
QString MainWindow::AreaSheetText() const { return extractPage->AreaSheetCopy(); }

void MainWindow::SetSheetTexts(const QString &awardSheet, const QString &areaSheet) {
  extractPage->SetAwardSheetCopy(awardSheet);
  extractPage->SetAreaSheetCopy(areaSheet);
}

void MainWindow::ShowDefinitionLists() { filesPage->RefreshDefinitionLists(); }
void MainWindow::ShowDefinitionLines() { mcsvSourcePage->ShowDefinitionLines(definitions); }
void MainWindow::ClearRoadStationLines() { mcsvSourcePage->ClearRoadStationLines(); }

void MainWindow::ShowAwardFile() { filesPage->ShowAwardFile(); }
QString MainWindow::AwardSymbol() const { return filesPage->AwardSymbol(); }
void MainWindow::SetAwardSymbol(const QString &symbol) { filesPage->SetAwardSymbol(symbol); }
void MainWindow::SetSingleAwardEnabled(bool enabled) { filesPage->SetSingleAwardAllowed(enabled); }

void MainWindow::ImportHamlogTables() {
  dbMonitorPage->ImportHamlogTable(HamlogImportMode::Logbook);
  dbMonitorPage->ImportHamlogTable(HamlogImportMode::Master);
}

void MainWindow::BuildPrefectureList() { otherPage->BuildPrefectureList(); }

void MainWindow::RefreshPages() {
  extractPage->allKindsClicked();
  qsoDataPage->UpdateReformatTargetLabel();
  qsoDataPage->LayoutReplacePanel();
}

void MainWindow::LoadFinished(bool sheets) {
  lastTallyStatus_.clear();
  qsoDataPage->LogbookLoaded();
  progress_.Hide();
  ui_->StatusBar1->clearMessage();
  ui_->Button29->setEnabled(sheets);
  if (sheets && Sheets()) Sheets()->RestoreSheets(extractPage->AwardSheetCopy(), extractPage->AreaSheetCopy());
}
