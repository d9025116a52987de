/*
 * Turns the colour browser's address box and tally rows into navigation targets, status texts and
 * injected scripts. ColourBrowserTarget decides what to load, RefusedFileAddressText vets file
 * targets, and DecodeColourAddress and IsPdfAddress interpret the loaded address.
 * CollectColourCalls gathers call signs from a QsoList for one tally row and SortColourCallList
 * orders them. ColourScripts then turns each distinct call sign into a script built from
 * EscapeRegExpSource, JsString and the shared script body.
 */
#include "ColourBrowse.h"

#include "Collate.h"
#include "Cp932.h"
#include "FileAddress.h"
#include "HeldFolder.h"
#include "QsoList.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

const QString kWordPlaceholder = QStringLiteral("%%word%%");

// Strips every code unit at or below 0x20, i.e. blanks and control characters, from both ends. A
// text made only of these becomes empty.
QString TrimControl(const QString &text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

// A JavaScript string literal of the text: JSON, with the two line separators that
// older script engines refuse inside a literal escaped as well.
QString JsString(const QString &text) {
  // Wrapping the text in a one-element JSON array and cutting off the brackets yields a quoted,
  // escaped literal, e.g. ["a\"b"] becomes "a\"b".
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
  literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return literal;
}

// The colouring: the page's text nodes are collected first, then each node with a match
// is replaced by a span holding its text split into text nodes and coloured spans.
const char kColourScriptBody[] = R"JS(
  const regex = new RegExp(source, 'gi');
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null, false);
  const nodes = [];
  let node;
  while ((node = walker.nextNode())) nodes.push(node);
  let count = 0;
  nodes.forEach(function (node) {
    const parent = node.parentElement;
    if (!parent || parent.tagName === 'INPUT' || parent.tagName === 'TEXTAREA' ||
        parent.tagName === 'SCRIPT' || parent.tagName === 'STYLE') return;
    const text = node.nodeValue;
    regex.lastIndex = 0;
    const span = document.createElement('span');
    let last = 0;
    let match;
    while ((match = regex.exec(text)) !== null) {
      if (match[0].length === 0) { regex.lastIndex++; continue; }
      if (match.index > last) span.appendChild(document.createTextNode(text.slice(last, match.index)));
      const mark = document.createElement('span');
      mark.setAttribute('style', 'color:' + color);
      mark.textContent = match[0];
      span.appendChild(mark);
      last = match.index + match[0].length;
      ++count;
    }
    if (last === 0) return;
    if (last < text.length) span.appendChild(document.createTextNode(text.slice(last)));
    node.parentNode.replaceChild(span, node);
  });
  return count;
})JS";

}  // namespace

QString ReplaceWordPlaceholder(const QString &urlTemplate, const QString &replacement) {
  QString out;
  qsizetype from = 0;
  for (;;) {
    // The search resumes in the template after the placeholder, so a replacement that itself
    // contains "%%word%%" is never expanded again.
    const qsizetype at = urlTemplate.indexOf(kWordPlaceholder, from, Qt::CaseInsensitive);
    if (at < 0) break;
    out += QStringView(urlTemplate).mid(from, at - from);
    out += replacement;
    from = at + kWordPlaceholder.size();
  }
  out += QStringView(urlTemplate).mid(from);
  return out;
}

QString ColourBrowserTarget(const QString &addressBox, const QString &searchTemplate) {
  const QString trimmed = TrimControl(addressBox);
  if (trimmed.isEmpty() || trimmed == QLatin1String("about:blank")) return QStringLiteral("about:blank");
  QString target;
  if (addressBox.startsWith(QLatin1String("https:/")) || addressBox.startsWith(QLatin1String("http:/")) ||
      addressBox.startsWith(QLatin1String("file:/")))
    target = addressBox;
  else
    target = ReplaceWordPlaceholder(searchTemplate, QString::fromLatin1(QUrl::toPercentEncoding(addressBox)));
  return TrimControl(target);
}

std::optional<QString> RefusedFileAddressText(const QString &target) {
  const std::optional<QByteArray> path = FileAddressPath(target);
  if (!path) return std::nullopt;
  const std::optional<QString> reason = NotAFileOrFolderAt(*path);
  // Non-file targets and file paths that NotAFileOrFolderAt accepts both give nullopt.
  if (!reason) return std::nullopt;
  return QStringLiteral("%1 を開けません。\n\n%2").arg(QDir::toNativeSeparators(HeldFolder::ShownName(*path)), *reason);
}

QString SearchSiteAddress(const QString &searchTemplate) {
  return TrimControl(ReplaceWordPlaceholder(searchTemplate, QString()));
}

QString DecodeColourAddress(const QUrl &url) {
  QByteArray encoded = url.toEncoded();
  // Plus signs become blanks before percent decoding, so an encoded %2B still decodes to a literal
  // plus.
  encoded.replace('+', ' ');
  // A byte outside UTF-8 (a folder named in Shift-JIS) stays "%XX", as the program spells
  // such a name: the box then shows an address that opens the same file again.
  return HeldFolder::ShownName(QByteArray::fromPercentEncoding(encoded));
}

