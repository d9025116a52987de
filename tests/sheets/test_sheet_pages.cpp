// The page split of a printed sheet by line count, and the paper of a paper-size code.
#include "SheetPages.h"

#include <QSizeF>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each line is 10 characters: "行", a two-digit zero-padded number, a space and "JA1ABC". A break
// follows every line but the last unless trailingBreak is set.
QString Lines(int count, bool trailingBreak) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines.append(QString::fromUtf8("行%1 JA1ABC").arg(i, 2, 10, QChar('0')));
  return lines.join('\n') + (trailingBreak ? "\n" : "");
}

// A final '\n' adds a start at the text's end, so "千代\ncd\nef\n" gives 9. Empty text gives no
// starts.
TEST(SheetPages, LineStarts) {
  EXPECT_EQ(LineStartOffsets(QString()), std::vector<int>{});
  EXPECT_EQ(LineStartOffsets("ab\ncd\nef"), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(LineStartOffsets(QString::fromUtf8("千代\ncd\nef\n")), (std::vector<int>{0, 3, 6, 9}));
}

TEST(SheetPages, SplitByLineCount) {
  const QString ten = Lines(10, false);  // every line is 10 characters and a break
  struct Case {
    const char *name;
    QString text;
    int perPage;
    std::vector<int> offsets;
  };
  // Offsets are page starts plus the end, so the page count is size − 1. With "two pages", each
  // line is 11 characters with its break, so page two starts at 5 × 11 = 55 and the end is 109.
  // Trailing blank pages are dropped, and perPage 0 is treated as 1.
  const Case cases[] = {
      {"empty sheet", QString(), 5, {0}},
      {"blank sheet", "\n \n", 5, {0}},
      {"one page", Lines(3, true), 5, {0, 33}},
      {"two pages", ten, 5, {0, 55, 109}},
      {"exact multiple with a final break", Lines(10, true), 5, {0, 55, 110}},
      {"exact multiple of one line per page", Lines(3, false), 1, {0, 11, 22, 32}},
      {"last page partly filled", Lines(12, true), 5, {0, 55, 110, 132}},
      {"blank last page dropped", Lines(4, false) + "\n\n \n", 4, {0, 44}},
      {"blank page before the last stays", "a\nb\n\n\nc", 2, {0, 4, 6, 7}},
      {"at least one line per page", "a\nb", 0, {0, 2, 3}},
  };
  for (const Case &c : cases) {
    const std::vector<int> offsets = PaginateByLines(c.text, c.perPage);
    EXPECT_EQ(offsets, c.offsets) << c.name;
    EXPECT_EQ(PageCount(offsets), static_cast<int>(c.offsets.size()) - 1) << c.name;
  }
}

TEST(SheetPages, PagesStartAtLinesAndCoverTheText) {
  const QString text = Lines(23, true);
  const std::vector<int> offsets = PaginateByLines(text, 7);
  ASSERT_EQ(PageCount(offsets), 4);
  const PageRange first = PageTextRange(offsets, 0), last = PageTextRange(offsets, 3);
  EXPECT_EQ(text.mid(first.start, first.length).count('\n'), 7);
  EXPECT_TRUE(text.mid(last.start, last.length).startsWith(QString::fromUtf8("行21")));
  EXPECT_EQ(last.start + last.length, text.size());
  EXPECT_EQ(PageTextRange(offsets, 4).length, 0);
  EXPECT_EQ(PageTextRange(offsets, -1).length, 0);
}

// The result is the first argument divided by the second, rounded down, and never below 1, even
// for a zero divisor or a negative height.
TEST(SheetPages, LinesPerPage) {
  EXPECT_EQ(LinesPerPage(100, 10), 10);
  EXPECT_EQ(LinesPerPage(99.9, 10), 9);
  EXPECT_EQ(LinesPerPage(5, 10), 1);
  EXPECT_EQ(LinesPerPage(100, 0), 1);
  EXPECT_EQ(LinesPerPage(-1, 10), 1);
}

TEST(SheetPages, PaperCodes) {
  struct Case {
    int code;
    QPageSize::PageSizeId id;
    double width, height;  // mm
  };
  // Sizes are compared in millimetres within 0.5 mm, so inch-based Letter and Legal still match.
  const Case cases[] = {
      {9, QPageSize::A4, 210, 297},         {10, QPageSize::A4, 210, 297},       {8, QPageSize::A3, 297, 420},
      {11, QPageSize::A5, 148, 210},        {12, QPageSize::JisB4, 257, 364},    {13, QPageSize::JisB5, 182, 257},
      {42, QPageSize::B4, 250, 353},        {43, QPageSize::Postcard, 100, 148}, {70, QPageSize::A6, 105, 148},
      {1, QPageSize::Letter, 215.9, 279.4}, {5, QPageSize::Legal, 215.9, 355.6},
  };
  for (const Case &c : cases) {
    const std::optional<QPageSize::PageSizeId> id = PageSizeForPaperCode(c.code);
    ASSERT_TRUE(id.has_value()) << c.code;
    EXPECT_EQ(*id, c.id) << c.code;
    const QSizeF mm = QPageSize(*id).size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), c.width, 0.5) << c.code;
    EXPECT_NEAR(mm.height(), c.height, 0.5) << c.code;
  }
  // Codes without a mapping, including zero, negative and large ones, give no page size.
  for (int code : {0, -1, 44, 256, 9999}) EXPECT_FALSE(PageSizeForPaperCode(code).has_value()) << code;
}

}  // namespace
