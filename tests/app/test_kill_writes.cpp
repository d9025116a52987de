// Kill tests: the program's file writes killed (SIGKILL, as kill -9) at random points,
// many times over, by this test. kill_victim (tools/KillVictim.cpp) repeats one write
// with two alternating contents A and B; after every kill each file it writes must be
// the whole file of A or of B (or not there yet), never a mix or a file cut short, and
// a start-up cache must load as all A, all B, or be refused as invalid. The start, the
// copy of the logbook, the import, the tally and the close are killed too: a start after
// the kill shows the logbook copy it finds, never results of another.
//
// And the same writers meeting a disk that refuses their bytes (a full file system, a
// file-size limit): the failure is reported, the old file stays whole, and nothing is
// left behind.
#include "BootCache.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace {

constexpr int kKills = 50;

// The victim running, with the time its reference write took.
struct Victim {
  pid_t pid = -1;
  int writeMs = 0;
};

Victim StartVictim(const char *writer, const QString &folder) {
  int out[2];
  if (pipe(out) != 0) return {};
  const QByteArray path = QFile::encodeName(folder);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(KILL_VICTIM, KILL_VICTIM, writer, path.constData(), static_cast<char *>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // "ready <ms>" once the reference files are written.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  Victim victim;
  victim.pid = pid;
  if (line.rfind("ready ", 0) != 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    victim.pid = -1;
    return victim;
  }
  victim.writeMs = std::stoi(line.substr(6));
  return victim;
}

QByteArray Bytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file of `live` is absent or equal to the same file of refA or refB.
void ExpectWholeFile(const QString &folder, const QString &name, const std::string &where) {
  const QString live = folder + QStringLiteral("/live/") + name;
  if (!QFile::exists(live)) return;
  const QByteArray bytes = Bytes(live);
  const QByteArray a = Bytes(folder + QStringLiteral("/refA/") + name);
  const QByteArray b = Bytes(folder + QStringLiteral("/refB/") + name);
  ASSERT_FALSE(a.isEmpty() && b.isEmpty()) << name.toStdString();
  EXPECT_TRUE(bytes == a || bytes == b) << name.toStdString() << " is neither A nor B " << where << " (" << bytes.size()
                                        << " bytes; A " << a.size() << ", B " << b.size() << ")";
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

struct KillCase {
  const char *writer;
  std::vector<const char *> files;  // below live/, refA/ and refB/
};

void PrintTo(const KillCase &c, std::ostream *os) { *os << c.writer; }

class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, EveryFileIsWholeAfterAKill) {
  const KillCase &c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const std::string seedText = "(seed " + std::to_string(seed) + ")";
  LoadedCache cacheA, cacheB;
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
    if (std::string_view(c.writer) == "bootcache") {
      if (kill == 0) {
        cacheA = LoadCache(dir.filePath(QStringLiteral("refA/KESTOVA_BOOT")),
                           dir.filePath(QStringLiteral("refA/KESTOVA.ini")));
        cacheB = LoadCache(dir.filePath(QStringLiteral("refB/KESTOVA_BOOT")),
                           dir.filePath(QStringLiteral("refB/KESTOVA.ini")));
        ASSERT_EQ(cacheA.result, BootCacheLoadResult::Loaded);
        ASSERT_EQ(cacheB.result, BootCacheLoadResult::Loaded);
        ASSERT_NE(cacheA.texts, cacheB.texts);
      }
      const LoadedCache live = LoadCache(dir.filePath(QStringLiteral("live/KESTOVA_BOOT")),
                                         dir.filePath(QStringLiteral("live/KESTOVA.ini")));
      EXPECT_NE(live.result, BootCacheLoadResult::Damaged) << where;
      if (live.result == BootCacheLoadResult::Loaded) {
        EXPECT_TRUE(live.texts == cacheA.texts || live.texts == cacheB.texts)
            << "a cache of mixed contents loads " << where << ": " << live.texts.join(QLatin1Char('|')).toStdString();
      }
    }
    if (HasFailure()) return;
  }
}

const KillCase kCases[] = {
    {"settings", {"KESTOVA_DATA/KESTOVA.ini"}},
    {"bootcache",
     {"KESTOVA_BOOT/LV001.dat", "KESTOVA_BOOT/LV002.dat", "KESTOVA_BOOT/LV003.dat", "KESTOVA_BOOT/LV004.dat",
      "KESTOVA_BOOT/LV005.dat", "KESTOVA_BOOT/LV006.dat", "KESTOVA_BOOT/LV007.dat", "KESTOVA_BOOT/LV008.dat",
      "KESTOVA_BOOT/LV009.dat", "KESTOVA_BOOT/LV010.dat", "KESTOVA_BOOT/LV011.dat"}},
    {"spc", {"log.spc", "log_SPC.BAK"}},
    {"singleaward", {"KESTOVA_PK_award.mcsv"}},
    {"colourpage", {"KESTOVA_DATA/KESTOVA_COLOR.html"}},
};

INSTANTIATE_TEST_SUITE_P(Writers, KillTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase> &info) { return std::string(info.param.writer); });

// ---- a start after a kill shows the copy it finds ---------------------------------------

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

    const Child check = Spawn({"check", folder + "/live"}, false);
    ASSERT_GT(check.pid, 0);
    KillOnExit checkGuard{check.pid};
    const std::string line = ReadLine(check.out);
    close(check.out);
    checkGuard.pid = -1;
    ASSERT_EQ(Wait(check.pid), 0) << line;
    int table = -1, store = -1, copy = -2;
    ASSERT_EQ(std::sscanf(line.c_str(), "table %d store %d copy %d", &table, &store, &copy), 3) << line;
    const std::string where = "after kill " + std::to_string(kill + 1) + " (seed " + std::to_string(seed) + ")";
    // The logbook in the window is the copy; results restored from the cache are its.
    EXPECT_EQ(table, copy) << where;
    EXPECT_TRUE(store == 0 || store == copy) << where << ": " << store << " QSO rows of another logbook";
    if (HasFailure()) return;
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

// A small file system of its own at `path` while it lives (root only).
struct SmallDisk {
  std::string path;
  bool mounted = false;
  explicit SmallDisk(const QString &at) : path(QFile::encodeName(at).toStdString()) {
    QDir().mkpath(at);
    mounted = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16m") == 0;
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
};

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
    disk = std::make_unique<SmallDisk>(live);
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
  ASSERT_EQ(write(victim.in, "go\n", 3), 3);
  close(victim.in);
  const std::string output = ReadAll(victim.out);
  close(victim.out);
  const int status = Wait(victim.pid);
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
}

const FullDiskCase kFullDiskCases[] = {
    {"settings", "KESTOVA.ini に書き込めません", nullptr},
    {"close", "に書き込めません", "KESTOVA_DATA/KESTOVA.ini", nullptr, "KESTOVA_DATA/KESTOVA_BOOT",
     "KESTOVA_DATA/KESTOVA.ini", true},
    {"bootcache", "に書き込めません", "KESTOVA.ini", nullptr, "KESTOVA_BOOT", "KESTOVA.ini", true},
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
