// Kill tests: the program's file writes killed (SIGKILL, as kill -9) at random points,
// many times over, by this test. kill_victim (tools/KillVictim.cpp) repeats one write
// with two alternating contents A and B; after every kill each file it writes must be
// the whole file of A or of B (or not there yet), never a mix or a file cut short. The
// start-up cache writes its large files (the QSO rows and the two tables) in place, and
// promises less for them: such a file may be cut short, but only while its stamp is
// withdrawn, so that the next start restores all of A, all of B, or nothing of the cache.
// The start, the copy of the logbook, the import, the tally and the close are killed
// too: a start after the kill shows the logbook copy it finds, never results of another.
//
// And the same writers meeting a disk that refuses their bytes (a full file system, a
// file-size limit): the failure is reported, the old file stays whole, and nothing is
// left behind.
#include "BootCache.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"
#include "SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <sstream>

// A load's result by its name in a failure.
void PrintTo(BootCacheLoadResult result, std::ostream *os) {
  *os << (result == BootCacheLoadResult::Loaded    ? "Loaded"
          : result == BootCacheLoadResult::Invalid ? "Invalid"
                                                   : "Damaged");
}

namespace {

constexpr int kKills = 50;

// ---- the victim and the real start ------------------------------------------------------

// A child kill_victim with its input and output: `in` < 0 when it reads nothing.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1;
};

Child Spawn(const std::vector<std::string> &args, bool withInput) {
  int out[2], in[2] = {-1, -1};
  if (pipe(out) != 0 || (withInput && pipe(in) != 0)) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (withInput) dup2(in[0], STDIN_FILENO);
    for (int fd : {out[0], out[1], in[0], in[1]})
      if (fd >= 0) close(fd);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(KILL_VICTIM));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(KILL_VICTIM, argv.data());
    _exit(127);
  }
  close(out[1]);
  if (withInput) close(in[0]);
  return {pid, withInput ? in[1] : -1, out[0]};
}

