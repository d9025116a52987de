// Places never operated: which prefectures are chosen, which QTH-master places and road
// stations become "0000/00/00" rows, and their removal from the daily tally.
#include "MemTable.h"
#include "NotOperated.h"
#include "TallyTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Collects the TcCode text of each row in list order, so one expectation can check which rows were
// added or removed and in what order.
std::vector<std::string> CodesOf(const TallyItems &items) {
  std::vector<std::string> out;
  for (const TallyItem &item : items) out.push_back(item.Text(TcCode));
  return out;
}

TEST(NotOperated, ChosenPrefectures) {
  NotOperatedChoice choice;
  choice.byEdit = true;
  choice.prefecturePattern = "31*";
  // With only byEdit set, the pattern "31*" alone picks prefecture 31.
  EXPECT_EQ(ChosenPrefectures(choice, true), (std::vector<int>{31}));
  choice.byList = true;
  // The selection holds one '0' or '1' per prefecture, with index = prefecture − 1.
  choice.selection = std::string(47, '0');
  choice.selection[12] = '1';  // 13
  choice.selection[30] = '1';  // 31, also chosen by Edit24: once
  // Both sources are merged. The list adds 13, and 31, chosen by both, appears once.
  EXPECT_EQ(ChosenPrefectures(choice, true), (std::vector<int>{13, 31}));
  choice.byList = false;
  // With only byEdit set, a pattern outside 01..47, an empty one or one without leading digits
  // picks nothing.
  for (const char *bad : {"00*", "48*", "", "abc"}) {
    choice.prefecturePattern = bad;
    EXPECT_TRUE(ChosenPrefectures(choice, true).empty()) << bad;
  }
  // "7*" with false gives 7. "123" with true reads its first two digits as 12, but with false the
  // same text gives 0.
  EXPECT_EQ(PrefectureOfPattern("7*", false), 7);
  EXPECT_EQ(PrefectureOfPattern("123", true), 12);
  EXPECT_EQ(PrefectureOfPattern("123", false), 0);
}

