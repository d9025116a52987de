/*
 * Builds look-up addresses: it chooses a template for the mode, picks and reshapes the row's word,
 * wraps it in double quotes, percent-encodes it and fills the template, while the blog mode fills
 * date placeholders instead. WebLookupAddress is the one builder, and WebLookupUrl and
 * OpenWebLookupInBrowser both pass its text through Openable, which escapes stray percent signs
 * before a tolerant QUrl parse and keeps only what IsOpenableWebUrl accepts. Place-name and date
 * steps work on Shift-JIS bytes, so their offsets count bytes, not characters.
 */
#include "WebLookup.h"

#include "ColourBrowse.h"
#include "Cp932.h"
#include "OpenUrl.h"

#include <QRegularExpression>
#include <string>

namespace {

// Trims only characters at or below U+0020 (blanks and control characters) from both ends; a
// full-width space stays.
QString TrimLow(const QString &text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

std::string TrimLowBytes(const std::string &bytes) { return std::string(TrimBytes(bytes)); }

// Steps on the place name count Shift-JIS bytes.
QString ReshapeStarPart(const QString &place) {
  const std::string word = Cp932Encode(place);
  const size_t k = word.find('*');
  // Nothing changes unless a '/' sits three bytes after the first '*'.
  if (k == std::string::npos || k + 3 >= word.size() || word[k + 3] != '/') return place;
  // Skips '*', the two bytes before '/', the '/' and one byte after it, then one more digit if
  // present; with 'ABC *12/34X' the prefix 'ABC ' goes through TrimLowBytes and 'X' follows.
  size_t rest = k + 5;
  if (rest < word.size() && word[rest] >= '0' && word[rest] <= '9') ++rest;
  std::string out = TrimLowBytes(word.substr(0, k));
  if (rest < word.size()) out += word.substr(rest);
  return Cp932Decode(TrimLowBytes(out));
}

QString ReshapeRoadStation(const QString &word) {
  const QString open = QStringLiteral(" ( "), close = QStringLiteral(" )");
  if (!word.contains(open) || !word.contains(close)) return word;
  const QString joiner = QStringLiteral("\"+\"");
  QString w = word;
  // A word starting with ' ( ' has no place part, so the marker is just dropped. Otherwise 'Foo (
  // Bar )' becomes Foo"+"Bar, then Foo"+"Bar"+"道の駅, which the later quoting turns into three
  // quoted phrases.
  if (w.startsWith(open))
    w.remove(0, open.size());
  else
    w.replace(w.indexOf(open), open.size(), joiner);
  const qsizetype c = w.indexOf(close);
  if (c >= 0) w.remove(c, close.size());
  return w + joiner + QStringLiteral("道の駅");
}

QString WithoutParenthesised(const QString &word) {
  const qsizetype open = word.indexOf(u'(');
  const qsizetype close = word.indexOf(u')');
  // Only the first '(' and the first ')' count, and only in that order: 'A(B)C' gives 'AC', while
  // ')A(' is left unchanged.
  if (open < 0 || close < 0 || open > close) return word;
  QString w = word;
  w.remove(open, close - open + 1);
  return w;
}

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// QUrl's tolerant parser encodes every "%" of an address again as soon as one "%" starts
// no escape, which would turn the word's "%22" into "%2522". A stray "%" of the template
// (an unknown placeholder, a "100%") is escaped alone, so the escapes stay as they are.
QString WithStrayPercentsEscaped(const QString &address) {
  QString out;
  out.reserve(address.size());
  for (qsizetype i = 0; i < address.size(); ++i) {
    // For example 'a%zz%41' becomes 'a%25zz%41'; a '%' among the last two characters is always
    // escaped, since no full escape fits after it.
    out += address[i];
    if (address[i] == u'%' && !(i + 2 < address.size() && IsHexDigit(address[i + 1]) && IsHexDigit(address[i + 2])))
      out += QLatin1String("25");
  }
  return out;
}

std::optional<QUrl> Openable(const QString &address) {
  const QUrl url(WithStrayPercentsEscaped(address), QUrl::TolerantMode);
  if (!IsOpenableWebUrl(url)) return std::nullopt;
  return url;
}

}  // namespace

QString EncodeLookupWord(const QString &word) {
  static const QByteArray kept = QByteArrayLiteral("!$'()*-.@_");
  QString out;
  // Works on UTF-8 bytes, one escape per byte: a blank followed by 'あ' gives '+%E3%81%82', and the
  // quotes and '+' of a joined place word become %22 and %2B.
  for (const char byte : word.toUtf8()) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || kept.contains(byte))
      out += QChar(c);
    else if (c == ' ')
      out += u'+';
    else
      out += QString::asprintf("%%%02X", c);
  }
  return out;
}

