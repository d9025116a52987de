// The start-up load (LoadAndRefresh) after the copy step, and the main window's side of
// the start-up cache (HandleBootCache): the cache itself is BootCache.h, without windows.
#pragma once

#include "BootCache.h"

class MainWindow;

class StartupLoad {
 public:
  enum class CacheAction { Load, Save, Remove };

  explicit StartupLoad(MainWindow &form) : form_(form) {}

  // Restores the lists from the cache when it is valid, imports the copies that changed,
  // prepares the definitions and the prefecture list, and shows what is there.
  void LoadAndRefresh();
  // Save writes only after a load of this process (before one the window holds nothing
  // of the cache's logbook, and a good cache would be overwritten by empty lists), only
  // what changed since the cache was loaded or saved, and tells the user when it fails.
  void HandleBootCache(CacheAction action);

  int LastRecNum = 0;             // [DumpFiles] LastRecNum, kept as read
  bool AwardsLoadedOnce = false;  // award definitions prepared once in this process
  bool StartupLoadDone = false;   // LoadAndRefresh has run once

 private:
  MainWindow &form_;
  bool resultsLoaded_ = false;  // a load ran: the window holds the results of `sources_`
  BootCacheSources sources_;    // the copies the tables and lists were built from
  BootCacheState cacheState_;   // what this process last read from or wrote into the cache
};
