// The file a program under Wine runs from, known by the file itself rather than by the path
// it was started from. Wine keeps that path for the life of the program, so once its folder
// has been renamed or moved the path names nothing, or another folder made under the old
// name; the system, which maps the program's file into the program's memory, always has the
// file itself, and says where it lies now.
//
// Which Unix process a Wine program is, our helper tells by an address of Wine's Unix-side
// ntdll in it (that library lies at another place in every process); Linux shows each
// process's mappings under /proc. Elsewhere nothing is known.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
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
  FileIdentity file;
  FileIdentity folder;  // the folder the file lies in now
  QString path;         // where it lies now
};

// The program file of the Wine process in which Wine's Unix-side ntdll lies at `unixAnchor`,
// mapped there from `imageBase` on: none when no process of ours (or more than one) has that
// library there, when its program is not mapped from a file, or when the file has been
// removed or the path the system gives for it leads to another file.
std::optional<RunningProgramFile> WineProgramFile(std::uint64_t imageBase, std::uint64_t unixAnchor);

// One line of a process's mappings ("start-end perms offset major:minor inode path").
struct ProcessMapping {
  std::uint64_t start = 0, end = 0, offset = 0;
  bool executable = false;
  unsigned major = 0, minor = 0;
  std::uint64_t inode = 0;
  QByteArray path;  // as the system names the file now, a newline written as "\012"
};
std::optional<ProcessMapping> ParseProcessMapping(const QByteArray &line);
