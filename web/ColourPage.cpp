/*
 * Builds, writes, reads and searches the colour page. ClipboardToPageText and
 * ColourPageFromClipboard turn clipboard text into an escaped page inside a pre element.
 * ColourPageBytes turns the editor's text into CP932 lines with expanded TABs and CR LF endings,
 * which WriteColourPageFile stores. LocalPathOfAddress and ReadPageText bring a page back into the
 * editor, whose search runs FindWordPositions once and then steps through the hits with NextHit.
 */
#include "ColourPage.h"

#include "Cp932.h"
#include "DataFolder.h"
#include "FileUtil.h"
#include "ProgramFolder.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The meta tag declares Shift_JIS, matching the CP932 bytes that ColourPageBytes writes.
const char kPageHead[] =
    "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n   <meta charset=\"Shift_JIS\">\r\n   <title></title>\r\n"
    "</head>\r\n<body>\r\n<pre>\r\n";
const char kPageTail[] = "\r\n</pre>\r\n</body>\r\n</html>\r\n\r\n";

}  // namespace

// Index 1 gives 4 and index 13 gives 16. The values -1 (no item), 0 and anything above 13 give 8.
int EditorTabWidth(int comboIndex) { return comboIndex >= 1 && comboIndex <= 13 ? comboIndex + 3 : 8; }

QString ClipboardToPageText(const QString &clipboard) {
  QString text = clipboard;
  // Each pass replaces runs of that length with one blank. For example, 11 blanks become 4 after
  // the 8-pass and 1 after the 4-pass, and 9 blanks become 2, then 1.
  for (int run = 8; run >= 2; --run) text.replace(QString(run, u' '), QStringLiteral(" "));
  // The ampersand goes first so the ampersands of the entities added later are not escaped twice.
  text.replace(u'&', QStringLiteral("&amp;"));
  text.replace(u'"', QStringLiteral("&quot;"));
  text.replace(u'<', QStringLiteral("&lt;"));
  text.replace(u'>', QStringLiteral("&gt;"));
  text.replace(u'\'', QStringLiteral("&#39;"));
  // Each remaining blank, whether collapsed or single, becomes one TAB.
  text.replace(u' ', u'\t');
  return text;
}

QString ColourPageFromClipboard(const QString &clipboard) {
  return QString::fromLatin1(kPageHead) + ClipboardToPageText(clipboard) + QString::fromLatin1(kPageTail);
}

std::string ExpandTabs(std::string_view line, int width) {
  // A width below 1 falls back to 8, which also avoids a modulo by zero.
  if (width < 1) width = 8;
  std::string out;
  out.reserve(line.size());
  size_t column = 0;
  for (char c : line) {
    if (c == '\t') {
      // Pads to the next multiple of width, e.g. width 4 at column 6 adds 2 blanks.
      const size_t pad = static_cast<size_t>(width) - column % static_cast<size_t>(width);
      out.append(pad, ' ');
      column += pad;
    } else {
      out += c;
      ++column;
    }
  }
  return out;
}

