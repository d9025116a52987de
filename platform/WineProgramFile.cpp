#include "WineProgramFile.h"

#include <QFile>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace {

bool ParseHex(const QByteArray &text, std::uint64_t &value) {
  bool ok = false;
  value = text.toULongLong(&ok, 16);
  return ok;
}

#ifndef _WIN32
// The identity of what the system names by these bytes (links followed).
std::optional<FileIdentity> IdentityOfNative(const QByteArray &path) {
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
#endif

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

QByteArray FileName(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

bool IsWineNtdll(const ProcessMapping &mapping) { return mapping.executable && FileName(mapping.path) == "ntdll.so"; }

// How the system marks the path of a file removed since it was mapped.
const QByteArray kRemoved = " (deleted)";

QByteArray FolderOf(const QByteArray &path) { return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1)); }

// The mapping that begins at `start` in this process's own mappings (the system writes an
// address in at least eight lower-case hexadecimal digits).
std::optional<ProcessMapping> OwnMappingAt(std::uintptr_t start) {
  const QByteArray key = QByteArray::number(qulonglong(start), 16).rightJustified(8, '0') + '-';
  const QByteArray maps = ReadWholeFile("/proc/self/maps");
  for (qsizetype at = 0; at < maps.size();) {
    qsizetype end = maps.indexOf('\n', at);
    if (end < 0) end = maps.size();
    if (QByteArrayView(maps).sliced(at, end - at).startsWith(key)) return ParseProcessMapping(maps.mid(at, end - at));
    at = end + 1;
  }
  return std::nullopt;
}

// Whether the regular file at `path` is the file of `mapping`, told as the system tells a
// mapping: mapped here too, and this process's own line compared.
bool MappedHereAs(const QByteArray &path, const ProcessMapping &mapping) {
  // Opened for reading only once it is known to be a regular file: a FIFO or a device put
  // at the path is never opened.
  const int handle = ::open(path.constData(), O_PATH | O_CLOEXEC);
  if (handle < 0) return false;
  struct stat st {};
  int fd = -1;
  if (::fstat(handle, &st) == 0 && S_ISREG(st.st_mode))
    fd = ::open(("/proc/self/fd/" + QByteArray::number(handle)).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  ::close(handle);
  if (fd < 0) return false;
  void *at = ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (at == MAP_FAILED) return false;
  const std::optional<ProcessMapping> own = OwnMappingAt(reinterpret_cast<std::uintptr_t>(at));
  ::munmap(at, 1);
  return own && own->major == mapping.major && own->minor == mapping.minor && own->inode == mapping.inode;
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

std::optional<RunningProgramFile> FileOfMapping(const ProcessMapping &mapping) {
#ifdef __linux__
  if (mapping.inode == 0 || !mapping.path.startsWith('/')) return std::nullopt;
  QByteArray path = mapping.path;
  path.replace("\\012", "\n");
  struct stat st {};
  if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
    const bool sameNumbering = st.st_dev == makedev(mapping.major, mapping.minor);
    const bool same = sameNumbering ? std::uint64_t(st.st_ino) == mapping.inode : MappedHereAs(path, mapping);
    if (same) {
      const std::optional<FileIdentity> folder = IdentityOfNative(FolderOf(path));
      if (!folder) return std::nullopt;
      return RunningProgramFile{{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)}, *folder, QFile::decodeName(path),
                                std::uint64_t(st.st_nlink), false};
    }
  }
  // Removed since it was mapped (replaced by another file, perhaps): the system names it by
  // where it lay, the folder as it is called now.
  if (!path.endsWith(kRemoved)) return std::nullopt;
  path.chop(kRemoved.size());
  const std::optional<FileIdentity> folder = IdentityOfNative(FolderOf(path));
  if (!folder) return std::nullopt;
  return RunningProgramFile{{}, *folder, QFile::decodeName(path), 1, true};
#else
  Q_UNUSED(mapping);
  return std::nullopt;
#endif
}

#ifdef __linux__

struct WineProcessScan::Impl {
  struct Process {
    std::uint64_t started = 0;  // tells it from a later process given its number
    bool wine = false;          // it runs one of Wine's loaders (wine, wine64, a preloader)
    int readInLook = -1;        // the look in which its mappings were last read; -1: never
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ntdll;  // where Wine's Unix-side ntdll runs
    std::map<std::uint64_t, ProcessMapping> images;              // files mapped from their start, by address
  };
  int look = 0;
  bool listed = false;  // in this look
  std::map<long, Process> processes;
  // The files told so far, by the mapping's device, inode and path.
  std::map<std::tuple<unsigned, unsigned, std::uint64_t, QByteArray>, std::optional<RunningProgramFile>> files;

