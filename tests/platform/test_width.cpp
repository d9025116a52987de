#include "Cp932.h"
#include "WidthConvert.h"

#include <gtest/gtest.h>

namespace {

struct WidthCase {
  const char16_t *text;
  const char16_t *want;
};

// Every case runs on UTF-16 and, encoded, on CP932 bytes: both variants must agree.
void CheckBoth(const WidthCase &c, QString (*wide)(const QString &), std::string (*bytes)(std::string_view)) {
  const QString text = QString::fromUtf16(c.text);
  const QString want = QString::fromUtf16(c.want);
  EXPECT_EQ(wide(text), want) << text.toStdString();
  EXPECT_EQ(bytes(Cp932Encode(text)), Cp932Encode(want)) << text.toStdString();
}

}  // namespace

TEST(WidthConvert, HalfWidth) {
  const WidthCase cases[] = {
      {u"ＡＢＣ１２３", u"ABC123"},
      {u"ｊａ１ｙｕｓ／１", u"ja1yus/1"},
      {u"！＂＃＼｀｛｜｝～", u"!\"#\\`{|}~"},
      {u"東京　都", u"東京 都"},
      {u"ガギグゲゴ", u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
      {u"バパビピブプベペボポ", u"ﾊﾞﾊﾟﾋﾞﾋﾟﾌﾞﾌﾟﾍﾞﾍﾟﾎﾞﾎﾟ"},
      {u"ヴ", u"ｳﾞ"},
      {u"コンテスト", u"ｺﾝﾃｽﾄ"},
      {u"ァィゥェォャュョッヲン", u"ｧｨｩｪｫｬｭｮｯｦﾝ"},
      {u"ー。「」、・゛゜", u"ｰ｡｢｣､･ﾞﾟ"},
      {u"ソ表能", u"ｿ表能"},
      {u"ひらがな漢字①ⅰ", u"ひらがな漢字①ⅰ"},  // no half-width counterpart
      {u"ヵヶヮヰヱ", u"ヵヶヮヰヱ"},
      {u"abc ｶﾞ", u"abc ｶﾞ"},
      {u"", u""},
  };
  for (const auto &c : cases) CheckBoth(c, ToHalfWidth, ToHalfWidth);
}

TEST(WidthConvert, FullWidth) {
  const WidthCase cases[] = {
      {u"abc", u"ａｂｃ"},
      {u"JA1YUS/1 59", u"ＪＡ１ＹＵＳ／１　５９"},
      {u"!\"#\\`{|}~", u"！＂＃＼｀｛｜｝～"},
      {u"ｶﾞｷﾞｸﾞｹﾞｺﾞ", u"ガギグゲゴ"},
      {u"ﾊﾞﾊﾟﾎﾞﾎﾟ", u"バパボポ"},
      {u"ｳﾞｳ", u"ヴウ"},
      {u"ｶﾟｱﾞﾞ", u"カ゜ア゛゛"},  // marks without a combined form stand alone
      {u"ｺﾝﾃｽﾄ", u"コンテスト"},
      {u"ｰ｡｢｣､･", u"ー。「」、・"},
      {u"ひらがな漢字ＡＢ", u"ひらがな漢字ＡＢ"},
      {u"", u""},
  };
  for (const auto &c : cases) CheckBoth(c, ToFullWidth, ToFullWidth);
}

TEST(WidthConvert, EveryHalfWidthKatakanaComesBack) {
  for (char16_t k = 0x30A1; k <= 0x30FC; ++k) {
    const QString full(QChar{k});
    const QString half = ToHalfWidth(full);
    if (half == full) continue;  // ヵ, ヶ, ヮ, ヰ, ヱ have no half-width form
    EXPECT_EQ(ToFullWidth(half), full) << std::hex << int(k);
  }
  const QString kana = ToHalfWidth(QString::fromUtf16(u"ア"));
  EXPECT_EQ(kana, QString::fromUtf16(u"ｱ"));
}

TEST(WidthConvert, BytesTheConversionLeavesAloneStayExactly) {
  const struct {
    std::string text;
    std::string half;
    std::string full;
  } cases[] = {
      // ソ (83 5C) and 表 (95 5C): the trail byte is '\', yet no ＼ appears.
      {"\x83\x5C\x95\x5C\\", "\xBF\x95\x5C\\", "\x83\x5C\x95\x5C\x81\x5F"},
      // An unmapped pair and a dangling lead byte pass through untouched.
      {"\x85\x40"
       "a\x83",
       "\x85\x40"
       "a\x83",
       "\x85\x40\x82\x81\x83"},
      // A NEC-selected kanji keeps its code rather than the one Windows encodes to.
      {"\xED\x40"
       "A",
       "\xED\x40"
       "A",
       "\xED\x40\x82\x60"},
      // ToFullWidth of abc: three bytes become six.
      {"abc", "abc", "\x82\x81\x82\x82\x82\x83"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ToHalfWidth(std::string_view(c.text)), c.half);
    EXPECT_EQ(ToFullWidth(std::string_view(c.text)), c.full);
  }
}
