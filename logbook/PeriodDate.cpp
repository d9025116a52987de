/*
 * Reads a period date text, turning a one- or two-digit leading year into a year of this century
 * before the shared date parser sees it, and builds the message shown when the text is rejected.
 */
#include "PeriodDate.h"

#include "DateTimeText.h"

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsCSpace(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

std::optional<QDateTime> ReadPeriodDateText(const QString &text) {
  // The first number is the year: one or two digits (no sign) name this century.
  qsizetype start = 0;
  while (start < text.size() && IsCSpace(text[start])) ++start;
  qsizetype end = start;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const qsizetype digits = end - start;
  // " 24/5/1" gets "20" inserted after its blank, giving " 2024/5/1"; "5/1" becomes "2005/1". No
  // digits, or three or more, reach the parser unchanged.
  if (digits == 1 || digits == 2) {
    QString widened = text;
    widened.insert(start, digits == 1 ? QStringLiteral("200") : QStringLiteral("20"));
    return TryParseDateTimeText(widened);
  }
  return TryParseDateTimeText(text);
}

QString PeriodDateErrorText(const QString &text) {
  return QStringLiteral("「%1」は正しい年月日ではありません。\n対象期間は変更しません。").arg(text);
}
