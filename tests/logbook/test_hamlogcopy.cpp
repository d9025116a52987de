/*
 * Tests CopyHamlogFilesCore, which brings HAMLOG.hdb, HAMLOG.mst and the road-station file from
 * the hamlog folder into the data folder, saving earlier copies in the backup folder first. The
 * fixture builds a fresh tree under a temporary root. Run replaces every user interaction with
 * hooks: ask counts prompts and returns a scripted answer, message records each report in order,
 * selectFolder counts dialogs and returns a scripted folder, and keys reports Ctrl and Shift held.
 * Each test then checks the returned outcome and flags, the recorded messages, and which bytes
 * ended up in each copy and backup.
 */
#include "DataFolder.h"
#include "FileUtil.h"
#include "HamlogCopy.h"
#include "ProgramFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace {

// The road-station file name. SetUp stores it in paths_ and the helpers build its paths from it,
// so the tests go through a non-ASCII file name.
const QString kRoad = QString::fromUtf8("道の駅.mcsv");

// One call of the message hook, kept in call order so tests can check the first and second reports
// separately.
struct Message {
  CopyMessageKind kind;
  QString text;
};

class HamlogCopyTest : public ::testing::Test {
 protected:
  // Only the data and hamlog folders are created here; the backup folder is left for the code
  // under test to make. The hamlog path ends in a slash because Hamlog() appends names to it
  // directly. The loop tests call SetUp again to start over inside one test.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    paths_.dataFolder = HeldPath(root_.filePath("KESTOVA_DATA"));
    paths_.backupFolder = HeldPath(root_.filePath("KESTOVA_DATA/KESTOVA_BAK"));
    paths_.hamlogFolder = HeldPath(root_.filePath("HAMLOGW") + "/");
    paths_.roadStationFile = kRoad;
    QDir().mkpath(paths_.dataFolder.Path());
    QDir().mkpath(paths_.hamlogFolder.Path());
  }

  QString Data(const QString &name) const { return QDir(paths_.dataFolder.Path()).filePath(name); }
  // Builds the same path as paths_.backupFolder, from the data folder plus the fixed subfolder
  // name.
  QString Bak(const QString &name) const { return QDir(paths_.dataFolder.Path()).filePath("KESTOVA_BAK/" + name); }
  QString Hamlog(const QString &name) const { return paths_.hamlogFolder.Path() + name; }

  // The "old" and "new" contents let each check tell whether a file is the earlier copy, a fresh
  // copy or a backup.
  void MakeCopies() {
    Write(Data("HAMLOG.hdb"), "old hdb");
    Write(Data("HAMLOG.mst"), "old mst");
    Write(Data(kRoad), "old mcsv");
  }
  // Passing false leaves the road-station file out of the hamlog folder, which is the
  // missing-source case.
  void MakeSources(bool withRoadStation = true) {
    Write(Hamlog("HAMLOG.hdb"), "new hdb");
    Write(Hamlog("HAMLOG.mst"), "new mst");
    if (withRoadStation) Write(Hamlog(kRoad), "new mcsv");
  }

  // An answer of nullopt means no prompt is expected; if one comes anyway it gets Yes and shows up
  // in asked_. A chosenFolder of nullopt stands for a dialog the user cancelled.
  HamlogCopyResult Run(int mode, std::optional<CopyPromptAnswer> answer,
                       std::optional<QString> chosenFolder = std::nullopt) {
    HamlogCopyHooks hooks;
    // Every prompt must carry exactly the text HamlogCopyPromptText returns.
    hooks.ask = [this, answer](const QString &prompt) {
      ++asked_;
      EXPECT_EQ(prompt, HamlogCopyPromptText());
      return answer.value_or(CopyPromptAnswer::Yes);
    };
    hooks.message = [this](CopyMessageKind kind, const QString &text) { messages_.push_back({kind, text}); };
    hooks.selectFolder = [this, chosenFolder] {
      ++folderDialogs_;
      return chosenFolder;
    };
    // Both modifiers held, so a test can see whether the result took its keys from this hook.
    hooks.keys = [] { return ModifierKeys{true, true}; };
    return CopyHamlogFilesCore(mode, paths_, hooks);
  }

  QTemporaryDir root_;
  HamlogCopyPaths paths_;
  // Counters that let tests prove a prompt or folder dialog did or did not happen.
  int asked_ = 0;
  int folderDialogs_ = 0;
  std::vector<Message> messages_;
};

