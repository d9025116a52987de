/*
 * Extracts call signs from text with a user-supplied regular expression, then sorts them,
 * optionally drops repeats and lays them out for the clipboard. PickUpCalls validates the pattern
 * first, collects every match and sorts with SortCaseInsensitive. It strips "/qrp" from each kept
 * entry, then builds the CR LF text and the counts that CallPickupStatusText and
 * CallPickupSpcQuestion display.
 */
#include "CallPickup.h"

#include "Collate.h"

#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Matches a listed two-character prefix, one digit and one to four letters, with the letters
// captured as group 1. Each pattern getter appends its own trailing boundary.
const char kPrefixes[] =
    "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
    "\\d([A-Z]{1,4})";

// Keys are the WideSortKey of the upper-cased text. Because stable_sort keeps the input order of
// equal keys, entries differing only in case stay in match order.
void SortCaseInsensitive(QStringList &list) {
  std::vector<std::pair<std::string, QString>> keyed;
  keyed.reserve(static_cast<size_t>(list.size()));
  for (const QString &s : list) keyed.emplace_back(WideSortKey(s.toUpper()), s);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  list.clear();
  for (auto &k : keyed) list << std::move(k.second);
}

QString WithoutQrp(QString call) {
  call.remove(QStringLiteral("/qrp"), Qt::CaseInsensitive);
  return call;
}

}  // namespace

QString DefaultFixedCallPattern() { return QString::fromLatin1(kPrefixes) + QStringLiteral("\\b"); }

QString DefaultPortableCallPattern() { return QString::fromLatin1(kPrefixes) + QStringLiteral("(?:/\\d{1,2})?\\b"); }

CallPickupResult PickUpCalls(const QString &text, const QString &pattern, bool dropRepeats, PickupForm form) {
  CallPickupResult result;
  if (pattern.trimmed().isEmpty()) {
    result.error = QStringLiteral("ｺｰﾙｻｲﾝの検索パターンが空です。");
    return result;
  }
  // Without Unicode properties \b, \w and \d cover ASCII only: Japanese text next to a
  // call sign is a word boundary.
  const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
  if (!re.isValid()) {
    result.error = QStringLiteral("ｺｰﾙｻｲﾝの検索パターンに誤りがあります。\n%1 (位置 %2)")
                       .arg(re.errorString())
                       .arg(re.patternErrorOffset());
    return result;
  }
  // A pattern matching an empty string would give zero-length hits at every position, so it is
  // refused before scanning.
  if (re.match(QString()).hasMatch()) {
    result.error = QStringLiteral("ｺｰﾙｻｲﾝの検索パターンが空の文字列に一致します。");
    return result;
  }
  QStringList found;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const QString m = it.next().captured(0);
    // A pattern can fail on empty input yet still match empty inside text, e.g. a lookbehind, so
    // every match is checked too.
    if (m.isEmpty()) {
      result.error = QStringLiteral("ｺｰﾙｻｲﾝの検索パターンが空の文字列に一致します。");
      return result;
    }
    found << m;
  }
  SortCaseInsensitive(found);
  if (dropRepeats) {
    QString last;
    for (const QString &call : found) {
      // A repeat is an exact, case-sensitive match with the previous sorted entry, tested before
      // "/qrp" removal. So "JA1ABC" and "ja1abc" are both kept, as are "JA1ABC/QRP" and "JA1ABC".
      if (call == last) continue;
      last = call;
      result.calls << WithoutQrp(call);
    }
  } else {
    for (const QString &call : found) result.calls << WithoutQrp(call);
  }
  result.count = static_cast<int>(result.calls.size());
  // Counts only the repeats dropped; without dropRepeats it is 0.
  result.removed = static_cast<int>(found.size()) - result.count;
  const QString crlf = QStringLiteral("\r\n");
  if (form == PickupForm::Lines) {
    for (const QString &call : result.calls) result.text += call + crlf;
    result.lines = result.count;
  } else {
    const QString separator = form == PickupForm::Commas ? QStringLiteral(",") : QStringLiteral("\t");
    for (int i = 0; i < result.count; ++i) {
      // Every fifth entry and the last one end with CR LF. For example, 7 calls give lines of 5
      // and 2, and (7 + 4) / 5 = 2 lines.
      const bool lineEnd = (i + 1) % 5 == 0 || i + 1 == result.count;
      result.text += result.calls[i] + (lineEnd ? crlf : separator);
    }
    result.lines = (result.count + 4) / 5;
  }
  result.ok = true;
  return result;
}

QString CallPickupStatusText(const CallPickupResult &r) {
  return QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ抽出を完了しました　抽出局数: %1　＋　重複削除数: %2　＝　総件数: %3　　行数: %4")
      .arg(r.count)
      .arg(r.removed)
      .arg(r.count + r.removed)
      .arg(r.lines);
}

QString CallPickupSpcQuestion(int count) {
  return QStringLiteral("\nｸﾘｯﾌﾟﾎﾞｰﾄﾞ抽出を完了しました　(抽出局数: %1)\n    SPCファイルを作成しますか？").arg(count);
}
