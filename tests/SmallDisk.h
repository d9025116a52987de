// A disk that refuses a write part-way, as a full one does: a small file system of the
// test's own (tmpfs, root only) and a file that fills it to its last byte.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of its own at `at` while it lives, of `size` (tmpfs's size= value,
// "1m"); `mounted` is false where the test may not mount one (it needs root).
struct SmallDisk {
  QByteArray path;
  bool mounted = false;
  SmallDisk(const QString &at, const char *size) : path(QFile::encodeName(at)) {
    QDir().mkpath(at);
    const QByteArray options = QByteArray("size=") + size;
    mounted = geteuid() == 0 && ::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(path.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;
};

// The file system of `folder` filled to its last byte by the file "filler" there; false
// when that file cannot be made.
inline bool FillDisk(const QString &folder) {
  const QByteArray filler = QFile::encodeName(folder + QStringLiteral("/filler"));
  const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  static char block[64 << 10];
  for (size_t size = sizeof block; size > 0;)
    if (::write(fd, block, size) < 0) size /= 2;  // full: smaller pieces fill the rest
  ::close(fd);
  return true;
}