TEST_F(HamlogCopyTest, PromptTextNamesTheAbortChoice) {
  const QString text = HamlogCopyPromptText();
  EXPECT_TRUE(text.startsWith(QString::fromUtf8("HAMLOG原本保護のため関連ﾌｧｲﾙを複製して利用しています。\n\n")));
  EXPECT_TRUE(
      text.contains(QString::fromUtf8("を選択してください。\n・「中止」を選択すると本ｱﾌﾟﾘを終了します。\n\n・初めて")));
  // No "%" may remain, so every argument placeholder in the text has been filled.
  EXPECT_FALSE(text.contains("%"));
}

// Yes with copies present: nothing is copied or backed up, and the modifier keys are recorded from
// the hook.
TEST_F(HamlogCopyTest, YesUsesTheExistingCopies) {
  MakeCopies();
  MakeSources();
  const HamlogCopyResult r = Run(0, CopyPromptAnswer::Yes);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
  EXPECT_FALSE(r.copied);
  EXPECT_TRUE(r.keysRecorded);
  EXPECT_TRUE(r.keys.ctrl && r.keys.shift);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), "old hdb");
  EXPECT_EQ(Read(Bak("HAMLOG.hdb")), "<missing>");
}

// No with copies present: each of the three files is backed up with its old contents and then
// replaced with the new source.
TEST_F(HamlogCopyTest, NoBacksUpThenCopiesAllThree) {
  MakeCopies();
  MakeSources();
  const HamlogCopyResult r = Run(0, CopyPromptAnswer::No);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
  EXPECT_TRUE(r.copied);
  EXPECT_TRUE(messages_.empty());
  for (const char *kind : {"hdb", "mst"}) {
    const QString name = QString("HAMLOG.") + kind;
    EXPECT_EQ(Read(Data(name)), QByteArray("new ") + kind);
    EXPECT_EQ(Read(Bak(name)), QByteArray("old ") + kind);
  }
  EXPECT_EQ(Read(Data(kRoad)), "new mcsv");
  EXPECT_EQ(Read(Bak(kRoad)), "old mcsv");
}

// Abort ends the step before the keys are read and before any folder dialog.
TEST_F(HamlogCopyTest, AbortEndsWithoutTouchingAnything) {
  MakeCopies();
  MakeSources();
  const HamlogCopyResult r = Run(0, CopyPromptAnswer::Abort);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Terminate);
  EXPECT_FALSE(r.copied);
  EXPECT_FALSE(r.keysRecorded);
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), "old hdb");
  EXPECT_EQ(folderDialogs_, 0);
}

// Mode 1 copies without asking. The existing copy is written under its lower-case name, while its
// backup takes the name HAMLOG.hdb. No .mst copy or road-station copy exists beforehand, and the
// step still completes.
TEST_F(HamlogCopyTest, RefreshCopiesWithoutPromptAndKeepsTheCaseOfExistingCopies) {
  Write(Data("hamlog.hdb"), "old hdb");  // the copy as another spelling left it
  MakeSources();
  const HamlogCopyResult r = Run(1, std::nullopt);
  EXPECT_EQ(asked_, 0);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(Read(Data("hamlog.hdb")), "new hdb");
  EXPECT_EQ(Read(Bak("HAMLOG.hdb")), "old hdb");
}

// Yes with no copies to use gives one warning naming HAMLOG.hdb and sends the user to the file
// settings.
TEST_F(HamlogCopyTest, FirstStartWithYesAndNoCopiesShowsTheFileSettings) {
  MakeSources();
  const HamlogCopyResult r = Run(0, CopyPromptAnswer::Yes);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::ShowFileSettings);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].kind, CopyMessageKind::Warning);
  EXPECT_EQ(messages_[0].text,
            QString::fromUtf8("HAMLOG.hdb のﾌｧｲﾙが見つかりません。\n正しいﾌｫﾙﾀﾞ選択を行ってください。"));
}

