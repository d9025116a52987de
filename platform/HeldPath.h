// A path the program works out at one moment and uses at a later one: an operation's data
// folder, the Turbo HAMLOG folder and the award file the settings name. The program folder
// may be renamed or moved in between, also while the start prompt or a message waits for
// the user, so a path at or below the program folder is kept by its place there and
// resolved through the held program folder (HeldFolder) at each use: it leads to where the
// folder is then, never into a new folder made under the old name, and into nothing once
// the folder has been removed. Any other path is kept as given.
//
// A folder or file the settings name in the program folder is thus a part of it: the
// Turbo HAMLOG folder is the program folder itself until the user chooses another, and a
// demo keeps its logbook and award file below it. They move with the folder, and the
// settings are saved with where they are then.
//
//   HeldPath data(DataPath("KESTOVA_DATA"));
//   ... a prompt waits, the folder is renamed ...
//   QFile(QDir(data.Path()).filePath("HAMLOG.hdb"));  // in the folder under its new name
#pragma once

#include <QString>

class HeldPath {
 public:
  HeldPath() = default;
  // Whether `path` lies in the program folder is decided now, against where the folder is
  // now: a path made from it (DataPath, ProgramFolder) always does.
  explicit HeldPath(const QString &path);

  // Where the path leads now. In the program folder: with native separators and, when it
  // was given with one, a final separator; otherwise as given.
  QString Path() const;
  bool InProgramFolder() const { return inProgramFolder_; }
  bool IsEmpty() const { return given_.isEmpty(); }

 private:
  QString given_;
  bool inProgramFolder_ = false;
  QString below_;  // the part below the program folder, '/'-separated; empty for the folder itself
  bool finalSeparator_ = false;
};
