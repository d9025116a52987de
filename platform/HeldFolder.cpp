#include "HeldFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#endif

namespace {

#ifdef __linux__
// The path through which the system reaches a descriptor's folder itself, wherever it is.
QString DescriptorPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }
#endif

}  // namespace

HeldFolder::HeldFolder(const QString &path) : path_(QDir::cleanPath(QDir::fromNativeSeparators(path))) {
#ifndef _WIN32
#ifdef O_PATH
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  int fd;
  do {
    fd = ::open(QFile::encodeName(path_).constData(), kFlags);
  } while (fd < 0 && errno == EINTR);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    // Its path without links, as the program takes its own folder: a path that another
    // program reports for a file of the folder is spelled so.
    if (const QString canonical = QFileInfo(path_).canonicalFilePath(); !canonical.isEmpty()) path_ = canonical;
  } else if (fd >= 0) {
    ::close(fd);
  }
#endif
}

HeldFolder::~HeldFolder() {
#ifndef _WIN32
  if (fd_ >= 0) ::close(fd_);
#endif
}

bool HeldFolder::Held() const {
#ifndef _WIN32
  return fd_ >= 0;
#else
  return false;
#endif
}

HeldFolder::Whereabouts HeldFolder::Find() {
#ifndef _WIN32
  if (fd_ < 0) return Whereabouts::Here;
  struct stat st {};
  const auto same = [this](const struct stat &s) {
    return static_cast<unsigned long long>(s.st_dev) == device_ && static_cast<unsigned long long>(s.st_ino) == inode_;
  };
  if (::stat(QFile::encodeName(path_).constData(), &st) == 0 && same(st)) return Whereabouts::Here;
  struct stat held {};
  // A removed folder keeps no link: nothing can be made in it any more.
  const bool removed = ::fstat(fd_, &held) == 0 && held.st_nlink == 0;
#ifdef __linux__
  char target[PATH_MAX + 1];
  const ssize_t n = ::readlink(QFile::encodeName(DescriptorPath(fd_)).constData(), target, PATH_MAX);
  if (n > 0) {
    QString where = QFile::decodeName(QByteArray(target, int(n)));
    if (removed) {
      // Where it was when it was removed, for the message.
      static const QLatin1String kDeleted(" (deleted)");
      if (where.startsWith(QLatin1Char('/')) && where.endsWith(kDeleted)) path_ = where.chopped(kDeleted.size());
      return Whereabouts::Gone;
    }
    if (where.startsWith(QLatin1Char('/')) && ::stat(QFile::encodeName(where).constData(), &st) == 0 && same(st)) {
      formerPaths_.removeAll(where);
      formerPaths_.prepend(path_);
      path_ = where;
      return Whereabouts::Here;
    }
  }
  // Moved somewhere no path of this process leads to: as good as removed for it.
  return Whereabouts::Gone;
#else
  if (removed) return Whereabouts::Gone;
#endif
#endif
  return Whereabouts::Here;
}

QString HeldFolder::Path() {
  QMutexLocker lock(&mutex_);
  if (Find() == Whereabouts::Here) return path_;
#ifdef __linux__
  return DescriptorPath(fd_);
#else
  return path_;
#endif
}

QString HeldFolder::LastingPath() {
  lastingPathGiven_ = true;
#ifdef __linux__
  if (fd_ >= 0) return DescriptorPath(fd_);
#endif
  return Path();
}

bool HeldFolder::Gone() {
  QMutexLocker lock(&mutex_);
  return Find() == Whereabouts::Gone;
}

bool HeldFolder::Is(const QString &path) {
  if (path.isEmpty()) return false;
#ifndef _WIN32
  if (fd_ >= 0) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           static_cast<unsigned long long>(st.st_dev) == device_ &&
           static_cast<unsigned long long>(st.st_ino) == inode_;
  }
#endif
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() && canonical.compare(QFileInfo(Path()).canonicalFilePath(),
#ifdef _WIN32
                                                   Qt::CaseInsensitive
#else
                                                   Qt::CaseSensitive
#endif
                                                   ) == 0;
}

QStringList HeldFolder::FormerPaths() {
  QMutexLocker lock(&mutex_);
  Find();
  return formerPaths_;
}

QString HeldFolder::LastPath() {
  QMutexLocker lock(&mutex_);
  Find();
  return path_;
}
