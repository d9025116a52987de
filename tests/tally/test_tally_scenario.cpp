// A few days of portable operation tallied end to end: place codes and flags per QSO,
// per-call counts, the daily tally and the tally by place with names, figures,
// rates, totals and the closing status text.
#include "CallCount.h"
#include "Cp932.h"
#include "MemTable.h"
#include "QsoList.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "TallyTestUtil.h"
#include "TallyTexts.h"

#include <gtest/gtest.h>

namespace {

// Each entry is one QSO fed into the store. extr, clas and qsos hold the texts the run must leave
// in the EXTR, CLAS and QSOS columns. In qsos the first figure is the call's total and the last is
// its place in record-number order: JA1AAA, with its /1 and /P forms, has records 1, 3, 5 and 7,
// so record 5 is its third of 4.
struct Qso {
  int num;
  const char *date, *time, *call, *freq, *rmk2;
  const char *extr, *clas, *qsos;
};

// Query order differs from record order on purpose.
const Qso kQsos[] = {
    {5, "2024/05/03", "11:20J", "JA1AAA", "430.1", "JCG10001A PK-1234", "10001A", "0010", "    4 JA1AAA       3"},
    {1, "2024/05/03", "09:00J", "JA1AAA", "7.01", "JCC1001", "1001", "0000", "    4 JA1AAA       1"},
    {2, "2024/05/03", "09:10J", "JA1BBB", "7.02", "jcc1001", "1001", "0000", "    2 JA1BBB       1"},
    {3, "2024/05/03", "09:30J", "JA1AAA/1", "14.05", "JCC1001", "1001", "0000", "    4 JA1AAA       2"},
    {4, "2024/05/03", "11:00J", "JA2CCC", "433", "JCG10001A", "10001A", "0000", "    1 JA2CCC       1"},
    {6, "2024/05/04", "08:00J", "JA3DDD", "50.2", "#31002 RS12", "31002/12", "0001", "    1 JA3DDD       1"},
    {7, "2024/05/04", "08:05J", "JA1AAA/P", "51", "#31002 rs12", "31002/12", "0001", "    4 JA1AAA       4"},
    {8, "2024/05/04", "13:00J", "JA4EEE", "7.1", "JCC1001 CONTEST", "1001-T", "0002", "    1 JA4EEE       1"},
    {9, "2024/05/04", "23:50U", "JA5FFF", "14.2", "JCC3101", "3101", "0000", "    1 JA5FFF       1"},
    {10, "2024/05/05", "10:00J", "JA1BBB", "7.03", "JCC1001", "1001", "0000", "    2 JA1BBB       2"},
    {11, "2024/05/05", "10:30J", "JA6GGG", "7.04", "JCC1001", "1001", "0000", "    1 JA6GGG       1"},
    {12, "2024/05/05", "12:00J", "JA7HHH", "21.3", "JCC3101", "3101", "0000", "    1 JA7HHH       1"},
    {13, "2024/05/05", "15:00J", "JA8III", "21.1", "JCC1001", "1001", "0000", "    1 JA8III       1"},
    {14, "2024/05/05", "15:00J", "JA9JJJ", "1.9", "", "", "0000", "    1 JA9JJJ       1"},
};

// Cells as the lists show them; "" = empty; band cells as {band index, text}.
struct ListRow {
  // c5 and c6 mean different things in the two lists. In the daily tally they are the first and
  // last time; in the tally by place they are the days since the last date and the number of
  // operating dates.
  const char *no, *code, *name, *rate, *date, *c5, *c6, *time, *count;
  std::vector<std::pair<int, const char *>> bands;
};

// A daily row gathers QSOs on one code and date that come one after another in record order, so
// record 13 at 1001 starts a new row after record 12 at 3101. The rate is QSOs × 60 ÷ minutes: 3
// QSOs over 0:30 give 6.00, and a single QSO counts as 0:01, giving 60.00.
const ListRow kDaily[] = {
    {"     1",
     "1001",
     "千代田区",
     "   6.00",
     "2024/05/03",
     "09:00J",
     "09:30J",
     "     0:30",
     "      3",
     {{2, "      2"}, {4, "      1"}}},
    {"     2",
     "10001A",
     "西多摩郡瑞穂町",
     "   6.00",
     "2024/05/03",
     "11:00J",
     "11:20J",
     "     0:20",
     "      2",
     {{11, "      2"}}},
    {"     3",
     "31002/12",
     "赤磐郡 ( 道の駅 ソフトの里 )",
     "  24.00",
     "2024/05/04",
     "08:00J",
     "08:05J",
     "     0:05",
     "      2",
     {{9, "      2"}}},
    {"     4",
     "1001-T",
     "千代田区",
     "  60.00",
     "2024/05/04",
     "13:00J",
     "13:00J",
     "     0:01",
     "      1",
     {{2, "      1"}}},
    {"     5", "3101", "岡山市", "  60.00", "2024/05/04", "23:50U", "23:50U", "     0:01", "      1", {{4, "      1"}}},
    {"     6",
     "1001",
     "千代田区",
     "   4.00",
     "2024/05/05",
     "10:00J",
     "10:30J",
     "     0:30",
     "      2",
     {{2, "      2"}}},
    {"     7", "3101", "岡山市", "  60.00", "2024/05/05", "12:00J", "12:00J", "     0:01", "      1", {{6, "      1"}}},
    {"     8",
     "1001",
     "千代田区",
     "  60.00",
     "2024/05/05",
     "15:00J",
     "15:00J",
     "     0:01",
     "      1",
     {{6, "      1"}}},
    {"     9", "", "", "  60.00", "2024/05/05", "15:00J", "15:00J", "     0:01", "      1", {{0, "      1"}}},
};

// One row per code, in text order with the empty code first. The 1001 row merges three daily rows:
// 30 + 30 + 1 minutes give 1:01, and 6 × 60 ÷ 61 gives 5.90.
const ListRow kPlaces[] = {
    {"     1", "", "", "  60.00", "2024/05/05", "     5", "     1", "     0:01", "      1", {{0, "      1"}}},
    // Three daily rows on two dates: "日数" counts dates.
    {"     2",
     "1001",
     "千代田区",
     "   5.90",
     "2024/05/05",
     "     5",
     "     2",
     "     1:01",
     "      6",
     {{2, "      4"}, {4, "      1"}, {6, "      1"}}},
    {"     3",
     "1001-T",
     "千代田区",
     "  60.00",
     "2024/05/04",
     "     6",
     "     1",
     "     0:01",
     "      1",
     {{2, "      1"}}},
    {"     4",
     "10001A",
     "西多摩郡瑞穂町",
     "   6.00",
     "2024/05/03",
     "     7",
     "     1",
     "     0:20",
     "      2",
     {{11, "      2"}}},
    {"     5",
     "3101",
     "岡山市",
     "  60.00",
     "2024/05/05",
     "     5",
     "     2",
     "     0:02",
     "      2",
     {{4, "      1"}, {6, "      1"}}},
    {"     6",
     "31002/12",
     "赤磐郡 ( 道の駅 ソフトの里 )",
     "  24.00",
     "2024/05/04",
     "     6",
     "     1",
     "     0:05",
     "      2",
     {{9, "      2"}}},
};

// Band b is checked in column 9 + b. A band missing from want.bands must be empty, and a band
// listed twice expects its later text.
void ExpectRow(const TallyItem &item, const ListRow &want, const std::string &where) {
  const char *cells[9] = {want.no, want.code, want.name, want.rate, want.date, want.c5, want.c6, want.time, want.count};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(item.Text(c), S(cells[c])) << where << " column " << c;
  for (int b = 0; b < 16; ++b) {
    std::string expected;
    for (const auto &[band, text] : want.bands)
      if (band == b) expected = text;
    EXPECT_EQ(item.Text(9 + b), expected) << where << " band " << b;
  }
}

// Only as many leading columns of the total row are checked as `cells` holds.
void ExpectTotals(const TallyItem &blank, const TallyItem &total, const std::vector<const char *> &cells,
                  const std::string &where) {
  for (int c = 0; c < TallyColumnCount; ++c) EXPECT_EQ(blank.Text(c), "") << where;
  for (size_t c = 0; c < cells.size(); ++c)
    EXPECT_EQ(total.Text(static_cast<int>(c)), S(cells[c])) << where << " column " << c;
}

class TallyScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows are added in kQsos order rather than record-number order, so the first test can see the
    // run restore NUM order.
    for (const Qso &q : kQsos) {
      QsoRow &row = store.AddRow("");
      row.SetColumn(NUM, Format("%7d", q.num));
      row.SetColumn(DATE2, q.date);
      row.SetColumn(TIME2, q.time);
      row.SetColumn(CALLS, q.call);
      row.SetColumn(FREQ, q.freq);
      row.SetColumn(RMK2, S(q.rmk2));
      row.SetColumn(RMK1, "RIG#2 JCC9999");  // the other column holds no place
    }
    qth.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
    qth.CreateDataSet();
    // 1001 appears twice, and the expected name 千代田区 shows that the first record is used with its
    // trailing blanks dropped. 3102 and 31003 matter only to the never-operated test.
    for (const auto &[code, name] : std::vector<std::pair<const char *, const char *>>{{"1001", "千代田区  "},
                                                                                       {"10001A", "西多摩郡瑞穂町"},
                                                                                       {"3101", "岡山市"},
                                                                                       {"31002", "赤磐郡"},
                                                                                       {"1001", "別名"},
                                                                                       {"3102", "倉敷市"},
                                                                                       {"31003", "*廃止"}}) {
      qth.AppendRecord({QString::fromUtf8(code), QString::fromUtf8(name)});
    }
    inputs.daily.remarks1 = false;
    inputs.daily.code.roadStations = true;
    inputs.daily.code.contestMode = true;
    inputs.daily.code.awardSymbol = "PK";
    inputs.qthMaster = &qth;
    inputs.roadStationLines = {S("RS31-12,道の駅 ソフトの里,31002,岡山県赤磐市"),
                               S("RS31-105,道の駅 くらしき,3102,岡山県倉敷市")};
    // A fixed today keeps the days-since column stable: from a last date of 2024/05/05 it gives 5.
    inputs.today = QDate(2024, 5, 10);
    state = TallyRunState{};
    state.ContestMode = true;
  }

  QsoList store{nullptr};
  MemTable qth;
  TallyListInputs inputs;
  TallyRunState state;
  TallyLists lists;
};

