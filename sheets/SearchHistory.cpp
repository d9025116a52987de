/*
 * Converts the search dialog's history between its stored Shift-JIS text, with CR LF after each
 * word, and a word list, and moves a searched word to the front of that list.
 */
#include "SearchHistory.h"

#include "Cp932.h"

QStringList SearchHistoryWords(const std::string &history) {
  QStringList words;
  QString word;
  for (const QChar c : Cp932Decode(history)) {
    // An LF is dropped in the branch below, so "ab\r\ncd\r\n" gives "ab" and "cd", and a trailing
    // "ef" without CR is lost.
    if (c == QLatin1Char('\r')) {
      words.append(word);
      word.clear();
    } else if (c != QLatin1Char('\n')) {
      word += c;
    }
  }
  return words;
}

QStringList AddSearchWord(const QStringList &words, const QString &word) {
  if (word.isEmpty()) return words;
  QStringList out = words;
  out.removeAll(word);
  out.prepend(word);
  while (out.size() > SearchHistoryMax) out.removeLast();
  return out;
}

std::string SearchHistoryText(const QStringList &words) {
  std::string text;
  for (const QString &word : words) {
    text += Cp932Encode(word);
    text += "\r\n";
  }
  return text;
}
