// Find in a sheet: hits over kanji and half-width kana with and without case, F3
// stepping (also after the text changed), the status line, the hit-list entries, the
// search history and the word offered at the caret.
#include "SearchHistory.h"
#include "SheetFind.h"
#include "SheetTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Line starts: 0, 22, 44, 59.
const QString kSheet = QString::fromUtf8(
    "KESTOVA [ 1001 千代田区 ]\n"
    "ｺﾝﾃｽﾄ abc ABC ａｂｃ ＡＢＣ\n"
    "千代田区 abc ｺﾝﾃｽﾄ\n"
    "aaaa");

// Offsets count QString characters. The sheet's line starts are 0, 22, 44 and 59, so "千代田区" sits
// at column 15 of line one (start 15) and at the start of line three (44).
TEST(SheetFind, HitsInTextOrder) {
  struct Case {
    const char *word;
    bool caseSensitive;
    std::vector<int> starts;
  };
  // Without case, "abc" also matches ASCII "ABC" at 32, but never the full-width "ａｂｃ" at 36. "aa"
  // over "aaaa" gives 59 and 61, not 60, because searching resumes after each hit.
  const Case cases[] = {
      {"千代田区", false, {15, 44}},
      {"abc", false, {28, 32, 49}},
      {"abc", true, {28, 49}},
      {"ABC", true, {32}},
      {"ａｂｃ", false, {36, 40}},
      {"ａｂｃ", true, {36}},
      {"ｺﾝﾃｽﾄ", true, {22, 53}},
      {"ﾃｽ", false, {24, 55}},
      {"コンテスト", false, {}},  // full-width katakana is another word
      {"区 ]", false, {18}},
      {"aa", false, {59, 61}},  // hits never overlap
      {"", false, {}},
      {"xyz", false, {}},
  };
  for (const Case &c : cases) {
    const QString word = QString::fromUtf8(c.word);
    const std::vector<SheetHit> hits = FindAllInSheet(kSheet, word, c.caseSensitive);
    std::vector<int> starts;
    for (const SheetHit &h : hits) {
      starts.push_back(h.start);
      // Each hit must span exactly the word and compare equal to it under the chosen case mode.
      EXPECT_EQ(h.length, word.size()) << c.word;
      EXPECT_EQ(kSheet.mid(h.start, h.length).compare(word, c.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
                0)
          << c.word;
    }
    EXPECT_EQ(starts, c.starts) << c.word << (c.caseSensitive ? " (case)" : "");
  }
}

// HitEntries writes start and length, each padded on the left to a fixed width. HitsFromEntries
// reads them back and skips an entry that does not parse, as "garbage" here.
TEST(SheetFind, HitEntriesRoundTrip) {
  const std::vector<SheetHit> hits = {{5, 3}, {1234567, 12}};
  const QStringList entries = HitEntries(hits);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], QString("                   5                   3"));
  EXPECT_EQ(HitsFromEntries(entries), hits);
  EXPECT_EQ(HitsFromEntries({QString("garbage"), entries[1]}), std::vector<SheetHit>{hits[1]});
}

// On a selection that equals a hit, a forward step goes to the next hit; from the last hit it
// wraps to 0 and beeps. A bare caret moving forward picks the first hit starting at or after it:
// 20 gives hit 1, and 40 gives 0 without a beep. Moving backward, a caret picks the last hit
// starting before it: 25 gives 1, while 5 or 10 wrap to 2 silently.
TEST(SheetFind, StepThroughHits) {
  const std::vector<SheetHit> hits = {{10, 3}, {20, 3}, {30, 3}};
  struct Case {
    int start, length;
    bool backward;
    int index;
    bool beep;
  };
  const Case cases[] = {
      {10, 3, false, 1, false}, {20, 3, false, 2, false}, {30, 3, false, 0, true},
      {40, 0, false, 0, false},  // caret behind the last hit
      {0, 0, false, 0, false},  {15, 0, false, 1, false}, {20, 0, false, 1, false},
      {20, 3, true, 0, false},  {10, 3, true, 2, true},   {25, 0, true, 1, false},
      {5, 0, true, 2, false},   {10, 0, true, 2, false},
  };
  for (const Case &c : cases) {
    const std::optional<HitStep> step = StepToHit(hits, c.start, c.length, c.backward, 100);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->index, c.index) << c.start << "," << c.length << (c.backward ? " back" : "");
    EXPECT_EQ(step->beep, c.beep) << c.start << "," << c.length << (c.backward ? " back" : "");
    EXPECT_EQ(step->selection, hits[static_cast<size_t>(c.index)]);
  }
  // With no hits there is nothing to select, so no step is returned.
  EXPECT_FALSE(StepToHit({}, 0, 0, false, 100).has_value());
}

