#include "WineProgramFile.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool ParseHex(const QByteArray &text, std::uint64_t &value) {
  bool ok = false;
  value = text.toULongLong(&ok, 16);
  return ok;
}

#ifdef __linux__
QByteArray ReadWholeFile(const QByteArray &path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray out;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, qsizetype(n));
  }
  ::close(fd);
  return out;
}

std::vector<ProcessMapping> MappingsOf(const QByteArray &pidDir) {
  std::vector<ProcessMapping> out;
  for (const QByteArray &line : ReadWholeFile(pidDir + "/maps").split('\n')) {
    if (auto mapping = ParseProcessMapping(line)) out.push_back(std::move(*mapping));
  }
  return out;
}

bool IsWineNtdll(const ProcessMapping &mapping, std::uint64_t address) {
  return mapping.executable && address >= mapping.start && address < mapping.end &&
         mapping.path.mid(mapping.path.lastIndexOf('/') + 1) == "ntdll.so";
}
#endif

#ifndef _WIN32
// The identity of what the system names by these bytes (links followed).
std::optional<FileIdentity> IdentityOfNative(const QByteArray &path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
#endif

}  // namespace

std::optional<ProcessMapping> ParseProcessMapping(const QByteArray &line) {
  // Five fields separated by blanks, then blanks up to the path (which may hold blanks).
  QList<QByteArray> fields;
  qsizetype at = 0;
  while (fields.size() < 5) {
    while (at < line.size() && line[at] == ' ') ++at;
    const qsizetype end = line.indexOf(' ', at);
    if (at >= line.size() || end < 0) return std::nullopt;
    fields.push_back(line.mid(at, end - at));
    at = end;
  }
  while (at < line.size() && line[at] == ' ') ++at;
  ProcessMapping m;
  const QList<QByteArray> range = fields[0].split('-');
  const QList<QByteArray> device = fields[3].split(':');
  std::uint64_t major = 0, minor = 0;
  if (range.size() != 2 || device.size() != 2 || fields[1].size() != 4 || !ParseHex(range[0], m.start) ||
      !ParseHex(range[1], m.end) || !ParseHex(fields[2], m.offset) || !ParseHex(device[0], major) ||
      !ParseHex(device[1], minor))
    return std::nullopt;
  bool ok = false;
  m.inode = fields[4].toULongLong(&ok);
  if (!ok) return std::nullopt;
  m.executable = fields[1][2] == 'x';
  m.major = unsigned(major);
  m.minor = unsigned(minor);
  m.path = line.mid(at);
  return m;
}

std::optional<FileIdentity> IdentityOfFile(const QString &path) {
#ifndef _WIN32
  if (path.isEmpty()) return std::nullopt;
  return IdentityOfNative(QFile::encodeName(path));
#else
  Q_UNUSED(path);
  return std::nullopt;
#endif
}

std::optional<RunningProgramFile> WineProgramFile(std::uint64_t imageBase, std::uint64_t unixAnchor) {
#ifdef __linux__
  if (imageBase == 0 || unixAnchor == 0) return std::nullopt;
  // The process among ours whose Unix-side ntdll covers the anchor: one, or none is known.
  // Wine's own programs (wine, wine64, their preloaders) are looked at first, and every other
  // process only when none of them has it: a browser's mappings take long to read.
  std::vector<QByteArray> wine, others;
  if (DIR *proc = ::opendir("/proc")) {
    const uid_t self = ::getuid();
    while (const dirent *entry = ::readdir(proc)) {
      char *end = nullptr;
      if (!*entry->d_name || std::strtoul(entry->d_name, &end, 10) == 0 || *end) continue;
      const QByteArray dir = QByteArray("/proc/") + entry->d_name;
      struct stat owner {};
      if (::stat(dir.constData(), &owner) != 0 || owner.st_uid != self) continue;
      char exe[4096];
      const ssize_t n = ::readlink((dir + "/exe").constData(), exe, sizeof exe);
      const QByteArray program = n > 0 ? QByteArray(exe, qsizetype(n)) : QByteArray();
      (program.mid(program.lastIndexOf('/') + 1).startsWith("wine") ? wine : others).push_back(dir);
    }
    ::closedir(proc);
  }
  std::optional<std::vector<ProcessMapping>> found;
  for (const std::vector<QByteArray> *processes : {&wine, &others}) {
    for (const QByteArray &dir : *processes) {
      std::vector<ProcessMapping> mappings = MappingsOf(dir);
      if (std::none_of(mappings.begin(), mappings.end(),
                       [unixAnchor](const ProcessMapping &m) { return IsWineNtdll(m, unixAnchor); }))
        continue;
      if (found) return std::nullopt;
      found = std::move(mappings);
    }
    if (found) break;
  }
  if (!found) return std::nullopt;
  for (const ProcessMapping &m : *found) {
    if (m.start != imageBase || m.offset != 0 || m.inode == 0 || !m.path.startsWith('/')) continue;
    QByteArray path = m.path;
    path.replace("\\012", "\n");
    // The path the system gives must lead to the mapped file itself: not so once the file has
    // been removed (the path then ends in " (deleted)"), or replaced since.
    const std::optional<FileIdentity> file = IdentityOfNative(path);
    if (!file || file->device != static_cast<std::uint64_t>(makedev(m.major, m.minor)) || file->inode != m.inode)
      return std::nullopt;
    const std::optional<FileIdentity> folder =
        IdentityOfNative(path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1)));
    if (!folder) return std::nullopt;
    return RunningProgramFile{*file, *folder, QFile::decodeName(path)};
  }
  return std::nullopt;
#else
  Q_UNUSED(imageBase);
  Q_UNUSED(unixAnchor);
  return std::nullopt;
#endif
}
