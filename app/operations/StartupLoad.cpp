#include "StartupLoad.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

#include "BootCache.h"
#include "DailyTallyPage.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "OtherPage.h"
#include "Progress.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyByPlacePage.h"
#include "TallyOperation.h"
#include "TallyRunState.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_McsvSourcePage.h"

namespace {

QStringList McsvFields(const McsvRow &row) {
  QStringList fields;
  for (int i = 0; i < 10; ++i) fields << row.Column(i);
  return fields;
}

std::vector<McsvRow> McsvRowsOf(const std::vector<QStringList> &lines) {
  std::vector<McsvRow> rows;
  rows.reserve(lines.size());
  for (const QStringList &f : lines) {
    auto at = [&f](int i) { return i < f.size() ? f[i] : QString(); };
    McsvRow r;
    r.awardRef = at(0);
    r.name = at(1);
    r.code = at(2);
    r.place = at(3);
    r.row = at(4);
    r.key = at(5);
    r.number = at(6);
    r.branch = at(7);
    r.sortKey = at(8);
    r.sortNumBranch = at(9);
    rows.push_back(std::move(r));
  }
  return rows;
}

QString BootFolder() { return DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT")); }

}  // namespace

void StartupLoad::HandleBootCache(CacheAction action) {
  if (action == CacheAction::Remove) {
    DeleteBootCache(BootFolder());
    return;
  }
  TForm1 &f = form_;
  QCheckBox *appendMode = f.filesPage->ui()->Chk_TuikiMode;
  Ui::ExtractPage &extract = *f.extractPage->ui();
  Ui::McsvSourcePage &memos = *f.mcsvSourcePage->ui();
  ReportItemModel *daily = f.dailyTallyPage->ListView1Items;
  ReportItemModel *places = f.tallyByPlacePage->ListView3Items;
  DefinitionRows &definitions = f.definitions;

  BootCacheExtras extras;
  extras.lastRecNum = LastRecNum;
  extras.appendMode = appendMode->isChecked();

  BootCacheContent content;
  content.qsoStore = TheQsoList;
  content.logTable = &f.FDMemTable1;
  content.masterTable = &f.FDMemTable2;

  if (action == CacheAction::Save) {
    content.dailyTally = daily->Rows();
    content.placeTally = places->Rows();
    for (const McsvRow &row : definitions.RoadStationRows) content.roadStationRows.push_back(McsvFields(row));
    for (const McsvRow &row : definitions.AwardRows) content.awardRows.push_back(McsvFields(row));
    content.roadStationText = memos.Memo1->toPlainText();
    content.awardText = memos.Memo5->toPlainText();
    content.awardSheetText = extract.RichEdit1_TMP->toPlainText();
    content.areaSheetText = extract.RichEdit2_TMP->toPlainText();
    SaveBootCache(BootFolder(), SettingsFilePath(), content, extras);
    return;
  }

  const BootCacheLoadResult result =
      LoadBootCache(BootFolder(), SettingsFilePath(), content, extras, [](int file, bool done) {
        const BootCacheFile &cacheFile = BootCacheFiles[static_cast<size_t>(file)];
        if (file == 0 && !done) ShowProgress(0, 0, 0, 0, 200);
        ShowProgress(file, cacheFile.endPercent, done ? 100 : 5, 100, cacheFile.loadPhase);
      });
  LastRecNum = extras.lastRecNum;
  appendMode->setChecked(extras.appendMode);

  if (result == BootCacheLoadResult::Loaded) {
    daily->SetRows(std::move(content.dailyTally));
    places->SetRows(std::move(content.placeTally));
    definitions.RoadStationRows = McsvRowsOf(content.roadStationRows);
    definitions.AwardRows = McsvRowsOf(content.awardRows);
    f.filesPage->RefreshDefinitionLists();
    memos.Memo1->setPlainText(content.roadStationText);
    memos.Memo5->setPlainText(content.awardText);
    extract.RichEdit1_TMP->setPlainText(content.awardSheetText);
    extract.RichEdit2_TMP->setPlainText(content.areaSheetText);
    return;
  }

  // Invalid or damaged: empty what the cache would have restored, so the imports run.
  // The award rows and their raw lines stay: they are prepared once per process.
  daily->Clear();
  places->Clear();
  definitions.RoadStationRows.clear();
  f.filesPage->RefreshDefinitionLists();
  memos.Memo1->clear();
  extract.RichEdit1_TMP->clear();
  extract.RichEdit2_TMP->clear();
  ClearMemTable(&f.FDMemTable1);
  ClearMemTable(&f.FDMemTable2);
  TheQsoList->Clear();
}

void StartupLoad::LoadAndRefresh() {
  TForm1 &f = form_;
  ShowProgress(0, 0, 0, 0, 101);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  HandleBootCache(CacheAction::Load);
  f.dbMonitorPage->ImportHamlogTable(0);
  f.dbMonitorPage->ImportHamlogTable(1);

  // The award and road-station definitions keep what the cache restored until their
  // loaders exist; the progress stages stay as the full load has them.
  if (f.definitions.RoadStationRows.empty()) {
    ShowProgress(70, 65, 5, 100, 303);
    ShowProgress(70, 70, 100, 100, 303);
  }
  if (!AwardsLoadedOnce) {
    if (f.definitions.AwardRows.empty()) {
      ShowProgress(72, 75, 5, 100, 304);
      ShowProgress(82, 95, 100, 100, 304);
    }
    AwardsLoadedOnce = true;
  }

  ShowProgress(83, 100, 5, 100, 103);
  f.otherPage->BuildPrefectureList();
  ShowProgress(83, 100, 100, 100, 103);

  f.extractPage->CheckBox36Click();

  TallyState.BackupDone = false;
  f.tally().LastTallyStatus.clear();

  f.filesPage->ui()->Button23->setText(QStringLiteral("単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する"));

  HideProgressPanel();
  f.ui()->StatusBar1->clearMessage();
  QApplication::restoreOverrideCursor();

  Ui::ExtractPage &extract = *f.extractPage->ui();
  const bool sheets =
      !extract.RichEdit1_TMP->toPlainText().isEmpty() || !extract.RichEdit2_TMP->toPlainText().isEmpty();
  f.ui()->Button29->setEnabled(sheets);
  if (sheets && Form2 != nullptr) {
    Form2->RichEdit1->setPlainText(extract.RichEdit1_TMP->toPlainText());
    Form2->RichEdit2->setPlainText(extract.RichEdit2_TMP->toPlainText());
  }

  if (!StartupLoadDone && TallyState.PromptCtrlHeld) f.Timer1->start();
  StartupLoadDone = true;
}
