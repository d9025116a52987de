#include "FileUtil.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "NotAFile.h"

namespace {

void WriteBytes(const QString &path, const QByteArray &data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(data), data.size());
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void SetModified(const QString &path, const QDateTime &time) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

class FileUtilTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString Path(const QString &name) const { return tmp.filePath(name); }
};

TEST_F(FileUtilTest, FileStampIsLocalTimeToTheSecondAndSize) {
  WriteBytes(Path("LV001.dat"), "12345");
  // Late evening local time: a stamp taken in UTC would show another day in most zones.
  SetModified(Path("LV001.dat"), QDateTime(QDate(2024, 3, 5), QTime(23, 30)));
  EXPECT_EQ(FileStamp(Path("LV001.dat")), "20240305233000_5");
  // The same size written again a second later is another stamp.
  SetModified(Path("LV001.dat"), QDateTime(QDate(2024, 3, 5), QTime(23, 30, 1)));
  EXPECT_EQ(FileStamp(Path("LV001.dat")), "20240305233001_5");

  WriteBytes(Path("empty.dat"), "");
  SetModified(Path("empty.dat"), QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)));
  EXPECT_EQ(FileStamp(Path("empty.dat")), "19991231000001_0");

  EXPECT_EQ(FileStamp(Path("missing.dat")), "");
  QDir(tmp.path()).mkdir("sub");
  EXPECT_EQ(FileStamp(Path("sub")), "");
}

// Both modes end with exactly the bytes written; they differ in what a writer that
// never commits leaves behind.
TEST_F(FileUtilTest, FileWriterModes) {
  for (FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite}) {
    const QString path = Path(mode == FileWriteMode::Replace ? "replace.dat" : "overwrite.dat");
    WriteBytes(path, QByteArray(1000, 'o'));
    {
      FileWriter writer(path, mode);
      ASSERT_TRUE(writer.Open());
      ASSERT_TRUE(writer.Write("new", 3));
      ASSERT_TRUE(writer.Write(" bytes", 6));
      ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadBytes(path), "new bytes");  // the longer old file is cut
    {
      FileWriter writer(path, mode);  // made and dropped without Commit
      ASSERT_TRUE(writer.Open());
      ASSERT_TRUE(writer.Write("xyz", 3));
    }
    EXPECT_EQ(ReadBytes(path), mode == FileWriteMode::Replace ? QByteArray("new bytes") : QByteArray("xyz bytes"));
  }
  // A missing file is made; a read-only one is refused.
  FileWriter fresh(Path("fresh.dat"), FileWriteMode::Overwrite);
  ASSERT_TRUE(fresh.Open() && fresh.Write("a", 1) && fresh.Commit());
  EXPECT_EQ(ReadBytes(Path("fresh.dat")), "a");
  ASSERT_TRUE(QFile::setPermissions(Path("fresh.dat"), QFileDevice::ReadOwner));
  for (FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite})
    EXPECT_FALSE(FileWriter(Path("fresh.dat"), mode).Open());
  EXPECT_EQ(ReadBytes(Path("fresh.dat")), "a");
}

