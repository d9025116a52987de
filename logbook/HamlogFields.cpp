/*
 * Decodes the raw fields of HAMLOG records. Date and time bytes become a stamp, then "yyyy/MM/dd"
 * and "HH:MM" texts marked U or J, and UTC stamps are moved nine hours forward into Japan time.
 * Position bytes become a text with hemisphere letters, frequency text becomes a band key, and a
 * raw field is cut at its first NUL and trimmed. A byte read past the end of a field gives 0, so a
 * short field decodes as zeros and is never read beyond its end.
 */
#include "HamlogFields.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Sign-extends the byte, so 0xFF reads as -1.
int SignedByte(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<int>(static_cast<int8_t>(bytes[i])) : 0;
}

int UnsignedByte(std::string_view bytes, size_t i) {
  return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Has no guard of its own: the caller has already checked that month is 1-12.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// n is the length snprintf reports; a negative result gives an empty string.
std::string Format(const char *format, int a, int b, int c, int d) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, a, b, c, d);
  return std::string(buf, n > 0 ? size_t(n) : 0);
}

}  // namespace

HamlogStamp DecodeHamlogStamp(std::string_view dateBytes, std::string_view timeBytes) {
  HamlogStamp s;
  s.century = SignedByte(dateBytes, 0);
  s.yearInCentury = SignedByte(dateBytes, 1);
  s.month = SignedByte(dateBytes, 2);
  s.day = SignedByte(dateBytes, 3);
  s.hour = SignedByte(timeBytes, 0);
  // Bit 7 of the minute byte flags UTC and the low seven bits hold the minute, so 0x9E reads as
  // minute 30, UTC.
  const int minuteByte = UnsignedByte(timeBytes, 1);
  s.minute = minuteByte & 0x7F;
  s.utc = (minuteByte & 0x80) != 0;
  return s;
}

// With no time bytes the minute byte reads 0, so the stamp is never UTC; bytes 20, 24, 3, 5 give
// "2024/03/05".
std::string DecodeHamlogDate(std::string_view dateBytes) {
  const HamlogStamp s = DecodeHamlogStamp(dateBytes, {});
  return Format("%02d%02d/%02d/%02d", s.century, s.yearInCentury, s.month, s.day);
}

std::string DecodeHamlogTime(std::string_view timeBytes) {
  const HamlogStamp s = DecodeHamlogStamp({}, timeBytes);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%02d:%02d%s", s.hour, s.minute, s.utc ? "U" : "J");
  return std::string(buf, n > 0 ? size_t(n) : 0);
}

