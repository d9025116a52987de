#include "Collate.h"
#include "Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <vector>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

std::string Sjis(const char16_t *text) { return Cp932Encode(QString::fromUtf16(text)); }

// Random strings over a pool that mixes what the lists hold: blanks, punctuation,
// digits, both cases, full-width forms, kana of every width, kanji, marks, and a
// CP932 pair that decodes to nothing.
std::vector<std::string> RandomMixedStrings(size_t count, std::mt19937 &rng) {
  const char16_t *pool[] = {u" ",  u"/",  u"-",  u".",  u"'",  u"_",  u"0",  u"1",  u"7",  u"9",
                            u"A",  u"a",  u"Z",  u"z",  u"Ａ", u"ａ", u"１", u"～", u"~",  u"\\",
                            u"ア", u"あ", u"ｱ",  u"カ", u"ガ", u"ｶﾞ", u"ハ", u"パ", u"ﾊﾟ", u"ー",
                            u"ｰ",  u"ソ", u"表", u"漢", u"高", u"髙", u"①",  u"ⅰ",  u"　", u"・"};
  std::uniform_int_distribution<size_t> pick(0, std::size(pool));  // size(): the broken pair
  std::uniform_int_distribution<int> length(0, 5);
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) {
    std::string s;
    for (int n = length(rng); n > 0; --n) {
      const size_t p = pick(rng);
      s += p == std::size(pool) ? std::string("\x85\x40") : Sjis(pool[p]);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Sorted by keys (std::sort over std::string is safe whatever the comparator under
// test does), every earlier string must compare strictly before every later one:
// then the comparison is the same total order as the keys, hence a strict weak order.
template <typename Text, typename Cmp, typename Key>
void ExpectTotalOrderMatchingKeys(std::vector<Text> texts, Cmp cmp, Key key) {
  std::vector<std::pair<std::string, Text>> keyed;
  for (auto &t : texts) keyed.emplace_back(key(t), t);
  std::sort(keyed.begin(), keyed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
  int failures = 0;
  for (size_t i = 0; i < keyed.size() && failures < 5; ++i) {
    for (size_t j = i; j < keyed.size(); ++j) {
      const int c = cmp(keyed[i].second, keyed[j].second);
      const int back = cmp(keyed[j].second, keyed[i].second);
      const bool same = keyed[i].second == keyed[j].second;
      if (c != -back || (same ? c != 0 : c >= 0)) {
        ADD_FAILURE() << "pair " << i << ", " << j << ": " << c << " / " << back;
        ++failures;
        break;
      }
    }
  }
}

}  // namespace

TEST(Collate, OrdersTheListsRelyOn) {
  // Each entry sorts strictly before the next.
  const std::vector<std::vector<const char16_t *>> chains = {
      {u"", u" ", u"/", u"0", u"9", u"a", u"A", u"b", u"B", u"z", u"Z"},
      {u"  1", u" 1", u"/1", u"01", u"1", u"A1"},
      {u"JA1ABC", u"JA1ABC/1", u"JA1ABCD", u"JA1ABD", u"JA2AAA"},
      {u"2023/12/31", u"2024/01/01", u"2024/01/02", u"2024/1/01"},
      {u"100101", u"1001010", u"100102", u"10011"},
      {u"あ", u"イ", u"う"},  // hiragana and katakana sort together
      {u"ア", u"い", u"ウ"},
      {u"カ", u"ガ", u"キ"},  // voiced right after plain
      {u"A", u"Ａ", u"B"},    // width does not outrank the letter
      {u"ｱ", u"イ", u"ｳ"},    // half-width kana too
      {u"9", u"ア", u"漢"},   // digits, kana, kanji
  };
  for (const auto &chain : chains) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      const std::string a = Sjis(chain[i]), b = Sjis(chain[i + 1]);
      EXPECT_LT(CompareAnsi(a, b), 0) << a << " < " << b;
      EXPECT_GT(CompareAnsi(b, a), 0) << b << " > " << a;
      const QString wa = QString::fromUtf16(chain[i]), wb = QString::fromUtf16(chain[i + 1]);
      EXPECT_LT(CompareWide(wa, wb), 0) << a << " < " << b;
      EXPECT_LT(AnsiSortKey(a), AnsiSortKey(b)) << a << " < " << b;
      EXPECT_LT(WideSortKey(wa), WideSortKey(wb)) << a << " < " << b;
    }
  }
}

TEST(Collate, RightAlignedNumbersSortNumerically) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> value(0, 9999999);
  std::vector<int> numbers = {0, 1, 9, 10, 99, 100, 1000000, 9999999};
  for (int i = 0; i < 300; ++i) numbers.push_back(value(rng));
  std::vector<std::string> texts;
  for (int n : numbers) texts.push_back(QString::asprintf("%7d", n).toStdString());
  std::vector<std::string> byCollation = texts;
  std::sort(byCollation.begin(), byCollation.end(),
            [](const std::string &a, const std::string &b) { return CompareAnsi(a, b) < 0; });
  std::sort(numbers.begin(), numbers.end());
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(std::stoi(byCollation[i]), numbers[i]);
}

