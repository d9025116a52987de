#include "MemTable.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <thread>

namespace {

// Each record carries a one-letter ID so a filter's result reads as a short text.
const std::vector<MemField> kFields = {
    {"ID", 'C', 1}, {"CODE", 'C', 6}, {"QTH", 'C', 28}, {"NUM", 'N', 10}, {"CALLS", 'C', 10}};

void Fill(MemTable &t) {
  t.SetFieldDefs(kFields);
  t.CreateDataSet();
  const QVariant null;
  t.AppendRecord({"a", "3115", "千葉県夷隅郡", 1.0, "JA1ABC"});
  t.AppendRecord({"b", "3101", "千葉県千葉市", 2.0, "JA1XYZ"});
  t.AppendRecord({"c", "31001A", "木更津*", 3.0, "ja1abc"});
  t.AppendRecord({"d", "1001", "東京都千代田区", 10.5, "JH1O'B"});
  t.AppendRecord({"e", null, null, null, null});
  t.AppendRecord({"f", "", "", 0.0, ""});
  t.AppendRecord({"g", "3120", "郡山", -4.0, "7K1_B"});
}

// IDs of the records the cursor walks.
std::string Walk(MemTable &t) {
  std::string ids;
  for (bool ok = t.First(); ok && !t.Eof(); ok = t.Next()) ids += t.Text(0).toStdString();
  return ids;
}

std::string Matching(MemTable &t, const QString &filter) {
  t.SetFilter(filter);
  t.SetFiltered(true);
  const std::string ids = Walk(t);
  EXPECT_EQ(static_cast<int>(ids.size()), t.RecordCount()) << filter.toStdString();
  return ids;
}

// The rows a query answers, a line each, the columns joined by "|", "<null>" for NULL;
// the engine's message when the query cannot be prepared.
std::string QueryRows(sqlite3 *db, const char *sql) {
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return std::string("error: ") + sqlite3_errmsg(db);
  std::string rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
      if (c > 0) rows += '|';
      rows += text ? text : "<null>";
    }
    rows += '\n';
  }
  sqlite3_finalize(st);
  return rows;
}

}  // namespace

// Readable QStrings in failure messages.
static void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

TEST(MemTable, FilterCases) {
  struct Case {
    const char *filter;
    const char *ids;
  } cases[] = {
      {"CODE = '3115'", "a"},
      {"code = '3115'", "a"},      // field names ignore case
      {"CODE<>'3115'", "bcdefg"},  // a null is unequal to anything
      {"CODE < '3115'", "bcdf"},   // code point order
      {"CODE >= '3115'", "ag"},
      {"NUM > 2", "cd"},
      {"NUM >= 2", "bcd"},
      {"NUM <= 0", "fg"},
      {"NUM = 10.5", "d"},
      {"NUM = '10.5'", "d"},  // a numeric text against a number
      {"NUM < -1", "g"},
      {"CALLS = 'JA1ABC'", "a"},  // case-sensitive
      {"CALLS = 'ja1abc'", "c"},
      {"CALLS = 'JH1O''B'", "d"},  // '' is a quote
      {"CALLS LIKE '%''%'", "d"},
      {"CALLS LIKE 'ja%'", "c"},
      {"CALLS LIKE '7K1_B'", "g"},  // '_' is any one character
      {"CALLS LIKE 'JA1___'", "ab"},
      {"CODE LIKE '31%'", "abcg"},
      {"QTH LIKE '%*%'", "c"},
      {"QTH LIKE '%郡'", "a"},  // ends in 郡; 郡山 does not
      {"QTH LIKE '郡%'", "g"},
      {"QTH LIKE '千葉県__市'", "b"},  // '_' takes one kanji
      {"QTH LIKE '千葉県_市'", ""},
      {"QTH NOT LIKE '%郡'", "bcdefg"},
      {"NOT (QTH LIKE '%')", "e"},  // only the null fails '%'
      {"QTH = ''", "f"},            // empty is not null
      {"CODE LIKE '31%' AND NOT (QTH LIKE '%*%') AND NOT (QTH LIKE '%郡') ", "bg"},
      {"(CODE LIKE '31%') AND NOT (QTH LIKE '%*%') AND NOT (QTH LIKE '%郡')", "bg"},
      {"CODE = '3115' OR CODE = '3101' AND NUM > 5", "a"},  // AND before OR
      {"(CODE = '3115' OR CODE = '3101') AND NUM > 5", ""},
      {"NOT CODE = '3115' AND NUM = 2", "b"},  // NOT before AND
      {"not (code = '3115' or code = '3101') and num >= 2", "cd"},
      {"NOT NOT CODE = '1001'", "d"},
      {"((((CODE = '1001'))))", "d"},
  };
  MemTable t;
  Fill(t);
  for (const Case &c : cases) EXPECT_EQ(Matching(t, QString::fromUtf8(c.filter)), c.ids) << c.filter;
}

