// The import's working copy by the system's own copy: the bytes and the last-write time
// of the source over any destination, files the kernel cannot copy read instead, and
// the refusals and failed writes reported.
#include "KernelFileCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <random>

#include "NotAFile.h"

namespace {

QByteArray RandomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char &b : bytes) b = static_cast<char>(random());
  return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes, const QDateTime &modified = {}) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
    return false;
  return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray ReadFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class KernelFileCopyTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(KernelFileCopyTest, CopiesBytesAndTimeOverAnyDestination) {
  const QDateTime modified(QDate(2024, 5, 3), QTime(10, 20, 30));
  const struct {
    qsizetype size;
    qsizetype before;  // -1: no destination yet
  } cases[] = {{0, -1}, {1, 5}, {4096, -1}, {3 << 20, 10 << 20}, {(9 << 20) + 7, 100}};
  unsigned seed = 1;
  for (const auto &c : cases) {
    const QByteArray bytes = RandomBytes(c.size, seed++);
    ASSERT_TRUE(WriteFile(Path("src"), bytes, modified));
    QFile::remove(Path("dst"));
    if (c.before >= 0) {
      ASSERT_TRUE(WriteFile(Path("dst"), RandomBytes(c.before, seed++)));
    }
    ASSERT_TRUE(CopyFileInto(Path("src"), Path("dst"))) << c.size;
    EXPECT_EQ(ReadFile(Path("dst")), bytes) << c.size;
    EXPECT_EQ(QFileInfo(Path("dst")).lastModified(), modified) << c.size;
  }
}

// A file of /proc reports no size, and the kernel's copy takes nothing from it: the
// bytes come by reading.
TEST_F(KernelFileCopyTest, FileWithoutSizeIsCopiedByReading) {
  const QString status = QStringLiteral("/proc/self/cmdline");
  ASSERT_EQ(QFileInfo(status).size(), 0);
  ASSERT_TRUE(CopyFileInto(status, Path("dst")));
  const QByteArray copied = ReadFile(Path("dst"));
  EXPECT_FALSE(copied.isEmpty());
  EXPECT_EQ(copied, ReadFile(status));
}

// Neither side may be anything but a file: a FIFO as the source would hold the open until
// a writer came, a zero device would never end, and a FIFO as the destination would take a
// pipe's buffer and then wait. Each is refused untouched; the retry over files copies.
TEST_F(KernelFileCopyTest, EntriesThatAreNoFileAreRefusedOnEitherSide) {
  const QByteArray bytes = RandomBytes(1 << 20, 11);
  for (NotAFileKind kind : AllNotAFileKinds()) {
    const char *name = NotAFileKindName(kind);
    ASSERT_TRUE(MakeNotAFile(Path("src"), kind)) << name;
    ASSERT_TRUE(WriteFile(Path("dst"), "old"));
    EXPECT_FALSE(CopyFileInto(Path("src"), Path("dst"))) << name;
    EXPECT_EQ(ReadFile(Path("dst")), "old") << name;

    RemoveEntry(Path("src"));
    ASSERT_TRUE(WriteFile(Path("src"), bytes));
    ASSERT_TRUE(MakeNotAFile(Path("dst"), kind)) << name;
    OpenWatch watch(Path("dst"));
    EXPECT_FALSE(CopyFileInto(Path("src"), Path("dst"))) << name;
    EXPECT_FALSE(watch.Opened());
    // The caller removes a destination that failed; then the copy is made.
    RemoveEntry(Path("dst"));
    EXPECT_TRUE(CopyFileInto(Path("src"), Path("dst"))) << name;
    EXPECT_EQ(ReadFile(Path("dst")), bytes) << name;
  }
}

TEST_F(KernelFileCopyTest, RefusalsAndFailedWritesAreReported) {
  const QByteArray bytes = RandomBytes(3 << 20, 7);
  ASSERT_TRUE(WriteFile(Path("src"), bytes));
  EXPECT_FALSE(CopyFileInto(Path("missing"), Path("dst")));
  EXPECT_FALSE(QFileInfo::exists(Path("dst")));
  EXPECT_FALSE(CopyFileInto(dir.path(), Path("dst")));  // a folder

  // No write permission for anyone: refused, even for root, and left as it was.
  ASSERT_TRUE(WriteFile(Path("readonly"), "old"));
  ASSERT_TRUE(QFile::setPermissions(Path("readonly"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  EXPECT_FALSE(CopyFileInto(Path("src"), Path("readonly")));
  EXPECT_EQ(ReadFile(Path("readonly")), "old");

  // A file-size limit stops the write past it for root too (EFBIG, SIGXFSZ ignored), as
  // a full disk does.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit limited = old;
  limited.rlim_cur = 1 << 20;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool copied = CopyFileInto(Path("src"), Path("dst"));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(copied);
}

}  // namespace
