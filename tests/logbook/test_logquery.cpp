/*
 * These tests run SQL over an in-memory log table and check what reaches a QsoList store.
 * FillLogTable loads fixture rows into a MemTable, and RunSqlOnMemTable or RunExtraction runs a
 * LogQuery against it. The matched rows are appended to the store, and a LogQueryRun reports the
 * result kind, the engine's error text and rowsAdded. The checks cover text conversion and
 * trimming, the IGN suffix on the call, row numbering that follows the store, and failures or
 * missing logbooks that leave the store untouched.
 */
#include "Cp932.h"
#include "Extraction.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Every field is set except QTH. The expectations in ExpectFullRow show the transformations: IGN
// "1" becomes "/1" on the call, "CW  " loses its trailing spaces, and " r1 " keeps its leading
// space but not its trailing one.
FixtureRow FullRow() {
  return {{"CALLS", "JA1ABC"},     {"IGN", "1"},        {"DATE", ""},        {"TIME", ""},
          {"CODE", "100101"},      {"GL", "PM95"},      {"QSL", "JN"},       {"FLAG", "F"},
          {"HIS", "599"},          {"MY", "579"},       {"FREQ", "7.025"},   {"MODE", "CW  "},
          {"NAME", "山田 太郎"},   {"RMK1", " r1 "},    {"RMK2", "JCC1001"}, {"NUM", "     12"},
          {"DATE2", "2024/01/01"}, {"TIME2", "08:30J"}, {"INDX1", "0"},      {"INDX2", "0"},
          {"INDX3", "0"},          {"FREQ2", "7"},      {"EXTR", "1001"},    {"QSOS", "q"},
          {"CLAS", "0001"}};
  // QTH null
}

// An unfiltered query with both of its other fields left empty.
LogQuery AllRows() { return {"SELECT * FROM MyTable;", {}, {}}; }

void ExpectFullRow(const QsoRow &row) {
  const struct {
    int column;
    std::string text;
  } expected[] = {
      {NUM, "     12"},  {RMK1, " r1"},
      {RMK2, "JCC1001"}, {DATE2, "2024/01/01"},
      {TIME2, "08:30J"}, {CALLS, "JA1ABC/1"},
      {HIS, "599"},      {MY, "579"},
      {FREQ, "7.025"},   {MODE, "CW"},
      {CODE, "100101"},  {GL, "PM95"},
      {QSL, "JN"},       {NAME, Cp932Encode("山田 太郎")},
      {QTH, ""},         {EXTR, "1001"},
      {QSOS, "q"},       {CLAS, "0001"},
  };
  for (const auto &e : expected) EXPECT_EQ(std::string(row.GetColumn(e.column)), e.text) << "column " << e.column;
  // FLAG's "F" from the fixture is not expected anywhere. Every column from FLAG up to
  // QsoColumnCount must read empty.
  for (int c = FLAG; c < QsoColumnCount; ++c) EXPECT_STREQ(row.GetColumn(c), "") << "column " << c;
}

TEST(RunLogQuery, FillsColumnsZeroToSeventeenOfTheStore) {
  MemTable table;
  FillLogTable(table, {FullRow()});
  QsoList store(nullptr);
  const LogQueryRun run = RunSqlOnMemTable(table, AllRows(), store);
  ASSERT_EQ(run.result, LogQueryRun::Ok) << run.error;
  ASSERT_EQ(store.Count(), 1);
  // The store numbers its own rows from "      1", while the fixture's NUM "     12" only lands in
  // the NUM column.
  EXPECT_STREQ(store.GetRow(0).GetNo(), "      1");
  ExpectFullRow(store.GetRow(0));
}

// Texts reach the store in Shift-JIS wherever their first non-ASCII character lies.
TEST(RunLogQuery, ConvertsTextsWithNonAsciiAnywhere) {
  // The first non-ASCII character falls at different places: none in 8 or 16 characters, at index
  // 8, a half-width kana at index 7, after 15 characters with a trailing space, alone, and an
  // empty remark.
  const std::string remarks[] = {"ABCDEFGH", "ABCDEFGHIJKLMNOP", "ABCDEFGH山", "1234567ｱ", "ABCDEFGHIJKLMNO移動 ", "移",
                                 ""};
  std::vector<FixtureRow> rows;
  for (const std::string &r : remarks) rows.push_back({{"CALLS", "JA1ABC"}, {"RMK1", QString::fromStdString(r)}});
  MemTable table;
  FillLogTable(table, rows);
  QsoList store(nullptr);
  const LogQueryRun run = RunSqlOnMemTable(table, AllRows(), store);
  ASSERT_EQ(run.result, LogQueryRun::Ok) << run.error;
  ASSERT_EQ(store.Count(), static_cast<int>(std::size(remarks)));
  for (int i = 0; i < store.Count(); ++i) {
    // The expected text is the CP932 bytes with trailing spaces dropped. For example,
    // "ABCDEFGHIJKLMNO移動 " is expected without its final space.
    std::string expected = Cp932Encode(QString::fromStdString(remarks[i]));
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(std::string(store.GetRow(i).ColumnView(RMK1)), expected) << remarks[i];
  }
}

