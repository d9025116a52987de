// The window's side of the start-up load: its request read from the window, and its
// result shown in the lists, the sheets and the pages that follow the loaded data.
#include <QStatusBar>

#include "Cp932.h"
#include "DataFolder.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "ui_MainWindow.h"

StartupPaths MainWindow::Paths() const {
  StartupPaths startup;
  startup.dataFolder = DataFolder::Root();
  startup.bootFolder = DataFolder::BootCacheFolder();
  startup.settingsFile = DataFolder::SettingsFile();
  startup.roadStationFile = Cp932Decode(data_.paths.RoadStationFile);
  startup.awardFile = data_.paths.AwardFile;
  return startup;
}

void MainWindow::LoadStartupData() {
  StartupLoadRequest request;
  request.paths = Paths();
  request.appendMode = pages_.filesPage->AppendMode();
  request.awardSymbol = pages_.filesPage->AwardSymbol();
  StartupLoadSteps steps;
  // The cache's lists (or none) show as soon as they are read; the copies are imported
  // behind the progress panel after them.
  steps.cacheRead = [this](const StartupLoadResult &restored) { ShowTallyLists(restored.daily, restored.places); };
  // Each table shows in the DB monitor before the next is imported. The order matters
  // beyond the page: sizing the monitor's million-row list between the two imports keeps
  // the peak memory of the tally that follows some 6 MiB lower (the allocator's choice
  // between its heap and mapped blocks follows the order of large allocations).
  steps.tableImported = [this](HamlogImportMode table) { pages_.dbMonitorPage->ShowLoadedTable(table); };
  // The prefecture list is built from the QTH master while the panel still shows.
  steps.finishing = [this] { pages_.otherPage->BuildPrefectureList(); };
  ShowStartupLoadResult(startupLoad_->Load(request, steps));
}

void MainWindow::ShowStartupLoadResult(const StartupLoadResult &result) {
  pages_.filesPage->SetAppendMode(result.appendMode);
  pages_.extractPage->SetAwardSheetCopy(result.awardSheet);
  pages_.extractPage->SetAreaSheetCopy(result.areaSheet);
  if (result.awardFileFromCache) pages_.filesPage->ShowAwardFile();
  pages_.filesPage->ShowAwardFileRead(result.awardSymbol, result.singleAwardAllowed);
  pages_.filesPage->RefreshDefinitionLists();
  pages_.mcsvSourcePage->ShowDefinitionLines(data_.definitions);
  pages_.extractPage->EnableKindConditions();
  pages_.qsoDataPage->UpdateReformatTargetLabel();
  pages_.qsoDataPage->LayoutReplacePanel();

  lastTallyStatus_.clear();
  pages_.qsoDataPage->SetLastTally(lastTallyStatus_, lastTally_.JClusterMode);
  ui_->StatusBar1->clearMessage();
  ui_->Button29->setEnabled(result.SheetsKept());
  if (result.SheetsKept() && sheetWindow_) sheetWindow_->RestoreSheets(result.awardSheet, result.areaSheet);
  // A definition file that cannot be read leaves the definitions as they were.
  for (const QString &failure : result.failures)
    ShowMessageDlg(failure, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
}

void MainWindow::ShowTallyLists(TextRows daily, TextRows places) {
  pages_.dailyTallyPage->SetRows(std::move(daily));
  pages_.tallyByPlacePage->SetRows(std::move(places));
}

void MainWindow::ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) {
  pages_.dailyTallyPage->SetRows(std::move(daily));
  pages_.tallyByPlacePage->SetRows(std::move(places));
}

void MainWindow::ClearTallyLists() {
  pages_.dailyTallyPage->Clear();
  pages_.tallyByPlacePage->Clear();
}