// The road-station source is missing in both cases. With copies present the step keeps using them
// (Load); without copies it sends the user to the file settings. In neither case is anything
// copied or backed up.
TEST_F(HamlogCopyTest, FileMissingInTheHamlogFolderKeepsTheCopies) {
  const struct {
    bool copiesExist;
    const char *messageEnd;
    HamlogCopyOutcome outcome;
  } cases[] = {
      {true, "既存の複製済みﾌｧｲﾙ(またはｷｬｯｼｭ)を継続利用します。", HamlogCopyOutcome::Load},
      {false, "( 設定画面「ﾌｧｲﾙ指定[2][3]」で再指定が可能 )\n", HamlogCopyOutcome::ShowFileSettings},
  };
  for (const auto &k : cases) {
    // Starts each case over. The data folder is also wiped, so the second case cannot see copies
    // that the first case made.
    SetUp();
    QDir(paths_.dataFolder.Path()).removeRecursively();
    QDir().mkpath(paths_.dataFolder.Path());
    messages_.clear();
    if (k.copiesExist) MakeCopies();
    MakeSources(false);  // no 道の駅.mcsv in the Turbo HAMLOG folder
    const HamlogCopyResult r = Run(0, CopyPromptAnswer::No);
    EXPECT_EQ(r.outcome, k.outcome);
    EXPECT_FALSE(r.copied);
    ASSERT_GE(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].text.endsWith(QString::fromUtf8(k.messageEnd))) << messages_[0].text.toStdString();
    // No backup exists, so the missing source is found before any backup is made.
    EXPECT_EQ(Read(Bak("HAMLOG.hdb")), "<missing>");
    if (k.copiesExist) {
      EXPECT_EQ(Read(Data("HAMLOG.hdb")), "old hdb");
    }
  }
}

// The first run points at a folder that does not exist, and the dialog is cancelled: the step
// stops with one dialog and the copies untouched. The second run's dialog returns the real source
// folder, so the copy goes ahead and the result reports that folder exactly as returned.
TEST_F(HamlogCopyTest, MissingFolderAsksForOne) {
  MakeCopies();
  MakeSources();
  const QString sources = paths_.hamlogFolder.Path();
  // This change to paths_ stays in effect for both runs below.
  paths_.hamlogFolder = HeldPath(root_.filePath("gone") + "/");

  HamlogCopyResult r = Run(0, CopyPromptAnswer::No);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Stopped);
  EXPECT_EQ(folderDialogs_, 1);
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), "old hdb");

  r = Run(0, CopyPromptAnswer::No, sources);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
  EXPECT_TRUE(r.copied);
  ASSERT_TRUE(r.chosenFolder.has_value());
  EXPECT_EQ(*r.chosenFolder, sources);
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), "new hdb");
}

// A backup that cannot be made is reported and the copy goes on; a copy that then fails
// too stops the step with the copies as they were, and nothing counts as copied (the
// caller would otherwise drop the start-up cache and load the old copies as new ones).
TEST_F(HamlogCopyTest, FailedBackupIsReportedAndTheCopyDecides) {
  struct Case {
    const char *name;
    bool copyFails;
  };
  for (const Case c : {Case{"copy made", false}, Case{"copy fails too", true}}) {
    SCOPED_TRACE(c.name);
    // Removes the whole temporary tree, root included; SetUp's mkpath calls rebuild it for each
    // case.
    QDir(root_.path()).removeRecursively();
    SetUp();
    messages_.clear();
    MakeCopies();
    MakeSources();
    // With a folder standing at the backup's file name, writing the HAMLOG.hdb backup fails.
    QDir().mkpath(Bak("HAMLOG.hdb"));  // a folder where the backup file should go
    if (c.copyFails) QFile::setPermissions(Data("HAMLOG.hdb"), QFileDevice::ReadOwner);  // a read-only copy
    const HamlogCopyResult r = Run(0, CopyPromptAnswer::No);
    ASSERT_GE(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].kind, CopyMessageKind::Error);
    EXPECT_EQ(messages_[0].text, QString::fromUtf8("HAMLOG.hdb のﾌｧｲﾙがﾊﾞｯｸｱｯﾌﾟできませんでした"));
    if (c.copyFails) {
      ASSERT_EQ(messages_.size(), 2u);
      EXPECT_TRUE(messages_[1].text.startsWith(QString::fromUtf8("HAMLOG.hdb のﾌｧｲﾙが複製できません。")));
      EXPECT_EQ(r.outcome, HamlogCopyOutcome::ShowFileSettings);
      EXPECT_FALSE(r.copied);
      // HAMLOG.mst is checked as well, so the step must stop at the first file rather than go on
      // copying the others.
      for (const char *name : {"HAMLOG.hdb", "HAMLOG.mst"}) EXPECT_TRUE(Read(Data(name)).startsWith("old")) << name;
      EXPECT_EQ(Read(Data(kRoad)), "old mcsv");
    } else {
      EXPECT_EQ(messages_.size(), 1u);
      EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
      EXPECT_TRUE(r.copied);
      EXPECT_EQ(Read(Data("HAMLOG.hdb")), "new hdb");
      EXPECT_EQ(Read(Data("HAMLOG.mst")), "new mst");
      // The .mst backup is made even though the .hdb backup failed, so a failed backup stops only
      // that one file's backup.
      EXPECT_EQ(Read(Bak("HAMLOG.mst")), "old mst");
    }
  }
}

