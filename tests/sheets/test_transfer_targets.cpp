// Where a transfer goes: the Turbo HAMLOG folder test, the two message records, the Dralo
// texts, and what the clipboard and the history edits get when the peers are not there.
// The sends themselves to peers under Wine are tested in tests/peer.
#include "FileUtil.h"
#include "HamlogMessages.h"
#include "ProgramFolder.h"
#include "TransferTargets.h"

#include "TransferTestUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

TEST(HamlogFolder, WindowsPathsCompareExactlyWithTheFinalBackslash) {
  const struct {
    const char *program;
    const char *folder;
    bool match;
  } cases[] = {
      {"C:\\LOG\\prog.exe", "C:\\LOG\\", true},
      {"C:\\LOG\\prog.exe", " C:\\LOG\\\t", true},  // the set folder is trimmed
      {"C:\\LOG\\prog.exe", "C:\\LOG", false},      // without the final "\" never
      {"C:\\LOG\\prog.exe", "c:\\log\\", false},    // case counts
      {"C:\\LOG\\sub\\prog.exe", "C:\\LOG\\", false},
      {"C:\\ハムログ\\Hamlogw.exe", "C:\\ハムログ\\", true},
      {"", "C:\\LOG\\", false},
      {"C:\\LOG\\prog.exe", "", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsInHamlogFolder(QString::fromUtf8(c.program), QString::fromUtf8(c.folder)), c.match)
        << c.program << " in " << c.folder;
}

// Under Wine the program's Unix path comes through Wine's drive links; the folders are
// compared once links are resolved.
TEST(HamlogFolder, UnixPathsCompareTheResolvedFolders) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString real = tmp.filePath(QStringLiteral("drive_c/HAMLOG"));
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("drive_c/OTHER"))));
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("drive_c")), tmp.filePath(QStringLiteral("c:"))));
  QFile exe(real + QStringLiteral("/Hamlogw.exe"));
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  const QString viaLink = tmp.filePath(QStringLiteral("c:/HAMLOG/Hamlogw.exe"));

  EXPECT_TRUE(IsInHamlogFolder(viaLink, real + u'/'));
  EXPECT_TRUE(IsInHamlogFolder(real + QStringLiteral("/Hamlogw.exe"), tmp.filePath(QStringLiteral("c:/HAMLOG/"))));
  EXPECT_FALSE(IsInHamlogFolder(viaLink, real));  // no final separator
  EXPECT_FALSE(IsInHamlogFolder(viaLink, tmp.filePath(QStringLiteral("drive_c/OTHER/"))));
  EXPECT_FALSE(IsInHamlogFolder(viaLink, tmp.filePath(QStringLiteral("drive_c/"))));
  EXPECT_FALSE(
      IsInHamlogFolder(tmp.filePath(QStringLiteral("gone/Hamlogw.exe")), tmp.filePath(QStringLiteral("gone/"))));

  // The first window whose program lies in the folder wins.
  const std::vector<PeerWindow> windows = {
      {1, true, tmp.filePath(QStringLiteral("drive_c/OTHER/Hamlogw.exe")), std::nullopt},
      {2, false, viaLink, std::nullopt},
      {3, true, viaLink, std::nullopt},
  };
  const auto found = FindHamlogWindow(windows, real + u'/');
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->handle, 2u);
  EXPECT_FALSE(FindHamlogWindow(windows, tmp.filePath(QStringLiteral("x/"))).has_value());
}

