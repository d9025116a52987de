// The program's data: what it has imported and keeps for the life of a run. One object
// owns it (AppWindows), made before the windows and destroyed after them, so nothing a
// window, page or operation holds by reference can outlive it. A page is handed what it
// shows as const references and signals what the user asks for; an operation is handed,
// once as it is made, the members it reads (const) and writes (references) in one struct
// of its own (TallyData, StartupData, ...); the main window hands both out.
//
// Who writes what:
//   logbook, master  the start-up load (the import of the copies, the cache) and the
//                    DB monitor's imports (HamlogTableImport)
//   qsos             the tally run, the start-up load (the cache), the award run (its
//                    marks), the replace run, the QSO list (its sorts, its marks and
//                    check boxes) and the colour browse (it puts the rows back in
//                    row-number order)
//   definitions      the start-up load, the award-file reload, the tally run and the
//                    award run; the window re-sorts a definition list on a header click
//                    and drops the indexes as it closes
//   jcluster         the J-Cluster page's browser session, as each page is handled; the
//                    tally run leaves its field lines in the page's lines
//   paths            the window: the settings file, "参照" for the Turbo HAMLOG folder
//                    and the award file, the single-award file made from it
#pragma once

#include "AppPaths.h"
#include "AwardState.h"
#include "JClusterState.h"
#include "MemTable.h"
#include "QsoList.h"

struct AppData {
  MemTable logbook;  // the imported logbook (FDMemTable1)
  MemTable master;   // the imported QTH master (FDMemTable2)
  // The QSO rows of the last tally or of the start-up cache, which the QSO list shows.
  QsoList qsos{nullptr};
  // The award and road-station definitions with the texts of the last sheet.
  DefinitionSheetState definitions;
  // The J-Cluster page handling's state: the last page handled and its lines, which the
  // tally reads in J-Cluster mode and leaves its field lines in.
  JClusterState jcluster;
  AppPathValues paths;
};
