#include "Cp932.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <cstring>
#include <vector>

namespace {

constexpr char16_t kInvalidChar = 0x30FB;  // what Windows puts for an undecodable sequence
constexpr char kDefaultChar = '?';         // what Windows puts for an unencodable character

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Both directions as flat tables, filled once from ICU's windows-31j converter
// (the Microsoft table: NEC row 13, NEC-selected and IBM extensions, user-defined
// area as private use). Converting through tables is far faster than calling a
// converter per field, which matters when a logbook of a million records is read.
struct Tables {
  char16_t single[256];       // non-lead bytes
  std::vector<char16_t> dbl;  // (lead << 8 | trail) -> UTF-16, 0 = unmapped
  std::vector<uint16_t> enc;  // UTF-16 -> byte or byte pair, 0 = unmapped

  Tables() : dbl(65536, 0), enc(65536, 0) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter *conv = ucnv_open("windows-31j", &err);
    if (U_FAILURE(err) || conv == nullptr) {
      // Without ICU data only ASCII survives; this is a broken installation.
      for (int b = 0; b < 256; ++b) single[b] = b < 0x80 ? char16_t(b) : kInvalidChar;
      for (int u = 0; u < 0x80; ++u) enc[u] = uint16_t(u);
      return;
    }
    err = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(conv, false);

    auto decode = [conv](const char *src, int len) -> char16_t {
      UChar out[4];
      UErrorCode e = U_ZERO_ERROR;
      ucnv_resetToUnicode(conv);
      int32_t n = ucnv_toUChars(conv, out, 4, src, len, &e);
      return (U_SUCCESS(e) && n == 1) ? char16_t(out[0]) : char16_t(0);
    };

    for (int b = 0; b < 256; ++b) {
      if (IsCp932LeadByte(static_cast<unsigned char>(b))) {
        single[b] = kInvalidChar;
        continue;
      }
      const char c = static_cast<char>(b);
      const char16_t u = b == 0 ? 0 : decode(&c, 1);
      single[b] = (u != 0 || b == 0) ? u : kInvalidChar;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        dbl[size_t(lead << 8 | trail)] = decode(pair, 2);
      }
    }

    // Only round-trip mappings: where several codes decode to one character
    // (NEC row 13, NEC-selected vs IBM extensions) the encoder picks the one
    // Windows picks, and best-fit look-alikes such as U+00A5 are not encoded.
    USet *set = uset_openEmpty();
    err = U_ZERO_ERROR;
    ucnv_getUnicodeSet(conv, set, UCNV_ROUNDTRIP_SET, &err);
    const int32_t ranges = U_SUCCESS(err) ? uset_getItemCount(set) : 0;
    for (int32_t i = 0; i < ranges; ++i) {
      UChar32 start = 0, end = 0;
      UErrorCode e = U_ZERO_ERROR;
      if (uset_getItem(set, i, &start, &end, nullptr, 0, &e) != 0) continue;  // strings, not ranges
      for (UChar32 cp = start; cp <= end && cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const UChar src = UChar(cp);
        char out[4];
        e = U_ZERO_ERROR;
        ucnv_resetFromUnicode(conv);
        const int32_t n = ucnv_fromUChars(conv, out, 4, &src, 1, &e);
        if (U_FAILURE(e)) continue;
        if (n == 1)
          enc[size_t(cp)] = uint16_t(static_cast<unsigned char>(out[0]));
        else if (n == 2)
          enc[size_t(cp)] = uint16_t(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
      }
    }
    uset_close(set);
    ucnv_close(conv);

    // Windows' own table gives the single bytes ICU leaves out a round trip
    // through the C1 control and private use, so no byte of a file is lost.
    const struct {
      unsigned char byte;
      char16_t to;
    } extraSingles[] = {
        {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
    };
    for (const auto &x : extraSingles) {
      if (single[x.byte] == kInvalidChar && enc[x.to] == 0) {
        single[x.byte] = x.to;
        enc[x.to] = x.byte;
      }
    }

    // Characters other systems type for what CP932 holds under a JIS name (a
    // wave dash from a non-Windows input method, say): keep them, as Windows
    // does, instead of turning them into '?'.
    const struct {
      char16_t from;
      uint16_t code;
    } lookAlikes[] = {
        {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00AC, 0x81CA}, {0x2016, 0x8161}, {0x2212, 0x817C}, {0x301C, 0x8160},
    };
    for (const auto &a : lookAlikes)
      if (enc[a.from] == 0) enc[a.from] = a.code;
  }
};

const Tables &Table() {
  static const Tables tables;
  return tables;
}

}  // namespace

bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

size_t Cp932CharLength(std::string_view text, size_t pos) {
  const bool lead = IsCp932LeadByte(static_cast<unsigned char>(text[pos]));
  return lead && pos + 1 < text.size() ? 2 : 1;
}

size_t Cp932DecodeTo(std::string_view bytes, char16_t *dst) {
  const size_t n = bytes.size();
  const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t i = 0, k = 0;
  // Most fields are plain ASCII (call signs, dates): skip the table for them.
  while (i < n && src[i] < 0x80) dst[k++] = src[i++];
  if (i == n) return k;
  const Tables &t = Table();
  while (i < n) {
    const unsigned char b = src[i];
    if (b < 0x80) {
      dst[k++] = b;
      ++i;
    } else if (!IsCp932LeadByte(b)) {
      dst[k++] = t.single[b];
      ++i;
    } else if (i + 1 < n && IsTrailByte(src[i + 1])) {
      const char16_t u = t.dbl[size_t(b << 8 | src[i + 1])];
      dst[k++] = u != 0 ? u : kInvalidChar;
      i += 2;
    } else {
      // A lead byte without a trail: the next byte still counts on its own.
      dst[k++] = kInvalidChar;
      ++i;
    }
  }
  return k;
}

QString Cp932Decode(std::string_view bytes) {
  QString out(qsizetype(bytes.size()), Qt::Uninitialized);
  const size_t k = Cp932DecodeTo(bytes, reinterpret_cast<char16_t *>(out.data()));
  out.truncate(qsizetype(k));
  return out;
}

namespace {
// Writes the CP932 bytes of one BMP character (the default character when it has none).
inline void PutEncoded(const Tables &t, char32_t u, char *dst, size_t &k) {
  const uint16_t code = t.enc[u];
  if (code == 0) {
    dst[k++] = kDefaultChar;
  } else if (code < 0x100) {
    dst[k++] = static_cast<char>(code);
  } else {
    dst[k++] = static_cast<char>(code >> 8);
    dst[k++] = static_cast<char>(code & 0xFF);
  }
}
}  // namespace

std::string Cp932Encode(const QString &text) {
  const qsizetype n = text.size();
  const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
  std::string out;
  out.resize(size_t(n) * 2);
  char *dst = out.data();
  qsizetype i = 0;
  size_t k = 0;
  while (i < n && src[i] < 0x80) dst[k++] = static_cast<char>(src[i++]);
  if (i < n) {
    const Tables &t = Table();
    while (i < n) {
      const char16_t u = src[i++];
      if (u < 0x80) {
        dst[k++] = static_cast<char>(u);
        continue;
      }
      if (QChar::isHighSurrogate(u) && i < n && QChar::isLowSurrogate(src[i])) {
        ++i;  // outside the BMP: nothing in CP932, one default character
        dst[k++] = kDefaultChar;
        continue;
      }
      PutEncoded(t, u, dst, k);
    }
  }
  out.resize(k);
  return out;
}

