#include "FileReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#endif

namespace {

// Where a chain of links at `path` leads, as far as it goes; the path itself when no link
// stands there.
QString FollowLinks(const QString &path) {
  QFileInfo info(path);
  for (int hops = 0; info.isSymLink() && hops < 128; ++hops) info.setFile(info.symLinkTarget());
  return info.filePath();
}

QString RandomSuffix() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString suffix(6, Qt::Uninitialized);
  for (QChar &c : suffix) c = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
  return suffix;
}

// Whether the file's bytes are on the disk: a disk that takes them into its cache may
// still refuse them there (a full network share, a quota).
bool SyncToDisk(QFile &file, QString *error) {
#ifdef _WIN32
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())))) return true;
  *error = qt_error_string(int(GetLastError()));
  return false;
#else
  // A file system that cannot sync says so with EINVAL: its data is as safe as it gets.
#ifdef __linux__
  if (::fdatasync(file.handle()) == 0 || errno == EINVAL) return true;
#else
  if (::fsync(file.handle()) == 0 || errno == EINVAL) return true;
#endif
  *error = qt_error_string(errno);
  return false;
#endif
}

// Renames `from` over `to`, which may exist; a link at `to` is replaced, not followed.
bool RenameOver(const QString &from, const QString &to, QString *error) {
#ifdef _WIN32
  if (MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                  reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = qt_error_string(int(GetLastError()));
  return false;
#else
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  *error = qt_error_string(errno);
  return false;
#endif
}

}  // namespace

FileReplacement::FileReplacement(const QString &path, Links links) : path_(path), links_(links), final_(path) {}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open() {
  Discard();
  error_.clear();
  final_ = links_ == Links::Follow ? FollowLinks(path_) : path_;
  const QFileInfo existing(final_);
  // A folder stays; a link to one is replaced as any other link.
  if (existing.isDir() && !existing.isSymLink()) {
    error_ = QStringLiteral("同じ名前のﾌｫﾙﾀﾞがあります");
    return false;
  }
  if (!OpenUnnamed() && !OpenNamed()) return false;
  open_ = true;
  // A file replaced keeps who may read and write it; where the system refuses that (a
  // file system without permissions), the new file keeps the default.
  if (existing.isFile() && !existing.isSymLink()) file_.setPermissions(existing.permissions());
  file_.unsetError();
  return true;
}

bool FileReplacement::OpenUnnamed() {
#ifdef O_TMPFILE
  // A file without a name in the folder (Linux): a process killed while it writes leaves
  // nothing behind. The system's default permissions for a new file.
  const QByteArray folder = QFile::encodeName(QFileInfo(final_).absolutePath());
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;  // a file system without them; a missing folder fails below too
  if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  named_.clear();
  return true;
#else
  return false;
#endif
}

bool FileReplacement::OpenNamed() {
  // A name of its own beside the final one, made only where none was (NewOnly), so that it
  // is never another's file; the system's default permissions for a new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = final_ + QLatin1Char('.') + RandomSuffix();
    file_.setFileName(name);
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      named_ = name;
      return true;
    }
    const QFileInfo taken(name);
    if (!taken.exists() && !taken.isSymLink()) break;  // refused for another reason than the name
  }
  error_ = file_.errorString();
  return false;
}

bool FileReplacement::GiveName() {
  if (!named_.isEmpty()) return true;
#ifdef O_TMPFILE
  // Linked under a name of its own beside the final one: a link never replaces a name, and
  // the final one may be taken. Through the process's own view of the handle, or, where
  // that is missing, by the handle itself (which the system allows to root only).
  const QByteArray handle = "/proc/self/fd/" + QByteArray::number(file_.handle());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = final_ + QLatin1Char('.') + RandomSuffix();
    const QByteArray encoded = QFile::encodeName(name);
    int linked = ::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, encoded.constData(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno != EEXIST) linked = ::linkat(file_.handle(), "", AT_FDCWD, encoded.constData(), AT_EMPTY_PATH);
    if (linked == 0) {
      named_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error_ = qt_error_string(errno);
#endif
  return false;
}

QString FileReplacement::TemporaryPath() {
  if (!open_ || !GiveName()) return QString();
  return named_;
}

bool FileReplacement::Commit(const QDateTime &modified) {
  if (!open_) return false;
  bool ok = file_.error() == QFileDevice::NoError;
  if (!ok) error_ = file_.errorString();
  if (ok && modified.isValid() && !file_.setFileTime(modified, QFileDevice::FileModificationTime)) {
    error_ = file_.errorString();
    ok = false;
  }
  ok = ok && SyncToDisk(file_, &error_) && GiveName();
  if (ok) {
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
      error_ = file_.errorString();
      ok = false;
    }
  }
  ok = ok && RenameOver(named_, final_, &error_);
  if (!ok) {
    Discard();
    return false;
  }
  open_ = false;
  named_.clear();
  return true;
}

QString FileReplacement::ErrorString() const {
  if (!error_.isEmpty()) return error_;
  return file_.error() != QFileDevice::NoError ? file_.errorString() : QString();
}

void FileReplacement::Discard() {
  if (!open_) return;
  open_ = false;
  file_.close();  // an unnamed file goes with its handle
  if (!named_.isEmpty()) QFile::remove(named_);
  named_.clear();
}