// A local stamp is copied unchecked and always succeeds. Only a UTC stamp is validated and can
// fail.
bool MoveHamlogStampToJapanTime(const HamlogStamp &s, int *year, int *month, int *day, int *hour, int *minute) {
  if (!s.utc) {
    *year = s.century * 100 + s.yearInCentury;
    *month = s.month;
    *day = s.day;
    *hour = s.hour;
    *minute = s.minute;
    return true;
  }
  // The year is read back from the four digits of "%02d%02d", which only names the
  // year century * 100 + year-in-century when both parts are two digits.
  if (s.century < 0 || s.century > 99 || s.yearInCentury < 0 || s.yearInCentury > 99) return false;
  int y = s.century * 100 + s.yearInCentury;
  int m = s.month;
  int d = s.day;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  if (s.hour < 0 || s.hour > 23 || s.minute > 59) return false;
  // Example: 23:30U on 2024/02/29 gives h = 32, which becomes 8; day 30 exceeds 29, so the result
  // rolls over to 03/01.
  int h = s.hour + 9;
  if (h >= 24) {
    h -= 24;
    if (++d > DaysInMonth(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  *year = y;
  *month = m;
  *day = d;
  *hour = h;
  *minute = s.minute;
  return true;
}

std::optional<HamlogDateTime> DecodeHamlogDateTime(std::string_view dateBytes, std::string_view timeBytes) {
  const HamlogStamp s = DecodeHamlogStamp(dateBytes, timeBytes);
  // Local stamps keep the raw decoded texts. Only an out-of-range UTC stamp yields nullopt.
  if (!s.utc) return HamlogDateTime{DecodeHamlogDate(dateBytes), DecodeHamlogTime(timeBytes)};
  int y, m, d, h, mi;
  if (!MoveHamlogStampToJapanTime(s, &y, &m, &d, &h, &mi)) return std::nullopt;
  char time[16];
  const int n = std::snprintf(time, sizeof time, "%02d:%02dJ", h, mi);
  // Format takes four ints; the trailing 0 fills the unused slot.
  return HamlogDateTime{Format("%04d/%02d/%02d", y, m, d, 0), std::string(time, size_t(n))};
}

std::string DecodeHamlogIdo(std::string_view idoBytes) {
  // Bytes 1 and 2 both 0xFF mean no position, so the result is empty.
  if (UnsignedByte(idoBytes, 1) == 0xFF && UnsignedByte(idoBytes, 2) == 0xFF) return {};
  const int b[6] = {UnsignedByte(idoBytes, 0), UnsignedByte(idoBytes, 1), UnsignedByte(idoBytes, 2),
                    UnsignedByte(idoBytes, 3), UnsignedByte(idoBytes, 4), UnsignedByte(idoBytes, 5)};
  char buf[64];
  // Bit 7 of byte 2 marks south and bit 7 of byte 5 marks west. Bytes 35, 40, 0x8A, 139, 45, 20
  // give "S35,40,10 E139,45,20".
  const int n = std::snprintf(buf, sizeof buf, "%s%02d,%02d,%02d %s%03d,%02d,%02d", (b[2] & 0x80) ? "S" : "N", b[0],
                              b[1], b[2] & 0x7F, (b[5] & 0x80) ? "W" : "E", b[3], b[4], b[5] & 0x7F);
  return std::string(buf, n > 0 ? size_t(n) : 0);
}

// Reads a leading integer: blanks and control bytes are skipped, then an optional sign, then
// digits up to the first non-digit. "144.10" therefore reads as 144.
int HamlogBandKey(std::string_view freqText) {
  size_t i = 0;
  while (i < freqText.size() && static_cast<unsigned char>(freqText[i]) <= 32) ++i;
  bool negative = false;
  if (i < freqText.size() && (freqText[i] == '+' || freqText[i] == '-')) {
    negative = freqText[i] == '-';
    ++i;
  }
  // Saturate instead of overflowing: a long digit run is simply no band.
  int64_t v = 0;
  for (; i < freqText.size() && freqText[i] >= '0' && freqText[i] <= '9'; ++i) {
    if (v < 1000000000) v = v * 10 + (freqText[i] - '0');
  }
  // Any negative frequency gives 0.
  if (negative) return 0;
  // From 28 upward the value is cut down to its leading digit: "144.10" becomes 100, "28.5"
  // becomes 20 and "2400" becomes 2000. Values below 28 stay as they are.
  if (v >= 1000)
    v = v / 1000 * 1000;
  else if (v >= 100)
    v = v / 100 * 100;
  else if (v >= 28)
    v = v / 10 * 10;
  // Any value not listed here, such as 5 or 60, gives 0.
  switch (v) {
    case 1:
    case 3:
    case 7:
    case 10:
    case 14:
    case 18:
    case 20:
    case 21:
    case 24:
    case 50:
    case 100:
    case 400:
    case 1000:
    case 2000:
    case 5000:
      return int(v);
    default:
      return 0;
  }
}

std::string_view HamlogFieldBytes(std::string_view field) {
  const void *nul = std::memchr(field.data(), 0, field.size());
  size_t end = nul ? size_t(static_cast<const char *>(nul) - field.data()) : field.size();
  // dBase pads texts with blanks: drop them from the end eight at a time before
  // the byte-wise trim, so that a long empty Remarks field costs a few steps.
  const char *data = field.data();
  // All eight bytes are equal, so the comparison holds in either byte order.
  constexpr uint64_t kBlanks = 0x2020202020202020u;
  while (end >= 8) {
    uint64_t word;
    std::memcpy(&word, data + end - 8, 8);
    if (word != kBlanks) break;
    end -= 8;
  }
  while (end > 0 && static_cast<unsigned char>(data[end - 1]) <= 32) --end;
  size_t begin = 0;
  while (begin < end && static_cast<unsigned char>(data[begin]) <= 32) ++begin;
  return field.substr(begin, end - begin);
}
