// The program folder as the program holds it: what happens to the folder while the program
// runs (renamed, its parent renamed, a new folder made under the old name, removed) decides
// where a path below it leads, and a removed folder is never made again. The key under
// which the folder's instance is known follows the folder in the same way.
#include "ChildProcess.h"
#include "DataFolder.h"
#include "FileUtil.h"
#include "FolderLock.h"
#include "HeldFolder.h"
#include "HeldPath.h"
#include "IniFile.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uid_t kOtherAccount = 65534;  // nobody

bool WriteBelowProgramFolder(const QString &relative, const QByteArray &bytes) {
  const QString path = ProgramFolder::OwnPath(relative);
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QSaveFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QByteArray ReadBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

class ProgramFolderHeld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    a_ = root_.filePath("A");
    ASSERT_TRUE(QDir().mkpath(a_ + "/KESTOVA_DATA"));
    ProgramFolder::Set(a_);
  }
  void TearDown() override { ProgramFolder::Set(""); }

  QTemporaryDir root_;
  QString a_;
};

// A folder renamed while the program runs: its files go where it is now, also when a new
// folder stands under the old name (a newer release unpacked where the old one was).
TEST_F(ProgramFolderHeld, FollowsTheFolderWhereverItMoves) {
  const QString newRoot = root_.filePath("ｶﾅ 漢字");
  const struct {
    const char *what;
    std::function<void()> change;
    QString whereNow;
  } steps[] = {
      {"where it was started", [] {}, a_},
      {"renamed", [&] { ASSERT_TRUE(QDir(root_.path()).rename("A", "A_old")); }, root_.filePath("A_old")},
      {"a new folder under the old name", [&] { ASSERT_TRUE(QDir().mkpath(a_ + "/KESTOVA_DATA")); },
       root_.filePath("A_old")},
      {"moved below another folder with another name",
       [&] {
         ASSERT_TRUE(QDir().mkpath(newRoot));
         ASSERT_TRUE(QDir().rename(root_.filePath("A_old"), newRoot + "/B"));
       },
       newRoot + "/B"},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(ProgramFolder::OwnPath(), step.whereNow);
    EXPECT_FALSE(ProgramFolder::Gone());
    ASSERT_TRUE(WriteBelowProgramFolder("KESTOVA_DATA\\KESTOVA.ini", step.what));
    EXPECT_EQ(ReadBytes(step.whereNow + "/KESTOVA_DATA/KESTOVA.ini"), QByteArray(step.what));
  }
  // The folder now at the old name got nothing.
  EXPECT_EQ(Entries(a_ + "/KESTOVA_DATA"), QStringList());
}

// A removed folder is not made again: no path below it can be made, also when a new folder
// stands under the old name, and the last place it was seen is kept for the message.
TEST_F(ProgramFolderHeld, ARemovedFolderIsNotMadeAgain) {
  ASSERT_TRUE(QDir(root_.path()).rename("A", "A_moved"));
  EXPECT_EQ(ProgramFolder::OwnPath(), root_.filePath("A_moved"));
  ASSERT_TRUE(QDir(root_.filePath("A_moved")).removeRecursively());
  for (const bool newFolderAtTheOldName : {false, true}) {
    SCOPED_TRACE(newFolderAtTheOldName ? "a new folder under the old name" : "nothing at the old name");
    if (newFolderAtTheOldName) {
      ASSERT_TRUE(QDir().mkpath(a_));
    }
    EXPECT_TRUE(ProgramFolder::Gone());
    EXPECT_EQ(ProgramFolder::ShownPath(), root_.filePath("A_moved"));
    EXPECT_FALSE(WriteBelowProgramFolder("KESTOVA_DATA/KESTOVA_BOOT/LV001.dat", "x"));
    EXPECT_FALSE(QDir().mkpath(ProgramFolder::OwnPath("KESTOVA_DATA/cache1")));
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("A_moved")));
    EXPECT_EQ(Entries(root_.path()), newFolderAtTheOldName ? QStringList{"A"} : QStringList());
    if (newFolderAtTheOldName) {
      EXPECT_EQ(Entries(a_), QStringList());
    }
  }
}

