// A tally run end to end as "集計開始" runs it: definition files loaded, the logbook
// queried into the QSO store, the tally lists built, the award and road-station passes,
// and the sheet, checked line by line; then a tally without QSOs but with the
// not-yet-operated places of 岡山県.
#include "AwardFixtures.h"
#include "AwardRun.h"
#include "AwardSheet.h"
#include "DataFolder.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "McsvFile.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "WinApi.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The expected sheets, written from the layout rules independently of the code.
// clang-format off
const char *const kSheet[] = {
    "アワード／道の駅 集計表    対象期間 2024/01/01 ～ 2024/12/31    PK:2/4(50%)/RS:1/2(50%)/JCCG:3/4(75%)",
    "",
    "PK          2024/05/03 ～ 2024/05/04  (       4 )   JCC/JCG  最新年月日   過日 交信数   周波数(CW/PHONE/他)",
    "",
    "PK-001  後楽園                       (岡山市北区)   3101     2024/05/03     29      2   7(1/1/0)",
    "PK-099                                                       2024/05/04     28      1   14(1/0/0)",
    "PK-002  鷲羽山--展望台             (倉敷市下津井)   3102     2024/05/04     28      1   7(1/0/0)",
    "",
    "PK-004  岡山県民の森                 (岡山市北区)   3101     ----/--/--",
    "PK-003  吉備路                           (津山市)   3103     ----/--/--",
    "",
    "",
    "道の駅      2024/05/03 ～ 2024/05/03  (       1 )   JCC/JCG  最新年月日   過日 交信数   周波数(CW/PHONE/他)",
    "",
    "RS-01   道の駅 みやまの里            (岡山市北区)   3101     2024/05/03     29      1   144(0/1/0)",
    "",
    "RS-02   道の駅 くらの港                  (倉敷市)   3102     ----/--/--",
    "",
    "",
    "運用地別    2024/05/03 ～ 2024/05/05  (       7 )            最新年月日   過日 交信数  日数      3.5      7     10     他",
    "",
    "1001    千代田区                                             2024/05/05     27      2     1        0      1      0      1",
    "3101    岡山市                                               2024/05/04     28      4     3        0      2      0      2",
    "3102    倉敷市                                               2024/05/04     28      1     1        0      1      0      0",
    "3103    津山市                                               ----/--/--",
    "",
};
// With no QSO in the period, each kind's heading becomes a "( 交信なし)" line. The place section's
// period is blank and its count is 0. Only 3101, 3102 and 3103 are listed; 31001 of the QTH master
// shows in neither sheet, so JCCG counts 0/3.
const char *const kNoQsoSheet[] = {
    "アワード／道の駅 集計表    対象期間 2024/01/01 ～ 2024/12/31    PK:0/4(0%)/RS:0/2(0%)/JCCG:0/3(0%)",
    "",
    "アワード ( 交信なし)",
    "PK-001  後楽園                       (岡山市北区)   3101     ----/--/--",
    "PK-004  岡山県民の森                 (岡山市北区)   3101     ----/--/--",
    "PK-002  鷲羽山--展望台             (倉敷市下津井)   3102     ----/--/--",
    "PK-003  吉備路                           (津山市)   3103     ----/--/--",
    "",
    "道の駅   ( 交信なし)",
    "RS-01   道の駅 みやまの里            (岡山市北区)   3101     ----/--/--",
    "RS-02   道の駅 くらの港                  (倉敷市)   3102     ----/--/--",
    "",
    "",
    "運用地別               ～             (       0 )            最新年月日   過日 交信数  日数      3.5      7     10     他",
    "",
    "3101    岡山市                                               ----/--/--",
    "3102    倉敷市                                               ----/--/--",
    "3103    津山市                                               ----/--/--",
    "",
};
// clang-format on