TEST(MemTable, FilterErrorsKeepTheOldFilter) {
  const char *bad[] = {
      "CODE = ",        "COD = '1'", "CODE = '31", "CODE == '1'",    "(CODE = '1'",
      "CODE = '1')",    "CODE '1'",  "CODE LIKE",  "CODE = '1' AND", "CODE = '1' XOR CODE = '2'",
      "CODE NOT = '1'", "CODE = #1", "= '1'",      "CODE = - '1'",
  };
  MemTable t;
  Fill(t);
  t.SetFilter("CODE = '3101'");
  t.SetFiltered(true);
  for (const char *text : bad) {
    EXPECT_THROW(t.SetFilter(QString::fromUtf8(text)), MemTableError) << text;
    EXPECT_EQ(t.Filter(), "CODE = '3101'");
    EXPECT_EQ(Walk(t), "b") << text;
  }
  try {
    t.SetFilter("CODE = '1' AND QHT LIKE '%'");
    FAIL();
  } catch (const MemTableError &e) {
    EXPECT_NE(std::string(e.what()).find("unknown field \"QHT\""), std::string::npos) << e.what();
  }
  // Nesting is limited (no stack overflow); long chains are not.
  EXPECT_THROW(t.SetFilter(QString("NOT ").repeated(100000) + "CODE = '1'"), MemTableError);
  EXPECT_THROW(t.SetFilter(QString("(").repeated(100000)), MemTableError);
  QString chain = "CODE = '3101'";
  for (int i = 0; i < 20000; ++i) chain += " AND CODE <> 'x' OR CODE = 'y'";
  t.SetFilter(chain);
  EXPECT_EQ(Walk(t), "b");

  // An empty text is no filter.
  t.SetFilter("  ");
  EXPECT_EQ(Walk(t), "abcdefg");

  // A structure change keeps a filter that still fits and drops one that does not.
  t.SetFilter("QTH LIKE '%郡'");
  MemTable other;
  other.SetFieldDefs({{"QTH", 'C', 5}});
  t.CopyDataSet(other);
  EXPECT_EQ(t.Filter(), "QTH LIKE '%郡'");
  EXPECT_TRUE(t.Filtered());
  t.SetFieldDefs({{"CODE", 'C', 5}});
  EXPECT_EQ(t.Filter(), "");
  EXPECT_FALSE(t.Filtered());
}

TEST(MemTable, CursorOverFilter) {
  MemTable t;
  Fill(t);
  t.SetFilter("CODE LIKE '31%'");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 4);
  ASSERT_TRUE(t.First());
  EXPECT_EQ(t.RecNo(), 1);
  ASSERT_TRUE(t.SetRecNo(4));
  EXPECT_EQ(t.Text("id"), "g");
  EXPECT_EQ(t.Value(3).toDouble(), -4.0);
  EXPECT_FALSE(t.Next());  // past the last: Eof, still on the last record
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 4);
  EXPECT_FALSE(t.SetRecNo(5));
  EXPECT_FALSE(t.SetRecNo(0));
  ASSERT_TRUE(t.SetRecNo(2));
  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.Text(0), "b");
  EXPECT_EQ(t.TextAt(2, 2), "木更津*");

  // A new record joins the walk only when it passes.
  t.AppendRecord({"h", "3199", "x", 1.0, "X"});
  t.AppendRecord({"i", "0101", "y", 1.0, "Y"});
  EXPECT_EQ(Walk(t), "abcgh");

  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 9);
  EXPECT_EQ(t.TextAt(8, 0), "i");

  t.SetFiltered(true);
  t.SetFilter("CODE = 'none'");
  EXPECT_FALSE(t.First());
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 0);
  EXPECT_EQ(t.Text(0), "");
  EXPECT_THROW(t.TextAt(0, 0), MemTableError);
  EXPECT_THROW(t.Text("NOPE"), MemTableError);
}

