// The area sheet of a small tallied logbook, line by line: the totals row "計" and one
// row of the daily tally, their J-Cluster variant, a long place code, and the Remarks
// search.
#include "AreaRequest.h"
#include "AreaSheet.h"
#include "MemTable.h"
#include "QsoList.h"
#include "SheetTestUtil.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "WinApi.h"

#include <gtest/gtest.h>

namespace {

// One logbook row as the fixture writes it; rmk2 carries the place code, as the daily tally rows
// keyed "1001" and "3101" show, and rmk1 carries the text the Remarks search looks for.
struct Qso {
  int num;
  const char *date, *time, *call, *freq, *mode, *rmk1, *rmk2;
};

// Twelve rows over two days, each chosen for a case: row 3 "JA1AAA/3" counts in the JA3 column but
// ranks as JA1AAA (four QSOs with rows 1, 8 and 11); row 5 counts in JA1; row 7 is in UTC; row 8's
// remark has a trailing blank; row 9 at 22.1 MHz falls in "他"; row 12's unknown mode "XYZ" and
// lower-case call give the "144 --" line in the DX column.
const Qso kQsos[] = {
    {1, "2024/05/03", "09:00J", "JA1AAA", "7.01", "CW", "", "JCC1001"},
    {2, "2024/05/03", "09:10J", "JA1BBB", "7.02", "CW", "QRP", "JCC1001"},
    {3, "2024/05/03", "09:30J", "JA1AAA/3", "14.05", "SSB", "QRP", "JCC1001"},
    {4, "2024/05/03", "09:45J", "7K4ABC", "7.03", "CW", "", "JCC1001"},
    {5, "2024/05/03", "10:05J", "JR6XYZ/JD1", "14.07", "SSB", "QRP", "JCC1001"},
    {6, "2024/05/03", "10:20J", "W6ABC", "14.01", "FT8", "", "JCC1001"},
    {7, "2024/05/03", "01:30U", "JA2CCC", "28.074", "FM", "QRP", "JCC1001"},
    {8, "2024/05/03", "10:40J", "JA1AAA", "7.01", "CW", "QRP ", "JCC1001"},
    {9, "2024/05/03", "11:00J", "8N5A", "22.1", "SSB", "", "JCC1001"},
    {10, "2024/05/04", "08:00J", "JA3DDD", "50.2", "FM", "QRP", "JCC3101"},
    {11, "2024/05/04", "08:05J", "JA1AAA", "430.1", "FM", "QRP/P", "JCC3101"},
    {12, "2024/05/04", "08:10J", "ja1abc", "145.00", "XYZ", "", "JCC3101"},
};

class AreaSheetScenario : public ::testing::Test {
 protected:
  // Order matters: the store and the QTH master must be filled before RunTallyLists builds the
  // lists the tests take their keys from, and the sheet settings come after, as BuildAreaTally
  // reads them.
  void SetUp() override {
    for (const Qso &q : kQsos) {
      QsoRow &row = store.AddRow("");
      row.SetColumn(NUM, Format("%7d", q.num));
      row.SetColumn(DATE2, q.date);
      row.SetColumn(TIME2, q.time);
      row.SetColumn(CALLS, q.call);
      row.SetColumn(FREQ, q.freq);
      row.SetColumn(MODE, q.mode);
      row.SetColumn(RMK1, q.rmk1);
      row.SetColumn(RMK2, q.rmk2);
    }
    // The code column matches the place codes of rmk2, so the titles can show "千代田区" and "岡山市".
    qth.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
    qth.CreateDataSet();
    qth.AppendRecord({QString("1001"), QString::fromUtf8("千代田区")});
    qth.AppendRecord({QString("3101"), QString::fromUtf8("岡山市")});
    inputs.qthMaster = &qth;
    // A fixed "today" keeps the run from depending on the day the test runs.
    inputs.today = QDate(2024, 5, 10);
    RunTallyLists(store, inputs, state, lists);
    sheet.SetUserModes({QString("A1"), QString("A3J"), QString("A3"), QString("F3"), QString("FT8"), QString()});
    // 200 lies above the nine distinct calls, so no ranking line is cut by the limit.
    sheet.rankingLimit = 200;
  }

