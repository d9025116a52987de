// The rules that place one QSO row in the area tally: band row, mode row, call-area
// column; the reading of the per-call count text and the user-mode labels.
#include "AreaTally.h"
#include "BandTable.h"
#include "SheetTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaRules, CallAreaColumns) {
  struct Case {
    const char *call;
    int column;
  };
  const Case cases[] = {
      {"JA1ABC", 1},
      {"JA1ABC/3", 3},
      {"JR6XYZ/JD1", 1},
      {"JD1ABC", 1},
      {"7K4ABC", 1},
      {"7N2XYZ", 1},
      {"7J1AAA", 1},
      {"7J6ABC", 6},
      {"8J3A", 3},
      {"8N5A", 5},
      {"JS3ABC", 3},
      {"JE0XYZ", 0},
      {"JA1ABC/0", 0},
      {"JH3ABC/1", 1},
      {"JA1ABC/9", 9},
      // "/0" wins over a later suffix, and the suffixes are tried in digit order.
      {"JA1ABC/0/5", 0},
      {"JA5ABC/2/1", 1},
      {"JA5ABC/7/2", 2},
      {"7K1ABC/4", 4},
      // Not Japanese: other prefixes, lower case, no digit after the prefix.
      {"JT1ABC", 10},
      {"ja1abc", 10},
      {"JA/ABC", 10},
      {"JB1ABC", 10},
      {"7I1ABC", 10},
      {"7O1ABC", 10},
      {"8I1ABC", 10},
      {"8O1ABC", 10},
      {"W6ABC/1", 10},
      {"", 10},
      {"J", 10},
      {"JAX", 10},
  };
  for (const Case &c : cases) EXPECT_EQ(AreaColumnOfCall(c.call), c.column) << c.call;
}

TEST(AreaRules, BandRows) {
  struct Case {
    const char *freq;
    const char *band;
  };
  const Case cases[] = {
      {"1.9", "1.9"},
      {"1.810", "1.9"},
      {"3.5", "3.5"},
      {"7", "7"},
      {"7.025", "7"},
      {"10.1", "10"},
      {"14.074", "14"},
      {"18.1", "18"},
      {"21.3", "21"},
      {"24.9", "24"},
      {"28.074", "28"},
      {"29.6", "28"},
      {"20.5", "28"},
      {"20", "28"},
      {"52.1", "50"},
      {"50", "50"},
      {"145.00", "144"},
      {"144", "144"},
      {"433", "430"},
      {"1294", "1200"},
      {"1295.0", "1200"},
      {"2427", "2400"},
      {"5760", "5600"},
      {"  7.1", "7"},
      // Unlike the lists' bands, 22-27 MHz (other than 24) are "他" on the area sheet.
      {"22.1", "他"},
      {"23", "他"},
      {"25.5", "他"},
      {"27.0", "他"},
      {"0.475", "他"},
      {"2", "他"},
      {"", "他"},
      {"abc", "他"},
      {"70", "他"},
      {"10368", "他"},
      {"-7", "他"},
  };
  for (const Case &c : cases) {
    const int row = AreaBandOfFrequency(c.freq);
    ASSERT_GE(row, 0) << c.freq;
    ASSERT_LT(row, AreaBandRows) << c.freq;
    EXPECT_EQ(BandTitles[row], S(c.band)) << c.freq;
  }
}

TEST(AreaRules, ModeRows) {
  const std::array<std::string, AreaUserModes> user = {"A1", "A3J", "A3", "F3", "FT8", "CW"};
  struct Case {
    const char *mode;
    int row;
  };
  const Case cases[] = {
      {"CW", 0},
      {"SSB", 1},
      {"FM", 2},
      {"AM", 3},
      {"RTTY", 4},
      {"PSK", 5},
      {"SSTV", 6},
      {" FM ", 2},
      {"A1", 7},
      {"A3J", 8},
      {"A3", 9},
      {"F3", 10},
      {"FT8", 11},
      // The fixed "CW" matches first, so user mode 6 "CW" never gets a row.
      {"cw", 13},
      {"FT4", 13},
      {"FT8X", 13},
      {"", 13},
      {"DV", 13},
  };
  for (const Case &c : cases) EXPECT_EQ(AreaModeOf(c.mode, user), c.row) << c.mode;
}

TEST(AreaRules, UserModesFromTheEdits) {
  AreaSheetInput input;
  input.SetUserModes(
      {QString(" A1 "), QString("A3J"), QString::fromUtf8("ＤＶモード"), QString("F3"), QString("FT8"), QString()});
  EXPECT_EQ(input.userModes[0], "A1");  // matching takes the trimmed whole text
  EXPECT_EQ(input.userModeLabels[0], " A1 ");
  EXPECT_EQ(input.userModes[2], S("ＤＶモード"));
  // Four characters would be eight bytes; the label keeps what fits in seven.
  EXPECT_EQ(input.userModeLabels[2], S("ＤＶモ"));
  EXPECT_EQ(input.userModes[5], "");
  EXPECT_EQ(AreaModeLabel("FT8X1"), "FT8X");
  EXPECT_EQ(AreaModeLabel(S("ｶﾅﾓｰﾄﾞ")), S("ｶﾅﾓｰ"));
}

TEST(AreaRules, CallCountText) {
  struct Case {
    const char *qsos;
    bool read;
    int count;
    const char *call;
    int seq;
  };
  const Case cases[] = {
      {"    4 JA1AAA       3", true, 4, "JA1AAA", 3},
      {"    1 JA1ABCDEFGHIJKLM     1", true, 1, "JA1ABCDEFGHIJKLM", 1},
      {"12 X 7", true, 12, "X", 7},
      {"    3          3", false, 0, "", 0},     // no call: "3" is read as the word
      {"    1 JA1 ABC     1", false, 0, "", 0},  // a blank inside the call
      {"", false, 0, "", 0},
      {"    2 JA1BBB", false, 0, "", 0},
      {"abc JA1 1", false, 0, "", 0},
  };
  for (const Case &c : cases) {
    int count = 0, seq = 0;
    std::string_view call;
    EXPECT_EQ(ReadCallCount(c.qsos, count, call, seq), c.read) << c.qsos;
    if (!c.read) continue;
    EXPECT_EQ(count, c.count) << c.qsos;
    EXPECT_EQ(call, c.call) << c.qsos;
    EXPECT_EQ(seq, c.seq) << c.qsos;
  }
}

}  // namespace
