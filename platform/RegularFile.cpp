/*
 * Opens only regular files, and names what stands at a path otherwise, with one branch for Windows
 * and one for POSIX. OpenRegularFile looks at the path, opens it, and on POSIX looks at the opened
 * handle again before handing it to the QFile. NotAFileKindAt and NotAFileOrFolderAt only look at
 * the path. ChosenNameNotAFileText builds a message from NotAFileKindAt. Every refusal goes
 * through Refuse, which fills the reason when one was asked for.
 */
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {

QString NotAFileReason(const QString &kind) { return QStringLiteral("通常のﾌｧｲﾙではありません: %1").arg(kind); }

#ifndef _WIN32
// Called only for modes that are not regular files, so whatever is neither a folder, a FIFO nor a
// socket (character and block devices) is named a device.
QString KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("ﾌｫﾙﾀﾞ");
  if (S_ISFIFO(mode)) return QStringLiteral("名前付きﾊﾟｲﾌﾟ");
  if (S_ISSOCK(mode)) return QStringLiteral("ｿｹｯﾄ");
  return QStringLiteral("ﾃﾞﾊﾞｲｽ");
}
#endif

RegularFileOpen Refuse(QString *reason, const QString &why, RegularFileOpen outcome) {
  if (reason) *reason = why;
  return outcome;
}

}  // namespace

RegularFileOpen OpenRegularFile(QFile &file, QIODevice::OpenMode mode, QString *reason) {
#ifdef _WIN32
  if (QFileInfo(file.fileName()).isDir())
    return Refuse(reason, NotAFileReason(QStringLiteral("ﾌｫﾙﾀﾞ")), RegularFileOpen::NotAFile);
  if (!file.open(mode)) return Refuse(reason, file.errorString(), RegularFileOpen::Failed);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    file.close();
    return Refuse(reason, NotAFileReason(QStringLiteral("ﾃﾞﾊﾞｲｽ")), RegularFileOpen::NotAFile);
  }
  return RegularFileOpen::Opened;
#else
  const QByteArray name = QFile::encodeName(file.fileName());
  struct stat st {};
  // A failed stat, such as a missing file, is not a refusal: the open below then fails, or with
  // WriteOnly makes the file.
  if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return Refuse(reason, NotAFileReason(KindOf(st.st_mode)), RegularFileOpen::NotAFile);

  // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting; O_CLOEXEC keeps the
  // handle out of child processes.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode & QIODevice::WriteOnly) {
    // ReadWrite | Truncate, for example, gives O_RDWR | O_CREAT | O_TRUNC on top of the flags
    // above.
    flags |= ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT;
    if (mode & QIODevice::Truncate) flags |= O_TRUNC;
    if (mode & QIODevice::Append) flags |= O_APPEND;
  } else {
    flags |= O_RDONLY;
  }
  int fd;
  // An open cut short by a signal is tried again.
  do {
    fd = ::open(name.constData(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Refuse(reason, qt_error_string(errno), RegularFileOpen::Failed);
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Refuse(reason, qt_error_string(error), RegularFileOpen::Failed);
  }
  // The opened handle is looked at again, so something swapped in at the path after the stat is
  // refused here, before a byte is read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refuse(reason, NotAFileReason(KindOf(st.st_mode)), RegularFileOpen::NotAFile);
  }
  // A regular file ignores the flag; cleared all the same, so that nothing downstream
  // ever meets a read that gives up instead of waiting for the disk.
  const int status = ::fcntl(fd, F_GETFL);
  if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  // The handle goes to the QFile, which closes it.
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Refuse(reason, file.errorString(), RegularFileOpen::Failed);
  }
  return RegularFileOpen::Opened;
#endif
}

QString NotAFileKindAt(const QString &path) {
#ifdef _WIN32
  const QFileInfo info(path);
  if (!info.exists() || info.isFile()) return QString();
  return info.isDir() ? QStringLiteral("ﾌｫﾙﾀﾞ") : QStringLiteral("ﾃﾞﾊﾞｲｽ");
#else
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
  return KindOf(st.st_mode);
#endif
}

std::optional<QString> NotAFileOrFolderAt(const QByteArray &nativePath) {
#ifdef _WIN32
  QString path = QString::fromUtf8(nativePath);
  // A file: address writes a drive after a slash ("/C:/...").
  if (path.size() >= 3 && path.at(0) == u'/' && path.at(2) == u':') path.remove(0, 1);
  const QString kind = NotAFileKindAt(path);
  // NotAFileKindAt names folders too; they are left out here, so only what is neither a file nor a
  // folder gives a reason.
  if (kind.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
  return NotAFileReason(kind);
#else
  struct stat st {};
  // A path that cannot be looked at gives nullopt, as a regular file and a folder do.
  if (::stat(nativePath.constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return std::nullopt;
  return NotAFileReason(KindOf(st.st_mode));
#endif
}

// Empty for a regular file or when nothing is at the path, so the caller goes on. Otherwise the
// message holds the path with the system's separators and the kind.
QString ChosenNameNotAFileText(const QString &path) {
  const QString kind = NotAFileKindAt(path);
  if (kind.isEmpty()) return QString();
  return QStringLiteral(
             "%1\nはﾌｧｲﾙではありません（%2）。\nそのままにして、何も書き込んでいません。別の名前を指定してください。")
      .arg(QDir::toNativeSeparators(path), kind);
}