FixtureRow Qso(int num, const char *date, const char *time, const char *call, const char *freq, const char *mode,
               const char *rmk2) {
  // NUM is right-aligned in seven characters, so "%7d" turns 1 into six blanks and "1". CODE is
  // 1001 in every row, yet the sheet puts QSOs 1, 2, 3 and 5 under 3101, so the place comes from
  // the JCC in RMK2.
  return {{"NUM", QString::asprintf("%7d", num)},
          {"DATE2", date},
          {"TIME2", time},
          {"CALLS", call},
          {"FREQ", freq},
          {"MODE", mode},
          {"RMK1", ""},
          {"RMK2", QString::fromUtf8(rmk2)},
          {"CODE", "1001"}};
}

// Each test gets its own temporary folder as the program folder, with definition files in it, an
// eight-QSO logbook and a QTH master. Tally runs the whole chain on that state, and a second Tally
// call reuses the definitions already loaded.
class AwardScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Points the program folder at the temporary folder, so DataFolder::File and
    // ProgramFolder::OwnPath resolve inside it; TearDown sets it back to empty.
    ProgramFolder::Set(dir.path());
    // The first line is the file's header and gives no row: only the two □31 stations load, as the
    // worked list of the first test shows.
    ASSERT_TRUE(
        WriteBytes(ProgramFolder::OwnPath("KESTOVA_DATA/道の駅.mcsv"),
                   FileBytes({"道の駅リスト,名称,Code,所在地", "□31岡山県-001,道の駅 みやまの里,3101,岡山県岡山市北区",
                              "□31岡山県-002,道の駅 くらの港,3102,岡山県倉敷市"})));
    ASSERT_TRUE(WriteBytes(dir.filePath("parks.mcsv"), AwardFileBytes()));
    ASSERT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(QStringLiteral("道の駅.mcsv"))).status,
              DefinitionLoadResult::Loaded);
    // Only lines of symbol PK become rows; six rows load here, and the first test lists them with
    // their worked marks.
    ASSERT_EQ(LoadAwardDefinitions(state.awards, dir.filePath("parks.mcsv"), "PK").status,
              DefinitionLoadResult::Loaded);

    // QSO 8 lies in 2023 and the 2024 query drops it, leaving 7. "PK-1" and "PK-岡山県0001" both
    // count under PK-001 (2 QSOs), and "pk-3102" counts under PK-002. "PK-99" has no definition
    // but still gets a PK-099 line with no name.
    FillLogTable(logbook, {
                              Qso(1, "2024/05/03", "09:00J", "JA1AAA", "7.025", "CW", "JCC3101 PK-1"),
                              Qso(2, "2024/05/03", "09:10J", "JA1BBB", "7.080", "SSB", "JCC3101 PK-岡山県0001"),
                              Qso(3, "2024/05/03", "10:00J", "JA2CCC", "144.5", "FM", "JCC3101 RS-1"),
                              Qso(4, "2024/05/04", "08:00J", "JA3DDD", "7.030", "CW", "JCC3102 pk-3102"),
                              Qso(5, "2024/05/04", "08:30J", "JA4EEE", "14.050", "CW", "JCC3101 PK-99"),
                              Qso(6, "2024/05/05", "09:00J", "JA5FFF", "7.010", "CW", "JCC1001"),
                              Qso(7, "2024/05/05", "09:10J", "JA6GGG", "21.0", "SSB", "JCC1001"),
                              Qso(8, "2023/12/31", "23:00J", "JA7HHH", "7.000", "CW", "JCC3103 PK-3"),  // outside
                          });
    // The QTH master gives each place code its name on the sheet, e.g. 3101 gives 岡山市.
    qth.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
    qth.CreateDataSet();
    for (const auto &[code, name] : std::vector<std::pair<const char *, const char *>>{
             {"1001", "千代田区"}, {"3101", "岡山市"}, {"3102", "倉敷市"}, {"3103", "津山市"}, {"31001", "和気郡"}})
      qth.AppendRecord({QString::fromUtf8(code), QString::fromUtf8(name)});

    // The period printed in the sheet's heading comes from these options, not from the query's
    // period. That is why the 2020 tally still shows 2024/01/01 ～ 2024/12/31.
    options.list.awardSymbol = "PK";
    options.notOperated.byEdit = true;
    options.notOperated.prefecturePattern = "31*";
    options.notOperated.roadStations = true;
    options.periodFrom = QDate(2024, 1, 1);
    options.periodTo = QDate(2024, 12, 31);
    // The tally day gives the 過日 column: 2024/06/01 less 2024/05/03 is 29 days, 05/04 gives 28 and
    // 05/05 gives 27.
    tally.TallyTime = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
  }
  void TearDown() override { ProgramFolder::Set(QString()); }

  // The road of "集計開始" with the periods of the extraction page.
  AwardSheet Tally(QDate from, QDate to) {
    PrepareDefinitionsForTally(state, options.notOperated);
    // Empties the store so a second Tally holds only the QSOs of its own period instead of adding
    // them to the first.
    store.Clear();
    ExtractionConditions conditions;
    conditions.periodStart = from;
    conditions.periodEnd = to;
    // The logbook rows inside from..to are copied into the store; this period alone decides which
    // QSOs count.
    const LogQueryRun run = RunSqlOnMemTable(logbook, BuildExtractionQuery(conditions), store);
    // This is EXPECT rather than ASSERT because a gtest ASSERT cannot be used in a function
    // returning a value; the query's error text is printed on failure.
    EXPECT_EQ(run.result, LogQueryRun::Ok) << run.error;

    TallyListInputs inputs;
    inputs.daily.code.roadStations = true;
    inputs.daily.code.awardSymbol = options.list.awardSymbol;
    inputs.notOperated = options.notOperated;
    inputs.qthMaster = &qth;
    inputs.roadStationLines = state.roadStations.lines;
    inputs.today = tally.TallyTime.date();
    RunTallyLists(store, inputs, tally, lists);

    // With seven QSOs the run is due. In the QSO-less test it is due only because unworked places
    // are chosen by edit.
    EXPECT_TRUE(AwardRunDue(store.Count(), options.notOperated));
    RunAwardPasses(store, state, tally, options, {});
    return BuildAwardSheet(state, options, lists.places, lists.daily, store, tally);
  }

  static void ExpectLines(const AwardSheet &sheet, const char *const *expected, size_t count) {
    // The sheet holds CP932 lines. A count mismatch prints the whole decoded sheet, and each line
    // is decoded before it is compared with the UTF-8 literals.
    ASSERT_EQ(sheet.lines.size(), count) << Cp932Decode(sheet.Text()).toStdString();
    for (size_t i = 0; i < count; ++i)
      EXPECT_EQ(Cp932Decode(sheet.lines[i]), QString::fromUtf8(expected[i])) << "line " << i;
  }

  QTemporaryDir dir;
  DefinitionSheetState state;
  MemTable logbook, qth;
  QsoList store{nullptr};
  TallyRunState tally;
  TallyLists lists;
  AwardSheetOptions options;
};

