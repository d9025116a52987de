// The program file of a Wine process as the system shows it: the lines of a process's
// mappings, and the file a mapping is of, told here by a file this process maps itself. The
// whole way, from our helper under Wine to the file, is tested in tests/peer, on btrfs and
// overlayfs as an ordinary user in peer_fs_tests.
#include "WineProgramFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

TEST(WineProgramFile, MappingLines) {
  const struct {
    const char *line;
    bool parsed;
    std::uint64_t start, end, offset;
    bool executable;
    unsigned major, minor;
    std::uint64_t inode;
    const char *path;
  } cases[] = {
      {"140000000-140001000 r--p 00000000 fe:00 10952946                         /tmp/LOG2/Hamlogw.exe", true,
       0x140000000, 0x140001000, 0, false, 0xfe, 0, 10952946, "/tmp/LOG2/Hamlogw.exe"},
      {"7f153c636000-7f153c698000 r-xp 0000a000 fe:00 14886053   /usr/lib/wine/x86_64-unix/ntdll.so", true,
       0x7f153c636000, 0x7f153c698000, 0xa000, true, 0xfe, 0, 14886053, "/usr/lib/wine/x86_64-unix/ntdll.so"},
      // Blanks in a folder's name stay in the path, as does the mark of a removed file.
      {"400000-401000 r--p 00000000 103:02 77  /home/ham/ハム ログ/Hamlogw.exe (deleted)", true, 0x400000, 0x401000, 0,
       false, 0x103, 2, 77, "/home/ham/ハム ログ/Hamlogw.exe (deleted)"},
      {"7ffd1000-7ffd2000 rw-p 00000000 00:00 0 ", true, 0x7ffd1000, 0x7ffd2000, 0, false, 0, 0, 0, ""},
      {"7ffd1000-7ffd2000 rw-p 00000000 00:00 0", false, 0, 0, 0, false, 0, 0, 0, ""},
      {"", false, 0, 0, 0, false, 0, 0, 0, ""},
      {"zz-7ffd2000 rw-p 00000000 00:00 0 ", false, 0, 0, 0, false, 0, 0, 0, ""},
      {"1000-2000 rw-p 00000000 fe 12 /x", false, 0, 0, 0, false, 0, 0, 0, ""},
      {"1000-2000 rw-p 00000000 fe:00 1x /x", false, 0, 0, 0, false, 0, 0, 0, ""},
  };
  for (const auto &c : cases) {
    const std::optional<ProcessMapping> m = ParseProcessMapping(QByteArray(c.line));
    ASSERT_EQ(m.has_value(), c.parsed) << c.line;
    if (!m) continue;
    EXPECT_EQ(m->start, c.start) << c.line;
    EXPECT_EQ(m->end, c.end) << c.line;
    EXPECT_EQ(m->offset, c.offset) << c.line;
    EXPECT_EQ(m->executable, c.executable) << c.line;
    EXPECT_EQ(m->major, c.major) << c.line;
    EXPECT_EQ(m->minor, c.minor) << c.line;
    EXPECT_EQ(m->inode, c.inode) << c.line;
    EXPECT_EQ(m->path, QByteArray(c.path)) << c.line;
  }
}

// A file is the same through every path that reaches it, and stays itself when its folder is
// renamed; another file under its old name is another file.
TEST(WineProgramFile, IdentityFollowsTheFileNotItsPath) {
#ifdef _WIN32
  GTEST_SKIP() << "a running program's folder cannot be renamed on Windows";
#endif
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString old = tmp.filePath(QStringLiteral("old"));
  ASSERT_TRUE(QDir().mkpath(old));
  QFile exe(old + QStringLiteral("/Hamlogw.exe"));
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  ASSERT_TRUE(QFile::link(old, tmp.filePath(QStringLiteral("link"))));
  const std::optional<FileIdentity> first = IdentityOfFile(exe.fileName());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(IdentityOfFile(tmp.filePath(QStringLiteral("link/Hamlogw.exe"))), first);
  ASSERT_TRUE(QDir(tmp.path()).rename(QStringLiteral("old"), QStringLiteral("new")));
  EXPECT_EQ(IdentityOfFile(tmp.filePath(QStringLiteral("new/Hamlogw.exe"))), first);
  EXPECT_FALSE(IdentityOfFile(exe.fileName()).has_value());
  ASSERT_TRUE(QDir().mkpath(old));
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.close();
  EXPECT_NE(IdentityOfFile(exe.fileName()), first);
  EXPECT_FALSE(IdentityOfFile(QString()).has_value());
  // No process has Wine's library at address 0, nor a program there.
  WineProcessScan scan;
  EXPECT_FALSE(scan.ProgramFile(0, 0, QStringLiteral("Hamlogw.exe")).has_value());
  EXPECT_FALSE(scan.ProgramFile(0x140000000, 1, QStringLiteral("Hamlogw.exe")).has_value());
}

