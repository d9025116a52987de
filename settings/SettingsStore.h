// The settings file KESTOVA_DATA/KESTOVA.ini, read into one Settings value and written
// from one, without any window.
//
// The controls of the settings pages hold most settings; their design-time values are the
// defaults (Settings{} of the settings library holds the same values). The main window
// applies the value read here to itself and its pages in the order of the keys in the
// file, once as it is made (check boxes fire their click handlers as they change, so that
// order is start-up behaviour), and collects the value written here at the close and on
// "設定を保存". The section [DumpFiles] of the same file belongs to the start-up cache
// and is left untouched here.
#pragma once

#include <QString>

#include "Settings.h"

class IniFile;

// KESTOVA_DATA/KESTOVA.ini below the program folder.
QString SettingsFilePath();

// What the user is told when the program folder was removed while the program ran:
// `what` could not be saved, and the folder is not made again.
QString ProgramFolderGoneText(const QString &what);

// The settings of the file at `path`; a key the file lacks keeps its value in `current`.
Settings ReadSettingsFile(const QString &path, const Settings &current);
// Writes every key of `settings` into `settingsFile`; the previous file stays whole when
// any write fails. Returns what could not be written ("<file> に書き込めません"), empty
// when all went well.
QString StoreSettings(IniFile &settingsFile, const Settings &settings);
