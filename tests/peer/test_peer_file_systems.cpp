// Turbo HAMLOG under Wine told by its program's file where the system numbers a mapped file's
// device otherwise than stat() does: on btrfs (the file system's top and a subvolume), on
// overlayfs (a file of the lower layer, and one written through the overlay) and through a
// bind mount, with KESTOVA's side and Wine run as an ordinary user, who may read the mappings
// of its own processes but not what /proc/PID/map_files leads to.
//
// The program runs as root: FileSystems.* makes the file systems (a btrfs image on a loop
// device with a subvolume, an overlay, a bind mount) in a temporary folder, hands them to the
// user `nobody` with a home of its own there, and runs this program again as that user; the
// tests of that run (AsOrdinaryUser.*) set up a Wine session in the home and send. Without
// root, a loop device, btrfs-progs, overlayfs, Wine or the MinGW-built programs, it says why it
// is skipped. The run as the user also moves a program folder out of the user's reach.
#include "HamlogMessages.h"
#include "PeerMessenger.h"
#include "ProgramFolder.h"
#include "TransferTargets.h"
#include "WinePeerFixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <memory>

namespace {

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
const QString kTestPeer = QStringLiteral(KESTOVA_TEST_PEER);
// Set in the run as the ordinary user: the folder that holds the file systems and the home.
const char kUserRunFolder[] = "KESTOVA_FS_TEST_FOLDER";

bool UserRun() { return qEnvironmentVariableIsSet(kUserRunFolder); }
QString RunFolder() { return QFile::decodeName(qgetenv(kUserRunFolder)); }

// Runs a program to its end; empty when it ended with exit code 0, else what went wrong.
QString RunProgram(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return program + QStringLiteral(" cannot be run");
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished(5000);
    return program + QStringLiteral(" did not end");
  }
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {};
  return QStringLiteral("%1 %2: exit %3: %4")
      .arg(program, arguments.join(u' '), QString::number(process.exitCode()),
           QString::fromLocal8Bit(process.readAll()).trimmed());
}

// ---- as root: the file systems ------------------------------------------------------------

// What was mounted, unmounted in the reverse order when destroyed (lazily when something of
// the user's still holds it).
class Mounts {
 public:
  Mounts() = default;
  ~Mounts() {
    for (auto at = points_.rbegin(); at != points_.rend(); ++at)
      if (!RunProgram(QStringLiteral("umount"), {*at}).isEmpty()) RunProgram(QStringLiteral("umount"), {QStringLiteral("-l"), *at});
  }
  Mounts(const Mounts &) = delete;
  Mounts &operator=(const Mounts &) = delete;

  // Mounts with these arguments of mount(8), the last the mount point; empty when done.
  QString Mount(const QStringList &arguments) {
    QDir().mkpath(arguments.last());
    const QString why = RunProgram(QStringLiteral("mount"), arguments);
    if (why.isEmpty()) points_.push_back(arguments.last());
    return why;
  }

 private:
  std::vector<QString> points_;
};

// Copies the test peer to `path`.
bool PutPeer(const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  return QFile::copy(kTestPeer, path);
}