  // The processes of this user, those known already kept as they were read.
  void List() {
    std::map<long, Process> now;
    DIR *proc = ::opendir("/proc");
    if (!proc) return;
    const uid_t self = ::getuid();
    while (const dirent *entry = ::readdir(proc)) {
      char *end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (!*entry->d_name || pid <= 0 || *end) continue;
      const QByteArray dir = QByteArray("/proc/") + entry->d_name;
      struct stat owner {};
      if (::stat(dir.constData(), &owner) != 0 || owner.st_uid != self) continue;
      // Field 22 of stat, counted from the state (field 3) after the name, which may hold blanks.
      const QByteArray stat = ReadWholeFile(dir + "/stat");
      const qsizetype close = stat.lastIndexOf(") ");
      if (close < 0) continue;
      const std::uint64_t started = stat.mid(close + 2).split(' ').value(19).toULongLong();
      if (const auto known = processes.find(pid); known != processes.end() && known->second.started == started) {
        now.emplace(pid, std::move(known->second));
        continue;
      }
      Process process;
      process.started = started;
      char exe[4096];
      const ssize_t n = ::readlink((dir + "/exe").constData(), exe, sizeof exe);
      process.wine = n > 0 && FileName(QByteArray(exe, qsizetype(n))).startsWith("wine");
      now.emplace(pid, std::move(process));
    }
    ::closedir(proc);
    processes = std::move(now);
  }

  void Read(long pid, Process &process) const {
    process.readInLook = look;
    process.ntdll.clear();
    process.images.clear();
    for (const QByteArray &line : ReadWholeFile("/proc/" + QByteArray::number(qlonglong(pid)) + "/maps").split('\n')) {
      std::optional<ProcessMapping> m = ParseProcessMapping(line);
      if (!m) continue;
      if (IsWineNtdll(*m)) process.ntdll.emplace_back(m->start, m->end);
      if (m->offset == 0 && m->inode != 0) process.images.emplace(m->start, std::move(*m));
    }
  }

  std::vector<long> Covering(std::uint64_t anchor) const {
    std::vector<long> out;
    for (const auto &[pid, process] : processes) {
      if (std::any_of(process.ntdll.begin(), process.ntdll.end(),
                      [anchor](const auto &range) { return anchor >= range.first && anchor < range.second; }))
        out.push_back(pid);
    }
    return out;
  }

  // The processes whose Unix-side ntdll covers the anchor. Once a look, the processes are
  // listed, and Wine's programs read that are new or were not that far in their start when
  // read: another with the library at the same place may have come. Every other process is
  // read only when none of Wine's has it, once (a browser's mappings take long to read).
  std::vector<long> Find(std::uint64_t anchor) {
    if (!listed) {
      listed = true;
      List();
      for (auto &[pid, process] : processes) {
        if (process.wine && (process.readInLook < 0 || (process.ntdll.empty() && process.readInLook != look)))
          Read(pid, process);
      }
    }
    std::vector<long> found = Covering(anchor);
    if (!found.empty()) return found;
    for (auto &[pid, process] : processes) {
      if (!process.wine && process.readInLook < 0) Read(pid, process);
    }
    return Covering(anchor);
  }
};

WineProcessScan::WineProcessScan() : d(std::make_unique<Impl>()) {}
WineProcessScan::~WineProcessScan() = default;

void WineProcessScan::NextLook() {
  ++d->look;
  d->listed = false;
}

std::optional<RunningProgramFile> WineProcessScan::ProgramFile(std::uint64_t imageBase, std::uint64_t unixAnchor,
                                                               const QString &startedName) {
  if (imageBase == 0 || unixAnchor == 0) return std::nullopt;
  // The files mapped at the image base in the processes found, each once.
  std::vector<const ProcessMapping *> mapped;
  for (const long pid : d->Find(unixAnchor)) {
    Impl::Process &process = d->processes[pid];
    if (!process.images.count(imageBase) && process.readInLook != d->look) d->Read(pid, process);  // mapped since?
    const auto image = process.images.find(imageBase);
    if (image == process.images.end()) continue;
    const ProcessMapping &m = image->second;
    if (std::none_of(mapped.begin(), mapped.end(), [&m](const ProcessMapping *other) {
          return other->major == m.major && other->minor == m.minor && other->inode == m.inode && other->path == m.path;
        }))
      mapped.push_back(&m);
  }
  if (mapped.size() > 1) {
    std::erase_if(mapped, [&startedName](const ProcessMapping *m) {
      QByteArray name = FileName(m->path);
      if (name.endsWith(kRemoved)) name.chop(kRemoved.size());
      return startedName.isEmpty() || QFile::decodeName(name).compare(startedName, Qt::CaseInsensitive) != 0;
    });
  }
  if (mapped.size() != 1) return std::nullopt;
  const ProcessMapping &m = *mapped.front();
  const auto key = std::make_tuple(m.major, m.minor, m.inode, m.path);
  if (const auto told = d->files.find(key); told != d->files.end()) return told->second;
  return d->files[key] = FileOfMapping(m);
}

#else

struct WineProcessScan::Impl {};
WineProcessScan::WineProcessScan() = default;
WineProcessScan::~WineProcessScan() = default;
void WineProcessScan::NextLook() {}
std::optional<RunningProgramFile> WineProcessScan::ProgramFile(std::uint64_t, std::uint64_t, const QString &) {
  return std::nullopt;
}

#endif
