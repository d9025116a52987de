// The Remarks and CW texts of a sheet line: templates × line kinds (JCC, JCG with and
// without its letter, "#", road station, contest, award), the call-area suffix, the
// station that does not move, NoneSpace with and without SHIFT, half-width conversion,
// and the lines that are refused.
#include "SheetTransfer.h"
#include "TransferTestUtil.h"

#include <gtest/gtest.h>

namespace {

// 26 full-width spaces: a continued line.
QString Indent() { return QString(26, QChar(0x3000)); }

const char kDefault[] = "%%%P%% %%Q%%%%J%%%%S%% / %%C%%-%%N%% %%A%%%%E%%%";
const char kLettered[] = "%%G%% %%Q%%";
const char kLower[] = "%%p%%%%q%% %%j%% abc";

// Lines as the award / road-station sheet writes them.
const char kJcc[] = "0101    札幌市中央区                          2024/05/03     1:10     12";
const char kJcc6[] = "100101  東京都 千代田区                2024/05/03    3";
const char kJcg[] = "13003   西多摩郡                2024/05/04    2";
const char kJcgLetter[] = "01001A  石狩郡当別町      2024/05/05    1";
const char kRoadCode[] = "0101/12  札幌市中央区   2024/05/06  1";
const char kContest[] = "2702-T  大阪市北区  2024/05/07  4";
const char kFullWidth[] = "0101  サッポロＡＢＣ  2024/05/03";
const char kAward[] = "PK-012  名称 (所在地)                  0101   2024/05/01";
const char kAwardUnworked[] = "PK-000  名称 (所在地)  0101   ----/--/--";
const char kRoadStation[] = "RS-01   道の駅あさひかわ (旭川市)   0104   2024/05/06";
const char kAwardNameTouching[] = "PK-013  長い名前の場所(所在地)  0101   2024/05/01";

enum Flag : unsigned {
  J = 1,   // "#をJCC(G)で表記"
  W = 2,   // CW text with the suffix
  H = 4,   // ConvHankaku
  N = 8,   // NoneSpace
  S = 16,  // SHIFT held
  F = 32,  // a station that does not move (item 2)
};

struct TransferCase {
  const char *templ;
  const char *line;
  unsigned flags;
  const char *remarks;  // nullptr: the transfer is refused
  const char *cw;
};

const TransferCase kCases[] = {
    // Code lines, default template: the award part is dropped.
    {kDefault, kJcc, 0, "%/8 札幌市中央区#0101%", "JCC0101"},
    {kDefault, kJcc6, 0, "%/1 東京都 千代田区#100101%", "JCC100101"},  // place of two words
    {kDefault, kJcg, 0, "%/1 西多摩郡#13003%", "JCG13003"},            // five digits: JCG
    {kDefault, kJcgLetter, 0, "%/8 石狩郡当別町#01001A%", "JCG01001A"},
    {kDefault, kRoadCode, 0, "%/8 札幌市中央区#0101/12%", "JCC0101/12"},
    {kDefault, kContest, 0, "%/3 大阪市北区#2702-T%", "JCC2702-T"},
    {kDefault, kJcc, J, "%/8 札幌市中央区JCC0101%", "JCC0101"},
    {kDefault, kJcg, J, "%/1 西多摩郡JCG13003%", "JCG13003"},
    {kDefault, kJcc, F, "%   札幌市中央区#0101%", "JCC0101"},
    // Award and road-station lines.
    {kDefault, kAward, 0, "%/8 所在地#0101 / PK-12 名称%", "JCC0101 / PK12"},
    {kDefault, kAwardUnworked, 0, "%/8 所在地#0101 / PK- 名称%", "JCC0101 / PK"},
    {kDefault, kRoadStation, 0, "%/8 旭川市#0104 / RS-1 道の駅あさひかわ%", "JCC0104 / RS1"},
    {kDefault, kAwardNameTouching, 0, "%/8 所在地#0101 / PK-13 長い名前の場所%", "JCC0101 / PK13"},
    // The 郡 letter as "/A", only for a letter: the contest mark stays as it is.
    {kLettered, kJcgLetter, 0, "#01001/A 石狩郡当別町", "JCG01001A"},
    {kLettered, kJcgLetter, J, "JCG01001/A 石狩郡当別町", "JCG01001A"},
    {kLettered, kJcc, J, "JCC0101 札幌市中央区", "JCC0101"},
    {kLettered, kContest, 0, "#2702-T 大阪市北区", "JCC2702-T"},
    {kLettered, kAward, 0, "#0101 所在地", "JCC0101 / PK12"},
    // Lower-case placeholders work; other letters are sent in upper case.
    {kLower, kJcc, 0, "/8札幌市中央区 #0101 ABC", "JCC0101"},
    {kLower, kJcc, F, "  札幌市中央区 #0101 ABC", "JCC0101"},
    // NoneSpace: the blank after the suffix survives unless SHIFT is held.
    {kDefault, kJcc, N, "%/8 札幌市中央区#0101%", "JCC0101"},
    {kDefault, kJcc, N | S, "%/8札幌市中央区#0101%", "JCC0101"},
    {kDefault, kJcc6, N, "%/1 東京都千代田区#100101%", "JCC100101"},
    {kDefault, kJcc, N | F, "%札幌市中央区#0101%", "JCC0101"},
    {kDefault, kAward, N, "%/8 所在地#0101/PK12名称%", "JCC0101/PK12"},
    {kDefault, kContest, N, "%/3 大阪市北区#2702T%", "JCC2702T"},
    // The CW text led by the suffix.
    {kDefault, kJcc, W, "%/8 札幌市中央区#0101%", "/8 JCC0101"},
    {kDefault, kJcc, W | N, "%/8 札幌市中央区#0101%", "/8 JCC0101"},
    {kDefault, kJcc, W | N | S, "%/8札幌市中央区#0101%", "/8JCC0101"},
    {kDefault, kJcc, W | F, "%   札幌市中央区#0101%", "JCC0101"},
    {kDefault, kAward, W, "%/8 所在地#0101 / PK-12 名称%", "/8 JCC0101 / PK12"},
    // Half width for the Remarks text only.
    {kDefault, kFullWidth, H, "%/8 ｻｯﾎﾟﾛABC#0101%", "JCC0101"},
    {kDefault, kFullWidth, 0, "%/8 サッポロＡＢＣ#0101%", "JCC0101"},
    // Refused.
    {"no placeholder", kJcc, 0, nullptr, nullptr},
    {"%P% %Q%", kJcc, 0, nullptr, nullptr},
    {"", kJcc, 0, nullptr, nullptr},
    {kDefault, "アワード ( 交信なし)", 0, nullptr, nullptr},  // no date
    {kDefault, "", 0, nullptr, nullptr},
    {kDefault, "                 2024/05/01", 0, nullptr, nullptr},                // nothing before the date
    {kDefault, "PK-012  名称   0101   2024/05/01", 0, nullptr, nullptr},           // no address shown
    {kDefault, "PK-012  名称 (所在地)0101   2024/05/01", 0, nullptr, nullptr},     // address runs into the code
    {kDefault, "PKX-012  名称 (所在地)  0101   2024/05/01", 0, nullptr, nullptr},  // symbol not two bytes
    {kDefault, "PK- 012  名称 (所在地)  0101   2024/05/01", 0, nullptr, nullptr},  // no number
};

TEST(SheetTransfer, TemplatesAndLineKinds) {
  for (const TransferCase &c : kCases) {
    SheetTransferSettings settings;
    settings.remarksTemplate = U(c.templ);
    settings.awardSymbol = QStringLiteral("pk");
    settings.jccPrefix = c.flags & J;
    settings.cwSuffix = c.flags & W;
    settings.convHankaku = c.flags & H;
    settings.noneSpace = c.flags & N;
    const auto got = BuildSheetTransfer(U(c.line), QString(), settings, !(c.flags & F), c.flags & S);
    const std::string label = std::string(c.templ) + " | " + c.line + " | flags " + std::to_string(c.flags);
    if (!c.remarks) {
      EXPECT_FALSE(got.has_value()) << label;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << label;
    EXPECT_EQ(Cp932Decode(got->remarks), U(c.remarks)) << label;
    EXPECT_EQ(Cp932Decode(got->cw), U(c.cw)) << label;
    EXPECT_EQ(got->remarks, Cp932Encode(U(c.remarks))) << label;  // the bytes themselves
  }
}

// A long award line continues after 26 full-width spaces: the line above takes the rest,
// the continuation line itself is never transferred.
TEST(SheetTransfer, ContinuedLines) {
  SheetTransferSettings settings;
  settings.remarksTemplate = U(kDefault);
  settings.awardSymbol = QStringLiteral("PK");
  const QString first = U("PK-003  長い名称");
  const QString rest = Indent() + U("(長い所在地)  0102   2024/05/08");

  const auto joined = BuildSheetTransfer(first, rest, settings, true, false);
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(Cp932Decode(joined->remarks), U("%/8 長い所在地#0102 / PK-3 長い名称%"));
  EXPECT_EQ(Cp932Decode(joined->cw), U("JCC0102 / PK3"));

  EXPECT_FALSE(BuildSheetTransfer(rest, QString(), settings, true, false).has_value());
  // Alone, the first line has no date.
  EXPECT_FALSE(BuildSheetTransfer(first, U("PK-004  次の行  (所) 0101 2024/05/09"), settings, true, false).has_value());
  // An indent with nothing after it continues nothing.
  EXPECT_FALSE(BuildSheetTransfer(first, Indent(), settings, true, false).has_value());
}

// Without an award symbol only "RS" lines are award lines.
TEST(SheetTransfer, EmptyAwardSymbolNeverMatches) {
  SheetTransferSettings settings;
  settings.remarksTemplate = U(kDefault);
  const auto pk = BuildSheetTransfer(U(kAward), QString(), settings, true, false);
  ASSERT_TRUE(pk.has_value());  // read as a code line: code "PK-012", place the rest
  EXPECT_EQ(Cp932Decode(pk->remarks), U("%/P 名称 (所在地)                  0101#PK-012%"));
  const auto rs = BuildSheetTransfer(U(kRoadStation), QString(), settings, true, false);
  ASSERT_TRUE(rs.has_value());
  EXPECT_EQ(Cp932Decode(rs->cw), U("JCC0104 / RS1"));
}

TEST(SheetTransfer, CallAreaSuffixByPrefecture) {
  const struct {
    const char *code;
    const char *suffix;
  } cases[] = {
      {"0101", "/8"}, {"0201", "/7"}, {"0701", "/7"},   {"0801", "/0"},   {"0901", "/0"}, {"1001", "/1"},
      {"1701", "/1"}, {"1801", "/2"}, {"2101", "/2"},   {"2201", "/3"},   {"2701", "/3"}, {"2801", "/9"},
      {"3001", "/9"}, {"3101", "/4"}, {"3501", "/4"},   {"3601", "/5"},   {"3901", "/5"}, {"4001", "/6"},
      {"4701", "/6"}, {"0001", "/P"}, {"4801", "/P"},   {"99", "/P"},     {"AB12", "/P"}, {"", "/P"},
      {"1", "/P"},    {"/12", "/P"},  {"01001A", "/8"}, {"2702-T", "/3"},
  };
  for (const auto &c : cases) EXPECT_EQ(CallAreaSuffix(c.code), c.suffix) << c.code;
}

}  // namespace
