// The start-up load and its cache without a window: a recording host stands for the
// pages; the tables, the store and the definitions are real, and so are the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AwardFixtures.h"
#include "DataFolder.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "RecordingReports.h"
#include "SettingsStore.h"
#include "StartupLoad.h"

namespace {

class StartupLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    // Copies of Turbo HAMLOG's files as the copy step leaves them, with the definitions.
    QString error;
    ASSERT_TRUE(WriteFixtureFolder(ProgramFolder::OwnPath("KESTOVA_DATA"), &error)) << error.toStdString();
    ASSERT_TRUE(WriteBytes(ProgramFolder::OwnPath("KESTOVA_DATA/道の駅.mcsv"), RoadStationFileBytes()));
    ASSERT_TRUE(WriteBytes(dir_.filePath("parks.mcsv"), AwardFileBytes()));
    request_.paths.dataFolder = DataFolder::Root();
    request_.paths.bootFolder = DataFolder::BootCacheFolder();
    request_.paths.settingsFile = HeldPath(dir_.filePath("KESTOVA.ini"));
    request_.paths.roadStationFile = QString::fromUtf8("道の駅.mcsv");
    request_.paths.awardFile = HeldPath(dir_.filePath("parks.mcsv"));
    QDir().mkpath(request_.paths.bootFolder.Path());
  }
  void TearDown() override { ProgramFolder::Set(QString()); }
  StartupData Data() { return {store_, logTable_, masterTable_, definitions_}; }
  // The close's save of `save`, its stamps and the settings into the settings file of the
  // paths; what could not be written, one line a file.
  QString SaveCache(StartupLoad &load, CloseSave save = {}) {
    save.paths = request_.paths;
    return load.SaveAtClose(save).failures.join(QLatin1Char('\n'));
  }
  bool CacheFilesWritten() const {
    return !QDir(request_.paths.bootFolder.Path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
  }

  QTemporaryDir dir_;
  StartupLoadRequest request_;
  RecordingReports reports_;
  QsoList store_{nullptr};
  MemTable logTable_, masterTable_;
  DefinitionSheetState definitions_;
};

// A first load: no cache yet, so the result restores nothing and the copies are
// imported; the definitions come from the files, the award symbol from the award file.
// A save before any load writes nothing (it would overwrite a good cache with nothing).
TEST_F(StartupLoadTest, FirstLoadReadsTheDefinitionFiles) {
  StartupLoad load(reports_, Data());
  EXPECT_TRUE(SaveCache(load).isEmpty());
  EXPECT_FALSE(CacheFilesWritten());

  request_.awardSymbol = QStringLiteral(" PK ");
  const StartupLoadResult result = load.Load(request_);
  EXPECT_FALSE(result.cacheRestored);
  EXPECT_TRUE(result.daily.empty() && result.places.empty());
  EXPECT_GT(logTable_.RecordCount(), 10);
  EXPECT_GT(masterTable_.RecordCount(), 0);
  EXPECT_FALSE(definitions_.roadStations.rows.empty());
  EXPECT_FALSE(definitions_.awards.rows.empty());
  EXPECT_TRUE(definitions_.awardDefinitionsLoaded);
  EXPECT_FALSE(result.awardFileFromCache);
  EXPECT_EQ(result.awardSymbol, std::optional<QString>(QStringLiteral("PK")));
  EXPECT_EQ(result.singleAwardAllowed, std::optional<bool>(true));
  EXPECT_FALSE(result.SheetsKept());
  EXPECT_TRUE(result.failures.empty());
  EXPECT_TRUE(reports_.errors.empty());
  EXPECT_EQ(reports_.busy, 0);
  EXPECT_FALSE(reports_.progressShown);
  EXPECT_TRUE(load.Done());
}

