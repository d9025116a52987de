// An exclusive lock on a folder that the system holds for this process and frees when the
// process ends, however it ends (a crash or SIGKILL included): a lock that outlived its
// owner would keep a folder locked for good. It stands in for the named mutex that guards a
// program folder on Windows.
//
// POSIX: flock() on a read-only descriptor of the folder itself. Nothing is made, written or
// kept in the folder, so nothing that happens to a file there (a lock file deleted by a
// clean-up tool, one left by another account, a directory of that name, a full or read-only
// file system) can turn the lock off, and any account that may read the folder meets the
// same lock. It is bound to the folder, not to a name, so the environment (TMPDIR, HOME) cannot
// make two processes see two locks, and two paths to one folder (a symbolic link, a bind
// mount) are one lock. The descriptor is not inherited: a helper or a browser the program
// starts must not keep the lock after the program has gone.
// Windows: a named mutex in the global namespace, named after the folder's canonical path.
#pragma once

#include <QString>

class FolderLock {
 public:
  enum class Outcome {
    Taken,          // this process now holds the lock
    HeldElsewhere,  // another process (or another lock of this one) holds it
    Unavailable,    // the folder could not be locked at all; Problem() says why
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;

  // Tries once, without waiting.
  Outcome TryLock(const QString &folder);
  bool Held() const;
  // Frees the lock.
  void Unlock();
  // The system's reason of the last Unavailable, empty otherwise.
  QString Problem() const { return problem_; }

  // One text per folder, whatever path leads to it; fit for an object or socket name. It
  // follows what the lock follows: on POSIX the folder itself (device and inode, so it
  // stays with a renamed folder), on Windows its canonical path (links resolved, case
  // folded, since the system treats file names without regard to case).
  static QString FolderKey(const QString &folder);

 private:
  QString problem_;
#ifdef _WIN32
  void *handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};
