// Tally rows hold numbers as numbers: each cell shows exactly what the list's printf
// format prints, reads back as strtol reads that text, and the rows sort and travel
// through the list models and the cache as the texts did.
#include "PlaceOrder.h"
#include "TallyItem.h"
#include "TallyRunState.h"
#include "TallyTestUtil.h"
#include "WinApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

TEST(TallyItem, CellsShowWhatTheFormatsPrint) {
  using F = TallyFormat;
  const struct {
    F format;
    double value;
    const char *text;
  } cases[] = {
      {F::Count6, 12, "    12"},          {F::Count6, -3, "    -3"},         {F::Count6, 1234567, "1234567"},
      {F::Count7, 0, "      0"},          {F::Count6OrBlanks, 0, "      "},  {F::Count6OrBlanks, 8, "     8"},
      {F::Count7OrBlanks, -1, "       "}, {F::Count7OrBlanks, 5, "      5"}, {F::Count7OrEmpty, 0, ""},
      {F::Count7OrEmpty, -2, "     -2"},  {F::Rate, 6, "   6.00"},           {F::Rate, 5.905, "   5.91"},
      {F::Rate, 1.0 / 0.0, "    inf"},
  };
  for (const auto &c : cases) {
    TallyItem item;
    item.SetNumber(TcCount, c.value, c.format);
    EXPECT_EQ(item.Text(TcCount), c.text) << c.text;
    EXPECT_TRUE(item.IsNumber(TcCount));
  }
  TallyItem item;
  item.SetDuration(TcTime, 61);
  EXPECT_EQ(item.Text(TcTime), "     1:01");
  item.SetDuration(TcTime, -30);  // a group whose last time sorts before its first
  EXPECT_EQ(item.Text(TcTime), "     0:-30");
  item.SetTime(TcTime, 3, 5);
  EXPECT_EQ(item.Text(TcTime), "     3:05");
  item.SetText(TcCode, "1001");
  EXPECT_FALSE(item.IsNumber(TcCode));
}

// The number of a cell is the number its text gives, over values far and near.
TEST(TallyItem, NumbersReadAsTheirTextsRead) {
  using F = TallyFormat;
  std::mt19937 random(5);
  const F formats[] = {F::Count6, F::Count7, F::Count6OrBlanks, F::Count7OrBlanks, F::Count7OrEmpty, F::Rate};
  std::vector<double> values = {0, 1, -1, 59, 60, 61, 99, 100, 3e9, -3e9, 0.5, -0.5, 2.995, NAN, INFINITY};
  for (int i = 0; i < 300; ++i)
    values.push_back(std::uniform_int_distribution<int>(-200000, 200000)(random) / (i % 2 ? 1.0 : 7.0));
  for (double v : values) {
    for (F f : formats) {
      if (f != F::Rate && !std::isfinite(v)) continue;
      TallyItem item;
      const double value = f == F::Rate ? v : std::trunc(v);
      item.SetNumber(TcCount, value, f);
      EXPECT_EQ(item.Integer(TcCount), Strtol32(item.Text(TcCount))) << item.Text(TcCount);
    }
    if (!std::isfinite(v)) continue;
    TallyItem item;
    const long long duration = static_cast<long long>(v);
    item.SetDuration(TcTime, duration);
    EXPECT_EQ(item.Text(TcTime), Format("%6lld:%02lld", duration / 60, duration % 60));
    int h = 0, m = 0, th = 0, tm = 0;
    ASSERT_TRUE(item.TimeParts(TcTime, h, m));
    ASSERT_TRUE(ReadOperatingTime(item.Text(TcTime), th, tm));
    EXPECT_EQ(h, th) << item.Text(TcTime);
    EXPECT_EQ(m, tm) << item.Text(TcTime);
    EXPECT_EQ(item.Integer(TcTime), Strtol32(item.Text(TcTime)));
  }
  TallyItem text;
  text.SetText(TcCount, "  12abc");
  EXPECT_EQ(text.Integer(TcCount), 12);
  int h = 0, m = 0;
  EXPECT_FALSE(text.TimeParts(TcCount, h, m));
}

