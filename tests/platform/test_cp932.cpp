#include "Cp932.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// "83 65 41" -> bytes; keeps trail bytes that look like ASCII readable in the tables.
std::string Hex(std::string_view hex) {
  std::string out;
  std::istringstream in{std::string(hex)};
  std::string byte;
  while (in >> byte) out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
  return out;
}

std::string HexOf(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string CodeBytes(unsigned code) {
  return code < 0x100 ? std::string(1, char(code)) : std::string{char(code >> 8), char(code & 0xFF)};
}

// Python's cp932 codec, written out once by tools/gen_cp932_fixture.py.
struct Reference {
  std::map<unsigned, char16_t> decode;     // code -> character
  std::map<char16_t, unsigned> lookAlike;  // characters encoded though nothing decodes to them
};

Reference LoadReference() {
  Reference ref;
  std::ifstream in(KESTOVA_FIXTURES "/cp932_table.txt");
  EXPECT_TRUE(in) << "missing fixture cp932_table.txt";
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, a, b;
    f >> kind >> a >> b;
    if (kind == "D") {
      int count = 0;
      f >> count;
      const unsigned code = std::stoul(a, nullptr, 16);
      const unsigned u = std::stoul(b, nullptr, 16);
      for (int i = 0; i < count; ++i) ref.decode[code + i] = char16_t(u + i);
    } else if (kind == "E") {
      ref.lookAlike[char16_t(std::stoul(a, nullptr, 16))] = std::stoul(b, nullptr, 16);
    }
  }
  return ref;
}

bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where several codes decode to one character, Windows encodes to the JIS X 0208
// code, else NEC row 13 (lead 0x87), else the IBM extension (0xFA-0xFC) rather
// than its NEC-selected copy (0xED-0xEE). Python picks the NEC-selected copy, so
// this rule, not Python, decides those.
unsigned WindowsChoice(const std::vector<unsigned> &codes) {
  auto rank = [](unsigned code) {
    const unsigned lead = code >> 8;
    if (lead == 0x87) return 1;
    if (lead >= 0xFA) return 2;
    if (lead == 0xED || lead == 0xEE) return 3;
    return 0;
  };
  unsigned best = codes.front();
  for (unsigned c : codes)
    if (rank(c) < rank(best)) best = c;
  return best;
}

}  // namespace