TEST_F(TallyScenario, FillsStoreAndBothLists) {
  const TallyClosing closing = RunTallyLists(store, inputs, state, lists);
  const std::string status = Cp932Encode(TallyClosingText(closing));

  // Row i must hold NUM i + 1, with the EXTR, CLAS and QSOS texts that QSO expects.
  ASSERT_EQ(store.Count(), 14);
  for (int i = 0; i < 14; ++i) {
    const QsoRow &row = store.GetRow(i);
    const Qso *q = nullptr;
    for (const Qso &c : kQsos)
      if (Format("%7d", c.num) == row.ColumnView(NUM)) q = &c;
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Format("%7d", i + 1), row.GetNo());
    EXPECT_EQ(q->num, i + 1) << "record-number order";
    EXPECT_EQ(row.ColumnView(EXTR), q->extr) << q->num;
    EXPECT_EQ(row.ColumnView(CLAS), q->clas) << q->num;
    EXPECT_EQ(row.ColumnView(QSOS), q->qsos) << q->num;
  }

  // The 2 extra rows are the blank row and the total row.
  ASSERT_EQ(lists.daily.size(), std::size(kDaily) + 2);
  for (size_t r = 0; r < std::size(kDaily); ++r) ExpectRow(lists.daily[r], kDaily[r], "daily " + std::to_string(r));
  // 14 QSOs over 1:30 give 14 × 60 ÷ 90 = 9.33. The total's band cells show zero as "      0",
  // whereas the rows leave it empty.
  ExpectTotals(lists.daily[9], lists.daily[10],
               {"    計",    "",        "",        "   9.33", "2024/05/05", "",        "",
                "     1:30", "     14", "      1", "      0", "      5",    "      0", "      2",
                "      0",   "      2", "      0", "      0", "      2",    "      0", "      2"},
               "daily totals");

  ASSERT_EQ(lists.places.size(), std::size(kPlaces) + 2);
  for (size_t r = 0; r < std::size(kPlaces); ++r) ExpectRow(lists.places[r], kPlaces[r], "place " + std::to_string(r));
  // The place total also fills c5 and c6: 5 days since the latest date, and 1 + 2 + 1 + 1 + 2 + 1
  // = 8 operating dates.
  ExpectTotals(lists.places[6], lists.places[7],
               {"    計",    "",        "",        "   9.33", "2024/05/05", "     5",  "     8",
                "     1:30", "     14", "      1", "      0", "      5",    "      0", "      2",
                "      0",   "      2", "      0", "      0", "      2",    "      0", "      2"},
               "place totals");

  // One award reference comes from record 5, two road station references from records 6 and 7, and
  // the contest code from record 8.
  EXPECT_EQ(state.TallyTotal, 14);
  EXPECT_EQ(state.AwardRefCount, 1);
  EXPECT_EQ(state.RoadStationRefCount, 2);
  EXPECT_TRUE(state.ContestCodesSeen);
  EXPECT_EQ(status, S(" 集計完了         14／14          運用地別日計 9     "));
  // As the run goes on the stage's word takes the place of "集計完了  ", the counts stay
  // in their columns.
  EXPECT_EQ(Cp932Encode(TallyClosingText(closing, TallyStage::SheetsBuilding)),
            S(" 集計表作成       14／14          運用地別日計 9     "));
  EXPECT_EQ(Cp932Encode(TallyClosingText(closing, TallyStage::AllDone)),
            S(" すべて完了       14／14          運用地別日計 9     "));
}

