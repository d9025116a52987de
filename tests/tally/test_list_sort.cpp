// Column sorts of the tally lists as a click makes them: every column ascending, with CTRL
// descending, with CTRL and SHIFT descending (the code column: road-station or contest
// order); numbers, rates, durations and day counts by value; the blank and total rows
// always last.
#include "PlaceOrder.h"
#include "TallyCellNumber.h"
#include "TallyRunState.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <climits>

namespace {

// Four places (the tally by place) whose cells order differently in every column, then
// the blank and the total row. Column 9 on are the bands.
std::vector<QStringList> PlaceRows() {
  const QStringList data[] = {
      {"     3", "1001", "あ", "   9.50", "2024/05/01", "     9", "    10", "     9:00", "      9"},
      {"    10", "10001", "い", "  10.00", "2023/12/31", "    10", "     2", "    10:05", "     10"},
      {"     1", "1001/05", "う", "   2.00", "2024/06/01", "     1", "     1", "     0:30", "    100"},
      {"     2", "1001-T", "え", "", "", "", "", "", ""},  // a place not operated yet
  };
  const char *bands[] = {"      5", "     40", "", "    300"};
  std::vector<QStringList> rows;
  for (int i = 0; i < 4; ++i) {
    QStringList row = data[i];
    while (row.size() < TallyColumnCount) row << QString::fromLatin1(bands[i]);
    rows.push_back(row);
  }
  QStringList blank, total;
  for (int c = 0; c < TallyColumnCount; ++c) {
    blank << QString();
    total << (c == 0 ? QStringLiteral("    計") : c == 3 ? QStringLiteral("   1.00") : QStringLiteral("    999"));
  }
  rows.push_back(blank);
  rows.push_back(total);
  return rows;
}

// Which data row (0-3) stands where after the sort; -1 for the blank row, -2 for the total.
std::vector<int> Order(const std::vector<QStringList> &rows) {
  std::vector<int> ids;
  for (const QStringList &row : rows) {
    if (row[0].trimmed().isEmpty())
      ids.push_back(-1);
    else if (row[0].trimmed() == QStringLiteral("計"))
      ids.push_back(-2);
    else
      ids.push_back(QStringList{"1001", "10001", "1001/05", "1001-T"}.indexOf(row[1]));
  }
  return ids;
}

std::vector<int> Closing(std::vector<int> ids) {
  ids.push_back(-1);
  ids.push_back(-2);
  return ids;
}

struct ColumnCase {
  int column;
  std::vector<int> ascending;  // data rows in ascending order
};

const ColumnCase kColumns[] = {
    {0, {2, 3, 0, 1}},  // "No" by number: 1, 2, 3, 10
    {2, {0, 1, 2, 3}},  // "運用地" as text
    {3, {3, 2, 0, 1}},  // "QSOs/h" by value: blank, 2.00, 9.50, 10.00
    {4, {3, 1, 0, 2}},  // "最終年月日" as text (dates)
    {5, {3, 2, 0, 1}},  // "過日": blank, 1, 9, 10
    {6, {3, 2, 1, 0}},  // "日数": blank, 1, 2, 10
    {7, {3, 2, 0, 1}},  // "運用時間": blank, 0:30, 9:00, 10:05
    {8, {3, 0, 1, 2}},  // "交信数": 0, 9, 10, 100
};

std::vector<int> Reversed(std::vector<int> ids) { return {ids.rbegin(), ids.rend()}; }

TEST(TallyListSort, EveryColumnBothWaysWithTheClosingRowsLast) {
  std::vector<ColumnCase> cases(std::begin(kColumns), std::end(kColumns));
  for (int band = 9; band < TallyColumnCount; ++band) cases.push_back({band, {2, 0, 1, 3}});
  for (const ColumnCase &c : cases) {
    for (const auto &[code, expected] :
         {std::pair{c.column, c.ascending}, std::pair{c.column + 10000, Reversed(c.ascending)},
          std::pair{c.column + 20000, Reversed(c.ascending)}}) {
      for (bool contestCodes : {false, true}) {
        std::vector<QStringList> rows = PlaceRows();
        TallyRunState state;
        state.ContestMode = true;
        state.ContestCodesSeen = contestCodes;
        CodeOrderState order;
        SortTallyListOnClick(rows, code, state, order);
        EXPECT_EQ(Order(rows), Closing(expected)) << "sort code " << code;
      }
    }
  }
}

TEST(TallyListSort, CodeColumnOrders) {
  TallyRunState state;
  state.ContestMode = true;
  state.ContestCodesSeen = true;
  CodeOrderState order;
  std::vector<QStringList> rows = PlaceRows();
  // Ascending: a city before its road stations with a number below 100 (equal) and its
  // contest code, districts (five digits) after; descending the exact reverse.
  SortTallyListOnClick(rows, 1, state, order);
  EXPECT_EQ(Order(rows), Closing({0, 2, 3, 1}));
  rows = PlaceRows();
  SortTallyListOnClick(rows, 10001, state, order);
  EXPECT_EQ(Order(rows), Closing({1, 3, 0, 2}));
  // CTRL+SHIFT: road-station order, then contest order, then road-station order again.
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(Order(rows), Closing({2, 0, 3, 1}));
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(Order(rows), Closing({3, 0, 2, 1}));
  SortTallyListOnClick(rows, 20001, state, order);
  EXPECT_EQ(Order(rows), Closing({2, 0, 3, 1}));
}

TEST(TallyListSort, MeasureCellsReadAsValues) {
  struct Case {
    const char *cell;
    long long key;
  } cases[] = {
      {"   9.50", 9500}, {"  10.00", 10000}, {"     9:00", 540000}, {"    10:05", 605000}, {"09:05J", 545000},
      {"     9", 9000},  {"abc", 0},         {"", LLONG_MIN},       {"      ", LLONG_MIN}, {"-1.5", -1500},
  };
  for (const Case &c : cases) EXPECT_EQ(TallyMeasureSortKey(c.cell), c.key) << c.cell;
  for (int column = 0; column < TallyColumnCount; ++column)
    EXPECT_EQ(IsTallyMeasureColumn(column), column == 3 || column == 5 || column == 6 || column == 7) << column;
}

}  // namespace
