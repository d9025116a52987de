/*
 * Fills the program's store and tables at start-up, from the boot cache when it loads or else by
 * importing the HAMLOG copies. It then loads the road-station and award definitions, all under the
 * progress panel and the hourglass. At close, SaveAtClose writes the cache and the settings into
 * the one settings file. The cache is written only after a Load has set resultsLoaded_.
 * lastRecNum_, sources_ and cacheState_ carry the cache's state from the load to the save.
 */
#include "StartupLoad.h"

#include "ProgramFolder.h"


#include "AwardFileReload.h"
#include "Cp932.h"
#include "HamlogImport.h"
#include "IniFile.h"
#include "McsvFile.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "SettingsStore.h"

// The cache and the settings share this IniFile.
CloseSaveResult StartupLoad::SaveAtClose(const CloseSave &save) {
  IniFile settingsFile(save.paths.settingsFile.Path(), IniFile::Reading::Once);
  CloseSaveResult result;
  if (const QString failure = SaveCache(save, settingsFile); !failure.isEmpty()) result.failures << failure;
  // A failure text already listed is not added again, so one unwritable file is said once.
  if (const QString failure = StoreSettings(settingsFile, save.settings);
      !failure.isEmpty() && !result.failures.contains(failure))
    result.failures << failure;
  return result;
}

QString StartupLoad::SaveCache(const CloseSave &save, IniFile &settingsFile) {
  // Until a load has filled the tables there is nothing to cache; an empty string means nothing
  // failed.
  if (!resultsLoaded_) return QString();
  DefinitionSheetState &definitions = data_.definitions;

  BootCacheExtras extras;
  extras.lastRecNum = lastRecNum_;
  extras.appendMode = save.appendMode;

  BootCacheContent content;
  content.qsoStore = &data_.store;
  content.logTable = &data_.logbook;
  content.masterTable = &data_.master;
  content.dailyTally = save.daily;
  content.placeTally = save.places;
  // The cache keeps the rows in `Key` order; the lists show that order afterwards.
  definitions.awards.sortColumn = McsvRow::kRowColumn;
  definitions.roadStations.sortColumn = McsvRow::kRowColumn;
  SortRoadStationListByKey(definitions);
  SortAwardListByKey(definitions);
  // Each row is kept as its field list; FinishCacheRestore rebuilds the rows from these with
  // McsvRowFromFields.
  for (const McsvRow &row : definitions.roadStations.rows) content.roadStationRows.push_back(McsvRowFields(row));
  for (const McsvRow &row : definitions.awards.rows) content.awardRows.push_back(McsvRowFields(row));
  content.roadStationText = RawLinesText(definitions.roadStations.lines);
  content.awardText = RawLinesText(definitions.awards.lines);
  content.awardSheetText = SheetTextForCache(save.awardSheet);
  content.areaSheetText = SheetTextForCache(save.areaSheet);
  content.sources = sources_;
  QString failed;
  // On failure `failed` names the file that could not be written, shown relative to the program
  // folder.
  if (SaveBootCache(save.paths.bootFolder.Path(), settingsFile, content, extras, &cacheState_, &failed))
    return QString();
  return QStringLiteral("%1 に書き込めません").arg(ProgramFolder::ShownOf(failed));
}

// Drops the cache files, the cache state and both imported tables together, so none of them
// outlives the others.
void StartupLoad::ForgetOldCopies(const StartupPaths &paths) {
  DeleteBootCache(paths.bootFolder.Path());
  cacheState_ = BootCacheState();
  ClearMemTable(&data_.logbook);
  ClearMemTable(&data_.master);
}

// Points the cache content at the program's own store and tables, with the sources of the copies
// now in the data folder. The reading goes on until FinishCacheRestore calls Finish.
StartupLoad::CacheRestore StartupLoad::BeginCacheRestore(const StartupLoadRequest &request) {
  const StartupPaths &paths = request.paths;
  BootCacheContent content;
  content.qsoStore = &data_.store;
  content.logTable = &data_.logbook;
  content.masterTable = &data_.master;
  content.sources = CurrentBootCacheSources(paths.dataFolder.Path());
  BootCacheExtras extras;
  extras.lastRecNum = lastRecNum_;
  extras.appendMode = request.appendMode;
  BootCacheLoad files(paths.bootFolder.Path(), paths.settingsFile.Path(), content, extras);
  return {std::move(content), extras, std::move(files)};
}

