// Entries that are not regular files, put where the program expects one: a FIFO that no
// program writes (an open for reading that waits would wait for good, and the test would
// end only by ctest's limit), a link to a zero device (whose read never ends), a folder
// and a socket. OpenWatch tells whether anything opened an entry, without opening it
// itself (inotify).
//
// The zero device is a node of the test's own where the system lets the test make one
// (as root), so that a fault that writes through the link (a file renamed over the
// device) harms nothing but the test's node; otherwise it is /dev/zero, which such a user
// cannot replace.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/sysmacros.h>

#include "EventWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

enum class NotAFileKind { Fifo, Device, Folder, Socket };

inline const std::vector<NotAFileKind> &AllNotAFileKinds() {
  static const std::vector<NotAFileKind> kinds = {NotAFileKind::Fifo, NotAFileKind::Device, NotAFileKind::Folder,
                                                 NotAFileKind::Socket};
  return kinds;
}

inline const char *NotAFileKindName(NotAFileKind kind) {
  switch (kind) {
    case NotAFileKind::Fifo:
      return "FIFO";
    case NotAFileKind::Device:
      return "link to a zero device";
    case NotAFileKind::Folder:
      return "folder";
    case NotAFileKind::Socket:
      return "socket";
  }
  return "?";
}

// A character device that reads as zeros: the test's own node, else /dev/zero.
inline QString ZeroDevice() {
  static QTemporaryDir folder;
  static const QString device = [] {
    const QString node = folder.filePath(QStringLiteral("zero"));
    if (folder.isValid() && ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
      return node;
    return QStringLiteral("/dev/zero");
  }();
  return device;
}

// Removes whatever is at `path` (a file, a link, an empty or full folder).
inline void RemoveEntry(const QString &path) {
  const QFileInfo info(path);
  if (info.isDir() && !info.isSymLink())
    QDir(path).removeRecursively();
  else
    QFile::remove(path);
}

// Puts an entry of `kind` at `path` in place of whatever was there; false when the system
// refused (the reason in errno).
inline bool MakeNotAFile(const QString &path, NotAFileKind kind) {
  RemoveEntry(path);
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case NotAFileKind::Fifo:
      return ::mkfifo(name.constData(), 0644) == 0;
    case NotAFileKind::Device:
      return ::symlink(QFile::encodeName(ZeroDevice()).constData(), name.constData()) == 0;
    case NotAFileKind::Folder:
      return QDir().mkpath(path);
    case NotAFileKind::Socket: {
      // Bound by its name from inside its folder: a socket's address holds some hundred
      // bytes, fewer than a deep path may take.
      const QFileInfo info(path);
      const QByteArray base = QFile::encodeName(info.fileName());
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (size_t(base.size()) >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, base.constData(), size_t(base.size()));
      const QString before = QDir::currentPath();
      if (!QDir::setCurrent(info.absolutePath())) return false;
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      // The socket's entry stays when the socket is closed; nothing listens on it.
      const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);
      QDir::setCurrent(before);
      return bound;
    }
  }
  return false;
}

// Whether anything opened the entry at a path since the watch began.
class OpenWatch {
 public:
  explicit OpenWatch(const QString &path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_DONT_FOLLOW);
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch &) = delete;
  OpenWatch &operator=(const OpenWatch &) = delete;

  bool Valid() const { return fd_ >= 0; }
  // The opens reported since the last call are counted; true when there was one ever.
  bool Opened() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        if (event->mask & IN_OPEN) ++opens_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return opens_ > 0;
  }

 private:
  int fd_;
  int opens_ = 0;
};

// An entry a user may name when a program asks where to write: a null device node of the
// test's own (mknod c 1 3, what /dev/null is; only where the system lets the test make
// one, as root), a FIFO that a reader holds open (a write into it would reach the reader),
// a FIFO that nobody reads (an open for writing waits for a reader: a program that opens
// it waits with it, and is freed by a reader that comes after kEventWaitMs, so that the
// fault ends the test with a failure rather than at the suite's limit) and a socket. What
// it was made as is noted, so that the test can tell that it is still there as it was: the
// same kind of entry with the same inode, nothing read from it, a FIFO without a reader
// never opened.
enum class UserEntryKind { NullDevice, FifoWithReader, FifoWithoutReader, Socket };

