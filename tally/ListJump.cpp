/*
 * Decides what a double click or context menu on a result list does and finds the target row. The
 * tally lists arrive as model rows whose last two are the blank and total rows, so the daily-row
 * searches stop before them through DataRowCount. Trimmed cells build the keys: a place row finds
 * its daily row by the joined code, name and date, and either tally row gives a CP932 QsoRowKey
 * for the QSO store search. Menu states come from the caption, name and date cells alone.
 */
#include "ListJump.h"

#include "Cp932.h"
#include "TallyItem.h"

namespace {

// A column beyond the row's cells reads as an empty string instead of indexing past the row.
QString Cell(const QStringList &row, int column) { return column < row.size() ? row[column] : QString(); }

// Rows of a tally list before its blank and total rows.
int DataRowCount(const std::vector<QStringList> &rows) {
  // Example: 5 rows give 3 data rows; with two rows or fewer there is no data row and the
  // subtraction is never done.
  return rows.size() > 2 ? static_cast<int>(rows.size()) - 2 : 0;
}

const QString kTotalCaption = QStringLiteral("計");

}  // namespace

DoubleClickAction JumpOfDoubleClick(ReportList source, bool shift, bool ctrl) {
  const DoubleClickAction nothing, areaSheet{std::nullopt, true};
  const auto to = [](ReportList list) { return DoubleClickAction{list}; };
  if (shift && ctrl) return nothing;
  switch (source) {
    case ReportList::Daily:
      // A plain double click on the daily list goes to the QSO list, CTRL goes to the place list,
      // and SHIFT opens the area sheet.
      return shift ? areaSheet : to(ctrl ? ReportList::Place : ReportList::Qso);
    case ReportList::Place:
      return shift ? areaSheet : to(ctrl ? ReportList::Qso : ReportList::Daily);
    case ReportList::Qso:
      return shift ? nothing : to(ctrl ? ReportList::Place : ReportList::Daily);
    default:
      return nothing;
  }
}

bool ListsReadyForJump(int dailyRows, int qsoRows, int placeRows) {
  // The tally counts include their blank and total rows, hence more than 2; the QSO list needs
  // only one row.
  return dailyRows > 2 && placeRows > 2 && qsoRows >= 1;
}

QString TrimmedCell(const QStringList &row, int column) {
  const QString text = Cell(row, column);
  // Characters up to U+0020 (controls and the ASCII blank) are stripped; the full-width blank
  // U+3000 lies above that range and stays.
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 0x20) ++begin;
  while (end > begin && text[end - 1].unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

bool AreaSheetOfRowAllowed(const QStringList &row) {
  return !TrimmedCell(row, TcNo).isEmpty() && !TrimmedCell(row, TcRate).isEmpty();
}

int FindPlaceRowByCode(const std::vector<QStringList> &placeRows, const QString &code) {
  for (size_t i = 0; i < placeRows.size(); ++i)
    if (Cell(placeRows[i], TcCode) == code) return static_cast<int>(i);
  return -1;
}

int FindDailyRowOfPlace(const std::vector<QStringList> &dailyRows, const QStringList &placeRow) {
  const QString key = TrimmedCell(placeRow, TcCode) + TrimmedCell(placeRow, TcName) + TrimmedCell(placeRow, TcDate);
  // An empty key would match any daily row whose three cells are empty, so it is refused.
  if (key.isEmpty()) return -1;
  const int rows = DataRowCount(dailyRows);
  for (int i = 0; i < rows; ++i) {
    const QStringList &row = dailyRows[static_cast<size_t>(i)];
    if (TrimmedCell(row, TcCode) + TrimmedCell(row, TcName) + TrimmedCell(row, TcDate) == key) return i;
  }
  return -1;
}

int FindDailyRowByCodeAndDate(const std::vector<QStringList> &dailyRows, const QString &code, const QString &date) {
  if (date.isEmpty()) return -1;
  const int rows = DataRowCount(dailyRows);
  for (int i = 0; i < rows; ++i) {
    const QStringList &row = dailyRows[static_cast<size_t>(i)];
    if (Cell(row, TcCode) == code && Cell(row, TcDate) == date) return i;
  }
  return -1;
}

std::optional<QsoRowKey> QsoKeyOfDailyRow(const QStringList &row) {
  const QString date = TrimmedCell(row, TcDate);
  if (date.isEmpty()) return std::nullopt;
  // The start time pins the search to the run's first QSO, whereas a place row only knows its last
  // date and searches with "*".
  return QsoRowKey{Cp932Encode(date), Cp932Encode(TrimmedCell(row, TcFirst)), Cp932Encode(TrimmedCell(row, TcCode))};
}

std::optional<QsoRowKey> QsoKeyOfPlaceRow(const QStringList &row) {
  const QString date = TrimmedCell(row, TcDate);
  if (date.isEmpty()) return std::nullopt;
  return QsoRowKey{Cp932Encode(date), "*", Cp932Encode(TrimmedCell(row, TcCode))};
}

std::optional<TallyMenuState> TallyMenuStateOfRow(const QStringList &row) {
  const QString caption = TrimmedCell(row, TcNo);
  if (caption.isEmpty()) return std::nullopt;
  TallyMenuState state;
  // The total row's caption trims to "計", so it gets no jump items.
  state.jumps = caption != kTotalCaption;
  state.placeName = !TrimmedCell(row, TcName).isEmpty();
  state.date = !TrimmedCell(row, TcDate).isEmpty();
  return state;
}
