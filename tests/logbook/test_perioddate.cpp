// The date a period picker takes from a list row's text: two-digit years of this century,
// invalid dates refused (the picker keeps its date), fewer than three numbers give now.
#include "PeriodDate.h"

#include "WinApi.h"

#include <gtest/gtest.h>

namespace {

class PeriodDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockSource([this] { return now; });
  }
  void TearDown() override { SetClockSource(nullptr); }
  QDateTime now{QDate(2030, 1, 2), QTime(3, 4, 5)};
};

TEST_F(PeriodDateTest, ReadsListDatesAndShortYears) {
  struct Case {
    const char *text;
    QDateTime expected;
  } cases[] = {
      {"2024/05/01", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {"2024/05/01 13:45:10", QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10))},
      {"2024-5-1", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {"24/5/1", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {" 99/12/31", QDateTime(QDate(2099, 12, 31), QTime(0, 0))},
      {"5/1/2", QDateTime(QDate(2005, 1, 2), QTime(0, 0))},
      {"0024/5/1", QDateTime(QDate(24, 5, 1), QTime(0, 0))},  // four digits written: as written
      {"2024/02/29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
      // Fewer than three numbers: the current date and time (the blank date of a place
      // not operated yet shows today).
      {"2024/05", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
      {"", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
      {"          ", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
      {"abc 2024/05/01", QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5))},
  };
  for (const Case &c : cases) {
    const std::optional<QDateTime> read = ReadPeriodDateText(QString::fromUtf8(c.text));
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(*read, c.expected) << c.text;
  }
}

TEST_F(PeriodDateTest, InvalidDatesAreRefusedWithAMessage) {
  for (const char *text : {"2024/02/30", "2023/02/29", "24/13/1", "2024/05/01 24:00", "-24/5/1", "2024/0/10"}) {
    EXPECT_FALSE(ReadPeriodDateText(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_TRUE(PeriodDateErrorText(QString::fromUtf8(text)).contains(QString::fromUtf8(text))) << text;
  }
}

}  // namespace
