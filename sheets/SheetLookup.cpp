/*
 * Decides what the sheet's Web and map items look up: the word at the caret, that word cleaned
 * into a quoted phrase, and a call sign found by a pattern. A call sign found this way sends even
 * the map item to the web search.
 */
#include "SheetLookup.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool IsWordSeparator(QChar c) {
  switch (c.unicode()) {
    case u' ':
    case u'/':
    case u'-':
    case u'\uFF0F':  // ／
    case u'\u3000':  // ideographic space
    case u'\r':
    case u'\n':
      return true;
    default:
      return false;
  }
}

bool IsCleanedToBlank(QChar c) {
  switch (c.unicode()) {
    case u'"':
    case u'(':
    case u')':
    case u'\uFF08':  // （
    case u'\uFF09':  // ）
    case u'/':
    case u'\uFF0F':  // ／
    case u'\u203B':  // ※
    case u'\u2500':  // ─
    case u'\u3000':  // ideographic space
      return true;
    default:
      return false;
  }
}

}  // namespace

QString DefaultCallSignPattern() {
  return QStringLiteral(
      "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|"
      "7J|7K|7L|7M|7N|8J|8N)\\d([A-Z]{1,4})\\b");
}

QString LookupWordAtCaret(const QString &line, int caret) {
  // 1-based positions: p is the character just after the caret; a position outside
  // the line is no character and no separator.
  const qsizetype len = line.size();
  const auto separatorAt = [&](qsizetype k) { return k >= 1 && k <= len && IsWordSeparator(line[k - 1]); };
  const qsizetype p = qsizetype(caret) + 1;
  // Example: "JA1ABC/P" with caret 2 gives i 0 and j 7, so "JA1ABC". With caret 6, just before
  // "/", p 7 is itself a separator, so the result is "P".
  qsizetype i = p;
  while (i > 0 && !separatorAt(i)) --i;
  qsizetype j = p + 1;
  while (j <= len && !separatorAt(j)) ++j;
  // Characters i + 1 .. j - 1 (1-based), clipped to the line.
  const qsizetype from = std::max<qsizetype>(i, 0);
  const qsizetype to = std::min<qsizetype>(j - 1, len);
  return to > from ? line.mid(from, to - from) : QString();
}

QString CleanLookupWord(const QString &word) {
  QString s = word;
  for (QChar &c : s) {
    if (IsCleanedToBlank(c)) c = u' ';
  }
  QString collapsed;
  collapsed.reserve(s.size());
  for (QChar c : s) {
    // Runs of blanks, including those left by cleaned characters, collapse into one blank.
    if (c == u' ' && collapsed.endsWith(u' ')) continue;
    collapsed += c;
  }
  // Trimming drops any character at or below U+0020 at either end, tabs and control characters as
  // well as blanks.
  qsizetype b = 0, e = collapsed.size();
  while (b < e && collapsed[b].unicode() <= 0x20) ++b;
  while (e > b && collapsed[e - 1].unicode() <= 0x20) --e;
  QString out = collapsed.mid(b, e - b);
  // Example: "\"foo\" (bar)" becomes " foo   bar ", then "foo bar", then foo" "bar.
  out.replace(QStringLiteral(" "), QStringLiteral("\" \""));
  return out;
}

QString FindCallSign(const QString &word, const QString &pattern) {
  if (word.isEmpty() || pattern.isEmpty()) return {};
  // The pattern is compiled on every call and ignores case, so "ja1abc" matches the default
  // pattern just as "JA1ABC" does.
  const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
  if (!re.isValid()) return {};
  const QRegularExpressionMatch m = re.match(word);
  return m.hasMatch() ? m.captured(0) : QString();
}

SheetLookup ChooseSheetLookup(const QString &captured, bool mapItem, const QString &callSignPattern) {
  if (mapItem) {
    // The call sign is looked for in the word as captured; only a place is cleaned.
    if (!captured.isEmpty()) {
      // The map item tests the raw captured text; the web item below tests the cleaned phrase.
      // Either way a call sign found goes to the web search.
      const QString call = FindCallSign(captured, callSignPattern);
      if (!call.isEmpty()) return {LookupTemplate::WebSearch, call};
    }
    const QString cleaned = CleanLookupWord(captured);
    if (cleaned.isEmpty()) return {};
    return {LookupTemplate::Map, cleaned};
  }
  const QString cleaned = CleanLookupWord(captured);
  if (cleaned.isEmpty()) return {};
  const QString call = FindCallSign(cleaned, callSignPattern);
  return {LookupTemplate::WebSearch, call.isEmpty() ? cleaned : call};
}
