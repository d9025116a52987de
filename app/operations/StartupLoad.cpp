#include "StartupLoad.h"

#include <QDir>

#include "Cp932.h"
#include "McsvFile.h"
#include "ProgressPhase.h"
#include "QsoList.h"

QString StartupLoad::SaveCache(IniFile &settingsFile) {
  if (!resultsLoaded_) return QString();
  const StartupPaths paths = host_.Paths();
  DefinitionSheetState &definitions = *data_.definitions;

  BootCacheExtras extras;
  extras.lastRecNum = LastRecNum;
  extras.appendMode = host_.AppendMode();

  BootCacheContent content;
  content.qsoStore = data_.store;
  content.logTable = data_.logTable;
  content.masterTable = data_.masterTable;
  content.dailyTally = host_.DailyRows();
  content.placeTally = host_.PlaceRows();
  // The cache keeps the rows in `Key` order; the lists show that order afterwards.
  definitions.awards.sortColumn = 4;
  definitions.roadStations.sortColumn = 4;
  SortRoadStationListByKey(definitions);
  SortAwardListByKey(definitions);
  for (const McsvRow &row : definitions.roadStations.rows) content.roadStationRows.push_back(McsvRowFields(row));
  for (const McsvRow &row : definitions.awards.rows) content.awardRows.push_back(McsvRowFields(row));
  content.roadStationText = RawLinesText(definitions.roadStations.lines);
  content.awardText = RawLinesText(definitions.awards.lines);
  content.awardSheetText = SheetTextForCache(host_.AwardSheetText());
  content.areaSheetText = SheetTextForCache(host_.AreaSheetText());
  content.sources = sources_;
  QString failed;
  if (SaveBootCache(paths.bootFolder, settingsFile, content, extras, &cacheState_, &failed)) return QString();
  return QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(failed));
}

void StartupLoad::RemoveCache() {
  DeleteBootCache(host_.Paths().bootFolder);
  cacheState_ = BootCacheState();
}

StartupLoad::CacheRestore StartupLoad::BeginCacheRestore() {
  const StartupPaths paths = host_.Paths();
  BootCacheContent content;
  content.qsoStore = data_.store;
  content.logTable = data_.logTable;
  content.masterTable = data_.masterTable;
  content.sources = CurrentBootCacheSources(paths.dataFolder);
  BootCacheExtras extras;
  extras.lastRecNum = LastRecNum;
  extras.appendMode = host_.AppendMode();
  BootCacheLoad files(paths.bootFolder, paths.settingsFile, content, extras);
  return {std::move(content), extras, std::move(files)};
}