QString FillDateTemplate(const QString &urlTemplate, const QString &date) {
  // Parts are Shift-JIS byte ranges of 'yyyy/mm/dd': 0-3, 2-3, 5-6 and 8-9. A part starting past
  // the end is empty, and one running past it is cut short.
  const std::string d = Cp932Encode(date);
  const auto part = [&d](size_t from, size_t length) {
    return from < d.size() ? Cp932Decode(std::string_view(d).substr(from, length)) : QString();
  };
  const struct {
    const char *placeholder;
    QString value;
  } parts[] = {{"%%yyyy%%", part(0, 4)}, {"%%yy%%", part(2, 2)}, {"%%mm%%", part(5, 2)}, {"%%dd%%", part(8, 2)}};
  QString out = urlTemplate;
  for (const auto &p : parts)
    out.replace(QString::fromLatin1(p.placeholder), EncodeLookupWord(p.value), Qt::CaseInsensitive);
  return out;
}

bool IsJapaneseLicenceCall(const QString &upperCall) {
  if (upperCall.size() < 2) return false;
  const QString two = upperCall.left(2);
  const auto between = [&two](const char *from, const char *to) {
    return two >= QLatin1String(from) && two <= QLatin1String(to);
  };
  // Compares UTF-16 code units of the first two characters, so lower-case input never matches.
  return two == QLatin1String("JA") || two == QLatin1String("JD") || between("JE", "JS") || between("7J", "7N") ||
         between("8J", "8N");
}

QString QthLookupWord(const QString &qth) {
  QString w = qth;
  // Each cut truncates at its first occurrence, so the result ends before the earliest marker
  // whatever the order; a QTH starting with a blank becomes empty, and the cuts are
  // case-sensitive.
  for (const QString &cut : {QStringLiteral(" "), QStringLiteral("*"), QStringLiteral("移動"), QStringLiteral("ﾓｰﾋﾞﾙ"),
                             QStringLiteral("モービル"), QStringLiteral("mobile"), QStringLiteral("道の駅")}) {
    const qsizetype at = w.indexOf(cut);
    if (at >= 0) w.truncate(at);
  }
  return TrimLow(w);
}

QString PlaceLookupWord(const QString &place) { return ReshapeRoadStation(ReshapeStarPart(place)); }

std::optional<QString> WebLookupAddress(WebLookupMode mode, WebLookupSource source, const WebLookupTemplates &t,
                                        const WebLookupRow &row) {
  if (mode == WebLookupMode::Licence) {
    // Licence look-ups use only the QSO list's call, upper-cased and cut at the first '/' before
    // the Japanese check.
    if (source != WebLookupSource::QsoList) return std::nullopt;
    QString call = row.call.toUpper();
    const qsizetype slash = call.indexOf(u'/');
    if (slash >= 0) call.truncate(slash);
    if (!IsJapaneseLicenceCall(call)) return std::nullopt;
    return ReplaceWordPlaceholder(t.soumu, EncodeLookupWord(call));
  }
  if (mode == WebLookupMode::Blog) {
    if (t.blog.isEmpty()) return std::nullopt;
    // The sheet's word has no date, so every date placeholder is filled with empty text.
    const QString date = source == WebLookupSource::SheetWord ? QString() : row.date;
    return FillDateTemplate(t.blog, date);
  }
  const bool map = mode == WebLookupMode::QthMap || mode == WebLookupMode::PlaceMap;
  const QString templ = map ? t.map : t.search;
  if (templ.isEmpty()) return std::nullopt;
  QString word;
  if (mode == WebLookupMode::CallSign) {
    // A call-sign search takes a word only from the QSO list and only when the template has a word
    // placeholder; otherwise the empty word ends the look-up.
    if (source == WebLookupSource::QsoList && templ.contains(QLatin1String("%%word%%"), Qt::CaseInsensitive)) {
      word = row.call;
      const qsizetype slash = word.indexOf(u'/');
      if (slash >= 0) word.truncate(slash);
    }
  } else if (mode == WebLookupMode::Qth || mode == WebLookupMode::QthMap) {
    word = QthLookupWord(row.qth);
  } else if (source == WebLookupSource::SheetWord) {
    word = row.place;
  } else {
    word = PlaceLookupWord(row.place);
  }
  if (word.isEmpty()) return std::nullopt;
  word = QLatin1Char('"') + WithoutParenthesised(word) + QLatin1Char('"');
  return ReplaceWordPlaceholder(templ, EncodeLookupWord(word));
}

std::optional<QUrl> WebLookupUrl(WebLookupMode mode, WebLookupSource source, const WebLookupTemplates &t,
                                 const WebLookupRow &row) {
  const std::optional<QString> address = WebLookupAddress(mode, source, t, row);
  return address ? Openable(*address) : std::nullopt;
}

WebLookupResult OpenWebLookupInBrowser(BrowserChoice browser, WebLookupMode mode, WebLookupSource source,
                                       const WebLookupTemplates &t, const WebLookupRow &row) {
  const std::optional<QString> address = WebLookupAddress(mode, source, t, row);
  // The result names the first step that fails: no address, then an address that does not parse as
  // a web address, then the browser not starting.
  if (!address) return WebLookupResult::NothingToLookUp;
  const std::optional<QUrl> url = Openable(*address);
  if (!url) return WebLookupResult::NotAnAddress;
  return OpenUrlInBrowser(browser, *url) ? WebLookupResult::Opened : WebLookupResult::NotStarted;
}

std::optional<QUrl> OpenableAddress(const QString &address) { return Openable(TrimLow(address)); }
