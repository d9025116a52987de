// Messages to Turbo HAMLOG and Dralo under Wine: our helper kestova_peer.exe sends, our
// test peer (a window of class "TThwin" or "DraloOperateClass") records what arrives and
// answers as Turbo HAMLOG does. One Wine session serves the whole program: a fresh
// WINEPREFIX in a temporary folder and an Xvfb display, set up once.
#include "HamlogMessages.h"
#include "PeerMessenger.h"
#include "SheetTransfer.h"
#include "TransferTargets.h"
#include "WinePeerFixture.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>

namespace {

std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
const QString kTestPeer = QStringLiteral(KESTOVA_TEST_PEER);
const QString kProgramDir = QStringLiteral(KESTOVA_PROGRAM_DIR);

// The whole program's Wine session in a temporary folder.
struct PeerTestSession {
  std::unique_ptr<QTemporaryDir> dir;
  WineSession wine;
  QString skipReason;  // set when Wine cannot run here
  QElapsedTimer clock;

  QString Path(const QString &relative) const { return dir->filePath(relative); }
  QString Prefix() const { return Path(QStringLiteral("prefix")); }
};

PeerTestSession &Session() {
  static PeerTestSession session;
  return session;
}

#define SKIP_WITHOUT_WINE() \
  if (!Session().skipReason.isEmpty()) GTEST_SKIP() << Session().skipReason.toStdString()

class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    PeerTestSession &s = Session();
    s.clock.start();
    if (kHelper.isEmpty() || kTestPeer.isEmpty())
      return Skip(
          QStringLiteral("the MinGW-w64 compiler (g++-mingw-w64-x86-64) was not found when the build "
                         "was configured; bash tools/install-deps.sh installs it"));
    s.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-wine-XXXXXX"));
    if (!s.dir->isValid()) return Skip(QStringLiteral("no temporary folder"));
    if (const QString reason = s.wine.Start(s.Prefix()); !reason.isEmpty()) return Skip(reason);
    std::cout << "[ WINE     ] fresh prefix under Xvfb ready in " << s.clock.elapsed() << " ms" << std::endl;
  }

  void TearDown() override {
    PeerTestSession &s = Session();
    s.wine.Stop();
    if (s.clock.isValid()) std::cout << "[ WINE     ] whole run " << s.clock.elapsed() << " ms" << std::endl;
  }

 private:
  static void Skip(const QString &reason) {
    Session().skipReason = QStringLiteral("Wine tests skipped: ") + reason;
    std::cerr << Session().skipReason.toStdString() << std::endl;
  }
};

// The number of windows listed; -1 when the helper gave no list.
int Listed(const std::optional<std::vector<PeerWindow>> &windows) { return windows ? int(windows->size()) : -1; }

// A receiver known by its window class alone.
PeerReceiver KnownByItsWindow(const char *className) {
  PeerReceiver receiver;
  receiver.className = className;
  return receiver;
}

PeerMessengerOptions HelperOptions() {
  PeerMessengerOptions options;
  options.helperPath = kHelper;
  return options;
}

// The build puts the helper beside the program, where KESTOVA looks for it.
TEST(PeerMessenger, HelperLiesBesideTheProgram) {
  ProgramFolder::Set(kProgramDir);
  EXPECT_EQ(DefaultPeerHelperPath(), QDir(kProgramDir).filePath(QStringLiteral("kestova_peer.exe")));
  ProgramFolder::Set(QString());
  if (kHelper.isEmpty()) GTEST_SKIP() << "no MinGW-w64 compiler: the helper was not built";
  EXPECT_TRUE(QFileInfo(QDir(kProgramDir).filePath(QStringLiteral("kestova_peer.exe"))).isFile());
}

// Runs first: no peer window exists yet in the session.
TEST(PeerWine, NothingToReachReadsAsNotRunning) {
  SKIP_WITHOUT_WINE();
  const PeerMessenger messenger(HelperOptions());
  PeerCopyData message;
  message.data = 1230;
  message.bytes = S("移動\t");
  EXPECT_EQ(Listed(messenger.FindWindows("KestovaNoSuchWindowClass")), 0);
  EXPECT_EQ(messenger.SendCopyDataToClass(KnownByItsWindow("KestovaNoSuchWindowClass"), message).status,
            PeerSendStatus::NotRunning);
  EXPECT_EQ(SendToDralo(messenger, 0, S("移動\t"), "JCC0101\t").status, PeerSendStatus::NotRunning);
  EXPECT_EQ(SendToHamlog(messenger, 0, Session().Path(QStringLiteral("prefix/drive_c/")), "x", 13).status,
            PeerSendStatus::NotRunning);

  PeerMessengerOptions noHelper = HelperOptions();
  noHelper.helperPath = Session().Path(QStringLiteral("none/kestova_peer.exe"));
  PeerMessengerOptions noWine = HelperOptions();
  noWine.wineProgram = Session().Path(QStringLiteral("none/wine"));
  for (const PeerMessengerOptions &options : {noHelper, noWine}) {
    const PeerMessenger m(options);
    EXPECT_EQ(Listed(m.FindWindows(kHamlogWindowClass)), 0);
    EXPECT_EQ(m.SendCopyDataToClass(KnownByItsWindow(kDraloWindowClass), message).status, PeerSendStatus::NotRunning);
  }

  // Without a Wine prefix no Windows program runs, and wine is not even started (it
  // would make a prefix).
  const QByteArray prefix = qgetenv("WINEPREFIX");
  const QString none = Session().Path(QStringLiteral("no-prefix"));
  qputenv("WINEPREFIX", QFile::encodeName(none));
  EXPECT_EQ(messenger.SendCopyDataToClass(KnownByItsWindow(kDraloWindowClass), message).status,
            PeerSendStatus::NotRunning);
  EXPECT_FALSE(QFileInfo::exists(none));
  qputenv("WINEPREFIX", prefix);
}

TEST(PeerWine, HamlogRemarksArriveWithTheirFieldCodes) {
  SKIP_WITHOUT_WINE();
  TestPeer peer(kHamlogWindowClass, Session().Path(QStringLiteral("prefix/drive_c/HAMLOG")),
                QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("sync")});
  ASSERT_TRUE(peer.Ready());
  const PeerMessenger messenger(HelperOptions());
  std::string kana;
  for (int i = 0; i < 600; ++i) kana += S("あ");
  const struct {
    int field;
    std::string text;
    std::uint64_t data;
    size_t cbData;
  } cases[] = {
      {13, S("%/8 所在地#0101 / PK-12 名称%"), 0x10000D, S("%/8 所在地#0101 / PK-12 名称%").size()},
      {14, "JCG01001A", 0x10000E, 9},
      {13, std::string(1023, 'R'), 0x10000D, 1023},
      {14, kana, 0x10000E, 1022},  // cut to 1023 bytes, never half a character
  };
  for (const auto &c : cases) {
    const PeerSendResult r = SendToHamlog(messenger, 0, peer.Folder(), c.text, c.field);
    EXPECT_EQ(r.status, PeerSendStatus::Sent) << c.field;
    // Turbo HAMLOG's own WM_COPYDATA answer, sent while it handles ours, is taken.
    ASSERT_TRUE(r.reply.has_value()) << c.field;
    EXPECT_EQ(r.reply->data, c.data);
    EXPECT_EQ(r.reply->bytes, c.text.substr(0, c.cbData));
  }
  const std::vector<Received> got = peer.Messages();
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].data, cases[i].data) << i;
    EXPECT_EQ(got[i].cbData, cases[i].cbData) << i;  // the length without the NUL
    EXPECT_EQ(got[i].bytes, cases[i].text.substr(0, cases[i].cbData)) << i;
  }
}

TEST(PeerWine, OnlyTheProgramInTheSetFolderGetsTheText) {
  SKIP_WITHOUT_WINE();
  // One installation on Wine's C: drive, one elsewhere (Z:).
  TestPeer a(kHamlogWindowClass, Session().Path(QStringLiteral("prefix/drive_c/HAMLOG_A")),
             QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("sync")});
  TestPeer b(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_B")), QStringLiteral("Hamlogw.exe"));
  TestPeer hidden(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_H")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--hidden")});
  ASSERT_TRUE(a.Ready() && b.Ready() && hidden.Ready());
  const PeerMessenger messenger(HelperOptions());

  const std::vector<PeerWindow> windows = messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
  ASSERT_EQ(windows.size(), 3u);
  const QString exe = QStringLiteral("Hamlogw.exe");
  for (const TestPeer *peer : {&a, &b, &hidden}) {
    int seen = 0;
    for (const PeerWindow &w : windows) {
      if (QFileInfo(w.programPath).canonicalFilePath() == peer->Program(exe)) {
        ++seen;
        EXPECT_EQ(w.visible, peer != &hidden);
      }
    }
    EXPECT_EQ(seen, 1) << peer->Folder().toStdString();
  }

  EXPECT_EQ(SendToHamlog(messenger, 0, b.Folder(), "JCC0101", 14).status, PeerSendStatus::Sent);
  const PeerSendResult toA = SendToHamlog(messenger, 0, a.Folder(), "JCC1001", 13);
  EXPECT_EQ(toA.status, PeerSendStatus::Sent);
  EXPECT_TRUE(toA.reply.has_value());  // answered before returning
  // Without the final separator the folder never matches; a hidden window gets nothing.
  QString bare = b.Folder();
  bare.chop(1);
  EXPECT_EQ(SendToHamlog(messenger, 0, bare, "JCC0102", 14).status, PeerSendStatus::NotRunning);
  EXPECT_EQ(SendToHamlog(messenger, 0, hidden.Folder(), "JCC0103", 14).status, PeerSendStatus::NotRunning);
  EXPECT_EQ(SendToHamlog(messenger, 0, Session().Path(QStringLiteral("HAMLOG_NONE/")), "JCC0104", 14).status,
            PeerSendStatus::NotRunning);

  ASSERT_EQ(a.Messages().size(), 1u);
  EXPECT_EQ(a.Messages()[0].bytes, "JCC1001");
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0].bytes, "JCC0101");
  EXPECT_TRUE(hidden.Messages().empty());
}

