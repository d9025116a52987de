// What every benchmark prints beside a stage's elapsed time, and the sizes it runs.
#pragma once

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

// "--sizes N,N,..." at argv[i]: the sizes become the positive numbers of the list, i
// moves on to the list, and the result is true; false for any other argument.
inline bool TakeSizesArgument(int argc, char **argv, int &i, std::vector<int> &sizes) {
  if (std::strcmp(argv[i], "--sizes") != 0 || i + 1 >= argc) return false;
  sizes.clear();
  for (const QString &part : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
    if (const int n = part.toInt(); n > 0) sizes.push_back(n);
  return true;
}

// Peak resident memory of the process so far, in MiB.
inline double PeakRssMiB() {
#if defined(__unix__) || defined(__APPLE__)
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
#if defined(__APPLE__)
  return double(u.ru_maxrss) / (1024.0 * 1024.0);
#else
  return double(u.ru_maxrss) / 1024.0;
#endif
#else
  return 0;
#endif
}

// Processor time of the process so far (user and system), in seconds: next to the
// elapsed time it shows how much of a stage waited for a shared machine.
inline double CpuSeconds() {
#if defined(__unix__) || defined(__APPLE__)
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
#else
  return 0;
#endif
}
