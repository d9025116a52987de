// The data folder KESTOVA_DATA directly below the program folder, and every place in it:
// the one home of its layout. Each place is a held path (HeldPath), kept by its place in
// the program folder, so that it leads where the folder is at the moment it is used (the
// folder may be renamed or moved while a prompt waits, or between two uses).
//
//   QFile settings(DataFolder::SettingsFile().Path());
//   HeldPath copy = DataFolder::File("HAMLOG.hdb");
#pragma once

#include <QString>

#include "HeldPath.h"

namespace DataFolder {

// KESTOVA_DATA itself.
HeldPath Root();
// KESTOVA_DATA/KESTOVA.ini: the settings, with the start-up cache's stamps.
HeldPath SettingsFile();
// KESTOVA_DATA/KESTOVA_BOOT: the start-up cache's files.
HeldPath BootCacheFolder();
// KESTOVA_DATA/KESTOVA_BAK: the copies of Turbo HAMLOG's files one generation back.
HeldPath BackupFolder();
// A file directly in KESTOVA_DATA: the copies of Turbo HAMLOG's files and of the
// road-station file, their working copies, a downloaded PDF and its converted page.
HeldPath File(const QString &name);
// KESTOVA_DATA/KESTOVA_COLOR.html: the colour page.
HeldPath ColourPage();
// KESTOVA_DATA/bin/x64: programs of the program's own (the converter may be put there),
// found before those of the PATH.
HeldPath ProgramsFolder();
// KESTOVA_DATA/cache1 and cache2: the profile folders of the colour browser and of the
// help window's browser, emptied at every start.
HeldPath ColourBrowserProfile();
HeldPath HelpBrowserProfile();

// Makes KESTOVA_BOOT, KESTOVA_BAK and bin/x64 where they are missing, as every start does.
void MakeFolders();

// A browser's profile folder (one of the two above) emptied, the clearing kept inside the
// data folder, or made where missing; returned as a lasting path (HeldPath::LastingPath):
// the browser keeps the path it is given for its life, so it gets one that follows the
// program folder.
QString EmptiedBrowserProfile(const HeldPath &profile);

}  // namespace DataFolder