#ifdef __linux__
// A file this process maps, as Wine maps a program's file, and how the system names that
// mapping now.
class OwnMapping {
 public:
  explicit OwnMapping(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    at_ = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
  }
  ~OwnMapping() {
    if (at_ != MAP_FAILED) ::munmap(at_, 4096);
  }
  OwnMapping(const OwnMapping &) = delete;
  OwnMapping &operator=(const OwnMapping &) = delete;

  std::optional<ProcessMapping> Now() const {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (at_ == MAP_FAILED || !maps.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray &line : maps.readAll().split('\n')) {
      const std::optional<ProcessMapping> m = ParseProcessMapping(line);
      if (m && m->start == reinterpret_cast<std::uintptr_t>(at_)) return m;
    }
    return std::nullopt;
  }

 private:
  void *at_ = MAP_FAILED;
};

bool WriteFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A mapped file is told where the system names it now: under a second name it has two; its
// folder renamed, it lies where the folder is; replaced, it lay in that folder and is removed;
// with the folder gone too, it is not told. A line whose device or inode is not the file's is
// never taken for it, whatever the path says. A file whose own name ends as the system marks
// a removed one is itself.
TEST(WineProgramFile, AMappedFileIsToldWhereTheSystemNamesIt) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QDir dir(tmp.path());
  ASSERT_TRUE(dir.mkdir(QStringLiteral("here")) && dir.mkdir(QStringLiteral("other")));
  const QString exe = tmp.filePath(QStringLiteral("here/Hamlogw.exe"));
  ASSERT_TRUE(WriteFile(exe, QByteArray(8192, 'M')));
  const std::optional<FileIdentity> file = IdentityOfFile(exe), here = IdentityOfFile(tmp.filePath(QStringLiteral("here")));
  ASSERT_TRUE(file && here);
  const OwnMapping mapping(exe);
  const auto told = [&] {
    const std::optional<ProcessMapping> m = mapping.Now();
    return m ? FileOfMapping(*m) : std::nullopt;
  };

  std::optional<RunningProgramFile> now = told();
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->file, *file);
  EXPECT_EQ(now->folder, *here);
  EXPECT_EQ(now->path, exe);
  EXPECT_EQ(now->names, 1u);
  EXPECT_FALSE(now->removed);

  ASSERT_EQ(::link(QFile::encodeName(exe).constData(),
                   QFile::encodeName(tmp.filePath(QStringLiteral("other/Hamlogw.exe"))).constData()),
            0);
  ASSERT_TRUE(told().has_value());
  EXPECT_EQ(told()->names, 2u);

  ASSERT_TRUE(dir.rename(QStringLiteral("here"), QStringLiteral("moved")));
  const QString moved = tmp.filePath(QStringLiteral("moved/Hamlogw.exe"));
  now = told();
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->path, moved);
  EXPECT_EQ(now->folder, *here);
  EXPECT_EQ(now->file, *file);

  // Lines that name the file's path with another file's device or inode.
  std::optional<ProcessMapping> m = mapping.Now();
  ASSERT_TRUE(m.has_value());
  ProcessMapping otherDevice = *m, otherInode = *m;
  otherDevice.minor += 1;
  otherInode.inode += 1;
  EXPECT_FALSE(FileOfMapping(otherDevice).has_value());
  EXPECT_FALSE(FileOfMapping(otherInode).has_value());

  // Replaced, as an update replaces a program's file.
  const QString update = tmp.filePath(QStringLiteral("moved/update.tmp"));
  ASSERT_TRUE(WriteFile(update, QByteArray(8192, 'N')));
  ASSERT_EQ(::rename(QFile::encodeName(update).constData(), QFile::encodeName(moved).constData()), 0);
  now = told();
  ASSERT_TRUE(now.has_value());
  EXPECT_TRUE(now->removed);
  EXPECT_EQ(now->path, moved);
  EXPECT_EQ(now->folder, *here);

  ASSERT_TRUE(QDir(tmp.filePath(QStringLiteral("moved"))).removeRecursively());
  EXPECT_FALSE(told().has_value());

  const QString marked = tmp.filePath(QStringLiteral("other/Hamlogw.exe (deleted)"));
  ASSERT_TRUE(WriteFile(marked, QByteArray(8192, 'D')));
  const OwnMapping markedMapping(marked);
  const std::optional<ProcessMapping> markedLine = markedMapping.Now();
  ASSERT_TRUE(markedLine.has_value());
  now = FileOfMapping(*markedLine);
  ASSERT_TRUE(now.has_value());
  EXPECT_FALSE(now->removed);
  EXPECT_EQ(now->path, marked);
  EXPECT_EQ(now->file, IdentityOfFile(marked));
}
#endif

}  // namespace