QString RewriteUtf8Charset(const QString &text) {
  static const QRegularExpression charset(QStringLiteral("charset=[\"']?UTF-8[\"']?"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  out.replace(charset, QStringLiteral("charset=\"Shift_JIS\""));
  return out;
}

QByteArray ColourPageBytes(const QString &text, int tabWidth, bool rewriteCharset) {
  const QString source = rewriteCharset ? RewriteUtf8Charset(text) : text;
  QByteArray out;
  // Reserves a quarter extra for TAB expansion and CR LF growth; the array still grows past this
  // when needed.
  out.reserve(source.size() + source.size() / 4);
  qsizetype start = 0;
  const qsizetype n = source.size();
  while (start < n) {
    qsizetype end = start;
    while (end < n && source[end] != u'\r' && source[end] != u'\n') ++end;
    const std::string line = ExpandTabs(Cp932Encode(source.mid(start, end - start)), tabWidth);
    out.append(line.data(), static_cast<qsizetype>(line.size()));
    out.append("\r\n");
    // A CR LF pair is consumed as one break, while a lone CR or LF ends a line on its own. So
    // "a\r\n\nb" gives three lines with an empty middle one, and a break at the very end adds no
    // line.
    if (end < n && source[end] == u'\r' && end + 1 < n && source[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return out;
}

QString WriteColourPageFile(const QString &path, const QByteArray &bytes) {
  if (WriteFileAtomically(path, bytes)) return {};
  return QStringLiteral("%1 に書き込めませんでした。").arg(QFileInfo(path).fileName());
}

std::optional<QString> LocalPathOfAddress(const QString &address) {
  QString path;
  if (address.startsWith(QLatin1String("file:///")))
    path = address.mid(8);
  else if (address.startsWith(QLatin1String("file://")))
    path = address.mid(7);
  else
    return std::nullopt;
#ifdef _WIN32
  path.replace(u'/', u'\\');
#else
  // An absolute path here: "file:///home/x" names /home/x.
  if (!path.startsWith(u'/')) path.prepend(u'/');
#endif
  return path;
}

std::optional<QString> ReadPageText(const QString &path, QString *error) {
  QFile file(path);
  // Any result other than Opened counts as unreadable. The error is filled in only when a pointer
  // is given.
  if (OpenRegularFile(file, QIODevice::ReadOnly) != RegularFileOpen::Opened) {
    if (error) *error = QStringLiteral("%1 を読み込めませんでした。").arg(path);
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // The UTF-8 mark is checked first, and each decoder gets only the bytes after the mark.
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decode(QStringDecoder::Utf16LE);
    return QString(decode(bytes.mid(2)));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decode(QStringDecoder::Utf16BE);
    return QString(decode(bytes.mid(2)));
  }
  return Cp932Decode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QString EscapeRegexText(const QString &word) {
  QString out = word;
  out.replace(u'\\', QStringLiteral("\\\\"));
  // Backslashes are doubled first so the backslashes added by this loop are not doubled again.
  for (QChar c : QStringLiteral("*.+?|{}()[]^$")) out.replace(c, QString(u'\\') + c);
  return out;
}

std::vector<qsizetype> FindWordPositions(const QString &text, const QString &word) {
  std::vector<qsizetype> hits;
  if (word.isEmpty()) return hits;
  const QRegularExpression re(EscapeRegexText(word), QRegularExpression::CaseInsensitiveOption);
  if (!re.isValid()) return hits;
  // Positions are match starts. globalMatch resumes after each match, so overlapping occurrences,
  // e.g. "aa" in "aaa", count once.
  for (auto it = re.globalMatch(text); it.hasNext();) hits.push_back(it.next().capturedStart());
  return hits;
}

std::optional<qsizetype> NextHit(const std::vector<qsizetype> &hits, qsizetype selectionStart, bool forward) {
  if (hits.empty()) return std::nullopt;
  if (forward) {
    // Forward takes the first hit strictly after the selection start, which skips the hit now
    // selected. Past the last hit it wraps to the first.
    for (qsizetype h : hits)
      if (h > selectionStart) return h;
    return hits.front();
  }
  // Backward takes the last hit strictly before the selection start. Before the first hit it wraps
  // to the last.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it)
    if (*it < selectionStart) return *it;
  return hits.back();
}

QString ColourPagePath() { return DataFolder::ColourPage().Path(); }

QUrl ColourBrowserAddressOf(const QString &path, QString *why) {
  const QUrl url = ProgramFolder::FileUrlFor(path);
  // An empty URL means no path leads to the folder. The message is set only when `why` is given,
  // and the empty URL is returned either way.
  if (url.isEmpty() && why)
    *why = QStringLiteral(
               "%1 をﾌﾞﾗｳｻﾞで開けません。\n\n"
               "ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞへ届くﾊﾟｽがありません（このｱｶｳﾝﾄが入れないﾌｫﾙﾀﾞの中へ移されています）。")
               .arg(ProgramFolder::ShownOf(path));
  return url;
}