void StartupLoad::FinishCacheRestore(CacheRestore &restore, StartupLoadResult &result) {
  BootCacheContent &content = restore.content;
  const BootCacheLoadResult loaded = restore.files.Finish(
      content,
      [this](int file, bool done) {
        // file indexes BootCacheFiles; the panel is shown only as file 0 begins. Each file then
        // reports 5 of 100 steps as it starts and 100 when done, toward its own endPercent.
        const BootCacheFile &cacheFile = BootCacheFiles[static_cast<size_t>(file)];
        if (file == 0 && !done)
          reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseCacheDailyTally});
        reports_.ShowProgress({.stage = file,
                               .endPercent = cacheFile.endPercent,
                               .step = done ? 100 : 5,
                               .steps = 100,
                               .phase = cacheFile.loadPhase});
      },
      &cacheState_);
  // These are taken from the restore's extras whether or not the cache loaded.
  lastRecNum_ = restore.extras.lastRecNum;
  result.appendMode = restore.extras.appendMode;

  DefinitionSheetState &definitions = data_.definitions;
  // Only Loaded counts as restored; any other result takes the emptying path below.
  result.cacheRestored = loaded == BootCacheLoadResult::Loaded;
  if (result.cacheRestored) {
    result.daily = std::move(content.dailyTally);
    result.places = std::move(content.placeTally);
    // The rows are rebuilt from the field lists SaveCache wrote, replacing any already held.
    definitions.roadStations.rows.clear();
    for (const QStringList &fields : content.roadStationRows)
      definitions.roadStations.rows.push_back(McsvRowFromFields(fields));
    definitions.awards.rows.clear();
    for (const QStringList &fields : content.awardRows) definitions.awards.rows.push_back(McsvRowFromFields(fields));
    definitions.roadStations.lines = RawLinesFromText(content.roadStationText);
    definitions.awards.lines = RawLinesFromText(content.awardText);
    result.awardSheet = SheetTextFromCache(content.awardSheetText);
    result.areaSheet = SheetTextFromCache(content.areaSheetText);
    return;
  }

  // Invalid or damaged: what the cache would have restored stays empty, so the imports
  // run. The award rows and their raw lines stay: they are prepared once per process.
  definitions.roadStations.rows.clear();
  definitions.roadStations.lines.clear();
  ClearMemTable(&data_.logbook);
  ClearMemTable(&data_.master);
  // The store is emptied with the tables, so the load starts from nothing.
  data_.store.Clear();
}

// Imports the logbook, then the master, each with its own progress stage. A failed table is said
// at once and the next one still runs. The caller hears of each table after its import, failed or
// not.
void StartupLoad::ImportHamlogTables(const StartupLoadSteps &steps) {
  for (const HamlogImportMode mode : {HamlogImportMode::Logbook, HamlogImportMode::Master}) {
    MemTable &table = mode == HamlogImportMode::Logbook ? data_.logbook : data_.master;
    const HamlogProgressStage stage = HamlogImportProgressStage(mode);
    const HamlogImportResult imported =
        ImportHamlogTable(mode, table, [&](int step, int steps) { reports_.ShowProgress(stage.At(step, steps)); });
    if (imported.Failed()) reports_.ShowError(imported.message);
    if (steps.tableImported) steps.tableImported(mode);
  }
}

namespace {

// Whatever ends a load (its end, an exception from a step), the progress panel goes, so
// that the window is not left blocked behind it.
class LoadPanel {
 public:
  explicit LoadPanel(OperationReports &reports) : reports_(reports) {
    // The panel comes up at the logbook-import phase, the first phase of a load.
    reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseLogbookImport});
  }
  LoadPanel(const LoadPanel &) = delete;
  LoadPanel &operator=(const LoadPanel &) = delete;
  ~LoadPanel() {
    try {
      Hide();
    } catch (...) {
      // A destructor must not throw.
    }
  }
  void Hide() {
    // Checking ProgressShown lets Load hide the panel and the destructor call Hide again without a
    // second hide.
    if (reports_.ProgressShown())
      reports_.ShowProgress({.endPercent = kProgressHidePanel, .phase = kPhaseStartupFinishing});
  }

 private:
  OperationReports &reports_;
};

}  // namespace

