// Opening a file the program reads by a path from outside: a regular file opens, anything
// else at the path is refused at once and never read, a FIFO is not even opened, and a
// file swapped for a FIFO between the look and the open does not wait either. A test that
// waits here for good has found the fault; ctest's limit ends it.
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "NotAFile.h"

namespace {

// In a folder whose name holds 〜 and an emoji, as a user's folders may.
class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir(temp.path()).mkpath(folder)); }
  QTemporaryDir temp;
  const QString folder = QStringLiteral("運用〜ログ 📻");
  QDir dir{temp.filePath(folder)};
  QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

void Write(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST_F(RegularFileTest, RegularFilesOpenAndEverythingElseIsRefusedUnread) {
  Write(Path("file"), "bytes\r\n");
  Write(Path("empty"), "");
  ASSERT_EQ(::symlink(QFile::encodeName(Path("file")).constData(), QFile::encodeName(Path("link")).constData()), 0);
  for (NotAFileKind kind : AllNotAFileKinds())
    ASSERT_TRUE(MakeNotAFile(Path(NotAFileKindName(kind)), kind)) << NotAFileKindName(kind);
  ASSERT_TRUE(MakeNotAFile(Path("fifo-behind"), NotAFileKind::Fifo));
  ASSERT_EQ(::symlink("fifo-behind", QFile::encodeName(Path("link to FIFO")).constData()), 0);
  OpenWatch fifo(Path("FIFO")), fifoBehind(Path("fifo-behind"));
  QFile proc(QStringLiteral("/proc/self/cmdline"));
  ASSERT_TRUE(proc.open(QIODevice::ReadOnly));
  const QByteArray commandLine = proc.readAll();
  ASSERT_FALSE(commandLine.isEmpty());
  ASSERT_TRUE(fifo.Valid() && fifoBehind.Valid());

  const struct {
    QString path;
    RegularFileOpen outcome;
    QByteArray bytes;  // read when opened
  } cases[] = {
      {Path("file"), RegularFileOpen::Opened, "bytes\r\n"},
      {Path("empty"), RegularFileOpen::Opened, ""},
      {Path("link"), RegularFileOpen::Opened, "bytes\r\n"},
      // A file of the system that reports no size is still a regular file, read to its end.
      {QStringLiteral("/proc/self/cmdline"), RegularFileOpen::Opened, commandLine},
      {Path("missing"), RegularFileOpen::Failed, {}},
      {Path("FIFO"), RegularFileOpen::NotAFile, {}},
      {Path("link to FIFO"), RegularFileOpen::NotAFile, {}},
      {Path("link to a zero device"), RegularFileOpen::NotAFile, {}},
      {QStringLiteral("/dev/null"), RegularFileOpen::NotAFile, {}},
      {Path("folder"), RegularFileOpen::NotAFile, {}},
      {Path("socket"), RegularFileOpen::NotAFile, {}},
  };
  for (const auto &c : cases) {
    for (const QIODevice::OpenMode mode :
         std::initializer_list<QIODevice::OpenMode>{QIODevice::ReadOnly, QIODevice::ReadOnly | QIODevice::Unbuffered}) {
      const std::string name = c.path.toStdString();
      QFile file(c.path);
      QString reason;
      EXPECT_EQ(OpenRegularFile(file, mode, &reason), c.outcome) << name;
      EXPECT_EQ(file.isOpen(), c.outcome == RegularFileOpen::Opened) << name;
      EXPECT_EQ(reason.isEmpty(), c.outcome == RegularFileOpen::Opened) << name;
      EXPECT_TRUE(c.outcome != RegularFileOpen::NotAFile ||
                  reason.startsWith(QStringLiteral("通常のﾌｧｲﾙではありません")))
          << name;
      if (!file.isOpen()) continue;
      const QByteArray read = file.readAll();
      EXPECT_EQ(file.error(), QFileDevice::NoError) << name;
      EXPECT_EQ(read, c.bytes) << name;
    }
  }
  // A FIFO is looked at, never opened: a writer waiting on it is not let through to a
  // reader that goes away at once.
  EXPECT_FALSE(fifo.Opened());
  EXPECT_FALSE(fifoBehind.Opened());
}

// With WriteOnly a missing file is made and a regular file written into where it stands;
// nothing else at the path is opened for writing (a FIFO opened so would take the bytes
// until its buffer is full and then wait).
TEST_F(RegularFileTest, OpensForWritingOnlyRegularFiles) {
  Write(Path("file"), "old bytes");
  for (NotAFileKind kind : AllNotAFileKinds()) ASSERT_TRUE(MakeNotAFile(Path(NotAFileKindName(kind)), kind));
  OpenWatch fifo(Path("FIFO"));

  QFile existing(Path("file"));
  ASSERT_EQ(OpenRegularFile(existing, QIODevice::ReadWrite | QIODevice::Unbuffered), RegularFileOpen::Opened);
  EXPECT_EQ(existing.write("new"), 3);
  EXPECT_TRUE(existing.resize(3));
  EXPECT_TRUE(existing.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
  existing.close();
  QFile check(Path("file"));
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), "new");
  EXPECT_EQ(QFileInfo(Path("file")).lastModified(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));

  QFile made(Path("made"));
  ASSERT_EQ(OpenRegularFile(made, QIODevice::WriteOnly), RegularFileOpen::Opened);
  made.close();
  EXPECT_TRUE(QFileInfo(Path("made")).isFile());

  for (NotAFileKind kind : AllNotAFileKinds()) {
    QFile file(Path(NotAFileKindName(kind)));
    EXPECT_EQ(OpenRegularFile(file, QIODevice::ReadWrite), RegularFileOpen::NotAFile) << NotAFileKindName(kind);
    EXPECT_FALSE(file.isOpen());
  }
  EXPECT_FALSE(fifo.Opened());
}

