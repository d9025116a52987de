// Web look-ups of a list row or of the sheet's word: the word a look-up takes, reshaped
// for its kind, percent-encoded as UTF-8 and put into the user's address template, and
// the address opened in the chosen browser. The result lists and the sheet window share
// this one road.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "BrowserLauncher.h"

// What a look-up looks for, and so which template it fills.
enum class WebLookupMode {
  Licence = 0,    // licence information of the call sign (URLSoumu)
  CallSign = 1,   // web search of the call sign (URLSearch)
  Qth = 2,        // web search of the QTH (URLSearch)
  PlaceName = 3,  // web search of the place name (URLSearch)
  Blog = 4,       // own web log of the row's date (URLMyBlog)
  QthMap = 5,     // map search of the QTH (URLMap)
  PlaceMap = 6,   // map search of the place name (URLMap)
};

// Whose word a look-up takes.
enum class WebLookupSource {
  DailyTally = 1,   // the selected row of the daily tally
  QsoList = 2,      // the selected row of the QSO list
  PlaceTally = 3,   // the selected row of the tally by place
  SheetWord = 999,  // the word the sheet window hands over
};

// The address templates of the settings page "その他".
struct WebLookupTemplates {
  QString soumu;   // URLSoumu: licence information, "%%word%%" = call sign
  QString search;  // URLSearch: web search
  QString map;     // URLMap: map search
  QString blog;    // URLMyBlog: own web log, "%%yyyy%%", "%%yy%%", "%%mm%%", "%%dd%%"
};

// What the chosen row gives (empty when the list has no selected row).
struct WebLookupRow {
  QString call;   // CALLS of the QSO list's selected row
  QString qth;    // QTH of the QSO list's selected row
  QString place;  // the place name: "運用地" of the daily tally or the tally by place, the
                  // tally-by-place name of the QSO row's place code, or the sheet's word
  QString date;   // "yyyy/mm/dd" of the row
};

// The look-up word percent-encoded as UTF-8: letters, digits and ! $ ' ( ) * - . @ _
// stay, a blank becomes "+", everything else "%XX" per byte.
QString EncodeLookupWord(const QString &word);

// Every date placeholder (any letter case) replaced by its part of "yyyy/mm/dd"; a part
// beyond the end of the date is empty.
QString FillDateTemplate(const QString &urlTemplate, const QString &date);

// The call sign is Japanese: its first two characters are JA, JD, JE-JS, 7J-7N or 8J-8N.
bool IsJapaneseLicenceCall(const QString &upperCall);

// A QTH cut before a blank, "*", "移動", "ﾓｰﾋﾞﾙ", "モービル", "mobile" and "道の駅", trimmed.
QString QthLookupWord(const QString &qth);

// A place name reshaped: a "*" part with its area mark dropped, and the road-station
// form "place ( station )" made into three phrases joined by «"+"» ending in "道の駅".
QString PlaceLookupWord(const QString &place);

// The filled template of a look-up. Words are always percent-encoded as UTF-8, whatever
// "代入文のｴﾝｺｰﾄﾞを行う" says: raw Shift-JIS bytes would break the address on its way to
// the browser. Nothing when the look-up has nothing to look up (no template, no word).
std::optional<QString> WebLookupAddress(WebLookupMode mode, WebLookupSource source, const WebLookupTemplates &templates,
                                        const WebLookupRow &row);

// The filled template as an address: nothing also when it is not an http(s) address that
// parses.
std::optional<QUrl> WebLookupUrl(WebLookupMode mode, WebLookupSource source, const WebLookupTemplates &templates,
                                 const WebLookupRow &row);

enum class WebLookupResult {
  NothingToLookUp,  // no template or no word
  NotAnAddress,     // the filled template is not an http(s) address that parses
  NotStarted,       // the chosen browser is missing or could not be started
  Opened,
};

// The look-up opened in the chosen browser, the address as the browser's one argument.
WebLookupResult OpenWebLookupInBrowser(BrowserChoice browser, WebLookupMode mode, WebLookupSource source,
                                       const WebLookupTemplates &templates, const WebLookupRow &row);

// An address typed by the user (the home address, a link): only an http(s) address
// that parses.
std::optional<QUrl> OpenableAddress(const QString &address);
