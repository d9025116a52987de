#include "StartupLoad.h"

#include <QApplication>
#include <QDir>
#include <QStatusBar>
#include <QTimer>

#include "AwardState.h"
#include "BootCache.h"
#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "McsvFile.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "TallyRunState.h"
#include "ui_MainWindow.h"

namespace {

QString BootFolder() { return DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT")); }
QString DataFolder() { return DataPath(QStringLiteral("KESTOVA_DATA")); }

}  // namespace

void StartupLoad::HandleBootCache(CacheAction action) {
  if (action == CacheAction::Remove) {
    DeleteBootCache(BootFolder());
    cacheState_ = BootCacheState();
    return;
  }
  if (action == CacheAction::Save && !resultsLoaded_) return;
  MainWindow &f = form_;
  ExtractPage &extract = *f.extractPage;
  TallyListPage *daily = f.dailyTallyPage;
  TallyListPage *places = f.tallyByPlacePage;
  DefinitionSheetState &definitions = f.definitions;

  BootCacheExtras extras;
  extras.lastRecNum = LastRecNum;
  extras.appendMode = f.filesPage->AppendMode();

  BootCacheContent content;
  content.qsoStore = TheQsoList;
  content.logTable = &f.FDMemTable1;
  content.masterTable = &f.FDMemTable2;

  if (action == CacheAction::Save) {
    content.dailyTally = daily->Rows();
    content.placeTally = places->Rows();
    // The cache keeps the rows in `Key` order; the lists show that order afterwards.
    definitions.awards.sortColumn = 4;
    definitions.roadStations.sortColumn = 4;
    SortRoadStationListByKey(definitions);
    SortAwardListByKey(definitions);
    for (const McsvRow &row : definitions.roadStations.rows) content.roadStationRows.push_back(McsvRowFields(row));
    for (const McsvRow &row : definitions.awards.rows) content.awardRows.push_back(McsvRowFields(row));
    content.roadStationText = RawLinesText(definitions.roadStations.lines);
    content.awardText = RawLinesText(definitions.awards.lines);
    content.awardSheetText = SheetTextForCache(extract.AwardSheetCopy());
    content.areaSheetText = SheetTextForCache(extract.AreaSheetCopy());
    content.sources = sources_;
    QString failed;
    if (!SaveBootCache(BootFolder(), SettingsFilePath(), content, extras, &cacheState_, &failed))
      ShowMessageDlg(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(failed)), MsgDlgType::Error,
                     mbOKOnly, QPoint(-1, -1), mbOK, &f);
    return;
  }

  content.sources = CurrentBootCacheSources(DataFolder());
  const BootCacheLoadResult result = LoadBootCache(
      BootFolder(), SettingsFilePath(), content, extras,
      [](int file, bool done) {
        const BootCacheFile &cacheFile = BootCacheFiles[static_cast<size_t>(file)];
        if (file == 0 && !done) ShowProgress(0, 0, 0, 0, 200);
        ShowProgress(file, cacheFile.endPercent, done ? 100 : 5, 100, cacheFile.loadPhase);
      },
      &cacheState_);
  LastRecNum = extras.lastRecNum;
  f.filesPage->SetAppendMode(extras.appendMode);

  if (result == BootCacheLoadResult::Loaded) {
    daily->SetRows(std::move(content.dailyTally));
    places->SetRows(std::move(content.placeTally));
    definitions.roadStations.rows.clear();
    for (const QStringList &fields : content.roadStationRows)
      definitions.roadStations.rows.push_back(McsvRowFromFields(fields));
    definitions.awards.rows.clear();
    for (const QStringList &fields : content.awardRows) definitions.awards.rows.push_back(McsvRowFromFields(fields));
    definitions.roadStations.lines = RawLinesFromText(content.roadStationText);
    definitions.awards.lines = RawLinesFromText(content.awardText);
    f.filesPage->RefreshDefinitionLists();
    f.mcsvSourcePage->ShowDefinitionLines(definitions);
    extract.SetAwardSheetCopy(SheetTextFromCache(content.awardSheetText));
    extract.SetAreaSheetCopy(SheetTextFromCache(content.areaSheetText));
    return;
  }

