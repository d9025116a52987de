// A folder that the program holds while it runs, known by the folder itself rather than by
// its path. The program folder is such a folder: the settings, the start-up cache and every
// other data file are written below it, and they must go to the folder the program was
// started from, wherever that folder is now:
// - renamed or moved while the program runs (a newer release unpacked where the old one
//   was): the folder is followed to where it is now, and a new folder made under the old
//   name is never taken for it;
// - removed: nothing is made again at the old place. Path() then leads into the removed
//   folder itself, below which the system lets nothing be made, so every write fails
//   instead of building the tree anew; Gone() says so, for a message.
//
// POSIX: a path-only descriptor of the folder (it needs no right to read the folder),
// not inherited by the processes the program starts. The path is checked against the
// descriptor on each call; where the system tells the path of a descriptor (Linux), a
// folder that has moved is found there. Windows does not let a folder be renamed or
// removed while a program in it runs, so the path stands.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

class HeldFolder {
 public:
  // Holds the folder at `path`; a path that names no folder is taken as it is, unheld.
  explicit HeldFolder(const QString &path);
  ~HeldFolder();
  HeldFolder(const HeldFolder &) = delete;
  HeldFolder &operator=(const HeldFolder &) = delete;

  // Where the folder is now (no trailing separator). For a removed folder, a path below
  // which nothing can be made.
  QString Path();
  // A path that leads into the folder itself as long as the program runs, wherever the
  // folder is then: for a writer that is given a path once and keeps it (the embedded
  // browsers' profiles). Not for showing: on Linux it names the descriptor. Where the
  // system has no such path, Path().
  QString LastingPath();
  // LastingPath has been handed out: the folder must stay held for as long as a writer
  // may keep that path.
  bool LastingPathGiven() const { return lastingPathGiven_; }
  // The folder has been removed.
  bool Gone();
  // The last path at which the folder was seen: for a message about a removed folder.
  QString LastPath();
  // Whether `path` names this folder: by the file system's identity of the folder where it
  // is held, so that a path through a link, or with another spelling of the same folder,
  // counts; by the folder's canonical path otherwise.
  bool Is(const QString &path);
  // The paths at which the folder was seen before it moved, the latest first: a path
  // worked out at such a place (another program started from the folder then) still
  // names what is in the folder.
  QStringList FormerPaths();
  bool Held() const;

 private:
  enum class Whereabouts { Here, Gone };
  Whereabouts Find();

  QMutex mutex_;
  QString path_;
  QStringList formerPaths_;
  std::atomic<bool> lastingPathGiven_ = false;
#ifndef _WIN32
  int fd_ = -1;
  unsigned long long device_ = 0, inode_ = 0;
#endif
};