TEST(Cp932, DecodesEveryCodeLikeTheReference) {
  const Reference ref = LoadReference();
  ASSERT_EQ(ref.decode.size(), 9800u);
  int mismatches = 0;
  for (unsigned b = 0; b < 0x100; ++b) {
    if (IsLead(b)) continue;
    const auto it = ref.decode.find(b);
    const QString got = Cp932Decode(CodeBytes(b));
    const char16_t want = it == ref.decode.end() ? u'\u30FB' : it->second;
    if ((got.size() != 1 || got[0].unicode() != want) && ++mismatches <= 10) ADD_FAILURE() << "byte " << std::hex << b;
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const unsigned code = lead << 8 | trail;
      const auto it = ref.decode.find(code);
      // An unmapped pair is one undecodable character, not two.
      const char16_t want = it == ref.decode.end() ? u'\u30FB' : it->second;
      const QString got = Cp932Decode(CodeBytes(code));
      if ((got.size() != 1 || got[0].unicode() != want) && ++mismatches <= 10)
        ADD_FAILURE() << "code " << std::hex << code;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932, EncodesEveryCharacterLikeWindows) {
  const Reference ref = LoadReference();
  std::map<char16_t, std::vector<unsigned>> codesOf;
  for (const auto &[code, u] : ref.decode) codesOf[u].push_back(code);
  int mismatches = 0;
  for (unsigned u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    std::string want = "?";
    if (const auto it = codesOf.find(char16_t(u)); it != codesOf.end())
      want = CodeBytes(WindowsChoice(it->second));
    else if (const auto la = ref.lookAlike.find(char16_t(u)); la != ref.lookAlike.end())
      want = CodeBytes(la->second);
    const std::string got = Cp932Encode(QString(QChar(char16_t(u))));
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << "U+" << std::hex << u << " got " << HexOf(got) << " want " << HexOf(want);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Cp932, GoldenRoundTrips) {
  const struct {
    const char16_t *text;
    const char *bytes;
  } cases[] = {
      {u"JA1ABC/1", "4A 41 31 41 42 43 2F 31"},
      {u"\u2460", "87 40"},                 // ① NEC row 13
      {u"\uFF5E", "81 60"},                 // ～ Microsoft's choice, not U+301C
      {u"\uFF0D", "81 7C"},                 // －
      {u"\uFF3C", "81 5F"},                 // ＼
      {u"\u2170", "FA 40"},                 // ⅰ IBM extension
      {u"\u9AD9", "FB FC"},                 // 髙
      {u"\u30BD\u8868", "83 5C 95 5C"},     // ソ表: trail byte is '\'
      {u"\u30C6\u30DB", "83 65 83 7A"},     // テホ: trail bytes 'e' and 'z'
      {u"\uFF71\uFF9E\uFF61", "B1 DE A1"},  // ｱﾞ｡ half-width kana, one byte each
      {u"\u6771\u4EAC\u90FD 1", "93 8C 8B 9E 93 73 20 31"},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(HexOf(Cp932Encode(text)), c.bytes) << text.toStdString();
    EXPECT_EQ(Cp932Decode(Hex(c.bytes)), text) << c.bytes;
  }
  // The NEC-selected copies still decode; they encode back to the IBM codes.
  EXPECT_EQ(Cp932Decode(Hex("EE EF ED 40")), QString::fromUtf16(u"\u2170\u7E8A"));
}

TEST(Cp932, BrokenInputIsMarkedNotDropped) {
  const struct {
    const char *bytes;
    const char16_t *text;
  } cases[] = {
      {"41 83", u"A\u30FB"},      // lead byte at the end
      {"83 20 41", u"\u30FB A"},  // lead byte before a non-trail: the space survives
      {"85 40 41", u"\u30FBA"},   // unmapped pair: one mark for both bytes
      {"", u""},
  };
  for (const auto &c : cases) EXPECT_EQ(Cp932Decode(Hex(c.bytes)), QString::fromUtf16(c.text)) << c.bytes;
  // Beyond the code page: one '?' per character, also outside the BMP.
  EXPECT_EQ(Cp932Encode(QString::fromUtf16(u"a\u00A5\U0001F600b")), "a??b");
}

TEST(Cp932, LeadBytes) {
  for (unsigned b = 0; b < 0x100; ++b) EXPECT_EQ(IsCp932LeadByte(static_cast<unsigned char>(b)), IsLead(b)) << b;
}

TEST(Cp932, FindMatchesOnlyOnCharacterBoundaries) {
  const struct {
    const char *haystack;
    const char *needle;
    size_t from;
    size_t want;
  } cases[] = {
      {"83 5C 5C", "5C", 0, 2},               // ソ\ : not inside ソ
      {"95 5C", "5C", 0, std::string::npos},  // 表
      {"83 7A 7A", "7A", 0, 2},               // ホz
      {"83 65 83 65 65", "65", 0, 4},         // テテe
      {"83 65 65", "83 65", 0, 0},
      {"41 83 65 41", "41", 1, 3},
      {"83 65", "65 83", 0, std::string::npos},
      {"5C 83 5C", "83 5C", 0, 1},
      {"41", "", 1, 1},
      {"41", "41", 2, std::string::npos},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Cp932Find(Hex(c.haystack), Hex(c.needle), c.from), c.want) << c.haystack << " / " << c.needle;
  EXPECT_FALSE(Cp932Contains(Hex("83 65 83 58 83 67"), "e"));  // テスト
  EXPECT_TRUE(Cp932Contains(Hex("83 65 83 58 83 67"), Hex("83 58")));
}

TEST(Cp932, CaseChangeLeavesTrailBytesAlone) {
  const struct {
    const char *text;
    const char *upper;
    const char *lower;
  } cases[] = {
      {"61 42 7A", "41 42 5A", "61 62 7A"},
      {"83 65 65", "83 65 45", "83 65 65"},                    // テe
      {"83 7A 83 41 41", "83 7A 83 41 41", "83 7A 83 41 61"},  // ホアA
      {"B1 61 DE", "B1 41 DE", "B1 61 DE"},                    // half-width kana untouched
      {"83", "83", "83"},                                      // lone lead byte
  };
  for (const auto &c : cases) {
    EXPECT_EQ(HexOf(Cp932ToUpper(Hex(c.text))), c.upper) << c.text;
    EXPECT_EQ(HexOf(Cp932ToLower(Hex(c.text))), c.lower) << c.text;
  }
}

TEST(Cp932, CutNeverSplitsACharacter) {
  const struct {
    const char *text;
    size_t maxBytes;
    size_t want;
  } cases[] = {
      {"41 83 65", 2, 1}, {"41 83 65", 3, 3}, {"83 65 83 65", 3, 2}, {"83 65 83 65", 1, 0}, {"83 65 83 65", 0, 0},
      {"41 42", 10, 2},   {"B1 B2 B3", 2, 2}, {"41 83", 2, 2},  // a dangling lead byte is one byte of its own
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Cp932CutLength(Hex(c.text), c.maxBytes), c.want) << c.text << " " << c.maxBytes;
    EXPECT_EQ(Cp932Cut(Hex(c.text), c.maxBytes), Hex(c.text).substr(0, c.want));
  }
}

// The UTF-8 encoder must give exactly what the QString road gives, for every BMP
// character, for texts mixing the kinds, and for input that is not valid UTF-8. A
// leading U+FEFF is text here (QString::fromUtf8 would drop it as a byte-order mark).
TEST(Cp932, EncodesUtf8LikeTheQStringRoad) {
  auto viaQString = [](std::string_view utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return Cp932Encode(decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size()))));
  };
  auto direct = [](std::string_view utf8) {
    std::string out;
    Cp932EncodeUtf8(utf8, out);
    return out;
  };
  int mismatches = 0;
  for (char32_t u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const std::string utf8 = QString(QChar(char16_t(u))).toStdString() + "a";
    if (direct(utf8) != viaQString(utf8) && ++mismatches <= 10) ADD_FAILURE() << "U+" << std::hex << unsigned(u);
  }
  EXPECT_EQ(mismatches, 0);

  const struct {
    const char *name;
    std::string utf8;
  } cases[] = {
      {"empty", ""},
      {"ascii", "JA1ABC/1 #100110 RS12"},
      {"kanji and kana", "札幌市 道の駅 ｺﾝﾃｽﾄ コンテスト"},
      {"half-width kana only", "ｱｲｳｴｵﾞﾟ"},
      {"NEC and IBM extensions", "①Ⅰ㈱∑纊"},
      {"outside CP932", "€ é 한글 😀 🏔x"},
      {"replacement character", "\xEF\xBF\xBD"},
      {"leading U+FEFF", "\xEF\xBB\xBF札"},
      {"NUL inside", std::string("a\0b", 3)},
      {"lone continuation byte", "a\x80z"},
      {"truncated two-byte", "abc\xC3"},
      {"truncated three-byte", "\xE6\x9C"},
      {"truncated four-byte", "x\xF0\x9F\x98"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"encoded surrogate", "\xED\xA0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"invalid byte FF", "札\xFF幌"},
      {"invalid after kanji", "札幌\xE6"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(direct(c.utf8), viaQString(c.utf8)) << c.name;
    std::string appended = "head";
    Cp932EncodeUtf8(c.utf8, appended);
    EXPECT_EQ(appended, "head" + viaQString(c.utf8)) << c.name << " (appended)";
  }
  // A sequence cut off at the end is replaced (one '?' per byte, as Qt does), never
  // silently dropped.
  EXPECT_EQ(direct("abc\xC3"), "abc?");
  EXPECT_EQ(direct("\xE6\x9C"), "??");
  EXPECT_EQ(direct("x\xF0\x9F\x98"), "x???");
}
