// The lock that guards a program folder: one holder at a time, whether the other try
// comes from this process or another; its note readable while it is held; freed when the
// holder is killed, even while a child the holder started lives on.
#include "ProcessLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

extern char **environ;

namespace {

// A child that takes the lock of `path`, starts a long sleep of its own (which inherits
// whatever descriptors the child lets it) and then waits to be killed. The parent reads
// one byte from `ready` once the lock is held; the sleep's process ID follows.
pid_t StartHolder(const QString &path, int ready[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  close(ready[0]);
  ProcessLock lock;
  const char taken = lock.TryLock(path) == ProcessLock::Outcome::Taken ? 'T' : 'F';
  lock.WriteNote("holder");
  char sleepArg0[] = "sleep", sleepArg1[] = "60";
  char *argv[] = {sleepArg0, sleepArg1, nullptr};
  pid_t sleeper = 0;
  posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ);
  (void)!write(ready[1], &taken, 1);
  (void)!write(ready[1], &sleeper, sizeof sleeper);
  for (;;) pause();
}

}  // namespace

TEST(ProcessLock, OneHolderAtATimeAndTheNoteIsReadable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("KESTOVA.lock");
  ProcessLock first, second;
  ASSERT_EQ(first.TryLock(path), ProcessLock::Outcome::Taken);
  EXPECT_TRUE(first.Held());
  ASSERT_TRUE(first.WriteNote("/tmp/a/KESTOVA_ZEBROK_1"));
  // A second open of the same file, in this very process, is another holder.
  EXPECT_EQ(second.TryLock(path), ProcessLock::Outcome::HeldElsewhere);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(ProcessLock::ReadNote(path), QByteArray("/tmp/a/KESTOVA_ZEBROK_1"));
  // A shorter note replaces the longer one whole.
  ASSERT_TRUE(first.WriteNote("/b"));
  EXPECT_EQ(ProcessLock::ReadNote(path), QByteArray("/b"));
  // Through a symbolic link to the folder the file is the same, and so is the lock.
  const QString link = dir.filePath("link");
  ASSERT_TRUE(QFile::link(dir.path(), link));
  EXPECT_EQ(second.TryLock(QDir(link).filePath("KESTOVA.lock")), ProcessLock::Outcome::HeldElsewhere);
  // Freed, it is taken at once; the file and its note stay.
  first.Unlock();
  EXPECT_FALSE(first.Held());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(second.TryLock(path), ProcessLock::Outcome::Taken);
  EXPECT_EQ(ProcessLock::ReadNote(path), QByteArray("/b"));
}

TEST(ProcessLock, AFolderThatCannotHoldTheFileGivesNoLock) {
  ProcessLock lock;
  EXPECT_EQ(lock.TryLock("/nonexistent-folder-of-kestova/KESTOVA.lock"), ProcessLock::Outcome::Unavailable);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.WriteNote("x"));
  EXPECT_EQ(ProcessLock::ReadNote("/nonexistent-folder-of-kestova/KESTOVA.lock"), std::nullopt);
}

TEST(ProcessLock, AKilledHolderFreesTheLockThoughItsChildLivesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("KESTOVA.lock");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = StartHolder(path, ready);
  ASSERT_GT(holder, 0);
  close(ready[1]);
  char taken = 0;
  pid_t sleeper = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(read(ready[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  close(ready[0]);
  ASSERT_EQ(taken, 'T');
  ASSERT_GT(sleeper, 0);

  ProcessLock lock;
  EXPECT_EQ(lock.TryLock(path), ProcessLock::Outcome::HeldElsewhere);
  EXPECT_EQ(ProcessLock::ReadNote(path), QByteArray("holder"));
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The sleep still runs, and holds no share of the lock.
  EXPECT_EQ(kill(sleeper, 0), 0);
  EXPECT_EQ(lock.TryLock(path), ProcessLock::Outcome::Taken);
  kill(sleeper, SIGKILL);
}
