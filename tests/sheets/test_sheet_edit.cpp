// The edit menu's conversions of a selection and the tagged (HTML) copy.
#include "SheetConvert.h"
#include "TaggedCopy.h"

#include <gtest/gtest.h>

namespace {

// Each case runs one conversion on UTF-8 input and compares the whole result, so a character that
// changes when it should not fails as surely as one that stays.
TEST(SheetConvert, Conversions) {
  struct Case {
    SheetConversion kind;
    const char *in, *out;
  };
  // FullWidth turns ASCII and half-width kana into full-width forms and merges a voiced mark with
  // its kana, so the two characters "ｶﾞ" become the one "ガ". Upper and Lower change only ASCII
  // letters: full-width letters, ß, é and hangul stay.
  const Case cases[] = {
      {SheetConversion::FullWidth, "JA1abc 123", "ＪＡ１ａｂｃ　１２３"},
      {SheetConversion::FullWidth, "ｶﾞｯﾂ ﾊﾟﾝ ｳﾞ", "ガッツ　パン　ヴ"},
      {SheetConversion::FullWidth, "千代田区\nA", "千代田区\nＡ"},
      // Characters Shift-JIS cannot hold stay as they are.
      {SheetConversion::FullWidth, "한글😀a", "한글😀ａ"},
      {SheetConversion::HalfWidth, "ＪＡ１　ガッツ", "JA1 ｶﾞｯﾂ"},
      {SheetConversion::HalfWidth, "パーティー", "ﾊﾟｰﾃｨｰ"},
      {SheetConversion::HalfWidth, "漢字한😀Ａ", "漢字한😀A"},
      {SheetConversion::Upper, "ja1abc/p ａｂｃ ß é 한", "JA1ABC/P ａｂｃ ß é 한"},
      {SheetConversion::Lower, "JA1ABC ＡＢＣ Ä 😀", "ja1abc ＡＢＣ Ä 😀"},
      {SheetConversion::Upper, "", ""},
      {SheetConversion::HalfWidth, "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ConvertSheetText(QString::fromUtf8(c.in), c.kind), QString::fromUtf8(c.out)) << c.in;
}

TEST(SheetConvert, ParagraphSeparatorsOfASelectionStay) {
  // QChar(0x2029) is the Unicode paragraph separator. The letters on both sides convert, but the
  // separator must come through unchanged.
  const QString selection = QString("ab") + QChar(0x2029) + QString("cd");
  EXPECT_EQ(ConvertSheetText(selection, SheetConversion::FullWidth),
            QString::fromUtf8("ａｂ") + QChar(0x2029) + QString::fromUtf8("ｃｄ"));
}

TEST(TaggedCopy, GoldenFragments) {
  const QString prefix = "<p><br clear=\"left\" /><tt><div style=\"font-size: 0.8em;\">";
  const QString suffix = "</div></tt></p>\r\n";
  // Fixing the wrapper lengths here makes a stray edit to prefix or suffix fail once, not in every
  // case.
  ASSERT_EQ(prefix.size(), 57);
  ASSERT_EQ(suffix.size(), 17);
  struct Case {
    QString in;
    QString escaped;
  };
  // Trailing blanks and breaks are dropped, each remaining space becomes &nbsp;, and an existing
  // entity is escaped again. Paragraph separators become CRLF. The body is followed by CRLF even
  // when empty.
  const Case cases[] = {
      {"a \"b\" & c  \r\n", "a&nbsp;&quot;b&quot;&nbsp;&amp;&nbsp;c"},
      {"", ""},
      {"x\ny\r\n\r\n\t ", "x\ny"},
      {QString::fromUtf8("<tag>'s 千代田区 ｺﾝﾃｽﾄ"), QString::fromUtf8("&lt;tag&gt;&#39;s&nbsp;千代田区&nbsp;ｺﾝﾃｽﾄ")},
      {QString("a") + QChar(0x2029) + "b" + QChar(0x2029), "a\r\nb"},
      {QString::fromUtf8("한😀&amp;"), QString::fromUtf8("한😀&amp;amp;")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EscapeHtmlForTaggedCopy(c.in), prefix + c.escaped + "\r\n" + suffix) << c.in.toStdString();
}

}  // namespace