// The texts a peer received, in order.
std::vector<std::string> TextsOf(const TestPeer &peer) {
  std::vector<std::string> out;
  for (const Received &r : peer.Messages()) out.push_back(r.bytes);
  return out;
}

// A folder of its own in the session's folder for one test, empty.
QDir FreshFolder(const QString &name) {
  QDir dir(Session().Path(name));
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir;
}

// Turbo HAMLOG is told by its program's file, not by the path Wine keeps from its start: it
// is reached after its folder is renamed, and renamed again, and a folder made under the old
// name with a Hamlogw.exe of its own is never taken for it, whether that program runs or not,
// although both then name their program by the same path. Folder names plain, and with a
// wave dash, an emoji and a blank.
TEST(PeerWine, HamlogIsToldByItsProgramFileWhateverItsFolderIsCalled) {
  SKIP_WITHOUT_WINE();
  const struct {
    const char *place, *original, *first, *second;
  } spellings[] = {
      {"told-by-file", "HAMLOG", "first", "second"},
      {"told-by-file-wide", "ハム〜ログ", "一度目😀", "二度目 〜"},
  };
  for (const auto &names : spellings) {
    SCOPED_TRACE(names.original);
    const QDir dir = FreshFolder(QString::fromUtf8(names.place));
    const QString original = QString::fromUtf8(names.original), first = QString::fromUtf8(names.first),
                  second = QString::fromUtf8(names.second);
    const PeerMessenger messenger(HelperOptions());
    const auto send = [&](const QString &folder, const char *text) {
      return SendToHamlog(messenger, 0, dir.filePath(folder) + u'/', text, 14).status;
    };
    const QString exe = QStringLiteral("Hamlogw.exe");
    TestPeer ours(kHamlogWindowClass, dir.filePath(original), exe, {}, TestPeer::Wait::Ready,
                  dir.filePath(QStringLiteral("ours.txt")));
    ASSERT_TRUE(ours.Ready()) << ours.WhyNotReady().toStdString();

    ASSERT_TRUE(QDir(dir).rename(original, first));
    EXPECT_EQ(send(first, "1"), PeerSendStatus::Sent);
    ASSERT_TRUE(QDir(dir).mkdir(original));
    ASSERT_TRUE(QFile::copy(kTestPeer, dir.filePath(original + QStringLiteral("/Hamlogw.exe"))));
    EXPECT_EQ(send(first, "2"), PeerSendStatus::Sent);
    EXPECT_EQ(send(original, "not ours"), PeerSendStatus::NotRunning);
    ASSERT_TRUE(QDir(dir).rename(first, second));
    EXPECT_EQ(send(second, "3"), PeerSendStatus::Sent);

    TestPeer newcomer(kHamlogWindowClass, dir.filePath(original), exe, {}, TestPeer::Wait::Ready,
                      dir.filePath(QStringLiteral("newcomer.txt")));
    ASSERT_TRUE(newcomer.Ready()) << newcomer.WhyNotReady().toStdString();
    const std::vector<PeerWindow> windows =
        messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
    const QString startedAs = dir.filePath(original + QStringLiteral("/Hamlogw.exe"));
    EXPECT_EQ(
        std::count_if(windows.begin(), windows.end(), [&](const PeerWindow &w) { return w.programPath == startedAs; }),
        2);
    EXPECT_EQ(send(second, "4"), PeerSendStatus::Sent);
    EXPECT_EQ(send(original, "5"), PeerSendStatus::Sent);

    EXPECT_EQ(TextsOf(ours), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(TextsOf(newcomer), (std::vector<std::string>{"5"}));
  }
}

// Turbo HAMLOG started through a link to its folder is reached once the folder the link led
// to is renamed (the link then leads nowhere, and the path its program was started from with
// it). One whose program file has been removed since its start cannot be told: a send that
// finds no other Turbo HAMLOG of the folder fails, and the sheet transfer says so, rather than
// taking it for one that is not running.
TEST(PeerWine, HamlogThroughALinkOrWithoutItsFileIsReachedOrReported) {
  SKIP_WITHOUT_WINE();
  const QDir dir = FreshFolder(QStringLiteral("link-or-gone"));
  const PeerMessenger messenger(HelperOptions());
  const QString exe = QStringLiteral("Hamlogw.exe");
  ASSERT_TRUE(dir.mkdir(QStringLiteral("real")));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("link"))));
  TestPeer viaLink(kHamlogWindowClass, dir.filePath(QStringLiteral("link")), exe, {}, TestPeer::Wait::Ready,
                   dir.filePath(QStringLiteral("link.txt")));
  ASSERT_TRUE(viaLink.Ready()) << viaLink.WhyNotReady().toStdString();
  const std::vector<PeerWindow> windows = messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows[0].programPath.endsWith(QStringLiteral("/link/Hamlogw.exe")))
      << windows[0].programPath.toStdString();

  ASSERT_TRUE(QDir(dir).rename(QStringLiteral("real"), QStringLiteral("moved")));
  EXPECT_EQ(SendToHamlog(messenger, 0, dir.filePath(QStringLiteral("moved/")), "JCC0101", 14).status,
            PeerSendStatus::Sent);
  EXPECT_EQ(TextsOf(viaLink), (std::vector<std::string>{"JCC0101"}));

  ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("moved/Hamlogw.exe"))));
  SheetTransferTexts texts;
  texts.remarks = "JCC0102";
  SheetTransferTargets targets;
  targets.remarks1 = true;
  targets.hamlogFolder = dir.filePath(QStringLiteral("moved/"));
  const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
  ASSERT_TRUE(out.hamlog.has_value());
  EXPECT_EQ(*out.hamlog, PeerSendStatus::Failed);
  EXPECT_EQ(out.statusText, QStringLiteral(" Turbo HAMLOGへ送れませんでした"));
  EXPECT_EQ(TextsOf(viaLink), (std::vector<std::string>{"JCC0101"}));
}

// Turbo HAMLOG's program with a second name (a hard link in another folder), that one started
// first: Wine maps one file once, and names the set folder's Turbo HAMLOG by the other
// name's path too. Each is told by the name it was started by and gets the lines of its own
// folder; the set folder's not running, the other is passed over in silence.
TEST(PeerWine, HamlogWhoseFileHasTwoNamesIsToldByTheNameItWasStartedBy) {
  SKIP_WITHOUT_WINE();
  const QDir dir = FreshFolder(QStringLiteral("two-names"));
  const PeerMessenger messenger(HelperOptions());
  const QString exe = QStringLiteral("Hamlogw.exe");
  const QString set = dir.filePath(QStringLiteral("HAMLOG")), linked = dir.filePath(QStringLiteral("LINKED"));
  ASSERT_TRUE(dir.mkdir(QStringLiteral("HAMLOG")) && dir.mkdir(QStringLiteral("LINKED")));
  ASSERT_TRUE(QFile::copy(kTestPeer, set + QStringLiteral("/Hamlogw.exe")));
  ASSERT_EQ(::link(QFile::encodeName(set + QStringLiteral("/Hamlogw.exe")).constData(),
                   QFile::encodeName(linked + QStringLiteral("/Hamlogw.exe")).constData()),
            0);
  TestPeer::How inPlace;
  inPlace.programInPlace = true;
  TestPeer other(kHamlogWindowClass, linked, exe, {}, TestPeer::Wait::Ready, {}, inPlace);
  ASSERT_TRUE(other.Ready()) << other.WhyNotReady().toStdString();
  auto ours = std::make_unique<TestPeer>(kHamlogWindowClass, set, exe, QStringList{}, TestPeer::Wait::Ready, QString(),
                                         inPlace);
  ASSERT_TRUE(ours->Ready()) << ours->WhyNotReady().toStdString();
  const std::vector<PeerWindow> windows = messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
  ASSERT_EQ(windows.size(), 2u);
  for (const PeerWindow &w : windows) {
    ASSERT_TRUE(w.programFile.has_value()) << w.programPath.toStdString();
    EXPECT_EQ(w.programFile->names, 2u);
    EXPECT_TRUE(w.programFile->path.endsWith(QStringLiteral("LINKED/Hamlogw.exe")))
        << "Wine maps one file once, by the name it opened first: " << w.programFile->path.toStdString();
  }

  EXPECT_EQ(SendToHamlog(messenger, 0, set + u'/', "1", 14).status, PeerSendStatus::Sent);
  EXPECT_EQ(SendToHamlog(messenger, 0, linked + u'/', "2", 14).status, PeerSendStatus::Sent);
  EXPECT_EQ(TextsOf(*ours), (std::vector<std::string>{"1"}));
  ours.reset();
  EXPECT_EQ(SendToHamlog(messenger, 0, set + u'/', "3", 14).status, PeerSendStatus::NotRunning);
  EXPECT_EQ(TextsOf(other), (std::vector<std::string>{"2"}));
}

// Where Wine's Unix-side ntdll runs in a process, 0 where it does not (yet).
std::uint64_t WineLibraryAt(std::int64_t pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const std::optional<ProcessMapping> m = ParseProcessMapping(line);
    if (m && m->executable && m->path.endsWith("/ntdll.so")) return m->start;
  }
  return 0;
}

