// The ranking with its limit (ties at the limit stay), the repeat histogram and the
// widths of the band table and the histogram as the counts grow.
#include "AreaSheet.h"
#include "Collate.h"
#include "QsoList.h"
#include "SheetTestUtil.h"
#include "TallyItem.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Eight calls with 20 down to 13 QSOs, twelve with 5 and one with 1: ranks 1-8, 9 (x12), 21.
std::vector<AreaCall> TieCalls() {
  static const char *const names[] = {"JA1A", "JA1B", "JA1C", "JA1D", "JA1E", "JA1F", "JA1G",
                                      "JA1H", "JA2L", "JA2K", "JA2J", "JA2I", "JA2H", "JA2G",
                                      "JA2F", "JA2E", "JA2D", "JA2C", "JA2B", "JA2A", "JA3Z"};
  std::vector<AreaCall> calls;
  for (int i = 0; i < 21; ++i) calls.push_back(AreaCall{names[i], i < 8 ? 20 - i : i < 20 ? 5 : 1});
  // Handed over in no order, as the row pass finds them.
  std::reverse(calls.begin(), calls.end());
  std::swap(calls[3], calls[15]);
  return calls;
}

TEST(AreaRanking, LimitKeepsEveryCallTiedAtIt) {
  struct Case {
    int limit;
    size_t listed;
  };
  const Case cases[] = {{0, 21}, {1, 1}, {8, 8}, {9, 20}, {10, 20}, {20, 20}, {21, 21}, {200, 21}};
  for (const Case &c : cases) {
    const std::vector<RankedCall> ranked = RankCalls(TieCalls(), c.limit);
    EXPECT_EQ(ranked.size(), c.listed) << "limit " << c.limit;
    for (const RankedCall &r : ranked) EXPECT_LE(r.rank, c.limit == 0 ? 21 : c.limit) << r.call;
  }
}

TEST(AreaRanking, TwelveCallsTiedAtNineFivePerLine) {
  std::vector<std::string> lines;
  AppendRankingLines(RankCalls(TieCalls(), 10), false, lines);
  const std::vector<std::string> want = {
      "",
      "TOP  QSOs  CALL",
      "1     20   JA1A      ",
      "2     19   JA1B      ",
      "3     18   JA1C      ",
      "4     17   JA1D      ",
      "5     16   JA1E      ",
      "6     15   JA1F      ",
      "7     14   JA1G      ",
      "8     13   JA1H      ",
      "9      5   JA2A      JA2B      JA2C      JA2D      JA2E      ",
      "9      5   JA2F      JA2G      JA2H      JA2I      JA2J      ",
      "9      5   JA2K      JA2L      ",
  };
  EXPECT_EQ(lines, want);
}

TEST(AreaRanking, CallsOfTenBytesRunTogether) {
  static const char *const names[] = {"JA1ABCDEFH", "JA1ABCDEFG", "7K1ABCDEFGH"};
  std::vector<AreaCall> calls;
  for (const char *n : names) calls.push_back(AreaCall{n, 2});
  std::vector<std::string> lines;
  AppendRankingLines(RankCalls(calls, 0), false, lines);
  ASSERT_EQ(lines.size(), 3u);
  // A call of ten bytes gets no blank after it.
  EXPECT_EQ(lines[2], "1      2   7K1ABCDEFGH         JA1ABCDEFGJA1ABCDEFH");
}

TEST(AreaHistogram, DecadesUpToTheGreatestCount) {
  std::array<int, 101> h = RepeatHistogram({{"A", 1}, {"B", 1}, {"C", 1}, {"D", 2}, {"E", 12}, {"F", 25}});
  std::vector<std::string> lines;
  AppendHistogramLines(h, 25, lines);
  const std::vector<std::string> want = {
      "",
      "QSOs   +0   +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL",
      "00      -    3    1    -    -    -    -    -    -    -      4",
      "10      -    -    1    -    -    -    -    -    -    -      1",
      "20      -    -    -    -    -    1    -    -    -    -      1",
  };
  EXPECT_EQ(lines, want);
}