// A path worked out before the folder moved and used after it (an operation's data folder,
// the Turbo HAMLOG folder and the award file the settings name): one in the program folder
// leads where the folder is now, spelled as it was given, and into nothing once the folder
// is removed; any other stays as it was given.
TEST_F(ProgramFolderHeld, APathInTheFolderFollowsIt) {
  const QString moved = root_.filePath("A_moved");
  const struct {
    const char *what;
    QString given;
    bool inFolder;
    QString whereNow;
  } cases[] = {
      {"the folder itself, with a final separator", a_ + "/", true, moved + "/"},
      {"the folder itself", a_, true, moved},
      {"a file below it", a_ + "/DemoHamlog/park_award.mcsv", true, moved + "/DemoHamlog/park_award.mcsv"},
      {"a folder below it, spelled with dots", a_ + "/x/../KESTOVA_DATA/", true, moved + "/KESTOVA_DATA/"},
      {"a folder whose name begins with the folder's", a_ + "B/x", false, a_ + "B/x"},
      {"the folder's parent", root_.path() + "/", false, root_.path() + "/"},
      {"a relative path", "KESTOVA_DATA", false, "KESTOVA_DATA"},
      {"none", "", false, ""},
  };
  std::vector<HeldPath> held;
  for (const auto &c : cases) held.emplace_back(c.given);
  ASSERT_TRUE(QDir(root_.path()).rename("A", "A_moved"));
  ASSERT_TRUE(QDir().mkpath(a_));  // a newer release unpacked where the old one was
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(held[i].InProgramFolder(), cases[i].inFolder);
    EXPECT_EQ(held[i].Path(), cases[i].whereNow);
  }

  ASSERT_TRUE(QDir(moved).removeRecursively());
  EXPECT_FALSE(QDir().mkpath(held[3].Path()));
  EXPECT_FALSE(QFileInfo::exists(moved));
  EXPECT_EQ(Entries(a_), QStringList());
}

// The program folder reached through a link (a linked parent, as a shell's `pwd` spells
// it, or a link to the folder itself) is the same folder: a path given either way, or the
// folder set either way, lies in it and follows it when it is renamed.
TEST_F(ProgramFolderHeld, APathThroughALinkFollowsTheFolder) {
  const QString moved = root_.filePath("A_moved");
  ASSERT_TRUE(QFile::link(root_.path(), root_.filePath("parent")));
  ASSERT_TRUE(QFile::link(a_, root_.filePath("folder")));
  const QString viaParent = root_.filePath("parent/A"), viaFolder = root_.filePath("folder");
  const struct {
    const char *what;
    QString programFolder;  // as it is set
    QString given;
    QString below;  // where it leads below the moved folder, "-" when not in it
  } cases[] = {
      {"set plainly, given through a linked parent", a_, viaParent + "/DemoHamlog/", "/DemoHamlog/"},
      {"set plainly, given through a link to the folder", a_, viaFolder + "/x.mcsv", "/x.mcsv"},
      {"set through a linked parent, given plainly", viaParent, a_ + "/DemoHamlog/", "/DemoHamlog/"},
      {"set through a linked parent, given so", viaParent, viaParent, ""},
      {"set through a linked parent, a folder beside it", viaParent, root_.filePath("parent/B/x"), "-"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (QFileInfo::exists(moved)) {
      ASSERT_TRUE(QDir(root_.path()).rename("A_moved", "A"));
    }
    ProgramFolder::Set(c.programFolder);
    const HeldPath held(c.given);
    EXPECT_EQ(held.InProgramFolder(), c.below != "-");
    ASSERT_TRUE(QDir(root_.path()).rename("A", "A_moved"));
    EXPECT_EQ(held.Path(), c.below == "-" ? c.given : moved + c.below);
  }
}

// A path worked out where the folder was before it moved (another program started from the
// folder then reports its file so) leads where the folder is now; a path elsewhere, or in
// the folder now at the old name, leads nowhere. The data folder's places follow as well.
TEST_F(ProgramFolderHeld, APathOfAFormerPlaceIsFollowed) {
  const QString reported = a_ + "/hamlog/Hamlogw.exe";
  const HeldPath settings = DataFolder::SettingsFile();
  EXPECT_EQ(ProgramFolder::Follow(reported), "");  // not moved yet: nothing to follow
  ASSERT_TRUE(QDir(root_.path()).rename("A", "A_1"));
  ASSERT_EQ(ProgramFolder::OwnPath(), root_.filePath("A_1"));
  ASSERT_TRUE(QDir(root_.path()).rename("A_1", "A_2"));
  const QString now = root_.filePath("A_2");
  EXPECT_EQ(ProgramFolder::Follow(reported), now + "/hamlog/Hamlogw.exe");
  EXPECT_EQ(ProgramFolder::Follow(root_.filePath("A_1/DemoHamlog/")), now + "/DemoHamlog");
  EXPECT_EQ(ProgramFolder::Follow(a_), now);
  EXPECT_EQ(ProgramFolder::Follow(root_.filePath("AB/x.exe")), "");
  EXPECT_EQ(ProgramFolder::Follow(root_.filePath("other/x.exe")), "");
  EXPECT_EQ(settings.Path(), now + "/KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(settings.PartInProgramFolder(), "KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(DataFolder::File("道の駅.mcsv").Path(), now + "/KESTOVA_DATA/道の駅.mcsv");
  EXPECT_EQ(DataFolder::ProgramsFolder().Child("pdftohtml").Path(), now + "/KESTOVA_DATA/bin/x64/pdftohtml");
}

// The bytes of a file, read by its path as the system's bytes.
QByteArray ReadNative(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return in ? QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {})) : QByteArray();
}

