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
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_McsvSourcePage.h"

StartupPaths MainWindow::Paths() const {
  StartupPaths paths;
  paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  paths.bootFolder = DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT"));
  paths.settingsFile = SettingsFilePath();
  paths.roadStationFile = Cp932Decode(AppPaths.RoadStationFile);
  paths.awardFile = Cp932Decode(AppPaths.AwardFile);
  return paths;
}

bool MainWindow::AppendMode() const { return filesPage->ui()->Chk_TuikiMode->isChecked(); }
void MainWindow::SetAppendMode(bool on) { filesPage->ui()->Chk_TuikiMode->setChecked(on); }

std::vector<QStringList> MainWindow::DailyRows() const { return dailyTallyPage->Rows(); }
std::vector<QStringList> MainWindow::PlaceRows() const { return tallyByPlacePage->Rows(); }

void MainWindow::ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) {
  dailyTallyPage->SetRows(std::move(daily));
  tallyByPlacePage->SetRows(std::move(places));
}

void MainWindow::ClearTallyLists() {
  dailyTallyPage->Clear();
  tallyByPlacePage->Clear();
}

QString MainWindow::AwardSheetText() const { return extractPage->ui()->RichEdit1_TMP->toPlainText(); }
QString MainWindow::AreaSheetText() const { return extractPage->ui()->RichEdit2_TMP->toPlainText(); }

void MainWindow::SetSheetTexts(const QString &awardSheet, const QString &areaSheet) {
  Ui::ExtractPage &extract = *extractPage->ui();
  if (awardSheet.isEmpty())
    extract.RichEdit1_TMP->clear();
  else
    extract.RichEdit1_TMP->setPlainText(awardSheet);
  if (areaSheet.isEmpty())
    extract.RichEdit2_TMP->clear();
  else
    extract.RichEdit2_TMP->setPlainText(areaSheet);
}

void MainWindow::ShowDefinitionLists() { filesPage->RefreshDefinitionLists(); }
void MainWindow::ShowDefinitionLines() { mcsvSourcePage->ShowDefinitionLines(definitions); }
void MainWindow::ClearRoadStationLines() { mcsvSourcePage->ui()->Memo1->clear(); }

void MainWindow::ShowAwardFile() { filesPage->ShowAwardFile(); }
QString MainWindow::AwardSymbol() const { return filesPage->ui()->Edit_PK_0->text(); }
void MainWindow::SetAwardSymbol(const QString &symbol) { filesPage->ui()->Edit_PK_0->setText(symbol); }
void MainWindow::SetSingleAwardEnabled(bool enabled) { filesPage->ui()->Button23->setEnabled(enabled); }

void MainWindow::ImportHamlogTables() {
  dbMonitorPage->ImportHamlogTable(0);
  dbMonitorPage->ImportHamlogTable(1);
}

void MainWindow::BuildPrefectureList() { otherPage->BuildPrefectureList(); }

void MainWindow::RefreshPages() {
  extractPage->CheckBox36Click();
  qsoDataPage->UpdateReformatTargetLabel();
  qsoDataPage->LayoutReplacePanel();
}

void MainWindow::LoadFinished(bool sheets) {
  tally().LastTallyStatus.clear();
  HideProgressPanel();
  ui_->StatusBar1->clearMessage();
  ui_->Button29->setEnabled(sheets);
  if (sheets && Sheets()) {
    Ui::ExtractPage &extract = *extractPage->ui();
    Sheets()->AwardSheetView()->setPlainText(extract.RichEdit1_TMP->toPlainText());
    Sheets()->AreaSheetView()->setPlainText(extract.RichEdit2_TMP->toPlainText());
  }
}

void MainWindow::StartFirstTally() { Timer1->start(); }