// btrfs gives every subvolume a device number of its own for stat() and names a mapped file by
// the file system's; overlayfs on many kernels names one by its layer's. Folders for the user:
//   btrfs/        the top of a btrfs file system on a loop device
//   btrfs/sub/    a subvolume of it, with BOUND/, mounted again at bound/
//   overlay/merged/  an overlay whose lower layer holds LOWER/Hamlogw.exe
//   home/         the user's home
TEST(FileSystems, TurboHamlogIsToldOnBtrfsAndOverlayfsAsAnOrdinaryUser) {
  if (kHelper.isEmpty() || kTestPeer.isEmpty())
    GTEST_SKIP() << "the MinGW-w64 compiler (g++-mingw-w64-x86-64) was not found when the build was configured; "
                    "bash tools/install-deps.sh installs it";
  for (const char *program : {"wine", "Xvfb", "setpriv", "mount", "mkfs.btrfs", "btrfs"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
      GTEST_SKIP() << program << " is not installed; bash tools/install-deps.sh installs it";
  }
  if (::geteuid() != 0)
    GTEST_SKIP() << "making a btrfs image and an overlay needs root (the sends then run as an ordinary user)";
  const passwd *user = ::getpwnam("nobody");
  if (!user || user->pw_uid == 0) GTEST_SKIP() << "there is no user nobody to run the sends as";
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;

  QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/kestova-fs-XXXXXX"));
  ASSERT_TRUE(tmp.isValid());
  QFile(tmp.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                   QFileDevice::ExeGroup);
  const QDir root(tmp.path());
  const auto at = [&root](const char *path) { return root.filePath(QString::fromUtf8(path)); };
  Mounts mounts;

  const QString image = root.filePath(QStringLiteral("btrfs.img"));
  QFile imageFile(image);
  ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly) && imageFile.resize(256ll << 20));
  imageFile.close();
  if (const QString why = RunProgram(QStringLiteral("mkfs.btrfs"), {QStringLiteral("-q"), image}); !why.isEmpty())
    GTEST_SKIP() << "cannot make a btrfs image here: " << why.toStdString();
  if (const QString why = mounts.Mount({QStringLiteral("-o"), QStringLiteral("loop"), image, at("btrfs")});
      !why.isEmpty())
    GTEST_SKIP() << "cannot mount a btrfs image on a loop device here: " << why.toStdString();
  ASSERT_EQ(RunProgram(QStringLiteral("btrfs"), {QStringLiteral("subvolume"), QStringLiteral("create"), at("btrfs/sub")}),
            QString());
  ASSERT_TRUE(root.mkpath(QStringLiteral("btrfs/sub/BOUND")));
  ASSERT_EQ(mounts.Mount({QStringLiteral("--bind"), at("btrfs/sub/BOUND"), at("bound")}),
            QString());

  ASSERT_TRUE(PutPeer(root.filePath(QStringLiteral("overlay/lower/LOWER/Hamlogw.exe"))));
  for (const char *layer : {"overlay/upper", "overlay/work"}) ASSERT_TRUE(root.mkpath(QString::fromLatin1(layer)));
  ASSERT_EQ(RunProgram(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(uid).arg(gid),
                                          at("btrfs"), at("overlay/lower"),
                                          at("overlay/upper")}),
            QString());
  const QString layers = QStringLiteral("lowerdir=%1,upperdir=%2,workdir=%3")
                             .arg(at("overlay/lower"), at("overlay/upper"),
                                  at("overlay/work"));
  if (const QString why = mounts.Mount({QStringLiteral("-t"), QStringLiteral("overlay"), QStringLiteral("overlay"),
                                        QStringLiteral("-o"), layers, at("overlay/merged")});
      !why.isEmpty())
    GTEST_SKIP() << "cannot mount an overlay here: " << why.toStdString();

  ASSERT_TRUE(root.mkpath(QStringLiteral("home/tmp")));
  ASSERT_EQ(RunProgram(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(uid).arg(gid),
                                          at("home")}),
            QString());

  // This program again, as the user, with nothing of root's environment but the path.
  QProcess run;
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  env.insert(QStringLiteral("HOME"), at("home"));
  env.insert(QStringLiteral("USER"), QString::fromLocal8Bit(user->pw_name));
  env.insert(QStringLiteral("LOGNAME"), QString::fromLocal8Bit(user->pw_name));
  env.insert(QStringLiteral("TMPDIR"), at("home/tmp"));
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env.insert(QString::fromLatin1(kUserRunFolder), root.path());
  run.setProcessEnvironment(env);
  run.setWorkingDirectory(at("home"));
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                                        QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                        QCoreApplication::applicationFilePath()});
  ASSERT_TRUE(run.waitForStarted(10000));
  // The limit only ends a run that would otherwise hang.
  const bool ended = run.waitForFinished(600000);
  if (!ended) {
    run.kill();
    run.waitForFinished(5000);
  }
  const QString output = QString::fromLocal8Bit(run.readAll());
  std::cout << output.toStdString() << std::flush;
  ASSERT_TRUE(ended) << "the run as " << user->pw_name << " did not end";
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]")));
  EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << "the run as the user skipped its sends";
}

