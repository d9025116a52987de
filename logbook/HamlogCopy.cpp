#include "HamlogCopy.h"

#include "ProgramFolder.h"

#include "FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace {

// Names tested in the Turbo HAMLOG folder and shown in the warnings. The road-station
// file is tested under its standard name but copied under the configured one.
constexpr std::array<const char *, 3> kTestedNames = {"HAMLOG.hdb", "HAMLOG.mst", "道の駅.mcsv"};

const char *const kMissingInFolderWithCopies =
    "設定ﾌｫﾙﾀﾞで以下の３ﾌｧｲﾙのどれかが不足しています。\n"
    "     hamlog.hdb   hamlog.mst   道の駅.mcsv       \n"
    "                                                 \n"
    "既存の複製済みﾌｧｲﾙ(またはｷｬｯｼｭ)を継続利用します。";
const char *const kMissingEverywhere =
    "設定ﾌｫﾙﾀﾞで以下の３ﾌｧｲﾙのどれかが不足しています。\n"
    "     hamlog.hdb   hamlog.mst   道の駅.mcsv       \n"
    "                                                 \n"
    "複製済みﾌｧｲﾙも不足している状態で起動します。     \n"
    "( 設定画面「ﾌｧｲﾙ指定[2][3]」で再指定が可能 )\n";

bool Exists(const QString &folder, const QString &name) { return QFileInfo(FindFileNoCase(folder, name)).isFile(); }

bool AllExist(const QString &folder) {
  for (const char *name : kTestedNames)
    if (!Exists(folder, QString::fromUtf8(name))) return false;
  return true;
}

// The same file, also when the Turbo HAMLOG folder is the data folder itself.
bool SameFile(const QString &a, const QString &b) {
  const QFileInfo fa(a), fb(b);
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// One file's copy (target), where it is copied from (source: the copy itself when not
// copying) and its backup, as the folders are now.
struct CopyFile {
  QString target, source, backup;
};
CopyFile CopyFilePaths(const HamlogCopyPaths &paths, const HeldPath &hamlogFolder, bool copying, const QString &name) {
  CopyFile file;
  file.target = FindFileNoCase(paths.dataFolder.Path(), name);
  file.source = copying ? FindFileNoCase(hamlogFolder.Path(), name) : file.target;
  file.backup = FindFileNoCase(paths.backupFolder.Path(), name);
  return file;
}

}  // namespace

QString HamlogCopyPromptText() {
  return QString::fromUtf8(
             "HAMLOG原本保護のため関連ﾌｧｲﾙを複製して利用しています。\n\n"
             "・複製済みを利用するときは　「 はい 」 を選択してください。\n"
             "・上書き複製を行なうときは　「いいえ」 を選択してください。\n"
             "%1\n"
             "・初めての利用時やﾌｧｲﾙが見つからないときは「設定画面」の\n"
             "　「ﾌｧｲﾙ指定[2][3]」でﾌｧｲﾙおよびﾌｫﾙﾀﾞを指定してください。\n"
             "　「いいえ」 を選択すると指定画面が表示されます。\n\n"
             "・CTRLｷｰを押しながら「はい」を選択すると自動で集計開始します。\n"
             "　さらにSHIFTｷｰを押していると本日のみの集計になります。\n")
      .arg(QString::fromUtf8("・「中止」を選択すると本ｱﾌﾟﾘを終了します。\n"));
}

HamlogCopyResult CopyHamlogFilesCore(int mode, const HamlogCopyPaths &paths, const HamlogCopyHooks &hooks) {
  HamlogCopyResult result;
  QDir().mkpath(paths.backupFolder.Path());

  bool copying = true;
  if (mode == 0) {
    const CopyPromptAnswer answer = hooks.ask ? hooks.ask(HamlogCopyPromptText()) : CopyPromptAnswer::Yes;
    if (answer == CopyPromptAnswer::Abort) {
      result.outcome = HamlogCopyOutcome::Terminate;
      return result;
    }
    copying = answer == CopyPromptAnswer::No;
  }

  // From here on every folder is resolved where it is as it is used: the prompt, the
  // folder dialog and each message wait for the user, and the program folder, with the
  // data folder and a Turbo HAMLOG folder in it, may be moved meanwhile.
  HeldPath hamlogFolder = paths.hamlogFolder;
  if (copying) {
    if (!QFileInfo(hamlogFolder.Path()).isDir()) {
      std::optional<QString> chosen = hooks.selectFolder ? hooks.selectFolder() : std::nullopt;
      if (!chosen) {
        result.outcome = HamlogCopyOutcome::Stopped;
        return result;
      }
      hamlogFolder = HeldPath(*chosen);
      result.chosenFolder = chosen;
    }
    if (!AllExist(hamlogFolder.Path())) {
      if (hooks.message)
        hooks.message(
            CopyMessageKind::Warning,
            QString::fromUtf8(AllExist(paths.dataFolder.Path()) ? kMissingInFolderWithCopies : kMissingEverywhere));
      copying = false;
    }
  }

  result.keys = hooks.keys ? hooks.keys() : CurrentModifierKeys();
  result.keysRecorded = true;

  const std::array<QString, 3> copyNames = {QString::fromUtf8(kTestedNames[0]), QString::fromUtf8(kTestedNames[1]),
                                            paths.roadStationFile};
  for (size_t i = 0; i < copyNames.size(); ++i) {
    const QString shownName = QString::fromUtf8(kTestedNames[i]);
    const auto filePaths = [&] { return CopyFilePaths(paths, hamlogFolder, copying, copyNames[i]); };
    CopyFile file = filePaths();

    if (copying && QFileInfo(file.target).isFile() && !SameFile(file.source, file.target)) {
      // A backup that fails is reported and the copy still goes on: the copy replaces its
      // target whole or not at all, and a copy that fails stops the step below, so the
      // copies are never taken for fresh ones unless all three were made.
      if (!CopyFileKeepTime(file.target, file.backup) && hooks.message) {
        hooks.message(CopyMessageKind::Error,
                      QString::fromUtf8("%1 のﾌｧｲﾙがﾊﾞｯｸｱｯﾌﾟできませんでした").arg(copyNames[i]));
        file = filePaths();
      }
    }

    if (SameFile(file.source, file.target)) {
      if (!QFileInfo(file.target).isFile()) {
        if (hooks.message)
          hooks.message(
              CopyMessageKind::Warning,
              QString::fromUtf8("%1 のﾌｧｲﾙが見つかりません。\n正しいﾌｫﾙﾀﾞ選択を行ってください。").arg(shownName));
        result.outcome = HamlogCopyOutcome::ShowFileSettings;
        return result;
      }
      continue;
    }

    if (!CopyFileKeepTime(file.source, file.target)) {
      if (hooks.message)
        hooks.message(
            CopyMessageKind::Warning,
            QString::fromUtf8("%1 のﾌｧｲﾙが複製できません。\n正しいﾌｫﾙﾀﾞ選択を行ってください。\n").arg(shownName) +
                ProgramFolder::ShownOf(file.source) + "\n" +
                ProgramFolder::ShownOf(file.target));
      result.outcome = HamlogCopyOutcome::ShowFileSettings;
      return result;
    }
  }

  result.copied = copying;
  result.outcome = HamlogCopyOutcome::Load;
  return result;
}
