// RunExtraction (the logbook read in place, the engine answering row numbers only)
// against RunSqlOnMemTable (the plain copy into SQLite): random extraction conditions
// over a logbook full of awkward texts must give the same rows, with the same texts,
// in the same order, and the same failures.
#include "Cp932.h"
#include "Extraction.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T>
const T &Pick(std::mt19937 &random, const std::vector<T> &pool) {
  return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
}
bool Chance(std::mt19937 &random, int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; }

// Field texts: quotes, LIKE wildcards, kanji and kana, blanks at the ends, the
// placeholder the old query text used, digits where the codes are, and nulls (an
// empty QString marks a null below).
const std::vector<QString> kCalls = {"JA1ABC", "ja1abc", "JH6XYZ", "7K1AAA", "W1AW", "O'NEIL", "JA1ABC ", "", "JR0QQQ"};
const std::vector<QString> kIgns = {"", "", "1", "P", "   ", "2'"};
const std::vector<QString> kRemarks = {"JCC1001 移動",
                                       "RS 道の駅たかはた",
                                       "O'HARE 100%",
                                       "A_B CONTEST",
                                       "JCG10001A $z*a$a*z$",
                                       "100 QRP AXB",
                                       "#12345/B ｺﾝﾃｽﾄ",
                                       "コンテスト JCC0101",
                                       "AJA1234",
                                       "RIG#2 JCC1201",
                                       "  前後に空白  ",
                                       "移動しない",
                                       "",
                                       "JCC1001\tTAB",
                                       "100%_OFF",
                                       "ｱｲｳ qrp",
                                       "ＪＣＣ１００１",
                                       "rs12 jcc1001"};
const std::vector<QString> kModes = {"CW", "cw", "SSB", "FT8", "ft8", "RTTY", "A1", "C'W", "FM", ""};
const std::vector<QString> kQsl = {"J", "JN", "N", "NJ", "J ", "J*", "", "ＪＮ"};
const std::vector<QString> kQth = {"東京都", "【免許情報なし】", "京都府 '市'", "", "100%"};
const std::vector<QString> kNames = {"山田 太郎", "O'Brien", "ﾔﾏﾀﾞ", "", "A_B"};
const std::vector<QString> kBands = {"1", "3", "7", "10", "14", "18", "21", "24", "20", "50", "100", "400", "0", ""};
const std::vector<QString> kFreqs = {"7.025", "14.0", "1.9", "144.1", "", "430", "28.5"};

