// Jumps between the three result lists: from a row of the daily tally (ListView1), the
// QSO list (ListView2) or the tally by place (ListView3) to the matching row of another
// list, chosen by a double click (or Enter) with SHIFT and CTRL, or by a context menu.
// The tally lists are given as their model rows (caption, then sub-items; UTF-16), the
// last two of which are the blank row and the total row "    計".
//
// Codes and dates match whole: a code that is part of another ("1234" in "11234-T")
// never finds the other's row.
#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "ReportList.h"

// What a double click on a row does: a jump to the matching row of another result list,
// the row's area sheet, or nothing (no list and no area sheet).
struct DoubleClickAction {
  std::optional<ReportList> jumpTo;
  bool areaSheet = false;
  bool operator==(const DoubleClickAction &) const = default;
};

// What a double click on `source` (ReportList::Daily, Qso or Place) does with the keys
// held (CTRL and SHIFT together do nothing; SHIFT on the QSO list does nothing).
DoubleClickAction JumpOfDoubleClick(ReportList source, bool shift, bool ctrl);

// Any jump needs both tally lists to hold more than their two closing rows and the QSO
// list at least one row.
bool ListsReadyForJump(int dailyRows, int qsoRows, int placeRows);

// A tally row's cell, trimmed of blanks and control characters at both ends (the
// full-width blank stays); empty when the row has no such cell.
QString TrimmedCell(const QStringList &row, int column);

// The area sheet of a tally row (SHIFT + double click): only a row with a caption and
// a "QSOs/h" value, so the blank row and places without QSOs open nothing.
bool AreaSheetOfRowAllowed(const QStringList &row);

// ListView3 row whose code cell equals `code` exactly, untrimmed (the blank row for an
// empty code when no place row has one); -1 when none.
int FindPlaceRowByCode(const std::vector<QStringList> &placeRows, const QString &code);

// ListView1 row of a place's last operating day: the first daily row (the closing two
// left out) whose trimmed code, place name and date, joined, equal those of the place
// row ("コード", "運用地", "最終年月日"); -1 when none or when that key is empty.
int FindDailyRowOfPlace(const std::vector<QStringList> &dailyRows, const QStringList &placeRow);

// ListView1 row (the closing two left out) whose code and date equal `code` and `date`
// exactly, untrimmed; -1 when none or `date` is empty.
int FindDailyRowByCodeAndDate(const std::vector<QStringList> &dailyRows, const QString &code, const QString &date);

// What the QSO store is searched for (QsoList::FindRow), as CP932.
struct QsoRowKey {
  std::string date;
  std::string time;  // "*" = any time
  std::string code;
};
// From a daily row: its trimmed date, start time and code; nullopt for an empty date
// (the blank and total rows).
std::optional<QsoRowKey> QsoKeyOfDailyRow(const QStringList &row);
// From a place row: its trimmed last date and code, any time; nullopt for a place not
// operated yet.
std::optional<QsoRowKey> QsoKeyOfPlaceRow(const QStringList &row);

// Item states of the tally lists' context menus for the selected row; nullopt for the
// blank row, which gets no menu.
struct TallyMenuState {
  bool jumps = false;      // the row is not the total row: the jump items
  bool placeName = false;  // a place name: look-ups by it
  bool date = false;       // a date: the period transfers, the colour browsing
};
std::optional<TallyMenuState> TallyMenuStateOfRow(const QStringList &row);
