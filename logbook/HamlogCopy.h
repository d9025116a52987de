// The copy step: the program never reads Turbo HAMLOG's own files in place. It copies
// the logbook "HAMLOG.hdb", the QTH master "HAMLOG.mst" and the road-station
// definition file from the Turbo HAMLOG folder into its data folder, keeping the
// previous copies one generation back in KESTOVA_BAK.
//
// This is the copy without any window (the window's copy step runs it): the prompt,
// the messages and the folder dialog are hooks, so the decisions can be driven and
// tested with an injected answer.
#pragma once

#include "HeldPath.h"
#include "WinApi.h"

#include <QString>
#include <functional>
#include <optional>

enum class CopyPromptAnswer { Yes, No, Abort };
enum class CopyMessageKind { Warning, Error };

struct HamlogCopyHooks {
  // The start-up prompt (mode 0); its text is HamlogCopyPromptText().
  std::function<CopyPromptAnswer(const QString &prompt)> ask;
  // A warning or error with one OK button.
  std::function<void(CopyMessageKind kind, const QString &text)> message;
  // The folder dialog (SelectHamlogFolder): the chosen folder, or nothing when cancelled.
  std::function<std::optional<QString>()> selectFolder;
  // Key state at the moment the step passes its prompt; CurrentModifierKeys when unset.
  std::function<ModifierKeys()> keys;
};

// The folders are worked out before the prompt and used after it and after each message:
// each is resolved where it is at the moment of use (HeldPath), so a program folder moved
// meanwhile is followed.
struct HamlogCopyPaths {
  HeldPath dataFolder;      // the data folder (DataFolder::Root): the copies
  HeldPath backupFolder;    // their backups (DataFolder::BackupFolder)
  HeldPath hamlogFolder;    // the Turbo HAMLOG folder ([Other] hamlog_dir)
  QString roadStationFile;  // [Other] mitinoeki_mcsv, "道の駅.mcsv" by default
};

enum class HamlogCopyOutcome {
  Terminate,         // "中止": end the program at once, nothing loaded or saved
  Stopped,           // folder dialog cancelled: no load, nothing said
  ShowFileSettings,  // a copy is missing or could not be made: show "ﾌｧｲﾙ設定", no load
  Load,              // go on with LoadAndRefresh
};

struct HamlogCopyResult {
  HamlogCopyOutcome outcome = HamlogCopyOutcome::Stopped;
  bool copied = false;        // fresh copies were made: drop the start-up cache and tables
  bool keysRecorded = false;  // keys holds the CTRL/SHIFT state read at the prompt
  ModifierKeys keys;
  std::optional<QString> chosenFolder;  // set when the folder dialog chose a new folder
};

// mode 0: start-up, with the Yes / No / Abort prompt; mode 1: "更新", copy without prompt.
HamlogCopyResult CopyHamlogFilesCore(int mode, const HamlogCopyPaths &paths, const HamlogCopyHooks &hooks);

QString HamlogCopyPromptText();
