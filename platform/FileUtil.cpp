#include "FileUtil.h"

#include "FileReplacement.h"
#include "RegularFile.h"
#include "SideBySide.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#include <iterator>
#else
#include <unistd.h>
#include <climits>
#endif

namespace {

// A path as the system names it.
std::filesystem::path SystemPath(const QString &path) {
#ifdef _WIN32
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A file without any write permission stands for Windows' read-only attribute, which
// stops even an administrator from replacing it; root on Linux would replace it anyway.
bool IsReadOnlyFile(const QString &path) {
  const QFileInfo info(path);
  // WriteUser is left out: it tells what the current user may do, and root may do all.
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return info.exists() && !info.isDir() && !(info.permissions() & anyWrite);
}

bool RemoveEntry(const QString &path) {
  if (QFile::remove(path)) return true;
  // A read-only file cannot be deleted on Windows; make it writable and try again.
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  return QFile::remove(path);
}

// Removes the contents of `dir` without ever following a link out of it.
bool RemoveContents(const QString &dir) {
  bool ok = true;
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString entry = it.next();
    const QFileInfo info(entry);
    if (info.isSymLink() || info.isJunction() || !info.isDir()) {
      ok = RemoveEntry(entry) && ok;
    } else {
      ok = RemoveContents(entry) && ok;
      ok = QDir().rmdir(entry) && ok;
    }
  }
  return ok;
}

}  // namespace

QString FindFileNoCase(const QString &folder, const QString &name) {
  const QDir dir(folder);
  const QString exact = dir.filePath(name);
  if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink()) return exact;
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString &entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return exact;
}

bool CopyFileKeepTime(const QString &src, const QString &dst) {
  return CopyFileKeepTime(src, dst, FileWriteMode::Replace);
}

bool CopyFileKeepTime(const QString &src, const QString &dst, FileWriteMode mode, FileOwner owner) {
  QFile in(src);
  if (OpenRegularFile(in, QIODevice::ReadOnly | QIODevice::Unbuffered) != RegularFileOpen::Opened) return false;
  const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);

  FileWriter out(dst, mode, owner);
  if (!out.Open()) return false;
  QByteArray buffer(8 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 got = in.read(buffer.data(), buffer.size());
    if (got < 0) return false;  // the writer discards what it wrote (Replace)
    if (got == 0) break;
    if (!out.Write(buffer.constData(), static_cast<size_t>(got))) return false;
  }
  return out.Commit(modified);
}

QString FileStamp(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists() || info.isDir()) return QString();
  return info.lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') +
         QString::number(info.size());
}

bool WriteFileAtomically(const QString &path, const QByteArray &data) {
  // Unbuffered, through FileWriter: a write the disk refuses (full, or past a size
  // limit) fails at once. A buffered QSaveFile would meet the refusal only in the flush
  // inside commit(), which does not check it, and an empty file would replace the old one.
  FileWriter file(path, FileWriteMode::Replace);
  return file.Open() && file.Write(data.constData(), static_cast<size_t>(data.size())) && file.Commit();
}

bool WriteChosenFile(const QString &path, const QByteArray &data, QString *notAFile) {
  if (notAFile) notAFile->clear();
  FileWriter file(path, FileWriteMode::Replace, FileOwner::User);
  if (file.Open() && file.Write(data.constData(), static_cast<size_t>(data.size())) && file.Commit()) return true;
  if (notAFile && file.NotAFile()) *notAFile = ChosenNameNotAFileText(path);
  return false;
}

FileWriter::FileWriter(const QString &path, FileWriteMode mode, FileOwner owner)
    : path_(path), mode_(mode), owner_(owner) {}

FileWriter::~FileWriter() = default;  // a replacement not committed removes its new file

bool FileWriter::Open() {
  if (owner_ == FileOwner::User && !NotAFileKindAt(path_).isEmpty()) {
    notAFile_ = true;
    return false;
  }
  const QFileInfo existing(path_);
  // The program's own name is replaced where it stands, a link too; the user's is
  // followed, and what it leads to must be a file that may be replaced.
  const bool link = owner_ == FileOwner::Program && existing.isSymLink();
  if (!link && IsReadOnlyFile(path_)) {
    readOnly_ = true;
    return false;
  }
  // Something that is not a file (a FIFO, a device, a socket) is never written into: a
  // FIFO takes bytes until its buffer is full and then waits for a reader. The program's
  // own is replaced, in either mode, as a file would be.
  const bool notAFile = existing.exists() && !existing.isFile() && !existing.isDir();
  if (mode_ == FileWriteMode::Overwrite && !notAFile && !link) {
    // ReadWrite opens without cutting the file; Commit sets its length.
    overwrite_ = std::make_unique<QFile>(path_);
    switch (OpenRegularFile(*overwrite_, QIODevice::ReadWrite | QIODevice::Unbuffered)) {
      case RegularFileOpen::Opened:
        return true;
      case RegularFileOpen::Failed:
        return false;
      case RegularFileOpen::NotAFile:  // a folder, or no file since the look: replaced
        overwrite_.reset();
        break;
    }
  }
  replace_ = std::make_unique<FileReplacement>(
      path_, owner_ == FileOwner::User ? FileReplacement::Links::Follow : FileReplacement::Links::Replace);
  return replace_->Open();
}

