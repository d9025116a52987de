// J-Cluster mode's page handling: the decisions behind the events of the J-Cluster
// browser (EdgeBrowser2) and HandleJClusterPage, which pre-fills the search form and
// keeps a result page's text for the tally. Plain routines over JClusterState: the
// window (or JClusterSession) feeds them the browser's events and applies what they
// return to its controls and to the browser.
#pragma once

#include "JClusterSite.h"
#include "JClusterState.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// The script that fetches a loaded page.
inline constexpr char JClusterFetchScript[] = "document.documentElement.outerHTML;";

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
  bool fetch = false;             // run JClusterFetchScript in the browser
};

// Navigation completed, with the decoded address of the page now shown. A fetch is due
// for the site's search page until it has been prepared, then for its result pages;
// FetchedPageText is emptied when one is.
JClusterCompletion JClusterNavigationCompleted(JClusterState &state, bool success, int webErrorStatus,
                                               const QString &decodedAddress, const JClusterSite &site);

// The page text of a script result: the string value of the JSON result, empty when the
// result does not parse or is no string; nullopt when the script failed (errorCode != 0)
// and nothing is to be handled.
std::optional<QString> JClusterScriptResultText(int errorCode, const QString &resultJson);

struct JClusterPageAction {
  QString pageToShow;              // the rewritten page: show it from a string
  bool resultPage = false;         // Button11 enabled exactly when true
  bool enableStartButton = false;  // enable Button1 (only ever enables it)
  QString status;
};

// HandleJClusterPage: pre-fills the search form of the page (period, 1000 lines, the
// pattern of Edit24, HTML-escaped), recognises a result page by its seven header
// markers, adds a base element for the site, keeps the page's text as fetched in
// FetchedPageText and its lines in JClusterPageLines.
JClusterPageAction HandleJClusterPage(const QString &pageText, JClusterState &state,
                                      const JClusterPageConditions &conditions);

// The steps of HandleJClusterPage. The lines-per-page list is the one select that the
// search form (the form with the period and pattern fields) sends and whose options
// show page sizes: texts (labels) that are mostly counts ("1,000件", "50"), or two of the
// site's usual sizes by value or by text with at least half the texts counts. Numbers
// as values alone never make a list of sizes: a list of places sends numbers too. Of
// several such selects, the one that can send 1000, else one that offers 1000, else the
// first. A select in a comment, a script or a template, of another form, or disabled
// itself or by a fieldset is never the list: the browser does not send it. The pre-fill
// leaves the enabled 1000 option of the list, and of every other list of sizes sent
// under the same name, as its only option marked selected, whatever the order and texts
// of the options and the spelling of their attributes; a list without an enabled 1000,
// a page where no list is found and every other select stay as they are.
QString PrefillJClusterSearchForm(const QString &page, const QDate &start, const QDate &end, const QString &pattern);
bool IsJClusterResultPage(const QString &page);
// What the search form sends as its lines per page: the page has neither the search
// form nor a lines list; 1000 (every value sent under the list's name is its 1000); or
// anything else (another count, a second value of the same name that is not 1000,
// nothing because the list or its option is disabled or lies outside the form, a search
// form in which no lines list is found at all, or one that the markup holds and the
// browser does not build).
enum class LinesPerPage { NoSearchForm, Thousand, NotThousand };
LinesPerPage JClusterLinesPerPage(const QString &page);
QString AddJClusterBaseElement(const QString &page, const QString &searchAddress);
// Lines at CR LF, CR or LF; a line break at the very end makes no empty last line.
QStringList SplitPageLines(const QString &text);
