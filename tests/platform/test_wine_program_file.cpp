// The program file of a Wine process as the system shows it: the lines of a process's
// mappings. The whole way, from our helper under Wine to the file, is tested in tests/peer.
#include "WineProgramFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
  EXPECT_FALSE(WineProgramFile(0, 0).has_value());
  EXPECT_FALSE(WineProgramFile(0x140000000, 1).has_value());
}

}  // namespace