// Kills a child that a failed assertion leaves running.
struct KillOnExit {
  pid_t pid;
  ~KillOnExit() {
    if (pid > 0 && ::kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
  }
};

// The next line; nullopt at the end of the output.
std::optional<std::string> NextLine(int fd) {
  std::string line;
  char c;
  ssize_t got = 0;
  while ((got = read(fd, &c, 1)) == 1 && c != '\n') line += c;
  if (got != 1 && line.empty()) return std::nullopt;
  return line;
}

// The next line that is not a start prompt's ("" at the end of the output).
std::string ReadLine(int fd) {
  std::optional<std::string> line;
  do line = NextLine(fd);
  while (line && *line == "prompt");
  return line.value_or(std::string());
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The victim running, with the time its reference write took.
struct Victim {
  pid_t pid = -1;
  int writeMs = 0;
};

Victim StartVictim(const char *writer, const QString &folder) {
  const Child child = Spawn({writer, QFile::encodeName(folder).toStdString()}, false);
  if (child.pid <= 0) return {};
  // "ready <ms>" once the reference files are written.
  const std::string line = ReadLine(child.out);
  close(child.out);
  Victim victim;
  victim.pid = child.pid;
  if (line.rfind("ready ", 0) != 0) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    victim.pid = -1;
    return victim;
  }
  victim.writeMs = std::stoi(line.substr(6));
  return victim;
}

// What the real start of the program in `program` shows (kill_victim check): the
// logbook, the QSO store and the copy as counts, then what it restored of a start-up
// cache. It saves nothing.
std::string StartShows(const QString &program) {
  const Child check = Spawn({"check", QFile::encodeName(program).toStdString()}, false);
  if (check.pid <= 0) return "the start could not be run";
  KillOnExit guard{check.pid};
  const std::string line = ReadLine(check.out);
  close(check.out);
  guard.pid = -1;
  const int status = Wait(check.pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the start failed: " + line;
  return line;
}

// Tells a victim waiting at "ready" to go on, and waits for its end: its status, and in
// `output` what it wrote until then.
int GoAndWait(const Child &victim, std::string &output) {
  if (write(victim.in, "go\n", 3) != 3) return -1;
  close(victim.in);
  output = ReadAll(victim.out);
  close(victim.out);
  return Wait(victim.pid);
}

// One more save of `writer` into `folder` with nothing in its way ("again"): true when it
// ran to its end and says it saved; `said` gets what it wrote.
bool SaveAgain(const char *writer, const std::string &folder, std::string &said) {
  const Child again = Spawn({writer, folder, "again"}, false);
  if (again.pid <= 0) return false;
  KillOnExit guard{again.pid};
  said = ReadAll(again.out);
  close(again.out);
  guard.pid = -1;
  const int status = Wait(again.pid);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.find("result 1") != std::string::npos;
}

// ---- files and caches ---------------------------------------------------------------------

QByteArray Bytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file `name` of live/ is absent or equal to the same file of refA/ or refB/.
bool IsWhole(const QString &folder, const QString &name) {
  const QString live = folder + QStringLiteral("/live/") + name;
  if (!QFile::exists(live)) return true;
  const QByteArray bytes = Bytes(live);
  return bytes == Bytes(folder + QStringLiteral("/refA/") + name) ||
         bytes == Bytes(folder + QStringLiteral("/refB/") + name);
}

std::string Sizes(const QString &folder, const QString &name) {
  return "(" + std::to_string(Bytes(folder + QStringLiteral("/live/") + name).size()) + " bytes; A " +
         std::to_string(Bytes(folder + QStringLiteral("/refA/") + name).size()) + ", B " +
         std::to_string(Bytes(folder + QStringLiteral("/refB/") + name).size()) + ")";
}

void ExpectWholeFile(const QString &folder, const QString &name, const std::string &where) {
  ASSERT_FALSE(Bytes(folder + QStringLiteral("/refA/") + name).isEmpty() &&
               Bytes(folder + QStringLiteral("/refB/") + name).isEmpty())
      << name.toStdString();
  EXPECT_TRUE(IsWhole(folder, name)) << name.toStdString() << " is neither A nor B " << where << " "
                                     << Sizes(folder, name);
}

// A start-up cache file written in place: whole, or cut short under a withdrawn stamp
// ("0" or none in [DumpFiles] of `stamps` below live/).
void ExpectWholeOrWithdrawn(const QString &folder, const QString &name, const QString &stamps,
                            const std::string &where) {
  if (IsWhole(folder, name)) return;
  const QString stamp = IniFile(folder + QStringLiteral("/live/") + stamps)
                            .ReadString(QStringLiteral("DumpFiles"), QFileInfo(name).fileName(), QStringLiteral("0"));
  EXPECT_EQ(stamp.toStdString(), "0") << name.toStdString() << " is cut short " << where << " " << Sizes(folder, name)
                                      << " and its stamp was not withdrawn";
}

// A loaded cache, as texts to compare.
struct LoadedCache {
  BootCacheLoadResult result = BootCacheLoadResult::Invalid;
  QStringList texts;
};

// The cache in `cacheFolder` with its stamps in `iniPath`, for the copies `sources`.
LoadedCache LoadCache(const QString &cacheFolder, const QString &iniPath, const BootCacheSources &sources = {}) {
  QsoList store(nullptr);
  MemTable log, master;
  BootCacheContent content;
  content.qsoStore = &store;
  content.logTable = &log;
  content.masterTable = &master;
  content.sources = sources;
  BootCacheExtras extras;
  LoadedCache loaded;
  loaded.result = LoadBootCache(cacheFolder, iniPath, content, extras);
  for (const auto *rows : {&content.dailyTally, &content.placeTally, &content.roadStationRows, &content.awardRows})
    for (const QStringList &row : *rows) loaded.texts << row.join(QLatin1Char(','));
  loaded.texts << content.roadStationText << content.awardText << content.awardSheetText << content.areaSheetText;
  for (int i = 0; i < store.Count(); ++i) loaded.texts << QString::fromLatin1(store.GetRow(i).GetColumn(CALLS));
  for (MemTable *table : {&log, &master})
    for (int r = 0; r < table->RecordCount(); ++r) loaded.texts << table->TextAt(r, 0);
  loaded.texts << QString::number(extras.lastRecNum);
  return loaded;
}

// The start-up cache of the program in `program` (KESTOVA_DATA/KESTOVA_BOOT, its stamps in
// KESTOVA_DATA/KESTOVA.ini), loaded as a start loads it: for the copies in the data folder.
LoadedCache LoadProgramCache(const QString &program) {
  const QString data = program + QStringLiteral("/KESTOVA_DATA");
  return LoadCache(data + QStringLiteral("/KESTOVA_BOOT"), data + QStringLiteral("/KESTOVA.ini"),
                   CurrentBootCacheSources(data));
}

// What the cache writer's saves A and B and no cache at all look like to the next start:
// the cache loaded, and what the real start shows. Made from the references refA/ and
// refB/ that the victim wrote; "no cache" is refA's data folder without its cache.
struct CacheReferences {
  LoadedCache a, b;
  std::string startA, startB, startWithout;
};

void MakeCacheReferences(const QString &folder, CacheReferences &refs) {
  refs.a = LoadProgramCache(folder + QStringLiteral("/refA"));
  refs.b = LoadProgramCache(folder + QStringLiteral("/refB"));
  ASSERT_EQ(refs.a.result, BootCacheLoadResult::Loaded);
  ASSERT_EQ(refs.b.result, BootCacheLoadResult::Loaded);
  ASSERT_NE(refs.a.texts, refs.b.texts);
  const QString from = folder + QStringLiteral("/refA/KESTOVA_DATA");
  const QString to = folder + QStringLiteral("/none/KESTOVA_DATA");
  ASSERT_TRUE(QDir().mkpath(to));
  for (const QString &name : QDir(from).entryList(QDir::Files))
    ASSERT_TRUE(CopyFileKeepTime(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name));
  refs.startA = StartShows(folder + QStringLiteral("/refA"));
  refs.startB = StartShows(folder + QStringLiteral("/refB"));
  refs.startWithout = StartShows(folder + QStringLiteral("/none"));
  ASSERT_EQ(refs.startA.rfind("table ", 0), 0u) << refs.startA;
  // Each tells a start of its own: the restored lists differ, and no cache shows none.
  ASSERT_NE(refs.startA, refs.startB);
  ASSERT_NE(refs.startA, refs.startWithout);
  ASSERT_NE(refs.startB, refs.startWithout);
}

// The cache of live/ is taken whole or not at all: loaded as the start loads it, it is
// all A, all B or refused (never found damaged: a file cut short has no stamp that
// matches), and the real start shows the cache of A, of B, or no cache.
void ExpectCacheWholeOrRefused(const QString &folder, const CacheReferences &refs, const std::string &where) {
  const LoadedCache live = LoadProgramCache(folder + QStringLiteral("/live"));
  EXPECT_NE(live.result, BootCacheLoadResult::Damaged) << where;
  if (live.result == BootCacheLoadResult::Loaded) {
    EXPECT_TRUE(live.texts == refs.a.texts || live.texts == refs.b.texts)
        << "a cache of mixed contents loads " << where << ": " << live.texts.join(QLatin1Char('|')).toStdString();
  }
  const std::string start = StartShows(folder + QStringLiteral("/live"));
  EXPECT_TRUE(start == refs.startA || start == refs.startB || start == refs.startWithout)
      << "the start " << where << " shows\n  " << start << "\nnot one of\n  " << refs.startA << "\n  " << refs.startB
      << "\n  " << refs.startWithout;
}

// ---- killed at random points --------------------------------------------------------------

struct KillCase {
  const char *writer;
  std::vector<const char *> files;  // below live/, refA/ and refB/: whole after every kill
  // A start-up cache's files written in place (whole, or cut short under a withdrawn
  // stamp) and its stamps file; with them the cache is loaded after every kill.
  std::vector<const char *> inPlace = {};
  const char *stamps = nullptr;
};

void PrintTo(const KillCase &c, std::ostream *os) { *os << c.writer; }

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, WhatAKillLeavesIsWholeOrRefused) {
  const KillCase &c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::string seedText = "(seed " + std::to_string(seed) + ")";
  CacheReferences refs;
  for (int kill = 0; kill < kKills; ++kill) {
    // One folder for all kills: each victim goes on from what the last one left.
    const Victim victim = StartVictim(c.writer, dir.path());
    ASSERT_GT(victim.pid, 0) << "kill_victim " << c.writer << " did not start";
    // Anywhere in the next few writes.
    const int spanUs = (3 * victim.writeMs + 5) * 1000;
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, spanUs)(random)));
    ASSERT_EQ(::kill(victim.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(victim.pid, &status, 0), victim.pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill_victim " << c.writer << " ended by itself, status " << status;

    const std::string where = "after kill " + std::to_string(kill + 1) + " " + seedText;
    for (const char *file : c.files) ExpectWholeFile(dir.path(), QString::fromLatin1(file), where);
    for (const char *file : c.inPlace)
      ExpectWholeOrWithdrawn(dir.path(), QString::fromLatin1(file), QString::fromLatin1(c.stamps), where);
    if (c.stamps) {
      if (kill == 0) MakeCacheReferences(dir.path(), refs);
      if (HasFatalFailure()) return;
      ExpectCacheWholeOrRefused(dir.path(), refs, where);
    }
    if (HasFailure()) return;
  }
}