// The last argument is the current text length, and selections are clipped to it. From hit 0 the
// next hit is {20,3}, cut to {20,1} since 21 − 20 = 1. Hit {30,3} then clamps to {21,0}, and an
// empty text gives {0,0}.
TEST(SheetFind, StepAfterTheTextShrankStaysInTheText) {
  const std::vector<SheetHit> hits = {{10, 3}, {20, 3}, {30, 3}};
  // The user edited the sheet down to 21 characters since the search.
  std::optional<HitStep> step = StepToHit(hits, 10, 3, false, 21);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->selection, (SheetHit{20, 1}));
  step = StepToHit(hits, step->selection.start, step->selection.length, false, 21);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->index, 2);
  EXPECT_EQ(step->selection, (SheetHit{21, 0}));
  step = StepToHit(hits, 0, 0, true, 0);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->selection, (SheetHit{0, 0}));
}

// The status is 121 characters: the count part padded to 110, then the 11-character bracket "[
// i/n   ]" from index 110. It shows 1/n, or 0/0 when nothing was found.
TEST(SheetFind, StatusLine) {
  const QString found = FindStatusText(3, QString::fromUtf8("千代田区"));
  EXPECT_EQ(found.size(), 110 + 11);
  EXPECT_TRUE(found.startsWith(QString::fromUtf8(" 検索数 3 件  \"千代田区\"   ")));
  EXPECT_TRUE(found.endsWith(QString("[   1/3   ]")));
  EXPECT_TRUE(FindStatusText(0, QString("x")).endsWith(QString("[   0/0   ]")));
  // A step keeps the count text and replaces the bracket at character 111.
  const QString stepped = StepStatusText(found, 2, 3);
  EXPECT_EQ(stepped.left(110), found.left(110));
  EXPECT_EQ(stepped.mid(110), QString("[   2/3   ]"));
  EXPECT_EQ(StepStatusText(QString(), 12, 345), QString(110, QChar(' ')) + QString("[  12/345 ]"));
}

// Only words ended by CRLF are read, so the unterminated "ｺﾝﾃｽﾄ" is lost.
TEST(SearchHistory, WordsNewestFirstAtMostFifty) {
  EXPECT_EQ(SearchHistoryWords(S("JA1ABC\r\n千代田区\r\nｺﾝﾃｽﾄ")),
            (QStringList{"JA1ABC", QString::fromUtf8("千代田区")}));
  EXPECT_EQ(SearchHistoryWords(""), QStringList{});

  QStringList words = {"a", "b", "c"};
  // An existing word moves to the front instead of being added twice, using an exact comparison,
  // so "B" counts as new. An empty word changes nothing.
  EXPECT_EQ(AddSearchWord(words, "b"), (QStringList{"b", "a", "c"}));
  EXPECT_EQ(AddSearchWord(words, "B"), (QStringList{"B", "a", "b", "c"}));  // exact comparison
  EXPECT_EQ(AddSearchWord(words, ""), words);

  // A full list of 50 stays at 50 by dropping its oldest word at the end: "49" goes and "48"
  // becomes last.
  QStringList full;
  for (int i = 0; i < 50; ++i) full.append(QString::number(i));
  const QStringList added = AddSearchWord(full, "new");
  ASSERT_EQ(added.size(), 50);
  EXPECT_EQ(added.first(), QString("new"));
  EXPECT_EQ(added.last(), QString("48"));  // the oldest went

  const QStringList kept = {QString::fromUtf8("千代田区"), QString::fromUtf8("ｺﾝﾃｽﾄ"), "JA1ABC"};
  // Ending every word with CRLF lets the text read back to the same list.
  const std::string text = SearchHistoryText(kept);
  EXPECT_EQ(text, S("千代田区\r\nｺﾝﾃｽﾄ\r\nJA1ABC\r\n"));
  EXPECT_EQ(SearchHistoryWords(text), kept);
}

// Letters, digits and kana make up a word, while "/", "(", "-", "[" and the full-width space end
// one. A caret on a separator takes the word after it, a column past the end takes the last word,
// and a blank line gives an empty string.
TEST(SheetFind, WordAtCaret) {
  struct Case {
    const char *line;
    int column;
    const char *word;
  };
  const Case cases[] = {
      {"JA1ABC/3 (JCC1001) x", 2, "JA1ABC"},
      {"JA1ABC/3 (JCC1001) x", 0, "JA1ABC"},
      {"JA1ABC/3 (JCC1001) x", 6, "3"},  // on the "/": the word after it
      {"JA1ABC/3 (JCC1001) x", 12, "JCC1001"},
      {"JA1ABC/3 (JCC1001) x", 99, "x"},
      {"千代田区-1　ｺﾝﾃｽﾄ", 1, "千代田区"},
      {"千代田区-1　ｺﾝﾃｽﾄ", 8, "ｺﾝﾃｽﾄ"},
      {"RS-12 [道の駅]", 7, "道の駅"},
      {"", 0, ""},
      {"   ", 1, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WordAtCaret(QString::fromUtf8(c.line), c.column), QString::fromUtf8(c.word))
        << c.line << " @" << c.column;
}

}  // namespace
