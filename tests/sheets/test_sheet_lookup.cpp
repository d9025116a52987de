// Web and map look-ups from the sheet: the word at the caret, the cleaning into a phrase
// and the call-sign precedence. The address is the result lists' look-up's (web tests).
#include "SheetLookup.h"
#include "TransferTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetLookup, WordAtCaret) {
  const struct {
    const char *line;
    int caret;
    const char *word;
  } cases[] = {
      {"RS-01  JA1ABC/1  2024/05/01", 9, "JA1ABC"},  // "/" ends the call sign
      {"札幌市 中央区", 3, "中央区"},                // caret just before a blank: the word after it
      {"札幌市 中央区", 2, "札幌市"},
      {"abc def", 7, "def"},  // caret at the end: the last word
      {"abc def", 0, "abc"},
      {"東京都　千代田区／港区", 1, "東京都"},
      {"東京都　千代田区／港区", 5, "千代田区"},
      {"0101-T", 1, "0101"},
      {"", 0, ""},
      {"   ", 1, ""},
  };
  for (const auto &c : cases) EXPECT_EQ(LookupWordAtCaret(U(c.line), c.caret), U(c.word)) << c.line << " @" << c.caret;
}

TEST(SheetLookup, CleaningIntoAPhrase) {
  const struct {
    const char *word;
    const char *cleaned;
  } cases[] = {
      {"（札幌市）", "札幌市"},
      {"東京都　千代田区", "東京都\" \"千代田区"},
      {"\"JA1ABC\"", "JA1ABC"},
      {"a  b      c", "a\" \"b\" \"c"},
      {"※注意─事項", "注意\" \"事項"},
      {"(所在地) / 名称", "所在地\" \"名称"},
      {" \t ", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(CleanLookupWord(U(c.word)), U(c.cleaned)) << c.word;
}

TEST(SheetLookup, CallSignTakesPrecedence) {
  const QString pattern = DefaultCallSignPattern();
  const struct {
    const char *captured;
    bool map;
    LookupTemplate which;
    const char *word;
  } cases[] = {
      {"JA1ABC", true, LookupTemplate::WebSearch, "JA1ABC"},  // the map item searches the call sign
      {"JA1ABC 札幌市", false, LookupTemplate::WebSearch, "JA1ABC"},
      {"ja1abc", false, LookupTemplate::WebSearch, "ja1abc"},  // ignoring case, looked up as written
      {"東京都　千代田区", true, LookupTemplate::Map, "東京都\" \"千代田区"},
      {"（札幌市）", false, LookupTemplate::WebSearch, "札幌市"},
      {"JA1ABCDEFG", false, LookupTemplate::WebSearch, "JA1ABCDEFG"},  // not a call sign: the word
      {"   ", false, LookupTemplate::None, ""},
      {"   ", true, LookupTemplate::None, ""},
      {"", true, LookupTemplate::None, ""},
  };
  for (const auto &c : cases) {
    const SheetLookup got = ChooseSheetLookup(U(c.captured), c.map, pattern);
    EXPECT_EQ(got.which, c.which) << c.captured;
    EXPECT_EQ(got.word, U(c.word)) << c.captured;
  }
  // A pattern that does not compile finds no call sign.
  EXPECT_EQ(FindCallSign(QStringLiteral("JA1ABC"), QStringLiteral("(")), QString());
  EXPECT_EQ(ChooseSheetLookup(QStringLiteral("JA1ABC 札幌"), true, QStringLiteral("(")).which, LookupTemplate::Map);
}

}  // namespace
