#include "FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

FolderLock::~FolderLock() { Unlock(); }

QString FolderLock::FolderKey(const QString &folder) {
#ifndef _WIN32
  // The folder itself, as the lock is bound to it: its device and inode, which a start
  // learns without the right to read the folder. A renamed folder keeps its key, a new
  // folder under the old name gets another, and every path to one folder (a link, a bind
  // mount) gives the same.
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
    const QByteArray identity = QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
                                QByteArray::number(static_cast<qulonglong>(st.st_ino));
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(32));
  }
#endif
  QString path = QDir::cleanPath(QDir(folder).absolutePath());
  const QString canonical = QDir(path).canonicalPath();
  if (!canonical.isEmpty()) path = canonical;
  const QByteArray hash = QCryptographicHash::hash(path.toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
  return QString::fromLatin1(hash.left(32));
}

#ifdef _WIN32

namespace {

QString SystemMessage(DWORD error) {
  wchar_t *text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
  QString message = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
  LocalFree(text);
  return message;
}

}  // namespace

FolderLock::Outcome FolderLock::TryLock(const QString &folder) {
  Unlock();
  problem_.clear();
  // The global namespace, so that a second account meets the same mutex; the handle is not
  // inherited by the processes the program starts.
  const QString name = QStringLiteral("Global\\KESTOVA_ZEBROK_") + FolderKey(folder);
  HANDLE h = CreateMutexW(nullptr, TRUE, reinterpret_cast<const wchar_t *>(name.utf16()));
  const DWORD error = GetLastError();
  if (h && error == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    return Outcome::HeldElsewhere;
  }
  if (!h) {
    // Another account's mutex that this one may not open.
    if (error == ERROR_ACCESS_DENIED) return Outcome::HeldElsewhere;
    problem_ = SystemMessage(error);
    return Outcome::Unavailable;
  }
  handle_ = h;
  return Outcome::Taken;
}

bool FolderLock::Held() const { return handle_ != nullptr; }

void FolderLock::Unlock() {
  if (!handle_) return;
  HANDLE h = static_cast<HANDLE>(handle_);
  ReleaseMutex(h);
  CloseHandle(h);
  handle_ = nullptr;
}

#else

FolderLock::Outcome FolderLock::TryLock(const QString &folder) {
  Unlock();
  problem_.clear();
  const QByteArray name = QFile::encodeName(folder);
  int fd;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    problem_ = QString::fromLocal8Bit(std::strerror(errno));
    return Outcome::Unavailable;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
    problem_ = QString::fromLocal8Bit(std::strerror(error));
    return Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Taken;
}

bool FolderLock::Held() const { return fd_ >= 0; }

void FolderLock::Unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

#endif
