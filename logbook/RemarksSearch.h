// Remarks search from the QSO list ("( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks
// ｴﾘｱ別集計(+色分け)"): the QSO rows from the chosen row's record number on whose
// Remarks equal the row's Remarks, or contain a text the user typed in the search
// dialog, tallied by area; their call signs go to the colour-coded browser.
//
// What the search decides and finds, and the lines of the area sheet that belong
// to it (the title, the span line and the ranking of the found call signs), are
// routines here; the band table and histogram between them are the area tally's.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <string>
#include <string_view>
#include <vector>

class QsoList;

// Without the blanks and control characters (up to U+0020) at both ends, as the
// platform's trim of UTF-16 text (a full-width blank stays).
QString TrimBlanks(const QString &text);

// What "( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)" of the QSO list runs
// after the search dialog.
struct RemarksSearchChoice {
  bool run = false;        // false: nothing is tallied
  QString text;            // RemarksSearchText to search for
  bool substring = false;  // RemarksSubstring: Remarks containing the text
};
// rowRemarks: RemarksSearchText as the menu's opening handler set it (the row's
// Remarks); accepted: the dialog closed with Enter or "OK" (false for Esc); typed:
// the dialog's word box. Nothing runs after Esc or for a word edited down to blanks.
// A word that differs from the row's Remarks is searched as a part of the Remarks,
// also when the row's Remarks are empty.
RemarksSearchChoice ChooseRemarksSearch(const QString &rowRemarks, bool accepted, const QString &typed);

struct RemarksSearchQuery {
  QString text;            // RemarksSearchText (trimmed)
  bool substring = false;  // RemarksSubstring
  bool remarks1 = true;    // RadioButton1 "Remarks１" checked: search RMK1, else RMK2
  int fromRecordNo = 0;    // the number in PopupRecNo: rows with a lower NUM are left out
};

// What the search finds in the QSO store.
struct RemarksSearchRows {
  std::vector<int> rows;           // the chosen rows, in row order
  std::vector<std::string> calls;  // RemarksCallList: the call of each chosen row whose
                                   // QSOS reads as "%d %s %d", in row order, repeats kept
  QStringList colourCalls;         // ColourCallList: those calls up to the first "/",
                                   // sorted when there is more than one
  QString earliest, latest;        // local date-times "yyyy/MM/dd hh:mm:ss" of the rows
  std::string firstDateTime;       // least and greatest "DATE2 TIME2" text (byte order)
  std::string lastDateTime;
};

// The decimal number at the start of a text (leading blanks skipped), 0 when none.
int LeadingNumber(std::string_view text);

// The rows whose trimmed Remarks equal the text (or contain it, with substring),
// compared as UTF-16 text with case, and whose NUM is not below fromRecordNo.
// Times marked "U" (UTC) become local times of `local`.
RemarksSearchRows FindRemarksRows(const QsoList &store, const RemarksSearchQuery &query,
                                  const QTimeZone &local = QTimeZone::systemTimeZone());

// The sheet's title: "KESTOVA [ " + my call + word + " ]" ("   J-Cluster" after a
// J-Cluster tally). The word is the search text in CP932, the part between its first
// two "%" when it has them, a blank in front when a call precedes it and the word
// starts with neither "/" nor a blank. CP932.
std::string RemarksSearchTitle(const QString &searchText, std::string_view myCall, bool jclusterMode);
// The place key of the search: the row's trimmed NUM + "$$$_1_$$$", which equals no
// place code.
std::string RemarksSearchPlaceKey(std::string_view num);

// "DATE2 TIME2" of a row as a local "yyyy/MM/dd hh:mm:ss": the zone letter dropped and
// ":00" added; a UTC time ("U") read, taken as UTC and converted to `local`. A UTC time
// that does not read stays as written, with *unread set when given.
QString RemarksLocalDateTime(std::string_view dateTime, const QTimeZone &local, bool *unread = nullptr);

// The time the found rows span, in whole minutes (at least 1). badTimes when a time
// does not read as a date and time: the window shows "日時フォーマットが不正です(2)" and
// the rate is taken over one minute.
struct RemarksSpan {
  int minutes = 1;
  bool badTimes = false;
};
RemarksSpan RemarksSearchSpan(const QString &earliest, const QString &latest);
QString RemarksBadTimesText();

// The sheet's second line: "first - last QRV=hh:mm QSOs/h=rate" ("QRVs/h=" after a
// J-Cluster tally), with the span's hours and minutes and the found rows per hour.
std::string RemarksSpanLine(const RemarksSearchRows &found, const RemarksSpan &span, bool jclusterMode);

// The ranking of the found call signs that ends the sheet: a line of one blank, the
// header, then per count of QSOs the calls that have it, ten columns each, up to five
// to a line, with a shared competition rank. limit: the item of ComboBox1 ("ALL" = 0,
// no limit) counts call signs. CP932 lines.
std::vector<std::string> RemarksRankingLines(const std::vector<std::string> &calls, int limit, bool jclusterMode);
// ComboBox1's item as a limit: its decimal number, 0 for "ALL".
int RankingLimit(const QString &item);

// The whole area sheet of the search: title, span line, the area tally's lines
// (band table, time spans, histogram), ranking; CR LF between lines. CP932.
std::string RemarksSearchSheet(const std::string &title, const std::string &spanLine,
                               const std::vector<std::string> &areaLines, const std::vector<std::string> &rankingLines);
