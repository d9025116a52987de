// A file made anew under a name, whole or not at all: its bytes go to a new file beside
// the name, which takes the name in one rename once it is complete, so the name holds
// the old file whole until then and keeps it when anything fails. QSaveFile does the
// same, but it always follows a link at the name and writes where the link leads; here
// the caller says whether a link is followed (a name the user chose that links to a file
// of theirs) or replaced itself (the program's own names, whose files are never written
// outside their folder). Whether a file may be replaced at all (read-only, no file) is
// the caller's question (FileWriter).
//
//   FileReplacement file(path, FileReplacement::Links::Replace);
//   if (file.Open() && file.File().write(bytes) == bytes.size() && file.Commit()) ...
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

class FileReplacement {
 public:
  enum class Links { Replace, Follow };
  FileReplacement(const QString &path, Links links);
  ~FileReplacement();  // a new file that did not take the name is removed
  FileReplacement(const FileReplacement &) = delete;
  FileReplacement &operator=(const FileReplacement &) = delete;

  // Makes the new file, empty, in the folder of the name it is to take, with the
  // permissions of the file it replaces (the system's default for a new one). Where the
  // system allows, it has no name until Commit (a process killed meanwhile leaves
  // nothing), else a name of its own beside the final one. False when the folder is
  // missing or refuses it, or a folder has the name.
  bool Open();
  // The new file, open for writing, unbuffered.
  QFile &File() { return file_; }
  // Its name, which it is given now if it has none: for a writer that opens the file by
  // its name itself (Qt's printer). Empty when it cannot have one.
  QString TemporaryPath();
  // The name the new file takes: the path, or where its links lead when they are followed.
  QString FinalPath() const { return final_; }
  // Puts the new file in place: on the disk (synced), with the given last-write time when
  // it is valid, then renamed over the name. False when any of that fails; the name then
  // holds what it held, and the new file is removed.
  bool Commit(const QDateTime &modified = QDateTime());
  // Why the last step failed, in words.
  QString ErrorString() const;

 private:
  bool OpenUnnamed();
  bool OpenNamed();
  bool GiveName();
  void Discard();

  QString path_;
  Links links_;
  QString final_;
  QFile file_;
  QString named_;  // the new file's name, once it has one
  QString error_;
  bool open_ = false;
};
