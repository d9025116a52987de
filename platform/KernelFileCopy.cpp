#include "KernelFileCopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "RegularFile.h"

#include <cstdint>
#include <memory>

#ifdef __linux__
#include <unistd.h>
#include <cerrno>
#endif

namespace {

// No write permission for anyone: the read-only attribute of the file's Windows form.
bool WithoutWritePermission(const QString &path) {
  const QFileInfo info(path);
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return info.exists() && !info.isDir() && !(info.permissions() & anyWrite);
}

// Copies from `in` at inOffset to `out` at outOffset up to the end of `in`, through a
// buffer; advances both offsets. False when a read or a write fails.
bool CopyThroughBuffer(QFile &in, QFile &out, int64_t &inOffset, int64_t &outOffset) {
  if (!in.seek(inOffset) || !out.seek(outOffset)) return false;
  // Left uninitialised: after a copy in the kernel the first read finds the end at once,
  // and no page of the buffer is ever touched.
  constexpr qint64 kBuffer = qint64{8} << 20;
  const std::unique_ptr<char[]> buffer(new char[kBuffer]);
  for (;;) {
    const qint64 got = in.read(buffer.get(), kBuffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (out.write(buffer.get(), got) != got) return false;
    inOffset += got;
    outOffset += got;
  }
}

#ifdef __linux__
// The kernel's copy from the start of `in` into `out`, as far as it goes. False on a
// failed write (no room, a file-size limit, an I/O error); true when it copied to the
// end or cannot copy between these files, the offsets telling how far it came.
bool CopyInKernel(int in, int out, int64_t &inOffset, int64_t &outOffset) {
  constexpr size_t kChunk = size_t{1} << 30;
  for (;;) {
    loff_t from = inOffset, to = outOffset;
    const ssize_t n = copy_file_range(in, &from, out, &to, kChunk, 0);
    if (n > 0) {
      inOffset = from;
      outOffset = to;
      continue;
    }
    if (n == 0) return true;  // the end, or a file whose size the system does not know
    if (errno == EINTR) continue;
    // Not between these files (other file systems, special files, an old kernel): the
    // buffer copies the rest.
    return errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF ||
           errno == EPERM || errno == ETXTBSY;
  }
}
#endif

}  // namespace

bool CopyFileInto(const QString &src, const QString &dst) {
  QFile in(src);
  if (OpenRegularFile(in, QIODevice::ReadOnly | QIODevice::Unbuffered) != RegularFileOpen::Opened) return false;
  if (WithoutWritePermission(dst)) return false;
  QFile out(dst);
  // ReadWrite opens without cutting the file; its length is set at the end. A FIFO in
  // its place would take the bytes until its buffer is full and then wait.
  if (OpenRegularFile(out, QIODevice::ReadWrite | QIODevice::Unbuffered) != RegularFileOpen::Opened) return false;
  const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);

  int64_t inOffset = 0, outOffset = 0;
#ifdef __linux__
  if (!CopyInKernel(in.handle(), out.handle(), inOffset, outOffset)) return false;
#endif
  // Whatever the kernel left (all of it where it cannot copy): a file such as those of
  // /proc reports no size, and only reading finds its end.
  if (!CopyThroughBuffer(in, out, inOffset, outOffset)) return false;
  return out.resize(outOffset) && out.setFileTime(modified, QFileDevice::FileModificationTime);
}
