// The colour page KESTOVA_DATA/KESTOVA_COLOR.html and its editor: clipboard text made
// into a plain page, the page written as Shift-JIS with CR LF and TABs expanded to the
// editor's tab stops, a local page read back for editing, and the editor's search.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The colour page where the program folder is now (DataFolder::ColourPage).
QString ColourPagePath();

// The address of a page of the program folder as the colour browser opens and shows it
// (ProgramFolder::FileUrlFor: the bytes of its path, a name that is not UTF-8 percent-
// encoded); empty with `why` holding the message when no path leads to the folder.
QUrl ColourBrowserAddressOf(const QString &path, QString *why);

// The tab width of ComboBox3's item: 8 for no item or item 0 ("規定値"), item k (1-13)
// k + 3; anything else 8.
int EditorTabWidth(int comboIndex);

// Clipboard text as the page's text: runs of blanks collapsed (passes of 8 down to 2
// blanks), then "&", '"', "<", ">" and "'" escaped in this order, then every blank a TAB.
QString ClipboardToPageText(const QString &clipboard);
// The page around it: the HTML template with the text inside <pre>.
QString ColourPageFromClipboard(const QString &clipboard);

// One line (CP932 bytes, no line break) with every TAB expanded to the next multiple of
// width columns; columns count bytes.
std::string ExpandTabs(std::string_view line, int width);

// Every charset=UTF-8 declaration (quotes optional, any letter case) made Shift_JIS.
QString RewriteUtf8Charset(const QString &text);

// The file's bytes: the text's lines (CR LF, CR or LF end a line; a break at the very
// end adds no line) in CP932 ("?" for a character it lacks), TABs expanded, each ended
// by CR LF; the charset declaration rewritten first when asked.
QByteArray ColourPageBytes(const QString &text, int tabWidth, bool rewriteCharset);

// Writes the bytes through a temporary file renamed over the path. Empty on success,
// else the message for the user.
QString WriteColourPageFile(const QString &path, const QByteArray &bytes);

// "編集": the local path of an address that begins with "file:///" or "file://"
// (percent escapes left as they are); nothing for any other address.
std::optional<QString> LocalPathOfAddress(const QString &address);

// A page file as text: a UTF-8 or UTF-16 byte-order mark chooses the encoding and is
// dropped, otherwise Shift-JIS. Nothing when the file cannot be read.
std::optional<QString> ReadPageText(const QString &path, QString *error = nullptr);

// The editor's search: a word with regular-expression characters escaped.
QString EscapeRegexText(const QString &word);
// Positions (UTF-16 units of the editor's plain text) of every match of the word in
// the text, letter case ignored.
std::vector<qsizetype> FindWordPositions(const QString &text, const QString &word);
// The hit a search moves to from the current selection start, wrapping at either end;
// nothing without hits.
std::optional<qsizetype> NextHit(const std::vector<qsizetype> &hits, qsizetype selectionStart, bool forward);

// A write of the colour page: where it goes, the text as the editor holds it, the
// editor's tab width, and whether the charset declaration is made Shift_JIS first.
struct ColourPageWriteRequest {
  QString path;
  QString text;
  int tabWidth = 8;
  bool rewriteCharset = false;
};
