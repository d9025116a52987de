/*
 * Reads a date and time like a scanf pattern of six "%d" split by runs of non-digits, then checks
 * the ranges and the calendar. ParseDateTimeText turns a refusal into DateTimeConvertError.
 */
#include "DateTimeText.h"

#include "WinApi.h"

#include <climits>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// One "%d": white space, an optional sign, at least one digit; saturates.
bool ReadNumber(const QString &text, qsizetype &pos, long long &value) {
  qsizetype i = pos;
  while (i < text.size() && IsCSpace(text[i].unicode())) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i >= text.size() || !IsDigit(text[i].unicode())) return false;
  long long v = 0;
  while (i < text.size() && IsDigit(text[i].unicode())) {
    // Once the value reaches INT_MAX, the remaining digits are still consumed but no longer added.
    // A long digit run therefore cannot overflow, and it fails the range check later.
    if (v < INT_MAX) v = v * 10 + (text[i].unicode() - u'0');
    ++i;
  }
  value = negative ? -v : v;
  pos = i;
  return true;
}

}  // namespace

std::optional<QDateTime> TryParseDateTimeText(const QString &text) {
  long long parts[6] = {0, 0, 0, 0, 0, 0};
  int count = 0;
  qsizetype pos = 0;
  while (count < 6) {
    if (count > 0) {
      // "%*[^0-9]": at least one non-digit before the next number.
      qsizetype start = pos;
      while (pos < text.size() && !IsDigit(text[pos].unicode())) ++pos;
      if (pos == start) break;
    }
    if (!ReadNumber(text, pos, parts[count])) break;
    ++count;
  }
  if (count < 3) return CurrentDateTime();
  auto inRange = [](long long v, int low, int high) { return v >= low && v <= high; };
  if (!inRange(parts[0], 1, 9999) || !inRange(parts[1], 1, 12) || !inRange(parts[2], 1, 31) ||
      !inRange(parts[3], 0, 23) || !inRange(parts[4], 0, 59) || !inRange(parts[5], 0, 59))
    return std::nullopt;
  QDate date(static_cast<int>(parts[0]), static_cast<int>(parts[1]), static_cast<int>(parts[2]));
  // The separate range checks let 2024/2/30 through, and QDate rejects it here.
  if (!date.isValid()) return std::nullopt;
  QTime time(static_cast<int>(parts[3]), static_cast<int>(parts[4]), static_cast<int>(parts[5]));
  return QDateTime(date, time);
}

QDateTime ParseDateTimeText(const QString &text) {
  std::optional<QDateTime> value = TryParseDateTimeText(text);
  if (!value) {
    throw DateTimeConvertError("'" + text.toStdString() + "' is not a valid date and time");
  }
  return *value;
}
