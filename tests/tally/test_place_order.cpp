// Orders of the tally lists: the documented pairwise results on well-formed codes,
// strict weak ordering on arbitrary codes, and the closing rows that never move.
#include "PlaceOrder.h"
#include "TallyRunState.h"
#include "TallyTestUtil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Fills only column 0 (number), column 1 (code) and column 8 (count), the columns these tests sort
// on.
TallyItem Row(const std::string &no, const std::string &code, const std::string &count = "") {
  TallyItem item;
  item.SetText(0, no);
  item.SetText(1, code);
  item.SetText(8, count);
  return item;
}

std::vector<std::string> CodesOf(const TallyItems &items) {
  std::vector<std::string> out;
  for (const TallyItem &item : items) out.push_back(item.Text(1));
  return out;
}

// Numbers the rows 1, 2, … right-justified to six characters, like a tally list.
TallyItems RowsOf(const std::vector<std::string> &codes) {
  TallyItems items;
  int n = 0;
  for (const std::string &code : codes) items.push_back(Row(Format("%6d", ++n), code));
  return items;
}

// sortCode picks the column and direction (1, 10001 and 20001 on the code column). contest and
// toggle become the TallySortFlags.
struct PairCase {
  int sortCode;
  bool contest;
  bool toggle;
  const char *first;
  const char *second;
};

// Each pair: `first` sorts strictly before `second`.
const PairCase kPairs[] = {
    {1, false, false, "1001", "10001"},       {1, false, false, "100101", "10001"},
    {1, false, false, "0901", "090101"},      {1, false, false, "090101", "0913"},
    {1, true, false, "090101-T", "0913"},     {1, false, false, "0913", "09001"},
    {1, false, false, "1001/05", "1001/12"},  {1, true, false, "1001", "1001-T"},
    {1, false, false, "1001", "1001/12"},     {1, false, false, "10001", "1001A"},
    {1, false, false, "10001", "10001A"},     {1, false, false, "1001", "1101"},
    {10001, true, false, "1001-T", "1001"},   {10001, false, false, "10001", "1001"},
    {20001, false, false, "100101", "10001"}, {20001, false, false, "1002/05", "1001/12"},
    {20001, false, false, "1001/12", "1001"}, {20001, true, true, "1001-T", "1001"},
    {20001, true, true, "3101-T", "1001"},    {20001, true, false, "1001", "1001-T"},
};

// Both orders are checked, so a comparator that answers "less" both ways fails.
TEST(TallyOrder, PairsSortInOrder) {
  for (const PairCase &c : kPairs) {
    const TallySortFlags flags{c.contest, c.toggle};
    EXPECT_LT(CompareTallyItems(Row("     1", c.first), Row("     2", c.second), c.sortCode, flags), 0)
        << c.sortCode << " " << c.first << " " << c.second;
    EXPECT_GT(CompareTallyItems(Row("     1", c.second), Row("     2", c.first), c.sortCode, flags), 0)
        << c.sortCode << " " << c.second << " " << c.first;
  }
  // Suffix digits of the ascending order: 1001/05 and 1001/09 compare equal.
  EXPECT_EQ(CompareTallyItems(Row("     1", "1001/05"), Row("     2", "1001/09"), 1, {}), 0);
}

// A ward follows its city in the tally by place, before the districts of the head.
TEST(TallyOrder, WardsStayWithTheirCity) {
  // The ward 090101 follows its city 0901 and comes before 0913. The district code 09001 comes
  // last, and each -T code follows its own code.
  EXPECT_EQ(SortPlaceTallyCodes({"0913", "0913-T", "09001", "090101-T", "090101", "0901"}, true),
            (std::vector<std::string>{"0901", "090101", "090101-T", "0913", "0913-T", "09001"}));
}