TEST(NotOperated, PlacesOfTheQthMasterAndRoadStations) {
  MemTable qth;
  // Same fields as the QTH master: a six-character CODE and a forty-character QTH name.
  qth.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
  qth.CreateDataSet();
  // The rows mix places of prefecture 31 with a name ending in 郡 followed by spaces (still
  // excluded), a name holding "*", a code of prefecture 13 and a six-character code, 31004A, that
  // still counts.
  for (const auto &[code, name] : std::vector<std::pair<const char *, const char *>>{{"3101", "岡山市"},
                                                                                     {"31002", "赤磐郡"},
                                                                                     {"31003", "真庭郡  "},
                                                                                     {"3102", "倉敷市"},
                                                                                     {"3103", "*旧市"},
                                                                                     {"1301", "さいたま市"},
                                                                                     {"31004A", "郡上町"}}) {
    qth.AppendRecord({QString::fromUtf8(code), QString::fromUtf8(name)});
  }
  // A name ending in 郡 or holding "*" is no place of its own.
  EXPECT_EQ(QthMasterPlaceCodes(&qth, 31), (std::vector<std::string>{"3101", "3102", "31004A"}));
  // A missing master gives no places rather than failing.
  EXPECT_TRUE(QthMasterPlaceCodes(nullptr, 31).empty());
  // A filter set on the master in the DB monitor neither narrows the places nor is
  // touched: the table keeps its filter, its cursor and its revision.
  qth.SetFilter("CODE = '1301'");
  qth.SetFiltered(true);
  const uint64_t revision = qth.Revision();
  EXPECT_EQ(QthMasterPlaceCodes(&qth, 31), (std::vector<std::string>{"3101", "3102", "31004A"}));
  // Still 1 record, so the filter CODE = '1301' stays in force on the table after the call read
  // all of its rows.
  EXPECT_EQ(qth.RecordCount(), 1);
  EXPECT_EQ(qth.Revision(), revision);
  qth.SetFiltered(false);
  // The filter keeps the prefecture's codes by prefix and drops "*" names and 郡 names, with a
  // trailing space in the text.
  EXPECT_EQ(PlaceFilterText(31), S("CODE LIKE '31%' AND NOT (QTH LIKE '%*%') AND NOT (QTH LIKE '%郡') "));

  // Each line has a field ending in "-number" before the first comma, then a name, then the place
  // code in the third field.
  const std::vector<std::string> lines{
      S("□01北海道-123,道の駅 A,0101,北海道札幌市"),
      S("□01北海道-05,道の駅 B,0101,北海道札幌市"),
      S("□31岡山県-105,道の駅 C,3101,岡山県岡山市"),
      S("□31岡山県-12,道の駅 D,3102"),  // too few commas
      S(" ,31"),                        // comma too early
  };
  // The result is the third field, "/", and the station number. "-123" gives "0101/123" and "-05"
  // gives "0101/05".
  EXPECT_EQ(RoadStationPlaceholderCode(lines[0], "01"), "0101/123");
  EXPECT_EQ(RoadStationPlaceholderCode(lines[1], "01"), "0101/05");
  EXPECT_EQ(RoadStationPlaceholderCode(lines[2], "31"), "3101/05");
  // A line with fewer than three fields, or a comma at the start, gives "". So does a line whose
  // prefecture differs from the one asked for (last check).
  EXPECT_EQ(RoadStationPlaceholderCode(lines[3], "31"), "");
  EXPECT_EQ(RoadStationPlaceholderCode(lines[4], "31"), "");
  EXPECT_EQ(RoadStationPlaceholderCode(lines[2], "01"), "");

  NotOperatedChoice choice;
  choice.byEdit = true;
  choice.prefecturePattern = "31*";
  // One real QSO row for 3101, numbered 1.
  TallyItems daily(1);
  daily[0].SetText(TcNo, "     1");
  daily[0].SetText(TcCode, "3101");
  daily[0].SetText(TcDate, "2024/05/05");
  const auto places = [&](int p) { return QthMasterPlaceCodes(&qth, p); };
  AddPlaceholderRows(daily, choice, places, lines);
  // The real row stays first. A placeholder is appended for every master place, so 3101 appears a
  // second time.
  EXPECT_EQ(CodesOf(daily), (std::vector<std::string>{"3101", "3101", "3102", "31004A"}));
  choice.roadStations = true;
  AddPlaceholderRows(daily, choice, places, lines);
  // The second call appends the three master places again plus one road station: 4 + 3 + 1 = 8.
  ASSERT_EQ(daily.size(), 8u);
  EXPECT_EQ(daily[7].Text(TcCode), "3101/05");
  // A placeholder's number is its position in the list, right-justified to six characters.
  EXPECT_EQ(daily[7].Text(TcNo), "     8");
  EXPECT_EQ(daily[7].Text(TcDate), "0000/00/00");
  // All columns other than the number, code and date stay blank.
  for (int c : {2, 3, 5, 6, 7, 8, 9, 24}) EXPECT_EQ(daily[7].Text(c), "");
}

TEST(NotOperated, RemovalLeavesTheClosingRowsWithTheLastDate) {
  TallyItems daily(5);
  daily[0].SetText(TcDate, "2024/05/04");
  daily[1].SetText(TcDate, "0000/00/00");
  daily[2].SetText(TcDate, "2024/05/05");
  daily[3].SetText(TcDate, "");
  daily[4].SetText(TcNo, S("    計"));
  daily[2].SetText(TcCode, "keep");
  // Drops the 0000/00/00 row, so 5 rows become 4. The blank row and the total row move up to
  // indexes 2 and 3.
  RemovePlaceholderRows(daily);
  ASSERT_EQ(daily.size(), 4u);
  EXPECT_EQ(daily[1].Text(TcCode), "keep");
  // The total row now carries the date of the last remaining real row.
  EXPECT_EQ(daily[3].Text(TcDate), "2024/05/05");

  TallyItems onlyPlaceholders(4);
  onlyPlaceholders[0].SetText(TcDate, "0000/00/00");
  onlyPlaceholders[1].SetText(TcDate, "0000/00/00");
  RemovePlaceholderRows(onlyPlaceholders);
  // Two placeholders of four are removed. With no real date left, the total row's date stays
  // empty.
  ASSERT_EQ(onlyPlaceholders.size(), 2u);
  EXPECT_EQ(onlyPlaceholders[1].Text(TcDate), "");
}

}  // namespace