// The stored records are read whole whatever the filter, without moving the cursor,
// switching the filter or counting as a change (the start-up cache would save the table
// again).
TEST(MemTable, StoredRecordsReadPastTheFilter) {
  MemTable t;
  Fill(t);
  t.SetFilter("CODE LIKE '31%'");
  t.SetFiltered(true);
  ASSERT_TRUE(t.SetRecNo(3));
  const uint64_t revision = t.Revision();
  ASSERT_EQ(t.StoredRecordCount(), 7);
  std::string ids;
  for (int r = 0; r < t.StoredRecordCount(); ++r) ids += t.StoredTextAt(r, 0).toStdString();
  EXPECT_EQ(ids, "abcdefg");
  EXPECT_EQ(t.StoredTextAt(3, 2), "東京都千代田区");
  EXPECT_EQ(t.StoredTextAt(4, 1), "");  // null
  EXPECT_TRUE(t.Filtered());
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.RecNo(), 3);
  EXPECT_EQ(t.Revision(), revision);
  EXPECT_THROW(t.StoredTextAt(7, 0), MemTableError);
  EXPECT_THROW(t.StoredTextAt(-1, 0), MemTableError);
  EXPECT_THROW(t.StoredTextAt(0, 9), MemTableError);
}

TEST(MemTable, ValuesNullsAndFieldSizes) {
  MemTable t;
  t.SetFieldDefs({{"S", 'C', 3}, {"N", 'N', 10}, {"W", 'C', 0}});
  EXPECT_THROW(t.AppendRecord({"x"}), MemTableError);  // not open
  t.CreateDataSet();
  const QString emoji = QString::fromUtf8("ab😀");  // the pair must not be split
  t.AppendRecord({"千葉県夷隅郡", "7.025", emoji});
  t.AppendRecord({emoji, " ", QVariant()});
  t.AppendRecord({QVariant(), 14.0, 12});

  EXPECT_EQ(t.TextAt(0, 0), "千葉県");  // cut to 3 characters
  EXPECT_EQ(t.NumberAt(0, 1), 7.025);
  EXPECT_EQ(t.TextAt(0, 1), "7.025");
  EXPECT_EQ(t.TextAt(0, 2), emoji);  // size 0: no limit
  EXPECT_EQ(t.TextAt(1, 0), "ab");
  EXPECT_TRUE(t.IsNullAt(1, 1));  // a blank number is null
  EXPECT_TRUE(t.IsNullAt(1, 2));
  EXPECT_FALSE(t.ValueAt(1, 2).isValid());
  EXPECT_TRUE(t.IsNullAt(2, 0));
  EXPECT_EQ(t.TextAt(2, 1), "14");
  EXPECT_EQ(t.ValueAt(2, 1).typeId(), QMetaType::Double);
  EXPECT_EQ(t.TextAt(2, 2), "12");

  // A text that is no number fails and leaves no half record behind.
  EXPECT_THROW(t.AppendRecord({"x", "12abc"}), MemTableError);
  EXPECT_EQ(t.RecordCount(), 3);

  // The fast path: setters on a pending record, UTF-8 cut as the UTF-16 path cuts.
  t.Append();
  t.SetFieldUtf8(0, "郡山市役所");
  t.SetFieldText(2, u"first");
  t.SetFieldText(2, u"second");  // a second set replaces the first
  t.SetFieldNumber(1, 5);
  t.Post();
  EXPECT_EQ(t.TextAt(3, 0), "郡山市");
  EXPECT_EQ(t.TextAt(3, 2), "second");
  EXPECT_EQ(t.Utf8At(3, 2), "second");
  EXPECT_THROW(t.SetFieldText(0, u"no append"), MemTableError);
  t.Append();
  EXPECT_THROW(t.SetFieldNull(9), MemTableError);
  t.EmptyDataSet();  // drops the pending record
  EXPECT_EQ(t.RecordCount(), 0);

  EXPECT_THROW(t.SetFieldDefs({{"A", 'C', 1}, {"a", 'C', 1}}), MemTableError);
  EXPECT_THROW(t.SetFieldDefs({{"", 'C', 1}}), MemTableError);
}

