// The settings file KESTOVA_DATA/KESTOVA.ini and the settings kept in globals.
//
// The controls of the settings pages hold most settings; their design-time values are the
// defaults (Settings{} of the settings library holds the same values). LoadSettings reads
// the file into one Settings value and puts it into the controls and globals once inside
// MainWindow::FormCreate (check boxes fire their click handlers as they change, so the order
// in which the value is applied is start-up behaviour); SaveSettings collects the value
// from them and writes it at close and on "設定を保存". The section [DumpFiles] of the
// same file belongs to the start-up cache and is left untouched here.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "Settings.h"

class MainWindow;




// KESTOVA_DATA/KESTOVA.ini below the program folder.
QString SettingsFilePath();

void LoadSettings(MainWindow *form);
// The settings as the controls and globals hold them now.
Settings CollectSettings(MainWindow *form);
// Writes every key; the previous file stays whole when any write fails, and then the
// user is told which file could not be written. Returns false on failure.
bool SaveSettings(MainWindow *form);