// Under Wine a receiver's window that is not there yet is waited for only while its own
// program is in its start: Turbo HAMLOG's is Hamlogw.exe in the set folder, Dralo's is
// Dralo.exe; any other program, of that folder or not, makes neither window.
TEST(HamlogMessages, ReceiversOwnPrograms) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  for (const char *folder : {"HAMLOG", "OTHER"}) ASSERT_TRUE(QDir().mkpath(tmp.filePath(QString::fromLatin1(folder))));
  const QString hamlog = tmp.filePath(QStringLiteral("HAMLOG/"));
  const QString windows = QStringLiteral("C:\\HAMLOG\\");
  // The program files, which the folder test finds with links resolved.
  const auto in = [&](const char *file) {
    QFile program(tmp.filePath(QString::fromUtf8(file)));
    EXPECT_TRUE(program.open(QIODevice::WriteOnly)) << file;
    return program.fileName();
  };
  const struct {
    QString program;
    QString folder;  // the Turbo HAMLOG folder as set
    bool isHamlog;
    bool isDralo;
  } cases[] = {
      {in("HAMLOG/Hamlogw.exe"), hamlog, true, false},
      {in("HAMLOG/HAMLOGW.EXE"), hamlog, true, false},  // Windows names files in any case
      {in("HAMLOG/Dralo.exe"), hamlog, false, true},    // Dralo started from the Turbo HAMLOG folder
      {in("HAMLOG/Thwinst.exe"), hamlog, false, false},
      {in("HAMLOG/Hamlogw.exe.bak"), hamlog, false, false},
      {in("OTHER/Hamlogw.exe"), hamlog, false, false},  // a Turbo HAMLOG of another folder
      {in("OTHER/dralo.EXE"), hamlog, false, true},
      {in("OTHER/Tool.exe"), hamlog, false, false},
      {in("OTHER/MyDralo.exe"), hamlog, false, false},
      {QStringLiteral("C:\\HAMLOG\\hamlogw.exe"), windows, true, false},
      {QStringLiteral("C:\\HAMLOG\\Dralo.exe"), windows, false, true},
      {QStringLiteral("C:\\HAMLOG\\Hamlogw.exe"), QStringLiteral("C:\\OTHER\\"), false, false},
      {QString(), hamlog, false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsHamlogProgram(c.program, c.folder), c.isHamlog) << c.program.toStdString();
    EXPECT_EQ(IsDraloProgram(c.program), c.isDralo) << c.program.toStdString();
  }
}

// Turbo HAMLOG started from the program folder keeps the path it was started from when the
// folder is renamed: it counts where the folder is now, as long as nothing else stands
// under the old name (a program there now is that folder's).
TEST(HamlogFolder, AProgramOfTheProgramFolderBeforeItMovedIsInItNow) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString prog = tmp.filePath(QStringLiteral("prog")), moved = tmp.filePath(QStringLiteral("moved"));
  const auto makeProgram = [](const QString &folder) {
    QDir().mkpath(folder);
    QFile exe(folder + QStringLiteral("/Hamlogw.exe"));
    return exe.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(makeProgram(prog));
  ProgramFolder::Set(prog);
  const QString started = prog + QStringLiteral("/Hamlogw.exe");
  ASSERT_TRUE(IsInHamlogFolder(started, prog + u'/'));
  ASSERT_TRUE(QDir(tmp.path()).rename(QStringLiteral("prog"), QStringLiteral("moved")));
  EXPECT_TRUE(IsInHamlogFolder(started, moved + u'/'));
  EXPECT_FALSE(IsInHamlogFolder(started, moved + QStringLiteral("/sub/")));
  EXPECT_FALSE(IsInHamlogFolder(tmp.filePath(QStringLiteral("elsewhere/Hamlogw.exe")), moved + u'/'));
  // Another installation unpacked under the old name.
  ASSERT_TRUE(makeProgram(prog));
  EXPECT_FALSE(IsInHamlogFolder(started, moved + u'/'));
  EXPECT_TRUE(IsInHamlogFolder(started, prog + u'/'));
  ProgramFolder::Set(QString());
}

// A program, a set folder, and how the one stands to the other.
struct FolderCase {
  const char *what;
  PeerProgram program;
  QString folder;
  HamlogFolderMatch match;
};

