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
//   HeldPath data = DataFolder::Root();  // a place of the data folder (DataFolder.h)
//   ... a prompt waits, the folder is renamed ...
//   QFile(data.Child("HAMLOG.hdb").Path());  // in the folder under its new name
#pragma once

#include <QString>

class HeldPath {
 public:
  HeldPath() = default;
  // Whether `path` lies in the program folder is decided now, by the folder's identity:
  // the path itself and each folder above it up to the root, as far as they exist, are
  // compared with the held program folder as the file system knows them, and the first that
  // is the program folder decides; so a path through a link to the folder, or through a
  // linked parent, counts as well, and one below a part that does not exist yet. A program
  // folder whose name is not UTF-8 cannot be reached by a path as text: a path that begins
  // with the folder as ShownPath spells it lies in it.
  explicit HeldPath(const QString &path);
  // A place in the program folder given by its part there ('/'-separated, empty for the
  // folder itself), with a final separator when asked for.
  static HeldPath BelowProgramFolder(const QString &below, bool finalSeparator = false);

  // Where the path leads now. In the program folder: with native separators and, when it
  // was given with one, a final separator; otherwise as given.
  QString Path() const;
  // The same for the user and for the settings file: in the program folder, with the
  // folder spelled as ProgramFolder::ShownPath spells it (a name that is not UTF-8 is read so by
  // the constructor); otherwise as given.
  QString ShownPath() const;
  // For a writer that keeps the path it is given (HeldFolder::LastingPath): in the program
  // folder, a path that leads there however the folder moves; otherwise as given. Never
  // for showing.
  QString LastingPath() const;
  // A place inside this one (a file of a folder), held the same way.
  HeldPath Child(const QString &name) const;
  // The part below the program folder with native separators (empty for the folder itself
  // or a path elsewhere): how a message names a file of the data folder.
  QString PartInProgramFolder() const;
  bool InProgramFolder() const { return inProgramFolder_; }
  bool IsEmpty() const { return given_.isEmpty() && !inProgramFolder_; }

 private:
  // `path` with native separators and, when the path was given with one, a final separator.
  QString AsGiven(const QString &path) const;

  QString given_;
  bool inProgramFolder_ = false;
  QString below_;  // the part below the program folder, '/'-separated; empty for the folder itself
  bool finalSeparator_ = false;
};