TEST(Collate, ZeroOnlyForIdenticalInput) {
  const std::pair<std::string, std::string> pairs[] = {
      {"abc", "ABC"},
      {Sjis(u"ｱ"), Sjis(u"ア")},
      {Sjis(u"あ"), Sjis(u"ア")},
      {"\x85\x40", "\x85\x41"},  // both undecodable, both U+30FB for the collator
      {Sjis(u"・"), "\x85\x40"},
      {"a", std::string("a\0", 2)},
  };
  for (const auto &[a, b] : pairs) {
    const int ab = CompareAnsi(a, b);
    EXPECT_NE(ab, 0) << a << " / " << b;
    EXPECT_EQ(ab, -CompareAnsi(b, a)) << a << " / " << b;
    EXPECT_EQ(ab, Sign(AnsiSortKey(a).compare(AnsiSortKey(b)))) << a << " / " << b;
    EXPECT_EQ(CompareAnsi(a, a), 0);
  }
  EXPECT_NE(CompareWide(QString::fromUtf16(u"ｱ"), QString::fromUtf16(u"ア")), 0);
}

TEST(Collate, IsAStrictWeakOrderOnMixedText) {
  std::mt19937 rng(20240601);
  const std::vector<std::string> texts = RandomMixedStrings(500, rng);
  ExpectTotalOrderMatchingKeys(texts, CompareAnsi, AnsiSortKey);

  std::vector<QString> wide;
  for (const auto &t : texts) wide.push_back(Cp932Decode(t));
  ExpectTotalOrderMatchingKeys(wide, CompareWide, WideSortKey);

  // Transitivity on random triples, including ties of the collator.
  std::uniform_int_distribution<size_t> pick(0, texts.size() - 1);
  for (int i = 0; i < 100000; ++i) {
    const std::string &a = texts[pick(rng)], &b = texts[pick(rng)], &c = texts[pick(rng)];
    if (CompareAnsi(a, b) < 0 && CompareAnsi(b, c) < 0) {
      ASSERT_LT(CompareAnsi(a, c), 0) << a << " | " << b << " | " << c;
    }
  }
}

TEST(Collate, AsciiShortcutAgreesWithTheCollator) {
  // Sort keys always go through the collator; CompareAnsi/CompareWide take a
  // shortcut for plain ASCII. Random ASCII with all cases, blanks, controls.
  std::mt19937 rng(99);
  const std::string pool =
      std::string("  \t/-.,'\"_~\\|!#%&()*+:;<=>?@[]^`{}0123456789aAbBcCxXyYzZ") + '\x01' + '\x1f' + '\x7f';
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(0, 6);
  auto randomText = [&] {
    std::string s;
    for (int n = length(rng); n > 0; --n) s += pool[pick(rng)];
    return s;
  };
  for (int i = 0; i < 50000; ++i) {
    std::string a = randomText(), b = randomText();
    if (i % 4 == 0) {  // same letters in other case: the collator's tertiary level
      b = a;
      for (char &ch : b)
        if (std::isalpha(static_cast<unsigned char>(ch)) && pick(rng) % 2) ch = static_cast<char>(ch ^ 0x20);
    }
    const int want = Sign(AnsiSortKey(a).compare(AnsiSortKey(b)));
    ASSERT_EQ(CompareAnsi(a, b), want) << '"' << a << "\" / \"" << b << '"';
    ASSERT_EQ(CompareWide(QString::fromLatin1(a), QString::fromLatin1(b)),
              Sign(WideSortKey(QString::fromLatin1(a)).compare(WideSortKey(QString::fromLatin1(b)))))
        << '"' << a << "\" / \"" << b << '"';
  }
}
