// The demo folder of the run command: its award file and road stations give award
// results on the demo year, with worked and unworked parks and road-station names in
// the tally lists.
#include "AwardFixtures.h"
#include "AwardRun.h"
#include "DataFolder.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "LogQuery.h"
#include "McsvFile.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TallyRun.h"
#include "TallyRunState.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Writes the 2024 demo folder into a temporary program folder, imports its logbook and master,
// tallies the QSOs of 2024 and checks the award sheet built from them.
TEST(DemoFolder, GivesAwardResultsOnTheDemoYear) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ProgramFolder::Set(dir.path());
  const QString data = ProgramFolder::OwnPath("KESTOVA_DATA");
  HamlogDemoOptions demo;
  demo.year = 2024;
  QString error;
  ASSERT_TRUE(WriteDemoFolder(data, demo, &error)) << error.toStdString();

  // Both tables are filled through their sinks; the master is later handed to the tally as the QTH
  // master.
  MemTable logbook, master;
  MemTableSink logSink(logbook), masterSink(master);
  ASSERT_TRUE(ReadHamlogTable(HamlogImportMode::Logbook, data + "/HAMLOG.hdb", "HAMLOG.hdb", logSink, {}, &error))
      << error.toStdString();
  ASSERT_TRUE(ReadHamlogTable(HamlogImportMode::Master, data + "/HAMLOG.mst", "HAMLOG.mst", masterSink, {}, &error))
      << error.toStdString();

  DefinitionSheetState state;
  // The road stations come from the data folder's file, not from the demo folder written above.
  ASSERT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(QStringLiteral("道の駅.mcsv"))).status,
            DefinitionLoadResult::Loaded);
  const AwardLoadResult parks =
      LoadAwardDefinitions(state.awards, data + "/" + QString::fromLatin1(kDemoAwardFileName), "PK");
  ASSERT_EQ(parks.status, DefinitionLoadResult::Loaded) << parks.message.toStdString();
  EXPECT_EQ(state.awards.rows.size(), DemoParks().size() - 1);  // the cancelled park is skipped

  AwardSheetOptions options;
  options.notOperated.byEdit = true;  // the settings' defaults: "31*"
  options.notOperated.prefecturePattern = "31*";
  options.notOperated.roadStations = true;
  options.periodFrom = QDate(2024, 1, 1);
  options.periodTo = QDate(2024, 12, 31);
  TallyRunState tally;
  tally.TallyTime = QDateTime(QDate(2025, 1, 10), QTime(9, 0));
  // Runs before the extraction and the tally, with the same not-operated settings that the tally
  // inputs get below.
  PrepareDefinitionsForTally(state, options.notOperated);
  QsoList store(nullptr);
  ExtractionConditions conditions;
  conditions.periodStart = options.periodFrom;
  conditions.periodEnd = options.periodTo;
  // The query limits the store to the QSOs of 2024; more than 1000 of them are expected from the
  // demo.
  ASSERT_EQ(RunSqlOnMemTable(logbook, BuildExtractionQuery(conditions), store).result, LogQueryRun::Ok);
  ASSERT_GT(store.Count(), 1000);

  TallyListInputs inputs;
  inputs.daily.code.roadStations = true;
  inputs.daily.code.awardSymbol = "PK";
  inputs.notOperated = options.notOperated;
  inputs.qthMaster = &master;
  inputs.roadStationLines = state.roadStations.lines;
  // The tally time, 2025/01/10, lies after the period, so every QSO of 2024 is in the past.
  inputs.today = tally.TallyTime.date();
  TallyLists lists;
  RunTallyLists(store, inputs, tally, lists);
  EXPECT_GT(tally.AwardRefCount, 0);

  bool roadStationName = false;
  // Item texts are Shift-JIS bytes, so the searched text is encoded with S as well.
  for (const TallyItem &item : lists.places)
    roadStationName = roadStationName || item.Text(TcName).find(S(" ( 道の駅 ")) != std::string::npos;
  EXPECT_TRUE(roadStationName);

  // The passes run before the sheet is built, and the sheet reads the state they left.
  RunAwardPasses(store, state, tally, options, {});
  const AwardSheet sheet = BuildAwardSheet(state, options, lists.places, lists.daily, store, tally);
  // The sheet text is decoded from CP932 so the regular expressions match on Unicode text.
  const QString text = Cp932Decode(sheet.Text());
  EXPECT_GT(sheet.counts.awardWorked, 0);
  // Total above worked means at least one park stays unworked.
  EXPECT_GT(sheet.counts.awardTotal, sheet.counts.awardWorked);
  EXPECT_GT(sheet.counts.roadStationWorked, 0);
  // Never worked in the demo: listed without a date.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PK-004  玉野海浜公園 .* ----/--/--"))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PK-006  蒜山高原 .* ----/--/--"))));
  EXPECT_FALSE(text.contains(QStringLiteral("高梁川公園")));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PK-001  旭川河畔公園 .* 2024/"))));
  ProgramFolder::Set(QString());
}

}  // namespace
