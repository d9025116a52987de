#include "TextRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows keep their own fields exactly, however the rows around them look: a row without
// fields stays apart from a row of one empty field, and a field past a row's end reads
// empty, also across the blocks of a list that grew row by row.
TEST(TextRowsTest, RowsKeepTheirFields) {
  std::vector<QStringList> many;
  for (int r = 0; r < 60000; ++r) many.push_back({QString::number(r), r % 7 ? QString() : "運用地", "x"});
  const std::vector<std::vector<QStringList>> cases = {
      {}, {{}}, {{""}}, {{}, {""}, {}}, {{"a", "", "b"}, {"札幌市"}, {"", ""}, {"c,\"d\"\r\n"}}, many,
  };
  for (const std::vector<QStringList> &rows : cases) {
    TextRows built;
    for (const QStringList &row : rows) {
      for (const QString &field : row) built.AddField(field);
      built.EndRow();
    }
    const TextRows given(rows);
    ASSERT_EQ(given.size(), rows.size());
    EXPECT_TRUE(built == given);
    EXPECT_EQ(given.ToLists(), rows);
    size_t r = 0;
    for (const QStringList &row : given) {
      ASSERT_LT(r, rows.size());
      EXPECT_EQ(row, rows[r]);
      EXPECT_EQ(given.FieldCount(r), rows[r].size());
      EXPECT_TRUE(given.Field(r, rows[r].size()).isEmpty());
      EXPECT_TRUE(given.Field(r, -1).isEmpty());
      for (qsizetype f = 0; f < rows[r].size(); ++f) {
        EXPECT_EQ(given.Field(r, f), rows[r][f]);
        EXPECT_EQ(given.Text(r, f).isNull(), rows[r][f].isEmpty());
      }
      ++r;
    }
    EXPECT_EQ(r, rows.size());
  }
}

// Equal rows are equal lists; the same characters split into other fields or rows are not.
TEST(TextRowsTest, EqualOnlyWithTheSameFieldsAndRows) {
  const TextRows ab = {{"a", "b"}};
  EXPECT_TRUE(ab == TextRows({{"a", "b"}}));
  EXPECT_FALSE(ab == TextRows({{"ab"}}));
  EXPECT_FALSE(ab == TextRows({{"a"}, {"b"}}));
  EXPECT_FALSE(ab == TextRows({{"a", "b", ""}}));
  TextRows grown = ab;
  grown.push_back({"c"});
  EXPECT_EQ(grown.size(), 2u);
  EXPECT_EQ(grown[1], QStringList{"c"});
  grown.clear();
  EXPECT_TRUE(grown == TextRows());
}

// A copy shares the rows until one side changes; then each keeps its own, and rows
// moved away leave an empty list that can be filled again.
TEST(TextRowsTest, CopiesAndMovesKeepEachSideItsRows) {
  const TextRows original = {{"1001", "札幌市"}, {"1002", ""}};
  TextRows copy = original;
  copy.push_back({"1003"});
  EXPECT_EQ(original.size(), 2u);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[1], original[1]);
  TextRows cleared = original;
  cleared.clear();
  EXPECT_TRUE(cleared.empty());
  EXPECT_EQ(original[0], (QStringList{"1001", "札幌市"}));
  TextRows reserved = original;
  reserved.reserve(10, 20, 100);
  reserved.AddField(u"x");
  reserved.EndRow();
  EXPECT_EQ(original.size(), 2u);
  EXPECT_EQ(reserved[2], QStringList{"x"});

  TextRows source = original;
  const TextRows taken = std::move(source);
  EXPECT_TRUE(taken == original);
  EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  EXPECT_TRUE(source == TextRows());
  EXPECT_FALSE(source == original);
  source.push_back({"new"});
  EXPECT_EQ(source.size(), 1u);
  EXPECT_EQ(taken.size(), 2u);
}

}  // namespace
