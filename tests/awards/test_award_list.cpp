// The look-up of definition rows, the days-since text, bands and mode classes, and the
// list text of one kind built over QSO rows sorted by award key.
#include "AwardFixtures.h"
#include "AwardList.h"
#include "McsvFile.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRunState.h"

#include <gtest/gtest.h>

namespace {

// Tally time that every days-since value below counts from: 2024/06/01 12:00.
const QDateTime kTallyTime(QDate(2024, 6, 1), QTime(12, 0));

// Parses each line as a definition row with its index, then indexes the store so the look-ups can
// find the rows.
DefinitionStore StoreOf(DefinitionKind kind, std::initializer_list<const char *> lines) {
  DefinitionStore store(kind);
  for (const char *line : lines) store.rows.push_back(ParseDefinitionLine(S(line), store.rows.size()));
  IndexStore(store, false);
  return store;
}

// A date after the tally reads 0, not a negative count; 2024/05/02 is 30 days back. The text is
// right-aligned in four places, and 12363 takes five without being cut. Zero, empty, month 13 and
// February 30 all give a dash.
TEST(FormatDaysSince, CountsWholeDaysToTheTally) {
  const struct {
    const char *date, *text;
  } cases[] = {
      {"2024/06/01", "   0"}, {"2024/06/02", "   0"}, {"2024/05/02", "  30"}, {"1990/07/27", "12363"},
      {"0000/00/00", "   -"}, {"", "   -"},           {"2024/13/32", "   -"}, {"2024/02/30", "   -"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatDaysSince(c.date, kTallyTime), c.text) << c.date;
}

// 28.5 and 29.6 share band 8, while 27.1, 30, 10368 and an empty text fall to 15; 199 still counts
// as band 10. In ModeClass the spaces around " SSB " are ignored but case is not: "cw" lands in
// class 2 with FT8.
TEST(ListBands, FrequencyAndModeClasses) {
  const struct {
    const char *freq;
    int band;
  } bands[] = {{"1.9", 0},  {"3.525", 1}, {"7.025", 2}, {"10.1", 3},  {"24.9", 7},   {"28.5", 8},
               {"29.6", 8}, {"27.1", 15}, {"30", 15},   {"51", 9},    {"144.5", 10}, {"199", 10},
               {"433", 11}, {"1296", 12}, {"2400", 13}, {"5760", 14}, {"10368", 15}, {"", 15}};
  for (const auto &b : bands) EXPECT_EQ(ListBandOfFrequency(b.freq), b.band) << b.freq;
  EXPECT_EQ(ModeClass("CW"), 0);
  EXPECT_EQ(ModeClass(" SSB "), 1);
  EXPECT_EQ(ModeClass("FM"), 1);
  EXPECT_EQ(ModeClass("cw"), 2);
  EXPECT_EQ(ModeClass("FT8"), 2);
}

// Every found place fills 44 bytes: 20 half-width kana plus 9 spaces, "(岡山市北区)" and 3 spaces make
// 44, and so do 30 letters, the address and 2 spaces. The address drops its prefecture, and the
// code " 3101 " matches despite its spaces.
TEST(PlaceLookup, PlaceTextWithAddress) {
  DefinitionStore store =
      StoreOf(DefinitionKind::Award, {
                                         "PK-1,アイウエオカキクケコアイウエオカキクケコ,3101,岡山県岡山市北区",
                                         "PK-2,ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,3101,岡山県岡山市北区",
                                         "PK-3,名前だけ,3101,",
                                     });
  PlaceLookup lookup(store);
  AwardListOptions options;
  EXPECT_EQ(lookup.LookupAwardPlace(31, 1, "3101", false, options), S("ｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺ         (岡山市北区)   "));
  EXPECT_EQ(lookup.LookupAwardPlace(31, 2, " 3101 ", false, options),
            S("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234(岡山市北区)  "));
  EXPECT_EQ(lookup.LookupAwardPlace(31, 3, "3101", false, options), S("名前だけ") + std::string(36, ' '));
  // Number 4 has no row: all blanks; prefecture 0 gives an empty text.
  EXPECT_EQ(lookup.LookupAwardPlace(31, 4, "3101", true, options), std::string(44, ' '));
  EXPECT_EQ(lookup.LookupAwardPlace(0, 1, "3101", true, options), "");
  options.showAddress = false;
  options.halfWidthNames = false;
  // With neither address nor half-width names, 20 full-width characters take 40 bytes and 4 spaces
  // pad them.
  EXPECT_EQ(lookup.LookupAwardPlace(31, 1, "3101", true, options), S("アイウエオカキクケコアイウエオカキクケコ    "));
  // Rows 2 and 3, looked up only with false as the fourth argument, stay unmarked; row 1 ends
  // marked.
  for (const McsvRow &row : store.rows) EXPECT_EQ(row.worked, row.number == "1" ? 1 : 0);
}

// A place and its branches share 番号 and `Key`: the look-up takes the one that the
// number order lists first, the smallest 枝番, whatever the file order.
TEST(PlaceLookup, EqualEntriesFindTheSmallestBranch) {
  // The rows are listed with branches b and a before the main row, and one row has a six-digit
  // code.
  DefinitionStore store = StoreOf(DefinitionKind::Award, {
                                                             "PK-0012b,branch b,3101,",
                                                             "PK-0012a,branch a,3101,",
                                                             "PK-0012,main,3101,",
                                                             "PK-0012,six digits,310101,",
                                                         });
  PlaceLookup lookup(store);
  // Finds "main", the row without 枝番, although it comes third in the file.
  const int i = lookup.FindDefinitionRow(31, 12, "3101");
  ASSERT_GE(i, 0);
  EXPECT_EQ(store.rows[static_cast<size_t>(i)].name, QStringLiteral("main"));
  // The six-digit code is compared whole and finds its own row.
  const int j = lookup.FindDefinitionRow(31, 12, "310101");
  ASSERT_GE(j, 0);
  EXPECT_EQ(store.rows[static_cast<size_t>(j)].name, QStringLiteral("six digits"));
  // A different number, code or prefecture finds nothing: -1.
  EXPECT_EQ(lookup.FindDefinitionRow(31, 13, "3101"), -1);
  EXPECT_EQ(lookup.FindDefinitionRow(31, 12, "3102"), -1);
  EXPECT_EQ(lookup.FindDefinitionRow(13, 12, "3101"), -1);
}

class AwardListText : public ::testing::Test {
 protected:
  // NUM is set after the row is added, so it holds the same number as the row's own "%7d" text.
  QsoRow &Add(long long key, const char *extr, const char *date, const char *freq, const char *mode,
              const char *call = "JA1AAA") {
    QsoRow &row = qsos.AddRow(Format("%7d", qsos.Count() + 1));
    row.SetColumn(NUM, Format("%7d", qsos.Count()));
    row.SetAwardKey(key);
    row.SetColumn(EXTR, extr);
    row.SetColumn(DATE2, date);
    row.SetColumn(FREQ, freq);
    row.SetColumn(MODE, mode);
    row.SetColumn(CALLS, call);
    return row;
  }
  QsoList qsos{nullptr};
  // Two places share PK-0012 under the codes 3101 and 3102; PK-0013 has no address.
  DefinitionStore parks = StoreOf(DefinitionKind::Award, {"PK-0012,山の公園,3101,岡山県岡山市",
                                                          "PK-0012,海の公園,3102,岡山県倉敷市", "PK-0013,森,3101,"});
  TallyRunState tally;
  // Starts from "start" and 0 so the tests can see what a build leaves unchanged.
  AwardListResult list{"start", 0};
  void SetUp() override { tally.TallyTime = kTallyTime; }
};

TEST_F(AwardListText, OneLinePerPlaceGroup) {
  Add(310012, "3101", "2024/05/01", "7.025", "CW");
  Add(310012, "3101-T", "2024/05/02", "7.080", "SSB");  // the same place: code before "-"
  Add(0, "1001", "2024/04/01", "7.0", "CW");
  Add(310012, "3102/05", "2024/05/04", "144.5", "FM");  // another place, the same reference
  Add(310099, "3103", "2024/05/03", "14.05", "CW");     // no definition row
  // The list is built over rows sorted by award key.
  qsos.SortByAwardKey();
  ASSERT_TRUE(BuildAwardListText(qsos, parks, AwardListOptions{}, tally, list));
  // The heading spans the four keyed rows, 05/01 to 05/04. The 3101 group's newest date is 05/02,
  // 30 days back, with 2 QSOs on 7 MHz, one CW and one SSB. FM on 144 counts as phone, and the key
  // without a definition row prints no name.
  EXPECT_EQ(list.text,
            S("PK          2024/05/01 ～ 2024/05/04  (       4 )   JCC/JCG  最新年月日   過日 交信数   "
              "周波数(CW/PHONE/他)\r\n"
              "\r\n"
              "PK-012  山の公園                         (岡山市)   3101     2024/05/02     30      2   7(1/1/0)\r\n"
              "PK-012  海の公園                         (倉敷市)   3102     2024/05/04     28      1   144(0/1/0)\r\n"
              "PK-099                                                       2024/05/03     29      1   14(1/0/0)\r\n"
              "\r\n"));
  EXPECT_EQ(list.foundPlaces, 2);  // the place without a definition row is not counted
  std::vector<int64_t> worked;
  for (const McsvRow &row : parks.rows) worked.push_back(row.worked);
  EXPECT_EQ(worked, (std::vector<int64_t>{1, 0, 1}));  // Key order: 31101 (12, 13), 31102
}

// With no rows at all the build returns false and leaves the text as it was.
TEST_F(AwardListText, WithoutKeysOnlyTheHeadingAndNoRowsNoChange) {
  EXPECT_FALSE(BuildAwardListText(qsos, parks, AwardListOptions{}, tally, list));
  EXPECT_EQ(list.text, "start");
  Add(0, "1001", "2024/04/01", "7.0", "CW");
  DefinitionStore stations(DefinitionKind::RoadStation);
  // A row with key 0 over an empty road-station store returns true and replaces the text with the
  // heading alone: an empty date range and a count of 0.
  ASSERT_TRUE(BuildAwardListText(qsos, stations, AwardListOptions{}, tally, list));
  EXPECT_EQ(list.text, S("\r\n道の駅                 ～             (       0 )   JCC/JCG  最新年月日   過日 交信数   "
                         "周波数(CW/PHONE/他)\r\n\r\n\r\n"));
  EXPECT_EQ(list.foundPlaces, 0);
}

// The first status reported is the progress for 0 of 3 rows; the last one restores the text
// currentStatus returned.
TEST_F(AwardListText, PutsBackTheStatusItFound) {
  for (int i = 0; i < 3; ++i) Add(310012, "3101", "2024/05/01", "7.025", "CW");
  std::vector<std::string> shown;
  StepHooks hooks;
  hooks.status = [&shown](const std::string &text) { shown.push_back(text); };
  hooks.currentStatus = [] { return S(" 集計完了        3／0           運用地別日計 1     "); };
  ASSERT_TRUE(BuildAwardListText(qsos, parks, AwardListOptions{}, tally, list, hooks));
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front(), S(" 集計中...         0／3          しばらくお待ちください  ( 1/2 )"));
  EXPECT_EQ(shown.back(), S(" 集計完了        3／0           運用地別日計 1     "));
}

// After a J-Cluster tally the last column lists the reporting stations, newest first.
TEST_F(AwardListText, JClusterOperatorList) {
  // The three calls are listed newest first; the two CW rows carry an asterisk here and the SSB
  // row does not.
  tally.JClusterMode = true;
  Add(310013, "3101", "2024/05/01", "7.0", "CW", "JA1AAA");
  Add(310013, "3101", "2024/05/01", "7.1", "SSB", "JA2BBB");
  Add(310013, "3101", "2024/05/02", "7.0", "CW", "JA3CCC");
  ASSERT_TRUE(BuildAwardListText(qsos, parks, AwardListOptions{}, tally, list));
  EXPECT_NE(list.text.find(S("  回数   運用局コールサイン\r\n")), std::string::npos);
  EXPECT_NE(list.text.find("      3   *JA3CCC     JA2BBB    *JA1AAA\r\n"), std::string::npos) << list.text;
}

}  // namespace