// Turbo HAMLOG of another folder whose program cannot be told by the path it was started by
// alone: its file replaced while it runs (an update), or its program sharing the place of
// Wine's library with another program (address-space randomisation off for both, as for every
// program a first program started that way brings up). It is passed over in silence while the
// set folder's Turbo HAMLOG is not running, and the set folder's gets the line once it runs,
// with randomisation off too.
TEST(PeerWine, HamlogOfAnotherFolderNotToldByItsPathIsPassedOver) {
  SKIP_WITHOUT_WINE();
  const QDir dir = FreshFolder(QStringLiteral("not-told-by-path"));
  const PeerMessenger messenger(HelperOptions());
  const QString exe = QStringLiteral("Hamlogw.exe");
  const QString set = dir.filePath(QStringLiteral("HAMLOG")) + u'/';
  ASSERT_TRUE(dir.mkdir(QStringLiteral("HAMLOG")));
  TestPeer::How noRandom;
  noRandom.launcher = {QStringLiteral("setarch"), QStringLiteral("-R")};

  TestPeer updated(kHamlogWindowClass, dir.filePath(QStringLiteral("UPDATED")), exe);
  ASSERT_TRUE(updated.Ready()) << updated.WhyNotReady().toStdString();
  const QString update = dir.filePath(QStringLiteral("UPDATED/update.tmp"));
  ASSERT_TRUE(QFile::copy(kTestPeer, update));
  ASSERT_EQ(::rename(QFile::encodeName(update).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("UPDATED/Hamlogw.exe"))).constData()),
            0);
  TestPeer tool(QStringLiteral("KestovaIdle"), dir.filePath(QStringLiteral("TOOL")), QStringLiteral("Tool.exe"),
                {QStringLiteral("--windowless")}, TestPeer::Wait::Started, {}, noRandom);
  TestPeer second(kHamlogWindowClass, dir.filePath(QStringLiteral("SECOND")), exe, {}, TestPeer::Wait::Ready, {},
                  noRandom);
  ASSERT_TRUE(tool.Started() && second.Ready()) << second.WhyNotReady().toStdString();
  // What tells Wine's programs apart otherwise lies at the same place in both.
  ASSERT_TRUE(WaitUntil([&] { return WineLibraryAt(tool.ProcessId()) != 0; }));
  EXPECT_EQ(WineLibraryAt(second.ProcessId()), WineLibraryAt(tool.ProcessId()));
  const std::vector<PeerWindow> windows = messenger.FindWindows(kHamlogWindowClass).value_or(std::vector<PeerWindow>{});
  ASSERT_EQ(windows.size(), 2u);
  for (const PeerWindow &w : windows) {
    ASSERT_TRUE(w.programFile.has_value()) << w.programPath.toStdString();
    EXPECT_EQ(w.programFile->removed, w.programPath.contains(QStringLiteral("UPDATED"))) << w.programPath.toStdString();
  }

  SheetTransferTexts texts;
  texts.remarks = "JCC0101";
  SheetTransferTargets targets;
  targets.remarks1 = true;
  targets.hamlogFolder = set;
  for (int i = 0; i < 2; ++i) {
    const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
    EXPECT_EQ(out.hamlog, PeerSendStatus::NotRunning);
    EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
  }
  TestPeer ours(kHamlogWindowClass, dir.filePath(QStringLiteral("HAMLOG")), exe, {}, TestPeer::Wait::Ready, {},
                noRandom);
  ASSERT_TRUE(ours.Ready()) << ours.WhyNotReady().toStdString();
  const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
  EXPECT_EQ(out.hamlog, PeerSendStatus::Sent);
  EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
  EXPECT_EQ(TextsOf(ours), (std::vector<std::string>{"JCC0101"}));
  EXPECT_TRUE(TextsOf(updated).empty());
  EXPECT_TRUE(TextsOf(second).empty());
}

TEST(PeerWine, HungHamlogTimesOutAndIsReported) {
  SKIP_WITHOUT_WINE();
  TestPeer peer(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_SLOW")), QStringLiteral("Hamlogw.exe"),
                {QStringLiteral("--hang-ms"), QStringLiteral("4000")});
  ASSERT_TRUE(peer.Ready());
  PeerMessengerOptions options = HelperOptions();
  options.timeoutMs = 1000;
  const PeerMessenger messenger(options);

  SheetTransferTexts texts;
  texts.remarks = S("%/8 札幌市#0101%");
  texts.cw = "JCC0101";
  texts.suffix = "/8";
  SheetTransferTargets targets;
  targets.hamlogFolder = peer.Folder();
  const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
  ASSERT_TRUE(out.hamlog.has_value());
  EXPECT_EQ(*out.hamlog, PeerSendStatus::Timeout);
  EXPECT_TRUE(out.statusText.contains(QStringLiteral("タイムアウト"))) << out.statusText.toStdString();
  EXPECT_FALSE(out.history1.has_value());  // nothing was taken
  EXPECT_FALSE(out.clipboardText.has_value());
}

TEST(PeerWine, DraloRecordArrivesWithItsNul) {
  SKIP_WITHOUT_WINE();
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("Dralo")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(dralo.Ready());
  const PeerMessenger messenger(HelperOptions());

  EXPECT_EQ(SendToDralo(messenger, 0, S("移動\tMYCALL/8\t"), "JCC0101\t").status, PeerSendStatus::Sent);
  const auto sample = DraloSampleRecord();
  EXPECT_EQ(SendToDralo(messenger, 0, sample.first, sample.second).status, PeerSendStatus::Sent);

  // A transfer with Turbo HAMLOG barred: Dralo takes it, so the history edits are written.
  SheetTransferTexts texts;
  texts.remarks = S("%/3 大阪市北区#2702%");
  texts.cw = "/3 JCC2702";
  texts.suffix = "/3";
  SheetTransferTargets targets;
  targets.inhibitHamlog = true;
  targets.toDralo = true;
  targets.draloTitle = QString::fromUtf8("移動");
  targets.myCall = QStringLiteral("JA1ZZZ");
  const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
  EXPECT_FALSE(out.hamlog.has_value());
  ASSERT_TRUE(out.dralo.has_value());
  EXPECT_EQ(*out.dralo, PeerSendStatus::Sent);
  EXPECT_TRUE(out.history1.has_value() && out.history2.has_value());

  const std::vector<Received> got = dralo.Messages();
  ASSERT_EQ(got.size(), 3u);
  const std::string expected[] = {
      S("移動\tMYCALL/8\tJCC0101\t"),
      S("移動\tMIRVAL/4\tJCC3115 / PK123\t"),
      S("移動\tJA1ZZZ/3\tJCC2702\t"),
  };
  EXPECT_EQ(expected[0].size(), 22u);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].data, 1230u) << i;
    EXPECT_EQ(got[i].cbData, expected[i].size() + 1) << i;  // the NUL is counted
    EXPECT_EQ(got[i].bytes, expected[i] + std::string(1, '\0')) << i;
  }
}

// One helper serves every call of a session: the same process for send after send and
// for the next messenger on the session; killed between two sends, it is started again.
TEST(PeerWine, OneHelperServesTheSendsAndIsStartedAgainWhenKilled) {
  SKIP_WITHOUT_WINE();
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloSession")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(dralo.Ready());
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(HelperOptions());  // as the sheet window does when it opens
  const std::int64_t helper = session->HelperProcessId();
  ASSERT_NE(helper, 0);
  const PeerMessenger messenger(HelperOptions(), session);
  EXPECT_EQ(SendToDralo(messenger, 0, "A\t", "1\t").status, PeerSendStatus::Sent);
  EXPECT_EQ(SendToDralo(messenger, 0, "B\t", "2\t").status, PeerSendStatus::Sent);
  EXPECT_EQ(SendToDralo(PeerMessenger(HelperOptions(), session), 0, "C\t", "3\t").status, PeerSendStatus::Sent);
  EXPECT_EQ(session->HelperProcessId(), helper);

  ASSERT_EQ(::kill(static_cast<pid_t>(helper), SIGKILL), 0);
  EXPECT_EQ(SendToDralo(messenger, 0, "D\t", "4\t").status, PeerSendStatus::Sent);
  EXPECT_NE(session->HelperProcessId(), 0);
  EXPECT_NE(session->HelperProcessId(), helper);

  std::vector<std::string> texts;
  for (const Received &r : dralo.Messages()) texts.push_back(r.bytes);
  EXPECT_EQ(texts, (std::vector<std::string>{std::string("A\t1\t\0", 5), std::string("B\t2\t\0", 5),
                                             std::string("C\t3\t\0", 5), std::string("D\t4\t\0", 5)}));
}

// A Turbo HAMLOG that does not answer is given up after the send's own limit of 5 s and
// reported as before; the helper itself stays and answers the next call.
TEST(PeerWine, HungHamlogIsGivenUpAfterFiveSeconds) {
  SKIP_WITHOUT_WINE();
  TestPeer peer(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_HUNG")), QStringLiteral("Hamlogw.exe"),
                {QStringLiteral("--hang-ms"), QStringLiteral("9000")});
  ASSERT_TRUE(peer.Ready());
  auto session = std::make_shared<PeerHelperSession>();
  const PeerMessenger messenger(HelperOptions(), session);
  ASSERT_EQ(messenger.Options().timeoutMs, 5000);

  SheetTransferTexts texts;
  texts.remarks = S("%/8 札幌市#0101%");
  texts.cw = "JCC0101";
  SheetTransferTargets targets;
  targets.hamlogFolder = peer.Folder();
  QElapsedTimer clock;
  clock.start();
  const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
  const qint64 waited = clock.elapsed();
  ASSERT_TRUE(out.hamlog.has_value());
  EXPECT_EQ(*out.hamlog, PeerSendStatus::Timeout);
  EXPECT_EQ(out.statusText, QStringLiteral(" Turbo HAMLOGが応答しません（タイムアウト）"));
  EXPECT_FALSE(out.history1.has_value());
  EXPECT_GE(waited, 4500);  // the limit was waited out
  EXPECT_LT(waited, 8500);  // and not the peer's hang

  const std::int64_t helper = session->HelperProcessId();
  EXPECT_NE(helper, 0);
  EXPECT_EQ(Listed(messenger.FindWindows("KestovaNoSuchWindowClass")), 0);
  EXPECT_EQ(session->HelperProcessId(), helper);
}

// A transfer to Turbo HAMLOG (its Remarks) and to Dralo, as the sheet window makes it.
struct Transfer {
  SheetTransferTexts texts;
  SheetTransferTargets targets;
  Transfer(const char *remarks, const QString &hamlogFolder, bool toDralo) {
    texts.remarks = S(remarks);
    texts.cw = "JCC0101";
    texts.suffix = "/8";
    targets.hamlogFolder = hamlogFolder;
    targets.toDralo = toDralo;
    targets.draloTitle = QString::fromUtf8("移動");
    targets.myCall = QStringLiteral("JA1ZZZ");
  }
};

std::vector<std::string> Texts(const TestPeer &peer) {
  std::vector<std::string> texts;
  for (const Received &r : peer.Messages()) texts.push_back(r.bytes);
  return texts;
}