  QsoList store{nullptr};
  MemTable qth;
  TallyListInputs inputs;
  TallyRunState state;
  TallyLists lists;
  AreaSheetInput sheet;
};

void ExpectLines(const AreaSheet &built, const std::vector<std::string> &want) {
  ASSERT_TRUE(built.built);
  EXPECT_TRUE(built.error.isEmpty()) << built.error.toStdString();
  for (size_t i = 0; i < std::max(built.lines.size(), want.size()); ++i) {
    const std::string got = i < built.lines.size() ? built.lines[i] : "<missing>";
    const std::string exp = i < want.size() ? want[i] : "<none>";
    EXPECT_EQ(got, exp) << "line " << i << ": \"" << Cp932Decode(got).toStdString() << "\" want \""
                        << Cp932Decode(exp).toStdString() << "\"";
  }
}

// Four daily rows, the last being the totals row. QRV adds the span of each day: 01:30 to 11:00 is
// 9:30, 08:00 to 08:10 is 0:10, so 9:40; twelve QSOs over 9 h 40 min gives 1.24 per hour. The
// histogram counts calls, not QSOs: JA1AAA at 4 and eight calls at 1 make the total 9.
TEST_F(AreaSheetScenario, TotalsRowCoversEveryQso) {
  ASSERT_EQ(lists.daily.size(), 4u);
  SetAreaKeysFromTallyRow(lists.daily.back(), false, false, sheet);
  EXPECT_EQ(sheet.placeKey, S("計"));
  EXPECT_EQ(sheet.dateKey, "2024/05/04");  // a date key does not narrow the totals row

  ExpectLines(BuildAreaTally(store, sheet), SjisLines({
                                                "KESTOVA [ TOTAL ]",
                                                "2024/05/03 01:30U - 2024/05/04 08:10J QRV=9:40 QSOs/h=1.24",
                                                "FREQ  MODE JA0 JA1 JA2 JA3 JA4 JA5 JA6 JA7 JA8 JA9  DX TOTAL",
                                                "7     CW     0   4   0   0   0   0   0   0   0   0   0     4",
                                                "14    SSB    0   1   0   1   0   0   0   0   0   0   0     2",
                                                "14    FT8    0   0   0   0   0   0   0   0   0   0   1     1",
                                                "28    FM     0   0   1   0   0   0   0   0   0   0   0     1",
                                                "50    FM     0   0   0   1   0   0   0   0   0   0   0     1",
                                                "144   --     0   0   0   0   0   0   0   0   0   0   1     1",
                                                "430   FM     0   1   0   0   0   0   0   0   0   0   0     1",
                                                "他    SSB    0   0   0   0   0   1   0   0   0   0   0     1",
                                                "",
                                                "QSOs   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL",
                                                "00      -    8    -    -    1    -    -    -    -    -      9",
                                                "",
                                                "TOP  QSOs  CALL",
                                                "1      4   JA1AAA    ",
                                                "2      1   7K4ABC    8N5A      ja1abc    JA1BBB    JA2CCC    ",
                                                "2      1   JA3DDD    JR6XYZ    W6ABC     ",
                                            }));
}

TEST_F(AreaSheetScenario, DailyRowWithTimeSpans) {
  SetAreaKeysFromTallyRow(lists.daily[0], false, false, sheet);
  EXPECT_EQ(sheet.placeKey, "1001");
  EXPECT_EQ(sheet.dateKey, "2024/05/03");

  ExpectLines(BuildAreaTally(store, sheet), SjisLines({
                                                "KESTOVA [ 1001 千代田区 ]",
                                                "2024/05/03 01:30U - 2024/05/03 11:00J QRV=9:30 QSOs/h=0.95",
                                                "FREQ  MODE JA0 JA1 JA2 JA3 JA4 JA5 JA6 JA7 JA8 JA9  DX TOTAL",
                                                "7     CW     0   4   0   0   0   0   0   0   0   0   0     4",
                                                "14    SSB    0   1   0   1   0   0   0   0   0   0   0     2",
                                                "14    FT8    0   0   0   0   0   0   0   0   0   0   1     1",
                                                "28    FM     0   0   1   0   0   0   0   0   0   0   0     1",
                                                "他    SSB    0   0   0   0   0   1   0   0   0   0   0     1",
                                                "",
                                                "7     CW    09:00J - 10:40J  QRV= 1:40  QSOs/h=  2.40",
                                                "14    SSB   09:30J - 10:05J  QRV= 0:35  QSOs/h=  3.43",
                                                "14    FT8   10:20J - 10:20J  QRV= 0:01",
                                                "28    FM    01:30J - 01:30J  QRV= 0:01",
                                                "他    SSB   11:00J - 11:00J  QRV= 0:01",
                                                "",
                                                "QSOs   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL",
                                                "00      -    6    -    1    -    -    -    -    -    -      7",
                                                "",
                                                "TOP  QSOs  CALL",
                                                "1      3   JA1AAA    ",
                                                "2      1   7K4ABC    8N5A      JA1BBB    JA2CCC    JR6XYZ    ",
                                                "2      1   W6ABC     ",
                                            }));
}

// The second argument true takes the key from the tally by place, which leaves the date key empty.
TEST_F(AreaSheetScenario, TallyByPlaceRowTakesEveryDateAndNoSpans) {
  // The tally by place: one row per code, all dates; a single table line never has spans.
  const TallyItem *row3101 = nullptr;
  for (const TallyItem &item : lists.places)
    if (item.Text(TcCode) == "3101") row3101 = &item;
  ASSERT_NE(row3101, nullptr);
  SetAreaKeysFromTallyRow(*row3101, true, false, sheet);
  EXPECT_EQ(sheet.dateKey, "");
  const AreaSheet built = BuildAreaTally(store, sheet);
  ASSERT_GE(built.lines.size(), 6u);
  EXPECT_EQ(built.lines[0], S("KESTOVA [ 3101 岡山市 ]"));
  EXPECT_EQ(built.lines[3], "50    FM     0   0   0   1   0   0   0   0   0   0   0     1");
  EXPECT_EQ(built.lines[4], "144   --     0   0   0   0   0   0   0   0   0   0   1     1");
  EXPECT_EQ(built.lines[5], "430   FM     0   1   0   0   0   0   0   0   0   0   0     1");
  EXPECT_EQ(built.lines[6], "");
  EXPECT_EQ(built.lines[7].substr(0, 4), "QSOs");
}

// With the J-Cluster variant the ranking has one line per call: nine calls after the header at
// index 15 make 25 lines.
TEST_F(AreaSheetScenario, JClusterVariant) {
  SetAreaKeysFromTallyRow(lists.daily.back(), false, true, sheet);
  sheet.jclusterMode = true;
  const AreaSheet built = BuildAreaTally(store, sheet);
  ASSERT_EQ(built.lines.size(), 25u);
  EXPECT_EQ(built.lines[0], "KESTOVA [ TOTAL ]   J-Cluster");
  EXPECT_EQ(built.lines[1], "2024/05/03 01:30U - 2024/05/04 08:10J QRV=9:40 QRVs/h=1.24");
  EXPECT_EQ(built.lines[15], "TOP     QRVs      CALL");
  // One line per call.
  EXPECT_EQ(built.lines[16], "1         4      JA1AAA");
  EXPECT_EQ(built.lines[17], "2         1      7K4ABC");
  EXPECT_EQ(built.lines[24], "2         1      W6ABC");
}

// Two rows whose "#" code is longer than the 18 characters EXTR holds; both must land on the
// sheet, JA1 and JA2 once each, although the key from the list is the full 20-character code.
TEST_F(AreaSheetScenario, CodeLongerThanItsColumnStillFindsItsQsos) {
  // A "#" code of 20 characters: EXTR keeps 18 of them, the list the whole code.
  QsoList longStore(nullptr);
  for (int i = 0; i < 2; ++i) {
    QsoRow &row = longStore.AddRow("");
    row.SetColumn(NUM, Format("%7d", i + 1));
    row.SetColumn(DATE2, "2024/06/01");
    row.SetColumn(TIME2, i == 0 ? "10:00J" : "10:30J");
    row.SetColumn(CALLS, i == 0 ? "JA1AAA" : "JA2BBB");
    row.SetColumn(FREQ, "7.01");
    row.SetColumn(MODE, "CW");
    row.SetColumn(RMK2, "#12345678901234567890");
  }
  TallyRunState longState;
  TallyLists longLists;
  RunTallyLists(longStore, inputs, longState, longLists);
  ASSERT_EQ(longLists.daily.size(), 3u);
  ASSERT_EQ(longLists.daily[0].Text(TcCode), "12345678901234567890");
  ASSERT_EQ(longStore.GetRow(0).ColumnView(EXTR), "123456789012345678");

  SetAreaKeysFromTallyRow(longLists.daily[0], false, false, sheet);
  const AreaSheet built = BuildAreaTally(longStore, sheet);
  ASSERT_GE(built.lines.size(), 4u);
  EXPECT_EQ(built.lines[1].substr(0, 37), "2024/06/01 10:00J - 2024/06/01 10:30J");
  EXPECT_EQ(built.lines[3], "7     CW     0   1   1   0   0   0   0   0   0   0   0     2");
}

// Even with colour calls asked for, an empty store builds nothing and collects no calls.
TEST_F(AreaSheetScenario, EmptyStoreLeavesTheSheet) {
  QsoList empty(nullptr);
  SetAreaKeysFromTallyRow(lists.daily.back(), false, false, sheet);
  sheet.remarks.collectColourCalls = true;
  const AreaSheet built = BuildAreaTally(empty, sheet);
  EXPECT_FALSE(built.built);
  EXPECT_TRUE(built.lines.empty());
  EXPECT_TRUE(built.colourCalls.empty());
}

// Place "9999" matches no row, yet the title, header lines and an empty histogram are still
// written; the QRV and rate on the second line equal those of the same tally row's sheet above,
// while the times stay blank.
TEST_F(AreaSheetScenario, NoChosenRowStillWritesTheFrame) {
  SetAreaKeysFromTallyRow(lists.daily[0], false, false, sheet);
  sheet.placeKey = "9999";
  const AreaSheet built = BuildAreaTally(store, sheet);
  ExpectLines(built, SjisLines({
                         "KESTOVA [ 1001 千代田区 ]",
                         " -  QRV=9:30 QSOs/h=0.95",
                         "FREQ  MODE JA0 JA1 JA2 JA3 JA4 JA5 JA6 JA7 JA8 JA9  DX TOTAL",
                         "",
                         "QSOs   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL",
                         "00      -    -    -    -    -    -    -    -    -    -      0",
                         "",
                         "TOP  QSOs  CALL",
                     }));
}

// Searches remarks 1 for the whole word "QRP" and reads times with a fixed UTC+9 zone, so "U"
// times convert to local ones.
class RemarksSearch : public AreaSheetScenario {
 protected:
  void SetUp() override {
    AreaSheetScenario::SetUp();
    sheet.remarks.active = true;
    sheet.remarks.remarks1 = true;
    sheet.remarks.text = "QRP";
    sheet.remarks.collectColourCalls = true;
    sheet.remarks.zone = QTimeZone(9 * 3600);  // UTC+9
  }
  // Finds a row by its NUM text as SetUp wrote it with "%7d"; a throw, rather than a wrong row,
  // ends a test whose number is absent.
  const QsoRow &RowOfNumber(int num) {
    for (int i = 0; i < store.Count(); ++i)
      if (store.GetRow(i).ColumnView(NUM) == Format("%7d", num)) return store.GetRow(i);
    throw std::runtime_error("no row");
  }
};

// Each case sets the keys from row 2 again; the keys checked after the loop come from the last
// call.
TEST_F(RemarksSearch, TitlesFromTheSearchWord) {
  struct Case {
    const char *word, *myCall, *title;
  };
  const Case cases[] = {
      {"QRP", "JA1XYZ", "KESTOVA [ JA1XYZ QRP ]"},
      {"/1", "JA1XYZ", "KESTOVA [ JA1XYZ/1 ]"},
      {"abc%def%ghi", "", "KESTOVA [ def ]"},
      {"abc%def", "JA1XYZ", "KESTOVA [ JA1XYZ abc%def ]"},
      {"QRP  ", "", "KESTOVA [ QRP ]"},
  };
  for (const Case &c : cases) {
    // myCall and the search word together make the title: "/1" joins the call directly, a word
    // with two "%" gives only its middle part, and trailing blanks go.
    SetAreaKeysFromRemarksRow(RowOfNumber(2), QString::fromUtf8(c.word), c.myCall, false, sheet);
    EXPECT_EQ(sheet.title, c.title) << c.word;
  }
  EXPECT_EQ(sheet.placeKey, "2$$$_1_$$$");
  EXPECT_EQ(sheet.dateKey, "2024/05/03");
  EXPECT_EQ(sheet.label1, "hh:mm?");
  EXPECT_EQ(sheet.label2, "QSOsH?");
}

// Chosen rows 3, 5, 7, 8 and 10 run from 09:30 to 08:00 the next day, 22:30, so five QSOs give
// 0.22 per hour. The 7 CW line counts only row 8, row 2 lying before the popup row.
TEST_F(RemarksSearch, EqualRemarksFromThePopupRecordOn) {
  SetAreaKeysFromRemarksRow(RowOfNumber(3), sheet.remarks.text, "JA1XYZ", false, sheet);
  sheet.remarks.popupRecNo = "      3";
  // Rows 3, 5, 7 (01:30U = 10:30 local), 8 ("QRP " trimmed) and 10; row 2 is before the
  // popup row, row 11 holds "QRP/P".
  const AreaSheet built = BuildAreaTally(store, sheet);
  // This layout differs from the tally row's: the line after the histogram holds one blank, and
  // ranking lines have no padding after the last call.
  ExpectLines(built, SjisLines({
                         "KESTOVA [ JA1XYZ QRP ]",
                         "2024/05/03 01:30U - 2024/05/04 08:00J QRV=22:30 QSOs/h=0.22",
                         "FREQ  MODE JA0 JA1 JA2 JA3 JA4 JA5 JA6 JA7 JA8 JA9  DX TOTAL",
                         "7     CW     0   1   0   0   0   0   0   0   0   0   0     1",
                         "14    SSB    0   1   0   1   0   0   0   0   0   0   0     2",
                         "28    FM     0   0   1   0   0   0   0   0   0   0   0     1",
                         "50    FM     0   0   0   1   0   0   0   0   0   0   0     1",
                         "",
                         "7     CW    10:40J - 10:40J  QRV= 0:01",
                         "14    SSB   09:30J - 10:05J  QRV= 0:35  QSOs/h=  3.43",
                         "28    FM    01:30J - 01:30J  QRV= 0:01",
                         "50    FM    08:00J - 08:00J  QRV= 0:01",
                         "",
                         "QSOs   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL",
                         "00      -    3    1    -    -    -    -    -    -    -      4",
                         " ",
                         "TOP  QSOs  CALL",
                         "1      2   JA1AAA",
                         "2      1   JA2CCC    JA3DDD    JR6XYZ",
                     }));
  // Colour calls follow the chosen rows in row order, one per row, so JA1AAA appears twice;
  // "JA1AAA/3" and "JR6XYZ/JD1" lose their suffixes.
  EXPECT_TRUE(built.messages.empty());
  const std::vector<QString> colour = {"JA1AAA", "JR6XYZ", "JA2CCC", "JA1AAA", "JA3DDD"};
  EXPECT_EQ(built.colourCalls, colour);
}

// With substring matching from record 1 seven rows are chosen (2, 3, 5, 7, 8, 10, 11), from 09:10
// to 08:05 the next day: seven QSOs in 22:55 give 0.31 per hour. JA1AAA has three; of the four
// calls tied at one, only JA1BBB, first in the locale's order, fits the limit.
TEST_F(RemarksSearch, SubstringAndLimit) {
  SetAreaKeysFromRemarksRow(RowOfNumber(2), QString("QRP"), "", false, sheet);
  sheet.remarks.popupRecNo = "1";
  sheet.remarks.substring = true;  // "QRP/P" and "QRP " too
  sheet.rankingLimit = 2;          // at most two entries, ties not kept
  const AreaSheet built = BuildAreaTally(store, sheet);
  ASSERT_GE(built.lines.size(), 3u);
  // Seven rows from 09:10 (local) to 08:05 the next day: 22:55.
  EXPECT_EQ(built.lines[1], "2024/05/03 01:30U - 2024/05/04 08:05J QRV=22:55 QSOs/h=0.31");
  const std::vector<std::string> tail(built.lines.end() - 3, built.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"TOP  QSOs  CALL", "1      3   JA1AAA", "2      1   JA1BBB"}));
}

TEST_F(RemarksSearch, UnreadableTimeIsReportedAndCounted) {
  // EditRow(1) is the second row added, the one numbered 2, which the popup record "2" then
  // includes.
  store.EditRow(1).SetColumn(TIME2, "xx:30U");  // row 2
  SetAreaKeysFromRemarksRow(RowOfNumber(2), QString("QRP"), "", false, sheet);
  sheet.remarks.popupRecNo = "2";
  sheet.remarks.substring = false;
  const AreaSheet built = BuildAreaTally(store, sheet);
  // "xx:30U" reads as the date with the numbers 30 and 00 as hour and minute: 30 is no hour.
  ASSERT_EQ(built.messages.size(), 1u);
  EXPECT_EQ(built.messages[0], QString::fromUtf8("日時フォーマットが不正です"));
}

}  // namespace
