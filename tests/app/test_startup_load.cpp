// The start-up load and its cache without a window: a recording host stands for the
// pages; the tables, the store and the definitions are real, and so are the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AwardFixtures.h"
#include "IniFile.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "QsoList.h"
#include "RecordingReports.h"
#include "StartupLoad.h"

namespace {

class RecordingStartupHost : public StartupLoadHost {
 public:
  StartupPaths Paths() const override { return paths; }
  bool AppendMode() const override { return appendMode; }
  void SetAppendMode(bool on) override { appendMode = on; }
  TextRows DailyRows() const override { return daily; }
  TextRows PlaceRows() const override { return places; }
  void ShowTallyLists(TextRows d, TextRows p) override {
    daily = d.ToLists();
    places = p.ToLists();
    ++listsRestored;
  }
  void ClearTallyLists() override {
    daily.clear();
    places.clear();
    ++listsCleared;
  }
  QString AwardSheetText() const override { return awardSheet; }
  QString AreaSheetText() const override { return areaSheet; }
  void SetSheetTexts(const QString &award, const QString &area) override {
    awardSheet = award;
    areaSheet = area;
  }
  void ShowDefinitionLists() override {}
  void ShowDefinitionLines() override {}
  void ClearRoadStationLines() override {}
  void ShowAwardFile() override {}
  QString AwardSymbol() const override { return awardSymbol; }
  void SetAwardSymbol(const QString &symbol) override { awardSymbol = symbol; }
  void SetSingleAwardEnabled(bool enabled) override { singleAward = enabled; }
  void ImportHamlogTables() override {
    ++imports;
    if (importRows) importRows();
  }
  void BuildPrefectureList() override {}
  void RefreshPages() override {}
  void LoadFinished(bool s) override { sheetsShown = s; }

  StartupPaths paths;
  std::function<void()> importRows;
  bool appendMode = false, singleAward = false, sheetsShown = false;
  std::vector<QStringList> daily, places;
  QString awardSheet, areaSheet, awardSymbol;
  int listsRestored = 0, listsCleared = 0, imports = 0;
};

class StartupLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetProgramFolder(dir_.path());
    ASSERT_TRUE(WriteBytes(DataPath("KESTOVA_DATA/道の駅.mcsv"), RoadStationFileBytes()));
    ASSERT_TRUE(WriteBytes(dir_.filePath("parks.mcsv"), AwardFileBytes()));
    host_.paths.dataFolder = DataPath("KESTOVA_DATA");
    host_.paths.bootFolder = DataPath("KESTOVA_DATA/KESTOVA_BOOT");
    host_.paths.settingsFile = dir_.filePath("KESTOVA.ini");
    host_.paths.roadStationFile = QString::fromUtf8("道の駅.mcsv");
    host_.paths.awardFile = dir_.filePath("parks.mcsv");
    host_.importRows = [this] {
      FillLogTable(logTable_, {{{"NUM", "      1"}, {"CALLS", "JA1AAA"}, {"DATE2", "2024/05/03"}}});
      masterTable_.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
      masterTable_.CreateDataSet();
      masterTable_.AppendRecord({QStringLiteral("3101"), QString::fromUtf8("岡山市")});
    };
    QDir().mkpath(host_.paths.bootFolder);
  }
  void TearDown() override { SetProgramFolder(QString()); }
  StartupData Data() { return {&store_, &logTable_, &masterTable_, &definitions_}; }
  // The close's save, its stamps into the settings file of the paths.
  QString SaveCache(StartupLoad &load) {
    IniFile settings(host_.paths.settingsFile);
    return load.SaveCache(settings);
  }
  bool CacheFilesWritten() const {
    return !QDir(host_.paths.bootFolder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
  }

  QTemporaryDir dir_;
  RecordingStartupHost host_;
  RecordingReports reports_;
  QsoList store_{nullptr};
  MemTable logTable_, masterTable_;
  DefinitionSheetState definitions_;
};