// A whole record at once gives exactly what Append, the setters and Post give.
TEST(MemTable, AppendCellsWritesAsTheSetters) {
  const std::vector<MemField> defs = {{"S", 'C', 3}, {"N", 'N', 10}, {"W", 'C', 0}};
  using K = MemCell::Kind;
  const auto text = [](std::string_view t) { return MemCell{K::Text, t, 0}; };
  const auto number = [](double v) { return MemCell{K::Number, {}, v}; };
  const MemCell null;
  const std::string nul("a\0b", 3);
  const std::vector<std::vector<MemCell>> records = {
      {text("千葉県夷隅郡"), text(" 7.5 "), text(nul)},
      {null, number(-4.25), number(12.5)},
      {text(""), text("  "), null},
      {text("ab😀")},  // fewer cells than fields: the rest stay null
  };
  MemTable bulk, single, byColumns;
  for (MemTable *t : {&bulk, &single, &byColumns}) {
    t->SetFieldDefs(defs);
    t->CreateDataSet();
    t->SetFilter("W <> 'x'");  // the filter sees every record as it is posted
    t->SetFiltered(true);
  }
  for (const std::vector<MemCell> &cells : records) {
    bulk.AppendCells(cells.data(), cells.size());
    single.Append();
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].kind == K::Text)
        single.SetFieldUtf8(static_cast<int>(i), cells[i].utf8);
      else if (cells[i].kind == K::Number)
        single.SetFieldNumber(static_cast<int>(i), cells[i].number);
    }
    single.Post();
  }
  // The same records field by field, each field on a thread of its own.
  byColumns.BeginColumnFill(int(records.size()));
  {
    std::vector<std::thread> threads;
    for (int f = 0; f < 3; ++f)
      threads.emplace_back([&, f, filler = byColumns.FillColumn(f)]() mutable {
        for (const std::vector<MemCell> &cells : records) filler.Append(size_t(f) < cells.size() ? cells[f] : null);
      });
    for (std::thread &t : threads) t.join();
  }
  byColumns.EndColumnFill();
  EXPECT_EQ(byColumns.RecNo(), byColumns.RecordCount());  // on the last record, as after appends

  // A text that is no number fails and leaves nothing behind.
  const MemCell bad[] = {text("x"), text("12abc")};
  EXPECT_THROW(bulk.AppendCells(bad, 2), MemTableError);
  const MemCell tooMany[4] = {};
  EXPECT_THROW(bulk.AppendCells(tooMany, 4), MemTableError);

  for (MemTable *t : {&bulk, &single, &byColumns}) t->SetFiltered(false);
  ASSERT_EQ(bulk.RecordCount(), single.RecordCount());
  ASSERT_EQ(byColumns.RecordCount(), single.RecordCount());
  for (int r = 0; r < bulk.RecordCount(); ++r)
    for (int f = 0; f < 3; ++f) {
      EXPECT_EQ(bulk.IsNullAt(r, f), single.IsNullAt(r, f)) << r << " " << f;
      EXPECT_EQ(bulk.TextAt(r, f), single.TextAt(r, f)) << r << " " << f;
      EXPECT_EQ(byColumns.IsNullAt(r, f), single.IsNullAt(r, f)) << r << " " << f;
      EXPECT_EQ(byColumns.TextAt(r, f), single.TextAt(r, f)) << r << " " << f;
    }
  EXPECT_EQ(bulk.TextAt(0, 0), "千葉県");
  EXPECT_EQ(bulk.TextAt(1, 2), "12.5");
  EXPECT_TRUE(bulk.IsNullAt(2, 1));
  // The text with a NUL of its own still reaches SQLite whole.
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_TRUE(bulk.AttachToSqlite(db, "T"));
  sqlite3_stmt *stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(CAST(W AS BLOB)) FROM T WHERE rowid = 1", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(MemTable, ColumnFillRefusesWhatWouldLeaveHalfATable) {
  const std::vector<MemField> defs = {{"S", 'C', 3}, {"N", 'N', 10}};
  const MemCell one{MemCell::Text, "1", 0}, word{MemCell::Text, "abc", 0};
  MemTable t;
  t.SetFieldDefs(defs);
  EXPECT_THROW(t.BeginColumnFill(1), MemTableError);  // not open
  t.CreateDataSet();
  t.AppendRecord({"x", 1.0});
  EXPECT_THROW(t.BeginColumnFill(1), MemTableError);  // not empty
  t.EmptyDataSet();

  // A field short of values: the table ends empty, not with a ragged record.
  t.BeginColumnFill(2);
  MemTable::ColumnFiller s = t.FillColumn(0), n = t.FillColumn(1);
  s.Append(word);
  s.Append(word);
  EXPECT_THROW(s.Append(word), MemTableError);  // past the records
  n.Append(one);
  EXPECT_THROW(t.EndColumnFill(), MemTableError);
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(t.Active());

  // A value the field refuses: the filler throws, the caller aborts, nothing is left.
  t.BeginColumnFill(1);
  MemTable::ColumnFiller bad = t.FillColumn(1);
  EXPECT_THROW(bad.Append(word), MemTableError);
  t.AbortColumnFill();
  EXPECT_EQ(t.RecordCount(), 0);
  t.AppendRecord({"y", 2.0});  // usable again
  EXPECT_EQ(t.TextAt(0, 1), "2");
}

