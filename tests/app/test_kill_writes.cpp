// Kill tests: the program's file writes killed (SIGKILL, as kill -9) at random points,
// many times over, by this test. kill_victim (tools/KillVictim.cpp) repeats one write
// with two alternating contents A and B; after every kill each file it writes must be
// the whole file of A or of B (or not there yet), never a mix or a file cut short, and
// a start-up cache must load as all A, all B, or be refused as invalid.
#include "BootCache.h"
#include "MemTable.h"
#include "QsoList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <random>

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

LoadedCache LoadCache(const QString &folder) {
  QsoList store(nullptr);
  MemTable log, master;
  BootCacheContent content;
  content.qsoStore = &store;
  content.logTable = &log;
  content.masterTable = &master;
  BootCacheExtras extras;
  LoadedCache loaded;
  loaded.result =
      LoadBootCache(folder + QStringLiteral("/KESTOVA_BOOT"), folder + QStringLiteral("/KESTOVA.ini"), content, extras);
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
        cacheA = LoadCache(dir.filePath(QStringLiteral("refA")));
        cacheB = LoadCache(dir.filePath(QStringLiteral("refB")));
        ASSERT_EQ(cacheA.result, BootCacheLoadResult::Loaded);
        ASSERT_EQ(cacheB.result, BootCacheLoadResult::Loaded);
        ASSERT_NE(cacheA.texts, cacheB.texts);
      }
      const LoadedCache live = LoadCache(dir.filePath(QStringLiteral("live")));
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

}  // namespace