// The texts from the `first` on: what arrived since so many had.
std::vector<std::string> Since(const std::vector<std::string> &texts, size_t first) {
  return {texts.begin() + std::ptrdiff_t(std::min(first, texts.size())), texts.end()};
}

// A helper stopped between two transfers (SIGSTOP: it neither answers nor ends) has taken
// nothing: it is ended and a new helper carries the transfer, inside the send's limit and
// a start of the helper, and Turbo HAMLOG and Dralo each get the text once. The new
// helper serves the next transfer; a stopped helper that cannot be replaced (its program
// is gone) fails the transfer, and the status bar says so.
TEST(PeerWine, StoppedHelperIsReplacedAndTheTextGoesOnce) {
  SKIP_WITHOUT_WINE();
  TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_STOPPED")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--reply"), QStringLiteral("sync")});
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloStopped")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(hamlog.Ready() && dralo.Ready());
  // A copy of the helper, which the last step takes away.
  const QString helper = Session().Path(QStringLiteral("stopped/kestova_peer.exe"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(helper).path()));
  ASSERT_TRUE(QFile::copy(kHelper, helper));
  PeerMessengerOptions options = HelperOptions();
  options.helperPath = helper;
  auto session = std::make_shared<PeerHelperSession>();
  const PeerMessenger messenger(options, session);

  // What a start of the helper and a first call take here.
  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(Listed(messenger.FindWindows("KestovaNoSuchWindowClass")), 0);
  const qint64 start = clock.elapsed();

  const Transfer first("%/8 札幌市#0101%", hamlog.Folder(), true);
  const std::int64_t stopped = session->HelperProcessId();
  ASSERT_NE(stopped, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(stopped), SIGSTOP), 0);
  clock.restart();
  const SheetTransferOutcome out = DeliverSheetTransfer(first.texts, first.targets, messenger);
  const qint64 waited = clock.elapsed();
  EXPECT_EQ(out.hamlog, PeerSendStatus::Sent);
  EXPECT_EQ(out.dralo, PeerSendStatus::Sent);
  EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
  EXPECT_LT(waited, options.timeoutMs + start) << "start " << start;
  const std::int64_t replacement = session->HelperProcessId();
  EXPECT_NE(replacement, 0);
  EXPECT_NE(replacement, stopped);
  EXPECT_NE(::kill(static_cast<pid_t>(stopped), 0), 0);  // ended, not left stopped

  const Transfer next("%/1 千代田区#100101%", hamlog.Folder(), false);
  EXPECT_EQ(DeliverSheetTransfer(next.texts, next.targets, messenger).hamlog, PeerSendStatus::Sent);
  EXPECT_EQ(session->HelperProcessId(), replacement);

  ASSERT_EQ(::kill(static_cast<pid_t>(replacement), SIGSTOP), 0);
  ASSERT_TRUE(QFile::remove(helper));
  const Transfer lost("%/3 大阪市北区#2702%", hamlog.Folder(), false);
  const SheetTransferOutcome failed = DeliverSheetTransfer(lost.texts, lost.targets, messenger);
  EXPECT_EQ(failed.hamlog, PeerSendStatus::Failed);
  EXPECT_EQ(failed.statusText, QStringLiteral(" Turbo HAMLOGへ送れませんでした"));
  EXPECT_FALSE(failed.history1.has_value());
  EXPECT_NE(::kill(static_cast<pid_t>(replacement), 0), 0);

  EXPECT_EQ(Texts(hamlog), (std::vector<std::string>{first.texts.remarks, next.texts.remarks}));
  EXPECT_EQ(Texts(dralo), (std::vector<std::string>{S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0')}));
}

// A helper whose process runs but whose wine is still setting up (here a wine that takes
// two seconds before it runs the helper) is given its start time: the same helper carries
// the transfer, once, rather than being taken for a stopped one and replaced.
TEST(PeerWine, HelperStillStartingIsGivenItsStartTime) {
  SKIP_WITHOUT_WINE();
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloStarting")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(dralo.Ready());
  const QString slowWine = Session().Path(QStringLiteral("slow-wine.sh"));
  QFile script(slowWine);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nsleep 2\nexec wine \"$@\"\n");
  script.close();
  ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
  PeerMessengerOptions options = HelperOptions();
  options.wineProgram = slowWine;
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(options);
  QEventLoop settle;  // the process is seen to run
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  const std::int64_t helper = session->HelperProcessId();
  ASSERT_NE(helper, 0);

  EXPECT_EQ(SendToDralo(PeerMessenger(options, session), 0, "A\t", "1\t").status, PeerSendStatus::Sent);
  EXPECT_EQ(session->HelperProcessId(), helper);
  EXPECT_EQ(Texts(dralo), (std::vector<std::string>{std::string("A\t1\t\0", 5)}));
}

// The program folder renamed, while the program runs, to a name that is not UTF-8: the
// helper beside the program is started all the same, wine in the folder itself and given
// the helper by its name there, never a path of the program's own (/proc/self/fd/N), which
// inside Wine names a descriptor of Wine's own. What wine was given is read from its own
// /proc/self (a wine that writes its command line and the folder it works in, then runs the
// real one); Dralo gets its line.
TEST(PeerWine, HelperOfAProgramFolderRenamedToANameThatIsNotUtf8StartsInIt) {
  SKIP_WITHOUT_WINE();
  if (kHelper.isEmpty()) GTEST_SKIP() << "no MinGW-w64 compiler: the helper was not built";
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloRenamed")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(dralo.Ready());
  const QString program = Session().Path(QStringLiteral("renamed-program"));
  const QByteArray renamed = QFile::encodeName(Session().Path(QStringLiteral("\u30c7"))) + "\x83\x66\x83\x82";
  const auto removeRenamed = [&renamed] { std::filesystem::remove_all(renamed.toStdString()); };
  removeRenamed();
  const auto removeAtEnd = qScopeGuard(removeRenamed);
  ASSERT_TRUE(QDir().mkpath(program));
  ASSERT_TRUE(QFile::copy(kHelper, program + QStringLiteral("/kestova_peer.exe")));
  const QString seen = Session().Path(QStringLiteral("wine-seen.txt"));
  const QString recordingWine = Session().Path(QStringLiteral("recording-wine.sh"));
  QFile script(recordingWine);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\n{ tr '\\0' ' ' < /proc/$$/cmdline; echo; readlink /proc/$$/cwd; } > '" +
               QFile::encodeName(seen) + "'\nexec wine \"$@\"\n");
  script.close();
  ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

  ProgramFolder::Set(program);
  ASSERT_EQ(::rename(QFile::encodeName(program).constData(), renamed.constData()), 0);
  PeerMessengerOptions options;  // the helper beside the program
  options.wineProgram = recordingWine;
  EXPECT_EQ(SendToDralo(PeerMessenger(options), 0, "A\t", "1\t").status, PeerSendStatus::Sent);
  ProgramFolder::Set(QString());
  EXPECT_EQ(Texts(dralo), (std::vector<std::string>{std::string("A\t1\t\0", 5)}));
  QFile said(seen);
  ASSERT_TRUE(said.open(QIODevice::ReadOnly));
  const QByteArray wineSaw = said.readAll();
  EXPECT_EQ(wineSaw, "/bin/sh " + QFile::encodeName(recordingWine) + " ./kestova_peer.exe serve \n" + renamed + "\n");
}

