// Web and map look-ups of a word of the sheet: the word at the caret, its cleaning into
// a search phrase, and the call-sign test that sends a call sign to the web search even
// from the map item. The address is built and opened by the result lists' look-up, with
// the sheet's word as its word.
#pragma once

#include <QString>

// The default of MatchScript_F ([CallPickup]).
QString DefaultCallSignPattern();

// The word around a caret in one line of the sheet; `caret` is the index in `line` of
// the character just after the caret. Words end at " ", "/", "-", "／", "　", CR and LF;
// a caret just before a separator takes the word after it, a caret at the end of the
// line the line's last word.
QString LookupWordAtCaret(const QString &line, int caret);

// The search phrase of a captured word: double quotes, parentheses (also full-width),
// slashes, "※", "─" and ideographic spaces become blanks, runs of blanks one blank, the
// ends are trimmed, and every inner blank becomes «" "», so that each word of a phrase
// stands in quotes once the whole phrase is quoted.
QString CleanLookupWord(const QString &word);

// The first match (the whole match) of the call-sign pattern in the word, ignoring case;
// empty when there is none or the pattern does not compile.
QString FindCallSign(const QString &word, const QString &pattern);

enum class LookupTemplate {
  None,       // nothing is looked up
  WebSearch,  // the template beside "検索ｻｲﾄ" (Edit16, URLSearch)
  Map,        // the template beside "ﾏｯﾌﾟ情報" (Edit17, URLMap)
};

struct SheetLookup {
  LookupTemplate which = LookupTemplate::None;
  QString word;  // the word to look up (WebSearchWord)
};

// What "( &W ) Web検索" (mapItem false) or "( &M ) ﾏｯﾌﾟ検索" (mapItem true) looks up:
// `captured` is the selected text, or else the word at the caret.
SheetLookup ChooseSheetLookup(const QString &captured, bool mapItem, const QString &callSignPattern);