// Mode 1 copies without a prompt. A folder at the .mst copy's name makes the second copy fail; the
// message must carry the source path in native separators.
TEST_F(HamlogCopyTest, FailedCopyNamesBothPathsAndStops) {
  MakeCopies();
  MakeSources();
  QFile::remove(Data("HAMLOG.mst"));
  QDir().mkpath(Data("HAMLOG.mst"));  // the target cannot be written
  const HamlogCopyResult r = Run(1, std::nullopt);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::ShowFileSettings);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(
      QString::fromUtf8("HAMLOG.mst のﾌｧｲﾙが複製できません。\n正しいﾌｫﾙﾀﾞ選択を行ってください。\n")));
  EXPECT_TRUE(messages_[0].text.contains(QDir::toNativeSeparators(Hamlog("HAMLOG.mst"))));
  EXPECT_EQ(Read(Data(kRoad)), "old mcsv");  // the step stopped before the third file
}

// A link standing at a copy's name or a backup's, leading to a file outside the data
// folder (a copy once linked to save room, a file of the user's): the step replaces the
// link itself with the copy or backup and never writes through it, so the file outside
// stays as it was.
TEST_F(HamlogCopyTest, ALinkAtACopysNameIsReplacedNotWrittenThrough) {
  MakeCopies();
  MakeSources();
  // Two files outside the data folder; the links below lead to them, one from a copy's name and
  // one from a backup's name.
  const QString outside = root_.filePath("outside.hdb"), outsideBackup = root_.filePath("outside.mst");
  Write(outside, "the user's hdb");
  Write(outsideBackup, "the user's mst");
  ASSERT_TRUE(QFile::remove(Data("HAMLOG.hdb")));
  ASSERT_TRUE(QFile::link(outside, Data("HAMLOG.hdb")));
  QDir().mkpath(Bak(""));
  ASSERT_TRUE(QFile::link(outsideBackup, Bak("HAMLOG.mst")));

  const HamlogCopyResult r = Run(1, std::nullopt);
  EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
  EXPECT_TRUE(r.copied);
  EXPECT_TRUE(messages_.empty());
  // Both outside files keep their contents, so nothing was written through either link.
  EXPECT_EQ(Read(outside), "the user's hdb");
  EXPECT_EQ(Read(outsideBackup), "the user's mst");
  // After the step, each of these three names must be a regular file rather than a link.
  for (const QString &copy : {Data("HAMLOG.hdb"), Bak("HAMLOG.hdb"), Bak("HAMLOG.mst")})
    EXPECT_TRUE(QFileInfo(copy).isFile() && !QFileInfo(copy).isSymLink()) << copy.toStdString();
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), "new hdb");
  EXPECT_EQ(Read(Bak("HAMLOG.hdb")), "the user's hdb");  // what the name showed
  // The backup made from the .mst copy replaced the link that stood at its name.
  EXPECT_EQ(Read(Bak("HAMLOG.mst")), "old mst");
}