void StartupLoad::FinishCacheRestore(CacheRestore &restore) {
  BootCacheContent &content = restore.content;
  const BootCacheLoadResult result = restore.files.Finish(
      content,
      [this](int file, bool done) {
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
  LastRecNum = restore.extras.lastRecNum;
  host_.SetAppendMode(restore.extras.appendMode);

  DefinitionSheetState &definitions = *data_.definitions;
  if (result == BootCacheLoadResult::Loaded) {
    host_.ShowTallyLists(std::move(content.dailyTally), std::move(content.placeTally));
    definitions.roadStations.rows.clear();
    for (const QStringList &fields : content.roadStationRows)
      definitions.roadStations.rows.push_back(McsvRowFromFields(fields));
    definitions.awards.rows.clear();
    for (const QStringList &fields : content.awardRows) definitions.awards.rows.push_back(McsvRowFromFields(fields));
    definitions.roadStations.lines = RawLinesFromText(content.roadStationText);
    definitions.awards.lines = RawLinesFromText(content.awardText);
    host_.ShowDefinitionLists();
    host_.ShowDefinitionLines();
    host_.SetSheetTexts(SheetTextFromCache(content.awardSheetText), SheetTextFromCache(content.areaSheetText));
    return;
  }

  // Invalid or damaged: empty what the cache would have restored, so the imports run.
  // The award rows and their raw lines stay: they are prepared once per process.
  host_.ClearTallyLists();
  definitions.roadStations.rows.clear();
  definitions.roadStations.lines.clear();
  host_.ShowDefinitionLists();
  host_.ClearRoadStationLines();
  host_.SetSheetTexts(QString(), QString());
  ClearMemTable(data_.logTable);
  ClearMemTable(data_.masterTable);
  if (data_.store) data_.store->Clear();
}

void StartupLoad::LoadAndRefresh() {
  // The cache's files are read on threads of their own while the panel and the hourglass
  // come up.
  CacheRestore cache = BeginCacheRestore();
  reports_.ShowProgress({.endPercent = kProgressShowPanel, .phase = kPhaseLogbookImport});
  reports_.ShowBusyCursor();
  FinishCacheRestore(cache);
  host_.ImportHamlogTables();
  // The tables now hold the copies in the data folder (restored with a cache built from
  // them, or imported); what follows is built from them.
  const StartupPaths paths = host_.Paths();
  sources_ = CurrentBootCacheSources(paths.dataFolder);
  resultsLoaded_ = true;

  // The definitions: road stations from the cache or the copied file; the awards once
  // per process, from the cache or the award file.
  const TallyHooks hooks = reports_.StepHooks(StepReport::ProgressOnly);
  DefinitionSheetState &definitions = *data_.definitions;
  QStringList failures;
  if (!definitions.roadStations.rows.empty()) {
    IndexDefinitions(definitions, DefinitionKind::RoadStation, false, hooks);
  } else {
    reports_.ShowProgress({.stage = 70, .endPercent = 65, .step = 5, .steps = 100, .phase = kPhaseRoadStationFile});
    const DefinitionLoadResult loaded =
        LoadRoadStationDefinitions(definitions.roadStations, paths.roadStationFile, hooks);
    if (loaded.status == DefinitionLoadResult::Failed) failures << loaded.message;
    reports_.ShowProgress({.stage = 70, .endPercent = 70, .step = 100, .steps = 100, .phase = kPhaseRoadStationFile});
  }
  if (!definitions.AwardDefinitionsLoaded) {
    if (!definitions.awards.rows.empty()) {
      host_.ShowAwardFile();
      IndexDefinitions(definitions, DefinitionKind::Award, false, hooks);
    } else {
      reports_.ShowProgress({.stage = 72, .endPercent = 75, .step = 5, .steps = 100, .phase = kPhaseAwardFile});
      const AwardLoadResult loaded =
          LoadAwardDefinitions(definitions.awards, paths.awardFile, Cp932Encode(host_.AwardSymbol().trimmed()), hooks);
      if (loaded.status == DefinitionLoadResult::Loaded) {
        host_.SetAwardSymbol(Cp932Decode(loaded.symbol));
        host_.SetSingleAwardEnabled(loaded.singleAwardAllowed);
      } else if (loaded.status == DefinitionLoadResult::NoDefinitions) {
        host_.SetSingleAwardEnabled(false);
      } else if (loaded.status == DefinitionLoadResult::Failed) {
        failures << loaded.message;
      }
      reports_.ShowProgress({.stage = 82, .endPercent = 95, .step = 100, .steps = 100, .phase = kPhaseAwardFile});
    }
    definitions.AwardDefinitionsLoaded = true;
  }
  host_.ShowDefinitionLists();
  host_.ShowDefinitionLines();

  reports_.ShowProgress({.stage = 83, .endPercent = 100, .step = 5, .steps = 100, .phase = kPhaseStartupFinishing});
  host_.BuildPrefectureList();
  reports_.ShowProgress({.stage = 83, .endPercent = 100, .step = 100, .steps = 100, .phase = kPhaseStartupFinishing});
  host_.RefreshPages();

  const bool sheets = !host_.AwardSheetText().isEmpty() || !host_.AreaSheetText().isEmpty();
  host_.LoadFinished(sheets);
  reports_.RestoreCursor();

  // A definition file that cannot be read leaves the definitions as they were.
  for (const QString &failure : failures) reports_.ShowError(failure);

  StartupLoadDone = true;
}
