#include "SettingsStore.h"

#include "DataFolder.h"
#include "FileUtil.h"
#include "IniFile.h"

#include <QDir>

QString SettingsFilePath() { return DataFolder::SettingsFile().Path(); }

QString ProgramFolderGoneText(const QString &what) {
  return QStringLiteral("ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）。\n%1\n\n%2を保存できませんでした。")
      .arg(QDir::toNativeSeparators(LastProgramFolder()), what);
}

Settings ReadSettingsFile(const QString &path, const Settings &current) { return ReadSettings(IniFile(path), current); }

QString StoreSettings(IniFile &settingsFile, const Settings &settings) {
  return WriteSettingsFile(settingsFile, settings) ? QString() : settingsFile.WriteErrorText();
}