TEST(RunLogQuery, MapsColumnsByNameWhateverTheFieldOrder) {
  std::vector<QString> reversed = LogTableFieldNames();
  // The table is built with its fields in reverse order, yet ExpectFullRow still passes, so
  // columns are matched by field name.
  std::reverse(reversed.begin(), reversed.end());
  MemTable table;
  FillLogTable(table, reversed, {FullRow()});
  QsoList store(nullptr);
  ASSERT_EQ(RunSqlOnMemTable(table, AllRows(), store).result, LogQueryRun::Ok);
  ASSERT_EQ(store.Count(), 1);
  ExpectFullRow(store.GetRow(0));
}

TEST(RunLogQuery, BlankIgnLeavesTheCallAloneAndNumbersFollowTheStore) {
  MemTable table;
  FillLogTable(table,
               {{{"CALLS", "JH1XYZ"}, {"IGN", "   "}, {"NUM", "      1"}}, {{"CALLS", "JH2XYZ"}, {"NUM", "      2"}}});
  QsoList store(nullptr);
  // Two rows are already stored, so the new rows must be numbered 3 and 4 rather than taking NUM
  // "1" and "2". rowsAdded counts only the new rows.
  store.AddRow("      1");
  store.AddRow("      2");
  const LogQueryRun run = RunSqlOnMemTable(table, AllRows(), store);
  ASSERT_EQ(run.result, LogQueryRun::Ok) << run.error;
  EXPECT_EQ(run.rowsAdded, 2);
  ASSERT_EQ(store.Count(), 4);
  EXPECT_STREQ(store.GetRow(2).GetColumn(CALLS), "JH1XYZ");
  EXPECT_STREQ(store.GetRow(2).GetNo(), "      3");
  EXPECT_STREQ(store.GetRow(3).GetColumn(CALLS), "JH2XYZ");
  EXPECT_STREQ(store.GetRow(3).GetNo(), "      4");
}

TEST(RunLogQuery, NoMatchLeavesTheStoreAsItWas) {
  MemTable table;
  FillLogTable(table, {FullRow()});
  QsoList store(nullptr);
  const LogQueryRun run =
      RunSqlOnMemTable(table, {"SELECT * FROM MyTable WHERE CALLS = ?1;", {std::string("X")}, {}}, store);
  EXPECT_EQ(run.result, LogQueryRun::Ok);
  EXPECT_EQ(store.Count(), 0);
}

// A failing query reports the engine's own reason, and no row of a half-run query is
// left in the store.
TEST(RunLogQuery, FailuresReportTheirCauseAndLeaveTheStoreUnchanged) {
  MemTable table;
  std::vector<FixtureRow> rows;
  for (int i = 1; i <= 5; ++i)
    rows.push_back({{"CALLS", "JA1AA" + QString::number(i)}, {"NUM", QString("%1").arg(i, 7)}});
  FillLogTable(table, rows);

  const struct {
    const char *sql;
    const char *cause;
  } cases[] = {
      {"SELECT * FROM MyTable WHERE CALLS = 'O'NEIL';", "syntax error"},
      {"SELECT * FROM MyTable WHERE CALLS = 'x;", "unrecognized token"},
      {"SELECT * FROM NoTable;", "no such table"},
      // Fails on the third row, after two rows were delivered.
      {"SELECT * FROM MyTable WHERE CASE WHEN CAST(NUM AS INTEGER) = 3 "
       "THEN abs(-9223372036854775807 - 1) ELSE 1 END;",
       "integer overflow"},
  };
  for (const auto &k : cases) {
    QsoList store(nullptr);
    // Each case starts with one "KEEP" row. After the failure, the count of 1 and the intact call
    // show that rows delivered before the error were discarded.
    store.AddRow("      1").SetColumn(CALLS, "KEEP");
    const LogQueryRun run = RunSqlOnMemTable(table, {k.sql, {}, {}}, store);
    EXPECT_EQ(run.result, LogQueryRun::QueryFailed) << k.sql;
    EXPECT_NE(run.error.find(k.cause), std::string::npos) << run.error;
    ASSERT_EQ(store.Count(), 1) << k.sql;
    EXPECT_STREQ(store.GetRow(0).GetColumn(CALLS), "KEEP");
  }
}

// A logbook that was never imported, or whose table an import that failed left closed,
// is no query failure: nothing is run and there is no engine text
// to show, whatever the query.
TEST(RunLogQuery, ATableWithoutALogbookIsNoLogbook) {
  // "never" is never filled, while "closed" is filled and then closed.
  MemTable never, closed;
  FillLogTable(closed, {FullRow()});
  closed.Close();
  ExtractionConditions all;
  for (const MemTable *table : {&never, &closed})
    for (const LogQuery &query : {AllRows(), BuildExtractionQuery(all)}) {
      QsoList store(nullptr);
      store.AddRow("      1").SetColumn(CALLS, "KEEP");
      const LogQueryRun run = RunExtraction(*table, query, store);
      EXPECT_EQ(run.result, LogQueryRun::NoLogbook) << query.sql;
      EXPECT_TRUE(run.error.empty()) << run.error;
      EXPECT_EQ(store.Count(), 1);
    }
}

}  // namespace