std::vector<FixtureRow> RandomLogRows(std::mt19937 &random, int count) {
  std::vector<FixtureRow> rows;
  for (int i = 0; i < count; ++i) {
    FixtureRow row;
    const auto put = [&](const char *field, const QString &text) {
      if (!text.isEmpty() || Chance(random, 50))  // an empty pick is a null half the time
        row[field] = text;
    };
    // Record numbers mostly ascending, some repeated or out of order.
    const int num = Chance(random, 90) ? i + 1 : std::uniform_int_distribution<int>(1, count)(random);
    row["NUM"] = QString("%1").arg(num, 7);
    put("CALLS", Pick(random, kCalls));
    put("IGN", Pick(random, kIgns));
    const QDate day = QDate(2023, 11, 1).addDays(std::uniform_int_distribution<int>(0, 500)(random));
    row["DATE2"] = day.toString("yyyy/MM/dd");
    row["TIME2"] = QString("%1:%2J").arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
    put("QSL", Pick(random, kQsl));
    put("MODE", Pick(random, kModes));
    put("FREQ2", Pick(random, kBands));
    put("FREQ", Pick(random, kFreqs));
    put("QTH", Pick(random, kQth));
    put("NAME", Pick(random, kNames));
    put("RMK1", Pick(random, kRemarks));
    put("RMK2", Pick(random, kRemarks));
    put("HIS", "599");
    put("EXTR", Chance(random, 20) ? QString("1001") : QString());
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<QString> kWords = {"QRP",   "qrp",  "O'HARE", "100%",  "%",           "_",
                                     "A_B",   "移動", "道の駅", " QRP ", "$z*a$a*z$",   "'",
                                     "ｺﾝﾃｽﾄ", "  ",   "JCC",    "\\",    "x' OR 1=1 --"};
const std::vector<QString> kCallTexts = {"JA1ABC", " ja1abc/p ", "/P", "JA1ABC /P", "O'NEIL", "W1AW", "", "JA1ABC/1"};
const std::vector<QString> kRangeTexts = {"", "0", "1", "3", "17", "40", "12345678", "9999999", "abc"};
const std::vector<QString> kFreeModes = {"", "A1", " rtty ", "C'W", "ft8", "FT8", "%"};

ExtractionConditions RandomConditions(std::mt19937 &random) {
  ExtractionConditions c;
  c.periodStart = QDate(2023, 10, 1).addDays(std::uniform_int_distribution<int>(0, 400)(random));
  c.periodEnd = c.periodStart.addDays(std::uniform_int_distribution<int>(-60, 400)(random));
  c.remarks1 = Chance(random, 30);
  c.allKinds = Chance(random, 40);
  c.kindJcc = Chance(random, 40);
  c.kindRoadStation = Chance(random, 30);
  c.kindContest = Chance(random, 30);
  for (FreeWord &w : c.words) {
    w.on = Chance(random, 40);
    w.text = Pick(random, kWords);
    w.option = static_cast<WordOption>(std::uniform_int_distribution<int>(0, 2)(random));
  }
  c.callOn = Chance(random, 25);
  c.callText = Pick(random, kCallTexts);
  c.rangeOn = Chance(random, 40);
  c.rangeStart = Pick(random, kRangeTexts);
  c.rangeEnd = Pick(random, kRangeTexts);
  if (Chance(random, 10)) c.startRecNo = std::to_string(std::uniform_int_distribution<int>(0, 30)(random));
  c.qthNoLicence = Chance(random, 15);
  c.qslNotSent = Chance(random, 30);
  c.qslMark = Chance(random, 70) ? QString("N") : Pick(random, std::vector<QString>{"", " ", "J", "ｱ"});
  c.allBands = Chance(random, 50);
  for (bool &b : c.bands) b = Chance(random, 30);
  c.allModes = Chance(random, 50);
  for (bool &m : c.modes) m = Chance(random, 30);
  c.freeModesOn = Chance(random, 60);
  for (QString &m : c.freeModes) m = Pick(random, kFreeModes);
  return c;
}

// Everything a row holds, so that two stores compare as a whole.
std::string RowText(const QsoRow &row) {
  std::ostringstream out;
  out << '[' << row.GetNo() << ']';
  for (int c = 0; c < QsoColumnCount; ++c) out << '|' << row.ColumnView(c);
  out << '|' << row.AwardKey() << row.Checked() << row.Deleted();
  return out.str();
}

std::vector<std::string> StoreText(const QsoList &store) {
  std::vector<std::string> rows;
  for (int i = 0; i < store.Count(); ++i) rows.push_back(RowText(store.GetRow(i)));
  return rows;
}

struct PathsResult {
  LogQueryRun reference, extraction, parted;
  std::vector<std::string> referenceRows, extractionRows, partedRows;
};

// Both paths on stores that already hold `kept` rows (new rows number after them); the
// fast path as the program runs it (one part for a small table) and in three parts.
PathsResult RunBoth(const MemTable &table, const LogQuery &query, int kept) {
  QsoList reference(nullptr), extraction(nullptr), parted(nullptr);
  for (QsoList *store : {&reference, &extraction, &parted})
    for (int i = 1; i <= kept; ++i) store->AddRow(QString("%1").arg(i, 7).toStdString()).SetColumn(CALLS, "KEEP");
  PathsResult r;
  r.reference = RunSqlOnMemTable(table, query, reference);
  r.extraction = RunExtraction(table, query, extraction);
  r.parted = RunExtraction(table, query, parted, 3);
  r.referenceRows = StoreText(reference);
  r.extractionRows = StoreText(extraction);
  r.partedRows = StoreText(parted);
  return r;
}

void ExpectSameRun(const LogQueryRun &expected, const std::vector<std::string> &expectedRows, const LogQueryRun &run,
                   const std::vector<std::string> &rows, const std::string &what) {
  ASSERT_EQ(expected.result, run.result) << what << "\n" << expected.error << "\n" << run.error;
  EXPECT_EQ(expected.error, run.error) << what;
  EXPECT_EQ(expected.rowsAdded, run.rowsAdded) << what;
  ASSERT_EQ(expectedRows.size(), rows.size()) << what;
  for (size_t i = 0; i < expectedRows.size(); ++i) ASSERT_EQ(expectedRows[i], rows[i]) << what << "\nrow " << i;
}

void ExpectSame(const PathsResult &r, const std::string &what) {
  ExpectSameRun(r.reference, r.referenceRows, r.extraction, r.extractionRows, what);
  ExpectSameRun(r.reference, r.referenceRows, r.parted, r.partedRows, what + " (in three parts)");
}

// The logbook as the import makes it, and variants the fast path must read the same:
// a numeric FREQ (read through the engine), the fields in another order, a filter on.
enum class TableShape { Imported, NumericFreq, Reversed, Filtered };
const char *const kShapeNames[] = {"Imported", "NumericFreq", "Reversed", "Filtered"};
void PrintTo(TableShape shape, std::ostream *os) { *os << kShapeNames[static_cast<int>(shape)]; }

void FillShape(MemTable &table, TableShape shape, const std::vector<FixtureRow> &rows) {
  std::vector<QString> names = LogTableFieldNames();
  if (shape == TableShape::Reversed) std::reverse(names.begin(), names.end());
  FillLogTable(table, names, rows);
  if (shape == TableShape::NumericFreq) {
    // Rebuilt with FREQ as a number field, values taken over as numbers.
    MemTable numeric;
    std::vector<MemField> defs = table.FieldDefs();
    const int freq = table.FieldIndex("FREQ");
    defs[static_cast<size_t>(freq)].type = 'N';
    numeric.SetFieldDefs(defs);
    numeric.CreateDataSet();
    for (int r = 0; r < table.RecordCount(); ++r) {
      std::vector<QVariant> values;
      for (int f = 0; f < table.FieldCount(); ++f) values.push_back(table.ValueAt(r, f));
      numeric.AppendRecord(values);
    }
    table.CopyDataSet(numeric);
  }
  if (shape == TableShape::Filtered) {
    table.SetFilter("MODE <> 'CW' OR MODE LIKE 'c%'");
    table.SetFiltered(true);
  }
}

std::string ShapeName(const ::testing::TestParamInfo<TableShape> &info) {
  return kShapeNames[static_cast<int>(info.param)];
}

class ExtractionPathsTest : public ::testing::TestWithParam<TableShape> {};

TEST_P(ExtractionPathsTest, RandomConditionsGiveTheSameRowsInTheSameOrder) {
  std::mt19937 random(20240601u + static_cast<unsigned>(GetParam()));
  MemTable table;
  FillShape(table, GetParam(), RandomLogRows(random, 400));
  int nonEmpty = 0;
  for (int run = 0; run < 250; ++run) {
    ExtractionConditions c = RandomConditions(random);
    const LogQuery query = BuildExtractionQuery(c);
    const PathsResult r = RunBoth(table, query, run % 3);
    ExpectSame(r, query.sql);
    if (HasFatalFailure() || HasFailure()) return;
    nonEmpty += r.reference.rowsAdded > 0 ? 1 : 0;
  }
  // The conditions must select something often enough to mean anything.
  EXPECT_GT(nonEmpty, 60);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExtractionPathsTest,
                         ::testing::Values(TableShape::Imported, TableShape::NumericFreq, TableShape::Reversed,
                                           TableShape::Filtered),
                         ShapeName);

// Queries that are not the builder's own text, and conditions that fail part-way or
// from the start: the same rows, or the same failure with the store left alone.
TEST(ExtractionPaths, OtherQueriesAndFailuresMatchTheCopy) {
  std::mt19937 random(7);
  MemTable table;
  FillLogTable(table, RandomLogRows(random, 50));
  const struct {
    const char *sql;
    const char *condition;  // empty: the text is not a plain condition on MyTable
  } cases[] = {
      {"SELECT * FROM MyTable;", ""},
      {"SELECT * FROM MyTable WHERE CALLS = 'O''NEIL';", "CALLS = 'O''NEIL'"},
      {"SELECT CALLS, RMK2 FROM MyTable WHERE RMK2 LIKE '%QRP%';", ""},
      {"SELECT * FROM MyTable WHERE CALLS = 'O'NEIL';", "CALLS = 'O'NEIL'"},
      {"SELECT * FROM MyTable WHERE NoSuchField = 1;", "NoSuchField = 1"},
      {"SELECT * FROM NoTable;", ""},
      {"   ", ""},
      // Comparisons of a text field the table may answer itself, with every kind of value.
      {"SELECT * FROM MyTable WHERE DATE2 < '2024/03' OR DATE2 > '2024/11';", "DATE2 < '2024/03' OR DATE2 > '2024/11'"},
      {"SELECT * FROM MyTable WHERE DATE2 >= 2024 AND NUM <= 30;", "DATE2 >= 2024 AND NUM <= 30"},
      {"SELECT * FROM MyTable WHERE '2024/05/01' <= DATE2 AND QTH > NULL;", "'2024/05/01' <= DATE2 AND QTH > NULL"},
      {"SELECT * FROM MyTable WHERE QTH < x'00' AND MODE > 'A';", "QTH < x'00' AND MODE > 'A'"},
      {"SELECT * FROM MyTable WHERE MODE >= 'cw' COLLATE NOCASE AND MODE < 'S';",
       "MODE >= 'cw' COLLATE NOCASE AND MODE < 'S'"},
      {"SELECT * FROM MyTable WHERE FREQ2 IN ('7', '100', '7') AND QTH = '東京都' AND DATE2 > '2024';",
       "FREQ2 IN ('7', '100', '7') AND QTH = '東京都' AND DATE2 > '2024'"},
      {"SELECT * FROM MyTable WHERE DATE2 > 2023.5 AND DATE2 <= '2024/06/30' ORDER BY NAME;", ""},
      // Fails on the third record, after two rows were found.
      {"SELECT * FROM MyTable WHERE CASE WHEN CAST(NUM AS INTEGER) = 3 "
       "THEN abs(-9223372036854775807 - 1) ELSE 1 END;",
       "CASE WHEN CAST(NUM AS INTEGER) = 3 THEN abs(-9223372036854775807 - 1) ELSE 1 END"},
  };
  for (const auto &k : cases) {
    const PathsResult r = RunBoth(table, LogQuery{k.sql, {}, k.condition}, 1);
    ExpectSame(r, k.sql);
  }
}

// The program runs a large table in parts (as many as the machine allows), a small one
// whole.
TEST(ExtractionPaths, LargeTablesRunInParts) {
  EXPECT_EQ(ExtractionParts(0), 1);
  EXPECT_EQ(ExtractionParts(150000), 1);
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(ExtractionParts(1000000), std::min(8, cores));
  EXPECT_EQ(ExtractionParts(300000), std::min(3, cores));
}

// A field named like the row number must not change what the fast path selects.
TEST(ExtractionPaths, FieldsNamedLikeTheRowNumber) {
  std::vector<QString> names = LogTableFieldNames();
  names.push_back("rowid");
  names.push_back("OID");
  std::vector<FixtureRow> rows = {
      {{"NUM", "      1"}, {"CALLS", "JA1AAA"}, {"rowid", "5"}, {"OID", "x"}, {"DATE2", "2024/01/01"}},
      {{"NUM", "      2"}, {"CALLS", "JA1BBB"}, {"rowid", "1"}, {"DATE2", "2024/01/02"}}};
  for (const QString &extra : {QString(), QString("_rowid_")}) {
    std::vector<QString> fields = names;
    if (!extra.isEmpty()) fields.push_back(extra);
    MemTable table;
    FillLogTable(table, fields, rows);
    ExtractionConditions c;
    c.periodStart = QDate(2024, 1, 1);
    c.periodEnd = QDate(2024, 12, 31);
    const PathsResult r = RunBoth(table, BuildExtractionQuery(c), 0);
    ExpectSame(r, extra.toStdString());
    EXPECT_EQ(r.extraction.rowsAdded, 2);
  }
}

}  // namespace