QString FileWriter::TemporaryPath() { return replace_ ? replace_->TemporaryPath() : QString(); }

bool FileWriter::Write(const void *data, size_t bytes) {
  QFileDevice *file = replace_ ? static_cast<QFileDevice *>(&replace_->File()) : overwrite_.get();
  if (failed_ || file == nullptr || !file->isOpen()) return false;
  const char *p = static_cast<const char *>(data);
  while (bytes > 0) {
    const qint64 n = file->write(p, static_cast<qint64>(std::min<size_t>(bytes, size_t{1} << 30)));
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    bytes -= static_cast<size_t>(n);
    written_ += n;
  }
  return true;
}

bool FileRange::Write(const void *data, size_t bytes) {
  if (failed_ || bytes > left_) {
    failed_ = true;
    return false;
  }
  if (sequential_ != nullptr) {
    failed_ = !sequential_->Write(data, bytes);
  } else {
    const char *p = static_cast<const char *>(data);
    for (size_t rest = bytes; rest > 0 && !failed_;) {
      const qint64 n = file_->write(p, static_cast<qint64>(std::min<size_t>(rest, size_t{1} << 30)));
      failed_ = n <= 0;
      if (n > 0) {
        p += n;
        rest -= static_cast<size_t>(n);
      }
    }
  }
  if (!failed_) left_ -= bytes;
  return !failed_;
}

bool FileWriter::WriteInParts(const std::vector<size_t> &sizes,
                              const std::function<bool(size_t part, FileRange &out)> &fill) {
  if (failed_ || (!replace_ && !overwrite_)) return false;
  std::vector<qint64> offsets(sizes.size());
  qint64 end = written_;
  for (size_t p = 0; p < sizes.size(); ++p) {
    offsets[p] = end;
    end += static_cast<qint64>(sizes[p]);
  }
  // Side by side only into room the file already has: new room is allocated under the
  // file's lock, and writers side by side would only spin on each other there.
  if (replace_ || sizes.size() < 2 || overwrite_->size() < end) {
    for (size_t p = 0; p < sizes.size() && !failed_; ++p) {
      FileRange out(this, nullptr, sizes[p]);
      if (!fill(p, out) || out.failed_ || out.left_ != 0) failed_ = true;
    }
    return !failed_;
  }
  std::vector<char> ok(sizes.size(), 0);
  const auto run = [&](size_t p) noexcept {
    try {
      QFile file(path_);
      if (OpenRegularFile(file, QIODevice::ReadWrite | QIODevice::Unbuffered) != RegularFileOpen::Opened ||
          !file.seek(offsets[p]))
        return;
      FileRange out(nullptr, &file, sizes[p]);
      ok[p] = fill(p, out) && !out.failed_ && out.left_ == 0;
    } catch (...) {
    }
  };
  RunSideBySide(sizes.size(), run);
  for (char k : ok) failed_ = failed_ || !k;
  // The main handle writes on after the parts.
  if (!failed_ && !overwrite_->seek(end)) failed_ = true;
  if (!failed_) written_ = end;
  return !failed_;
}

bool FileWriter::Commit(const QDateTime &modified) {
  if (failed_) return false;
  // The time is set on the new file, so the file gets it with the rename.
  if (replace_) return committed_ = replace_->Commit(modified);
  if (!overwrite_ || !overwrite_->isOpen()) return false;
  committed_ = overwrite_->resize(written_) && overwrite_->flush() &&
               (!modified.isValid() || overwrite_->setFileTime(modified, QFileDevice::FileModificationTime));
  overwrite_->close();
  return committed_;
}

QString FileWriter::ErrorString() const {
  if (readOnly_) return QStringLiteral("読み取り専用のﾌｧｲﾙです");
  if (replace_) return replace_->ErrorString();
  return overwrite_ ? overwrite_->errorString() : QString();
}

bool ClearFolderInside(const QString &folder, const QString &root) {
  // Links are resolved on the system's names, which need not be text: a program folder named
  // in bytes that are not UTF-8 is reached through its lasting path, and its resolved path
  // cannot come back as a QString.
  std::error_code error;
  const std::filesystem::path canonicalRoot = std::filesystem::canonical(SystemPath(root), error);
  if (error || !std::filesystem::is_directory(canonicalRoot, error)) return false;
  const QFileInfo folderInfo(folder);
  if (!folderInfo.exists() && !folderInfo.isSymLink()) return true;
  const std::filesystem::path canonicalFolder = std::filesystem::canonical(SystemPath(folder), error);
  if (error || !std::filesystem::is_directory(canonicalFolder, error)) return false;
  const std::filesystem::path below = canonicalFolder.lexically_relative(canonicalRoot);
  if (below.empty() || *below.begin() == "..") return false;
  // Emptied where the links lead, or through the path given where that place has no name
  // as text.
  const QString resolved = folderInfo.canonicalFilePath();
  return RemoveContents(!resolved.isEmpty() && SystemPath(resolved) == canonicalFolder ? resolved : folder);
}
