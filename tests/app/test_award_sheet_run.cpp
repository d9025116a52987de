// The award / road-station run without a window: a request over a small logbook and
// the definition files of the award tests, reports that record what the steps report.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "AwardFixtures.h"
#include "AwardSheetRun.h"
#include "Cp932.h"
#include "DataFolder.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "McsvFile.h"
#include "ProgramFolder.h"
#include "QsoFixture.h"
#include "QsoList.h"
#include "RecordingReports.h"
#include "TallyRun.h"
#include "TallyRunState.h"

namespace {

// Reports whose step hooks are the test's, and which note what the run asks of them.
class HookedReports : public RecordingReports {
 public:
  StepHooks HooksFor(StepReport report) override {
    asked.push_back(report);
    return hooks;
  }
  StepHooks hooks;
  std::vector<StepReport> asked;
};

int Worked(const DefinitionStore &store) {
  int worked = 0;
  for (const McsvRow &row : store.rows) worked += row.worked > 0;
  return worked;
}

class AwardSheetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    ASSERT_TRUE(WriteBytes(ProgramFolder::OwnPath("KESTOVA_DATA/道の駅.mcsv"), RoadStationFileBytes()));
    ASSERT_TRUE(WriteBytes(dir_.filePath("parks.mcsv"), AwardFileBytes()));
    ASSERT_EQ(
        LoadRoadStationDefinitions(definitions_.roadStations, DataFolder::File(QStringLiteral("道の駅.mcsv"))).status,
        DefinitionLoadResult::Loaded);
    ASSERT_EQ(LoadAwardDefinitions(definitions_.awards, dir_.filePath("parks.mcsv"), "PK").status,
              DefinitionLoadResult::Loaded);
    FillLogTable(logbook_, {QsoFixture(1, "2024/05/03", "JCC3101 PK-1"), QsoFixture(2, "2024/05/04", "JCC3101 RS-1")});
    qth_.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
    qth_.CreateDataSet();
    qth_.AppendRecord({QStringLiteral("3101"), QString::fromUtf8("岡山市")});
    request_.options.list.awardSymbol = "PK";
    request_.options.notOperated.roadStations = true;
    request_.options.periodFrom = QDate(2024, 1, 1);
    request_.options.periodTo = QDate(2024, 12, 31);
    tally_.TallyTime = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
  }
  void TearDown() override { ProgramFolder::Set(QString()); }

  // The tally before the run: the QSO rows of the logbook (none when `empty`).
  void Tally(bool empty) {
    PrepareDefinitionsForTally(definitions_, request_.options.notOperated);
    store_.Clear();
    ExtractionConditions conditions;
    conditions.periodStart = empty ? QDate(2020, 1, 1) : QDate(2024, 1, 1);
    conditions.periodEnd = empty ? QDate(2020, 1, 2) : QDate(2024, 12, 31);
    ASSERT_EQ(RunSqlOnMemTable(logbook_, BuildExtractionQuery(conditions), store_).result, LogQueryRun::Ok);
    TallyListInputs inputs;
    inputs.daily.code.roadStations = true;
    inputs.daily.code.awardSymbol = request_.options.list.awardSymbol;
    inputs.notOperated = request_.options.notOperated;
    inputs.qthMaster = &qth_;
    inputs.roadStationLines = definitions_.roadStations.lines;
    inputs.today = tally_.TallyTime.date();
    RunTallyLists(store_, inputs, tally_, lists_);
    request_.tally = tally_;
  }

  QTemporaryDir dir_;
  DefinitionSheetState definitions_;
  MemTable logbook_, qth_;
  QsoList store_{nullptr};
  TallyRunState tally_;
  TallyLists lists_;
  HookedReports reports_;
  AwardSheetRequest request_;
  AwardSheetData Data() { return {store_, definitions_}; }
};

// Whether the run is due decides whether anything changes: QSO rows, or a
// not-yet-operated choice without rows; neither changes nothing.
TEST_F(AwardSheetRunTest, RunsOnlyWhenDue) {
  struct Case {
    const char *name;
    bool rows;
    const char *notOperatedEdit;  // "未運用地を集計に追加" with this pattern, or off
    bool due;
    int workedParks;
  };
  const Case cases[] = {
      {"QSO rows", true, nullptr, true, 1},
      {"no rows, not-yet-operated places", false, "31*", true, 0},
      {"no rows, no choice", false, nullptr, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    request_.options.notOperated.byEdit = c.notOperatedEdit != nullptr;
    request_.options.notOperated.prefecturePattern = c.notOperatedEdit ? c.notOperatedEdit : "";
    Tally(!c.rows);
    AwardSheetRun run(reports_, Data());
    EXPECT_EQ(run.DetectReferences(request_).ran, c.due);
    EXPECT_EQ(Worked(definitions_.awards), c.workedParks);
  }
}

// The sheet of a run with QSOs: the worked park and road station are on it, and its text is the sheet's lines each
// ending in
// "\n" (the sheet window's line ends, not the file's CR LF).
TEST_F(AwardSheetRunTest, SheetTextOfARunWithQsos) {
  Tally(false);
  AwardSheetRun run(reports_, Data());
  ASSERT_TRUE(run.DetectReferences(request_).ran);
  EXPECT_EQ(Worked(definitions_.awards), 1);
  EXPECT_EQ(Worked(definitions_.roadStations), 1);

  const QString text = run.BuildSheet(request_, lists_).text;
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_GT(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("アワード／道の駅 集計表    対象期間 2024/01/01 ～ 2024/12/31")))
      << lines[0].toStdString();
  EXPECT_TRUE(
      text.contains(QRegularExpression(QStringLiteral("\nPK-001  後楽園 +\\(岡山市北区\\)   3101     2024/05/03"))))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1Char('\r')));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n")));
}

// The passes show their own texts while they detect, each at once; the status bar ends
// with the tally's closing text, whether the passes had references to report or nothing
// to look at.
TEST_F(AwardSheetRunTest, StatusEndsWithTheTallyText) {
  struct Case {
    const char *name;
    bool rows;
    bool detectionTexts;
  };
  const Case cases[] = {
      {"award and road-station references", true, true},
      {"no rows, not-yet-operated places", false, false},
  };
  const std::string closing = Cp932Encode(QStringLiteral(" 集計表作成        2／2           運用地別日計 2     "));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    request_.options.notOperated.byEdit = true;
    request_.options.notOperated.prefecturePattern = "31*";
    Tally(!c.rows);
    // The status bar as the program has it: the tally's text first, every text shown
    // at once, the text shown readable.
    std::vector<std::string> shown{closing};
    HookedReports reports;
    reports.hooks.status = [&shown](const std::string &text) { shown.push_back(text); };
    reports.hooks.currentStatus = [&shown] { return shown.back(); };
    AwardSheetRequest request = request_;
    request.tallyStatus = Cp932Decode(closing);
    AwardSheetRun run(reports, Data());
    ASSERT_TRUE(run.DetectReferences(request).ran);
    EXPECT_EQ(reports.asked, std::vector<StepReport>{StepReport::EveryStatus});
    const auto detecting = std::count_if(shown.begin(), shown.end(), [](const std::string &text) {
      return Cp932Decode(text).startsWith(QStringLiteral(" 検索中..."));
    });
    EXPECT_EQ(detecting > 0, c.detectionTexts);
    EXPECT_EQ(shown.back(), closing);
  }
}

}  // namespace
