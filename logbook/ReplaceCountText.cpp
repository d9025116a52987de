/*
 * Puts `count` in place of the number that follows "置換対象件数" in a status text, or inserts it after
 * one blank when no number is there.
 */
#include "ReplaceCountText.h"

QString WithReplaceTargetCount(const QString &status, int count) {
  static const QString phrase = QStringLiteral("置換対象件数");
  const qsizetype at = status.indexOf(phrase);
  if (at < 0) return status;
  qsizetype begin = at + phrase.size();
  while (begin < status.size() && status[begin] == u' ') ++begin;
  qsizetype end = begin;
  while (end < status.size() && status[end] >= u'0' && status[end] <= u'9') ++end;
  QString out = status;
  if (end == begin) {
    // No number after the phrase: one blank, then the count.
    return out.insert(at + phrase.size(), QLatin1Char(' ') + QString::number(count));
  }
  // Only the ASCII digits are swapped, and the blanks before them stay: "置換対象件数  12 件" with count
  // 5 becomes "置換対象件数  5 件".
  return out.replace(begin, end - begin, QString::number(count));
}
