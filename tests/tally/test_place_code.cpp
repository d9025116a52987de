// Place-code grammar: prefixes, letter suffixes, road stations, award symbol, contest
// marks, and Shift-JIS characters whose trail byte looks like a letter of the grammar.
#include "PlaceCode.h"
#include "TallyTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
  const char *parsed;  // UTF-8; converted to Shift-JIS
  const char *other;
  bool roadStations;
  bool contest;
  bool jcluster;
  const char *code;
  unsigned flags;
  PlaceCodeKind kind;
};

const CodeCase kCases[] = {
    // prefixes and digits
    {"JCC1001", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"jcc1001", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCC 1001", "", true, false, false, "", 0x0000, PlaceKindJcc},
    {"JCC-1001", "", true, false, false, "", 0x0000, PlaceKindJcc},
    {"JCC1001A", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCG12345A", "", true, false, false, "12345A", 0x0000, PlaceKindJcg},
    {"JCG12345AB", "", true, false, false, "12345", 0x0000, PlaceKindJcg},
    {"#12345/B", "", true, false, false, "12345B", 0x0000, PlaceKindHash},
    {"#12345/BC", "", true, false, false, "12345", 0x0000, PlaceKindHash},
    {"JCG12345R", "", true, false, false, "12345", 0x0000, PlaceKindJcg},
    {"#123", "", true, false, false, "", 0x0000, PlaceKindHash},
    {"#123 RS7", "", true, false, false, "/07", 0x0001, PlaceKindHash},
    {"#10#01", "", true, false, false, "1001", 0x0000, PlaceKindHash},
    {"RIG#1 JCC1001", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCC1001 AJA5", "", true, false, false, "5", 0x0000, PlaceKindAja},
    {"移動 なし", "", true, false, false, "", 0x0000, PlaceKindNone},
    // road stations
    {"JCC1001 RS12", "", true, false, false, "1001/12", 0x0001, PlaceKindJcc},
    {"JCC1001 RS12", "", false, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCC1001 RS0", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCC1001 RS-5", "", true, false, false, "1001/05", 0x0001, PlaceKindJcc},
    {"JCC1001 RS123", "", true, false, false, "1001/123", 0x0001, PlaceKindJcc},
    {"JCC1001 FIRST RS12", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    // contest and award symbol
    {"JCC1001 RS12 CONTEST", "", true, true, false, "1001/12-T", 0x0003, PlaceKindJcc},
    {"JCC1001 CONTEST", "", true, false, false, "1001", 0x0000, PlaceKindJcc},
    {"JCC1001 ｺﾝﾃｽﾄ", "", true, true, false, "1001-T", 0x0002, PlaceKindJcc},
    {"JCC1001 こんてすと コンテスト", "", true, true, false, "1001-T", 0x0002, PlaceKindJcc},
    {"JCC1001 PK-0001", "", true, false, false, "1001", 0x0010, PlaceKindJcc},
    {"JCC1001 pk-0001 test", "", true, true, false, "1001-T", 0x0012, PlaceKindJcc},
    // J-Cluster mode: symbol and contest words only in the other column
    {"JCC1001 PK TEST", "", true, true, true, "1001", 0x0000, PlaceKindJcc},
    {"JCC1001", "PK-0001 TEST", true, true, true, "1001-T", 0x0012, PlaceKindJcc},
    // Kanji whose trail byte reads as a letter of the grammar: never part of a match.
    {"カCC1001", "", true, false, false, "", 0x0000, PlaceKindNone},          // カ = 83 4A 'J'
    {"アJA5", "", true, false, false, "", 0x0000, PlaceKindNone},             // ア = 83 41 'A'
    {"JCC1001 コS12", "", true, false, false, "1001", 0x0000, PlaceKindJcc},  // コ = 83 52 'R'
    {"JCC1001 ビs12", "", true, false, false, "1001", 0x0000, PlaceKindJcc},  // ビ = 83 72 'r'
    {"JCC1001 迭S3", "", true, false, false, "1001", 0x0000, PlaceKindJcc},   // 迭 = 93 52 'R'
    {"JCC1001 Rゴ12", "", true, false, false, "1001", 0x0000, PlaceKindJcc},  // ゴ = 83 53 'S'
    {"JCC1001 サEST", "", true, true, false, "1001", 0x0000, PlaceKindJcc},   // サ = 83 54 'T'
    {"JCC1001 ケK", "", true, false, false, "1001", 0x0000, PlaceKindJcc},    // ケ = 83 50 'P'
    {"表JCC1001ソ", "", true, false, false, "1001", 0x0000, PlaceKindJcc},    // 表, ソ = .. 5C
    {"JCG12345ホ", "", true, false, false, "12345", 0x0000, PlaceKindJcg},    // ホ = 83 7A
    {"JCG12345/ア", "", true, false, false, "12345", 0x0000, PlaceKindJcg},
    {"#1234テスト RS5", "", true, true, false, "1234/05", 0x0001, PlaceKindHash},  // テ = 83 65 'e'
};

TEST(PlaceCode, GrammarCases) {
  for (const CodeCase &c : kCases) {
    PlaceCodeOptions options;
    options.roadStations = c.roadStations;
    options.contestMode = c.contest;
    options.jclusterMode = c.jcluster;
    options.awardSymbol = " pk ";
    const PlaceCode got = ParsePlaceCode(S(c.parsed), S(c.other), options);
    EXPECT_EQ(got.code, c.code) << c.parsed;
    EXPECT_EQ(got.flags, c.flags) << c.parsed;
    EXPECT_EQ(got.kind, c.kind) << c.parsed;
  }
}

TEST(PlaceCode, EmptyAwardSymbolNeverMatches) {
  PlaceCodeOptions options;
  options.awardSymbol = "  ";
  EXPECT_EQ(ParsePlaceCode("JCC1001 PK", "", options).flags, 0u);
}

}  // namespace
