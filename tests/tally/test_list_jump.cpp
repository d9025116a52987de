// Jumps between the result lists: the target of a double click for every source list and
// key combination, and the rows the jumps land on, with codes that are part of other
// codes ("1234" in "11234-T", "0101" in "010101").
#include "ListJump.h"
#include "TallyItem.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

QStringList Row(std::initializer_list<const char *> cells) {
  QStringList row;
  for (const char *c : cells) row << QString::fromUtf8(c);
  while (row.size() < TallyColumnCount) row << QString();
  return row;
}

// The blank and total rows; the total row of the tally by place shows the earliest of
// the last dates, the daily one no date.
std::vector<QStringList> WithClosingRows(std::vector<QStringList> rows, const char *totalDate) {
  rows.push_back(Row({}));
  rows.push_back(Row({"    計", "", "", "  12.00", totalDate}));
  return rows;
}

TEST(ListJump, DoubleClickTargets) {
  const DoubleClickAction none, sheet{std::nullopt, true};
  const DoubleClickAction toDaily{ReportList::Daily}, toQso{ReportList::Qso}, toPlace{ReportList::Place};
  struct Case {
    ReportList source;
    bool shift, ctrl;
    DoubleClickAction jump;
  } cases[] = {
      {ReportList::Daily, false, false, toQso},   {ReportList::Daily, false, true, toPlace},
      {ReportList::Daily, true, false, sheet},    {ReportList::Daily, true, true, none},
      {ReportList::Place, false, false, toDaily}, {ReportList::Place, false, true, toQso},
      {ReportList::Place, true, false, sheet},    {ReportList::Place, true, true, none},
      {ReportList::Qso, false, false, toDaily},   {ReportList::Qso, false, true, toPlace},
      {ReportList::Qso, true, false, none},       {ReportList::Qso, true, true, none},
  };
  for (const Case &c : cases)
    EXPECT_EQ(JumpOfDoubleClick(c.source, c.shift, c.ctrl), c.jump)
        << static_cast<int>(c.source) << " shift " << c.shift << " ctrl " << c.ctrl;
  EXPECT_TRUE(ListsReadyForJump(3, 1, 3));
  EXPECT_FALSE(ListsReadyForJump(2, 1, 3));  // only the closing rows
  EXPECT_FALSE(ListsReadyForJump(3, 1, 2));
  EXPECT_FALSE(ListsReadyForJump(3, 0, 3));
}

// The tally by place and the daily tally of a few places whose codes contain each other.
const std::vector<QStringList> kPlaces = WithClosingRows(
    {
        Row({"     1", "11234-T", "長い町", "   5.00", "2024/05/02"}),
        Row({"     2", "1234", "短い町", "   3.00", "2024/05/03"}),
        Row({"     3", "010101", "区", "   2.00", "2024/05/01"}),
        Row({"     4", "0101", "市", "", ""}),  // not operated yet
    },
    "2024/04/30");
const std::vector<QStringList> kDaily = WithClosingRows(
    {
        Row({"     1", "11234-T", "長い町", "   5.00", "2024/05/02", "10:00J", "11:00J"}),
        Row({"     2", "1234", "短い町", "   1.00", "2024/05/02", "12:00J", "12:30J"}),
        Row({"     3", "1234", "短い町", "   3.00", "2024/05/03", "09:00J", "09:10J"}),
        Row({"     4", "010101", "区", "   2.00", "2024/05/01", "08:00J", "08:05J"}),
        Row({"     5", "", "", "   1.00", "2024/05/01", "07:00J", "07:00J"}),  // QSOs without a code
    },
    "");

TEST(ListJump, RowsFoundByTheWholeCode) {
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, "1234"), 1);
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, "11234-T"), 0);
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, "0101"), 3);
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, "123"), -1);
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, ""), 4);        // no code: the blank row
  EXPECT_EQ(FindPlaceRowByCode(kPlaces, " 1234"), -1);  // exactly, untrimmed

  // A place's last operating day.
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[0]), 0);
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[1]), 2);
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[2]), 3);
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[3]), -1);  // never operated: no daily row
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[4]), -1);  // the blank row: empty key
  EXPECT_EQ(FindDailyRowOfPlace(kDaily, kPlaces[5]), -1);  // the total row: its date alone finds no day

  // A QSO's place and day.
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "1234", "2024/05/02"), 1);
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "11234-T", "2024/05/02"), 0);
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "", "2024/05/01"), 4);
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "1234", ""), -1);
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "", "2024/05/01 "), -1);
  EXPECT_EQ(FindDailyRowByCodeAndDate(kDaily, "", ""), -1);  // the closing rows are not searched
}

TEST(ListJump, QsoKeysOfTallyRows) {
  const std::optional<QsoRowKey> daily = QsoKeyOfDailyRow(kDaily[1]);
  ASSERT_TRUE(daily);
  EXPECT_EQ(daily->date, "2024/05/02");
  EXPECT_EQ(daily->time, "12:00J");
  EXPECT_EQ(daily->code, "1234");
  EXPECT_FALSE(QsoKeyOfDailyRow(kDaily[5]));  // blank row
  EXPECT_FALSE(QsoKeyOfDailyRow(kDaily[6]));  // total row: no date

  const std::optional<QsoRowKey> place = QsoKeyOfPlaceRow(kPlaces[0]);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->date, "2024/05/02");
  EXPECT_EQ(place->time, "*");
  EXPECT_EQ(place->code, "11234-T");
  EXPECT_FALSE(QsoKeyOfPlaceRow(kPlaces[3]));  // never operated
}

TEST(ListJump, AreaSheetAndMenuStatesByRowKind) {
  struct Case {
    QStringList row;
    bool areaSheet;
    bool menu, jumps, placeName, date;
  } cases[] = {
      {kPlaces[0], true, true, true, true, true},       // a place with QSOs
      {kPlaces[3], false, true, true, true, false},     // a place not operated yet
      {kPlaces[4], false, false, false, false, false},  // the blank row: no menu
      {kPlaces[5], true, true, false, false, true},     // the total row: no jumps
      {Row({"     9", "3101", "", "   1.00", ""}), true, true, true, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AreaSheetOfRowAllowed(c.row), c.areaSheet) << c.row.join('|').toStdString();
    const std::optional<TallyMenuState> state = TallyMenuStateOfRow(c.row);
    ASSERT_EQ(state.has_value(), c.menu) << c.row.join('|').toStdString();
    if (!state) continue;
    EXPECT_EQ(state->jumps, c.jumps);
    EXPECT_EQ(state->placeName, c.placeName);
    EXPECT_EQ(state->date, c.date);
  }
  EXPECT_EQ(TrimmedCell(Row({" \t計　 "}), 0), QStringLiteral("計　"));  // the full-width blank stays
}

}  // namespace