const KillCase kCases[] = {
    {"settings", {"KESTOVA_DATA/KESTOVA.ini"}},
    {"bootcache",
     {"KESTOVA_DATA/KESTOVA_BOOT/LV001.dat", "KESTOVA_DATA/KESTOVA_BOOT/LV003.dat",
      "KESTOVA_DATA/KESTOVA_BOOT/LV004.dat", "KESTOVA_DATA/KESTOVA_BOOT/LV005.dat",
      "KESTOVA_DATA/KESTOVA_BOOT/LV006.dat", "KESTOVA_DATA/KESTOVA_BOOT/LV007.dat",
      "KESTOVA_DATA/KESTOVA_BOOT/LV008.dat", "KESTOVA_DATA/KESTOVA_BOOT/LV009.dat"},
     {"KESTOVA_DATA/KESTOVA_BOOT/LV002.dat", "KESTOVA_DATA/KESTOVA_BOOT/LV010.dat",
      "KESTOVA_DATA/KESTOVA_BOOT/LV011.dat"},
     "KESTOVA_DATA/KESTOVA.ini"},
    {"spc", {"log.spc", "log_SPC.BAK"}},
    {"singleaward", {"KESTOVA_PK_award.mcsv"}},
    {"colourpage", {"KESTOVA_DATA/KESTOVA_COLOR.html"}},
};