void Cp932EncodeUtf8(std::string_view utf8, std::string &out) {
  const size_t start = out.size();
  const size_t n = utf8.size();
  const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
  // Never more bytes than the UTF-8 has: a 2-byte sequence gives at most 2 bytes,
  // 3 and 4-byte sequences at most 2, ASCII 1.
  out.resize(start + n);
  char *dst = out.data() + start;
  size_t i = 0, k = 0;
  while (i < n && src[i] < 0x80) dst[k++] = static_cast<char>(src[i++]);
  if (i < n) {
    const Tables &t = Table();
    while (i < n) {
      const unsigned char c = src[i];
      if (c < 0x80) {
        dst[k++] = static_cast<char>(c);
        ++i;
        continue;
      }
      // Well-formed sequences only (no overlongs, surrogates or code points past
      // U+10FFFF); anything else goes the QString way below.
      char32_t u = 0;
      size_t len = 0;
      if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (src[i + 1] & 0xC0) == 0x80) {
        u = (char32_t(c & 0x1F) << 6) | (src[i + 1] & 0x3F);
        len = 2;
      } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && (src[i + 1] & 0xC0) == 0x80 && (src[i + 2] & 0xC0) == 0x80) {
        u = (char32_t(c & 0x0F) << 12) | (char32_t(src[i + 1] & 0x3F) << 6) | (src[i + 2] & 0x3F);
        if (u >= 0x800 && (u < 0xD800 || u > 0xDFFF)) len = 3;
      } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && (src[i + 1] & 0xC0) == 0x80 && (src[i + 2] & 0xC0) == 0x80 &&
                 (src[i + 3] & 0xC0) == 0x80) {
        u = (char32_t(c & 0x07) << 18) | (char32_t(src[i + 1] & 0x3F) << 12) | (char32_t(src[i + 2] & 0x3F) << 6) |
            (src[i + 3] & 0x3F);
        if (u >= 0x10000 && u <= 0x10FFFF) len = 4;
      }
      if (len == 0) {
        out.resize(start);
        // Stateless: a sequence cut off at the end of the input is a replacement
        // character, not a remainder kept for a next call that never comes.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        out += Cp932Encode(decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(n))));
        return;
      }
      i += len;
      if (len == 4) {
        dst[k++] = kDefaultChar;  // outside the BMP: nothing in CP932
        continue;
      }
      PutEncoded(t, u, dst, k);
    }
  }
  out.resize(start + k);
}

size_t Cp932Find(std::string_view haystack, std::string_view needle, size_t from) {
  const size_t n = haystack.size();
  if (from > n) return std::string_view::npos;
  if (needle.empty()) return from;
  const auto *s = reinterpret_cast<const unsigned char *>(haystack.data());
  const size_t m = needle.size();
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  for (size_t i = from; i + m <= n;) {
    if (s[i] == first && std::memcmp(s + i, needle.data(), m) == 0) return i;
    i += Cp932CharLength(haystack, i);
  }
  return std::string_view::npos;
}

bool Cp932Contains(std::string_view haystack, std::string_view needle) {
  return Cp932Find(haystack, needle) != std::string_view::npos;
}

namespace {

template <unsigned char From, unsigned char To>
std::string MapSingleByteLetters(std::string_view text) {
  std::string out(text);
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (IsCp932LeadByte(b))
      ++i;  // the trail byte may look like a letter; it is not one
    else if (b >= From && b <= From + 25)
      out[i] = static_cast<char>(b - From + To);
  }
  return out;
}

}  // namespace

std::string Cp932ToUpper(std::string_view text) { return MapSingleByteLetters<'a', 'A'>(text); }

std::string Cp932ToLower(std::string_view text) { return MapSingleByteLetters<'A', 'a'>(text); }

size_t Cp932CutLength(std::string_view text, size_t maxBytes) {
  const size_t n = text.size();
  if (maxBytes >= n) return n;
  size_t i = 0;
  while (i < maxBytes) {
    const size_t len = Cp932CharLength(text, i);
    if (i + len > maxBytes) break;
    i += len;
  }
  return i;
}

std::string Cp932Cut(std::string_view text, size_t maxBytes) {
  return std::string(text.substr(0, Cp932CutLength(text, maxBytes)));
}

std::string_view TrimBytes(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

std::string_view TrimRightBytes(std::string_view text) {
  size_t e = text.size();
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(0, e);
}
