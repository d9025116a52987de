// gen_hamlog: writes a Turbo HAMLOG-style folder (HAMLOG.hdb, HAMLOG.mst, 道の駅.mcsv,
// and for the demo the award file park_award.mcsv) for the demo, the test fixture or a
// benchmark.
#include "HamlogGen.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: gen_hamlog [--count N] [--seed S] [--year Y] [--fixture] FOLDER\n"
               "  writes HAMLOG.hdb, HAMLOG.mst and 道の駅.mcsv into FOLDER\n"
               "  (the demo also park_award.mcsv, an award \"PK\" of its parks)\n"
               "  --count N   QSOs in the logbook (default 3000)\n"
               "  --seed S    seed of the generator (default 1)\n"
               "  --year Y    first year of operation (default 2024)\n"
               "  --fixture   the small test fixture instead of a demo year\n");
  return 2;
}

bool ParseNumber(const char *text, long long lo, long long hi, long long *out) {
  char *end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  HamlogDemoOptions options;
  bool fixture = false;
  QString folder;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    long long v = 0;
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(a, "--count") == 0 && hasValue && ParseNumber(argv[i + 1], 0, 50000000, &v)) {
      options.qsoCount = int(v);
      ++i;
    } else if (std::strcmp(a, "--seed") == 0 && hasValue && ParseNumber(argv[i + 1], 0, 1LL << 62, &v)) {
      options.seed = uint64_t(v);
      ++i;
    } else if (std::strcmp(a, "--year") == 0 && hasValue && ParseNumber(argv[i + 1], 1901, 2099, &v)) {
      options.year = int(v);
      ++i;
    } else if (std::strcmp(a, "--fixture") == 0) {
      fixture = true;
    } else if (a[0] != '-' && folder.isEmpty()) {
      folder = QString::fromLocal8Bit(a);
    } else {
      return Usage();
    }
  }
  if (folder.isEmpty()) return Usage();
  QString error;
  const bool ok = fixture ? WriteFixtureFolder(folder, &error) : WriteDemoFolder(folder, options, &error);
  if (!ok) {
    std::fprintf(stderr, "gen_hamlog: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