  // Invalid or damaged: empty what the cache would have restored, so the imports run.
  // The award rows and their raw lines stay: they are prepared once per process.
  daily->Clear();
  places->Clear();
  definitions.roadStations.rows.clear();
  definitions.roadStations.lines.clear();
  f.filesPage->RefreshDefinitionLists();
  f.mcsvSourcePage->ClearRoadStationLines();
  extract.SetAwardSheetCopy(QString());
  extract.SetAreaSheetCopy(QString());
  ClearMemTable(&f.FDMemTable1);
  ClearMemTable(&f.FDMemTable2);
  TheQsoList->Clear();
}

void StartupLoad::LoadAndRefresh() {
  MainWindow &f = form_;
  ShowProgress(0, 0, 0, 0, 101);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  HandleBootCache(CacheAction::Load);
  f.dbMonitorPage->ImportHamlogTable(0);
  f.dbMonitorPage->ImportHamlogTable(1);
  // The tables now hold the copies in the data folder (restored with a cache built from
  // them, or imported); what follows is built from them.
  sources_ = CurrentBootCacheSources(DataFolder());
  resultsLoaded_ = true;

  // The definitions: road stations from the cache or the copied file; the awards once
  // per process, from the cache or the award file.
  const TallyHooks hooks = ProgressHooks(StepReport::ProgressOnly);
  DefinitionSheetState &definitions = f.definitions;
  QStringList failures;
  if (!definitions.roadStations.rows.empty()) {
    IndexDefinitions(definitions, 4, false, hooks);
  } else {
    ShowProgress(70, 65, 5, 100, 303);
    const DefinitionLoadResult loaded =
        LoadRoadStationDefinitions(definitions.roadStations, Cp932Decode(f.paths.RoadStationFile), hooks);
    if (loaded.status == DefinitionLoadResult::Failed) failures << loaded.message;
    ShowProgress(70, 70, 100, 100, 303);
  }
  if (!definitions.AwardDefinitionsLoaded) {
    const QString awardPath = Cp932Decode(f.paths.AwardFile);
    if (!definitions.awards.rows.empty()) {
      f.filesPage->ShowAwardFile();
      IndexDefinitions(definitions, 1, false, hooks);
    } else {
      ShowProgress(72, 75, 5, 100, 304);
      FilesPage &files = *f.filesPage;
      const AwardLoadResult loaded =
          LoadAwardDefinitions(definitions.awards, awardPath, Cp932Encode(files.AwardSymbol().trimmed()), hooks);
      if (loaded.status == DefinitionLoadResult::Loaded) {
        files.SetAwardSymbol(Cp932Decode(loaded.symbol));
        files.SetSingleAwardAllowed(loaded.singleAwardAllowed);
      } else if (loaded.status == DefinitionLoadResult::NoDefinitions) {
        files.SetSingleAwardAllowed(false);
      } else if (loaded.status == DefinitionLoadResult::Failed) {
        failures << loaded.message;
      }
      ShowProgress(82, 95, 100, 100, 304);
    }
    definitions.AwardDefinitionsLoaded = true;
  }
  f.filesPage->RefreshDefinitionLists();
  f.mcsvSourcePage->ShowDefinitionLines(definitions);

  ShowProgress(83, 100, 5, 100, 103);
  f.otherPage->BuildPrefectureList();
  ShowProgress(83, 100, 100, 100, 103);

  f.extractPage->CheckBox36Click();
  f.qsoDataPage->UpdateReformatTargetLabel();
  f.qsoDataPage->LayoutReplacePanel();

  TallyState.BackupDone = false;
  f.tally().LastTallyStatus.clear();

  HideProgressPanel();
  f.ui()->StatusBar1->clearMessage();
  QApplication::restoreOverrideCursor();

  const ExtractPage &extract = *f.extractPage;
  const bool sheets = !extract.AwardSheetCopy().isEmpty() || !extract.AreaSheetCopy().isEmpty();
  f.ui()->Button29->setEnabled(sheets);
  if (sheets && f.Sheets()) {
    f.Sheets()->AwardSheetView()->setPlainText(extract.AwardSheetCopy());
    f.Sheets()->AreaSheetView()->setPlainText(extract.AreaSheetCopy());
  }

  // A definition file that cannot be read leaves the definitions as they were.
  for (const QString &failure : failures)
    ShowMessageDlg(failure, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, &f);

  if (!StartupLoadDone && TallyState.PromptCtrlHeld) f.Timer1->start();
  StartupLoadDone = true;
}