// Rows as the builds make them, with every kind of cell and the two closing rows.
TallyItems SampleRows(std::mt19937 &random, int count) {
  const char *codes[] = {"1001", "1001/05", "10001", "10001A", "1001-T", "", "3101", "100101", "#x"};
  TallyItems items;
  for (int i = 0; i < count; ++i) {
    TallyItem &item = items.emplace_back();
    item.SetNumber(TcNo, i + 1, TallyFormat::Count6);
    item.SetText(TcCode, codes[std::uniform_int_distribution<int>(0, 8)(random)]);
    item.SetText(TcName, S(i % 3 ? "千代田区" : "岡山市"));
    const int minutes = std::uniform_int_distribution<int>(0, 600)(random);
    const int qsos = std::uniform_int_distribution<int>(0, 40)(random);
    if (minutes > 0) item.SetNumber(TcRate, qsos * 60.0 / minutes, TallyFormat::Rate);
    item.SetText(TcDate, i % 5 ? "2024/05/0" + std::to_string(i % 9 + 1) : "");
    item.SetNumber(TcSince, i % 13, TallyFormat::Count6);
    item.SetNumber(TcDays, i % 4, TallyFormat::Count6OrBlanks);
    item.SetDuration(TcTime, minutes);
    item.SetNumber(TcCount, qsos, TallyFormat::Count7OrBlanks);
    for (int b = 0; b < 16; ++b)
      item.SetNumber(TallyBandColumn + b, std::uniform_int_distribution<int>(0, 3)(random) * (b % 3),
                     TallyFormat::Count7OrEmpty);
  }
  items.emplace_back();  // the blank row
  TallyItem &total = items.emplace_back();
  total.SetText(TcNo, std::string(TotalRowCaption));
  total.SetNumber(TcCount, 123, TallyFormat::Count7);
  total.SetNumber(TcRate, 1e20, TallyFormat::Rate);  // wider than any buffer of a cell
  total.SetTime(TcTime, 2, -30);                     // minutes that "%02d" prints as they are
  return items;
}

std::vector<std::vector<std::string>> Shown(const TallyItems &items) {
  std::vector<std::vector<std::string>> shown;
  for (const TallyItem &item : items) {
    std::vector<std::string> row;
    for (int c = 0; c < TallyColumnCount; ++c) row.push_back(item.Text(c));
    shown.push_back(row);
  }
  return shown;
}

// Through the list models and the cache's texts and back: the same texts, and the
// number cells numbers again.
TEST(TallyItem, ReportRowsTravelBothWays) {
  std::mt19937 random(11);
  const TallyItems items = SampleRows(random, 60);
  const TallyItems back = FromReportRows(ToReportRows(items));
  EXPECT_EQ(Shown(back), Shown(items));
  int numbers = 0;
  for (size_t r = 0; r < items.size(); ++r)
    for (int c = 0; c < TallyColumnCount; ++c)
      if (items[r].IsNumber(c) && !items[r].Text(c).empty()) {
        EXPECT_TRUE(back[r].IsNumber(c)) << r << " " << c << " '" << items[r].Text(c) << "'";
        ++numbers;
      }
  EXPECT_GT(numbers, 500);
  EXPECT_FALSE(back.back().IsNumber(TcNo));  // "    計" stays a text
}

// A click sort of the rows as built and of their texts in the list model gives the
// same order, for every column and direction and the code orders.
TEST(TallyItem, SortingNumbersAndTextsAgree) {
  std::mt19937 random(3);
  const TallyItems items = SampleRows(random, 80);
  for (int column = 0; column < TallyColumnCount; ++column) {
    for (int code : {column, column + 10000, column + 20000}) {
      for (bool contestCodes : {false, true}) {
        TallyItems sortedItems = items;
        std::vector<QStringList> sortedRows = ToReportRows(items);
        TallyRunState a, b;
        a.ContestMode = b.ContestMode = true;
        a.ContestCodesSeen = b.ContestCodesSeen = contestCodes;
        CodeOrderState orderA, orderB;
        for (int click = 0; click < 2; ++click) {
          SortTallyListOnClick(sortedItems, code, a, orderA);
          SortTallyListOnClick(sortedRows, code, b, orderB);
          ASSERT_EQ(Shown(FromReportRows(sortedRows)), Shown(sortedItems)) << "code " << code;
          EXPECT_EQ(orderA.toggle, orderB.toggle);
        }
      }
    }
  }
}

}  // namespace