TEST(MemTable, CopiesAreIndependent) {
  MemTable source;
  Fill(source);
  MemTable copy;
  copy.CopyDataSet(source);
  source.EmptyDataSet();
  source.AppendRecord({"z"});
  EXPECT_EQ(Walk(copy), "abcdefg");
  EXPECT_TRUE(copy.IsNullAt(4, 1));
  copy.AppendRecord({"y"});
  EXPECT_EQ(Walk(source), "z");

  // A filtered source gives the records that pass.
  Fill(source);
  source.SetFilter("NUM > 1");
  source.SetFiltered(true);
  copy.CopyDataSet(source);
  copy.SetFiltered(false);
  EXPECT_EQ(Walk(copy), "bcd");
  EXPECT_EQ(copy.TextAt(2, 4), "JH1O'B");
}

// A table handed over whole: the taker shows the records through its own filter and
// can append; the giver ends closed without fields and is usable again.
TEST(MemTable, TakeDataSetHandsOverWithoutACopy) {
  MemTable taker;
  taker.SetFieldDefs({{"NUM", 'N', 4}});  // another structure, the filter fits both
  taker.CreateDataSet();
  taker.SetFilter("NUM > 1");
  taker.SetFiltered(true);
  MemTable giver;
  Fill(giver);
  giver.Append();  // a pending record is not handed over
  giver.SetFieldText(0, u"p");
  taker.TakeDataSet(giver);
  EXPECT_TRUE(taker.Active());
  EXPECT_EQ(taker.FieldIndex("CALLS"), 4);
  EXPECT_EQ(Walk(taker), "bcd");
  taker.SetFiltered(false);
  EXPECT_EQ(Walk(taker), "abcdefg");
  taker.AppendRecord({"y", "1", "x", 5.0, "JA1"});
  EXPECT_EQ(Walk(taker), "abcdefgy");

  EXPECT_FALSE(giver.Active());
  EXPECT_EQ(giver.FieldCount(), 0);
  EXPECT_EQ(giver.RecordCount(), 0);
  Fill(giver);
  EXPECT_EQ(Walk(giver), "abcdefg");
  EXPECT_EQ(Walk(taker), "abcdefgy");
}

TEST(MemTable, CopyFieldDefsTakesStructureOnly) {
  MemTable source;
  Fill(source);
  MemTable other;
  other.CopyFieldDefs(source);
  EXPECT_FALSE(other.Active());
  ASSERT_EQ(other.FieldCount(), 5);
  EXPECT_EQ(other.FieldDefs()[3].type, 'N');
  EXPECT_EQ(other.FieldIndex("qth"), 2);
  other.CreateDataSet();
  EXPECT_EQ(other.RecordCount(), 0);
  other.AppendRecord({"x", "1"});
  EXPECT_EQ(source.RecordCount(), 7);
}

TEST(MemTable, CopyToSqlite) {
  MemTable t;
  Fill(t);
  t.SetFilter("CODE <> '1001'");
  t.SetFiltered(true);
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  QString error;
  ASSERT_TRUE(t.CopyToSqlite(db, "MyTable", &error)) << error.toStdString();

  const std::string rows = QueryRows(db, "SELECT ID, CODE, QTH, NUM, typeof(NUM), CALLS FROM MyTable ORDER BY rowid");
  EXPECT_EQ(rows,
            "a|3115|千葉県夷隅郡|1.0|real|JA1ABC\n"
            "b|3101|千葉県千葉市|2.0|real|JA1XYZ\n"
            "c|31001A|木更津*|3.0|real|ja1abc\n"
            "e|<null>|<null>|<null>|null|<null>\n"
            "f|||0.0|real|\n"
            "g|3120|郡山|-4.0|real|7K1_B\n");

  // A second copy under the same name fails with SQLite's reason and changes nothing.
  EXPECT_FALSE(t.CopyToSqlite(db, "MyTable", &error));
  EXPECT_NE(error.indexOf("already exists"), -1) << error.toStdString();
  sqlite3_close(db);
}