TEST_F(AwardScenario, SheetOfATallyWithQsos) {
  const AwardSheet sheet = Tally(QDate(2024, 1, 1), QDate(2024, 12, 31));
  // Seven of the eight logbook rows fall in 2024.
  ASSERT_EQ(store.Count(), 7);
  ExpectLines(sheet, kSheet, std::size(kSheet));
  // Every line ends with CR LF, so the empty last line of kSheet leaves two line ends at the very
  // end.
  EXPECT_EQ(sheet.Text().substr(sheet.Text().size() - 4), "\r\n\r\n");

  // Worked: the parks and the road station found in this tally, nothing else.
  std::vector<std::pair<QString, int64_t>> parks, stations;
  for (const McsvRow &r : state.awards.rows) parks.emplace_back(r.awardRef, r.worked);
  for (const McsvRow &r : state.roadStations.rows) stations.emplace_back(r.awardRef, r.worked);
  // Rows stay in key order with PK-0008 first. PK-0001 holds 1 though the sheet counts two QSOs
  // for it, and PK-099 has no row to mark.
  EXPECT_EQ(parks,
            (std::vector<std::pair<QString, int64_t>>{
                {"PK-0008", 0}, {"PK-0001", 1}, {"PK-0004", 0}, {"PK-0002", 1}, {"PK-0003", 0}, {"PK-0006", 0}}));
  EXPECT_EQ(stations, (std::vector<std::pair<QString, int64_t>>{{"□31岡山県-001", 1}, {"□31岡山県-002", 0}}));

  // The passes leave the rows in number order, unchecked and without keys, and the work
  // lists with the road-station pass's entry.
  for (int i = 0; i < store.Count(); ++i) {
    // The passes keep the store in logbook order: row i holds number i + 1.
    EXPECT_EQ(Strtol32(store.GetRow(i).GetNo()), i + 1);
    EXPECT_EQ(store.GetRow(i).AwardKey(), 0);
    EXPECT_FALSE(store.GetRow(i).Checked());
  }
  std::vector<std::string> reshape2;
  for (size_t i = 0; i < state.reshapeTexts2.size(); ++i) reshape2.emplace_back(state.reshapeTexts2[i]);
  // There is one text per QSO, seven in all; only QSO 3, the one with RS-1, keeps its RMK2 here.
  EXPECT_EQ(reshape2, (std::vector<std::string>{"", "", "JCC3101 RS-1", "", "", "", ""}));
  EXPECT_FALSE(store.CheckedFirst());

  // A rebuild ("最新の情報に更新") after the user sorted the lists gives the same sheet.
  state.awards.sortColumn = 2;
  // Sorting the award list by column 2 and reversing the place list, all but its last two entries,
  // must not change the sheet, so the sheet orders its rows itself.
  ResortAwardList(state);
  TallyItems places = lists.places;
  std::reverse(places.begin(), places.end() - 2);
  ExpectLines(BuildAwardSheet(state, options, places, lists.daily, store, tally), kSheet, std::size(kSheet));

  // The next tally over a period without those QSOs forgets the worked marks of 岡山県.
  Tally(QDate(2024, 5, 5), QDate(2024, 5, 5));
  // Only QSOs 6 and 7 (JCC1001, no park) lie on 2024/05/05, so every park row ends unworked.
  for (const McsvRow &r : state.awards.rows) EXPECT_EQ(r.worked, 0) << r.awardRef.toStdString();
}

// No QSO, but the places of 岡山県 are to be listed: every park and road station of
// the prefecture is unworked and counts in the totals.
TEST_F(AwardScenario, SheetOfATallyWithoutQsos) {
  // A 2020 period matches none of the logbook's QSOs.
  const AwardSheet sheet = Tally(QDate(2020, 1, 1), QDate(2020, 1, 2));
  ASSERT_EQ(store.Count(), 0);
  ExpectLines(sheet, kNoQsoSheet, std::size(kNoQsoSheet));
  // The four parks of prefecture 31 count; PK-0006 (code 3501) and PK-0008 (no code) do not.
  EXPECT_EQ(sheet.counts.awardTotal, 4);
  // With no QSO, a default choice starts no run, and a list selection of all '0' is still none.
  // One '1', at index 12 here, is enough.
  EXPECT_FALSE(AwardRunDue(0, NotOperatedChoice{}));
  NotOperatedChoice listed;
  listed.byList = true;
  listed.selection = std::string(47, '0');
  EXPECT_FALSE(AwardRunDue(0, listed));
  listed.selection[12] = '1';
  EXPECT_TRUE(AwardRunDue(0, listed));
}

}  // namespace