// What a close saves comes back at the next start: the tally lists, the sheets, the
// append mode; the logbook table from the cache, not imported again into an empty one.
TEST_F(StartupLoadTest, SavedCacheComesBackAtTheNextStart) {
  CloseSave saved;
  int logRows = 0;
  request_.awardSymbol = QStringLiteral("PK");
  {
    StartupLoad load(reports_, Data());
    load.Load(request_);
    logRows = logTable_.RecordCount();
    // A tally over the imported logbook.
    ExtractionConditions all;
    all.periodStart = QDate(2000, 1, 1);
    all.periodEnd = QDate(2099, 12, 31);
    ASSERT_EQ(RunSqlOnMemTable(logTable_, BuildExtractionQuery(all), store_).result, LogQueryRun::Ok);
    ASSERT_GT(store_.Count(), 0);
    saved.daily = TextRows({{"2024/05/03", "1"}, {"", ""}, {"計", "1"}});
    saved.places = TextRows({{"3101", "岡山市"}});
    saved.awardSheet = QStringLiteral("sheet\n\n");
    saved.appendMode = true;
    EXPECT_TRUE(SaveCache(load, saved).isEmpty());
    ASSERT_TRUE(reports_.errors.empty()) << reports_.errors[0].toStdString();
    EXPECT_TRUE(CacheFilesWritten());
  }
  RecordingReports nextReports;
  MemTable logTable, masterTable;
  QsoList store{nullptr};
  DefinitionSheetState definitions;
  StartupLoad load(nextReports, {store, logTable, masterTable, definitions});
  // The cache's lists are handed over once, while the load still runs behind its panel.
  int handedOver = 0;
  std::vector<HamlogImportMode> tables;
  StartupLoadSteps steps;
  steps.cacheRead = [&](const StartupLoadResult &restored) {
    ++handedOver;
    EXPECT_TRUE(tables.empty());  // before the imports
    EXPECT_EQ(restored.daily, saved.daily);
    EXPECT_EQ(restored.places, saved.places);
    EXPECT_TRUE(nextReports.progressShown);
    EXPECT_FALSE(load.Done());
  };
  // Each table is handed over once its import was tried, the logbook first.
  steps.tableImported = [&](HamlogImportMode table) {
    tables.push_back(table);
    EXPECT_EQ(logTable.RecordCount(), logRows);
    EXPECT_FALSE(load.Done());
  };
  // What is built from the tables is built once they are all in, behind the panel.
  int finishing = 0;
  steps.finishing = [&] {
    ++finishing;
    EXPECT_EQ(tables.size(), 2u);
    EXPECT_TRUE(nextReports.progressShown);
  };
  const StartupLoadResult result = load.Load(request_, steps);
  EXPECT_EQ(handedOver, 1);
  EXPECT_EQ(finishing, 1);
  EXPECT_EQ(tables, (std::vector<HamlogImportMode>{HamlogImportMode::Logbook, HamlogImportMode::Master}));
  EXPECT_TRUE(result.cacheRestored);
  EXPECT_EQ(result.daily, saved.daily);
  EXPECT_EQ(result.places, saved.places);
  EXPECT_EQ(result.awardSheet, saved.awardSheet);
  EXPECT_TRUE(result.areaSheet.isEmpty());
  EXPECT_TRUE(result.SheetsKept());
  EXPECT_TRUE(result.appendMode);
  EXPECT_TRUE(result.awardFileFromCache);
  EXPECT_FALSE(result.awardSymbol);  // the file was not read
  EXPECT_EQ(logTable.RecordCount(), logRows);
  EXPECT_EQ(store.Count(), store_.Count());
  ASSERT_FALSE(definitions_.awards.rows.empty());
  EXPECT_EQ(definitions.awards.rows.size(), definitions_.awards.rows.size());
}

