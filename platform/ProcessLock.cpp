/*
 * Takes and frees an exclusive lock on a file for this process without waiting, and reads or
 * replaces the short note the file holds. TryLock drops any lock held before, opens or makes the
 * file and tries the lock once; on success it keeps the handle or descriptor that Held, WriteNote
 * and Unlock then use, and the destructor frees it. ReadNote opens the file on its own, so it
 * reads the note whoever holds the lock.
 */
#include "ProcessLock.h"

#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {

// Nobody's note is longer: it names a local socket or pipe.
constexpr qint64 kMaxNoteBytes = 4096;

}  // namespace

ProcessLock::~ProcessLock() { Unlock(); }

std::optional<QByteArray> ProcessLock::ReadNote(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // At most kMaxNoteBytes are read; anything past them is left out.
  return file.read(kMaxNoteBytes);
}

#ifdef _WIN32

namespace {

// The locked range lies beyond any note, so that reading the note is never refused.
constexpr DWORD kLockOffsetHigh = 0x40000000;

}  // namespace

ProcessLock::Outcome ProcessLock::TryLock(const QString &path) {
  // Freed first because a second open of the same file, even by this process, meets the earlier
  // lock and would read as HeldElsewhere.
  Unlock();
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Outcome::Unavailable;
  OVERLAPPED at{};
  // The one byte locked sits at OffsetHigh times 2^32, far past any note of at most 4096 bytes.
  at.OffsetHigh = kLockOffsetHigh;
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(h);
    // With LOCKFILE_FAIL_IMMEDIATELY these two errors mean another handle holds the range; any
    // other failure is Unavailable.
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Outcome::HeldElsewhere : Outcome::Unavailable;
  }
  handle_ = h;
  return Outcome::Taken;
}

bool ProcessLock::Held() const { return handle_ != nullptr; }

bool ProcessLock::WriteNote(const QByteArray &note) {
  if (!handle_ || note.size() > kMaxNoteBytes) return false;
  HANDLE h = static_cast<HANDLE>(handle_);
  LARGE_INTEGER start{};
  // Rewinds and cuts the file first, so a shorter note leaves no tail of a longer one.
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return false;
  DWORD written = 0;
  return WriteFile(h, note.constData(), static_cast<DWORD>(note.size()), &written, nullptr) &&
         written == static_cast<DWORD>(note.size());
}

void ProcessLock::Unlock() {
  if (!handle_) return;
  HANDLE h = static_cast<HANDLE>(handle_);
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  UnlockFileEx(h, 0, 1, 0, &at);
  CloseHandle(h);
  handle_ = nullptr;
}

#else

ProcessLock::Outcome ProcessLock::TryLock(const QString &path) {
  Unlock();
  const QByteArray name = QFile::encodeName(path);
  int fd;
  do {
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Outcome::Unavailable;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    // With LOCK_NB, EWOULDBLOCK means another open of the file holds the lock.
    return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Taken;
}

bool ProcessLock::Held() const { return fd_ >= 0; }

bool ProcessLock::WriteNote(const QByteArray &note) {
  if (fd_ < 0 || note.size() > kMaxNoteBytes) return false;
  // Cut, then write: a reader between the two sees no note, never a mix of two.
  if (::ftruncate(fd_, 0) != 0) return false;
  qsizetype done = 0;
  while (done < note.size()) {
    // pwrite at offset `done` writes from the file's start whatever its position, and the loop
    // carries on after short writes.
    const ssize_t n = ::pwrite(fd_, note.constData() + done, static_cast<size_t>(note.size() - done), done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

void ProcessLock::Unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

#endif