// Under Wine a program whose file the system shows is told by that file: it lies in the
// folder where the file lies now, whatever path it was started from. One whose file is not
// known and whose path does not lead into the folder may still be ours (Unknown); a Windows
// path is what the program's file is called, and compares as it stands.
TEST(HamlogFolder, AProgramKnownByItsFileLiesWhereTheFileLiesNow) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString here = tmp.filePath(QStringLiteral("here")), other = tmp.filePath(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(here) && QDir().mkpath(other));
  QFile exe(here + QStringLiteral("/Hamlogw.exe"));
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  const std::optional<FileIdentity> file = IdentityOfFile(exe.fileName()), folder = IdentityOfFile(here);
  ASSERT_TRUE(file && folder);
  const RunningProgramFile running{*file, *folder, exe.fileName()};
  const QString stale = tmp.filePath(QStringLiteral("before/Hamlogw.exe"));

  const FolderCase cases[] = {
      {"its file's folder", {stale, running}, here + u'/', HamlogFolderMatch::InFolder},
      {"the same through a link", {stale, running}, tmp.filePath(QStringLiteral("link/")), HamlogFolderMatch::InFolder},
      {"without the final separator", {stale, running}, here, HamlogFolderMatch::Elsewhere},
      {"another folder", {stale, running}, other + u'/', HamlogFolderMatch::Elsewhere},
      {"its started path's folder",
       {here + QStringLiteral("/Hamlogw.exe"), running},
       other + u'/',
       HamlogFolderMatch::Elsewhere},
      {"file unknown, path leading into it", {exe.fileName(), std::nullopt}, here + u'/', HamlogFolderMatch::InFolder},
      {"file unknown, path leading nowhere", {stale, std::nullopt}, here + u'/', HamlogFolderMatch::Unknown},
      {"file unknown, no final separator", {stale, std::nullopt}, here, HamlogFolderMatch::Elsewhere},
      {"a Windows path elsewhere",
       {QStringLiteral("C:\\LOG\\Hamlogw.exe"), std::nullopt},
       QStringLiteral("D:\\LOG\\"),
       HamlogFolderMatch::Elsewhere},
      {"no program", {QString(), std::nullopt}, here + u'/', HamlogFolderMatch::Elsewhere},
  };
  ASSERT_TRUE(QFile::link(here, tmp.filePath(QStringLiteral("link"))));
  for (const auto &c : cases) {
    EXPECT_EQ(MatchHamlogFolder(c.program, c.folder), c.match) << c.what;
    PeerWindow window;
    window.programPath = c.program.path;
    window.programFile = c.program.file;
    EXPECT_EQ(MatchHamlogFolder(window, c.folder), c.match) << c.what;
  }
  // Turbo HAMLOG's own program by its file's name where the file is known.
  EXPECT_TRUE(IsHamlogProgram(PeerProgram{tmp.filePath(QStringLiteral("before/Old.exe")), running}, here + u'/'));
  EXPECT_FALSE(IsHamlogProgram(PeerProgram{stale, running}, other + u'/'));
}

// A file of two names (a hard link) is named by the system by the one Wine opened first,
// whichever program that was: a program lies in the folder of the name it was started by.
// Where its started name no longer leads to the file, it may be the set folder's only when
// that folder holds the file or the program was started from there. A file removed since
// the start lay in the folder the system names: such a program of another folder is passed
// over, one of the set folder's is not told apart.
TEST(HamlogFolder, AProgramOfSeveralNamesOrRemovedLiesWhereItWasStarted) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString here = tmp.filePath(QStringLiteral("here")), linked = tmp.filePath(QStringLiteral("linked")),
                other = tmp.filePath(QStringLiteral("other")), gone = tmp.filePath(QStringLiteral("gone/Hamlogw.exe"));
  ASSERT_TRUE(QDir().mkpath(here) && QDir().mkpath(linked) && QDir().mkpath(other));
  const QString exe = here + QStringLiteral("/Hamlogw.exe"), link = linked + QStringLiteral("/Hamlogw.exe");
  QFile file(exe);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(::link(QFile::encodeName(exe).constData(), QFile::encodeName(link).constData()), 0);
  const std::optional<FileIdentity> identity = IdentityOfFile(exe), hereId = IdentityOfFile(here),
                                    linkedId = IdentityOfFile(linked), otherId = IdentityOfFile(other);
  ASSERT_TRUE(identity && hereId && linkedId && otherId);
  // As the system names it: by the name in `linked`, Wine having opened that one first.
  const RunningProgramFile twoNames{*identity, *linkedId, link, 2, false};
  const RunningProgramFile removedFromOther{{}, *otherId, other + QStringLiteral("/Hamlogw.exe"), 1, true};
  const RunningProgramFile removedFromHere{{}, *hereId, exe, 1, true};
  const QString otherExe = other + QStringLiteral("/Hamlogw.exe");

  const FolderCase cases[] = {
      {"two names, started from the set folder", {exe, twoNames}, here + u'/', HamlogFolderMatch::InFolder},
      {"two names, started from the other name's folder", {link, twoNames}, here + u'/', HamlogFolderMatch::Elsewhere},
      {"two names, the other name's folder set", {link, twoNames}, linked + u'/', HamlogFolderMatch::InFolder},
      {"two names, the set folder's started elsewhere first", {exe, twoNames}, linked + u'/',
       HamlogFolderMatch::Elsewhere},
      {"two names, started name gone, the set folder holds it", {gone, twoNames}, here + u'/',
       HamlogFolderMatch::Unknown},
      {"two names, started name gone, another folder set", {gone, twoNames}, other + u'/',
       HamlogFolderMatch::Elsewhere},
      {"removed from another folder", {otherExe, removedFromOther}, here + u'/', HamlogFolderMatch::Elsewhere},
      {"removed from the set folder", {otherExe, removedFromOther}, other + u'/', HamlogFolderMatch::Unknown},
      {"removed, started from the set folder", {exe, removedFromOther}, here + u'/', HamlogFolderMatch::Unknown},
      {"removed, lay in the set folder", {gone, removedFromHere}, here + u'/', HamlogFolderMatch::Unknown},
  };
  for (const auto &c : cases) EXPECT_EQ(MatchHamlogFolder(c.program, c.folder), c.match) << c.what;
}