// The order matters: the cache read starts before the panel and the hourglass, and the cache is
// finished before the imports run. The imports then work on tables already restored from a cache
// built from the same copies.
StartupLoadResult StartupLoad::Load(const StartupLoadRequest &request, const StartupLoadSteps &steps) {
  StartupLoadResult result;
  // The cache's files are read on threads of their own while the panel and the hourglass
  // come up.
  CacheRestore cache = BeginCacheRestore(request);
  LoadPanel panel(reports_);
  WaitCursor hourglass(reports_);
  FinishCacheRestore(cache, result);
  if (steps.cacheRead) steps.cacheRead(result);
  ImportHamlogTables(steps);
  // The tables now hold the copies in the data folder (restored with a cache built from
  // them, or imported); what follows is built from them.
  const StartupPaths &paths = request.paths;
  // sources_ records the copies the tables now reflect; SaveCache stores them with the cache at
  // close.
  sources_ = CurrentBootCacheSources(paths.dataFolder.Path());
  // From here on SaveAtClose writes a cache.
  resultsLoaded_ = true;

  // The definitions: road stations from the cache or the copied file; the awards once
  // per process, from the cache or the award file.
  const StepHooks hooks = reports_.HooksFor(StepReport::ProgressOnly);
  DefinitionSheetState &definitions = data_.definitions;
  // Rows here mean the cache restored them, so only the index is built. Otherwise the file is read
  // from the data folder, with the panel going from 65 to 70 percent.
  if (!definitions.roadStations.rows.empty()) {
    IndexDefinitions(definitions, DefinitionKind::RoadStation, false, hooks);
  } else {
    reports_.ShowProgress({.stage = kStageRoadStationFileLoad,
                           .endPercent = 65,
                           .step = 5,
                           .steps = 100,
                           .phase = kPhaseRoadStationFile});
    const DefinitionLoadResult loaded =
        LoadRoadStationDefinitions(definitions.roadStations, paths.dataFolder.Child(paths.roadStationFile), hooks);
    // Failures are collected for the caller, not shown here.
    if (loaded.status == DefinitionLoadResult::Failed) result.failures << loaded.message;
    reports_.ShowProgress({.stage = kStageRoadStationFileLoad,
                           .endPercent = 70,
                           .step = 100,
                           .steps = 100,
                           .phase = kPhaseRoadStationFile});
  }
  // awardDefinitionsLoaded keeps the awards to one load per process: a later Load leaves them as
  // they are.
  if (!definitions.awardDefinitionsLoaded) {
    if (!definitions.awards.rows.empty()) {
      result.awardFileFromCache = true;
      IndexDefinitions(definitions, DefinitionKind::Award, false, hooks);
    } else {
      reports_.ShowProgress(
          {.stage = kStageAwardFileLoad, .endPercent = 75, .step = 5, .steps = 100, .phase = kPhaseAwardFile});
      const AwardLoadResult loaded = LoadAwardDefinitions(definitions.awards, paths.awardFile.Path(),
                                                          Cp932Encode(request.awardSymbol.trimmed()), hooks);
      // The symbol to show and whether a single-award file may be made come back to the caller
      // through the result.
      const AwardFileShown shown = AwardFileShownAfter(loaded);
      result.awardSymbol = shown.awardSymbol;
      result.singleAwardAllowed = shown.singleAwardAllowed;
      if (loaded.status == DefinitionLoadResult::Failed) result.failures << loaded.message;
      reports_.ShowProgress(
          {.stage = kStageAwardFileLoaded, .endPercent = 95, .step = 100, .steps = 100, .phase = kPhaseAwardFile});
    }
    // Set whether the awards came from the cache, the file or a failed read, so a failure is not
    // retried.
    definitions.awardDefinitionsLoaded = true;
  }

  reports_.ShowProgress(
      {.stage = kStageStartupFinishing, .endPercent = 100, .step = 5, .steps = 100, .phase = kPhaseStartupFinishing});
  // The caller's finishing work runs between the last stage's 5 and 100 steps.
  if (steps.finishing) steps.finishing();
  reports_.ShowProgress(
      {.stage = kStageStartupFinishing, .endPercent = 100, .step = 100, .steps = 100, .phase = kPhaseStartupFinishing});
  // The panel and the hourglass go before returning; the guards' destructors then find the panel
  // already hidden.
  panel.Hide();
  hourglass.Restore();
  // Set only by a load that reached its end; an exception from a step leaves it false.
  done_ = true;
  return result;
}