// Codes from the QTH master and the road station lines that match these settings are added to the
// tally by place only.
TEST_F(TallyScenario, PlacesNeverOperatedJoinTheTallyByPlaceOnly) {
  inputs.notOperated.byEdit = true;
  inputs.notOperated.prefecturePattern = "31*";
  inputs.notOperated.roadStations = true;
  RunTallyLists(store, inputs, state, lists);

  // The daily tally is as before; its total row takes the date of the last daily row.
  ASSERT_EQ(lists.daily.size(), std::size(kDaily) + 2);
  for (size_t r = 0; r < std::size(kDaily); ++r) ExpectRow(lists.daily[r], kDaily[r], "daily " + std::to_string(r));
  EXPECT_EQ(lists.daily.back().Text(4), "2024/05/05");

  std::vector<std::string> codes;
  for (const TallyItem &item : lists.places) codes.push_back(item.Text(1));
  // 31002 赤磐郡 ends in 郡 and 31003 holds "*": neither is added from the QTH master.
  EXPECT_EQ(codes,
            (std::vector<std::string>{"", "1001", "1001-T", "10001A", "3101", "3102", "3102/05", "31002/12", "", ""}));
  ExpectRow(lists.places[4], kPlaces[4], "3101 with its placeholder");  // as in the plain run
  // An added place fills only its number, code and name; its other cells hold the blank padding of
  // their formats, not zeros.
  ExpectRow(lists.places[5], {"     6", "3102", "倉敷市", "", "", "", "      ", "         ", "       ", {}},
            "never operated");
  ExpectRow(lists.places[6], {"     7", "3102/05", "倉敷市", "", "", "", "      ", "         ", "       ", {}},
            "road station never operated; its name looks the number up after the \"-\" of the line");
  // The added rows bring no operating dates, so the total's date count stays at 8.
  EXPECT_EQ(lists.places.back().Text(6), "     8");
}

// With no QSOs the daily total leaves the rate and c5 and c6 empty, while the place total shows
// 0.00 and zeros.
TEST_F(TallyScenario, EmptyStore) {
  QsoList empty(nullptr);
  const std::string status = Cp932Encode(TallyClosingText(RunTallyLists(empty, inputs, state, lists)));
  ASSERT_EQ(lists.daily.size(), 2u);
  ExpectTotals(lists.daily[0], lists.daily[1], {"    計", "", "", "", "", "", "", "     0:00", "      0", "      0"},
               "empty daily");
  ASSERT_EQ(lists.places.size(), 2u);
  ExpectTotals(lists.places[0], lists.places[1],
               {"    計", "", "", "   0.00", "", "     0", "     0", "     0:00", "      0", "      0"},
               "empty places");
  EXPECT_EQ(status, S(" 集計完了          0／0           運用地別日計 0     "));
}

}  // namespace
