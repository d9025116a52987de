// The prefecture picker's model and the Edit24 rule of "未運用地を集計に追加".
#include "PrefectureList.h"

#include <gtest/gtest.h>

namespace {

TEST(PrefectureList, BuildNormalisesTheSelectionAndSortsCheckedFirst) {
  // Stored text of any length or content becomes 47 characters of '0' or '1'. "" gives 0 checked,
  // "1x1" gives 2, fifty '1's give 47, and "0000000000001" gives 1 (prefecture 13).
  for (const auto &[stored, count] : std::vector<std::pair<std::string, int>>{
           {"", 0}, {"1x1", 2}, {std::string(50, '1'), 47}, {"0000000000001", 1}}) {
    std::string selection = stored;
    PrefectureListModel model(&selection);
    model.Build();
    EXPECT_EQ(selection.size(), 47u) << stored;
    EXPECT_EQ(selection.find_first_not_of("01"), std::string::npos) << stored;
    EXPECT_EQ(model.CheckedCount(), count) << stored;
    EXPECT_EQ(model.rowCount(), 47);
  }

  std::string selection(47, '0');
  PrefectureListModel model(&selection);
  model.Build();
  int reported = -1;
  model.SelectionChanged = [&](int n) { reported = n; };
  // Column 0 shows the prefecture number right-justified to three characters, and column 1 shows
  // its name.
  EXPECT_EQ(model.data(model.index(30, 0), Qt::DisplayRole).toString(), QStringLiteral(" 31"));
  EXPECT_EQ(model.data(model.index(30, 1), Qt::DisplayRole).toString(), QStringLiteral("岡山県"));
  for (int row : {40, 30, 12}) model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole);
  // SelectionChanged receives the new checked count after each change: three checks report 3.
  EXPECT_EQ(reported, 3);
  EXPECT_EQ(selection[30], '1');
  model.Sort(true);
  // Checked prefectures come first in ascending order (13, 31, 41), then the unchecked ones from
  // 1.
  EXPECT_EQ(
      (std::vector<int>{model.PrefectureAt(0), model.PrefectureAt(1), model.PrefectureAt(2), model.PrefectureAt(3)}),
      (std::vector<int>{13, 31, 41, 1}));
  // Unchecking a row of the sorted list changes exactly its prefecture.
  model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(selection[30], '0');
  EXPECT_EQ(reported, 2);
  model.Sort(false);
  EXPECT_EQ(model.PrefectureAt(0), 1);
  model.SetAll(true);
  EXPECT_EQ(reported, 47);
  EXPECT_EQ(PrefectureCountText(3), QStringLiteral("選択数= 3"));
}

TEST(PrefectureList, PrefecturePatternRule) {
  // Accepted patterns start with two digits from 01 to 47 followed by '*'. Text after the '*' is
  // allowed.
  for (const char *on : {"01*", "31*", "47*", "31*abc"}) EXPECT_TRUE(PatternEnablesNotOperated(on)) << on;
  for (const char *off : {"00*", "48*", "31", "1*", ""}) EXPECT_FALSE(PatternEnablesNotOperated(off)) << off;
}

}  // namespace
