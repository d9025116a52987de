/*
 * Finds, reads and writes the settings INI file through IniFile. Reading merges the file into a
 * given Settings value. Saving writes the whole value and turns a failed write into the file's
 * error text, which SaveSettingsFile also shows in an error box.
 */
#include "SettingsStore.h"

#include "FileUtil.h"
#include "IniFile.h"
#include "MessageDlg.h"

QString SettingsFilePath() { return DataPath("KESTOVA_DATA/KESTOVA.ini"); }

Settings ReadSettingsFile(const QString &path, const Settings &current) { return ReadSettings(IniFile(path), current); }

QString StoreSettings(IniFile &settingsFile, const Settings &settings) {
  // An empty string means success, so callers test isEmpty rather than a flag.
  return WriteSettingsFile(settingsFile, settings) ? QString() : settingsFile.WriteErrorText();
}

bool SaveSettingsFile(const Settings &settings, QWidget *owner) {
  IniFile settingsFile(SettingsFilePath());
  const QString failure = StoreSettings(settingsFile, settings);
  if (failure.isEmpty()) return true;
  ShowMessageDlg(failure, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, owner);
  return false;
}