INSTANTIATE_TEST_SUITE_P(Writers, KillTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.writer); });

// ---- killed inside the cache's QSO rows ---------------------------------------------------

// The save of B ended by the system inside the QSO rows, which it writes into the file of
// A (the file-size limit ends it there, where a kill may land): the files before them are
// B's, the QSO rows part B and part A, the files after them A's. The next start refuses
// that cache, and the save after it makes a cache that the start after that restores.
TEST(CacheKillTest, AKillInsideTheQsoRowsIsRefusedUntilTheNextSave) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  const Child victim = Spawn({"bootcache", folder.toStdString(), "cut"}, true);
  ASSERT_GT(victim.pid, 0);
  KillOnExit guard{victim.pid};
  ASSERT_EQ(ReadLine(victim.out), "ready");
  std::string output;
  const int status = GoAndWait(victim, output);
  guard.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status << "\n" << output;

  // What the kill left is the mix it is meant to be.
  const auto cacheFile = [&](const char *program, const char *name) {
    return Bytes(folder + QLatin1Char('/') + QLatin1String(program) + QStringLiteral("/KESTOVA_DATA/KESTOVA_BOOT/") +
                 QLatin1String(name));
  };
  EXPECT_EQ(cacheFile("live", "LV001.dat"), cacheFile("refB", "LV001.dat"));
  EXPECT_NE(cacheFile("live", "LV002.dat"), cacheFile("refA", "LV002.dat"));
  EXPECT_NE(cacheFile("live", "LV002.dat"), cacheFile("refB", "LV002.dat"));
  EXPECT_EQ(cacheFile("live", "LV003.dat"), cacheFile("refA", "LV003.dat"));
  EXPECT_EQ(cacheFile("live", "LV010.dat"), cacheFile("refA", "LV010.dat"));

  CacheReferences refs;
  MakeCacheReferences(folder, refs);
  if (HasFatalFailure()) return;
  for (const char *file : {"LV002.dat", "LV010.dat", "LV011.dat"})
    ExpectWholeOrWithdrawn(folder, QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT/") + QLatin1String(file),
                           QStringLiteral("KESTOVA_DATA/KESTOVA.ini"), "after the kill");
  EXPECT_EQ(LoadProgramCache(folder + QStringLiteral("/live")).result, BootCacheLoadResult::Invalid);
  EXPECT_EQ(StartShows(folder + QStringLiteral("/live")), refs.startWithout);

  // The next save, over the file cut short.
  std::string saved;
  ASSERT_TRUE(SaveAgain("bootcache", folder.toStdString(), saved)) << saved;
  EXPECT_EQ(cacheFile("live", "LV002.dat"), cacheFile("refB", "LV002.dat"));
  EXPECT_EQ(LoadProgramCache(folder + QStringLiteral("/live")).texts, refs.b.texts);
  EXPECT_EQ(StartShows(folder + QStringLiteral("/live")), refs.startB);
}

