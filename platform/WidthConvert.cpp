#include "WidthConvert.h"

#include "Cp932.h"

#include <array>
#include <vector>

namespace {

// Half-width katakana U+FF61-FF9F and the full-width characters they stand for.
constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr std::array<char16_t, 63> kFullOfHalfKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB,                          // ｡｢｣､･
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,  // ｦｧｨｩｪｫｬｭ
    0x30E7, 0x30C3, 0x30FC,                                          // ｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,                          // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,                          // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,                          // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,                          // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,                          // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB,                          // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,                          // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                                          // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,                          // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3, 0x309B, 0x309C,                                  // ﾜﾝﾞﾟ
};
constexpr char16_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

// Full-width character -> its half-width form, one or two units (a voiced katakana
// becomes the plain half-width kana and a separate mark, as LCMapString does).
struct HalfForm {
  char16_t first = 0;  // 0: no half-width form
  char16_t mark = 0;
};

struct KanaTables {
  std::vector<HalfForm> half;  // indexed by u - 0x3000, for U+3000-30FF

  KanaTables() : half(0x100) {
    half[0] = {0x0020, 0};  // ideographic space
    for (size_t i = 0; i < kFullOfHalfKana.size(); ++i) {
      const char16_t full = kFullOfHalfKana[i];
      half[full - 0x3000] = {char16_t(kHalfKanaFirst + i), 0};
    }
    // Voiced and semi-voiced katakana follow their plain kana in the code chart.
    static constexpr char16_t voiceable[] = {0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7,
                                             0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,
                                             0x30C8, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB};
    for (char16_t plain : voiceable) {
      const char16_t h = half[plain - 0x3000].first;
      half[plain + 1 - 0x3000] = {h, kHalfVoiced};
      if (plain >= 0x30CF) half[plain + 2 - 0x3000] = {h, kHalfSemiVoiced};
    }
    half[0x30F4 - 0x3000] = {half[0x30A6 - 0x3000].first, kHalfVoiced};  // ヴ = ｳﾞ
  }
};

const KanaTables &Kana() {
  static const KanaTables tables;
  return tables;
}

// One step of a conversion: how many input units it consumes and what it makes of
// them; `changed` false means the input stays as it is.
struct Step {
  int consumed = 1;
  bool changed = false;
  char16_t out[2] = {0, 0};
  int outLength = 0;
};

Step HalfStep(const char16_t *text, [[maybe_unused]] size_t n, size_t i) {
  Step s;
  const char16_t u = text[i];
  if (u >= 0xFF01 && u <= 0xFF5E) {
    s.changed = true;
    s.out[0] = char16_t(u - 0xFEE0);
    s.outLength = 1;
  } else if (u >= 0x3000 && u <= 0x30FF) {
    const HalfForm &h = Kana().half[u - 0x3000];
    if (h.first != 0) {
      s.changed = true;
      s.out[0] = h.first;
      s.out[1] = h.mark;
      s.outLength = h.mark != 0 ? 2 : 1;
    }
  }
  return s;
}

Step FullStep(const char16_t *text, size_t n, size_t i) {
  Step s;
  const char16_t u = text[i];
  if (u == 0x20) {
    s.changed = true;
    s.out[0] = 0x3000;
    s.outLength = 1;
  } else if (u >= 0x21 && u <= 0x7E) {
    s.changed = true;
    s.out[0] = char16_t(u + 0xFEE0);
    s.outLength = 1;
  } else if (u >= kHalfKanaFirst && u <= kHalfSemiVoiced) {
    char16_t full = kFullOfHalfKana[u - kHalfKanaFirst];
    // A following mark joins the kana when the voiced form exists; otherwise the
    // mark becomes the full-width ゛ or ゜ on its own.
    if (i + 1 < n && (text[i + 1] == kHalfVoiced || text[i + 1] == kHalfSemiVoiced)) {
      const char16_t mark = text[i + 1];
      const auto &half = Kana().half;
      for (char16_t cand : {char16_t(full + 1), char16_t(full + 2), char16_t(0x30F4)}) {
        const HalfForm &h = half[cand - 0x3000];
        if (h.first == u && h.mark == mark) {
          full = cand;
          s.consumed = 2;
          break;
        }
      }
    }
    s.changed = true;
    s.out[0] = full;
    s.outLength = 1;
  }
  return s;
}

template <typename StepFn>
QString ConvertWide(const QString &text, StepFn step) {
  const auto *u = reinterpret_cast<const char16_t *>(text.constData());
  const size_t n = size_t(text.size());
  QString out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < n;) {
    const Step s = step(u, n, i);
    if (s.changed)
      out.append(reinterpret_cast<const QChar *>(s.out), s.outLength);
    else
      out.append(reinterpret_cast<const QChar *>(u + i), s.consumed);
    i += size_t(s.consumed);
  }
  return out;
}

// Byte strings go character by character: a character the conversion leaves alone
// keeps its bytes exactly (also an undecodable one), so nothing is lost on the way
// through UTF-16.
template <typename StepFn>
std::string ConvertBytes(std::string_view text, StepFn step) {
  std::vector<char16_t> units;
  std::vector<size_t> starts;  // byte offset of each unit's character, plus the end
  units.reserve(text.size());
  starts.reserve(text.size() + 1);
  for (size_t pos = 0; pos < text.size();) {
    const size_t len = Cp932CharLength(text, pos);
    const QString c = Cp932Decode(text.substr(pos, len));
    const bool valid = c.size() == 1 && (c[0].unicode() != 0x30FB || Cp932Encode(c) == text.substr(pos, len));
    units.push_back(valid ? char16_t(c[0].unicode()) : char16_t(0xFFFF));
    starts.push_back(pos);
    pos += len;
  }
  starts.push_back(text.size());

  std::string out;
  out.reserve(text.size() * 2);
  const size_t n = units.size();
  for (size_t i = 0; i < n;) {
    const Step s = step(units.data(), n, i);
    if (s.changed)
      out += Cp932Encode(QString(reinterpret_cast<const QChar *>(s.out), s.outLength));
    else
      out.append(text.substr(starts[i], starts[i + size_t(s.consumed)] - starts[i]));
    i += size_t(s.consumed);
  }
  return out;
}

}  // namespace

QString ToHalfWidth(const QString &text) { return ConvertWide(text, HalfStep); }

QString ToFullWidth(const QString &text) { return ConvertWide(text, FullStep); }

std::string ToHalfWidth(std::string_view cp932) { return ConvertBytes(cp932, HalfStep); }

std::string ToFullWidth(std::string_view cp932) { return ConvertBytes(cp932, FullStep); }
