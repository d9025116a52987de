// gen_hamlog: writes a Turbo HAMLOG-style folder (HAMLOG.hdb, HAMLOG.mst, 道の駅.mcsv,
// and for the demo the award file park_award.mcsv) for the demo, the test fixture or a
// benchmark; and the demo's first settings file, written by the program's own settings
// writer, so that it names the demo's folder as the program reads it back whatever the
// folder's name.
#include "HamlogGen.h"
#include "IniFile.h"
#include "Settings.h"
#include "SettingsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Prints both forms of the command line and returns 2, the exit code for any command line that
// cannot be used.
int Usage() {
  std::fprintf(stderr,
               "usage: gen_hamlog [--count N] [--seed S] [--year Y] [--fixture] FOLDER\n"
               "  writes HAMLOG.hdb, HAMLOG.mst and 道の駅.mcsv into FOLDER\n"
               "  (the demo also park_award.mcsv, an award \"PK\" of its parks)\n"
               "  --count N   QSOs in the logbook (default 3000)\n"
               "  --seed S    seed of the generator (default 1)\n"
               "  --year Y    first year of operation (default 2024)\n"
               "  --fixture   the small test fixture instead of a demo year\n"
               "usage: gen_hamlog --demo-settings [--year Y] PROGRAM_FOLDER\n"
               "  writes PROGRAM_FOLDER/KESTOVA_DATA/KESTOVA.ini, unless there is one, choosing\n"
               "  the Turbo HAMLOG folder DemoHamlog, its award file park_award.mcsv and the\n"
               "  period from 1 January of year Y to now\n");
  return 2;
}

// The demo's first settings: exit code 0 when written or already there, 1 with the reason.
int WriteDemoSettings(const QString &programFolder, int year) {
  // The canonical path resolves a relative or linked name and is empty when nothing exists there,
  // so a missing folder is reported before anything is written.
  const QString folder = QFileInfo(programFolder).canonicalFilePath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    std::fprintf(stderr, "gen_hamlog: no folder %s\n", programFolder.toLocal8Bit().constData());
    return 1;
  }
  const QString path = QDir(folder).filePath(QStringLiteral("KESTOVA_DATA/KESTOVA.ini"));
  // Settings already in place are never overwritten, and that counts as success.
  if (QFileInfo::exists(path)) return 0;
  Settings s;
  s.other.hamlogFolder = QDir::toNativeSeparators(folder + QStringLiteral("/DemoHamlog/"));
  s.other.awardFile = QDir::toNativeSeparators(folder + QStringLiteral("/DemoHamlog/park_award.mcsv"));
  // A non-empty text from PathNotKeptText refuses that path; the first refusal is printed and no
  // settings file is made.
  for (const QString &chosen : {s.other.hamlogFolder, s.other.awardFile}) {
    if (const QString refusal = PathNotKeptText(chosen); !refusal.isEmpty()) {
      std::fprintf(stderr, "gen_hamlog: %s\n", refusal.toLocal8Bit().constData());
      return 1;
    }
  }
  // For year 2024 the period runs from 2024-01-01 00:00 to the moment this runs.
  s.date.periodStart = QDateTime(QDate(year, 1, 1), QTime(0, 0));
  s.date.periodEnd = QDateTime::currentDateTime();
  // The KESTOVA_DATA folder is made first, so that the ini file can be written on a fresh program
  // folder.
  QDir().mkpath(QFileInfo(path).path());
  IniFile ini(path);
  // Only these four keys are written; all other settings are left to the program's defaults.
  if (!WriteSettingsKeys(ini, s,
                         {QStringLiteral("Other/hamlog_dir"), QStringLiteral("Other/csvFile_PK"),
                          QStringLiteral("Date/Date1"), QStringLiteral("Date/Date2")})) {
    std::fprintf(stderr, "gen_hamlog: %s\n", ini.WriteErrorText().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}

// The whole text must be a base-10 number within lo..hi. "12x" stops at 'x' and an empty text
// leaves end at text, so both are rejected, as is "1900" for the year range.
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
  bool demoSettings = false;
  QString folder;
  for (int i = 1; i < argc; ++i) {
    const char *a = argv[i];
    long long v = 0;
    const bool hasValue = i + 1 < argc;
    // When the value is missing or out of range, the chain falls through to the usage branch,
    // because the option starts with '-'. For example, "--count 0x10" stops at 'x', so it is
    // rejected.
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
    } else if (std::strcmp(a, "--demo-settings") == 0) {
      demoSettings = true;
    } else if (a[0] != '-' && folder.isEmpty()) {
      folder = QString::fromLocal8Bit(a);
    } else {
      return Usage();
    }
  }
  if (folder.isEmpty()) return Usage();
  // Settings mode uses only the year; count, seed and --fixture are ignored.
  if (demoSettings) return WriteDemoSettings(folder, options.year);
  QString error;
  // The fixture ignores count, seed and year.
  const bool ok = fixture ? WriteFixtureFolder(folder, &error) : WriteDemoFolder(folder, options, &error);
  if (!ok) {
    std::fprintf(stderr, "gen_hamlog: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