// A helper that fails before its first command has taken nothing, and is replaced once:
// the kept helper stopped (SIGSTOP: it neither answers nor ends) after it said it was ready
// or while it was still starting, and, the kept one killed, the helper that the transfer
// itself starts: stopped as soon as it runs (before Wine runs in it) or while Wine starts in
// it, spinning without ever saying it is ready, or ending before it says so (its wine
// exiting at once, the helper killed a few milliseconds after its start, or ending by itself
// once Wine has started in it). A stopped helper is ended once it has been stopped for the
// take limit, not given the start allowance, and one that ended is not waited for; a new
// helper carries the transfer within the send's limit and a start of the helper. A spinning
// one looks busy and is given up at the cap, not before, and a new helper carries the
// transfer within one start allowance of that. The transfer starts one helper in place of
// the one that failed, no more, and Turbo HAMLOG and Dralo each get the text once. The
// helpers run through a wine that fails once when told to.
TEST(PeerWine, HelperFailingBeforeItsFirstCommandIsReplacedOnce) {
  SKIP_WITHOUT_WINE();
  TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_UNUSED")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--reply"), QStringLiteral("sync")});
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloUnused")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(hamlog.Ready() && dralo.Ready());
  FailingWine wine(Session().Path(QStringLiteral("failing-wine")));
  ASSERT_TRUE(wine.Ok());
  PeerMessengerOptions options = HelperOptions();
  options.wineProgram = wine.Program();
  options.startMs = 4000;  // a start takes well under a second here; the spinning helper waits out the cap
  const qint64 allowance = kPeerHelperAnswerMs + options.startMs;

  // What a start of the helper takes here.
  QElapsedTimer clock;
  clock.start();
  {
    PeerHelperSession probe;
    probe.Start(options);
    ASSERT_TRUE(WaitUntil([&] { return probe.HelperReady(); }));
  }
  const qint64 start = clock.elapsed();

  // What the test does to the failing helper; the kept one unless it says "transfer's".
  enum class Fault {
    KeptStoppedReady,     // stopped after it said it was ready
    KeptStoppedStarting,  // stopped while it starts
    StoppedAtOnce,        // the transfer's, stopped as soon as it runs
    StoppedInWine,        // the transfer's, stopped once Wine runs in it
    ThroughWine,          // the transfer's, failing through its wine (`wineFault`)
  };
  const std::optional<FailingWine::Fault> none, spin = FailingWine::Fault::Spin, exits = FailingWine::Fault::Exit,
                                                mute = FailingWine::Fault::Mute;
  const struct {
    const char *what;
    Fault fault;
    std::optional<FailingWine::Fault> wineFault;
    int killAfterMs;   // killed this long after it is first seen running; -1: not killed
    qint64 givenUpAt;  // when it is given up, from the transfer's start; -1: once it ends
    const char *remarks;
  } cases[] = {
      {"the kept helper stopped after it said it was ready", Fault::KeptStoppedReady, none, -1, kPeerHelperAnswerMs,
       "%/8 札幌市#0101%"},
      {"the kept helper stopped while it starts", Fault::KeptStoppedStarting, none, -1, kPeerHelperAnswerMs,
       "%/1 千代田区#100101%"},
      {"the transfer's helper stopped as soon as it runs", Fault::StoppedAtOnce, none, -1, kPeerHelperAnswerMs,
       "%/3 大阪市北区#2702%"},
      {"the transfer's helper stopped while Wine starts in it", Fault::StoppedInWine, none, -1, kPeerHelperAnswerMs,
       "%/0 横浜市#1101%"},
      {"the transfer's helper spinning, never ready", Fault::ThroughWine, spin, -1, allowance + kPeerHelperSlowMs,
       "%/9 金沢市#1201%"},
      {"the transfer's helper ending at once, its wine exiting", Fault::ThroughWine, exits, -1, -1, "%/2 静岡市#1801%"},
      {"the transfer's helper killed 5 ms after its start", Fault::ThroughWine, mute, 5, -1, "%/4 仙台市#0601%"},
      {"the transfer's helper killed 40 ms after its start", Fault::ThroughWine, mute, 40, -1, "%/5 高松市#3601%"},
      {"the transfer's helper ending by itself before it is ready", Fault::ThroughWine, mute, -1, -1,
       "%/6 福岡市#4001%"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);  // as the sheet window does when it opens
    std::int64_t failing = 0;
    if (c.fault == Fault::KeptStoppedStarting) {
      failing = session->HelperProcessId();
      ASSERT_NE(failing, 0);
      ASSERT_TRUE(StopProcess(failing));
      ASSERT_FALSE(session->HelperReady());
    } else {
      ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
      if (c.fault == Fault::KeptStoppedReady) {
        failing = session->HelperProcessId();
        ASSERT_TRUE(StopProcess(failing));
      } else {
        ASSERT_EQ(::kill(static_cast<pid_t>(session->HelperProcessId()), SIGKILL), 0);
        ASSERT_TRUE(WaitUntil([&] { return session->HelperProcessId() == 0; }));
      }
    }
    const bool keptFails = failing != 0;
    const size_t toHamlog = Texts(hamlog).size(), toDralo = Texts(dralo).size();
    if (c.wineFault) {
      ASSERT_TRUE(wine.FailNext(*c.wineFault));
    }
    const size_t startsBefore = wine.Starts().size();

    // Unless the kept helper fails, the one the transfer starts does; the next one is its
    // replacement. One that fails by its wine alone may end before it is ever seen here.
    const bool watched = keptFails || c.fault != Fault::ThroughWine || *c.wineFault == spin || c.killAfterMs >= 0;
    qint64 givenUpAt = -1, seenAt = -1;
    bool killed = false;
    std::set<std::int64_t> seen;  // the helpers seen running during the transfer
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const std::int64_t helper = session->HelperProcessId();
      if (helper != 0) seen.insert(helper);
      if (!watched) return;
      if (failing == 0 && helper != 0) {
        if (c.fault == Fault::StoppedInWine && ProcessName(helper) != "kestova_peer.ex") return;
        failing = helper;
        seenAt = clock.elapsed();
        if (c.fault != Fault::ThroughWine) ::kill(static_cast<pid_t>(helper), SIGSTOP);
      } else if (failing != 0 && c.killAfterMs >= 0 && !killed && helper == failing) {
        // Once it has taken its fault: it never says it is ready, and the next start
        // runs as usual.
        if (clock.elapsed() - seenAt < c.killAfterMs || !wine.FaultTaken()) return;
        ::kill(static_cast<pid_t>(helper), SIGKILL);
        killed = true;
      } else if (failing != 0 && givenUpAt < 0 && helper != failing) {
        givenUpAt = clock.elapsed();
      }
    });
    watch.start(1);
    const Transfer transfer(c.remarks, hamlog.Folder(), true);
    clock.restart();
    const SheetTransferOutcome out =
        DeliverSheetTransfer(transfer.texts, transfer.targets, PeerMessenger(options, session));
    const qint64 waited = clock.elapsed();
    watch.stop();

    // The helpers the transfer started, seen running or named by their wine (one stopped
    // as soon as it runs has not yet named itself, one whose wine exits at once may never be
    // seen): the replacement, after the failing one when that was the transfer's own.
    const std::vector<std::int64_t> starts = wine.Starts();
    const std::vector<std::int64_t> logged(starts.begin() + std::ptrdiff_t(startsBefore), starts.end());
    std::set<std::int64_t> started(logged.begin(), logged.end());
    started.insert(seen.begin(), seen.end());
    if (keptFails) started.erase(failing);
    if (!watched) failing = logged.empty() ? 0 : logged[0];
    EXPECT_EQ(started.size(), keptFails ? 1u : 2u);
    EXPECT_TRUE(keptFails || started.count(failing));
    const std::int64_t replacement = session->HelperProcessId();
    EXPECT_TRUE(replacement != failing && started.count(replacement));
    if (c.killAfterMs >= 0) {
      EXPECT_TRUE(killed);
    }
    EXPECT_EQ(out.hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(out.dralo, PeerSendStatus::Sent);
    EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
    if (c.givenUpAt >= 0) {
      EXPECT_GE(givenUpAt, c.givenUpAt);                        // not taken for a dead one before
      EXPECT_LT(givenUpAt, c.givenUpAt + kPeerHelperAnswerMs);  // nor waited for longer
      EXPECT_LT(waited, c.givenUpAt + allowance);               // the new helper within one start allowance
    }
    if (c.wineFault != spin) {
      EXPECT_LT(waited, options.timeoutMs + start) << "start " << start;
    }
    EXPECT_EQ(ProcessState(failing), 0);  // ended, not left stopped or spinning
    EXPECT_EQ(Since(Texts(hamlog), toHamlog), std::vector<std::string>{transfer.texts.remarks});
    EXPECT_EQ(Since(Texts(dralo), toDralo),
              std::vector<std::string>{S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0')});
  }
}

// A Wine server that is stopped (SIGSTOP) holds every helper of its prefix: the kept one
// cannot answer, and a new one cannot start. A transfer gives the helper up within one start
// allowance at most, and Dralo, its second receiver, is reported at once, without a helper
// started for it; both are reported. With the server let go, the next transfer reaches
// both, once.
TEST(PeerWine, StoppedWineServerHoldsATransferForOneStartAllowanceAtMost) {
  SKIP_WITHOUT_WINE();
  TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_FROZEN")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--reply"), QStringLiteral("sync")});
  TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloFrozen")), QStringLiteral("Dralo.exe"));
  ASSERT_TRUE(hamlog.Ready() && dralo.Ready());
  const PeerMessengerOptions options = HelperOptions();
  const qint64 allowance = kPeerHelperAnswerMs + options.startMs;

  const struct {
    const char *what;
    bool killKept;  // the transfer starts a helper of its own
  } cases[] = {
      {"the kept helper ready", false},
      {"the kept helper killed", true},
  };
  std::vector<std::string> toHamlog, toDralo;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
    const std::int64_t kept = session->HelperProcessId();
    if (c.killKept) {
      ASSERT_EQ(::kill(static_cast<pid_t>(kept), SIGKILL), 0);
      ASSERT_TRUE(WaitUntil([&] { return session->HelperProcessId() == 0; }));
    }
    const std::int64_t server = WineServerProcess(Session().Prefix());
    ASSERT_NE(server, 0);

    std::set<std::int64_t> started;  // the helpers the transfer started
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (const std::int64_t helper = session->HelperProcessId(); helper != 0 && helper != kept) started.insert(helper);
    });
    watch.start(1);
    const Transfer held("%/8 札幌市#0101%", hamlog.Folder(), true);
    QElapsedTimer clock;
    SheetTransferOutcome out;
    {
      const StoppedProcess frozen(server);
      ASSERT_TRUE(frozen.Stopped());
      clock.start();
      out = DeliverSheetTransfer(held.texts, held.targets, PeerMessenger(options, session));
    }
    const qint64 waited = clock.elapsed();
    watch.stop();
    EXPECT_EQ(out.hamlog, PeerSendStatus::Failed);
    EXPECT_EQ(out.dralo, PeerSendStatus::Failed);
    EXPECT_EQ(out.statusText.toStdString(), " Turbo HAMLOGへ送れませんでした   Draloへ送れませんでした");
    EXPECT_LT(waited, allowance);
    EXPECT_LE(started.size(), 1u);  // none for Dralo

    const Transfer next("%/1 千代田区#100101%", hamlog.Folder(), true);
    const SheetTransferOutcome sent = DeliverSheetTransfer(next.texts, next.targets, PeerMessenger(options, session));
    EXPECT_EQ(sent.hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(sent.dralo, PeerSendStatus::Sent);
    toHamlog.push_back(next.texts.remarks);
    toDralo.push_back(S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0'));
    EXPECT_EQ(Texts(hamlog), toHamlog);
    EXPECT_EQ(Texts(dralo), toDralo);
  }
}

