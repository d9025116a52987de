/*
 * Tests the Remarks search. ChooseRemarksSearch turns the dialog's outcome into a search text and
 * a whole-or-part mode. FindRemarksRows collects the matching rows of a QsoList from a record
 * number on, together with their calls and their earliest and latest times. The sheet functions
 * then format a title, a span line and a call ranking as CP932 text. Fill builds the store from a
 * table written in UTF-8 and stored as CP932, and the golden test follows one query through every
 * step.
 */
#include "RemarksSearch.h"

#include "Cp932.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rows keep CP932 bytes, so UTF-8 literals are encoded before they are stored.
std::string Sjis(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

struct Qso {
  int num;
  const char *date;
  const char *time;
  const char *call;  // as the per-call count writes it into QSOS; "" = QSOS unreadable
  const char *remarks1;
};

void Fill(QsoList &store, const std::vector<Qso> &qsos) {
  for (const Qso &q : qsos) {
    char num[16];
    // Record numbers are right-aligned in seven places, as in "      2".
    std::snprintf(num, sizeof num, "%7d", q.num);
    QsoRow &row = store.AddRow(num);
    row.SetColumn(NUM, num);
    row.SetColumn(DATE2, q.date);
    row.SetColumn(TIME2, q.time);
    row.SetColumn(CALLS, q.call);
    // A row with an empty call gets no QSOS column, which stands for a per-call count that cannot
    // be read.
    if (*q.call) {
      char qsos[64];
      // The same call goes into CALLS and into QSOS, between two counts and padded to eight
      // characters.
      std::snprintf(qsos, sizeof qsos, "%5d %-8s %5d", 3, q.call, 1);
      row.SetColumn(QSOS, qsos);
    }
    row.SetColumn(RMK1, Sjis(q.remarks1));
  }
}

// Record 1 lies before the starting number, record 3 is in UTC, record 4 has blanks around the
// text, record 5 holds only part of it, and record 8 has no call.
const std::vector<Qso> kLog = {
    {1, "2024/05/03", "09:00J", "JA1AAA", "岡山市 POTA"},  // before the chosen record number
    {2, "2024/05/03", "09:10J", "JA1AAA", "岡山市 POTA"},
    {3, "2024/05/03", "00:30U", "JA2BBB", "岡山市 POTA"},  // 09:30 in Japan
    {4, "2024/05/03", "09:45J", "JA1AAA", "  岡山市 POTA  "},
    {5, "2024/05/03", "10:00J", "JA3CCC", "岡山市"},
    {6, "2024/05/03", "11:40J", "JA1AAA", "岡山市 POTA"},
    {7, "2024/05/03", "02:25U", "8N3HAM2025", "岡山市 POTA"},
    {8, "2024/05/03", "09:20J", "", "岡山市 POTA"},  // counted, but no call to rank
};

TEST(RemarksSearch, ChoiceAfterTheDialog) {
  const struct {
    const char *row;
    bool accepted;
    const char *typed;
    bool run;
    const char *text;
    bool substring;
  } cases[] = {
      {"JCC1001", true, "JCC1001", true, "JCC1001", false},      // Enter without editing
      {"JCC1001", true, " JCC1001 ", true, "JCC1001", false},    // blanks do not count as an edit
      {"JCC1001 POTA", true, "JCC1001", true, "JCC1001", true},  // edited: a part of the Remarks
      {"JCC1001", false, "JCC1001", false, "", false},           // Esc
      {"JCC1001", true, "   ", false, "", false},                // edited down to blanks
      {"", true, "POTA", true, "POTA", true},                    // empty Remarks, typed text used
      {"", true, "", false, "", false},
      {"岡山市　", true, "岡山市　", true, "岡山市　", false},  // a full-width blank is text
  };
  // The search runs only when the dialog is accepted with non-blank text. It looks for a part of
  // the Remarks when the trimmed typed text differs from the row's Remarks, and a full-width blank
  // is not trimmed.
  for (const auto &c : cases) {
    const RemarksSearchChoice choice =
        ChooseRemarksSearch(QString::fromUtf8(c.row), c.accepted, QString::fromUtf8(c.typed));
    EXPECT_EQ(choice.run, c.run) << c.row << " / " << c.typed;
    if (!c.run) continue;
    EXPECT_EQ(choice.text, QString::fromUtf8(c.text)) << c.row << " / " << c.typed;
    EXPECT_EQ(choice.substring, c.substring) << c.row << " / " << c.typed;
  }
}

TEST(RemarksSearch, GoldenResultSheet) {
  QsoList store(nullptr);
  Fill(store, kLog);
  RemarksSearchQuery query;
  query.text = QString::fromUtf8("岡山市 POTA");
  // Searching starts at record number 2, so record 1 is not counted even though it matches.
  query.fromRecordNo = LeadingNumber("      2");
  const RemarksSearchRows found = FindRemarksRows(store, query, QTimeZone("Asia/Tokyo"));

  // Row indices start at 0, so these are records 2, 3, 4, 6, 7 and 8. Record 5's "岡山市" does not
  // equal the search text, while record 4's surrounding blanks are ignored.
  EXPECT_EQ(found.rows, (std::vector<int>{1, 2, 3, 5, 6, 7}));
  // Only the five matches that have a call are ranked, in row order; colourCalls holds the same
  // calls sorted.
  EXPECT_EQ(found.calls, (std::vector<std::string>{"JA1AAA", "JA2BBB", "JA1AAA", "JA1AAA", "8N3HAM2025"}));
  EXPECT_EQ(found.colourCalls, QStringList({"8N3HAM2025", "JA1AAA", "JA1AAA", "JA1AAA", "JA2BBB"}));
  // Times are compared in Japan time: 00:30U is 09:30, so record 2's 09:10 is the earliest and
  // record 6's 11:40 the latest, 150 minutes apart.
  EXPECT_EQ(found.earliest, QStringLiteral("2024/05/03 09:10:00"));
  EXPECT_EQ(found.latest, QStringLiteral("2024/05/03 11:40:00"));

  const RemarksSpan span = RemarksSearchSpan(found.earliest, found.latest);
  EXPECT_FALSE(span.badTimes);
  EXPECT_EQ(span.minutes, 150);
  // The area tally's band table, time spans and histogram go between the span line
  // and the ranking; they are left out here.
  const std::string sheet =
      RemarksSearchSheet(RemarksSearchTitle(query.text, "JA4XYZ", false), RemarksSpanLine(found, span, false), {},
                         RemarksRankingLines(found.calls, RankingLimit("10"), false));
  // Six QSOs over 02:30, which is 2.5 hours, give 2.40 an hour; calls with the same count share a
  // rank.
  EXPECT_EQ(Cp932Decode(sheet), QString::fromUtf8("KESTOVA [ JA4XYZ 岡山市 POTA ]\r\n"
                                                  "2024/05/03 00:30U - 2024/05/03 11:40J QRV=02:30 QSOs/h=2.40\r\n"
                                                  " \r\n"
                                                  "TOP  QSOs  CALL\r\n"
                                                  "1      3   JA1AAA\r\n"
                                                  "2      1   8N3HAM2025          JA2BBB\r\n"));
}

TEST(RemarksSearch, EditedTextFindsTheRemarksThatContainIt) {
  QsoList store(nullptr);
  Fill(store, kLog);
  RemarksSearchQuery query;
  query.text = QString::fromUtf8("岡山市");
  // By default the whole Remarks must equal the text, and only record 5 does.
  EXPECT_EQ(FindRemarksRows(store, query).rows, (std::vector<int>{4}));
  query.substring = true;
  // As a part, the text is in every record's Remarks1, and no starting number is set here, so all
  // eight rows match.
  EXPECT_EQ(FindRemarksRows(store, query).rows.size(), kLog.size());
  query.remarks1 = false;  // Remarks2 is empty in every row
  EXPECT_TRUE(FindRemarksRows(store, query).rows.empty());
}

TEST(RemarksSearch, RankingKeepsTheLimitAndFiveCallsToALine) {
  std::vector<std::string> calls = {"JA9ZZZ", "JA9ZZZ"};
  // Two QSOs for JA9ZZZ and one each for twelve more calls.
  for (int i = 0; i < 12; ++i) calls.push_back("JA1A" + std::string(1, char('A' + i)) + "A");
  const std::vector<std::string> limited = RemarksRankingLines(calls, 10, false);
  // The limit of 10 counts calls, not lines: JA9ZZZ plus nine of the single calls. Rank 2 is
  // repeated on each line of up to five calls.
  EXPECT_EQ(limited, (std::vector<std::string>{" ", "TOP  QSOs  CALL", "1      2   JA9ZZZ",
                                               "2      1   JA1AAA    JA1ABA    JA1ACA    JA1ADA    JA1AEA",
                                               "2      1   JA1AFA    JA1AGA    JA1AHA    JA1AIA"}));
  // With no limit all twelve single calls go out as lines of 5, 5 and 2 under the QRV header, six
  // lines in all.
  const std::vector<std::string> all = RemarksRankingLines(calls, RankingLimit("ALL"), true);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[1], "TOP     QRVs      CALL");
  EXPECT_EQ(all[5], "2      1   JA1AKA    JA1ALA");
  // With no calls, only the blank line and the header remain.
  EXPECT_EQ(RemarksRankingLines({}, 0, false), (std::vector<std::string>{" ", "TOP  QSOs  CALL"}));
}