// ---- as the ordinary user: the sends --------------------------------------------------------

// The user's Wine session, in its home, set up once for the run.
struct UserSession {
  WineSession wine;
  QString skipReason;
};

UserSession &Session() {
  static UserSession session;
  return session;
}

class UserWineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    QDir::home().mkpath(QStringLiteral("records"));
    const QString prefix = QDir::home().filePath(QStringLiteral("prefix"));
    Session().skipReason = Session().wine.Start(prefix);
    if (!Session().skipReason.isEmpty()) std::cerr << Session().skipReason.toStdString() << std::endl;
  }
  void TearDown() override { Session().wine.Stop(); }
};

#define SKIP_WITHOUT_WINE() \
  if (!Session().skipReason.isEmpty()) GTEST_SKIP() << "Wine cannot run here: " << Session().skipReason.toStdString()

PeerMessengerOptions HelperOptions() {
  PeerMessengerOptions options;
  options.helperPath = kHelper;
  return options;
}

std::vector<std::string> TextsOf(const TestPeer &peer) {
  std::vector<std::string> out;
  for (const Received &r : peer.Messages()) out.push_back(r.bytes);
  return out;
}

QString Record(const QString &name) { return QDir::home().filePath(QStringLiteral("records/") + name); }

// What a sheet line to Turbo HAMLOG's Remarks1 gives with `folder` set.
SheetTransferOutcome Transfer(const PeerMessenger &messenger, const QString &folder, const char *text) {
  SheetTransferTexts texts;
  texts.remarks = text;
  SheetTransferTargets targets;
  targets.remarks1 = true;
  targets.hamlogFolder = folder;
  return DeliverSheetTransfer(texts, targets, messenger);
}

// The one Turbo HAMLOG window running, its program told by its file.
std::optional<RunningProgramFile> ToldFile(const PeerMessenger &messenger) {
  const std::vector<PeerWindow> windows = messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
  return windows.size() == 1 ? windows[0].programFile : std::nullopt;
}