bool IsPdfAddress(const QString &decodedAddress) {
  // Both tests must pass. A trailing query such as "?page=2" fails the endsWith test.
  return QFileInfo(decodedAddress).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 &&
         decodedAddress.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QString ColourBrowserErrorText(int webErrorStatus) {
  // The status is printed as unsigned so a negative code shows its two's-complement hex, e.g. -1
  // as FFFFFFFF.
  return QStringLiteral("色分けﾌﾞﾗｳｻﾞ ｴﾗｰ") + QString::asprintf("%08X", static_cast<unsigned>(webErrorStatus));
}

QString EscapeRegExpSource(const QString &text) {
  static const QString special = QStringLiteral("\\^$.*+?()[]{}|/-");
  QString out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    // Each listed character gets a backslash. Every other character, letters and digits included,
    // is copied as is.
    if (special.contains(c)) out += u'\\';
    out += c;
  }
  return out;
}

QString ColourScript(const QString &callSign, const QString &style) {
  // The escaped call sign and the style become JSON literals assigned to source and color, which
  // the script body reads. The body's closing brace ends this function, which runs at once.
  return QStringLiteral("(function () {\n  const source = ") + JsString(EscapeRegExpSource(callSign)) +
         QStringLiteral(";\n  const color = ") + JsString(style) + u';' + QString::fromUtf8(kColourScriptBody) +
         QStringLiteral(")();");
}

QStringList ColourScripts(const QStringList &sortedCalls, const QString &style) {
  QStringList scripts;
  QString previous;
  for (const QString &call : sortedCalls) {
    // Only adjacent duplicates are skipped, so equal entries must sit together, as
    // SortColourCallList leaves them.
    if (call == previous) continue;
    previous = call;
    // An empty pattern would match between every two characters of the page.
    if (call.isEmpty()) continue;
    scripts << ColourScript(call, style);
  }
  return scripts;
}

QStringList CollectColourCalls(QsoList &store, const ColourRow &row) {
  QStringList calls;
  // The total row is recognised by comparing its trimmed first column with the CP932 bytes of the
  // total marker.
  const bool total = std::string(TrimBytes(row.firstColumn)) == Cp932Encode(QStringLiteral("計"));
  std::string key;
  // The daily key joins date then code, to be compared against DATE2 followed by EXTR.
  if (row.list == ReportList::Daily)
    key = row.date + row.code;
  else if (row.list == ReportList::Place)
    key = row.code;
  if (key.empty() && !total) return calls;
  // Sorting first yields the rows in number order, and the store stays in that order afterwards.
  store.SortByNo();
  // The leading decimal number of the count column; blanks of its padding skipped.
  const std::string_view count = TrimBytes(row.qsoCount);
  // Digits are read up to the first non-digit and capped at 1000000000 so the value cannot
  // overflow. "12件" gives 12, a leading non-digit gives 0, and only whether the result is above 0
  // matters.
  long qsos = 0;
  for (char c : count) {
    if (c < '0' || c > '9') break;
    qsos = std::min(qsos * 10 + (c - '0'), 1000000000L);
  }
  if (qsos <= 0) return calls;
  for (int i = 0; i < store.Count(); ++i) {
    const QsoRow &qso = store.GetRow(i);
    bool take = total;
    if (!take && row.list == ReportList::Daily) {
      const std::string_view date = qso.ColumnView(DATE2), extr = qso.ColumnView(EXTR);
      // Matches when DATE2 followed by EXTR spells the key exactly, without building a joined
      // string for each row.
      take = date.size() + extr.size() == key.size() && key.compare(0, date.size(), date) == 0 &&
             key.compare(date.size(), extr.size(), extr) == 0;
    } else if (!take && row.list == ReportList::Place) {
      take = qso.ColumnView(EXTR) == key;
    }
    if (!take) continue;
    const std::string_view call = qso.ColumnView(CALLS);
    const size_t slash = Cp932Find(call, "/");
    // Only the part before the first slash is kept, so "JA1ABC/1" gives "JA1ABC". A call without a
    // slash is taken whole.
    calls << Cp932Decode(slash == std::string_view::npos ? call : call.substr(0, slash));
  }
  return calls;
}

void SortColourCallList(QStringList &calls) {
  std::vector<std::pair<std::string, QString>> keyed;
  keyed.reserve(static_cast<size_t>(calls.size()));
  // Uses the same upper-case WideSortKey and stable sort as the call pick-up, so entries equal
  // apart from case keep their collected order.
  for (const QString &c : calls) keyed.emplace_back(WideSortKey(c.toUpper()), c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  calls.clear();
  for (auto &k : keyed) calls << std::move(k.second);
}