// The path is looked at and then opened: a regular file that becomes a FIFO between the
// two is opened without waiting and refused. A link to a folder is switched between a
// folder that holds a regular file and one that holds a FIFO under the same name, until
// the FIFO has been opened (the switch fell between the look and the open) and the regular
// file has been; each open ends, with the regular file's bytes or refused.
TEST_F(RegularFileTest, AFileSwappedForAFifoBeforeTheOpenIsRefusedWithoutWaiting) {
  ASSERT_TRUE(dir.mkpath("regular") && dir.mkpath("fifo"));
  Write(Path("regular/entry"), "regular");
  ASSERT_TRUE(MakeNotAFile(Path("fifo/entry"), NotAFileKind::Fifo));
  OpenWatch watch(Path("fifo/entry"));
  ASSERT_TRUE(watch.Valid());
  const QByteArray link = QFile::encodeName(Path("now")), next = QFile::encodeName(Path("next"));
  ASSERT_EQ(::symlink("regular", link.constData()), 0);

  std::atomic<bool> stop{false};
  std::thread switcher([&] {
    for (bool toFifo = true; !stop.load(); toFifo = !toFifo) {
      ::unlink(next.constData());
      if (::symlink(toFifo ? "fifo" : "regular", next.constData()) == 0) ::rename(next.constData(), link.constData());
    }
  });
  int refused = 0, opened = 0;
  constexpr int kMostTries = 2000000;
  // Also on until a regular file has been opened: the first switch may fall between the
  // look and the open before any open found the regular file.
  for (int i = 0; i < kMostTries && !(watch.Opened() && opened > 0); ++i) {
    QFile file(Path("now/entry"));
    switch (OpenRegularFile(file, QIODevice::ReadOnly)) {
      case RegularFileOpen::Opened:
        ++opened;
        EXPECT_EQ(file.readAll(), "regular");
        break;
      case RegularFileOpen::NotAFile:
        ++refused;
        break;
      case RegularFileOpen::Failed:  // the link between its removal and its making
        break;
    }
  }
  stop = true;
  switcher.join();
  if (!watch.Opened()) GTEST_SKIP() << "the switch never fell between the look and the open";
  EXPECT_GT(refused, 0);
  EXPECT_GT(opened, 0);
}

}  // namespace
