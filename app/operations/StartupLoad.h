// The start-up load (LoadAndRefresh) after the copy step, and the main window's side of
// the start-up cache (HandleBootCache): the cache itself is BootCache.h, without windows.
#pragma once

class TForm1;

class StartupLoad {
 public:
  enum class CacheAction { Load, Save, Remove };

  explicit StartupLoad(TForm1 &form) : form_(form) {}

  // Restores the lists from the cache when it is valid, imports the copies that changed,
  // prepares the definitions and the prefecture list, and shows what is there.
  void LoadAndRefresh();
  void HandleBootCache(CacheAction action);

  int LastRecNum = 0;             // [DumpFiles] LastRecNum, kept as read
  bool AwardsLoadedOnce = false;  // award definitions prepared once in this process
  bool StartupLoadDone = false;   // LoadAndRefresh has run once

 private:
  TForm1 &form_;
};
