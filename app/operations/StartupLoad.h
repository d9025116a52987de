// The start-up load after the copy step, and the window's side of the start-up cache (its
// restore, its save at the close together with the settings, its removal): the cache
// itself is BootCache.h, without windows. A load takes a request and gives back what the
// window shows; it reports through the progress panel, the cursor and message boxes
// meanwhile, and hands the window what it shows before the end (the cache's lists, each
// table once it is imported).
//
//   StartupLoadResult result = load.Load({paths, appendMode, awardSymbol}, steps);
//   window.ShowStartupLoadResult(result);
//   CloseSaveResult saved = load.SaveAtClose({paths, daily, places, ..., settings});
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "AwardState.h"
#include "BootCache.h"
#include "HamlogImport.h"
#include "HeldPath.h"
#include "OperationReports.h"
#include "Settings.h"

class IniFile;
class MemTable;
class QsoList;

// Where the load finds its files, each resolved as it is used (HeldPath): a message may
// wait for the user in the middle of a load, and the program folder may move meanwhile.
struct StartupPaths {
  HeldPath dataFolder;      // the copies of Turbo HAMLOG's files
  HeldPath bootFolder;      // the start-up cache
  HeldPath settingsFile;    // the INI the cache's stamps go into
  QString roadStationFile;  // the road-station definitions: a name in the data folder
  HeldPath awardFile;       // the award definitions, as the settings name it
};

// All a load reads besides its data, read by the window as the copy step hands over.
struct StartupLoadRequest {
  StartupPaths paths;
  bool appendMode = false;  // "ログ追記ﾓｰﾄﾞ" as it stands; a cache brings back its own
  QString awardSymbol;      // the award symbol of "ﾌｧｲﾙ設定"
};

// All the window shows after a load.
struct StartupLoadResult {
  bool cacheRestored = false;              // the lists, sheets, definitions and tables came from the cache
  TextRows daily, places;                  // the tally lists: the cache's, or none
  QString awardSheet, areaSheet;           // the kept sheets: the cache's, or none
  bool appendMode = false;                 // "ログ追記ﾓｰﾄﾞ", as the cache kept it
  bool awardFileFromCache = false;         // the award definitions came from the cache, not their file
  std::optional<QString> awardSymbol;      // the award file's symbol, when the file was read
  std::optional<bool> singleAwardAllowed;  // "単一ｱﾜｰﾄﾞ..." on or off, when the file was read
  QStringList failures;                    // the definition files that could not be read, said after the load
  bool SheetsKept() const { return !awardSheet.isEmpty() || !areaSheet.isEmpty(); }
};

// What the window shows while a load goes on, besides its reports.
struct StartupLoadSteps {
  // What the cache gave (its lists and sheets, or none), before the copies are imported:
  // the lists show at once instead of after the imports.
  std::function<void(const StartupLoadResult &restored)> cacheRead;
  // A table's import was tried (imported, unchanged or failed); the next one follows.
  std::function<void(HamlogImportMode table)> tableImported;
  // The tables and definitions are in: what is built from them is built now, behind the
  // panel's last stage.
  std::function<void()> finishing;
};

// What the close saves: the start-up cache's part of the window and the settings, both
// into the settings file of the paths.
struct CloseSave {
  StartupPaths paths;
  TextRows daily, places;  // the tally lists as they stand
  QString awardSheet, areaSheet;
  bool appendMode = false;
  Settings settings;  // as the window holds them
};

struct CloseSaveResult {
  // What could not be written ("<file> に書き込めません"), each file once; the close tells
  // the user in one box.
  QStringList failures;
};

// The program's data the load fills and the cache keeps: all of it written.
struct StartupData {
  QsoList &store;
  MemTable &logbook;
  MemTable &master;
  DefinitionSheetState &definitions;
};

class StartupLoad {
 public:
  StartupLoad(OperationReports &reports, StartupData data) : reports_(reports), data_(data) {}

  // Restores the lists, the sheets, the definitions and the tables from the cache when it
  // is valid, imports the copies that changed, prepares the definitions, and gives back
  // what the window shows. `steps` hears of what the window shows while the load goes on.
  StartupLoadResult Load(const StartupLoadRequest &request, const StartupLoadSteps &steps = {});
  // Fresh copies were made: the cache of the old ones goes, and so do the tables read
  // from them, so that the next load imports both copies again.
  void ForgetOldCopies(const StartupPaths &paths);
  // The close's save. The cache is written only after a load of this process (before one
  // the window holds nothing of the cache's logbook, and a good cache would be
  // overwritten by empty lists) and only what changed since it was loaded or saved; its
  // stamps go into the settings file, then the settings. Both work on one reading of the
  // file (nothing else writes it meanwhile), and a file that cannot be written fails
  // both but is said once.
  CloseSaveResult SaveAtClose(const CloseSave &save);

  // A load has run.
  bool Done() const { return done_; }

 private:
  // A restore of the start-up cache: begun before the progress panel shows, so that the
  // cache's files are read meanwhile, and finished behind the panel.
  struct CacheRestore {
    BootCacheContent content;
    BootCacheExtras extras;
    BootCacheLoad files;
  };
  CacheRestore BeginCacheRestore(const StartupLoadRequest &request);
  // The cache into its folder and its stamps into `settingsFile`; what could not be
  // written, empty when all went well.
  QString SaveCache(const CloseSave &save, IniFile &settingsFile);
  void FinishCacheRestore(CacheRestore &restore, StartupLoadResult &result);
  // The copies of Turbo HAMLOG's files read into the tables (each only when it changed).
  void ImportHamlogTables(const StartupLoadSteps &steps);

  OperationReports &reports_;
  StartupData data_;
  bool done_ = false;           // a load has run
  int lastRecNum_ = 0;          // [DumpFiles] LastRecNum, kept as read
  bool resultsLoaded_ = false;  // a load ran: the window holds the results of `sources_`
  BootCacheSources sources_;    // the copies the tables and lists were built from
  BootCacheState cacheState_;   // what this process last read from or wrote into the cache
};
