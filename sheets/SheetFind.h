// Finding a word in a sheet of the sheet window: every hit at once (each is marked
// yellow by the window), F3 / SHIFT+F3 stepping through the hits, the status line of
// the window, and the word the search dialog offers at the caret.
//
// Positions are those of the sheet's text document: UTF-16 units, a line break
// counting as one character, so a hit covers whole characters of kanji and half-width
// kana alike.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct SheetHit {
  int start = 0;
  int length = 0;
  bool operator==(const SheetHit &) const = default;
};

// Every occurrence of word in text, in text order; the search goes on after the end of
// each hit, so hits never overlap ("aa" in "aaaa" gives 0 and 2). Case-insensitive
// unless caseSensitive (CharCase). An empty word finds nothing.
std::vector<SheetHit> FindAllInSheet(const QString &text, const QString &word, bool caseSensitive);

// The hit lists AwardSheetHits / AreaSheetHits keep one entry "%20d%20d" per hit.
QString HitEntry(const SheetHit &hit);
QStringList HitEntries(const std::vector<SheetHit> &hits);
// Entries that do not read as two numbers are skipped.
std::vector<SheetHit> HitsFromEntries(const QStringList &entries);

// One F3 (forward) or SHIFT+F3 (backward) step from the current selection. The hits
// are first clamped to the current text (they describe the text of the search, which
// the user may have edited since), so the selection never leaves the text. nullopt
// when there are no hits.
struct HitStep {
  int index = 0;       // 0-based number of the hit selected
  SheetHit selection;  // start and length to select
  bool beep = false;   // the step wrapped around from a selected last / first hit
};
std::optional<HitStep> StepToHit(const std::vector<SheetHit> &hits, int selectionStart, int selectionLength,
                                 bool backward, int textLength);

// The status line after a search: "%-110s[ %3d/%-3d ]" of " 検索数 %d 件  \"%s\"", the
// hit number 1 (0 without hits) and the count.
QString FindStatusText(int count, const QString &word);
// After a step: the first 110 characters of the current status, padded to 110, and the
// bracket with the hit number (1-based) and the count.
QString StepStatusText(const QString &currentStatus, int hitNumber, int count);

// The word the search dialog offers when the sheet has no selection: in the caret's
// line (caretColumn = caret position - the line's first position), the run of
// characters around the character after the caret up to a blank, "/", "-", "／",
// U+3000 or a line break, then without "(", ")", "[", "]" and blanks at its ends.
QString WordAtCaret(const QString &line, int caretColumn);