TEST(HamlogMessages, RecordLayouts) {
  const std::string text = S("%/8 札幌市#0101%");
  const PeerCopyData r1 = HamlogCopyData(text, kHamlogRemarks1, 0x1234);
  EXPECT_EQ(r1.data, 0x10000Du);
  EXPECT_EQ(r1.bytes, text);  // no NUL counted
  EXPECT_EQ(r1.senderWindow, 0x1234u);
  EXPECT_EQ(HamlogCopyData(text, kHamlogRemarks2, 0).data, 0x10000Eu);

  // At most 1023 bytes, never half a character.
  EXPECT_EQ(HamlogCopyData(std::string(1023, 'A'), 13, 0).bytes.size(), 1023u);
  EXPECT_EQ(HamlogCopyData(std::string(1500, 'A'), 13, 0).bytes.size(), 1023u);
  std::string kana;
  for (int i = 0; i < 600; ++i) kana += S("あ");
  EXPECT_EQ(HamlogCopyData(kana, 13, 0).bytes.size(), 1022u);

  // Dralo: the two texts and a NUL that is counted; 22 bytes of text give cbData 23.
  const PeerCopyData d = DraloCopyData(S("移動\tMYCALL/8\t"), "JCC0101\t", 0x99);
  EXPECT_EQ(d.data, 1230u);
  EXPECT_EQ(d.bytes.size(), 23u);
  EXPECT_EQ(d.bytes, S("移動\tMYCALL/8\tJCC0101\t") + std::string(1, '\0'));
  EXPECT_EQ(d.senderWindow, 0x99u);

  const auto sample = DraloSampleRecord();
  EXPECT_EQ(sample.first + sample.second, S("移動\tMIRVAL/4\tJCC3115 / PK123\t"));
}

TEST(TransferTargets, DraloTexts) {
  const struct {
    const char *cw;
    const char *suffix;
    bool moves;
    const char *first;
    const char *second;
  } cases[] = {
      {"JCC0101", "/8", true, "移動\tMYCALL/8\t", "JCC0101\t"},
      {"/8 JCC0101", "/8", true, "移動\tMYCALL/8\t", "JCC0101\t"},  // suffix of the CW text dropped
      {"/P JCC0101", "/P", true, "移動\tMYCALL/P\t", "JCC0101\t"},
      {"JCC0101 / PK12", "  ", false, "移動\tMYCALL\t", "JCC0101 / PK12\t"},
  };
  for (const auto &c : cases) {
    SheetTransferTexts texts;
    texts.cw = c.cw;
    texts.suffix = c.suffix;
    texts.stationMoves = c.moves;
    const auto [first, second] = DraloTransferTexts(texts, QString::fromUtf8("移動"), QStringLiteral("MYCALL"));
    EXPECT_EQ(first, S(c.first)) << c.cw;
    EXPECT_EQ(second, S(c.second)) << c.cw;
  }
}