// Parts written side by side (Overwrite) or one after another (Replace) give the bytes
// a plain write gives; a part that gives up or falls short fails the whole write.
TEST_F(FileUtilTest, FileWriterWritesInParts) {
  // Part p holds sizes[p] bytes of the letter 'a' + p, handed over in pieces of 7.
  const std::vector<size_t> sizes = {1000, 1, 0, 70000, 13};
  QByteArray expected = "head:";
  for (size_t p = 0; p < sizes.size(); ++p) expected += QByteArray(qsizetype(sizes[p]), char('a' + p));
  expected += ":tail";
  const auto fillAll = [&](size_t p, FileRange &out) {
    const std::string piece(7, char('a' + p));
    for (size_t done = 0; done < sizes[p]; done += 7)
      if (!out.Write(piece.data(), std::min<size_t>(7, sizes[p] - done))) return false;
    return true;
  };

  for (FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite}) {
    SCOPED_TRACE(mode == FileWriteMode::Replace ? "Replace" : "Overwrite");
    const QString path = Path("parts.dat");
    WriteBytes(path, QByteArray(200000, 'o'));  // longer than what comes: cut at the end
    {
      FileWriter writer(path, mode);
      ASSERT_TRUE(writer.Open());
      ASSERT_TRUE(writer.Write("head:", 5));
      ASSERT_TRUE(writer.WriteInParts(sizes, fillAll));
      ASSERT_TRUE(writer.Write(":tail", 5));
      ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadBytes(path), expected);

    // A part that gives up, one short of its size and one past it: each fails the
    // write, and a failed writer writes nothing more; Replace keeps the old file.
    const std::vector<std::function<bool(size_t, FileRange &)>> faults = {
        [&](size_t p, FileRange &out) { return p != 3 && fillAll(p, out); },
        [&](size_t p, FileRange &out) { return p == 3 ? out.Write("d", 1) : fillAll(p, out); },
        [&](size_t p, FileRange &out) { return fillAll(p, out) && (p != 4 || out.Write("e", 1)); },
    };
    for (const auto &fault : faults) {
      FileWriter writer(path, mode);
      ASSERT_TRUE(writer.Open());
      EXPECT_FALSE(writer.WriteInParts(sizes, fault));
      EXPECT_FALSE(writer.Write("x", 1));
      EXPECT_FALSE(writer.Commit());
    }
    if (mode == FileWriteMode::Replace) {
      EXPECT_EQ(ReadBytes(path), expected);
    }
  }

  // A new file has no room yet: its parts follow one another, with the same bytes.
  FileWriter fresh(Path("fresh-parts.dat"), FileWriteMode::Overwrite);
  ASSERT_TRUE(fresh.Open() && fresh.Write("head:", 5) && fresh.WriteInParts(sizes, fillAll) &&
              fresh.Write(":tail", 5) && fresh.Commit());
  EXPECT_EQ(ReadBytes(Path("fresh-parts.dat")), expected);
}

TEST_F(FileUtilTest, CopyKeepsLastWriteTimeAndOverwrites) {
  const QDateTime when(QDate(2020, 1, 2), QTime(3, 4, 5));
  WriteBytes(Path("HAMLOG.hdb"), QByteArray(3 << 20, 'x') + "tail");  // more than one copy buffer
  SetModified(Path("HAMLOG.hdb"), when);
  WriteBytes(Path("copy.hdb"), "old contents");

  ASSERT_TRUE(CopyFileKeepTime(Path("HAMLOG.hdb"), Path("copy.hdb")));
  EXPECT_EQ(ReadBytes(Path("copy.hdb")), ReadBytes(Path("HAMLOG.hdb")));
  EXPECT_EQ(QFileInfo(Path("copy.hdb")).lastModified(), when);
  EXPECT_EQ(FileStamp(Path("copy.hdb")), FileStamp(Path("HAMLOG.hdb")));
}

TEST_F(FileUtilTest, FailedCopyLeavesDestinationUnchanged) {
  WriteBytes(Path("src"), "new");
  WriteBytes(Path("dst"), "old");
  WriteBytes(Path("plainfile"), "x");

  EXPECT_FALSE(CopyFileKeepTime(Path("missing"), Path("dst")));
  EXPECT_EQ(ReadBytes(Path("dst")), "old");
  EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("plainfile/dst")));  // parent is a file
  EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("nofolder/dst")));

  QFile::setPermissions(Path("dst"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
  EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("dst")));  // read-only, as CopyFile refuses
  EXPECT_EQ(ReadBytes(Path("dst")), "old");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 3);  // no temporary left behind
}