// A Wine server that ends (killed, as a crash ends it) takes the Wine programs of its prefix
// with it: the windows of Turbo HAMLOG and Dralo are gone, and a helper that was connected
// to it gets nowhere, though it may live on. One that had taken a send when the server
// ended is given up at the take limit, as one whose server is stopped, not at the send's
// own limit, and the send is not given again: it may have arrived (here it has), and Dralo,
// whose window went with the server, is not running. A helper that waits between two
// transfers when its server ends is started again before it is given the next. With Turbo
// HAMLOG and Dralo started again, on a new server, the next transfer reaches them, once.
TEST(PeerWine, EndedWineServerIsNoticedAtTheTakeLimit) {
  SKIP_WITHOUT_WINE();
  const PeerMessengerOptions options = HelperOptions();
  const struct {
    const char *what;
    bool duringSend;    // ended while Turbo HAMLOG handles the text, else before the next transfer
    bool nextToHamlog;  // the next transfer goes to Turbo HAMLOG too, else to Dralo alone
  } cases[] = {
      {"the server ended while Turbo HAMLOG handles the text", true, true},
      {"the server ended while the helper waits between transfers", false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Turbo HAMLOG takes its time over a text, so that the server ends while it has it.
    const auto startPeers = [](std::unique_ptr<TestPeer> &hamlog, std::unique_ptr<TestPeer> &dralo) {
      hamlog.reset();
      dralo.reset();
      hamlog = std::make_unique<TestPeer>(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_LOST")),
                                          QStringLiteral("Hamlogw.exe"),
                                          QStringList{QStringLiteral("--hang-ms"), QStringLiteral("3000")});
      dralo = std::make_unique<TestPeer>(kDraloWindowClass, Session().Path(QStringLiteral("DraloLost")),
                                         QStringLiteral("Dralo.exe"));
      return hamlog->Ready() && dralo->Ready();
    };
    std::unique_ptr<TestPeer> hamlog, dralo;
    ASSERT_TRUE(startPeers(hamlog, dralo));
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
    const std::int64_t kept = session->HelperProcessId();

    std::unique_ptr<KilledWineServer> server;
    if (c.duringSend) {
      QElapsedTimer clock;
      qint64 endedAt = -1, givenUpAt = -1;
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!server && !hamlog->Messages().empty()) {
          server = std::make_unique<KilledWineServer>(Session().Prefix());
          endedAt = clock.elapsed();
        } else if (server && givenUpAt < 0 && session->HelperProcessId() != kept) {
          givenUpAt = clock.elapsed();
        }
      });
      watch.start(1);
      const Transfer held("%/8 札幌市#0101%", hamlog->Folder(), true);
      clock.start();
      const SheetTransferOutcome out = DeliverSheetTransfer(held.texts, held.targets, PeerMessenger(options, session));
      watch.stop();
      ASSERT_TRUE(server && server->Killed());
      EXPECT_EQ(out.hamlog, PeerSendStatus::Unconfirmed);
      EXPECT_EQ(out.dralo, PeerSendStatus::NotRunning);
      EXPECT_EQ(out.statusText, QStringLiteral(" Turbo HAMLOGへ届いていないかもしれません（送信中に中断）"));
      ASSERT_GE(givenUpAt, 0);
      EXPECT_LT(givenUpAt - endedAt, 2 * kPeerHelperAnswerMs);  // the send's own limit, with its margin, is 8 s
      EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{held.texts.remarks}));
      EXPECT_TRUE(Texts(*dralo).empty());
    } else {
      server = std::make_unique<KilledWineServer>(Session().Prefix());
      ASSERT_TRUE(server->Killed());
    }

    ASSERT_TRUE(startPeers(hamlog, dralo));
    Transfer next("%/1 千代田区#100101%", hamlog->Folder(), true);
    next.targets.inhibitHamlog = !c.nextToHamlog;
    const SheetTransferOutcome sent = DeliverSheetTransfer(next.texts, next.targets, PeerMessenger(options, session));
    EXPECT_EQ(sent.hamlog, c.nextToHamlog ? std::optional(PeerSendStatus::Sent) : std::nullopt);
    EXPECT_EQ(sent.dralo, PeerSendStatus::Sent);
    EXPECT_TRUE(sent.statusText.isEmpty()) << sent.statusText.toStdString();
    EXPECT_EQ(Texts(*hamlog),
              c.nextToHamlog ? std::vector<std::string>{next.texts.remarks} : std::vector<std::string>{});
    EXPECT_EQ(Texts(*dralo), (std::vector<std::string>{S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0')}));
    EXPECT_NE(session->HelperProcessId(), kept);
    EXPECT_EQ(ProcessState(kept), 0);  // ended, not left without its server
  }
}

// Turbo HAMLOG and Dralo started again after their Wine server ended, as a new server starts
// them: every program of the session waits for the session's desktop, and so does the
// helper that the next transfer starts in place of the one that lost its server; let go at
// the same moment, the helper lists the windows before the others have made theirs. Here
// the two take a while over their start once they run (Turbo HAMLOG making its application
// window first, as a Delphi program does), and the transfer is made as soon as they run.
// A receiver whose window is not there while its own program (Hamlogw.exe in the set folder,
// Dralo.exe) is still in its start is looked for again: within the send's limit each gets
// the text once; past it the transfer says that neither got it, Dralo without a wait of its
// own, and the next transfer, once they are up, reaches both once. Never the silence of a
// program that is not running.
TEST(PeerWine, ReceiversStartingOnANewWineServerAreWaitedForOrReported) {
  SKIP_WITHOUT_WINE();
  PeerMessengerOptions options = HelperOptions();
  options.timeoutMs = 3000;  // the send's limit, shorter than a slow start below
  const struct {
    const char *what;
    int startMs;   // how long each takes over its start
    bool arrives;  // within the send's limit
  } cases[] = {
      {"both start within the send's limit", 1500, true},
      {"both take far longer than the send's limit", 10 * options.timeoutMs, false},
  };
  const std::string draloRecord = S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0');
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto startPeers = [&](std::unique_ptr<TestPeer> &hamlog, std::unique_ptr<TestPeer> &dralo,
                                const QStringList &hamlogOptions, const QStringList &draloOptions,
                                TestPeer::Wait wait) {
      hamlog.reset();
      dralo.reset();
      hamlog = std::make_unique<TestPeer>(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_RESTARTED")),
                                          QStringLiteral("Hamlogw.exe"), hamlogOptions, wait);
      dralo = std::make_unique<TestPeer>(kDraloWindowClass, Session().Path(QStringLiteral("DraloRestarted")),
                                         QStringLiteral("Dralo.exe"), draloOptions, wait);
      return wait == TestPeer::Wait::Ready ? hamlog->Ready() && dralo->Ready() : hamlog->Started() && dralo->Started();
    };
    std::unique_ptr<TestPeer> hamlog, dralo;
    ASSERT_TRUE(startPeers(hamlog, dralo, {}, {}, TestPeer::Wait::Ready));
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
    const std::int64_t kept = session->HelperProcessId();

    const KilledWineServer server(Session().Prefix());
    ASSERT_TRUE(server.Killed());
    const QString start = QString::number(c.startMs);
    ASSERT_TRUE(startPeers(hamlog, dralo, {QStringLiteral("--start-ms"), start, QStringLiteral("--app-window")},
                           {QStringLiteral("--start-ms"), start}, TestPeer::Wait::Started));
    const Transfer held("%/8 札幌市#0101%", hamlog->Folder(), true);
    QElapsedTimer clock;
    clock.start();
    const SheetTransferOutcome out = DeliverSheetTransfer(held.texts, held.targets, PeerMessenger(options, session));
    const qint64 waited = clock.elapsed();
    EXPECT_NE(session->HelperProcessId(), kept);
    if (c.arrives) {
      EXPECT_EQ(out.hamlog, PeerSendStatus::Sent);
      EXPECT_EQ(out.dralo, PeerSendStatus::Sent);
      EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
      EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{held.texts.remarks}));
      EXPECT_EQ(Texts(*dralo), (std::vector<std::string>{draloRecord}));
      continue;
    }
    EXPECT_EQ(out.hamlog, PeerSendStatus::Failed);
    EXPECT_EQ(out.dralo, PeerSendStatus::Failed);
    EXPECT_EQ(out.statusText.toStdString(), " Turbo HAMLOGへ送れませんでした   Draloへ送れませんでした");
    EXPECT_FALSE(out.history1.has_value());
    EXPECT_GE(waited, options.timeoutMs);  // Turbo HAMLOG was waited for
    EXPECT_TRUE(Texts(*hamlog).empty());
    EXPECT_TRUE(Texts(*dralo).empty());

    // A transfer waits that time once: Dralo, looked for after Turbo HAMLOG, is reported at
    // once, its program still in its start (each waiting out the send's limit would take
    // twice that).
    const Transfer second("%/3 大阪市北区#2702%", hamlog->Folder(), true);
    clock.restart();
    const SheetTransferOutcome again =
        DeliverSheetTransfer(second.texts, second.targets, PeerMessenger(options, session));
    const qint64 againWaited = clock.elapsed();
    EXPECT_EQ(again.hamlog, PeerSendStatus::Failed);
    EXPECT_EQ(again.dralo, PeerSendStatus::Failed);
    EXPECT_GE(againWaited, options.timeoutMs);
    EXPECT_LT(againWaited, 2 * options.timeoutMs);

    // Started again at once: the session carries on.
    ASSERT_TRUE(startPeers(hamlog, dralo, {}, {}, TestPeer::Wait::Ready));
    const Transfer next("%/1 千代田区#100101%", hamlog->Folder(), true);
    const SheetTransferOutcome sent = DeliverSheetTransfer(next.texts, next.targets, PeerMessenger(options, session));
    EXPECT_EQ(sent.hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(sent.dralo, PeerSendStatus::Sent);
    EXPECT_TRUE(sent.statusText.isEmpty()) << sent.statusText.toStdString();
    EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{next.texts.remarks}));
    EXPECT_EQ(Texts(*dralo), (std::vector<std::string>{draloRecord}));
  }
}

