#include "ChildProcess.h"

#include <QFile>

#ifdef __linux__
#include <sys/prctl.h>
#include <csignal>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The child's own steps before its program runs: end with the program, and enter the
// folder open as `folder` (-1: stay where it starts). Qt has one such step per process.
void PrepareChild(QProcess &process, [[maybe_unused]] int folder) {
#ifndef _WIN32
#ifdef __linux__
  const pid_t program = getpid();
#endif
  // Runs in the child between fork and exec: only calls safe there.
  process.setChildProcessModifier([=] {
#ifdef __linux__
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != program) _exit(127);
#endif
    if (folder >= 0 && fchdir(folder) != 0) _exit(127);
  });
#endif
}

}  // namespace

void EndWithProgram(QProcess &process) {
#ifndef _WIN32
  PrepareChild(process, -1);
#elif defined(Q_OS_WIN)
  QObject::connect(&process, &QProcess::started, &process, [&process] {
    // Made once and never closed: the system closes it as the program ends.
    static const HANDLE job = [] {
      const HANDLE made = CreateJobObjectW(nullptr, nullptr);
      if (made) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
      }
      return made;
    }();
    if (job) {
      const HANDLE child =
          OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(process.processId()));
      if (child) {
        AssignProcessToJobObject(job, child);
        CloseHandle(child);
      }
    }
  });
#else
  (void)process;
#endif
}

ChildInFolder::ChildInFolder(QProcess &process, const QString &folder) {
#ifndef _WIN32
#ifdef O_PATH
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  do {
    fd_ = ::open(QFile::encodeName(folder).constData(), kFlags);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    problem_ = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  PrepareChild(process, fd_);
#else
  process.setWorkingDirectory(folder);
  EndWithProgram(process);
#endif
  opened_ = true;
}

ChildInFolder::~ChildInFolder() {
#ifndef _WIN32
  if (fd_ >= 0) ::close(fd_);
#endif
}
