/*
 * Maps each place of the data folder to a held path below the program folder; MakeFolders makes
 * three of them, and EmptiedBrowserProfile clears and remakes a browser profile folder.
 */
#include "DataFolder.h"

#include <QDir>

#include "FileUtil.h"

namespace {

constexpr char kRoot[] = "KESTOVA_DATA";

// Joins the root and the name with '/', so ProgramsFolder() gives "KESTOVA_DATA/bin/x64".
HeldPath InData(const QString &below) {
  return HeldPath::BelowProgramFolder(QLatin1String(kRoot) + QLatin1Char('/') + below);
}

}  // namespace

namespace DataFolder {

HeldPath Root() { return HeldPath::BelowProgramFolder(QLatin1String(kRoot)); }
HeldPath SettingsFile() { return InData(QStringLiteral("KESTOVA.ini")); }
HeldPath BootCacheFolder() { return InData(QStringLiteral("KESTOVA_BOOT")); }
HeldPath BackupFolder() { return InData(QStringLiteral("KESTOVA_BAK")); }
HeldPath File(const QString &name) { return InData(name); }
HeldPath ColourPage() { return InData(QStringLiteral("KESTOVA_COLOR.html")); }
HeldPath ProgramsFolder() { return InData(QStringLiteral("bin/x64")); }
HeldPath ColourBrowserProfile() { return InData(QStringLiteral("cache1")); }
HeldPath HelpBrowserProfile() { return InData(QStringLiteral("cache2")); }

void MakeFolders() {
  for (const HeldPath &folder : {BootCacheFolder(), BackupFolder(), ProgramsFolder()}) QDir().mkpath(folder.Path());
}

QString EmptiedBrowserProfile(const HeldPath &profile) {
  const QString folder = profile.Path();
  // ClearFolderInside empties nothing when the profile resolves outside Root(); mkpath then makes
  // the folder where it is missing.
  if (QDir(folder).exists()) ClearFolderInside(folder, Root().Path());
  QDir().mkpath(folder);
  return profile.LastingPath();
}

}  // namespace DataFolder
