// The window's side of the start-up load: its request read from the window, and its
// result shown in the lists, the sheets and the pages that follow the loaded data.
#include <QStatusBar>
#include <QTimer>

#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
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

void MainWindow::LoadStartupData() {
  StartupLoadRequest request;
  request.paths = Paths();
  request.appendMode = filesPage->AppendMode();
  request.awardSymbol = filesPage->AwardSymbol();
  ShowStartupLoadResult(startupLoad_->Load(request));
}

void MainWindow::ShowStartupLoadResult(const StartupLoadResult &result) {
  ShowTallyLists(result.daily, result.places);
  filesPage->SetAppendMode(result.appendMode);
  extractPage->SetAwardSheetCopy(result.awardSheet);
  extractPage->SetAreaSheetCopy(result.areaSheet);
  if (result.awardFileFromCache) filesPage->ShowAwardFile();
  if (result.awardSymbol) filesPage->SetAwardSymbol(*result.awardSymbol);
  if (result.singleAwardAllowed) filesPage->SetSingleAwardAllowed(*result.singleAwardAllowed);
  filesPage->RefreshDefinitionLists();
  mcsvSourcePage->ShowDefinitionLines(definitions);
  dbMonitorPage->ShowLoadedTables();
  otherPage->BuildPrefectureList();
  extractPage->allKindsClicked();
  qsoDataPage->UpdateReformatTargetLabel();
  qsoDataPage->LayoutReplacePanel();

  lastTallyStatus_.clear();
  qsoDataPage->LogbookLoaded();
  ui_->StatusBar1->clearMessage();
  ui_->Button29->setEnabled(result.SheetsKept());
  if (result.SheetsKept() && Sheets()) Sheets()->RestoreSheets(result.awardSheet, result.areaSheet);
  // A definition file that cannot be read leaves the definitions as they were.
  for (const QString &failure : result.failures)
    ShowMessageDlg(failure, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
}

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