// Records that repeat, or change between null, empty text, text and number from one
// record to the next, arrive in the copy each as it is (a value equal to the last
// record's is not bound again).
TEST(MemTable, CopyToSqliteKeepsRepeatedAndChangingValues) {
  MemTable t;
  Fill(t);
  const QVariant null;
  const std::vector<std::vector<QVariant>> more = {
      {"h", "3115", "千葉県夷隅郡", 1.0, "JA1ABC"},  // as "a", after "g"
      {"i", "3115", "千葉県夷隅郡", 1.0, "JA1ABC"},  // as the one before
      {"j", null, "", -0.0, "JA1ABC"},
      {"k", "", null, 0.0, "JA1AB"},
      {"l", "", null, 0.0, "JA1ABC"},
      {"m", null, null, null, "JA1ABC"},
      {"n", "3115", "千葉県夷隅郡", null, null},
  };
  for (const auto &record : more) t.AppendRecord(record);
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_TRUE(t.CopyToSqlite(db, "MyTable"));
  const std::string rows = QueryRows(db,
                                     "SELECT ID, quote(CODE), quote(QTH), quote(NUM), typeof(NUM), quote(CALLS) "
                                     "FROM MyTable WHERE rowid > 7 ORDER BY rowid");
  sqlite3_close(db);
  EXPECT_EQ(rows,
            "h|'3115'|'千葉県夷隅郡'|1.0|real|'JA1ABC'\n"
            "i|'3115'|'千葉県夷隅郡'|1.0|real|'JA1ABC'\n"
            "j|NULL|''|0.0|real|'JA1ABC'\n"
            "k|''|NULL|0.0|real|'JA1AB'\n"
            "l|''|NULL|0.0|real|'JA1ABC'\n"
            "m|NULL|NULL|NULL|null|'JA1ABC'\n"
            "n|'3115'|'千葉県夷隅郡'|NULL|null|NULL\n");
}

// The virtual table must answer every query exactly as the copied table does.
TEST(MemTable, AttachedTableAnswersLikeTheCopy) {
  const char *queries[] = {
      "SELECT * FROM MyTable",
      "SELECT ID, typeof(NUM), typeof(CODE) FROM MyTable",
      "SELECT ID FROM MyTable WHERE CODE LIKE '31%' AND NOT (QTH LIKE '%郡')",
      "SELECT ID FROM MyTable WHERE NUM >= 2 ORDER BY NUM DESC",
      "SELECT ID FROM MyTable WHERE NUM > '2'",    // affinity of a REAL column
      "SELECT ID FROM MyTable WHERE CODE > 3000",  // affinity of a TEXT column
      "SELECT ID FROM MyTable WHERE CALLS GLOB 'JA1*' OR QTH IS NULL",
      "SELECT count(*), sum(NUM), max(QTH) FROM MyTable",
      "SELECT ID, length(CODE), hex(CODE) FROM MyTable",
  };
  MemTable t;
  Fill(t);
  t.AppendRecord({"n", QString::fromUtf16(u"x\0y", 3), "", 1.5});  // a NUL inside a text
  t.SetFilter("ID <> 'd'");
  t.SetFiltered(true);
  sqlite3 *copied = nullptr, *attached = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &copied), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(":memory:", &attached), SQLITE_OK);
  ASSERT_TRUE(t.CopyToSqlite(copied, "MyTable"));
  QString error;
  ASSERT_TRUE(t.AttachToSqlite(attached, "MyTable", &error)) << error.toStdString();
  for (const char *sql : queries) {
    const std::string expected = QueryRows(copied, sql);
    EXPECT_EQ(expected.find("error"), std::string::npos) << expected;
    EXPECT_EQ(QueryRows(attached, sql), expected) << sql;
  }
  EXPECT_NE(QueryRows(attached, "DELETE FROM MyTable").find("error"), std::string::npos);

  // The parts of the table side by side give the whole, with the whole table's rowids.
  const char *whole = "SELECT rowid, ID FROM MyTable WHERE CODE >= '3' OR QTH IS NULL";
  std::string parts;
  for (const auto &[first, end] : std::vector<std::pair<int, int>>{{-3, 2}, {2, 2}, {2, 5}, {5, 1000}}) {
    sqlite3 *part = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &part), SQLITE_OK);
    ASSERT_TRUE(t.AttachRowsToSqlite(part, "MyTable", first, end));
    parts += QueryRows(part, whole);
    sqlite3_close(part);
  }
  EXPECT_EQ(parts, QueryRows(attached, whole));
  sqlite3_close(copied);
  sqlite3_close(attached);
}