// A first load: no cache yet, so what a cache would restore is emptied and the copies
// imported; the definitions come from the files, the award symbol from the award file.
// A save before any load writes nothing (it would overwrite a good cache with nothing).
TEST_F(StartupLoadTest, FirstLoadReadsTheDefinitionFiles) {
  StartupLoad load(host_, reports_, Data());
  EXPECT_TRUE(SaveCache(load).isEmpty());
  EXPECT_FALSE(CacheFilesWritten());

  host_.awardSymbol = QStringLiteral(" PK ");
  load.LoadAndRefresh();
  EXPECT_EQ(host_.listsCleared, 1);
  EXPECT_EQ(host_.listsRestored, 0);
  EXPECT_EQ(host_.imports, 1);
  EXPECT_EQ(logTable_.RecordCount(), 1);
  EXPECT_FALSE(definitions_.roadStations.rows.empty());
  EXPECT_FALSE(definitions_.awards.rows.empty());
  EXPECT_TRUE(definitions_.AwardDefinitionsLoaded);
  EXPECT_EQ(host_.awardSymbol, QStringLiteral("PK"));
  EXPECT_TRUE(host_.singleAward);
  EXPECT_FALSE(host_.sheetsShown);
  EXPECT_TRUE(reports_.errors.empty());
  EXPECT_EQ(reports_.busy, 0);
  EXPECT_TRUE(load.StartupLoadDone);
}

// What a close saves comes back at the next start: the tally lists, the sheets, the
// append mode; the logbook table from the cache, not imported again into an empty one.
TEST_F(StartupLoadTest, SavedCacheComesBackAtTheNextStart) {
  {
    StartupLoad load(host_, reports_, Data());
    load.LoadAndRefresh();
    // A tally over the imported logbook.
    ExtractionConditions all;
    all.periodStart = QDate(2024, 1, 1);
    all.periodEnd = QDate(2024, 12, 31);
    ASSERT_EQ(RunSqlOnMemTable(logTable_, BuildExtractionQuery(all), store_).result, LogQueryRun::Ok);
    ASSERT_EQ(store_.Count(), 1);
    host_.daily = {{"2024/05/03", "1"}, {"", ""}, {"計", "1"}};
    host_.places = {{"3101", "岡山市"}};
    host_.awardSheet = QStringLiteral("sheet\n\n");
    host_.appendMode = true;
    EXPECT_TRUE(SaveCache(load).isEmpty());
    ASSERT_TRUE(reports_.errors.empty()) << reports_.errors[0].toStdString();
    EXPECT_TRUE(CacheFilesWritten());
  }
  RecordingStartupHost next;
  RecordingReports nextReports;
  next.paths = host_.paths;
  MemTable logTable, masterTable;
  QsoList store{nullptr};
  DefinitionSheetState definitions;
  StartupLoad load(next, nextReports, {&store, &logTable, &masterTable, &definitions});
  load.LoadAndRefresh();
  EXPECT_EQ(next.listsRestored, 1);
  EXPECT_EQ(next.listsCleared, 0);
  EXPECT_EQ(next.daily, host_.daily);
  EXPECT_EQ(next.places, host_.places);
  EXPECT_EQ(next.awardSheet, host_.awardSheet);
  EXPECT_TRUE(next.appendMode);
  EXPECT_TRUE(next.sheetsShown);
  EXPECT_EQ(logTable.RecordCount(), 1);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(definitions.awards.rows.size(), definitions_.awards.rows.size());
}

// A cache that cannot be written says which file, once; an award file that cannot be
// read is said after the load, which goes on without it.
TEST_F(StartupLoadTest, FailuresAreSaidThroughTheHost) {
  host_.paths.awardFile = dir_.filePath("missing.mcsv");
  QFile::remove(dir_.filePath("parks.mcsv"));
  StartupLoad load(host_, reports_, Data());
  load.LoadAndRefresh();
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_TRUE(definitions_.awards.rows.empty());
  EXPECT_TRUE(load.StartupLoadDone);

  // The boot folder is a file: nothing can be written into it.
  reports_.errors.clear();
  QDir(host_.paths.bootFolder).removeRecursively();
  ASSERT_TRUE(WriteBytes(host_.paths.bootFolder, "not a folder"));
  host_.daily = {{"2024/05/03", "1"}};
  const QString failure = SaveCache(load);
  EXPECT_TRUE(failure.endsWith(QStringLiteral(" に書き込めません"))) << failure.toStdString();
}

}  // namespace