TEST(RemarksSearch, TitleWordAndPlaceKey) {
  // Text between two percent signs is used alone, text starting with "/" joins the call as a
  // suffix, and a single percent sign leaves the trimmed text as it is. The flag adds J-Cluster
  // after the closing bracket.
  EXPECT_EQ(Cp932Decode(RemarksSearchTitle(QString::fromUtf8("運用%JCC1001%です"), "JA4XYZ", false)),
            QStringLiteral("KESTOVA [ JA4XYZ JCC1001 ]"));
  EXPECT_EQ(RemarksSearchTitle("/P", "JA4XYZ", false), "KESTOVA [ JA4XYZ/P ]");
  EXPECT_EQ(RemarksSearchTitle("%abc ", "", true), "KESTOVA [ %abc ]   J-Cluster");
  // Leading blanks of the record number are dropped before it goes into the key.
  EXPECT_EQ(RemarksSearchPlaceKey("     12"), "12$$$_1_$$$");
}

TEST(RemarksSearch, SpanOfUnreadableTimesIsOneMinute) {
  // Month 13 cannot be read, so the span falls back to one minute and is flagged.
  RemarksSpan span = RemarksSearchSpan("2024/13/03 09:00:00", "2024/05/03 10:00:00");
  EXPECT_TRUE(span.badTimes);
  EXPECT_EQ(span.minutes, 1);
  // Equal times also give one minute, not zero: two rows in one minute make 120.00 an hour below.
  span = RemarksSearchSpan("2024/05/03 09:00:00", "2024/05/03 09:00:00");
  EXPECT_FALSE(span.badTimes);
  EXPECT_EQ(span.minutes, 1);
  RemarksSearchRows found;
  found.rows = {0, 1};
  found.firstDateTime = "2024/05/03 09:00J";
  found.lastDateTime = "2024/05/03 09:00J";
  // The flag switches the label to QRVs/h; the line shows the first and last date-times as they
  // were stored.
  EXPECT_EQ(RemarksSpanLine(found, span, true), "2024/05/03 09:00J - 2024/05/03 09:00J QRV=00:01 QRVs/h=120.00");
}

}  // namespace