// Without root's rights: the mappings of the user's own Wine program are read, the files
// that /proc/PID/map_files names are not opened, so nothing may lean on them.
TEST(AsOrdinaryUser, RunsWithoutRootsRights) {
  SKIP_WITHOUT_WINE();
  EXPECT_NE(::getuid(), 0u);
  EXPECT_NE(::geteuid(), 0u);
  TestPeer hamlog(kHamlogWindowClass, QDir::home().filePath(QStringLiteral("rights")), QStringLiteral("Hamlogw.exe"));
  ASSERT_TRUE(hamlog.Ready()) << hamlog.WhyNotReady().toStdString();
  const QString proc = QStringLiteral("/proc/%1/").arg(hamlog.ProcessId());
  QFile maps(proc + QStringLiteral("maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  // The program's file mapped from its start; map_files names it by its range without
  // leading zeros.
  std::optional<ProcessMapping> program;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    program = ParseProcessMapping(line);
    if (program && program->offset == 0 && program->path.endsWith("/rights/Hamlogw.exe")) break;
    program.reset();
  }
  ASSERT_TRUE(program.has_value());
  const QString range = QStringLiteral("%1-%2").arg(program->start, 0, 16).arg(program->end, 0, 16);
  errno = 0;
  const int fd = ::open(QFile::encodeName(proc + QStringLiteral("map_files/") + range).constData(), O_RDONLY);
  if (fd >= 0) ::close(fd);
  EXPECT_LT(fd, 0);
  EXPECT_EQ(errno, EPERM);
}

// On each file system Turbo HAMLOG is told by its program's file: reached after its folder is
// renamed (KESTOVA started again from where it is now) and renamed again; a folder made under
// the old name, its own Hamlogw.exe not running, gets nothing and nothing is said, while the
// renamed one runs; with that program running too, each gets the lines of its own folder.
TEST(AsOrdinaryUser, HamlogIsToldByItsFileOnBtrfsAndOverlayfs) {
  SKIP_WITHOUT_WINE();
  const QDir run(RunFolder());
  const struct {
    const char *what;
    QString place;
  } places[] = {
      {"btrfs, the file system's top", run.filePath(QStringLiteral("btrfs"))},
      {"btrfs, a subvolume", run.filePath(QStringLiteral("btrfs/sub"))},
      {"overlayfs, written through the overlay", run.filePath(QStringLiteral("overlay/merged"))},
  };
  const PeerMessenger messenger(HelperOptions());
  const QString exe = QStringLiteral("Hamlogw.exe");
  int n = 0;
  for (const auto &p : places) {
    SCOPED_TRACE(p.what);
    const QDir place(p.place);
    const QString tag = QString::number(++n);
    const auto folder = [&](const char *name) { return place.filePath(QString::fromLatin1(name)) + u'/'; };
    TestPeer ours(kHamlogWindowClass, place.filePath(QStringLiteral("HAMLOG")), exe, {}, TestPeer::Wait::Ready,
                  Record(tag + QStringLiteral("-ours.txt")));
    ASSERT_TRUE(ours.Ready()) << ours.WhyNotReady().toStdString();
    const std::optional<RunningProgramFile> told = ToldFile(messenger);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->folder, IdentityOfFile(place.filePath(QStringLiteral("HAMLOG"))));

    ASSERT_TRUE(QDir(place).rename(QStringLiteral("HAMLOG"), QStringLiteral("HAMLOG2")));
    EXPECT_EQ(Transfer(messenger, folder("HAMLOG2"), "1").hamlog, PeerSendStatus::Sent);
    ASSERT_TRUE(QDir(place).rename(QStringLiteral("HAMLOG2"), QStringLiteral("HAMLOG3")));
    EXPECT_EQ(Transfer(messenger, folder("HAMLOG3"), "2").hamlog, PeerSendStatus::Sent);
    ASSERT_TRUE(PutPeer(place.filePath(QStringLiteral("HAMLOG/Hamlogw.exe"))));
    const SheetTransferOutcome silent = Transfer(messenger, folder("HAMLOG"), "not ours");
    EXPECT_EQ(silent.hamlog, PeerSendStatus::NotRunning);
    EXPECT_TRUE(silent.statusText.isEmpty()) << silent.statusText.toStdString();

    TestPeer newcomer(kHamlogWindowClass, place.filePath(QStringLiteral("HAMLOG")), exe, {}, TestPeer::Wait::Ready,
                      Record(tag + QStringLiteral("-newcomer.txt")));
    ASSERT_TRUE(newcomer.Ready()) << newcomer.WhyNotReady().toStdString();
    EXPECT_EQ(Transfer(messenger, folder("HAMLOG"), "3").hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(Transfer(messenger, folder("HAMLOG3"), "4").hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(TextsOf(ours), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(TextsOf(newcomer), (std::vector<std::string>{"3"}));
  }
}

// A program file of the overlay's lower layer, and Turbo HAMLOG started through a bind mount of
// a folder of the subvolume: told by the file, reached with the folder set by either path.
TEST(AsOrdinaryUser, HamlogOfALowerLayerOrThroughABindMountIsReached) {
  SKIP_WITHOUT_WINE();
  const QDir run(RunFolder());
  TestPeer::How inPlace;
  inPlace.programInPlace = true;
  const struct {
    const char *what;
    QString started;
    QStringList folders;
    TestPeer::How how;
  } cases[] = {
      {"the lower layer", run.filePath(QStringLiteral("overlay/merged/LOWER")),
       {run.filePath(QStringLiteral("overlay/merged/LOWER/"))}, inPlace},
      {"a bind mount",
       run.filePath(QStringLiteral("bound")),
       {run.filePath(QStringLiteral("btrfs/sub/BOUND/")), run.filePath(QStringLiteral("bound/"))},
       {}},
  };
  const PeerMessenger messenger(HelperOptions());
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TestPeer hamlog(kHamlogWindowClass, c.started, QStringLiteral("Hamlogw.exe"), {}, TestPeer::Wait::Ready,
                    Record(QStringLiteral("started-%1.txt").arg(++n)), c.how);
    ASSERT_TRUE(hamlog.Ready()) << hamlog.WhyNotReady().toStdString();
    EXPECT_TRUE(ToldFile(messenger).has_value());
    std::vector<std::string> sent;
    for (const QString &folder : c.folders) {
      sent.push_back(QFile::encodeName(folder).toStdString());
      const SheetTransferOutcome out = Transfer(messenger, folder, sent.back().c_str());
      EXPECT_EQ(out.hamlog, PeerSendStatus::Sent) << folder.toStdString();
      EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
    }
    EXPECT_EQ(TextsOf(hamlog), sent);
  }
}

// The helper in a program folder moved into a folder the user may not enter: wine is started
// in the folder itself but cannot name the file it is to run there, so no line goes, and the
// status says so and why instead of taking Turbo HAMLOG for closed. The folder opened again,
// the next send goes.
TEST(AsOrdinaryUser, AProgramFolderOutOfReachIsSaidAsTheReason) {
  SKIP_WITHOUT_WINE();
  const QDir home = QDir::home();
  const QString program = home.filePath(QStringLiteral("program"));
  const QString locked = home.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(home.mkpath(QStringLiteral("program")) && home.mkpath(QStringLiteral("locked")));
  ASSERT_TRUE(QFile::copy(kHelper, program + QStringLiteral("/kestova_peer.exe")));
  ProgramFolder::Set(program);
  const QString hamlogFolder = home.filePath(QStringLiteral("reach"));
  TestPeer hamlog(kHamlogWindowClass, hamlogFolder, QStringLiteral("Hamlogw.exe"), {}, TestPeer::Wait::Ready,
                  Record(QStringLiteral("reach.txt")));
  ASSERT_TRUE(hamlog.Ready()) << hamlog.WhyNotReady().toStdString();
  ASSERT_TRUE(QDir().rename(program, locked + QStringLiteral("/program")));
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);

  const PeerMessenger messenger;  // the helper where the program has it
  const SheetTransferOutcome refused = Transfer(messenger, hamlogFolder + u'/', "1");
  EXPECT_EQ(refused.hamlog, PeerSendStatus::Failed);
  EXPECT_EQ(refused.statusText.toStdString(),
            " Turbo HAMLOGへ送れませんでした   "
            "ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞへ届くﾊﾟｽがありません（このｱｶｳﾝﾄが入れないﾌｫﾙﾀﾞの中へ移されています）");

  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0700), 0);
  const SheetTransferOutcome sent = Transfer(messenger, hamlogFolder + u'/', "2");
  EXPECT_EQ(sent.hamlog, PeerSendStatus::Sent);
  EXPECT_TRUE(sent.statusText.isEmpty()) << sent.statusText.toStdString();
  EXPECT_EQ(TextsOf(hamlog), (std::vector<std::string>{"2"}));
  ProgramFolder::Set(QString());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // As root the file systems are made and this program run again as the user, which sends.
  GTEST_FLAG_SET(filter, UserRun() ? "AsOrdinaryUser.*" : "FileSystems.*");
  if (UserRun()) ::testing::AddGlobalTestEnvironment(new UserWineEnvironment);
  return RUN_ALL_TESTS();
}
