// The lock that guards a program folder: one holder at a time, whether the other try comes
// from this process, another one or another account, whatever lies in the folder and
// whatever path leads to it; freed when the holder is killed, even while a child the holder
// started lives on.
#include "FolderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>

extern char **environ;

namespace {

constexpr uid_t kOtherAccount = 65534;  // nobody

// A child that takes the lock of `folder`, starts a long sleep of its own (which inherits
// whatever descriptors the child lets it) and then waits to be killed. The parent reads one
// byte from `ready` once the lock is held; the sleep's process ID follows.
pid_t StartHolder(const QString &folder, int ready[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  close(ready[0]);
  FolderLock lock;
  const char taken = lock.TryLock(folder) == FolderLock::Outcome::Taken ? 'T' : 'F';
  char sleepArg0[] = "sleep", sleepArg1[] = "60";
  char *argv[] = {sleepArg0, sleepArg1, nullptr};
  pid_t sleeper = 0;
  posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ);
  (void)!write(ready[1], &taken, 1);
  (void)!write(ready[1], &sleeper, sizeof sleeper);
  for (;;) pause();
}

// What a try on `folder` gives in a process of another account.
FolderLock::Outcome TryAsOtherAccount(const QString &folder) {
  int answer[2];
  if (pipe(answer) != 0) return FolderLock::Outcome::Unavailable;
  const pid_t pid = fork();
  if (pid == 0) {
    close(answer[0]);
    char outcome = 'X';
    if (setgid(kOtherAccount) == 0 && setuid(kOtherAccount) == 0) {
      FolderLock lock;
      outcome = static_cast<char>('0' + static_cast<int>(lock.TryLock(folder)));
    }
    (void)!write(answer[1], &outcome, 1);
    _exit(0);
  }
  close(answer[1]);
  char outcome = 'X';
  (void)!read(answer[0], &outcome, 1);
  close(answer[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_NE(outcome, 'X') << "the child could not become another account";
  return static_cast<FolderLock::Outcome>(outcome - '0');
}

}  // namespace

TEST(FolderLock, OneHolderAtATimeThroughEveryPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("program");
  ASSERT_TRUE(QDir().mkpath(folder));
  FolderLock first, second;
  ASSERT_EQ(first.TryLock(folder), FolderLock::Outcome::Taken);
  EXPECT_TRUE(first.Held());
  // A second lock of the same folder, in this very process, is another holder.
  EXPECT_EQ(second.TryLock(folder), FolderLock::Outcome::HeldElsewhere);
  EXPECT_FALSE(second.Held());
  // Through a symbolic link, a "./" or a ".." the folder is the same, and so is the lock.
  const QString link = dir.filePath("link");
  ASSERT_TRUE(QFile::link(folder, link));
  for (const QString &path : {link, folder + "/.", dir.filePath("program/../program")})
    EXPECT_EQ(second.TryLock(path), FolderLock::Outcome::HeldElsewhere) << path.toStdString();
  EXPECT_EQ(FolderLock::FolderKey(link), FolderLock::FolderKey(folder));
  EXPECT_NE(FolderLock::FolderKey(dir.path()), FolderLock::FolderKey(folder));
  // Freed, it is taken at once, and nothing was left in the folder.
  first.Unlock();
  EXPECT_FALSE(first.Held());
  EXPECT_EQ(second.TryLock(folder), FolderLock::Outcome::Taken);
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
}

// Whatever happens to the files in the folder, and whoever made them, the lock holds: the
// leftovers of a file-based guard (a lock file deleted, one of another account, a directory
// of that name) and a folder that others may only read.
TEST(FolderLock, FilesInTheFolderAndOtherAccountsDoNotMatter) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to try the lock as another account";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString folder = dir.path();
  const QString lockFile = dir.filePath("KESTOVA.lock");
  const struct {
    const char *what;
    std::function<void()> change;
  } rows[] = {
      {"a lock file of this account, mode 0644",
       [&] {
         QFile f(lockFile);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
       }},
      {"the lock file deleted", [&] { ASSERT_TRUE(QFile::remove(lockFile)); }},
      {"a directory of that name", [&] { ASSERT_TRUE(QDir().mkpath(lockFile)); }},
      {"the folder read-only", [&] { ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0); }},
  };
  FolderLock holder;
  ASSERT_EQ(holder.TryLock(folder), FolderLock::Outcome::Taken);
  for (const auto &row : rows) {
    SCOPED_TRACE(row.what);
    row.change();
    FolderLock mine;
    EXPECT_EQ(mine.TryLock(folder), FolderLock::Outcome::HeldElsewhere);
    EXPECT_EQ(TryAsOtherAccount(folder), FolderLock::Outcome::HeldElsewhere);
  }
  // The other account holds it once this one has let it go, and this one then waits its turn.
  holder.Unlock();
  EXPECT_EQ(TryAsOtherAccount(folder), FolderLock::Outcome::Taken);
  chmod(QFile::encodeName(folder).constData(), 0755);
}

// Where the folder cannot be locked at all, the outcome says so and why, and no lock is held.
TEST(FolderLock, AFolderThatCannotBeLockedSaysWhy) {
  FolderLock lock;
  EXPECT_EQ(lock.TryLock("/nonexistent-folder-of-kestova"), FolderLock::Outcome::Unavailable);
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.Problem().isEmpty());
  // A folder that may be entered but not read (mode 0311) gives another account no lock.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to try the lock as another account";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0311), 0);
  EXPECT_EQ(TryAsOtherAccount(dir.path()), FolderLock::Outcome::Unavailable);
  // Once the folder may be read, the same try holds the lock.
  ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  EXPECT_EQ(TryAsOtherAccount(dir.path()), FolderLock::Outcome::Taken);
  EXPECT_EQ(lock.TryLock(dir.path()), FolderLock::Outcome::Taken);
  EXPECT_TRUE(lock.Problem().isEmpty());
}

TEST(FolderLock, AKilledHolderFreesTheLockThoughItsChildLivesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = StartHolder(dir.path(), ready);
  ASSERT_GT(holder, 0);
  close(ready[1]);
  char taken = 0;
  pid_t sleeper = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(read(ready[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
  close(ready[0]);
  ASSERT_EQ(taken, 'T');
  ASSERT_GT(sleeper, 0);

  FolderLock lock;
  EXPECT_EQ(lock.TryLock(dir.path()), FolderLock::Outcome::HeldElsewhere);
  kill(holder, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The sleep still runs, and holds no share of the lock.
  EXPECT_EQ(kill(sleeper, 0), 0);
  EXPECT_EQ(lock.TryLock(dir.path()), FolderLock::Outcome::Taken);
  kill(sleeper, SIGKILL);
}
