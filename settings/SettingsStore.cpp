#include "SettingsStore.h"

#include "FileUtil.h"
#include "IniFile.h"

QString SettingsFilePath() { return DataPath("KESTOVA_DATA/KESTOVA.ini"); }

Settings ReadSettingsFile(const QString &path, const Settings &current) { return ReadSettings(IniFile(path), current); }

QString StoreSettings(IniFile &settingsFile, const Settings &settings) {
  return WriteSettingsFile(settingsFile, settings) ? QString() : settingsFile.WriteErrorText();
}