TEST(AreaHistogram, HundredOrMore) {
  std::array<int, 101> h = RepeatHistogram({{"A", 150}, {"B", 100}, {"C", 3}, {"D", 99}});
  EXPECT_EQ(h[100], 2);
  EXPECT_EQ(h[0], 0);
  std::vector<std::string> lines;
  AppendHistogramLines(h, 150, lines);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "00      -    -    -    1    -    -    -    -    -    -      1");
  EXPECT_EQ(lines[11], "90      -    -    -    -    -    -    -    -    -    1      1");
  // "100～   -" takes the places of the decade and of "+0" (nine bytes, "～" being two);
  // "+1" to "+9" follow.
  EXPECT_EQ(lines[12], S("100～   -    -    -    -    -    -    -    -    -    -      2"));
  EXPECT_EQ(lines[12].size(), lines[11].size());
}

TEST(AreaHistogram, WidthsGrowWithTheCounts) {
  std::array<int, 101> h{};
  h[1] = 12345;
  std::vector<std::string> lines;
  AppendHistogramLines(h, 1, lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "QSOs   +0    +1   +2   +3   +4   +5   +6   +7   +8   +9  TOTAL");
  EXPECT_EQ(lines[2], "00      - 12345    -    -    -    -    -    -    -    -  12345");
  // The columns line up under the header.
  EXPECT_EQ(lines[1].size(), lines[2].size());
}

TEST(AreaBandTable, WidthsGrowWithTheColumnTotals) {
  AreaCounts counts;
  counts.grid[2][0][1] = 1000;
  counts.grid[2][0][AreaDxColumn] = 99000;
  counts.grid[2][0][AreaTotalColumn] = 100000;
  counts.columnTotals[1] = 1000;
  counts.columnTotals[AreaDxColumn] = 99000;
  counts.columnTotals[AreaTotalColumn] = 100000;
  AreaSheetInput input;
  std::vector<std::string> lines;
  AppendBandTableLines(counts, input, lines);
  const std::vector<std::string> want = {
      "FREQ  MODE JA0  JA1 JA2 JA3 JA4 JA5 JA6 JA7 JA8 JA9    DX  TOTAL",
      "7     CW     0 1000   0   0   0   0   0   0   0   0 99000 100000",
  };
  EXPECT_EQ(lines, want);
}

}  // namespace

// Many rows and calls: every call counted once per row that names it, and the ranking
// in the locale's order also where plain calls meet others (lower case, "/", kana) and
// where calls share their first 16 bytes.
TEST(AreaRanking, ManyCallsCountedAndOrderedAsTheLocale) {
  QsoList store(nullptr);
  std::map<std::string, int> expected;
  const std::string odd[] = {"ja1abc", "JA1ABC/", S("ｱﾏﾁｭｱ1"), "JA1ABCDEFGHIJKLMN1", "JA1ABCDEFGHIJKLMN2",
                             "JA1AB",  "7K1ABC",  "JA1abc"};
  for (int i = 0; i < 6000; ++i) {
    std::string call;
    if (i % 7 == 0)
      call = odd[static_cast<size_t>(i / 7) % std::size(odd)];
    else
      call = Format("J%c%d%c%c", 'A' + i % 19, i % 10, 'A' + (i * 7) % 26, 'A' + (i / 26) % 26);
    QsoRow &row = store.AddRow("");
    row.SetColumn(DATE2, "2024/05/03");
    row.SetColumn(TIME2, "10:00J");
    // The per-call counting keeps at most 16 bytes; this text is written as it may be read.
    row.SetColumn(QSOS, Format("%5d %-8s %5d", 1, call.c_str(), 1));
    ++expected[call];
  }
  AreaSheetInput input;
  input.placeKey = std::string(AreaTotalKey);
  const AreaCounts counts = CountAreaRows(store, input);
  EXPECT_EQ(counts.chosenRows, 6000);
  ASSERT_EQ(counts.calls.size(), expected.size());
  for (const AreaCall &c : counts.calls) EXPECT_EQ(c.count, expected[std::string(c.call)]) << c.call;

  std::vector<std::pair<std::string, int>> want(expected.begin(), expected.end());
  std::sort(want.begin(), want.end(), [](const auto &a, const auto &b) {
    return a.second != b.second ? a.second > b.second : CompareAnsi(a.first, b.first) < 0;
  });
  const std::vector<RankedCall> ranked = RankCalls(counts.calls, 0);
  ASSERT_EQ(ranked.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(ranked[i].call, want[i].first) << i;
    EXPECT_EQ(ranked[i].count, want[i].second) << i;
  }
}
