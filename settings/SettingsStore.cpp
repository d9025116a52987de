/*
 * Connects the Settings value with its file: a read builds an IniFile on the given path and passes
 * it to ReadSettings, and a failed write is turned into text for the user.
 */
#include "SettingsStore.h"

#include "DataFolder.h"
#include "IniFile.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QString SettingsFilePath() { return DataFolder::SettingsFile().Path(); }

QString ProgramFolderGoneText(const QString &what) {
  return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）。\n%1\n\n%2を保存できませんでした。")
      .arg(QDir::toNativeSeparators(ProgramFolder::ShownPath()), what);
}

Settings ReadSettingsFile(const QString &path, const Settings &current) { return ReadSettings(IniFile(path), current); }

QString StoreSettings(IniFile &settingsFile, const Settings &settings) {
  // The message is produced by the IniFile that failed, from the file's absolute path as the user
  // is shown it.
  if (WriteSettingsFile(settingsFile, settings)) return QString();
  // A settings file in the program folder is named where the user finds the folder.
  return settingsFile.WriteErrorText(ProgramFolder::ShownOf(QFileInfo(settingsFile.FileName()).absoluteFilePath()));
}
