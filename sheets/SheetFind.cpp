/*
 * Finds every hit of a word in a sheet's text, stores hits as fixed-width text entries and reads
 * them back, and steps the selection to the next or previous hit. It also builds the status line
 * and the word offered at the caret. StepToHit works on the hits FindAllInSheet or HitsFromEntries
 * produce, and the status texts take the count and the 1-based hit number the caller derives from
 * a step.
 */
#include "SheetFind.h"

#include <algorithm>

std::vector<SheetHit> FindAllInSheet(const QString &text, const QString &word, bool caseSensitive) {
  std::vector<SheetHit> hits;
  if (word.isEmpty()) return hits;
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Each search restarts at at + word.size(), so hits never overlap: "aa" in "aaaa" is found at 0,
  // then searched for from 2.
  for (qsizetype at = text.indexOf(word, 0, cs); at >= 0; at = text.indexOf(word, at + word.size(), cs))
    hits.push_back(SheetHit{static_cast<int>(at), static_cast<int>(word.size())});
  return hits;
}

// Each number is right-aligned in 20 characters, which is why HitsFromEntries reads columns 0-19
// and 20-39.
QString HitEntry(const SheetHit &hit) { return QString::asprintf("%20d%20d", hit.start, hit.length); }

QStringList HitEntries(const std::vector<SheetHit> &hits) {
  QStringList entries;
  entries.reserve(static_cast<qsizetype>(hits.size()));
  for (const SheetHit &hit : hits) entries.append(HitEntry(hit));
  return entries;
}

std::vector<SheetHit> HitsFromEntries(const QStringList &entries) {
  std::vector<SheetHit> hits;
  for (const QString &entry : entries) {
    bool okStart = false, okLength = false;
    const int start = entry.left(20).trimmed().toInt(&okStart);
    const int length = entry.mid(20, 20).trimmed().toInt(&okLength);
    if (okStart && okLength) hits.push_back(SheetHit{start, length});
  }
  return hits;
}

std::optional<HitStep> StepToHit(const std::vector<SheetHit> &hits, int selectionStart, int selectionLength,
                                 bool backward, int textLength) {
  if (hits.empty()) return std::nullopt;
  const int end = std::max(textLength, 0);
  std::vector<SheetHit> h(hits.size());
  for (size_t i = 0; i < hits.size(); ++i) {
    // Example with textLength 10: a hit {8, 5} becomes {8, 2}, and {12, 3} becomes {10, 0}.
    const int start = std::clamp(hits[i].start, 0, end);
    h[i] = SheetHit{start, std::clamp(hits[i].length, 0, end - start)};
  }
  const int n = static_cast<int>(h.size());
  const SheetHit current{selectionStart, selectionLength};
  const auto pick = [&](int index, bool beep) { return HitStep{index, h[static_cast<size_t>(index)], beep}; };
  if (!backward) {
    for (int i = 0; i < n; ++i) {
      // A selection exactly on hit i moves to hit i + 1, and on the last hit it wraps to 0 with a
      // beep. Otherwise the first hit starting at or after the selection is taken, and past every
      // hit it is hit 0 without a beep.
      if (h[static_cast<size_t>(i)] == current) return i == n - 1 ? pick(0, true) : pick(i + 1, false);
      if (h[static_cast<size_t>(i)].start >= selectionStart) return pick(i, false);
    }
    return pick(0, false);
  }
  for (int i = n - 1; i >= 0; --i) {
    // This mirrors the forward case: the last hit starting before the selection is taken, and
    // before every hit the last one is picked without a beep.
    if (h[static_cast<size_t>(i)] == current) return i == 0 ? pick(n - 1, true) : pick(i - 1, false);
    if (h[static_cast<size_t>(i)].start < selectionStart) return pick(i, false);
  }
  return pick(n - 1, false);
}

namespace {

QString StatusWithBracket(const QString &head, int hitNumber, int count) {
  // leftJustified pads to 110 but does not cut a longer head, so FindStatusText can push the
  // bracket right; StepStatusText cuts to 110 first.
  return head.leftJustified(110, QLatin1Char(' ')) + QString::asprintf("[ %3d/%-3d ]", hitNumber, count);
}

bool IsWordSeparator(QChar c) {
  switch (c.unicode()) {
    case 0x20:
    case u'/':
    case u'-':
    case 0xFF0F:
    case 0x3000:
    case u'\r':
    case u'\n':
      return true;
    default:
      return false;
  }
}

}  // namespace

QString FindStatusText(int count, const QString &word) {
  const QString head = QString::fromUtf8(" 検索数 %1 件  \"%2\"").arg(count).arg(word);
  return StatusWithBracket(head, count > 0 ? 1 : 0, count);
}

QString StepStatusText(const QString &currentStatus, int hitNumber, int count) {
  return StatusWithBracket(currentStatus.left(110), hitNumber, count);
}

QString WordAtCaret(const QString &line, int caretColumn) {
  const int n = static_cast<int>(line.size());
  if (n == 0) return QString();
  const int p = std::clamp(caretColumn, 0, n - 1);
  // Backwards from the character after the caret (a separator there leaves only the
  // word that follows it), forwards from the character after that.
  int from = p + 1;
  while (from > 0 && !IsWordSeparator(line[from - 1])) --from;
  int to = p + 1;
  while (to < n && !IsWordSeparator(line[to])) ++to;
  // Example: line "JA1ABC/P", caret 2. from walks back from 3 to 0, to stops at the "/" at index
  // 6, and the word is "JA1ABC".
  QString word = line.mid(from, std::max(0, to - from));
  word.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  return word.trimmed();
}