// What is not a file is never copied (a FIFO's open would wait for a writer, a zero device
// would never end) and never written into (a FIFO takes a pipe's buffer and then waits):
// one in a file's place is replaced by the file in either mode, and so is a link at the
// name, whatever it leads to: what it leads to is left as it is.
TEST_F(FileUtilTest, EntriesThatAreNoFileAreNeitherCopiedNorWrittenInto) {
  const QByteArray bytes(256 << 10, 'b');  // more than a pipe holds
  WriteBytes(Path("dst"), "old");
  for (NotAFileKind kind : AllNotAFileKinds()) {
    const char *name = NotAFileKindName(kind);
    ASSERT_TRUE(MakeNotAFile(Path("src"), kind)) << name;
    EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("dst"))) << name;
    EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("dst"), FileWriteMode::Overwrite)) << name;
    EXPECT_EQ(ReadBytes(Path("dst")), "old") << name;
  }
  RemoveEntry(Path("src"));
  WriteBytes(Path("src"), "new");  // the retry
  EXPECT_TRUE(CopyFileKeepTime(Path("src"), Path("dst")));
  EXPECT_EQ(ReadBytes(Path("dst")), "new");

  for (FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite}) {
    SCOPED_TRACE(mode == FileWriteMode::Replace ? "Replace" : "Overwrite");
    for (NotAFileKind kind : AllNotAFileKinds()) {
      const char *name = NotAFileKindName(kind);
      // In the file's place (the link to a zero device too, which is replaced itself).
      ASSERT_TRUE(MakeNotAFile(Path("target"), kind)) << name;
      {
        OpenWatch watch(Path("target"));
        FileWriter writer(Path("target"), mode);
        const bool opened = writer.Open();
        EXPECT_EQ(opened, kind != NotAFileKind::Folder) << name;
        EXPECT_TRUE(!opened || (writer.Write(bytes.constData(), size_t(bytes.size())) && writer.Commit())) << name;
        EXPECT_FALSE(watch.Opened()) << name;
      }
      if (kind == NotAFileKind::Folder) {
        EXPECT_TRUE(QFileInfo(Path("target")).isDir());
      } else {
        EXPECT_TRUE(QFileInfo(Path("target")).isFile() && !QFileInfo(Path("target")).isSymLink()) << name;
        EXPECT_EQ(ReadBytes(Path("target")), bytes) << name;
      }
      // Behind a link: the link is replaced, what it leads to left alone.
      ASSERT_TRUE(MakeNotAFile(Path("elsewhere"), kind)) << name;
      RemoveEntry(Path("link"));
      ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(Path("link")).constData()), 0);
      {
        FileWriter writer(Path("link"), mode);
        EXPECT_TRUE(writer.Open() && writer.Write("x", 1) && writer.Commit()) << name;
      }
      EXPECT_TRUE(QFileInfo(Path("link")).isFile() && !QFileInfo(Path("link")).isSymLink()) << name;
      EXPECT_EQ(ReadBytes(Path("link")), "x") << name;
      EXPECT_FALSE(QFileInfo(Path("elsewhere")).isFile()) << name;
      RemoveEntry(Path("link"));
      ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(Path("link")).constData()), 0);
      EXPECT_TRUE(WriteFileAtomically(Path("link"), "y")) << name;
      EXPECT_EQ(ReadBytes(Path("link")), "y") << name;
      EXPECT_FALSE(QFileInfo(Path("elsewhere")).isFile()) << name;
    }
    // A file behind the link is not written through either: the program's file stays in
    // the program's folder, and the file outside as it was.
    RemoveEntry(Path("elsewhere"));
    WriteBytes(Path("elsewhere"), "old");
    RemoveEntry(Path("link"));
    ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(Path("link")).constData()), 0);
    FileWriter writer(Path("link"), mode);
    ASSERT_TRUE(writer.Open() && writer.Write("new", 3) && writer.Commit());
    EXPECT_EQ(ReadBytes(Path("elsewhere")), "old");
    EXPECT_TRUE(QFileInfo(Path("link")).isFile() && !QFileInfo(Path("link")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("link")), "new");
  }
  EXPECT_TRUE(QFileInfo(ZeroDevice()).exists() && !QFileInfo(ZeroDevice()).isFile());
}

