// The colour-coded browser as text and decisions: what the address box opens, which
// page counts as a PDF, the zoom text, the call signs a tally row stands for, and the
// script that colours one call sign in a page.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "ReportList.h"

class QUrl;

class QsoList;

// Every "%%word%%" of a template (any letter case) replaced by `replacement`, from left
// to right; text between the placeholders stays.
QString ReplaceWordPlaceholder(const QString &urlTemplate, const QString &replacement);

// What the address box opens: "about:blank" for an empty box (blanks and control
// characters ignored) or "about:blank" itself; the box as typed when it begins with
// "https:/", "http:/" or "file:/" in exactly this letter case; otherwise the search
// template with the box's text, percent-encoded as UTF-8, in place of "%%word%%". The
// result is trimmed and stays Unicode (a character outside Shift-JIS is kept).
QString ColourBrowserTarget(const QString &addressBox, const QString &searchTemplate);

// The message for a target (ColourBrowserTarget) that is a file: address of something on
// the disk that is neither a file nor a folder (a FIFO, a socket, a device): the browser
// would wait in its open for a writer that may never come, and hold the program's end
// until one came. The address is resolved as the browser resolves it (FileAddressPath),
// and the message names the path it leads to. nullopt for every other target.
std::optional<QString> RefusedFileAddressText(const QString &target);

// "検索": the search template with every "%%word%%" removed, trimmed.
QString SearchSiteAddress(const QString &searchTemplate);

// The browser's address as the colour browser keeps it: every plus sign a blank, then
// every run of percent sequences the characters its UTF-8 bytes encode, a byte outside
// UTF-8 kept as "%XX" (HeldFolder::ShownName).
QString DecodeColourAddress(const QUrl &url);

// A decoded address whose file extension is ".pdf" in any letter case (a query or a
// fragment after it makes it no PDF).
bool IsPdfAddress(const QString &decodedAddress);

// The status-bar text of a failed navigation: "色分けﾌﾞﾗｳｻﾞ ｴﾗｰ" and the web error
// status as eight upper-case hexadecimal digits.
QString ColourBrowserErrorText(int webErrorStatus);

// The text as a JavaScript regular expression that matches exactly that text.
QString EscapeRegExpSource(const QString &text);

// The script that colours every occurrence of a call sign (any letter case, also
// inside longer words) in the text of the page's body, outside text areas, inputs,
// scripts and style sheets: each match is wrapped in a span with the inline style
// "color:" + style. The call sign and the style reach the script as JSON strings and
// the match as text nodes, so no text of the call sign, the style or the page is ever
// read as script or markup.
QString ColourScript(const QString &callSign, const QString &style);

// One script per distinct call sign of a sorted list: an entry equal to the one before
// it (letter case counts) and an empty entry give none.
QStringList ColourScripts(const QStringList &sortedCalls, const QString &style);

// The tally row a colour browse starts from (texts as the list shows them, CP932).
struct ColourRow {
  ReportList list = ReportList::Daily;  // ReportList::Daily or ReportList::Place
  std::string firstColumn;              // "No" ("計" on the total row)
  std::string code;                     // "コード"
  std::string date;                     // "年月日" (daily tally only)
  std::string qsoCount;                 // "交信数"
};

// The call signs (up to their first "/") of the QSO rows a tally row counts, in row
// number order: every row for the total row "計"; from the daily tally the rows whose
// DATE2 and EXTR joined equal the row's date and code joined, from the tally by place
// those whose EXTR equals the code (any other list has no key). Nothing when the row's
// QSO count is not above 0 or its key is empty. The store is sorted by row number first
// (as the list shows it afterwards).
QStringList CollectColourCalls(QsoList &store, const ColourRow &row);

// Sorts a call list as the platform's string list does: ascending, letter case
// ignored, in the user's language; equal entries end next to each other.
void SortColourCallList(QStringList &calls);