// A path of the program folder as each reader is given it, the folder now at `bytes` (shown
// as `shown`): a message and the settings get the shown spelling; another program gets the
// path where it is text, else nothing, and a dialog the nearest folder above that has a
// path as text (`above`); the browser the address of the bytes, which leads there.
void ExpectSpelledForEachReader(const QByteArray &bytes, const QString &shown, const QString &above) {
  const bool text = ProgramFolder::NameIsUtf8(bytes);
  EXPECT_EQ(ProgramFolder::ReachedByPath(), text);
  EXPECT_EQ(ProgramFolder::NameIsUtf8(), text);
  const QString own = ProgramFolder::OwnPath("KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(own.startsWith("/proc/self/fd/"), !text) << own.toStdString();
  EXPECT_EQ(ProgramFolder::ShownOf(own), shown + "/KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(ProgramFolder::ShownOf(ProgramFolder::OwnPath("KESTOVA_DATA") + "/"), shown + "/KESTOVA_DATA/");
  EXPECT_EQ(ProgramFolder::ShownOf("/elsewhere/x"), "/elsewhere/x");
  const std::optional<QString> forOthers = ProgramFolder::ForOthers(own);
  EXPECT_EQ(forOthers.has_value(), text);
  if (forOthers) {
    EXPECT_EQ(*forOthers, shown + "/KESTOVA_DATA/KESTOVA.ini");
  }
  EXPECT_EQ(ProgramFolder::ForOthers("/elsewhere/x"), std::optional<QString>("/elsewhere/x"));
  EXPECT_EQ(ProgramFolder::DialogFolderFor(ProgramFolder::OwnPath()), text ? shown : above);
  const QUrl url = ProgramFolder::FileUrlFor(own);
  EXPECT_EQ(QByteArray::fromPercentEncoding(url.toEncoded()), "file://" + bytes + "/KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(ProgramFolder::FileUrlFor("/elsewhere/x"), QUrl::fromLocalFile("/elsewhere/x"));
}

// A program folder whose name is not UTF-8, as one unpacked from an archive made on Windows
// (Shift-JIS, Latin-1) is named: it is held by its bytes also when set through a link, as
// the program finds its own folder with links resolved. Its data paths lead into it (a
// browser's profile is emptied there), a path
// that the settings spell as the folder is shown lies in it (never in a sibling whose name
// is the bytes read as text), and the folder is followed when renamed to or from such a
// name, never taken for removed; a message names it as shown, also once it is removed.
TEST_F(ProgramFolderHeld, AFolderWhoseNameIsNotUtf8IsReachedByItsBytes) {
  const std::string root = QFile::encodeName(root_.path()).toStdString();
  const struct {
    const char *what;
    std::string name, shown;        // where the program starts, below the root
    std::string renamed, shownNow;  // where the folder is renamed to while the program runs
  } cases[] = {
      {"Latin-1, renamed to Shift-JIS", "prog\xE9", "prog%E9", "\x83\x66\x83\x82sjis", "%83f%83%82sjis"},
      // 移動: "\xDA\x93" happens to be UTF-8 as well (U+0693).
      {"in a Shift-JIS parent, renamed there", "\x88\xDA\x93\xAE/prog", "%88\u0693%AE/prog", "\x88\xDA\x93\xAE/B",
       "%88\u0693%AE/B"},
      {"UTF-8, renamed to a name cut in the middle of a character", "A", "A", "\xE6\xBC\xA2\xE5\xAD", "漢%E5%AD"},
      {"Shift-JIS, renamed to UTF-8", "\x83\x66\x83\x82", "%83f%83%82", "デモ", "デモ"},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = root + "/" + c.name, renamed = root + "/" + c.renamed;
    std::filesystem::create_directories(folder + "/KESTOVA_DATA");
    const QString link = root_.filePath(QString("link%1").arg(++n));
    ASSERT_EQ(::symlink(folder.c_str(), QFile::encodeName(link).constData()), 0);
    ProgramFolder::Set(link);
    const QString shown = root_.path() + "/" + QString::fromStdString(c.shown);
    EXPECT_EQ(ProgramFolder::ShownPath(), shown);
    EXPECT_FALSE(ProgramFolder::Gone());
    ASSERT_TRUE(WriteBelowProgramFolder("KESTOVA_DATA/KESTOVA.ini", "started"));
    EXPECT_EQ(ReadNative(folder + "/KESTOVA_DATA/KESTOVA.ini"), "started");
    // A browser's profile is emptied there, as at every start.
    ASSERT_TRUE(WriteBelowProgramFolder("KESTOVA_DATA/cache1/Cookies", "old"));
    const QString profile = DataFolder::EmptiedBrowserProfile(DataFolder::ColourBrowserProfile());
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/KESTOVA_DATA/cache1"));
    EXPECT_TRUE(QFileInfo(profile).isDir());

    ExpectSpelledForEachReader(QByteArray::fromStdString(folder), shown, root_.path());
    const HeldPath demo(shown + "/DemoHamlog/");
    EXPECT_TRUE(demo.InProgramFolder());
    EXPECT_EQ(demo.ShownPath(), shown + "/DemoHamlog/");
    EXPECT_EQ(DataFolder::SettingsFile().ShownPath(), shown + "/KESTOVA_DATA/KESTOVA.ini");
    // The name's bytes read as text lead to another folder.
    const QString lossy = QFile::decodeName(QByteArray::fromStdString(folder));
    EXPECT_EQ(HeldPath(lossy + "/DemoHamlog/").InProgramFolder(), lossy == shown);

    std::filesystem::create_directories(std::filesystem::path(renamed).parent_path());
    ASSERT_EQ(::rename(folder.c_str(), renamed.c_str()), 0);
    const QString shownNow = root_.path() + "/" + QString::fromStdString(c.shownNow);
    EXPECT_FALSE(ProgramFolder::Gone());
    EXPECT_FALSE(ProgramFolder::OutOfReach());  // its bytes lead there
    EXPECT_EQ(ProgramFolder::ShownPath(), shownNow);
    EXPECT_EQ(ProgramFolder::ShownPath(), shownNow);
    ASSERT_TRUE(WriteBelowProgramFolder("KESTOVA_DATA/KESTOVA.ini", "renamed"));
    EXPECT_EQ(ReadNative(renamed + "/KESTOVA_DATA/KESTOVA.ini"), "renamed");
    ExpectSpelledForEachReader(QByteArray::fromStdString(renamed), shownNow, root_.path());
    EXPECT_EQ(demo.ShownPath(), shownNow + "/DemoHamlog/");
    ASSERT_TRUE(QDir().mkpath(demo.Path()));
    EXPECT_TRUE(std::filesystem::is_directory(renamed + "/DemoHamlog"));
    EXPECT_FALSE(std::filesystem::exists(folder));

    // A settings file that cannot be written is named as the folder is shown (as the
    // settings' store names it).
    std::filesystem::remove_all(renamed + "/KESTOVA_DATA");
    ASSERT_TRUE(WriteBelowProgramFolder("KESTOVA_DATA", "a file where the data folder belongs"));
    IniFile settings(DataFolder::SettingsFile().Path());
    EXPECT_FALSE(settings.WriteString("Other", "hamlog_dir", "x"));
    EXPECT_EQ(settings.WriteErrorText(ProgramFolder::ShownOf(settings.FileName())),
              shownNow + "/KESTOVA_DATA/KESTOVA.ini に書き込めません");

    std::filesystem::remove_all(renamed);
    EXPECT_TRUE(ProgramFolder::Gone());
    EXPECT_FALSE(ProgramFolder::OutOfReach());
    EXPECT_EQ(ProgramFolder::ShownPath(), shownNow);
    EXPECT_FALSE(WriteBelowProgramFolder("KESTOVA_DATA/KESTOVA.ini", "removed"));
    EXPECT_FALSE(std::filesystem::exists(renamed));
  }
  // What the temporary folder cannot remove by its names as text.
  ProgramFolder::Set("");
  for (const auto &c : cases) std::filesystem::remove_all(root + "/" + c.name.substr(0, c.name.find('/')));
}

// A lasting path handed out (a browser's profile) keeps leading into its folder after
// another program folder is set, also when later folders are opened and dropped: its
// descriptor is never reused for another folder.
TEST_F(ProgramFolderHeld, ALastingPathOutlivesItsProgramFolderSetting) {
  const QString lasting = ProgramFolder::LastingPath("KESTOVA_DATA");
  for (const char *other : {"B", "C", "D"}) {
    ASSERT_TRUE(QDir().mkpath(root_.filePath(other) + "/KESTOVA_DATA"));
    ProgramFolder::Set(root_.filePath(other));
    EXPECT_EQ(QFileInfo(lasting).canonicalFilePath(), a_ + "/KESTOVA_DATA") << other;
  }
}

// A folder that may be entered but not read is held all the same (as another account when
// this one is root, whom no mode keeps out).
TEST_F(ProgramFolderHeld, AFolderThatMayNotBeReadIsHeld) {
  ProgramFolder::Set("");
  ASSERT_EQ(chmod(QFile::encodeName(root_.path()).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(a_).constData(), 0333), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(kOtherAccount) != 0 || setuid(kOtherAccount) != 0)) _exit(2);
    if (QDir(a_).isReadable()) _exit(3);
    ProgramFolder::Set(a_);
    if (!QDir(root_.path()).rename("A", "A_old")) _exit(4);
    _exit(ProgramFolder::OwnPath() == root_.filePath("A_old") ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  chmod(QFile::encodeName(root_.filePath("A_old")).constData(), 0755);
}

// A program folder moved into a folder this account may not enter (as another account,
// when this one is root, whom no mode keeps out) is still there: no path leads to it, but
// every road of the program reaches it alike. The settings are written into it; a child
// started in it works there and reads what is there; it is shown where it is, and no
// path of the program's own goes to another program. Only its removal makes it gone.
TEST_F(ProgramFolderHeld, AFolderMovedOutOfReachIsReachedByEveryRoad) {
  ProgramFolder::Set("");
  ASSERT_EQ(chmod(QFile::encodeName(root_.path()).constData(), 0777), 0);
  ASSERT_TRUE(QDir(a_).removeRecursively());
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(answer[0]);
    const auto fail = [&](const QByteArray &why) {
      (void)!write(answer[1], why.constData(), size_t(why.size()));
      _exit(1);
    };
    if (geteuid() == 0 && (setgid(kOtherAccount) != 0 || setuid(kOtherAccount) != 0)) fail("no other account");
    const QString locked = root_.filePath("locked");
    if (!QDir().mkpath(a_ + "/KESTOVA_DATA") || !QDir().mkpath(locked)) fail("not made");
    ProgramFolder::Set(a_);
    QByteArray seen;
    if (ProgramFolder::OutOfReach()) seen += "out of reach before the move;";
    if (!QDir().rename(a_, locked + "/A") || chmod(QFile::encodeName(locked).constData(), 0) != 0) fail("not moved");
    if (ProgramFolder::Gone()) seen += "gone;";
    if (!ProgramFolder::OutOfReach()) seen += "not out of reach;";
    if (ProgramFolder::ReachedByPath()) seen += "reached by path;";
    if (ProgramFolder::ShownPath() != locked + "/A") seen += "shown " + ProgramFolder::ShownPath().toUtf8() + ";";
    if (ProgramFolder::ForOthers(ProgramFolder::OwnPath("KESTOVA_DATA"))) seen += "a path for others;";
    if (!ProgramFolder::FileUrlFor(ProgramFolder::OwnPath("KESTOVA_DATA")).isEmpty()) seen += "an address;";
    if (!WriteBelowProgramFolder("KESTOVA_DATA/KESTOVA.ini", "saved")) seen += "not saved;";
    QProcess child;
    child.setProgram("/bin/sh");
    child.setArguments({"-c", "cat KESTOVA.ini; echo \"|$(readlink /proc/self/cwd)|$0\""});
    const ChildInFolder in(child, ProgramFolder::OwnPath("KESTOVA_DATA"));
    child.start();
    if (!in.Opened() || !child.waitForFinished(30000)) seen += "no child;";
    const QByteArray said = child.readAllStandardOutput().trimmed();
    if (said != "saved|" + QFile::encodeName(locked) + "/A/KESTOVA_DATA|/bin/sh") seen += "child said " + said + ";";
    chmod(QFile::encodeName(locked).constData(), 0700);
    if (ProgramFolder::OutOfReach() || !ProgramFolder::ReachedByPath()) seen += "not reached once opened;";
    (void)!write(answer[1], seen.constData(), size_t(seen.size()));
    _exit(0);
  }
  close(answer[1]);
  QByteArray seen;
  char buffer[512];
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, qsizetype(n));
  close(answer[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen.toStdString();
  EXPECT_EQ(seen, QByteArray()) << seen.toStdString();
  std::filesystem::remove_all(QFile::encodeName(root_.filePath("locked")).toStdString());
}

// A path that names no folder is taken as it is.
TEST(HeldFolder, APathWithoutAFolderIsTakenAsItIs) {
  HeldFolder none("/nonexistent-folder-of-kestova/x");
  EXPECT_FALSE(none.Held());
  EXPECT_EQ(none.Path(), "/nonexistent-folder-of-kestova/x");
  EXPECT_FALSE(none.Gone());
}

// The key of a folder's instance, as a second start works it out: the same through every
// path to the folder (a link, a bind mount) and for an account that may enter the folder
// but not read it; it stays with a renamed folder, and a new folder under the old name gets
// another.
TEST(FolderKey, FollowsTheFolderItself) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = dir.filePath("A");
  ASSERT_TRUE(QDir().mkpath(a));
  const QString key = FolderLock::FolderKey(a);
  ASSERT_TRUE(QFile::link(a, dir.filePath("link")));
  EXPECT_EQ(FolderLock::FolderKey(dir.filePath("link")), key);
  EXPECT_EQ(FolderLock::FolderKey(a + "/."), key);
  ASSERT_TRUE(QDir(dir.path()).rename("A", "A_old"));
  EXPECT_EQ(FolderLock::FolderKey(dir.filePath("A_old")), key);
  ASSERT_TRUE(QDir().mkpath(a));
  EXPECT_NE(FolderLock::FolderKey(a), key);

  if (geteuid() != 0) GTEST_SKIP() << "a bind mount and another account need root";
  const QString bound = dir.filePath("bound");
  ASSERT_TRUE(QDir().mkpath(bound));
  ASSERT_EQ(mount(QFile::encodeName(dir.filePath("A_old")).constData(), QFile::encodeName(bound).constData(), nullptr,
                  MS_BIND, nullptr),
            0);
  EXPECT_EQ(FolderLock::FolderKey(bound), key);
  umount2(QFile::encodeName(bound).constData(), MNT_DETACH);

  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  ASSERT_EQ(chmod(QFile::encodeName(dir.filePath("A_old")).constData(), 0311), 0);
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(answer[0]);
    QByteArray seen = "X";
    if (setgid(kOtherAccount) == 0 && setuid(kOtherAccount) == 0)
      seen = FolderLock::FolderKey(dir.filePath("A_old")).toLatin1();
    (void)!write(answer[1], seen.constData(), size_t(seen.size()));
    _exit(0);
  }
  close(answer[1]);
  char seen[64] = {};
  const ssize_t n = read(answer[0], seen, sizeof seen - 1);
  close(answer[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(QString::fromLatin1(seen, int(std::max<ssize_t>(n, 0))), key);
  chmod(QFile::encodeName(dir.filePath("A_old")).constData(), 0755);
}

}  // namespace
