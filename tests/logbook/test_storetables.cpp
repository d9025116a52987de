/*
 * Checks the fixed tables and the date-text reader: which band index a frequency string falls
 * into, the prefecture names by number, how a user mode name is cut to four characters in CP932,
 * and how date-time text is read. The date tests run against a clock the fixture fixes, so text
 * that gives no full date falls back to a known time.
 */
#include "BandTable.h"
#include "DateTimeText.h"
#include "ModeNames.h"
#include "Prefectures.h"

#include "Cp932.h"
#include "WinApi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BandTableTest, FrequencyLandsInTheFirstBandWhoseKeyMatches) {
  struct Case {
    const char *freq;
    int band;
  } cases[] = {{"1.9", 0},    {"1.8", 0},    {"3.5", 1},   {"7.025", 2}, {"  7.1", 2}, {"10.1", 3},   {"14.074", 4},
               {"18.1", 5},   {"21.0", 6},   {"24.9", 7},  {"28.5", 8},  {"25", 8},    {"29", 8},     {"50.1", 9},
               {"144.1", 10}, {"433", 11},   {"1296", 12}, {"2400", 13}, {"5760", 14}, {"10368", 15}, {"", 15},
               {"abc", 15},   {"0.475", 15}, {"4", 15},    {"-7", 15},   {"3000", 15}, {"250", 15}};
  // Text that matches no band ends in the last index, 15, whose title is checked next. That covers
  // empty, non-numeric, negative and in-between values such as 4, 250 and 3000. Leading spaces are
  // read past, and 25 and 29 both land in band 8 with 28.5.
  for (const Case &c : cases) EXPECT_EQ(BandOfFrequency(c.freq), c.band) << c.freq;
  EXPECT_EQ(BandTitle(15), QString::fromUtf8("他"));
  EXPECT_STREQ(BandTitles[8], "28");
}

TEST(PrefectureNamesTest, FortySevenSixByteNamesInNumberOrder) {
  // Three full-width characters at two CP932 bytes each give the six bytes every name holds.
  for (int n = 1; n <= PrefectureCount; ++n) EXPECT_EQ(PrefectureName(n).size(), 6u) << n;
  struct Case {
    int number;
    const char *name;
  } cases[] = {{1, "北海道"},  {10, "東京都"}, {11, "神奈川"}, {13, "埼玉県"},
               {26, "和歌山"}, {31, "岡山県"}, {46, "鹿児島"}, {47, "沖縄県"}};
  for (const Case &c : cases) EXPECT_EQ(PrefectureNameText(c.number), QString::fromUtf8(c.name)) << c.number;
  // Numbers outside 1 to PrefectureCount give an empty name rather than a neighbouring one.
  EXPECT_TRUE(PrefectureName(0).empty());
  EXPECT_TRUE(PrefectureName(48).empty());
}

TEST(ModeNamesTest, UserModeNamesKeepFourCharacters) {
  struct Case {
    QString text;
    const char *kept;  // UTF-8
  } cases[] = {{"FT8", "FT8"},
               {"ABCDEF", "ABCD"},
               {"", ""},
               {QString::fromUtf8("ﾃｽﾄﾓｰﾄﾞ"), "ﾃｽﾄﾓ"},
               {QString::fromUtf8("テストモード"), "テストモ"}};
  // Slot 2 is overwritten by each case. The limit counts characters, not bytes: four half-width
  // katakana (one CP932 byte each) and four full-width ones (two each) are both kept whole.
  for (const Case &c : cases) {
    SetAreaModeName(2, c.text);
    EXPECT_EQ(AreaModeNames[2], Cp932Encode(QString::fromUtf8(c.kept))) << c.kept;
  }
  SetAreaModeName(6, QString("X"));  // out of range: ignored
  EXPECT_STREQ(ModeNames[6], "SSTV");
}

class DateTimeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this, so parsing sees the fixture's now. TearDown clears it, or later
    // code would call into a destroyed fixture.
    SetClockSource([this] { return now; });
  }
  void TearDown() override { SetClockSource(nullptr); }
  QDateTime now{QDate(2030, 1, 2), QTime(3, 4, 5)};
};

TEST_F(DateTimeTextTest, ReadsUpToSixNumbers) {
  struct Case {
    const char *text;
    QDateTime expected;
  } cases[] = {
      {"2024/05/01", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {"2024/05/01 13:45:10", QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10))},
      {"2024-5-1", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {"24/5/1", QDateTime(QDate(24, 5, 1), QTime(0, 0))},
      {"  2024/05/01 13:45J", QDateTime(QDate(2024, 5, 1), QTime(13, 45))},
      {"2024/05/01 13:45:10:99", QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10))},
      {"2024/05", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
      {"", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
      {"abc 2024/05/01", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
  };
  // Fewer than three numbers, or text that begins with a non-digit, give the clock's time instead
  // of a failure. A seventh number and a trailing J are ignored, a two-digit year is taken as it
  // stands, and / and - both separate.
  for (const Case &c : cases) EXPECT_EQ(ParseDateTimeText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(DateTimeTextTest, InvalidDatesRaiseTheConversionError) {
  for (const char *text :
       {"2024/02/30", "2024/13/01", "0/1/1", "2024/05/01 24:00", "-2024/5/1", "2024/05/01 10:60", "67560/5/1"}) {
    // Each field out of its range makes TryParseDateTimeText return an empty optional, while
    // ParseDateTimeText throws instead. This covers day 30 of February, month 13, year 0, hour 24,
    // minute 60, a sign and a five-digit year.
    EXPECT_FALSE(TryParseDateTimeText(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_THROW(ParseDateTimeText(QString::fromUtf8(text)), DateTimeConvertError) << text;
  }
}

}  // namespace
