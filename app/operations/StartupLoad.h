// The start-up load (LoadAndRefresh) after the copy step, and the window's side of the
// start-up cache (its restore, save and removal): the cache itself is BootCache.h,
// without windows.
// What the load shows or reads in the window goes through its host.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "AwardState.h"
#include "BootCache.h"
#include "OperationReports.h"

class IniFile;
class MemTable;
class QsoList;

// Where the load finds its files; read from the host at every load and save.
struct StartupPaths {
  QString dataFolder;       // the copies of Turbo HAMLOG's files
  QString bootFolder;       // the start-up cache
  QString settingsFile;     // the INI the cache's stamps go into
  QString roadStationFile;  // the road-station definitions, as the settings name it
  QString awardFile;        // the award definitions, as the settings name it
};

// What the start-up load asks of the window it runs under, besides its reports.
class StartupLoadHost {
 public:
  virtual ~StartupLoadHost() = default;
  virtual StartupPaths Paths() const = 0;

  // "ログ追記ﾓｰﾄﾞ", kept with the cache.
  virtual bool AppendMode() const = 0;
  virtual void SetAppendMode(bool on) = 0;
  // The two tally lists.
  virtual TextRows DailyRows() const = 0;
  virtual TextRows PlaceRows() const = 0;
  virtual void ShowTallyLists(TextRows daily, TextRows places) = 0;
  virtual void ClearTallyLists() = 0;
  // The kept texts of the last award / road-station sheet and area sheet.
  virtual QString AwardSheetText() const = 0;
  virtual QString AreaSheetText() const = 0;
  virtual void SetSheetTexts(const QString &awardSheet, const QString &areaSheet) = 0;
  // The definitions as they are now: the lists, the raw lines, the road stations' raw
  // lines emptied.
  virtual void ShowDefinitionLists() = 0;
  virtual void ShowDefinitionLines() = 0;
  virtual void ClearRoadStationLines() = 0;
  // The award file's name and the award symbol; "単一ｱﾜｰﾄﾞ..." on or off.
  virtual void ShowAwardFile() = 0;
  virtual QString AwardSymbol() const = 0;
  virtual void SetAwardSymbol(const QString &symbol) = 0;
  virtual void SetSingleAwardEnabled(bool enabled) = 0;

  // Imports the copies that changed into the tables (the DB monitor's import).
  virtual void ImportHamlogTables() = 0;
  // The prefecture list, then the pages that follow the loaded data.
  virtual void BuildPrefectureList() = 0;
  virtual void RefreshPages() = 0;
  // The end of a load: the progress panel and the status bar emptied, "集計表表示" and
  // the sheet window with the kept sheets (when there are any).
  virtual void LoadFinished(bool sheets) = 0;
};

// The data the load fills and the cache keeps.
struct StartupData {
  QsoList *store = nullptr;
  MemTable *logTable = nullptr;
  MemTable *masterTable = nullptr;
  DefinitionSheetState *definitions = nullptr;
};

class StartupLoad {
 public:
  StartupLoad(StartupLoadHost &host, OperationReports &reports, StartupData data)
      : host_(host), reports_(reports), data_(data) {}
  // The store is made after the window: it is handed on when it exists.
  void SetStore(QsoList *store) { data_.store = store; }

  // Restores the lists from the cache when it is valid, imports the copies that changed,
  // prepares the definitions and the prefecture list, and shows what is there.
  void LoadAndRefresh();
  // Fresh copies were made: the cache of the old ones goes.
  void RemoveCache();
  // The close's save: writes only after a load of this process (before one the window
  // holds nothing of the cache's logbook, and a good cache would be overwritten by empty
  // lists) and only what changed since the cache was loaded or saved. Returns what could
  // not be written ("<file> に書き込めません"), empty when all went well: the close tells
  // the user once, together with the settings file. The stamps go into `settingsFile`,
  // the settings file the close saves the settings into next.
  QString SaveCache(IniFile &settingsFile);

  int LastRecNum = 0;             // [DumpFiles] LastRecNum, kept as read
  bool AwardsLoadedOnce = false;  // award definitions prepared once in this process
  bool StartupLoadDone = false;   // LoadAndRefresh has run once

 private:
  // A restore of the start-up cache: begun before the progress panel shows, so that the
  // cache's files are read meanwhile, and finished behind the panel.
  struct CacheRestore {
    BootCacheContent content;
    BootCacheExtras extras;
    BootCacheLoad files;
  };
  CacheRestore BeginCacheRestore();
  void FinishCacheRestore(CacheRestore &restore);

  StartupLoadHost &host_;
  OperationReports &reports_;
  StartupData data_;
  bool resultsLoaded_ = false;  // a load ran: the window holds the results of `sources_`
  BootCacheSources sources_;    // the copies the tables and lists were built from
  BootCacheState cacheState_;   // what this process last read from or wrote into the cache
};
