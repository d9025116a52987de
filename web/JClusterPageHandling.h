// J-Cluster mode's page handling: the decisions behind the events of the J-Cluster
// browser (EdgeBrowser2) and HandleJClusterPage, which pre-fills the search form and
// keeps a result page's text for the tally. Plain routines over JClusterState: the
// window (or JClusterSession) feeds them the browser's events and applies what they
// return to its controls and to the browser.
#pragma once

#include "JClusterPageRead.h"
#include "JClusterSite.h"
#include "JClusterState.h"
#include "SentForms.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// What the form pre-fill needs of the main window.
struct JClusterPageConditions {
  QDate start;      // DatePicker2
  QDate end;        // DatePicker1
  QString pattern;  // Edit24, as typed
  QString searchAddress = QString::fromLatin1(JClusterDefaultSearchAddress);
};

// Switching the mode on (CheckBox48) or "▲" (Button11): forgets that the search page
// was prepared. The browser then goes to the search address (Edit23's text).
void BeginJClusterSearch(JClusterState &state);

// Navigation starting: the status text to show, if any (" web2 ｱｸｾｽ中..." when the
// previous start was the search page and the page shown has no address: the user sends
// the search from the pre-filled page). decodedAddress is the address of the
// page shown when the navigation starts (DecodedBrowserAddress).
std::optional<QString> JClusterNavigationStarting(JClusterState &state, const QString &decodedAddress,
                                                  const JClusterSite &site);

struct JClusterCompletion {
  std::optional<QString> status;  // "J-Clucterﾌﾞﾗｳｻﾞ ｴﾗｰ%08X" on failure
  std::optional<QString> edit23;  // the decoded address, when it is not blank
  bool fetch = false;             // read the page (JClusterReadScript) in the browser
};

// Navigation completed, with the decoded address of the page now shown. A fetch is due
// for the site's search page until it has been prepared, then for its result pages;
// FetchedPageText is emptied when one is.
JClusterCompletion JClusterNavigationCompleted(JClusterState &state, bool success, int webErrorStatus,
                                               const QString &decodedAddress, const JClusterSite &site);

struct JClusterPageAction {
  QString pageToShow;              // the rewritten page: show it from a string
  // False: the page shown stays as it is, the site's, unfilled; a copy of it would not
  // send its forms as the site's page does (see PrefillJClusterPage).
  bool showPage = true;
  bool resultPage = false;         // Button11 enabled exactly when true
  bool enableStartButton = false;  // enable Button1 (only ever enables it)
  QString status;
};

// HandleJClusterPage: pre-fills the search forms of the page and of its frames (period,
// 1000 lines, the pattern of Edit24, HTML-escaped), recognises a result page by its seven
// header markers, adds a base element for the site, keeps the page's text as fetched in
// FetchedPageText and its lines in JClusterPageLines.
// pageText and the frames' markup: as JClusterReadScript reads them, with the marks of
// `markName` (JClusterPageRead.h), or plain markup when markName is empty.
JClusterPageAction HandleJClusterPage(const QString &pageText, JClusterState &state,
                                      const JClusterPageConditions &conditions,
                                      const std::vector<JClusterFrame> &frames = {}, const QString &markName = {});

// The steps of HandleJClusterPage. The lines-per-page list is the one select that a
// search form (a form with the period and pattern fields) sends and whose options
// show page sizes: texts (labels) that are mostly counts ("1,000件", "50"), or two of the
// site's usual sizes by value or by text with at least half the texts counts. Numbers
// as values alone never make a list of sizes: a list of places sends numbers too. Of
// several such selects, the one that can send 1000, else one that offers 1000, else the
// first. A select in a comment, a script or a template, of another form, or disabled
// itself or by a fieldset is never the list: the browser does not send it. A page may
// hold several search forms, each with its own list. The pre-fill leaves the enabled
// 1000 option of each list, and of every other list of sizes sent under the same name,
// as its only option marked selected, whatever the order and texts of the options and
// the spelling of their attributes; a list without an enabled 1000, a form where no list
// is found and every other select stay as they are. A field's markup inside an
// attribute's value or in the text of a script (a string, a JSON block, a template of
// its own), a style sheet or another text element is theirs and is not filled in: the
// page's scripts run as the site wrote them. Nor is one in a comment (an old form kept
// there) or in a template's content, nor a longer unquoted name (txt_QHTX).
QString PrefillJClusterSearchForm(const QString &page, const QDate &start, const QDate &end, const QString &pattern);
bool IsJClusterResultPage(const QString &page);
// What the search forms send as their lines per page: the page has neither a search
// form nor a lines list; 1000 (every value each sends under its list's name is its
// 1000); or anything else in one of them (another count, a second value of the same
// name that is not 1000, nothing because the list or its option is disabled or lies
// outside the form, a search form in which no lines list is found at all, or one that
// the markup holds and the browser does not build, as in a comment left open; a form
// found only in a comment is taken for an old one kept there when the page or one of
// its frames holds a search form). Markup held for the page's scripts (in a script, an
// attribute's value, a template) is no form of the page until a script writes it in. A
// frame written as srcdoc counts with the forms of its document; its markup is no part
// of the page's.
enum class LinesPerPage { NoSearchForm, Thousand, NotThousand };
LinesPerPage JClusterLinesPerPage(const QString &page);

// The page pre-filled (PrefillJClusterSearchForm), and each of its frames that holds a
// search form shown pre-filled in its place (as its srcdoc, resolving against the
// frame's address), with the lines per page of them all together: each frame as it
// shows after the fill, a frame that was not read (another site's, or its tag changed)
// by its srcdoc as written, if it has one. Each control of the copy keeps the form the
// browser gave it (a form attribute names it). Where the copy of a frame cannot, the
// frame shows the site's document and a search form in it counts as unable to send
// 1000; where the page's own copy cannot, formsKept is false: the page is to stay as the
// site's, and a search form in it or its frames counts the same. `markName` as for
// HandleJClusterPage.
struct JClusterPrefill {
  QString page;
  LinesPerPage lines = LinesPerPage::NoSearchForm;
  bool formsKept = true;
};
JClusterPrefill PrefillJClusterPage(const QString &page, const std::vector<JClusterFrame> &frames,
                                    const JClusterPageConditions &conditions, const QString &markName = {});

// What a form the browser sent sent as its lines per page: NoSearchForm for a form with
// neither the search fields nor a list of sizes; 1000 when it sent at least one value
// under its lines list's name and each is that list's 1000; else NotThousand (another
// count, a second list of the name, a value of no option, nothing at all, or no list).
LinesPerPage JClusterSentLinesPerPage(const SentForm &form);
// The browser sent forms at once (SentForms.h): when one of them is a search, whether
// it sent 1000 lines per page is what the next result page is warned about by, whatever
// the search page looked like when it was handled.
void JClusterFormsSent(JClusterState &state, const std::vector<SentForm> &forms);
// A base element for the site after every <head> of the page's markup: not one in an
// attribute's value or in the text of a script or another text element.
QString AddJClusterBaseElement(const QString &page, const QString &searchAddress);
// Lines at CR LF, CR or LF; a line break at the very end makes no empty last line.
QStringList SplitPageLines(const QString &text);