// ---- a start after a kill shows the copy it finds ---------------------------------------

TEST(ImportKillTest, AStartAfterAKillShowsTheCopyItFinds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::string folder = dir.path().toStdString();
  for (int kill = 0; kill < 20; ++kill) {
    // The victim's output stays open until the kill: it reports each start prompt.
    const Child victim = Spawn({"import", folder}, false);
    ASSERT_GT(victim.pid, 0);
    KillOnExit guard{victim.pid};
    const std::string ready = ReadLine(victim.out);
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << "kill_victim import did not start: " << ready;
    if (kill % 2 == 0) {
      // Anywhere in the next few rounds of copy, import, tally and close.
      const int spanUs = (3 * std::stoi(ready.substr(6)) + 5) * 1000;
      usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, spanUs)(random)));
    } else {
      // In the copy step, a few milliseconds long: the new copies made, the cache of the
      // old ones not yet removed.
      for (std::optional<std::string> line; (line = NextLine(victim.out)) && *line != "prompt";) {
      }
      usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 10000)(random)));
    }
    ASSERT_EQ(::kill(victim.pid, SIGKILL), 0);
    const int status = Wait(victim.pid);
    guard.pid = -1;
    close(victim.out);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill_victim import ended by itself";

    const std::string line = StartShows(QString::fromStdString(folder + "/live"));
    int table = -1, store = -1, copy = -2;
    ASSERT_EQ(std::sscanf(line.c_str(), "table %d store %d copy %d", &table, &store, &copy), 3) << line;
    const std::string where = "after kill " + std::to_string(kill + 1) + " (seed " + std::to_string(seed) + ")";
    // The logbook in the window is the copy; results restored from the cache are its.
    EXPECT_EQ(table, copy) << where;
    EXPECT_TRUE(store == 0 || store == copy) << where << ": " << store << " QSO rows of another logbook";
    if (HasFailure()) return;
  }
}

// ---- a conversion killed ---------------------------------------------------------------