inline const std::vector<UserEntryKind> &AllUserEntryKinds() {
  static const std::vector<UserEntryKind> kinds = {UserEntryKind::NullDevice, UserEntryKind::FifoWithReader,
                                                   UserEntryKind::FifoWithoutReader, UserEntryKind::Socket};
  return kinds;
}

inline const char *UserEntryKindName(UserEntryKind kind) {
  switch (kind) {
    case UserEntryKind::NullDevice:
      return "null device node";
    case UserEntryKind::FifoWithReader:
      return "FIFO with a reader";
    case UserEntryKind::FifoWithoutReader:
      return "FIFO without a reader";
    case UserEntryKind::Socket:
      return "socket";
  }
  return "?";
}

class UserEntry {
 public:
  UserEntry(const QString &path, UserEntryKind kind) : path_(path) {
    RemoveEntry(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
      case UserEntryKind::NullDevice:
        made_ = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        if (!made_) why_ = std::strerror(errno);
        break;
      case UserEntryKind::FifoWithReader:
        made_ = ::mkfifo(name.constData(), 0644) == 0 && StartReader(name);
        break;
      case UserEntryKind::FifoWithoutReader:
        made_ = ::mkfifo(name.constData(), 0644) == 0 && StartRescuer(name);
        break;
      case UserEntryKind::Socket:
        made_ = MakeNotAFile(path, NotAFileKind::Socket);
        break;
    }
    if (made_) made_ = ::lstat(name.constData(), &before_) == 0;
    if (!made_ && why_.isEmpty()) why_ = std::strerror(errno);
  }
  ~UserEntry() {
    StopReader();
    RemoveEntry(path_);
  }
  UserEntry(const UserEntry &) = delete;
  UserEntry &operator=(const UserEntry &) = delete;

  bool Made() const { return made_; }
  // Why it could not be made (a device node needs root).
  QString Why() const { return why_; }
  // The same entry as made: its kind and inode, and nothing written to a reader.
  bool Unchanged() {
    struct stat now {};
    if (::lstat(QFile::encodeName(path_).constData(), &now) != 0) return false;
    StopReader();
    return (now.st_mode & S_IFMT) == (before_.st_mode & S_IFMT) && now.st_ino == before_.st_ino &&
           now.st_rdev == before_.st_rdev && bytesRead_ == 0 && !rescued_ && !(watch_ && watch_->Opened());
  }

 private:
  // The reader holds the FIFO open from now on (an open that does not wait for a writer)
  // and takes whatever a writer sends until it is stopped.
  bool StartReader(const QByteArray &name) {
    fifo_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) return false;
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        pollfd fds[2] = {{fifo_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
          const ssize_t n = ::read(fifo_, buffer, sizeof buffer);
          if (n > 0) bytesRead_ += n;
        }
        if ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN)) {
          // A writer came and went: counted, and the reader waits for the next one.
          ::close(fifo_);
          fifo_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          if (fifo_ < 0) return;
        }
      }
    });
    return true;
  }
  // Nobody reads, and nothing may open the FIFO: a reader comes only after kEventWaitMs,
  // to free a writer's open that waits.
  bool StartRescuer(const QByteArray &name) {
    watch_ = std::make_unique<OpenWatch>(QFile::decodeName(name));
    if (!watch_->Valid() || ::pipe2(stop_, O_CLOEXEC) != 0) return false;
    reader_ = std::thread([this, name] {
      pollfd stop{stop_[0], POLLIN, 0};
      if (::poll(&stop, 1, kEventWaitMs) != 0) return;
      rescued_ = true;
      fifo_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      char buffer[4096];
      for (;;) {
        pollfd fds[2] = {{fifo_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if ((fds[0].revents & POLLIN) && ::read(fifo_, buffer, sizeof buffer) > 0) bytesRead_ += 1;
        if ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN)) return;
      }
    });
    return true;
  }
  void StopReader() {
    if (reader_.joinable()) {
      const char stop = 1;
      if (::write(stop_[1], &stop, 1) == 1) reader_.join();
    }
    for (int *fd : {&fifo_, &stop_[0], &stop_[1]})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }

  QString path_;
  bool made_ = false;
  QString why_;
  struct stat before_ {};
  int fifo_ = -1;
  int stop_[2] = {-1, -1};
  std::thread reader_;
  std::atomic<qint64> bytesRead_{0};
  std::atomic<bool> rescued_{false};
  std::unique_ptr<OpenWatch> watch_;
};