TEST(TallyOrder, PlaceTallyMergeOrderWithinHead) {
  // The empty code and a bare "-T" lead. Within 1001, the contest code precedes the road stations,
  // and 10001 and 1001A follow.
  const std::vector<std::string> sorted =
      SortPlaceTallyCodes({"1001A", "10001", "1001/12", "1001", "1001/05", "", "-T", "1001-T"}, true);
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "-T", "1001", "1001-T", "1001/05", "1001/12", "10001", "1001A"}));
}

// The pairwise rules are cyclic on these (each precedes the next by one rule or
// another); the sort must still be consistent and every code must stay.
TEST(TallyOrder, CyclicRulesGiveAConsistentOrder) {
  // The same codes are sorted under each sort code and toggle value.
  const std::vector<std::string> codes{"010101", "0105", "01001", "100201", "10001A", "10002", "1002", "0101"};
  for (int code : {1, 10001, 20001}) {
    for (bool toggle : {false, true}) {
      TallyItems items = RowsOf(codes);
      const TallySortFlags flags{true, toggle};
      // Every earlier row must compare ≤ every later one, over all pairs and not only neighbours,
      // so an inconsistent result from the cyclic rules would show.
      SortTallyItems(items, code, flags);
      ASSERT_EQ(items.size(), codes.size());
      for (size_t i = 0; i + 1 < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
          EXPECT_LE(CompareTallyItems(items[i], items[j], code, flags), 0)
              << code << " " << items[i].Text(1) << " " << items[j].Text(1);
    }
  }
}

// Strict weak order on random codes: irreflexive, asymmetric and transitive,
// including incomparability (codes that compare equal).
TEST(TallyOrder, StrictWeakOrderOnRandomCodes) {
  // The fixed seed 7 gives the same codes each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The separators, 'T' and letters produce malformed codes as well as well-formed ones.
  const std::string alphabet = "0123456789ABQ/-T#";
  std::vector<TallyItem> rows;
  for (int i = 0; i < 60; ++i) {
    std::string code;
    // Lengths 0..8, so empty codes are among the rows.
    const int len = static_cast<int>(rng() % 9);
    for (int k = 0; k < len; ++k) code += alphabet[rng() % alphabet.size()];
    rows.push_back(Row("     1", code));
  }
  // Sort codes 2 and 8 cover columns other than the code column.
  for (int sortCode : {1, 10001, 20001, 2, 8}) {
    for (bool toggle : {false, true}) {
      const TallySortFlags flags{true, toggle};
      const auto cmp = [&](size_t a, size_t b) { return CompareTallyItems(rows[a], rows[b], sortCode, flags); };
      for (size_t a = 0; a < rows.size(); ++a) {
        ASSERT_EQ(cmp(a, a), 0);
        for (size_t b = 0; b < rows.size(); ++b) {
          const int ab = cmp(a, b);
          // Asymmetry: a < b exactly when b > a.
          ASSERT_EQ(ab<0, cmp(b, a)> 0);
          // c steps by 3, giving 60 × 60 × 20 = 72,000 triple checks per combination.
          for (size_t c = 0; c < rows.size(); c += 3) {
            const int bc = cmp(b, c);
            if (ab < 0 && bc < 0) {
              ASSERT_LT(cmp(a, c), 0) << rows[a].Text(1) << " " << rows[b].Text(1) << " " << rows[c].Text(1);
            }
            // Equality must also be transitive, or equal codes would not form one class.
            if (ab == 0 && bc == 0) {
              ASSERT_EQ(cmp(a, c), 0);
            }
          }
        }
      }
    }
  }
}

TEST(TallyOrder, ClosingRowsStayLastAndColumnsCompareAsTheyShould) {
  // The counts are right-justified as text. The blank row and the total row close the list.
  TallyItems items{Row("     1", "1002", "      3"), Row("     2", "1001", "     12"), Row("     3", "3101", "      7"),
                   Row("", ""), Row(S("    計"), "", "     22")};
  // Closing rows compare equal to data rows. They are kept at the end by SortTallyItems, not by
  // the comparison.
  EXPECT_EQ(CompareTallyItems(items[4], items[0], 8, {}), 0);
  EXPECT_EQ(CompareTallyItems(items[0], items[3], 1, {}), 0);

  SortTallyItems(items, 8, {});  // numbers: 3 < 7 < 12, whatever blanks lead them
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"1002", "3101", "1001", "", ""}));
  EXPECT_EQ(items[4].Text(0), S("    計"));
  // 10008 sorts column 8 descending: 12, 7, 3.
  SortTallyItems(items, 10008, {});
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"1001", "3101", "1002", "", ""}));
  SortTallyItems(items, 20008, {});  // CTRL+SHIFT on another column: descending as well
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"1001", "3101", "1002", "", ""}));
  // Sort code 0 orders by the number column, which restores the original 1, 2, 3.
  SortTallyItems(items, 0, {});
  EXPECT_EQ(CodesOf(items), (std::vector<std::string>{"1002", "1001", "3101", "", ""}));
  // The blank row stays before the total row.
  EXPECT_EQ(items[3].Text(0), "");
}