class MemTableFile : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path(const char *name) const { return dir.filePath(name); }

  static QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Every field of every record as text, nulls marked.
  static QString Dump(const MemTable &t) {
    QString out;
    for (const MemField &f : t.FieldDefs()) out += QString("%1:%2:%3 ").arg(f.name).arg(f.type).arg(f.size);
    for (int r = 0; r < t.RecordCount(); ++r) {
      out += "\n";
      for (int c = 0; c < t.FieldCount(); ++c) out += (t.IsNullAt(r, c) ? QString("<null>") : t.TextAt(r, c)) + "|";
    }
    return out;
  }
};

TEST_F(MemTableFile, RoundTrip) {
  MemTable t;
  Fill(t);
  // Text of the whole CP932 range's kinds: NEC/IBM extensions, the Microsoft
  // mappings of ～ and －, half-width kana, trail bytes that look like ASCII.
  t.AppendRecord({"h", "①ⅰ髙", "～－ｶﾞﾊﾟｰ表ソ能", 1e300, "\\|"});
  t.AppendRecord({"i", "x", "y", -0.000001, QString(70, QChar(u'長'))});
  // Enough records that the null bits span several words.
  for (int i = 0; i < 130; ++i)
    t.AppendRecord(
        {"j", i % 3 ? QVariant(QString::number(i)) : QVariant(), "q", i % 5 ? QVariant(i / 7.0) : QVariant(), "c"});
  t.SetFilter("CODE = '3115'");
  t.SetFiltered(true);  // the file holds all records whatever the filter
  const QString path = Path("LV010.dat");
  QString error;
  ASSERT_TRUE(t.SaveToFile(path, &error)) << error.toStdString();
  t.SetFiltered(false);
  const QString expected = Dump(t);

  MemTable loaded;
  loaded.SetFieldDefs({{"OTHER", 'C', 1}});
  loaded.CreateDataSet();
  loaded.AppendRecord({"o"});
  ASSERT_TRUE(loaded.LoadFromFile(path, &error)) << error.toStdString();
  EXPECT_TRUE(loaded.Active());
  EXPECT_EQ(Dump(loaded), expected);
  EXPECT_EQ(loaded.NumberAt(7, 3), 1e300);
  EXPECT_EQ(loaded.NumberAt(8, 3), -0.000001);

  // A loaded table goes on like any other: appends, filters, saves again.
  loaded.AppendRecord({"k", "3115"});
  EXPECT_EQ(Matching(loaded, "CODE = '3115'"), "ak");
  ASSERT_TRUE(loaded.SaveToFile(path, &error));
  EXPECT_FALSE(QFile::exists(path + ".tmp"));

  // A text with a NUL of its own (among many without, so that the NULs are counted
  // word by word) still reaches SQLite whole after a load.
  const QString nul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cdefghijklmnop");
  loaded.SetFiltered(false);
  loaded.AppendRecord({"n", "x", nul});
  ASSERT_TRUE(loaded.SaveToFile(path, &error, FileWriteMode::Overwrite)) << error.toStdString();
  MemTable again;
  ASSERT_TRUE(again.LoadFromFile(path, &error)) << error.toStdString();
  EXPECT_EQ(Dump(again), Dump(loaded));
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_TRUE(again.AttachToSqlite(db, "T"));
  sqlite3_stmt *stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT length(CAST(QTH AS BLOB)) FROM T WHERE ID = 'n'", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), nul.size());
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// A file of many megabytes loads its columns side by side: every cell comes back in
// its column and record, and one changed byte in any column refuses the file.
TEST_F(MemTableFile, LargeFilesLoadTheirColumnsSideBySide) {
  MemTable source;
  source.SetFieldDefs({{"CALL", 'C', 12}, {"N", 'N', 10}, {"QTH", 'C', 40}, {"CODE", 'C', 6}, {"F", 'N', 8}});
  source.CreateDataSet();
  constexpr int records = 160000;  // ~10 MB
  for (int r = 0; r < records; ++r) {
    const QString n = QString::number(r);
    source.AppendRecord({"JA" + n, r * 0.5, r % 7 ? QVariant("千葉県" + n + "番地の長い住所") : QVariant(), n.right(4),
                         r % 3 ? QVariant(-r) : QVariant()});
  }
  const QString path = Path("large.dat");
  QString error;
  ASSERT_TRUE(source.SaveToFile(path, &error)) << error.toStdString();
  const QByteArray bytes = Read(path);
  ASSERT_GT(bytes.size(), 8 << 20);
  // Written in place over a longer file, its columns side by side: the same bytes.
  const QString inPlace = Path("inplace.dat");
  {
    QFile old(inPlace);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.resize(bytes.size() + 4096));
  }
  ASSERT_TRUE(source.SaveToFile(inPlace, &error, FileWriteMode::Overwrite)) << error.toStdString();
  EXPECT_TRUE(Read(inPlace) == bytes);

  MemTable loaded;
  ASSERT_TRUE(loaded.LoadFromFile(path, &error)) << error.toStdString();
  ASSERT_EQ(loaded.RecordCount(), records);
  for (int r = 0; r < records; r += 997)
    for (int c = 0; c < 5; ++c) {
      ASSERT_EQ(loaded.IsNullAt(r, c), source.IsNullAt(r, c)) << r << "," << c;
      ASSERT_EQ(loaded.TextAt(r, c), source.TextAt(r, c)) << r << "," << c;
    }
  EXPECT_EQ(loaded.TextAt(records - 1, 2), source.TextAt(records - 1, 2));

  // A byte in each fifth of the data, through every column's region.
  for (int k = 1; k <= 5; ++k) {
    QByteArray damaged = bytes;
    const qsizetype at = bytes.size() * k / 6;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    Write(Path("damaged.dat"), damaged);
    MemTable t;
    EXPECT_FALSE(t.LoadFromFile(Path("damaged.dat"), &error)) << "byte " << at;
    EXPECT_FALSE(t.Active());
  }
}