// Only a receiver's own program in its start is waited for: Turbo HAMLOG's (Hamlogw.exe in the
// set folder) and Dralo's (Dralo.exe). Turbo HAMLOG not running, a program of the session less
// than a minute old is no reason to wait for it when it is none of theirs: one without a window
// in another folder, one without a window in the Turbo HAMLOG folder, or Dralo started from the
// Turbo HAMLOG folder. The transfer is silent about Turbo HAMLOG and Dralo gets the line, well
// inside the send's limit (long here, so that a wait for the other program cannot pass for a
// slow machine). Beside such a program, a receiver's own program in its start is waited for and
// gets the line; one that does not make its window within the limit is reported, and it alone.
TEST(PeerWine, OnlyAReceiversOwnProgramInItsStartIsWaitedFor) {
  SKIP_WITHOUT_WINE();
  const QString hamlogFolder = Session().Path(QStringLiteral("HAMLOG_YOUNG"));
  const QString elsewhere = Session().Path(QStringLiteral("ToolsYoung"));
  ASSERT_TRUE(QDir().mkpath(hamlogFolder));
  // One program of the session as a row starts it: its folder, its file, and how long it
  // takes over its start before it makes its window (-1: it never makes one).
  struct Program {
    const char *className;
    const QString *folder;
    const char *exe;
    int startMs;
  };
  const Program none{nullptr, nullptr, nullptr, 0};
  const Program idleElsewhere{"KestovaIdle", &elsewhere, "Tool.exe", -1};
  const Program idleBesideHamlog{"KestovaIdle", &hamlogFolder, "Thwinst.exe", -1};
  const Program dralo{kDraloWindowClass, &elsewhere, "Dralo.exe", 0};
  const Program draloOfHamlogFolder{kDraloWindowClass, &hamlogFolder, "Dralo.exe", 0};
  const Program hamlogStarting{kHamlogWindowClass, &hamlogFolder, "Hamlogw.exe", 1500};
  const Program draloStarting{kDraloWindowClass, &elsewhere, "Dralo.exe", 1500};
  const Program draloStartingLong{kDraloWindowClass, &elsewhere, "Dralo.exe", 60000};
  // Turbo HAMLOG gets the line when it runs, and is silent when it does not; Dralo gets it
  // unless its start outlasts the limit, and then it alone is named.
  const struct {
    const char *what;
    Program other;  // started first, and running throughout
    Program hamlog;
    Program dralo;
    bool draloLate;  // Dralo's window comes after the limit (3 s here, else 30 s)
  } cases[] = {
      {"a windowless program of another folder", idleElsewhere, none, dralo, false},
      {"a windowless program of the Turbo HAMLOG folder", idleBesideHamlog, none, dralo, false},
      {"Dralo started from the Turbo HAMLOG folder", none, none, draloOfHamlogFolder, false},
      {"Turbo HAMLOG in its start beside a windowless program of its folder", idleBesideHamlog, hamlogStarting, dralo,
       false},
      {"Dralo in its start beside a windowless program", idleElsewhere, none, draloStarting, false},
      {"Dralo whose start outlasts the limit", idleBesideHamlog, none, draloStartingLong, true},
  };
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(HelperOptions());
  ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
  const std::string draloRecord = S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0');
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = [](const Program &p) -> std::unique_ptr<TestPeer> {
      if (!p.exe) return nullptr;
      QStringList options;
      if (p.startMs < 0) options << QStringLiteral("--windowless");
      if (p.startMs > 0) options << QStringLiteral("--start-ms") << QString::number(p.startMs);
      if (p.startMs > 0 && QLatin1String(p.className) == QLatin1String(kHamlogWindowClass))
        options << QStringLiteral("--app-window");
      return std::make_unique<TestPeer>(QString::fromLatin1(p.className), *p.folder, QString::fromLatin1(p.exe),
                                        options, p.startMs == 0 ? TestPeer::Wait::Ready : TestPeer::Wait::Started);
    };
    const auto other = start(c.other);
    const auto hamlog = start(c.hamlog);
    const auto draloPeer = start(c.dralo);
    ASSERT_TRUE(!other || other->Started());
    ASSERT_TRUE(!hamlog || hamlog->Started());
    ASSERT_TRUE(draloPeer->Started()) << draloPeer->WhyNotReady().toStdString();

    PeerMessengerOptions options = HelperOptions();
    options.timeoutMs = c.draloLate ? 3000 : 30000;
    const Transfer transfer("%/8 札幌市#0101%", hamlogFolder + u'/', true);
    QElapsedTimer clock;
    clock.start();
    const SheetTransferOutcome out =
        DeliverSheetTransfer(transfer.texts, transfer.targets, PeerMessenger(options, session));
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(out.hamlog, hamlog ? PeerSendStatus::Sent : PeerSendStatus::NotRunning);
    EXPECT_EQ(out.dralo, c.draloLate ? PeerSendStatus::Failed : PeerSendStatus::Sent);
    EXPECT_EQ(out.statusText.toStdString(), c.draloLate ? " Draloへ送れませんでした" : "");
    if (c.draloLate) {
      EXPECT_GE(waited, options.timeoutMs);  // Dralo was waited for
    } else {
      EXPECT_LT(waited, options.timeoutMs);
    }
    if (hamlog) {
      EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{transfer.texts.remarks}));
    }
    EXPECT_EQ(Texts(*draloPeer), c.draloLate ? std::vector<std::string>{} : std::vector<std::string>{draloRecord});
  }
}

// The same road on a loaded machine (a busy loop on every core, short processes started one
// after another), with Turbo HAMLOG and Dralo starting as fast as they can: round after
// round the Wine server ends, the two are started again, and a line goes to them as soon as
// they run. Each gets it once, or the status bar says that it did not; never nothing while
// they run. Which of the two a round takes depends on the machine.
TEST(PeerWine, TransferAsTheReceiversStartOnANewWineServerOfALoadedMachine) {
  SKIP_WITHOUT_WINE();
  const PeerMessengerOptions options = HelperOptions();
  auto session = std::make_shared<PeerHelperSession>();
  const std::string draloRecord = S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0');
  const MachineLoad load;
  ASSERT_TRUE(load.Running());
  int delivered = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<KilledWineServer> server;
    if (WineServerProcess(Session().Prefix()) != 0) {
      server = std::make_unique<KilledWineServer>(Session().Prefix());
      ASSERT_TRUE(server->Killed());
    }
    TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_LOADED")), QStringLiteral("Hamlogw.exe"),
                    {}, TestPeer::Wait::Started);
    TestPeer dralo(kDraloWindowClass, Session().Path(QStringLiteral("DraloLoaded")), QStringLiteral("Dralo.exe"), {},
                   TestPeer::Wait::Started);
    ASSERT_TRUE(hamlog.Started() && dralo.Started());
    const Transfer transfer("%/8 札幌市#0101%", hamlog.Folder(), true);
    const SheetTransferOutcome out =
        DeliverSheetTransfer(transfer.texts, transfer.targets, PeerMessenger(options, session));
    ASSERT_TRUE(hamlog.WaitReady() && dralo.WaitReady());  // they were running all along
    const struct {
      const char *name;
      std::optional<PeerSendStatus> status;
      std::vector<std::string> texts, sent;
    } receivers[] = {
        {"Turbo HAMLOG", out.hamlog, Texts(hamlog), {transfer.texts.remarks}},
        {"Dralo", out.dralo, Texts(dralo), {draloRecord}},
    };
    for (const auto &r : receivers) {
      SCOPED_TRACE(r.name);
      ASSERT_TRUE(r.status.has_value());
      if (*r.status == PeerSendStatus::Sent) {
        ++delivered;
        EXPECT_EQ(r.texts, r.sent);
      } else {
        EXPECT_EQ(*r.status, PeerSendStatus::Failed);
        EXPECT_TRUE(out.statusText.contains(QString::fromUtf8(r.name) + QStringLiteral("へ送れませんでした")))
            << out.statusText.toStdString();
        EXPECT_TRUE(r.texts.empty());
      }
    }
  }
  std::cout << "[ LOADED   ] " << delivered << " of 12 sends delivered, the rest reported" << std::endl;
}

// A helper slowed down (stopped and let go again and again, as a loaded machine slows it,
// only harder) but working is not taken for a stopped one: past the limits that a stopped
// helper gets, the same helper lists the windows and carries the transfer, and Turbo
// HAMLOG gets the text once. Each stop is a third of the take limit; six of them hold up a
// window list (far more than six steps of work) for twice that limit.
TEST(PeerWine, SlowHelperIsWaitedForAndNotReplaced) {
  SKIP_WITHOUT_WINE();
  TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_BUSY")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--reply"), QStringLiteral("sync")});
  ASSERT_TRUE(hamlog.Ready());
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(HelperOptions());
  ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
  const std::int64_t helper = session->HelperProcessId();
  const PeerMessenger messenger(HelperOptions(), session);
  const int pause = kPeerHelperAnswerMs / 3;

  // The helper is stopped before each call begins, so that the call is slowed from its
  // first step, however late the machine lets the slowing thread run.
  std::optional<std::vector<PeerWindow>> windows;
  qint64 listing = 0;
  {
    const SlowDown slow(helper, pause, 6);
    ASSERT_EQ(ProcessState(helper), 'T');
    QElapsedTimer clock;
    clock.start();
    windows = messenger.FindWindows(kHamlogWindowClass);
    listing = clock.elapsed();
  }
  EXPECT_GT(listing, kPeerHelperAnswerMs);
  EXPECT_EQ(Listed(windows), 1);
  EXPECT_EQ(session->HelperProcessId(), helper);

  const Transfer transfer("%/8 札幌市#0101%", hamlog.Folder(), false);
  SheetTransferOutcome out;
  {
    const SlowDown slow(helper, pause, 6);
    ASSERT_EQ(ProcessState(helper), 'T');
    out = DeliverSheetTransfer(transfer.texts, transfer.targets, messenger);
  }
  EXPECT_EQ(out.hamlog, PeerSendStatus::Sent);
  EXPECT_TRUE(out.statusText.isEmpty()) << out.statusText.toStdString();
  EXPECT_EQ(session->HelperProcessId(), helper);
  EXPECT_EQ(Texts(hamlog), (std::vector<std::string>{transfer.texts.remarks}));
}