// A name the user chose is the user's, whatever stands there: a device node, a FIFO a
// program reads, a socket, a folder, also such an entry behind a link, is refused in
// either mode, neither replaced nor written into, and a chosen write says that the name
// is not a file. The program's own names replace the same entries (above). A file there
// is replaced as ever.
TEST_F(FileUtilTest, AUsersNameThatIsNoFileIsLeftAsItIs) {
  const QByteArray bytes(256 << 10, 'b');  // more than a pipe holds
  for (UserEntryKind kind : AllUserEntryKinds()) {
    SCOPED_TRACE(UserEntryKindName(kind));
    UserEntry entry(Path("chosen"), kind);
    if (!entry.Made()) {
      ASSERT_EQ(kind, UserEntryKind::NullDevice) << entry.Why().toStdString();
      continue;  // a device node needs root
    }
    OpenWatch watch(Path("chosen"));
    for (FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite}) {
      FileWriter writer(Path("chosen"), mode, FileOwner::User);
      EXPECT_FALSE(writer.Open());
      EXPECT_TRUE(writer.NotAFile());
      EXPECT_FALSE(writer.Write(bytes.constData(), size_t(bytes.size())));
      EXPECT_FALSE(writer.Commit());
    }
    WriteBytes(Path("src"), "new");
    EXPECT_FALSE(CopyFileKeepTime(Path("src"), Path("chosen"), FileWriteMode::Replace, FileOwner::User));
    QString notAFile;
    EXPECT_FALSE(WriteChosenFile(Path("chosen"), bytes, &notAFile));
    EXPECT_TRUE(
        notAFile.startsWith(QDir::toNativeSeparators(Path("chosen")) + QStringLiteral("\nはﾌｧｲﾙではありません（")))
        << notAFile.toStdString();
    EXPECT_FALSE(watch.Opened());
    EXPECT_TRUE(entry.Unchanged());
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 2);
  }
  // A folder, and a link to a FIFO.
  QDir().mkpath(Path("folder"));
  ASSERT_TRUE(MakeNotAFile(Path("fifo"), NotAFileKind::Fifo));
  ASSERT_EQ(::symlink("fifo", QFile::encodeName(Path("link")).constData()), 0);
  for (const char *name : {"folder", "link"}) {
    SCOPED_TRACE(name);
    QString notAFile;
    EXPECT_FALSE(WriteChosenFile(Path(name), "x", &notAFile));
    EXPECT_TRUE(notAFile.contains(QStringLiteral("はﾌｧｲﾙではありません"))) << notAFile.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Path("folder")).isDir() && QFileInfo(Path("link")).isSymLink());
  EXPECT_FALSE(QFileInfo(Path("fifo")).isFile());

  // A file at the name, or none, is written; a failure that is not the entry's says nothing of it.
  WriteBytes(Path("chosen"), "old");
  QString notAFile = QStringLiteral("stale");
  EXPECT_TRUE(WriteChosenFile(Path("chosen"), "new", &notAFile));
  EXPECT_TRUE(notAFile.isEmpty());
  EXPECT_EQ(ReadBytes(Path("chosen")), "new");
  EXPECT_TRUE(WriteChosenFile(Path("fresh"), "new"));
  EXPECT_EQ(ReadBytes(Path("fresh")), "new");
  EXPECT_FALSE(WriteChosenFile(Path("nofolder/chosen"), "new", &notAFile));
  EXPECT_TRUE(notAFile.isEmpty());

  // A link the user made to a file of theirs is followed: that file is replaced and the
  // link stays. A file nobody may write to stays as it is, also for root, who passes the
  // system's access checks: read-only is read from the mode bits.
  WriteBytes(Path("theirs"), "old");
  ASSERT_EQ(::symlink("theirs", QFile::encodeName(Path("linked")).constData()), 0);
  EXPECT_TRUE(WriteChosenFile(Path("linked"), "new"));
  EXPECT_TRUE(QFileInfo(Path("linked")).isSymLink());
  EXPECT_EQ(ReadBytes(Path("theirs")), "new");
  ASSERT_TRUE(QFile::setPermissions(Path("theirs"), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                        QFileDevice::ReadOther));
  for (const char *name : {"theirs", "linked"}) {
    EXPECT_FALSE(WriteChosenFile(Path(name), "newer", &notAFile)) << name;
    EXPECT_TRUE(notAFile.isEmpty()) << name;
  }
  EXPECT_EQ(ReadBytes(Path("theirs")), "new");
  EXPECT_FALSE(QFileInfo(Path("theirs")).permissions() &
               (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
  const QStringList left = QDir(tmp.path()).entryList({"theirs.*", "linked.*"}, QDir::AllEntries | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.join(' ').toStdString();
}

TEST_F(FileUtilTest, WriteFileAtomicallyReplacesOrFailsWhole) {
  ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), "first"));
  ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), "second"));
  EXPECT_EQ(ReadBytes(Path("a.txt")), "second");

  EXPECT_FALSE(WriteFileAtomically(Path("a.txt/b.txt"), "x"));
  QFile::setPermissions(Path("a.txt"), QFileDevice::ReadOwner);
  EXPECT_FALSE(WriteFileAtomically(Path("a.txt"), "third"));
  EXPECT_EQ(ReadBytes(Path("a.txt")), "second");
}

