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
#include <cstdlib>
#endif

namespace {

#ifdef __linux__
// The path through which the system reaches a descriptor's folder itself, wherever it is.
QString DescriptorPath(int fd) { return QStringLiteral("/proc/self/fd/%1").arg(fd); }
#endif

#ifndef _WIN32
// A path's bytes without links, "." and "..": as the program takes its own folder, since
// a path that another program reports for a file of the folder is spelled so.
QByteArray Canonical(const QByteArray &bytes) {
  char resolved[PATH_MAX + 1];
  return ::realpath(bytes.constData(), resolved) ? QByteArray(resolved) : bytes;
}
#endif

}  // namespace

QString HeldFolder::ShownName(const QByteArray &bytes) {
  QString shown;
  for (qsizetype i = 0; i < bytes.size();) {
    // The shortest run of bytes from here that is one UTF-8 character, if any.
    qsizetype length = 1;
    for (; length <= 4 && i + length <= bytes.size(); ++length) {
      const QByteArray character = bytes.mid(i, length);
      if (QString::fromUtf8(character).toUtf8() == character) break;
    }
    if (length <= 4 && i + length <= bytes.size()) {
      shown += QString::fromUtf8(bytes.mid(i, length));
    } else {
      length = 1;
      shown += QLatin1Char('%') + QString::number(quint8(bytes[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    i += length;
  }
  return shown;
}

bool HeldFolder::IsText(const QByteArray &bytes) { return QFile::encodeName(QFile::decodeName(bytes)) == bytes; }

HeldFolder::NativePath HeldFolder::NativePathOf(const QString &path) {
#ifndef _WIN32
  return {QFile::encodeName(path)};
#else
  return {path.toUtf8()};
#endif
}

HeldFolder::HeldFolder(const QString &path)
    : HeldFolder(NativePathOf(QDir::cleanPath(QDir::fromNativeSeparators(path)))) {}

HeldFolder::HeldFolder(const NativePath &path) {
#ifndef _WIN32
  native_ = path.bytes;
  path_ = ShownName(native_);
#ifdef O_PATH
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  int fd;
  do {
    fd = ::open(native_.constData(), kFlags);
  } while (fd < 0 && errno == EINTR);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0) {
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    native_ = Canonical(native_);
    path_ = ShownName(native_);
  } else if (fd >= 0) {
    ::close(fd);
  }
#else
  path_ = QString::fromUtf8(path.bytes);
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
  if (::stat(native_.constData(), &st) == 0 && same(st)) return Whereabouts::Here;
  struct stat held {};
  // A removed folder keeps no link: nothing can be made in it any more.
  const bool removed = ::fstat(fd_, &held) == 0 && held.st_nlink == 0;
#ifdef __linux__
  char target[PATH_MAX + 1];
  const ssize_t n = ::readlink(QFile::encodeName(DescriptorPath(fd_)).constData(), target, PATH_MAX);
  if (n > 0) {
    const QByteArray where(target, int(n));
    if (removed) {
      // Where it was when it was removed, for the message.
      static const QByteArray kDeleted(" (deleted)");
      if (where.startsWith('/') && where.endsWith(kDeleted)) {
        native_ = where.chopped(kDeleted.size());
        path_ = ShownName(native_);
      }
      return Whereabouts::Gone;
    }
    if (where.startsWith('/')) {
      // Where the system says it is, also when no path of this process leads there (a folder
      // it may not enter lies on the way): the folder is told by that place.
      if (where != native_) {
        const QString shown = ShownName(where);
        formerPaths_.removeAll(shown);
        formerPaths_.prepend(path_);
        native_ = where;
        path_ = shown;
      }
      return ::stat(where.constData(), &st) == 0 && same(st) ? Whereabouts::Here : Whereabouts::Held;
    }
  }
  // Somewhere the system does not name: still held, reached through the descriptor.
  return Whereabouts::Held;
#else
  if (removed) return Whereabouts::Gone;
#endif
#endif
  return Whereabouts::Here;
}

QString HeldFolder::Reachable(Whereabouts where) const {
#ifdef __linux__
  // A name that a QString cannot carry, or a place no path leads to, is reached through the
  // descriptor; so is a removed folder, below which nothing can be made.
  if (fd_ >= 0 && (where != Whereabouts::Here || !IsText(native_))) return DescriptorPath(fd_);
#else
  (void)where;
#endif
  return path_;
}

QString HeldFolder::Path() {
  QMutexLocker lock(&mutex_);
  return Reachable(Find());
}

QString HeldFolder::ShownPath() {
  QMutexLocker lock(&mutex_);
  Find();
  return path_;
}

QString HeldFolder::PathForOthers() {
  QMutexLocker lock(&mutex_);
#ifndef _WIN32
  if (Find() != Whereabouts::Here || !IsText(native_)) return QString();
#endif
  return path_;
}

QByteArray HeldFolder::BytesForOthers() {
  QMutexLocker lock(&mutex_);
#ifndef _WIN32
  return Find() == Whereabouts::Here ? native_ : QByteArray();
#else
  return path_.toUtf8();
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

bool HeldFolder::OutOfReach() {
  QMutexLocker lock(&mutex_);
  return Find() == Whereabouts::Held;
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
