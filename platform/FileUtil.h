// File helpers with the Windows semantics the program expects: file names are
// case-insensitive ("HAMLOG.hdb" and "hamlog.hdb" are one file), a copy keeps the
// last-write time as CopyFile does, files are replaced atomically, and a recursive
// delete never leaves the data folder.
// Paths use Qt's '/' separator, which Qt accepts on every platform; convert with
// QDir::toNativeSeparators only for display.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Path of the entry of `folder` whose name equals `name` ignoring case (an exact
// match wins; among several case variants the first in name order); folder + name
// when there is none. `name` is one path component.
QString FindFileNoCase(const QString &folder, const QString &name);

// How a file is written. Replace goes through a temporary file renamed over the old
// one, so the old file stays whole until the new one is complete. Overwrite writes into
// the existing file (made when missing) and then cuts it to the new length: for a file
// of hundreds of megabytes that spares the system freeing the old file's pages and
// allocating new ones (seconds on a busy machine), but a write that fails part-way
// leaves a damaged file. Overwrite is only for files that nothing takes for whole
// unless told so: the start-up cache's files (their stamps are withdrawn before the
// write) and the import's working copy (removed when the import fails).
enum class FileWriteMode { Replace, Overwrite };

// Whose name a file is written under. The program's own files below its data folder:
// an entry there that is not a file (a FIFO, a device, a socket left at one of its names)
// is the program's to replace, and so is a link, which is replaced itself and never
// written through: what it leads to lies outside the program's folder (a logbook copy
// linked to Turbo HAMLOG's own file). A name the user chose or typed (a picture, an SPC
// file, a printout, a file beside one the user chose): such an entry is the user's (a
// device, a pipe another program reads, a socket), and is neither replaced nor written
// into; a link there to a file of the user's is followed, and that file replaced.
enum class FileOwner { Program, User };

// Copies src over dst (overwriting), keeping src's last-write time. The data goes to
// a temporary file beside dst that is then renamed over it, so on failure (false)
// dst is unchanged; with FileWriteMode::Overwrite it is written into dst instead (see
// FileWriter below). A read-only dst is not replaced, as CopyFile refuses it. Only a
// regular file is copied: a src that is anything else (a FIFO, a device, a folder) is
// refused unread (OpenRegularFile).
bool CopyFileKeepTime(const QString &src, const QString &dst);
bool CopyFileKeepTime(const QString &src, const QString &dst, FileWriteMode mode, FileOwner owner = FileOwner::Program);

// "yyyymmddhhnnss_size" of a file's last write (local time, to the second) and its size
// in bytes; "" when the file is missing or is a folder. A file edited in place on the
// same day keeps its size but not its time, so the seconds are part of the stamp.
QString FileStamp(const QString &path);

// Writes data to a temporary file beside path and renames it over path. False when
// the folder is missing, the existing file is read-only (no write permission for anyone,
// as Windows' read-only attribute, which stops an administrator too: so also for root) or
// the write fails; the previous file then stays whole.
bool WriteFileAtomically(const QString &path, const QByteArray &data);

// WriteFileAtomically to a name the user chose or typed (FileOwner::User): an entry there
// that is not a regular file is left as it is and nothing is written. False on failure;
// `notAFile` (when given) then holds the message saying that the chosen name is not a
// file (ChosenNameNotAFileText) when that was the reason, else is empty.
bool WriteChosenFile(const QString &path, const QByteArray &data, QString *notAFile = nullptr);

// A file being written in one of the modes, unbuffered (callers write large blocks).
// Nothing is final before Commit; a writer destroyed without Commit cancels (Replace:
// the old file stays; Overwrite: the file is damaged, as said above).
class FileWriter;
class FileReplacement;

// One range of a file written in parts (FileWriter::WriteInParts): takes the range's
// bytes in order.
class FileRange {
 public:
  bool Write(const void *data, size_t bytes);

 private:
  friend class FileWriter;
  FileRange(FileWriter *sequential, QFileDevice *file, size_t size)
      : sequential_(sequential), file_(file), left_(size) {}
  FileWriter *sequential_;  // Replace: the writer itself, in order
  QFileDevice *file_;       // Overwrite: a handle of the range's own, at its offset
  size_t left_;
  bool failed_ = false;
};

class FileWriter {
 public:
  FileWriter(const QString &path, FileWriteMode mode, FileOwner owner = FileOwner::Program);
  ~FileWriter();
  FileWriter(const FileWriter &) = delete;
  FileWriter &operator=(const FileWriter &) = delete;

  // False when the file cannot be opened for writing (also a read-only file). An entry
  // that is not a file (a FIFO, a device, a socket) is never written into: the program's
  // own is replaced in either mode, as is a link at its name, the user's refused
  // (NotAFile).
  bool Open();
  // Open refused the user's entry that is not a file.
  bool NotAFile() const { return notAFile_; }
  // Replace mode: the new file that Commit puts in place of the old, for a writer that
  // opens the file by its name itself (Qt's printer); empty otherwise.
  QString TemporaryPath();
  bool Write(const void *data, size_t bytes);
  // Writes what follows in parts of sizes[0], sizes[1], ... bytes: `fill(p, out)` hands
  // part p's bytes in order to `out` and returns false to give up. In Overwrite mode,
  // over an old file at least as long, the parts go side by side, each on a thread of
  // its own (the first on the calling one) with a handle of its own on the file, so a
  // large file is prepared and copied into the system's cache on several processors;
  // otherwise they follow one another. False when a part
  // gave up, was not filled to its size or could not be written; the writer has then
  // failed, as after a failed Write.
  bool WriteInParts(const std::vector<size_t> &sizes, const std::function<bool(size_t part, FileRange &out)> &fill);
  // Makes the written bytes the file's content, with the given last-write time when it
  // is valid; false when that fails.
  bool Commit(const QDateTime &modified = QDateTime());
  QString ErrorString() const;

 private:
  QString path_;
  FileWriteMode mode_;
  FileOwner owner_;
  bool notAFile_ = false;
  bool readOnly_ = false;
  std::unique_ptr<FileReplacement> replace_;
  std::unique_ptr<QFile> overwrite_;
  qint64 written_ = 0;
  bool failed_ = false;
  bool committed_ = false;
  friend class FileRange;
};

// Removes everything inside `folder` (the folder itself stays) when folder lies at or
// below `root` after resolving links; refuses (returns false) otherwise. Links inside
// are removed, never followed. True also when folder does not exist (nothing to
// remove); false when an entry could not be removed.
bool ClearFolderInside(const QString &folder, const QString &root);