// The converter's folders in the data folder of `program`.
QStringList ConverterFolders(const QString &program) {
  return QDir(program + QStringLiteral("/KESTOVA_DATA"))
      .entryList({QStringLiteral("pdftohtml-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// "WordでPDF-HTML変換" killed while the converter writes its page, twice: the converter
// ends with the program (its end closes the pipe it holds, which the test reads to its
// end), and the converter's folder with the half page it leaves goes at the next start
// of the real window, and at the next conversion. A link of the folder's name to a
// folder elsewhere is no leftover: what it leads to stays; nor is a folder of the user's
// of that name's pattern, which stays with what it holds.
TEST(ConversionKillTest, TheConverterEndsWithTheProgramAndItsFolderGoesLater) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path();
  const QString live = folder + QStringLiteral("/live");
  const QString data = live + QStringLiteral("/KESTOVA_DATA");
  // A converter that writes half a page, says its process id on fd 9 and waits there,
  // and one that makes the page whole.
  const auto converter = [&](const char *name, const char *script) {
    const QString bin = folder + QLatin1Char('/') + QLatin1String(name);
    QDir().mkpath(bin);
    QFile file(bin + QStringLiteral("/pdftohtml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFile::encodeName(bin) + ':' + qgetenv("PATH");
  };
  const QByteArray halfWay = converter(
      "halfway", "#!/bin/sh\nprintf '<html><head></head><body><p>JA1' > \"$7\"\necho $$ >&9\nexec sleep 600\n");
  const QByteArray whole = converter("whole", "#!/bin/sh\nprintf '<html><head></head><body><p>JA1ABC</p>' > \"$7\"\n");
  const QByteArray path = qgetenv("PATH");
  const QString elsewhere = folder + QStringLiteral("/elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/kept")));
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_TRUE(QFile::link(elsewhere, data + QStringLiteral("/pdftohtml-aaaaaa")));
  // Folders of the user's of the converter folders' pattern: one with a file, one empty (as
  // one the program made is, killed before it marked it its own).
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/pdftohtml-backup")));
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/pdftohtml-latest")));
  {
    QFile keep(data + QStringLiteral("/pdftohtml-backup/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
  }
  const QStringList users = {QStringLiteral("pdftohtml-aaaaaa"), QStringLiteral("pdftohtml-backup"),
                             QStringLiteral("pdftohtml-latest")};

  // One conversion run by kill_victim with `converterPath` as its PATH; the converter's
  // pipe (fd 9 of the victim and of the converter) is read by `pipeRead`.
  const auto startConversion = [&](int &pipeRead) -> pid_t {
    int p[2];
    if (pipe(p) != 0) return -1;
    const std::string f = folder.toStdString();
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(p[1], 9);
      if (p[0] != 9) close(p[0]);
      if (p[1] != 9) close(p[1]);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      execl(KILL_VICTIM, KILL_VICTIM, "convert", f.c_str(), "again", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(p[1]);
    pipeRead = p[0];
    return pid;
  };
  for (const char *next : {"start", "conversion"}) {
    SCOPED_TRACE(next);
    qputenv("PATH", halfWay);
    int converterPipe = -1;
    const pid_t victim = startConversion(converterPipe);
    qputenv("PATH", path);
    ASSERT_GT(victim, 0);
    KillOnExit guard{victim};
    const std::optional<std::string> converter = NextLine(converterPipe);
    ASSERT_TRUE(converter) << "the conversion ended before its converter ran";
    QStringList left = ConverterFolders(live);
    for (const QString &user : users) left.removeAll(user);
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    const QString half = data + QLatin1Char('/') + left.front() + QStringLiteral("/list.html");
    EXPECT_EQ(Bytes(half), QByteArray("<html><head></head><body><p>JA1"));

    ASSERT_EQ(::kill(victim, SIGKILL), 0);
    const int status = Wait(victim);
    guard.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Its end: every holder of the pipe's writing end is gone. A converter that ran on
    // would hold it until its sleep ended.
    pollfd ended{converterPipe, POLLIN, 0};
    ASSERT_EQ(poll(&ended, 1, kEventWaitMs), 1) << "the converter runs on after the program was killed";
    EXPECT_EQ(ReadAll(converterPipe), "");
    close(converterPipe);
    EXPECT_TRUE(QFileInfo::exists(half));

    if (std::string(next) == "start") {
      const std::string shown = StartShows(live);
      EXPECT_EQ(shown.rfind("table ", 0), 0u) << shown;
    } else {
      qputenv("PATH", whole);
      std::string said;
      EXPECT_TRUE(SaveAgain("convert", folder.toStdString(), said)) << said;
      qputenv("PATH", path);
      EXPECT_EQ(Bytes(data + QStringLiteral("/list.html")), QByteArray("<html><head></head><body><p>JA1ABC</p>"));
    }
    EXPECT_EQ(ConverterFolders(live), users);
    EXPECT_TRUE(QFileInfo(elsewhere + QStringLiteral("/kept")).isDir());
    EXPECT_EQ(Bytes(data + QStringLiteral("/pdftohtml-backup/keep.txt")), QByteArray("mine"));
  }
}

// ---- writes the disk refuses -------------------------------------------------------------

// Every file below `folder` with its bytes.
std::map<QString, QByteArray> FilesBelow(const QString &folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[QDir(folder).relativeFilePath(path)] = Bytes(path);
  }
  return files;
}

struct FullDiskCase {
  const char *writer;
  const char *reported;  // text that a report of the failure holds
  // The settings file below live/ that may be written: the old one or a whole new one.
  const char *settings;
  const char *input = nullptr;  // a file the writer itself writes before the write under test
  // A start-up cache below live/ (its folder and stamps file) that may be removed; when
  // the failed write was its save it must be refused, else it must still load or be refused.
  const char *cacheFolder = nullptr;
  const char *cacheStamps = nullptr;
  bool cacheSaved = false;
  // The copy step that fails: the cache and its stamps stay exactly as they were and still
  // load, the lists the window showed stay, and the step stops at the failed copy.
  bool copyStep = false;
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.writer; }

class FullDiskTest : public ::testing::TestWithParam<std::tuple<FullDiskCase, const char *>> {};

TEST_P(FullDiskTest, TheFailureIsReportedAndNothingIsLost) {
  const auto &[c, mode] = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString live = dir.filePath(QStringLiteral("live"));
  std::unique_ptr<SmallDisk> disk;
  if (std::string(mode) == "full") {
    disk = std::make_unique<SmallDisk>(live, "16m");
    if (!disk->mounted) GTEST_SKIP() << "no small file system: needs root and the right to mount";
  }
  const Child victim = Spawn({c.writer, dir.path().toStdString(), mode}, true);
  ASSERT_GT(victim.pid, 0);
  KillOnExit guard{victim.pid};
  // What the writes of the old content printed comes before "ready".
  std::string line;
  do line = ReadLine(victim.out);
  while (!line.empty() && line != "ready");
  ASSERT_EQ(line, "ready") << c.writer;
  const std::map<QString, QByteArray> before = FilesBelow(live);
  std::string output;
  const int status = GoAndWait(victim, output);
  guard.pid = -1;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  // Reported to the user, with the file named.
  EXPECT_NE(output.find("result 0"), std::string::npos) << output;
  EXPECT_NE(output.find(std::string("message ")), std::string::npos) << output;
  EXPECT_NE(output.find(c.reported), std::string::npos) << output;

  // Every old file whole, no new file (no temporary left behind).
  std::map<QString, QByteArray> after = FilesBelow(live);
  after.erase(QStringLiteral("filler"));
  const auto inCache = [&](const QString &name) { return c.cacheFolder && name.startsWith(c.cacheFolder); };
  for (const auto &[name, bytes] : after)
    EXPECT_TRUE(before.count(name)) << name.toStdString() << " was left behind\n" << output;
  for (const auto &[name, bytes] : before) {
    const auto now = after.find(name);
    if (inCache(name) && !c.copyStep) continue;  // a cache that could not be written is removed
    if (c.input && name == QLatin1String(c.input)) continue;
    ASSERT_NE(now, after.end()) << name.toStdString() << " is gone";
    if (c.settings && name == QLatin1String(c.settings) && now->second != bytes) {
      // Written anew after all: whole, every key of the old file there.
      IniFile oldIni(dir.filePath(QStringLiteral("old.ini"))), newIni(live + QLatin1Char('/') + name);
      ASSERT_TRUE(WriteFileAtomically(oldIni.FileName(), bytes));
      for (const QString &section : {QStringLiteral("Other"), QStringLiteral("Find"), QStringLiteral("DumpFiles")})
        for (const QString &key : oldIni.ReadSection(section))
          EXPECT_NE(newIni.ReadString(section, key, QStringLiteral("<missing>")), QStringLiteral("<missing>"))
              << "[" << section.toStdString() << "] " << key.toStdString() << " lost";
      continue;
    }
    EXPECT_TRUE(now->second == bytes) << name.toStdString() << " changed (" << now->second.size() << " bytes, was "
                                      << bytes.size() << ")";
  }

  if (c.copyStep) {
    // The copy that failed is named with both paths, and the step went no further: no
    // load, no cache dropped, the lists as they were.
    EXPECT_NE(output.find("のﾌｧｲﾙが複製できません。"), std::string::npos) << output;
    const size_t lists = output.find("lists before ");
    if (lists != std::string::npos) {
      const std::string line = output.substr(lists, output.find('\n', lists) - lists);
      const size_t after = line.find(" after ");
      ASSERT_NE(after, std::string::npos) << line;
      EXPECT_EQ(line.substr(13, after - 13), line.substr(after + 7)) << line;
    } else {
      EXPECT_NE(output.find("load 0 "), std::string::npos) << output;
    }
    const QString ini = live + QLatin1Char('/') + QString::fromLatin1(c.cacheStamps);
    IniFile oldIni(dir.filePath(QStringLiteral("old-stamps.ini"))), newIni(ini);
    ASSERT_TRUE(WriteFileAtomically(oldIni.FileName(), before.at(QString::fromLatin1(c.cacheStamps))));
    ASSERT_FALSE(oldIni.ReadSection(QStringLiteral("DumpFiles")).isEmpty());
    for (const QString &key : oldIni.ReadSection(QStringLiteral("DumpFiles")))
      EXPECT_EQ(newIni.ReadString(QStringLiteral("DumpFiles"), key, QString()).toStdString(),
                oldIni.ReadString(QStringLiteral("DumpFiles"), key, QString()).toStdString())
          << "[DumpFiles] " << key.toStdString();
    const QString cache = live + QLatin1Char('/') + QString::fromLatin1(c.cacheFolder);
    EXPECT_EQ(LoadCache(cache, ini, CurrentBootCacheSources(QFileInfo(cache).path())).result,
              BootCacheLoadResult::Loaded);
    return;
  }

  // A cache that could not be written is not taken at the next start; one left alone is
  // taken whole or refused.
  if (c.cacheFolder) {
    const QString cache = live + QLatin1Char('/') + QString::fromLatin1(c.cacheFolder);
    const QString ini = live + QLatin1Char('/') + QString::fromLatin1(c.cacheStamps);
    const BootCacheLoadResult result = LoadCache(cache, ini, CurrentBootCacheSources(QFileInfo(cache).path())).result;
    if (c.cacheSaved)
      EXPECT_EQ(result, BootCacheLoadResult::Invalid);
    else
      EXPECT_NE(result, BootCacheLoadResult::Damaged);
  }

  // The next save with room on the disk again writes a cache the start takes: nothing the
  // failed one left stands in its way.
  if (c.cacheSaved) {
    QFile::remove(live + QStringLiteral("/filler"));
    std::string saved;
    ASSERT_TRUE(SaveAgain(c.writer, dir.path().toStdString(), saved)) << saved;
    const QString cache = live + QLatin1Char('/') + QString::fromLatin1(c.cacheFolder);
    const QString ini = live + QLatin1Char('/') + QString::fromLatin1(c.cacheStamps);
    EXPECT_EQ(LoadCache(cache, ini, CurrentBootCacheSources(QFileInfo(cache).path())).result,
              BootCacheLoadResult::Loaded);
  }
}

const FullDiskCase kFullDiskCases[] = {
    {"settings", "KESTOVA.ini に書き込めません", nullptr},
    {"close", "に書き込めません", "KESTOVA_DATA/KESTOVA.ini", nullptr, "KESTOVA_DATA/KESTOVA_BOOT",
     "KESTOVA_DATA/KESTOVA.ini", true},
    {"bootcache", "に書き込めません", "KESTOVA_DATA/KESTOVA.ini", nullptr, "KESTOVA_DATA/KESTOVA_BOOT",
     "KESTOVA_DATA/KESTOVA.ini", true},
    {"spc", "log.spc", nullptr},
    {"singleaward", "KESTOVA_PK_award.mcsv", nullptr, "award.mcsv"},
    {"colourpage", "KESTOVA_COLOR.html に書き込めませんでした", nullptr},
    {"png", "sheet.png に書き込めませんでした", nullptr},
    // A copy that fails after its backup was made ("fsize") or failed too ("full"), from
    // "更新" and from the start prompt: the copies, the cache and the lists stay.
    {"refresh", "HAMLOG.hdb のﾌｧｲﾙが", "KESTOVA_DATA/KESTOVA.ini", nullptr, "KESTOVA_DATA/KESTOVA_BOOT",
     "KESTOVA_DATA/KESTOVA.ini", false, true},
    {"prompt", "HAMLOG.hdb のﾌｧｲﾙが", "KESTOVA_DATA/KESTOVA.ini", nullptr, "KESTOVA_DATA/KESTOVA_BOOT",
     "KESTOVA_DATA/KESTOVA.ini", false, true},
};

INSTANTIATE_TEST_SUITE_P(Writers, FullDiskTest,
                         ::testing::Combine(::testing::ValuesIn(kFullDiskCases), ::testing::Values("fsize", "full")),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).writer) + "_" + std::get<1>(info.param);
                         });

}  // namespace