// A cache that cannot be written says which file; an award file that cannot be read is
// in the result, said after the load, which goes on without it.
TEST_F(StartupLoadTest, FailuresComeBackWithTheResult) {
  request_.paths.awardFile = HeldPath(dir_.filePath("missing.mcsv"));
  QFile::remove(dir_.filePath("parks.mcsv"));
  StartupLoad load(reports_, Data());
  const StartupLoadResult result = load.Load(request_);
  EXPECT_EQ(result.failures.size(), 1);
  EXPECT_TRUE(reports_.errors.empty());
  EXPECT_TRUE(definitions_.awards.rows.empty());
  EXPECT_TRUE(load.Done());

  // The boot folder is a file: nothing can be written into it.
  QDir(request_.paths.bootFolder.Path()).removeRecursively();
  ASSERT_TRUE(WriteBytes(request_.paths.bootFolder.Path(), "not a folder"));
  CloseSave save;
  save.daily = TextRows({{"2024/05/03", "1"}});
  const QString failure = SaveCache(load, save);
  EXPECT_TRUE(failure.endsWith(QStringLiteral(" に書き込めません"))) << failure.toStdString();
  EXPECT_FALSE(failure.contains(QLatin1Char('\n'))) << failure.toStdString();
}

// The close's save puts the cache's stamps and the settings into one file; a settings
// file that cannot be written fails both and is said once, and the next close with the
// file back writes both.
TEST_F(StartupLoadTest, TheCloseSavesTheCacheAndTheSettingsIntoOneFile) {
  StartupLoad load(reports_, Data());
  load.Load(request_);
  CloseSave save;
  save.daily = TextRows({{"2024/05/03", "1"}});
  save.settings.myInfo.myCall = QStringLiteral("JA4XYZ");
  const QString ini = request_.paths.settingsFile.Path();

  ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file goes
  const QString failure = SaveCache(load, save);
  EXPECT_EQ(failure, QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(ini)));

  ASSERT_TRUE(QDir(ini).removeRecursively());
  EXPECT_TRUE(SaveCache(load, save).isEmpty());
  const IniFile written(ini);
  EXPECT_TRUE(written.SectionExists(QStringLiteral("DumpFiles")));
  EXPECT_EQ(ReadSettingsFile(ini, Settings{}).myInfo.myCall, QStringLiteral("JA4XYZ"));
  EXPECT_TRUE(CacheFilesWritten());
}

// A step that throws ends the load without leaving the hourglass or the panel up (the
// window would stay blocked behind them), at each point a step can throw; the load after
// it runs to its end.
TEST_F(StartupLoadTest, AThrowingStepLeavesNeitherHourglassNorPanel) {
  const auto fail = [] { throw std::runtime_error("step failed"); };
  const std::vector<std::pair<const char *, StartupLoadSteps>> cases = {
      {"cache read", {.cacheRead = [&](const StartupLoadResult &) { fail(); }}},
      {"table imported", {.tableImported = [&](HamlogImportMode) { fail(); }}},
      {"finishing", {.finishing = fail}},
  };
  for (const auto &[where, steps] : cases) {
    StartupLoad load(reports_, Data());
    EXPECT_THROW(load.Load(request_, steps), std::runtime_error) << where;
    EXPECT_EQ(reports_.busy, 0) << where;
    EXPECT_FALSE(reports_.progressShown) << where;
    EXPECT_FALSE(load.Done()) << where;

    const StartupLoadResult again = load.Load(request_);
    EXPECT_TRUE(load.Done()) << where;
    EXPECT_EQ(reports_.busy, 0) << where;
    EXPECT_FALSE(reports_.progressShown) << where;
    EXPECT_GT(logTable_.RecordCount(), 10) << where;
  }
}

// A copy that cannot be read is said while the load goes on, and leaves no table.
TEST_F(StartupLoadTest, ADamagedCopyIsSaidAndLeavesNoTable) {
  ASSERT_TRUE(WriteBytes(ProgramFolder::OwnPath("KESTOVA_DATA/HAMLOG.hdb"), "cut short"));
  StartupLoad load(reports_, Data());
  load.Load(request_);
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_TRUE(reports_.errors[0].contains(QStringLiteral("HAMLOG.hdb"))) << reports_.errors[0].toStdString();
  EXPECT_FALSE(logTable_.Active());
  EXPECT_TRUE(masterTable_.Active());
  EXPECT_EQ(reports_.busy, 0);
}

}  // namespace
