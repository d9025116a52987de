// The file a program under Wine runs from, known by the file itself rather than by the path
// it was started from. Wine keeps that path for the life of the program, so once its folder
// has been renamed or moved the path names nothing, or another folder made under the old
// name; the system, which maps the program's file into the program's memory, always has the
// file itself, and says where it lies now.
//
// Which Unix process a Wine program is, our helper tells by an address of Wine's Unix-side
// ntdll in it (that library lies at another place in every process, unless address-space
// randomisation is off for it); Linux shows each process's mappings under /proc, to their
// owner without further rights. Elsewhere nothing is known.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// A file as the file system knows it, the same under every path that reaches it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity &) const = default;
};

// The identity of the file or folder at `path` (links followed); none when there is none, or
// where the system does not tell.
std::optional<FileIdentity> IdentityOfFile(const QString &path);

// The program file a process runs from, as it lies now.
struct RunningProgramFile {
  FileIdentity file;    // zero for a removed file
  FileIdentity folder;  // the folder the system names the file in
  QString path;         // where the system names it now (a removed file: where it lay)
  // How many names the file has. The system names a file of several names (hard links) by
  // one of them, the one Wine opened first, whichever name the program was started by.
  std::uint64_t names = 1;
  // Removed (or replaced) since the program started: `folder` and `path` say where it lay
  // when it was.
  bool removed = false;
};

// One line of a process's mappings ("start-end perms offset major:minor inode path").
struct ProcessMapping {
  std::uint64_t start = 0, end = 0, offset = 0;
  bool executable = false;
  unsigned major = 0, minor = 0;
  std::uint64_t inode = 0;
  QByteArray path;  // as the system names the file now, a newline written as "\012"
};
std::optional<ProcessMapping> ParseProcessMapping(const QByteArray &line);

// The file a mapping of one of our processes is of, by the path the system gives for it:
// none when that path leads to another file, or, for a removed file, when the folder it lay
// in is gone. btrfs numbers the devices of a mapping and of stat() apart (the file system's
// and the subvolume's), and overlayfs may name a mapped file by its layer's: where stat()
// does not give the mapping's device, the file is mapped here as well and told by this
// process's own mapping.
std::optional<RunningProgramFile> FileOfMapping(const ProcessMapping &mapping);

// The Wine programs of this user as the system shows them, each process read once for the
// life of the object: a search for a receiver's window looks at the same young programs
// again and again while it waits, and a process's mappings take long to read. Each look (a
// window list of our helper) lists the processes again for new ones, and reads again those
// that had not mapped what they are asked for yet (ones in their start).
class WineProcessScan {
 public:
  WineProcessScan();
  ~WineProcessScan();
  WineProcessScan(const WineProcessScan &) = delete;
  WineProcessScan &operator=(const WineProcessScan &) = delete;

  // The programs asked for from now on are of a new look at the session.
  void NextLook();

  // The program file of the Wine process in which Wine's Unix-side ntdll lies at
  // `unixAnchor`, mapped there from `imageBase` on (FileOfMapping). Processes with that
  // library at the same place (randomisation off) are told apart by the file mapped there:
  // one file, or one whose name is `startedName` (the name the program was started by, in any
  // case). None when no process of ours has it, or they cannot be told apart.
  std::optional<RunningProgramFile> ProgramFile(std::uint64_t imageBase, std::uint64_t unixAnchor,
                                                const QString &startedName);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};