TEST_F(MemTableFile, DamagedFilesFailAndChangeNothing) {
  MemTable source;
  Fill(source);
  const QString good = Path("good.dat");
  ASSERT_TRUE(source.SaveToFile(good));
  const QByteArray bytes = Read(good);
  ASSERT_GT(bytes.size(), 100);

  MemTable t;
  t.SetFieldDefs({{"KEEP", 'C', 4}});
  t.CreateDataSet();
  t.AppendRecord({"me"});
  const QString before = Dump(t);
  const QString bad = Path("bad.dat");
  // True when the load failed with a message and left the table as it was.
  auto rejected = [&](const QByteArray &content) {
    Write(bad, content);
    QString error;
    return !t.LoadFromFile(bad, &error) && !error.isEmpty() && Dump(t) == before;
  };

  for (int len = 0; len < bytes.size(); ++len)
    if (!rejected(bytes.left(len))) {
      ADD_FAILURE() << "accepted a file cut to " << len << " bytes";
      break;
    }
  EXPECT_TRUE(rejected(bytes + "x")) << "trailing byte";
  for (int i = 0; i < bytes.size(); ++i) {
    QByteArray flipped = bytes;
    flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
    if (!rejected(flipped)) {
      ADD_FAILURE() << "accepted a flipped bit in byte " << i;
      break;
    }
  }
  QByteArray huge = bytes;
  huge[23] = '\x7f';  // the high byte of the record count
  EXPECT_TRUE(rejected(huge)) << "huge record count";
  EXPECT_TRUE(rejected(QByteArray("SQLite format 3\0", 16) + bytes.mid(16))) << "foreign file";

  QString error;
  EXPECT_FALSE(t.LoadFromFile(Path("missing.dat"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Dump(t), before);

  // Saving a closed table, or into a folder that does not exist, fails cleanly.
  MemTable closed;
  closed.SetFieldDefs(kFields);
  EXPECT_FALSE(closed.SaveToFile(Path("closed.dat"), &error));
  EXPECT_FALSE(QFile::exists(Path("closed.dat")));
  EXPECT_FALSE(source.SaveToFile(Path("no/such/folder/x.dat"), &error));
  EXPECT_FALSE(error.isEmpty());
}