// A helper that never answers is given up and ended: one that sleeps at the end of its
// limit (here its start time), one that keeps running, however busy it looks, at
// kPeerHelperSlowMs past it. Each stands in for a wine that hangs in its start, in a
// prefix of its own where no Wine server runs that the sleeping one could be waiting for.
// The sleeping one is not replaced (a new helper would wait for whatever it waits for);
// the busy one may have been a passing fault, so it is replaced once, and the new helper,
// hanging in the same way, is given up at its own cap.
TEST(PeerWine, SilentHelperIsGivenUpAtItsLimitABusyOneAtTheCap) {
  SKIP_WITHOUT_WINE();
  const QByteArray prefix = qgetenv("WINEPREFIX");
  const QString serverless = Session().Path(QStringLiteral("serverless-prefix"));
  ASSERT_TRUE(QDir().mkpath(serverless + QStringLiteral("/dosdevices")));
  qputenv("WINEPREFIX", QFile::encodeName(serverless));
  const qint64 limit = kPeerHelperAnswerMs + 1000;  // the start time below
  const struct {
    const char *what;
    const char *script;
    qint64 givenUpAt;  // when each helper is given up
    size_t helpers;    // how many the call starts
  } cases[] = {
      {"sleeps", "exec sleep 600\n", limit, 1},
      {"runs", "while :; do :; done\n", limit + kPeerHelperSlowMs, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Session().Path(QStringLiteral("silent-wine-%1.sh").arg(QLatin1String(c.what)));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\n") + c.script);
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    PeerMessengerOptions options = HelperOptions();
    options.wineProgram = path;
    options.startMs = 1000;

    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    std::set<std::int64_t> helpers{session->HelperProcessId()};
    ASSERT_NE(*helpers.begin(), 0);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (const std::int64_t helper = session->HelperProcessId(); helper != 0) helpers.insert(helper);
    });
    watch.start(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Listed(PeerMessenger(options, session).FindWindows("KestovaNoSuchWindowClass")), -1);
    const qint64 waited = clock.elapsed();
    watch.stop();
    EXPECT_EQ(helpers.size(), c.helpers);
    EXPECT_GE(waited, qint64(c.helpers) * c.givenUpAt);
    EXPECT_LT(waited, qint64(c.helpers) * c.givenUpAt + kPeerHelperAnswerMs + 1500);
    for (const std::int64_t helper : helpers) EXPECT_EQ(ProcessState(helper), 0);
  }
  qputenv("WINEPREFIX", prefix);
}

// A helper killed while the receiver handles the message had taken the send: the message
// may have gone (here it has), so it is not sent again, and the transfer says it may not
// have arrived. The next transfer goes through a new helper, once.
TEST(PeerWine, HelperKilledDuringASendDoesNotSendAgain) {
  SKIP_WITHOUT_WINE();
  TestPeer hamlog(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_KILLED")), QStringLiteral("Hamlogw.exe"),
                  {QStringLiteral("--hang-ms"), QStringLiteral("1500")});
  ASSERT_TRUE(hamlog.Ready());
  auto session = std::make_shared<PeerHelperSession>();
  const PeerMessenger messenger(HelperOptions(), session);

  // The helper is killed as soon as the receiver has the message, while it handles it.
  std::int64_t killed = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (killed != 0 || hamlog.Messages().empty()) return;
    killed = session->HelperProcessId();
    if (killed != 0) ::kill(static_cast<pid_t>(killed), SIGKILL);
  });
  watch.start(10);
  const Transfer first("%/8 札幌市#0101%", hamlog.Folder(), false);
  const SheetTransferOutcome out = DeliverSheetTransfer(first.texts, first.targets, messenger);
  watch.stop();
  ASSERT_NE(killed, 0);
  EXPECT_EQ(out.hamlog, PeerSendStatus::Unconfirmed);
  EXPECT_EQ(out.statusText, QStringLiteral(" Turbo HAMLOGへ届いていないかもしれません（送信中に中断）"));
  EXPECT_FALSE(out.history1.has_value());

  const Transfer next("%/1 千代田区#100101%", hamlog.Folder(), false);
  const SheetTransferOutcome sent = DeliverSheetTransfer(next.texts, next.targets, messenger);
  EXPECT_EQ(sent.hamlog, PeerSendStatus::Sent);
  EXPECT_TRUE(sent.statusText.isEmpty());
  EXPECT_NE(session->HelperProcessId(), killed);
  EXPECT_EQ(Texts(hamlog), (std::vector<std::string>{first.texts.remarks, next.texts.remarks}));
}

// Turbo HAMLOG or Dralo that ends while it handles the text (a crash, a kill): ending by
// itself at once or 300 ms into its handling, or killed by us as soon as it has the text.
// The text has arrived, but nothing tells whether the program acted on it before it went,
// so the transfer says that it may not have arrived, never that it was not sent. It is not
// sent again: the helper answered, and is the one that carries the next transfer. The
// other program of the transfer gets its text as usual, and the next transfer reaches the
// program started again, once.
TEST(PeerWine, ReceiverEndingInItsHandlerMayHaveTheText) {
  SKIP_WITHOUT_WINE();
  const struct {
    const char *what;
    bool hamlogEnds;     // else Dralo ends
    int endInHandlerMs;  // -1: killed (SIGKILL) once it has the text
  } cases[] = {
      {"Turbo HAMLOG ends at once", true, 0}, {"Turbo HAMLOG ends 300 ms in", true, 300},
      {"Turbo HAMLOG is killed", true, -1},   {"Dralo ends at once", false, 0},
      {"Dralo ends 300 ms in", false, 300},   {"Dralo is killed", false, -1},
  };
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(HelperOptions());
  ASSERT_TRUE(WaitUntil([&] { return session->HelperReady(); }));
  const PeerMessenger messenger(HelperOptions(), session);
  const std::string draloRecord = S("移動\tJA1ZZZ/8\tJCC0101\t") + std::string(1, '\0');
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList ending =
        c.endInHandlerMs >= 0 ? QStringList{QStringLiteral("--end-in-handler-ms"), QString::number(c.endInHandlerMs)}
                              : QStringList{QStringLiteral("--hang-ms"), QStringLiteral("60000")};
    const auto startPeers = [&](std::unique_ptr<TestPeer> &hamlog, std::unique_ptr<TestPeer> &dralo,
                                const QStringList &hamlogOptions, const QStringList &draloOptions) {
      hamlog.reset();
      dralo.reset();
      hamlog = std::make_unique<TestPeer>(kHamlogWindowClass, Session().Path(QStringLiteral("HAMLOG_ENDING")),
                                          QStringLiteral("Hamlogw.exe"), hamlogOptions);
      dralo = std::make_unique<TestPeer>(kDraloWindowClass, Session().Path(QStringLiteral("DraloEnding")),
                                         QStringLiteral("Dralo.exe"), draloOptions);
      return hamlog->Ready() && dralo->Ready();
    };
    std::unique_ptr<TestPeer> hamlog, dralo;
    ASSERT_TRUE(
        startPeers(hamlog, dralo, c.hamlogEnds ? ending : QStringList{}, c.hamlogEnds ? QStringList{} : ending));
    TestPeer &ends = c.hamlogEnds ? *hamlog : *dralo;
    const std::int64_t helper = session->HelperProcessId();
    ASSERT_NE(helper, 0);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!ends.Messages().empty()) ends.Kill();
    });
    if (c.endInHandlerMs < 0) watch.start(1);
    const Transfer transfer("%/8 札幌市#0101%", hamlog->Folder(), true);
    const SheetTransferOutcome out = DeliverSheetTransfer(transfer.texts, transfer.targets, messenger);
    watch.stop();
    ASSERT_TRUE(WaitUntil([&] { return ends.Ended(); }));
    EXPECT_EQ(c.hamlogEnds ? out.hamlog : out.dralo, PeerSendStatus::Unconfirmed);
    EXPECT_EQ(c.hamlogEnds ? out.dralo : out.hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(out.statusText.toStdString(), c.hamlogEnds ? " Turbo HAMLOGへ届いていないかもしれません（送信中に中断）"
                                                         : " Draloへ届いていないかもしれません（送信中に中断）");
    EXPECT_TRUE(out.history1.has_value());  // the other program took the text
    EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{transfer.texts.remarks}));
    EXPECT_EQ(Texts(*dralo), (std::vector<std::string>{draloRecord}));
    EXPECT_EQ(session->HelperProcessId(), helper);

    ASSERT_TRUE(startPeers(hamlog, dralo, {}, {}));
    const SheetTransferOutcome next = DeliverSheetTransfer(transfer.texts, transfer.targets, messenger);
    EXPECT_EQ(next.hamlog, PeerSendStatus::Sent);
    EXPECT_EQ(next.dralo, PeerSendStatus::Sent);
    EXPECT_TRUE(next.statusText.isEmpty()) << next.statusText.toStdString();
    EXPECT_EQ(Texts(*hamlog), (std::vector<std::string>{transfer.texts.remarks}));
    EXPECT_EQ(Texts(*dralo), (std::vector<std::string>{draloRecord}));
    EXPECT_EQ(session->HelperProcessId(), helper);
  }
}

// The whole road as the sheet window takes it, with the helper found where the program
// installs it: a sheet line becomes the Remarks text that Turbo HAMLOG receives.
TEST(PeerWine, SheetLineReachesHamlogThroughTheInstalledHelper) {
  SKIP_WITHOUT_WINE();
  TestPeer peer(kHamlogWindowClass, Session().Path(QStringLiteral("prefix/drive_c/Hamlog")),
                QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
  ASSERT_TRUE(peer.Ready());
  ProgramFolder::Set(kProgramDir);
  const PeerMessenger messenger;  // the helper beside the program

  SheetTransferSettings settings;
  settings.remarksTemplate = DefaultRemarksTemplate();
  settings.awardSymbol = QStringLiteral("PK");
  const auto texts = BuildSheetTransfer(QString::fromUtf8("PK-012  名称 (所在地)                  0101   2024/05/01"),
                                        QString(), settings, true, false);
  ASSERT_TRUE(texts.has_value());
  SheetTransferTargets targets;
  targets.remarks1 = true;
  targets.hamlogFolder = peer.Folder();
  targets.copyToClipboard = true;
  const SheetTransferOutcome out = DeliverSheetTransfer(*texts, targets, messenger);
  ProgramFolder::Set(QString());

  ASSERT_TRUE(out.hamlog.has_value());
  EXPECT_EQ(*out.hamlog, PeerSendStatus::Sent);
  EXPECT_TRUE(out.statusText.isEmpty());
  EXPECT_EQ(out.clipboardText.value_or(QString()), QString::fromUtf8("%/8 所在地#0101 / PK-12 名称%"));
  EXPECT_EQ(out.history2.value_or(QString()), QStringLiteral("JCC0101 / PK12"));
  const std::vector<Received> got = peer.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, 0x10000Du);
  EXPECT_EQ(got[0].bytes, S("%/8 所在地#0101 / PK-12 名称%"));
  EXPECT_EQ(got[0].cbData, got[0].bytes.size());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new WineEnvironment);
  return RUN_ALL_TESTS();
}