// Writes the disk refuses part-way: a child process whose files may not grow past
// 1 KiB (SIGXFSZ ignored, so a write past the limit fails with EFBIG, as on a full disk).
// Every writer reports the failure, and the file it would have replaced stays whole. The
// 8 KiB written are less than a write buffer holds, so the refusal comes only when the
// buffer would be flushed.
TEST_F(FileUtilTest, WritesRefusedByTheDiskFailWhole) {
  const QByteArray old = "old contents\r\n";
  const QByteArray large(8 << 10, 'n');
  WriteBytes(Path("big.src"), large);
  struct Case {
    const char *target;
    std::function<bool()> write;
  };
  const std::vector<Case> cases = {
      {"atomic.dat", [&] { return WriteFileAtomically(Path("atomic.dat"), large); }},
      {"copy.dat", [&] { return CopyFileKeepTime(Path("big.src"), Path("copy.dat")); }},
      {"replace.dat",
       [&] {
         FileWriter writer(Path("replace.dat"), FileWriteMode::Replace);
         return writer.Open() && writer.Write(large.constData(), size_t(large.size())) && writer.Commit();
       }},
  };
  for (const Case &c : cases) WriteBytes(Path(c.target), old);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    int succeeded = 0;  // one bit per writer that claimed success
    for (size_t i = 0; i < cases.size(); ++i)
      if (cases[i].write()) succeeded |= 1 << i;
    _exit(succeeded);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "setrlimit refused";
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_FALSE(WEXITSTATUS(status) & (1 << i)) << cases[i].target << " claimed a write the disk refused";
    EXPECT_EQ(ReadBytes(Path(cases[i].target)), old) << cases[i].target;
  }
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), cases.size() + 1)
      << "a temporary file was left behind: "
      << QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST_F(FileUtilTest, FindFileNoCase) {
  WriteBytes(Path("HAMLOG.hdb"), "");
  WriteBytes(Path("a.txt"), "");
  WriteBytes(Path("A.TXT"), "");
  WriteBytes(Path("道の駅.mcsv"), "");
  struct Case {
    const char *name;
    const char *found;
  };
  const Case cases[] = {
      {"HAMLOG.hdb", "HAMLOG.hdb"},
      {"hamlog.HDB", "HAMLOG.hdb"},
      {"A.TXT", "A.TXT"},  // an exact match wins over another case variant
      {"a.txt", "a.txt"},
      {"a.Txt", "A.TXT"},  // otherwise the first in name order
      {"道の駅.MCSV", "道の駅.mcsv"},
      {"hamlog.mst", "hamlog.mst"},  // none: the name as asked
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindFileNoCase(tmp.path(), QString::fromUtf8(c.name)), Path(QString::fromUtf8(c.found))) << c.name;
}

