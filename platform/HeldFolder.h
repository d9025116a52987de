// A folder that the program holds while it runs, known by the folder itself rather than by
// its path. The program folder is such a folder: the settings, the start-up cache and every
// other data file are written below it, and they must go to the folder the program was
// started from, wherever that folder is now:
// - renamed or moved while the program runs (a newer release unpacked where the old one
//   was): the folder is followed to where it is now, and a new folder made under the old
//   name is never taken for it;
// - moved where no path of this process leads (into a folder it may not enter): the
//   folder is still there and is reached through the descriptor, so every road (a write,
//   the close, a child started in it) finds it alike;
// - removed: nothing is made again at the old place. Path() then leads into the removed
//   folder itself, below which the system lets nothing be made, so every write fails
//   instead of building the tree anew; Gone() says so, for a message.
//
// POSIX: a path-only descriptor of the folder (it needs no right to read the folder),
// not inherited by the processes the program starts. The path is checked against the
// descriptor on each call; where the system tells the path of a descriptor (Linux), a
// folder that has moved is found there. Windows does not let a folder be renamed or
// removed while a program in it runs, so the path stands.
//
// A POSIX name is bytes, and a folder unpacked from an archive made on Windows may be
// named in Shift-JIS or another code page: bytes that are not UTF-8, which a QString
// cannot give back to the system. The folder is therefore known by its bytes, and where
// they are not UTF-8 every path of this process's own into it leads through the descriptor
// (Linux); the name is shown with each such byte as "%" and two hexadecimal digits.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

class HeldFolder {
 public:
  // Holds the folder at `path`; a path that names no folder is taken as it is, unheld.
  explicit HeldFolder(const QString &path);
  // The same for a path given as the system's bytes, which need not be UTF-8 (on Windows,
  // whose names are UTF-16, the path in UTF-8).
  struct NativePath {
    QByteArray bytes;
  };
  explicit HeldFolder(const NativePath &path);
  static NativePath NativePathOf(const QString &path);
  ~HeldFolder();
  HeldFolder(const HeldFolder &) = delete;
  HeldFolder &operator=(const HeldFolder &) = delete;

  // Where the folder is now (no trailing separator), as a path that leads there for this
  // process's own file calls. For a removed folder, a path below which nothing can be made.
  // Where no path as text leads there (a name that is not UTF-8, or a folder moved where no
  // path of this process leads), the lasting path (Linux), which means the folder only
  // inside this process.
  QString Path();
  // Where the folder is now (or was last seen, once removed) for the user and for the
  // settings file: its path with each byte outside UTF-8 as "%XX" (ShownName).
  QString ShownPath();
  // A path's bytes as text: UTF-8 decoded, each other byte as "%" and two hexadecimal
  // digits (upper case), so that the name is told apart and no byte is lost from view.
  static QString ShownName(const QByteArray &bytes);
  // Whether a path's bytes come back unchanged through a QString, as Qt's file functions
  // and other programs given a path as text take it: whether the name is UTF-8.
  static bool IsText(const QByteArray &bytes);
  // The path as text, where it leads to the folder: one that another program may be given.
  // Empty where none does (the name is not UTF-8, no path leads there, or it was removed).
  QString PathForOthers();
  // The same as the system's bytes, also for a name that is not UTF-8 (a browser takes a
  // file's address so); empty where no path leads there.
  QByteArray BytesForOthers();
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
  // The folder is there, but no path leads to it (a folder on the way may not be entered,
  // or the system does not name its place): only the descriptor reaches it.
  bool OutOfReach();
  // Whether `path` names this folder: by the file system's identity of the folder where it
  // is held, so that a path through a link, or with another spelling of the same folder,
  // counts; by the folder's canonical path otherwise.
  bool Is(const QString &path);
  // The paths at which the folder was seen before it moved, the latest first: a path
  // worked out at such a place (another program started from the folder then) still
  // names what is in the folder. Spelled as ShownPath spells them.
  QStringList FormerPaths();
  bool Held() const;

 private:
  // Here: the path leads there. Held: only the descriptor does (moved where no path of this
  // process leads). Gone: removed.
  enum class Whereabouts { Here, Held, Gone };
  Whereabouts Find();
  // The path that leads into the folder where it is now, as text (with the mutex held).
  QString Reachable(Whereabouts where) const;

  QMutex mutex_;
  QString path_;  // as ShownName spells it on POSIX
  QStringList formerPaths_;
  std::atomic<bool> lastingPathGiven_ = false;
#ifndef _WIN32
  int fd_ = -1;
  QByteArray native_;  // path_ as the system's bytes
  unsigned long long device_ = 0, inode_ = 0;
#endif
};