// With no peer to reach (here: no helper program), the clipboard still gets its text
// and the history edits are written only when some target took the text.
TEST(TransferTargets, WithoutPeers) {
  PeerMessengerOptions options;
  options.helperPath = QStringLiteral("/nonexistent/kestova_peer.exe");
  const PeerMessenger messenger(options);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());

  SheetTransferTexts texts;
  texts.remarks = S("%/8 札幌市#0101%");
  texts.cw = "JCC0101";
  texts.suffix = "/8";

  const struct {
    bool inhibit, clipboard, cwToClipboard, dralo;
    const char *clipboardText;  // nullptr: the clipboard is left alone
    bool history;
  } cases[] = {
      {false, false, false, false, nullptr, false},  // HAMLOG not running: nothing written
      {false, true, false, false, "%/8 札幌市#0101%", true}, {false, true, true, false, "JCC0101", true},
      {true, true, false, false, "%/8 札幌市#0101%", true},  {true, false, false, false, nullptr, false},
      {false, false, false, true, nullptr, false},  // Dralo not running either
  };
  for (const auto &c : cases) {
    SheetTransferTargets targets;
    targets.inhibitHamlog = c.inhibit;
    targets.hamlogFolder = folder.path() + u'/';
    targets.copyToClipboard = c.clipboard;
    targets.cwToClipboard = c.cwToClipboard;
    targets.toDralo = c.dralo;
    const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, messenger);
    const std::string label = std::to_string(&c - cases);
    EXPECT_EQ(out.hamlog.has_value(), !c.inhibit) << label;
    if (out.hamlog) {
      EXPECT_EQ(*out.hamlog, PeerSendStatus::NotRunning) << label;
    }
    EXPECT_EQ(out.dralo.has_value(), c.dralo) << label;
    EXPECT_EQ(out.clipboardText.has_value(), c.clipboardText != nullptr) << label;
    if (c.clipboardText && out.clipboardText) {
      EXPECT_EQ(*out.clipboardText, QString::fromUtf8(c.clipboardText)) << label;
    }
    EXPECT_EQ(out.history1.has_value(), c.history) << label;
    EXPECT_EQ(out.history2.has_value(), c.history) << label;
    if (out.history1 && out.history2) {
      EXPECT_EQ(*out.history1, QString::fromUtf8("%/8 札幌市#0101%")) << label;
      EXPECT_EQ(*out.history2, QStringLiteral("JCC0101")) << label;
    }
    EXPECT_TRUE(out.statusText.isEmpty()) << label;  // a peer that is not running is not reported
  }
}

// The helper lies in the program folder. A folder without it is no reason to say anything
// (no send under Wine can be made); a folder removed while the program runs is: the sends
// did not go and the status says why. A program folder in place again: silent again.
TEST(TransferTargets, AProgramFolderRemovedIsSaidAsTheReason) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  SheetTransferTexts texts;
  texts.remarks = S("%/8 札幌市#0101%");
  texts.cw = "JCC0101";
  SheetTransferTargets targets;
  targets.hamlogFolder = tmp.path() + u'/';
  targets.toDralo = true;
  const auto send = [&](const QString &programFolder, bool remove) {
    EXPECT_TRUE(QDir().mkpath(programFolder));
    ProgramFolder::Set(programFolder);
    if (remove) {
      EXPECT_TRUE(QDir(programFolder).removeRecursively());
    }
    const PeerMessenger messenger;  // the helper where the program has it
    return DeliverSheetTransfer(texts, targets, messenger);
  };
  const struct {
    const char *what;
    const char *folder;
    bool remove;
    PeerSendStatus status;
    const char *said;
  } steps[] = {
      {"a folder without the helper", "A", false, PeerSendStatus::NotRunning, ""},
      {"the folder removed", "B", true, PeerSendStatus::Failed,
       " Turbo HAMLOGへ送れませんでした   Draloへ送れませんでした   "
       "ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）"},
      {"another folder in place", "C", false, PeerSendStatus::NotRunning, ""},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.what);
    const SheetTransferOutcome out = send(tmp.filePath(QString::fromLatin1(step.folder)), step.remove);
    EXPECT_EQ(out.hamlog, step.status);
    EXPECT_EQ(out.dralo, step.status);
    EXPECT_EQ(out.statusText.toStdString(), step.said);
    EXPECT_FALSE(out.history1.has_value());
  }
  ProgramFolder::Set(QString());
}

}  // namespace
