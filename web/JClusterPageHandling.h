// J-Cluster mode's page handling: the decisions behind the events of the J-Cluster
// browser (EdgeBrowser2) and HandleJClusterPage, which pre-fills the search form and
// keeps a result page's text for the tally. Plain routines over JClusterState: the
// window (or JClusterSession) feeds them the browser's events and applies what they
// return to its controls and to the browser.
#pragma once

#include "JClusterSite.h"
#include "JClusterState.h"
#include "SentForms.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// The script that fetches a loaded page.
inline constexpr char JClusterFetchScript[] = "document.documentElement.outerHTML;";

// The form each control of a document belongs to, as the browser built them: for every
// input, select, text area and button in document order, the index of its form among
// the document's forms, or -1. A document read back as markup does not always say so
// (a form whose start tag stood inside a table).
#define KESTOVA_FORM_OWNERS_FUNCTION                                            \
  "(doc => { const forms = Array.from(doc.forms);"                              \
  " return Array.from(doc.querySelectorAll('input, select, textarea, button')," \
  "  control => forms.indexOf(control.form)); })"
inline constexpr char JClusterFormOwnersScript[] = KESTOVA_FORM_OWNERS_FUNCTION "(document)";

// The script that reads, after the fetch, the documents of the page's inline frames
// (a search form may live in one): each frame's src attribute, the address its document
// resolves links against, its markup (null when the page may not read it: another
// site's), the forms of its controls and its own frames, in the order of the frames' tags.
inline constexpr char JClusterFramesScript[] =
    "(function framesOf(doc) {"
    " return Array.from(doc.querySelectorAll('iframe'), frame => {"
    "  let inner = null;"
    "  try { inner = frame.contentDocument; } catch (e) {}"
    "  return {src: frame.getAttribute('src') || '', address: inner ? inner.baseURI : '',"
    "   html: inner && inner.documentElement ? inner.documentElement.outerHTML : null,"
    "   owners: inner ? " KESTOVA_FORM_OWNERS_FUNCTION
    "(inner) : [],"
    "   frames: inner ? framesOf(inner) : []};"
    " });"
    "})(document)";

// A frame of a fetched page, as JClusterFramesScript reads it.
struct JClusterFrame {
  QString src;                        // its src attribute as written
  QString address;                    // the address its document resolves links against
  std::optional<QString> html;        // its document's markup; none when it may not be read
  std::vector<JClusterFrame> frames;  // that document's own frames
  std::vector<int> formOwners;        // its controls' forms (JClusterFormOwnersScript)
};
// The forms of the controls from JClusterFormOwnersScript's result; none when it failed.
std::vector<int> JClusterFormOwnersOf(int errorCode, const QString &resultJson);
// The frames of the script's result; none when it failed or gave no list.
std::vector<JClusterFrame> JClusterFramesOf(int errorCode, const QString &resultJson);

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

// HandleJClusterPage: pre-fills the search forms of the page and of its frames (period,
// 1000 lines, the pattern of Edit24, HTML-escaped), recognises a result page by its seven
// header markers, adds a base element for the site, keeps the page's text as fetched in
// FetchedPageText and its lines in JClusterPageLines.
// formOwners: the forms of the page's controls as the browser built them
// (JClusterFormOwnersScript), for a form the markup read back loses its controls from.
JClusterPageAction HandleJClusterPage(const QString &pageText, JClusterState &state,
                                      const JClusterPageConditions &conditions,
                                      const std::vector<JClusterFrame> &frames = {},
                                      const std::vector<int> &formOwners = {});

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
// by its srcdoc as written, if it has one. formOwners: the forms of the page's controls
// as the browser built them (JClusterFormOwnersScript; a frame's are its own).
struct JClusterPrefill {
  QString page;
  LinesPerPage lines = LinesPerPage::NoSearchForm;
};
JClusterPrefill PrefillJClusterPage(const QString &page, const std::vector<JClusterFrame> &frames,
                                    const JClusterPageConditions &conditions, const std::vector<int> &formOwners = {});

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