// The program folder moved while the step waits for the user (the prompt, the message that
// a file is missing, the folder dialog), and a new folder made under the old name: the
// copies, their backups and a Turbo HAMLOG folder in the program folder (the program folder
// itself until one is chosen) are taken where the folder is now, and the new folder gets
// nothing.
TEST(HamlogCopyInAMovedFolder, FollowsTheFolderMovedWhileTheUserAnswers) {
  // Which hook performs the move, so the move happens while the step is waiting on that
  // interaction.
  enum class MovedAt { Prompt, Message, FolderDialog };
  struct Case {
    const char *name;
    int mode;
    CopyPromptAnswer answer;
    MovedAt movedAt;
    bool roadStationInHamlogFolder;
    bool hamlogFolderGone;
    QByteArray copy;    // HAMLOG.hdb in the data folder afterwards
    QByteArray backup;  // its backup
  };
  // Four cases: Yes keeps the copies; No copies from the program folder; No with the road-station
  // file missing keeps the copies after a message; mode 1 with the hamlog folder gone copies from
  // the folder chosen in the dialog.
  const Case cases[] = {
      {"はい: the copies as they are", 0, CopyPromptAnswer::Yes, MovedAt::Prompt, true, false, "old hdb", "<missing>"},
      {"いいえ: copied from the program folder", 0, CopyPromptAnswer::No, MovedAt::Prompt, true, false, "new hdb",
       "old hdb"},
      {"いいえ, a file missing: the copies go on", 0, CopyPromptAnswer::No, MovedAt::Message, false, false, "old hdb",
       "<missing>"},
      {"更新, the Turbo HAMLOG folder chosen anew", 1, CopyPromptAnswer::Yes, MovedAt::FolderDialog, true, true,
       "new hdb", "old hdb"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own root. The scope guard resets ProgramFolder when the iteration ends,
    // including when an ASSERT returns early.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString a = root.filePath("A"), moved = root.filePath("A_moved"), chosen = root.filePath("chosen");
    ASSERT_TRUE(QDir().mkpath(a + "/KESTOVA_DATA"));
    ProgramFolder::Set(a);
    const auto restore = qScopeGuard([] { ProgramFolder::Set(QString()); });
    for (const char *kind : {"hdb", "mst"}) Write(a + "/KESTOVA_DATA/HAMLOG." + kind, QByteArray("old ") + kind);
    Write(a + "/KESTOVA_DATA/" + kRoad, "old mcsv");
    // The sources sit in the program folder itself, unless the case makes the hamlog folder a
    // missing subfolder and has the dialog choose another folder.
    const QString sources = c.hamlogFolderGone ? chosen : a;
    ASSERT_TRUE(QDir().mkpath(sources));
    for (const char *kind : {"hdb", "mst"}) Write(sources + "/HAMLOG." + kind, QByteArray("new ") + kind);
    if (c.roadStationInHamlogFolder) Write(sources + "/" + kRoad, "new mcsv");

    HamlogCopyPaths paths;
    // The data and backup paths come from DataFolder and the hamlog path from
    // ProgramFolder::OwnPath, not from fixed strings. The checks below expect the files to be
    // found under A_moved after the rename.
    paths.dataFolder = DataFolder::Root();
    paths.backupFolder = DataFolder::BackupFolder();
    paths.hamlogFolder = HeldPath(ProgramFolder::OwnPath() + (c.hamlogFolderGone ? "/gone/" : "/"));
    paths.roadStationFile = kRoad;
    // Renames the program folder and makes an empty folder under the old name, so any write to the
    // old path would land in that new folder.
    const auto move = [&] {
      ASSERT_TRUE(QDir(root.path()).rename("A", "A_moved"));
      ASSERT_TRUE(QDir().mkpath(a));  // a newer release unpacked where the old one was
    };
    std::vector<QString> messages;
    HamlogCopyHooks hooks;
    hooks.ask = [&](const QString &) {
      if (c.movedAt == MovedAt::Prompt) move();
      return c.answer;
    };
    hooks.message = [&](CopyMessageKind, const QString &text) {
      messages.push_back(text);
      if (c.movedAt == MovedAt::Message) move();
    };
    hooks.selectFolder = [&]() -> std::optional<QString> {
      if (c.movedAt == MovedAt::FolderDialog) move();
      // The slash matches the trailing-slash form the hamlog path uses.
      return chosen + "/";
    };
    hooks.keys = [] { return ModifierKeys{}; };
    const HamlogCopyResult r = CopyHamlogFilesCore(c.mode, paths, hooks);

    EXPECT_EQ(r.outcome, HamlogCopyOutcome::Load);
    // The step counts as copied exactly when the data folder ends up with the new .hdb.
    EXPECT_EQ(r.copied, c.copy == "new hdb");
    EXPECT_EQ(messages.size(), c.movedAt == MovedAt::Message ? 1u : 0u);
    if (!messages.empty()) {
      EXPECT_TRUE(messages[0].endsWith(QString::fromUtf8("既存の複製済みﾌｧｲﾙ(またはｷｬｯｼｭ)を継続利用します。")));
    }
    EXPECT_EQ(Read(moved + "/KESTOVA_DATA/HAMLOG.hdb"), c.copy);
    EXPECT_EQ(Read(moved + "/KESTOVA_DATA/KESTOVA_BAK/HAMLOG.hdb"), c.backup);
    // Hidden entries are listed too, so any file written into the new folder at the old path fails
    // the check.
    EXPECT_EQ(QDir(a).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }
}

}  // namespace
