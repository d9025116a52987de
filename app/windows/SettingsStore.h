// The settings file KESTOVA_DATA/KESTOVA.ini, moved between the file and the windows.
//
// The controls of the settings pages hold most settings; their design-time values are the
// defaults (Settings{} of the settings library holds the same values). Each page applies
// and collects its own part; the main window keeps its bounds, the period, the paths and
// the sheet window's part. LoadSettings reads the file into one Settings value and hands
// it to the main window and the pages in the order of the keys in the file, once inside
// MainWindow::FormCreate (check boxes fire their click handlers as they change, so that
// order is start-up behaviour); SaveSettings collects the value from them and writes it
// at close and on "設定を保存". The section [DumpFiles] of the same file belongs to the
// start-up cache and is left untouched here.
#pragma once

#include <QString>

#include "Settings.h"

class IniFile;
class MainWindow;

// KESTOVA_DATA/KESTOVA.ini below the program folder.
QString SettingsFilePath();

void LoadSettings(MainWindow *form);
// Writes every key into `settingsFile` (the settings file); the previous file stays
// whole when any write fails. Returns what could not be written ("<file> に書き込めません"),
// empty when all went well.
QString WriteSettings(MainWindow *form, IniFile &settingsFile);
// WriteSettings, and a failure told to the user. Returns false on failure.
bool SaveSettings(MainWindow *form);
