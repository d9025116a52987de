/*
 * Carries out the jumps between the daily tally, the QSO list and the place tally. Jump sends a
 * source and target pair to one of six handlers. Each handler checks the source index and derives
 * a key from that row. It then looks for the matching row in the target tally's Rows() table or in
 * the QSO store. Only on a match does it make the target page current and scroll to the row. QSO
 * columns are stored as CP932 bytes and are decoded before any comparison with the tallies'
 * QString cells.
 */
#include "ResultListJumps.h"

#include <QTabWidget>

#include "Cp932.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "TallyListPage.h"

ResultListJumps::ResultListJumps(QTabWidget *pages, TallyListPage *daily, QsoDataPage *qso, TallyListPage *places,
                                 const QsoList &store, QObject *parent)
    : QObject(parent), pages_(pages), daily_(daily), qso_(qso), places_(places), store_(store) {}

bool ResultListJumps::JumpsReady() const {
  // Hands the three sizes to ListsReadyForJump: the QSO page counts items, the two tallies count
  // rows.
  return ListsReadyForJump(daily_->RowCount(), qso_->ItemCount(), places_->RowCount());
}

// Compares pointers only: true just when `page` is the widget the tab widget currently shows.
bool ResultListJumps::IsShownPage(const QWidget *page) const { return pages_->currentWidget() == page; }

bool ResultListJumps::Jump(ReportList from, ReportList to, int row) {
  switch (from) {
    case ReportList::Daily:
      // The ternary tests Place first, and any other target goes through `&&`. So a target equal
      // to the source, or an unknown one, gives false and nothing moves. Example: Daily to Daily
      // is neither Place nor Qso, so the result is false.
      return to == ReportList::Place ? DailyToPlace(row) : to == ReportList::Qso && DailyToQso(row);
    case ReportList::Place:
      return to == ReportList::Daily ? PlaceToDaily(row) : to == ReportList::Qso && PlaceToQso(row);
    case ReportList::Qso:
      return to == ReportList::Place ? QsoToPlace(row) : to == ReportList::Daily && QsoToDaily(row);
    // An unknown source jumps nowhere.
    default:
      return false;
  }
}

void ResultListJumps::ShowDailyRow(int row) {
  // The page is made current before scrolling, so the row is positioned inside a list that is on
  // screen.
  pages_->setCurrentWidget(daily_);
  daily_->ShowRowAtTop(row);
}

void ResultListJumps::ShowPlaceRow(int row) {
  pages_->setCurrentWidget(places_);
  places_->ShowRowAtTop(row);
}

void ResultListJumps::ShowQsoRow(int row) {
  pages_->setCurrentWidget(qso_);
  qso_->ShowRowInView(row);
}

bool ResultListJumps::DailyToPlace(int dailyRow) {
  const std::vector<QStringList> &rows = daily_->Rows();
  // A negative index, or one past the end, fails before any page changes.
  if (dailyRow < 0 || dailyRow >= static_cast<int>(rows.size())) return false;
  const QStringList &row = rows[static_cast<size_t>(dailyRow)];
  // Column 1 of the daily row is the code looked up in the place tally. value() gives an empty
  // string for a row shorter than two cells instead of reading past it.
  const int found = FindPlaceRowByCode(places_->Rows(), row.value(1));
  if (found < 0) return false;
  ShowPlaceRow(found);
  return true;
}

bool ResultListJumps::DailyToQso(int dailyRow) {
  const std::vector<QStringList> &rows = daily_->Rows();
  if (dailyRow < 0 || dailyRow >= static_cast<int>(rows.size())) return false;
  // With no key, because the row cannot supply a date, time and code, nothing moves.
  const std::optional<QsoRowKey> key = QsoKeyOfDailyRow(rows[static_cast<size_t>(dailyRow)]);
  if (!key) return false;
  // A negative result from the store means no QSO has that date, time and code.
  const int found = store_.FindRow(key->date, key->time, key->code);
  if (found < 0) return false;
  ShowQsoRow(found);
  return true;
}

bool ResultListJumps::PlaceToDaily(int placeRow) {
  const std::vector<QStringList> &rows = places_->Rows();
  if (placeRow < 0 || placeRow >= static_cast<int>(rows.size())) return false;
  // The whole place row goes to FindDailyRowOfPlace, which chooses the daily row.
  const int found = FindDailyRowOfPlace(daily_->Rows(), rows[static_cast<size_t>(placeRow)]);
  if (found < 0) return false;
  ShowDailyRow(found);
  return true;
}

bool ResultListJumps::PlaceToQso(int placeRow) {
  const std::vector<QStringList> &rows = places_->Rows();
  if (placeRow < 0 || placeRow >= static_cast<int>(rows.size())) return false;
  const std::optional<QsoRowKey> key = QsoKeyOfPlaceRow(rows[static_cast<size_t>(placeRow)]);
  if (!key) return false;
  const int found = store_.FindRow(key->date, key->time, key->code);
  if (found < 0) return false;
  ShowQsoRow(found);
  return true;
}

bool ResultListJumps::QsoToPlace(int qsoRow) {
  // The QSO bounds come from the store's count, not from the page.
  if (qsoRow < 0 || qsoRow >= store_.Count()) return false;
  const QString code = Cp932Decode(store_.GetRow(qsoRow).ColumnView(EXTR));
  const int found = FindPlaceRowByCode(places_->Rows(), code);
  if (found < 0) return false;
  ShowPlaceRow(found);
  return true;
}

bool ResultListJumps::QsoToDaily(int qsoRow) {
  if (qsoRow < 0 || qsoRow >= store_.Count()) return false;
  const QsoRow &qso = store_.GetRow(qsoRow);
  // Both the code and the date are decoded so they can be compared with the daily tally's cells.
  const int found =
      FindDailyRowByCodeAndDate(daily_->Rows(), Cp932Decode(qso.ColumnView(EXTR)), Cp932Decode(qso.ColumnView(DATE2)));
  if (found < 0) return false;
  ShowDailyRow(found);
  return true;
}