// Rows held as string lists sort under the same rules as items.
TEST(TallyOrder, ReportRowsSortLikeItems) {
  std::vector<QStringList> rows;
  for (const char *code : {"1001-T", "1001/05", "1001", "10001"}) {
    QStringList row;
    // Each row is padded to TallyColumnCount columns.
    row << QString::number(rows.size() + 1).rightJustified(6) << QString::fromLatin1(code);
    while (row.size() < TallyColumnCount) row << QString();
    rows.push_back(row);
  }
  QStringList blank, total;
  for (int c = 0; c < TallyColumnCount; ++c) {
    blank << QString();
    total << (c == 0 ? QStringLiteral("    計") : QString());
  }
  rows.push_back(blank);
  rows.push_back(total);
  SortTallyRows(rows, 20001, {true, false});
  QStringList codes;
  for (const QStringList &row : rows) codes << row[1];
  // With the contest flag set, 20001 puts the road station before its place and the contest code
  // after it. The two closing rows stay last.
  EXPECT_EQ(codes, (QStringList{"1001/05", "1001", "1001-T", "10001", "", ""}));
  EXPECT_EQ(rows.back()[0], QStringLiteral("    計"));
}

TEST(TallyOrder, ClicksAlternateRoadStationAndContestOrder) {
  // Column 1 with (true, false) gives -1, and with (true, true) gives 20001. Column 8 with (false,
  // true) gives 10008, and with (false, false) gives 8.
  EXPECT_EQ(TallySortCodeOfClick(1, true, false), -1);
  EXPECT_EQ(TallySortCodeOfClick(1, true, true), 20001);
  EXPECT_EQ(TallySortCodeOfClick(8, false, true), 10008);
  EXPECT_EQ(TallySortCodeOfClick(8, false, false), 8);

  std::vector<QStringList> rows;
  for (const char *code : {"1001", "1001-T", "1001/05"}) {
    QStringList row;
    row << QString::number(rows.size() + 1).rightJustified(6) << QString::fromLatin1(code);
    while (row.size() < TallyColumnCount) row << QString();
    rows.push_back(row);
  }
  const auto first = [&] { return rows.front()[1]; };
  // Contest mode with contest codes present makes repeated 20001 clicks alternate between orders.
  TallyRunState state;
  state.ContestMode = true;
  state.ContestCodesSeen = true;
  CodeOrderState order;
  order.toggle = true;
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(first(), QStringLiteral("1001/05"));  // road-station order first
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(first(), QStringLiteral("1001-T"));  // then contest order
  // A click with another sort code resets the alternation, so the next 20001 starts again with
  // road stations.
  SortTallyListOnClick(rows, 1, state, order);   // a plain click starts again
  EXPECT_EQ(first(), QStringLiteral("1001"));
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(first(), QStringLiteral("1001/05"));
  // Once no contest codes have been seen, every 20001 click stays in road-station order.
  state.ContestCodesSeen = false;
  SortTallyListOnClick(rows, 20001, state, order);
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(first(), QStringLiteral("1001/05"));  // without contest codes: always road stations
}

}  // namespace
