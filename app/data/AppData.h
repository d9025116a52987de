// The program's data: what it has imported and keeps for the life of a run. One object
// owns it, made before the windows and destroyed after them (AppWindows), so nothing a
// window or page holds by reference can outlive it; the windows, pages and operations
// are handed what they read as const and what they write by reference.
//
// Who writes what:
//   logbook, master  the start-up load (the import of the copies, the cache) and the
//                    DB monitor's imports (HamlogTableImport)
//   qsos             the tally run, the start-up load (the cache), the award run (its
//                    marks), the QSO list (its sorts and its replace panel) and the
//                    colour browse (it puts the rows back in row-number order)
//   definitions      the start-up load, the award-file reload, the tally run and the
//                    award run; the window re-sorts a definition list on a header click
//                    and drops the indexes as it closes
//   paths            the window: the settings file, "参照" for the Turbo HAMLOG folder
//                    and the award file, the single-award file made from it
#pragma once

#include "AppPaths.h"
#include "AwardState.h"
#include "MemTable.h"
#include "QsoList.h"

struct AppData {
  MemTable logbook;  // the imported logbook (FDMemTable1)
  MemTable master;   // the imported QTH master (FDMemTable2)
  // The QSO rows of the last tally or of the start-up cache, which the QSO list shows.
  QsoList qsos{nullptr};
  // The award and road-station definitions with the texts of the last sheet.
  DefinitionSheetState definitions;
  AppPathValues paths;
};
