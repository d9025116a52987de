// An exclusive lock on a file that the system holds for this process and frees when the
// process ends, however it ends (a crash or SIGKILL included): a lock that outlived its
// owner would keep a folder locked for good. It stands in for a named mutex of the
// system, but is bound to a file rather than to a name, so the environment (TMPDIR,
// HOME, a session's namespace) cannot make two processes see two different locks for
// one file, and two paths to one file (a symbolic link) are one lock.
//
// The file also carries a short note of its owner's (how later starts can reach it),
// readable by everyone while the lock is held. The file itself is never removed: a
// remove would let a process that opened the old file and one that makes a new one
// both hold "the" lock.
//
// POSIX: flock() on a descriptor that is not inherited by child processes (a helper or
// a browser the program starts must not keep the lock after the program has gone).
// Windows: LockFileEx on a byte range far past the note, which is then still readable.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class ProcessLock {
 public:
  enum class Outcome {
    Taken,          // this process now holds the lock
    HeldElsewhere,  // another process holds it
    Unavailable,    // the file can be neither made nor opened (no lock either way)
  };

  ProcessLock() = default;
  ~ProcessLock();
  ProcessLock(const ProcessLock &) = delete;
  ProcessLock &operator=(const ProcessLock &) = delete;

  // Tries once, without waiting; makes the file when it is missing.
  Outcome TryLock(const QString &path);
  bool Held() const;
  // Replaces the note (the lock must be held); false when it could not be written.
  bool WriteNote(const QByteArray &note);
  // Frees the lock; the file and its note stay.
  void Unlock();

  // The note of the file at `path`, whoever holds it; nullopt when it cannot be read.
  static std::optional<QByteArray> ReadNote(const QString &path);

 private:
#ifdef _WIN32
  void *handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};
