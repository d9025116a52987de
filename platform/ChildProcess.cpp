#include "ChildProcess.h"

#ifdef __linux__
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

void EndWithProgram(QProcess &process) {
#ifdef __linux__
  const pid_t program = getpid();
  // Runs in the child between fork and exec: only calls safe there.
  process.setChildProcessModifier([program] {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != program) _exit(127);
  });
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