TEST_F(FileUtilTest, ClearFolderInsideRemovesContentsWithoutFollowingLinks) {
  QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkpath("root/cache1/sub/deeper"));
  ASSERT_TRUE(dir.mkpath("outside"));
  WriteBytes(Path("outside/keep.txt"), "keep");
  WriteBytes(Path("root/cache1/a.txt"), "a");
  WriteBytes(Path("root/cache1/sub/deeper/b.txt"), "b");
  WriteBytes(Path("root/other.txt"), "stays");
  ASSERT_TRUE(QFile::link(Path("outside"), Path("root/cache1/linkdir")));
  ASSERT_TRUE(QFile::link(Path("outside/keep.txt"), Path("root/cache1/linkfile")));
  QFile::setPermissions(Path("root/cache1/a.txt"), QFileDevice::ReadOwner);

  EXPECT_TRUE(ClearFolderInside(Path("root/cache1"), Path("root")));
  EXPECT_TRUE(QFileInfo(Path("root/cache1")).isDir());
  EXPECT_TRUE(QDir(Path("root/cache1")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
  EXPECT_EQ(ReadBytes(Path("outside/keep.txt")), "keep");
  EXPECT_EQ(ReadBytes(Path("root/other.txt")), "stays");
  EXPECT_TRUE(ClearFolderInside(Path("root/missing"), Path("root")));
}

TEST_F(FileUtilTest, ClearFolderInsideRefusesAnythingOutsideRoot) {
  QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkpath("root/data"));
  ASSERT_TRUE(dir.mkpath("rootx"));  // shares the prefix "root" but is not inside it
  ASSERT_TRUE(dir.mkpath("outside"));
  WriteBytes(Path("outside/keep.txt"), "keep");
  WriteBytes(Path("rootx/keep.txt"), "keep");
  WriteBytes(Path("root/data/file"), "f");
  ASSERT_TRUE(QFile::link(Path("outside"), Path("root/escape")));

  const QString refused[] = {
      Path("root/escape"),  // a link inside root pointing outside
      Path("root/data/../../outside"),
      Path("root/../rootx"),
      Path("outside"),
      Path("root/data/file"),  // not a folder
      tmp.path(),              // the parent of root
  };
  for (const QString &folder : refused) EXPECT_FALSE(ClearFolderInside(folder, Path("root"))) << folder.toStdString();
  EXPECT_FALSE(ClearFolderInside(Path("root/data"), Path("no-such-root")));
  EXPECT_EQ(ReadBytes(Path("outside/keep.txt")), "keep");
  EXPECT_EQ(ReadBytes(Path("rootx/keep.txt")), "keep");
  EXPECT_EQ(ReadBytes(Path("root/data/file")), "f");
}

TEST(ProgramFolder, DataPathJoinsBelowTheProgramFolder) {
  ProgramFolder::Set("/opt/kestova");
  EXPECT_EQ(ProgramFolder::OwnPath(), "/opt/kestova");
  EXPECT_EQ(ProgramFolder::OwnPath("KESTOVA_DATA\\KESTOVA.ini"), "/opt/kestova/KESTOVA_DATA/KESTOVA.ini");
  EXPECT_EQ(ProgramFolder::OwnPath("KESTOVA_DATA/KESTOVA_BOOT/LV001.dat"),
            "/opt/kestova/KESTOVA_DATA/KESTOVA_BOOT/LV001.dat");

  ProgramFolder::Set("");
  const QFileInfo folder(ProgramFolder::OwnPath());
  EXPECT_TRUE(folder.isAbsolute());
  EXPECT_TRUE(folder.isDir());
  EXPECT_NE(ProgramFolder::OwnPath(), "/opt/kestova");
}

}  // namespace
