#include "WinApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct StrtolCase {
  const char *text;
  int base;
  int value;
  size_t end;
};

const StrtolCase kStrtolCases[] = {
    {"123", 10, 123, 3},
    {"  12ab", 10, 12, 4},  // leading blanks, stops at the first non-digit
    {"\t\n +5", 10, 5, 5},
    {"-", 10, 0, 0},  // a sign alone reads nothing
    {"", 10, 0, 0},
    {"+-5", 10, 0, 0},
    {"abc", 10, 0, 0},
    {"2147483647", 10, INT_MAX, 10},
    {"2147483648", 10, INT_MAX, 10},  // 32-bit long saturates, digits still consumed
    {"99999999999999999999", 10, INT_MAX, 20},
    {"-2147483648", 10, INT_MIN, 11},
    {"-2147483649", 10, INT_MIN, 11},
    {"0x1F", 16, 31, 4},
    {"1f", 16, 31, 2},
    {"-0x10", 16, -16, 5},
    {"FFFFFFFF", 16, INT_MAX, 8},  // no unsigned wrap as with strtoul
    {"0x", 16, 0, 1},              // "0x" without a hex digit: just the "0"
    {"0x1F", 10, 0, 1},
    {"0x1F", 0, 31, 4},
    {"010", 0, 8, 3},
    {"19", 0, 19, 2},
    {"12", 37, 0, 0},
};

TEST(Strtol32, WindowsLongRules) {
  for (const StrtolCase &c : kStrtolCases) {
    size_t end = 999;
    EXPECT_EQ(Strtol32(c.text, c.base, &end), c.value) << '"' << c.text << "\" base " << c.base;
    EXPECT_EQ(end, c.end) << '"' << c.text << "\" base " << c.base;
  }
}

TEST(Strtol32, ReadsOnlyTheGivenView) {
  const std::string text = "12345";
  EXPECT_EQ(Strtol32(std::string_view(text).substr(0, 2)), 12);
}

TEST(Clock, IsTheSystemClockUnlessATestFixesIt) {
  EXPECT_LE(qAbs(CurrentDateTime().secsTo(QDateTime::currentDateTime())), 5);
  // Without a GUI application no key can be held.
  EXPECT_FALSE(CurrentModifierKeys().shift);
  EXPECT_FALSE(CurrentModifierKeys().ctrl);
}

}  // namespace
