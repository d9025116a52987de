#include "QsoList.h"
#include "QsoListView.h"

#include "Collate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct FakeView : QsoListView {
  int itemCount = -1;
  int invalidates = 0;
  int refreshes = 0;
  void SetItemCount(int count) override { itemCount = count; }
  void Invalidate() override { ++invalidates; }
  void Refresh() override { ++refreshes; }
};

std::string Num7(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%7d", n);
  return buffer;
}

// A row numbered n (display number and record number "%7d").
QsoRow &AddNumbered(QsoList &list, int n) {
  QsoRow &row = list.AddRow(Num7(n));
  row.SetColumn(NUM, Num7(n));
  return row;
}

std::vector<std::string> ColumnOf(const QsoList &list, int column) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.GetRow(i).ColumnView(column));
  return out;
}

std::vector<int> RecordNumbers(const QsoList &list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(std::stoi(std::string(list.GetRow(i).ColumnView(NUM))));
  return out;
}

class QsoListTest : public ::testing::Test {
 protected:
  FakeView view;
  QsoList list{&view};
};

TEST_F(QsoListTest, AddRowLeavesTheViewAloneUnlessAskedAndClearEmptiesIt) {
  QsoRow &row = list.AddRow("      1");
  EXPECT_STREQ(row.GetNo(), "      1");
  EXPECT_EQ(view.itemCount, 0);
  list.AddRow("", true);
  EXPECT_EQ(view.itemCount, 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(view.itemCount, 0);
  EXPECT_EQ(view.invalidates, 1);
}

TEST_F(QsoListTest, SortByColumnTextOrdersRightAlignedRecordNumbers) {
  for (int n : {10, 9, 100, 1, 55}) AddNumbered(list, n);
  list.SortByColumnText(NUM);
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{1, 9, 10, 55, 100}));
  EXPECT_EQ(view.refreshes, 1);
}

TEST_F(QsoListTest, SortByNoPutsCheckedRowsFirstOnlyWhileTheFlagIsSet) {
  for (int n : {5, 3, 1, 4, 2}) AddNumbered(list, n).SetCheckedFlag(n == 4 || n == 2);
  list.SetCheckedFirst(true);
  list.SortByNo();
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{2, 4, 1, 3, 5}));
  list.SetCheckedFirst(false);
  list.SortByNo();
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(QsoListTest, SortByHeaderColumnReadsNumbersAndReversesWhenDescending) {
  struct Case {
    int code;
    std::vector<int> order;  // record numbers after the sort
  };
  // Record numbers 9, 10, 2; frequencies "430", "7.0", "14.1"; dates 3 ways.
  const Case cases[] = {
      {1, {2, 9, 10}},      // RecNo ascending
      {10001, {10, 9, 2}},  // RecNo descending
      {9, {10, 2, 9}},      // Freq: 7.0, 14.1, 430
      {10009, {9, 2, 10}},  // Freq descending
      {4, {2, 10, 9}},      // Date text ascending
      {20004, {9, 10, 2}},  // 20000 + n is descending too
      {0, {9, 2, 10}},      // No: display numbers 1, 2, 3
  };
  const char *freqs[] = {"430", "7.0", "14.1"};
  const char *dates[] = {"2024/05/03", "2024/05/02", "2024/05/01"};
  const char *nos[] = {"  1", "  3", "  2"};
  int numbers[] = {9, 10, 2};
  for (const Case &c : cases) {
    QsoList local(nullptr);
    for (int i = 0; i < 3; ++i) {
      QsoRow &row = local.AddRow(nos[i]);
      row.SetColumn(NUM, Num7(numbers[i]));
      row.SetColumn(FREQ, freqs[i]);
      row.SetColumn(DATE2, dates[i]);
    }
    local.SortByHeaderColumn(c.code);
    EXPECT_EQ(RecordNumbers(local), c.order) << "code " << c.code;
  }
}

TEST_F(QsoListTest, SortByCallAreaGroupsJapaneseAreasThenOtherCalls) {
  for (const char *call : {"W1AW", "JH6ABC", "JD1BBB", "JA1XYZ", "7K1AAA", "JA0AA", "JAR1", "8N3Z"}) {
    list.AddRow("").SetColumn(CALLS, call);
  }
  list.SortByCallArea(6);
  std::vector<std::string> calls = ColumnOf(list, CALLS);
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[0], "JA0AA");
  // Area 1, ordered by text among themselves.
  std::vector<std::string> area1(calls.begin() + 1, calls.begin() + 4);
  EXPECT_TRUE(std::is_sorted(area1.begin(), area1.end(),
                             [](const std::string &a, const std::string &b) { return CompareAnsi(a, b) < 0; }));
  EXPECT_EQ(std::set<std::string>(area1.begin(), area1.end()), (std::set<std::string>{"7K1AAA", "JA1XYZ", "JD1BBB"}));
  EXPECT_EQ(calls[4], "8N3Z");
  EXPECT_EQ(calls[5], "JH6ABC");
  // Area 10: a foreign call and a Japanese call without a digit.
  EXPECT_EQ(std::set<std::string>(calls.begin() + 6, calls.end()), (std::set<std::string>{"W1AW", "JAR1"}));
}

TEST_F(QsoListTest, CallAreaOfFollowsThePrefixRanges) {
  struct Case {
    const char *call;
    int area;
  } cases[] = {{"JA1ABC", 1}, {"JD1X", 1},  {"JE0A", 0}, {"JS3A", 3},  {"JT1A", 10},
               {"7J4A", 4},   {"7K4A", 1},  {"7N9A", 1}, {"7O1A", 10}, {"8J1A", 1},
               {"8N5A", 5},   {"JB1A", 10}, {"J", 10},   {"", 10},     {"JA", 10}};
  for (const Case &c : cases) EXPECT_EQ(CallAreaOf(c.call), c.area) << c.call;
}

TEST_F(QsoListTest, SortByDateTimeBreaksTiesByTheOtherColumns) {
  struct Row {
    const char *date, *time, *call;
  } rows[] = {{"2024/05/02", "10:00J", "JA1A"},
              {"2024/05/01", "23:59J", "JA1B"},
              {"2024/05/02", "09:00J", "JA1C"},
              {"2024/05/02", "10:00J", "JA1A"},
              {"2024/05/02", "10:00J", "JA0Z"}};
  for (const Row &r : rows) {
    QsoRow &row = list.AddRow("");
    row.SetColumn(DATE2, r.date);
    row.SetColumn(TIME2, r.time);
    row.SetColumn(CALLS, r.call);
  }
  list.SortByDateTime();
  EXPECT_EQ(ColumnOf(list, CALLS), (std::vector<std::string>{"JA1B", "JA1C", "JA0Z", "JA1A", "JA1A"}));
}

TEST_F(QsoListTest, SortByAwardKeyOrdersPrefectureCodeClassCodeKeyAndRecordNumber) {
  struct Row {
    int num;
    int64_t key;
    const char *code;
    const char *no;
  };
  const Row rows[] = {
      {1, 0, "", "      1"},             // no key: after the keyed rows
      {2, 310012, "3101", "      2"},    // four-digit code
      {3, 130005, "1001", "      3"},    // prefecture 13 before 31
      {4, 310012, "310101", "      4"},  // six digits first within 31
      {5, 310012, "31001", "      5"},   // five digits last within 31
      {6, 310003, "3101", "      6"},    // same code, smaller key first
      {7, 0, "", ""},                    // blank number: at the very end
      {8, 310012, "", "      8"},        // empty code after non-empty ones
      {9, 0, "", "      9"},
      {10, 310012, " 3101 ", "     10"},  // code compared trimmed
  };
  for (const Row &r : rows) {
    QsoRow &row = list.AddRow(r.no);
    row.SetColumn(NUM, Num7(r.num));
    row.SetAwardKey(r.key);
    row.SetColumn(EXTR, r.code);
  }
  list.SortByAwardKey();
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{3, 4, 6, 2, 10, 8, 5, 1, 9, 7}));
}

TEST_F(QsoListTest, RemoveDeletedRowsKeepsTheOrderOfTheOthers) {
  for (int n : {1, 2, 3, 4}) AddNumbered(list, n).SetDeleted(n % 2 == 0);
  list.RemoveDeletedRows();
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{1, 3}));
}

TEST_F(QsoListTest, CheckedFlagOperations) {
  AddNumbered(list, 1);
  list.Check(0);
  EXPECT_TRUE(list.IsChecked(0));
  list.SetChecked(0, false);
  EXPECT_FALSE(list.IsChecked(0));
  list.SetChecked(0, true);
  list.Uncheck(0);
  EXPECT_FALSE(list.IsChecked(0));
}

TEST_F(QsoListTest, FindRowMatchesDateAndTimeTextsAndTheWholeCode) {
  struct Row {
    const char *date, *time, *code;
  } rows[] = {{"2024/05/01", "10:00J", "1001"},
              {"2024/05/02", "11:00J", "11234-T"},
              {"2024/05/02", "12:00J", "1234"},
              {"2024/05/02", "13:00J", ""}};
  for (const Row &r : rows) {
    QsoRow &row = list.AddRow("");
    row.SetColumn(DATE2, r.date);
    row.SetColumn(TIME2, r.time);
    row.SetColumn(EXTR, r.code);
  }
  struct Case {
    const char *date, *time, *code;
    int found;
  } cases[] = {
      {"2024/05/02", "*", "1234", 2},  // the whole code: 1234 is not 11234-T
      {"2024/05/02", "*", "11234-T", 1},
      {"2024/05/02", "12:00", "1234", 2},
      {"", "*", "1001", -1},           // empty date finds nothing
      {"2024/05/01", "*", "", -1},     // no row of that day without a code
      {"2024/05/02", "*", " ", 3},     // an empty code finds a row without one
      {"2024/05/01", "", "1001", -1},  // empty time finds nothing either
      {"2024/05/03", "*", "1001", -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(list.FindRow(c.date, c.time, c.code), c.found) << c.date << " " << c.time << " " << c.code;
}

TEST_F(QsoListTest, SaveAndLoadMoveWholeRecords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("LV002.dat");
  for (int n : {1, 2, 3}) {
    QsoRow &row = AddNumbered(list, n);
    row.SetColumn(RMK1, "LA-\x89\xAA\x8E\x52\x8C\xA7" + std::to_string(n));
    row.SetAwardKey(310000 + n);
    row.SetCheckedFlag(n == 2);
  }
  ASSERT_TRUE(list.SaveToFile(path));
  EXPECT_EQ(QFile(path).size(), 4992);

  FakeView otherView;
  QsoList loaded(&otherView);
  ASSERT_TRUE(loaded.LoadFromFile(path));
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(otherView.itemCount, 3);
  EXPECT_EQ(otherView.invalidates, 1);
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < QsoColumnCount; ++c) EXPECT_EQ(loaded.GetRow(i).ColumnView(c), list.GetRow(i).ColumnView(c));
    EXPECT_STREQ(loaded.GetRow(i).GetNo(), list.GetRow(i).GetNo());
    EXPECT_EQ(loaded.GetRow(i).AwardKey(), 310001 + i);
    EXPECT_EQ(loaded.GetRow(i).Checked(), i == 1);
  }

  // A truncated file gives the whole records it holds: 3330 bytes, two rows.
  QFile file(path);
  ASSERT_TRUE(file.resize(3330));
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.Count(), 2);

  // A missing file changes nothing; an empty file empties the store.
  EXPECT_FALSE(loaded.LoadFromFile(dir.filePath("missing.dat")));
  EXPECT_EQ(loaded.Count(), 2);
  ASSERT_TRUE(file.resize(0));
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.Count(), 0);

  // Saving an empty store writes an empty file; a save that cannot write
  // leaves the old file as it was.
  ASSERT_TRUE(list.SaveToFile(path));
  EXPECT_EQ(QFile(path).size(), 4992);
  EXPECT_FALSE(list.SaveToFile(dir.filePath("no/such/folder/LV002.dat")));
  loaded.Clear();
  ASSERT_TRUE(loaded.SaveToFile(path));
  EXPECT_EQ(QFile(path).size(), 0);
}

// Rows handed over at once (into an empty and into a filled store) keep their order
// and leave the view alone; a file of more records than one read or write holds
// comes back whole and in order.
TEST_F(QsoListTest, AppendRowsAndFilesOfManyRecordsKeepEveryRowInOrder) {
  auto numbered = [](int first, int count) {
    std::vector<QsoRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      rows[static_cast<size_t>(i)].SetNo(Num7(first + i));
      rows[static_cast<size_t>(i)].SetColumn(NUM, Num7(first + i));
      rows[static_cast<size_t>(i)].SetColumn(RMK1, "\x89\xAA" + std::to_string(first + i));
    }
    return rows;
  };
  const int itemCountBefore = view.itemCount;
  list.AppendRows(numbered(1, 600));
  std::vector<QsoRow> few = numbered(601, 5);
  few.reserve(4000);  // mostly unused room: the rows are moved, not the vector
  list.AppendRows(std::move(few));
  EXPECT_TRUE(few.empty());
  EXPECT_EQ(view.itemCount, itemCountBefore);
  std::vector<int> expected(605);
  for (int i = 0; i < 605; ++i) expected[static_cast<size_t>(i)] = i + 1;
  ASSERT_EQ(RecordNumbers(list), expected);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("LV002.dat");
  ASSERT_TRUE(list.SaveToFile(path));
  EXPECT_EQ(QFile(path).size(), 605 * 1664);
  QsoList loaded(nullptr);
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(RecordNumbers(loaded), expected);
  EXPECT_EQ(ColumnOf(loaded, RMK1), ColumnOf(list, RMK1));
  for (int i = 0; i < loaded.Count(); ++i) EXPECT_STREQ(loaded.GetRow(i).GetNo(), list.GetRow(i).GetNo());
}

// A large store saves and loads in parts side by side: the file holds every row's
// record in row order (also when written over a longer old file), the rows come back
// whole and in file order, and a file cut inside a later part keeps exactly the whole
// records before the cut.
TEST_F(QsoListTest, LargeFilesSaveAndLoadInPartsInFileOrder) {
  constexpr int count = 3 * 4096 + 77;
  std::vector<QsoRow> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    QsoRow &row = rows[static_cast<size_t>(i)];
    row.SetNo(Num7(i + 1));
    row.SetColumn(NUM, Num7(i + 1));
    row.SetColumn(i % 3 == 0 ? CALLS : QTH, "\x93\x8C\x8B\x9E" + std::to_string(i));
    row.SetAwardKey(i);
    row.SetCheckedFlag(i % 5 == 0);
  }
  list.AppendRows(std::move(rows));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("LV002.dat");
  for (const FileWriteMode mode : {FileWriteMode::Replace, FileWriteMode::Overwrite}) {
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_TRUE(old.resize(qint64{count + 500} * 1664));
    }
    ASSERT_TRUE(list.SaveToFile(path, mode));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_EQ(bytes.size(), qint64{count} * 1664);
    QsoRowRecord record;
    for (int i = 0; i < count; ++i) {
      list.GetRow(i).ToRecord(record);
      ASSERT_EQ(std::memcmp(bytes.constData() + qint64{i} * 1664, &record, sizeof record), 0) << "record " << i;
    }
  }

  const int cut = 2 * 4096 + 1000;  // inside the second or third part
  for (const int records : {count, cut}) {
    SCOPED_TRACE(records);
    if (records != count) {
      ASSERT_TRUE(QFile::resize(path, qint64{records} * 1664 + 900));
    }
    QsoList loaded(&view);
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(loaded.Count(), records);
    EXPECT_EQ(view.itemCount, records);
    for (int i = 0; i < records; ++i) {
      const QsoRow &a = loaded.GetRow(i);
      const QsoRow &b = list.GetRow(i);
      ASSERT_STREQ(a.GetNo(), b.GetNo());
      ASSERT_EQ(a.ColumnView(CALLS), b.ColumnView(CALLS));
      ASSERT_EQ(a.ColumnView(QTH), b.ColumnView(QTH));
      ASSERT_EQ(a.AwardKey(), b.AwardKey());
      ASSERT_EQ(a.Checked(), b.Checked());
    }
  }
}

// Rows handed from one store to another keep their texts (the sanitizer build
// catches a row left reading the giver's freed arena); each view learns its count.
TEST_F(QsoListTest, TakeRowsOfHandsTheRowsOverWhole) {
  for (int n = 1; n <= 3; ++n) AddNumbered(list, n).SetColumn(QTH, "\x93\x8C" + std::to_string(n));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("LV002.dat");
  ASSERT_TRUE(list.SaveToFile(path));
  QsoList giver(nullptr);
  ASSERT_TRUE(giver.LoadFromFile(path));  // texts in the giver's arena
  FakeView takerView;
  QsoList taker(&takerView);
  AddNumbered(taker, 9);
  taker.TakeRowsOf(giver);
  giver.AddRow("x");  // the giver is usable and shares nothing
  EXPECT_EQ(giver.Count(), 1);
  EXPECT_EQ(takerView.itemCount, 3);
  EXPECT_EQ(RecordNumbers(taker), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ColumnOf(taker, QTH), ColumnOf(list, QTH));
  list.TakeRowsOf(taker);
  EXPECT_EQ(view.itemCount, 3);
  EXPECT_EQ(takerView.itemCount, 0);
  EXPECT_EQ(ColumnOf(list, QTH), (std::vector<std::string>{"\x93\x8C"
                                                           "1",
                                                           "\x93\x8C"
                                                           "2",
                                                           "\x93\x8C"
                                                           "3"}));
}

// Rows filled in bulk keep their texts in the store's arena: sorts, removals,
// edits, copies out of the store and a refill after Clear must all keep each row's
// own texts (the sanitizer build catches a row reading a freed chunk).
TEST_F(QsoListTest, RowsWithTextsInTheArenaStayWholeThroughEveryOperation) {
  const auto fill = [](int first, int count, ChunkArena &arena) {
    std::vector<QsoRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const std::string num = Num7(first + i), remark = "\x89\xAA" + std::to_string((first + i) * 7919 % 1000);
      std::string_view texts[QsoColumnCount] = {};
      texts[NUM] = num;
      texts[RMK1] = remark;
      texts[CALLS] = "JA1ABC";
      QsoRow &row = rows[static_cast<size_t>(i)];
      row.SetColumns(texts, QsoColumnCount, &arena);
      row.SetNo(num);
      row.SetDeleted((first + i) % 3 == 0);
    }
    return rows;
  };
  {
    ChunkArena arena;
    std::vector<QsoRow> rows = fill(1, 3000, arena);  // 3000 rows: more than one chunk
    ASSERT_FALSE(rows[0].OwnsTexts());
    list.AppendRows(std::move(rows), std::move(arena));
  }
  {
    ChunkArena arena;  // a second fill joins the first
    list.AppendRows(fill(3001, 10, arena), std::move(arena));
  }
  ASSERT_EQ(list.Count(), 3010);

  {
    // Room kept at the fill takes later texts where the row is.
    ChunkArena arena;
    QsoRow row;
    std::string_view texts[QsoColumnCount] = {};
    texts[CALLS] = "JA1ABC";
    row.SetColumns(texts, QsoColumnCount, &arena, 40);
    row.SetColumn(QSOS, "    3 JA1ABC       1");
    row.SetColumn(EXTR, "100101");
    row.SetColumn(CLAS, "0001");
    EXPECT_FALSE(row.OwnsTexts());
    row.SetColumn(RMK1, std::string(30, 'x'));  // beyond the room: a block of its own
    EXPECT_TRUE(row.OwnsTexts());
    EXPECT_EQ(row.ColumnView(QSOS), "    3 JA1ABC       1");
    EXPECT_EQ(row.ColumnView(EXTR), "100101");
    EXPECT_EQ(row.ColumnView(CLAS), "0001");
    EXPECT_EQ(row.ColumnView(CALLS), "JA1ABC");
    EXPECT_EQ(row.ColumnView(RMK1), std::string(30, 'x'));
  }

  QsoRow copy = list.GetRow(5);  // a copy owns its texts and outlives the store's
  EXPECT_TRUE(copy.OwnsTexts());
  list.EditRow(1).SetColumn(CALLS, "JA1ABC/1 LONGER");  // record 2 grows: own block
  EXPECT_TRUE(list.GetRow(1).OwnsTexts());
  list.EditRow(3).SetColumn(CALLS, "JA1X");  // record 4 fits where it is
  list.SortByColumnText(RMK1);
  list.RemoveDeletedRows();
  list.SortByColumnText(NUM);
  ASSERT_EQ(list.Count(), 2007);
  for (int i = 0; i < list.Count(); ++i) {
    const QsoRow &row = list.GetRow(i);
    const int n = std::stoi(std::string(row.ColumnView(NUM)));
    ASSERT_NE(n % 3, 0);
    EXPECT_EQ(row.ColumnView(RMK1), "\x89\xAA" + std::to_string(n * 7919 % 1000));
    EXPECT_STREQ(row.GetNo(), Num7(n).c_str());
    EXPECT_EQ(row.ColumnView(CALLS), n == 2 ? "JA1ABC/1 LONGER" : n == 4 ? "JA1X" : "JA1ABC");
  }

  list.Clear();
  EXPECT_EQ(copy.ColumnView(NUM), Num7(6));
  EXPECT_EQ(copy.ColumnView(CALLS), "JA1ABC");
  {
    ChunkArena arena;
    list.AppendRows(fill(1, 4, arena), std::move(arena));
  }
  EXPECT_EQ(ColumnOf(list, CALLS), std::vector<std::string>(4, "JA1ABC"));

  // A cache load replaces arena rows by arena rows.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("LV002.dat");
  ASSERT_TRUE(list.SaveToFile(path));
  ASSERT_TRUE(list.LoadFromFile(path));
  ASSERT_TRUE(list.LoadFromFile(path));
  EXPECT_EQ(RecordNumbers(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(list.GetRow(0).OwnsTexts());
}

// --- Strict weak orders -------------------------------------------------------

std::vector<QsoRow> RandomRows(std::mt19937 &random, int count) {
  // Small alphabets so that ties, prefixes and equal keys are common.
  const char *texts[] = {"",         " ",    "1",   " 1",         "10",   "9",      "A",    "a", "JA1A",
                         "JA1",      "7K1A", "/",   "2024/05/01", "14.1", "7",      "430",  "x", "\x88\x9F",
                         "\x83\x5C", "-3",   "1e3", "nan",        "3101", "310101", "31001"};
  const int textCount = static_cast<int>(std::size(texts));
  std::vector<QsoRow> rows(static_cast<size_t>(count));
  for (QsoRow &row : rows) {
    row.SetNo(random() % 8 == 0 ? "" : texts[random() % textCount]);
    for (int c = 0; c <= CLAS; ++c) row.SetColumn(c, texts[random() % textCount]);
    int64_t keys[] = {0, 0, 130005, 310012, 310003, 310012};
    row.SetAwardKey(keys[random() % 6]);
    row.SetCheckedFlag(random() % 2);
  }
  return rows;
}

template <typename Compare>
void ExpectStrictWeakOrder(const std::vector<QsoRow> &rows, Compare compare, const std::string &what) {
  const size_t n = rows.size();
  std::vector<std::vector<int>> sign(n, std::vector<int>(n));
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) {
      int c = compare(rows[a], rows[b]);
      sign[a][b] = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  for (size_t a = 0; a < n; ++a) {
    ASSERT_EQ(sign[a][a], 0) << what << " irreflexive";
    for (size_t b = 0; b < n; ++b) {
      ASSERT_EQ(sign[a][b], -sign[b][a]) << what << " antisymmetric " << a << "," << b;
      for (size_t c = 0; c < n; ++c) {
        if (sign[a][b] < 0 && sign[b][c] < 0) {
          ASSERT_LT(sign[a][c], 0) << what << " transitive";
        }
        if (sign[a][b] == 0 && sign[b][c] == 0) {
          ASSERT_EQ(sign[a][c], 0) << what << " equivalence";
        }
      }
    }
  }
}

// The sort must give exactly the comparator's order.
template <typename Compare>
void ExpectSortedBy(const QsoList &list, Compare compare, const std::string &what) {
  for (int i = 1; i < list.Count(); ++i)
    ASSERT_LE(compare(list.GetRow(i - 1), list.GetRow(i)), 0) << what << " at " << i;
}

TEST(QsoListOrderTest, ComparatorsAreStrictWeakOrdersAndTheSortsFollowThem) {
  std::mt19937 random(777);
  for (int round = 0; round < 3; ++round) {
    std::vector<QsoRow> rows = RandomRows(random, 45);
    auto fill = [&](QsoList &list) {
      for (const QsoRow &row : rows) list.AddRow("") = row;
    };
    ExpectStrictWeakOrder(
        rows, [](auto &a, auto &b) { return CompareAwardKey(a, b, 0); }, "award key");
    ExpectStrictWeakOrder(
        rows, [](auto &a, auto &b) { return CompareQsoRowsByCallArea(a, b, 6); }, "call area");
    ExpectStrictWeakOrder(
        rows, [](auto &a, auto &b) { return CompareQsoRowsByDateTime(a, b); }, "date time");
    for (int code : {0, 1, 2, 6, 9, 15, 18, 10000, 10001, 10009, 10014}) {
      auto compare = [code](auto &a, auto &b) { return CompareQsoRowsByColumn(a, b, code); };
      ExpectStrictWeakOrder(rows, compare, "column " + std::to_string(code));
      QsoList list(nullptr);
      fill(list);
      list.SortByHeaderColumn(code);
      ExpectSortedBy(list, compare, "header " + std::to_string(code));
    }
    QsoList list(nullptr);
    fill(list);
    list.SortByAwardKey();
    ExpectSortedBy(
        list, [](auto &a, auto &b) { return CompareAwardKey(a, b, 0); }, "SortByAwardKey");
    list.SortByCallArea(6);
    ExpectSortedBy(
        list, [](auto &a, auto &b) { return CompareQsoRowsByCallArea(a, b, 6); }, "SortByCallArea");
    list.SortByDateTime();
    ExpectSortedBy(
        list, [](auto &a, auto &b) { return CompareQsoRowsByDateTime(a, b); }, "SortByDateTime");
    list.SortByColumnText(RMK1);
    ExpectSortedBy(
        list, [](auto &a, auto &b) { return CompareAnsi(a.ColumnView(RMK1), b.ColumnView(RMK1)); }, "SortByColumnText");
  }
}

// The keyed rows in the order of AwardKeyOrder are those SortByNo and SortByAwardKey put
// first, in their order, on random stores numbered in row order: codes of every length
// class, empty and blank codes, record numbers that are "%7d" texts or not, ties broken
// by the checks. Any other numbering, or a key beyond the packed range, is refused.
TEST(QsoListOrderTest, AwardKeyOrderIsTheOrderOfTheSorts) {
  std::mt19937 random(4242);
  for (int round = 0; round < 40; ++round) {
    std::vector<QsoRow> rows = RandomRows(random, 60);
    const bool plainNumbers = round % 2 == 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].SetNo(Num7(static_cast<int>(i) + 1));
      rows[i].SetColumn(GL, std::to_string(i));  // the row's identity
      if (plainNumbers) rows[i].SetColumn(NUM, Num7(static_cast<int>(random() % 9)));
    }
    for (bool checkedFirst : {false, true}) {
      QsoList store(nullptr);
      store.AppendRows(std::vector<QsoRow>(rows));
      std::vector<uint32_t> order;
      AwardOrderBuffers buffers;
      ASSERT_TRUE(store.AwardKeyOrder(checkedFirst, order, buffers));

      QsoList sorted(nullptr);
      sorted.AppendRows(std::vector<QsoRow>(rows));
      sorted.SetCheckedFirst(checkedFirst);
      sorted.SortByNo();
      sorted.SortByAwardKey();
      std::vector<uint32_t> expected;
      for (int i = 0; i < sorted.Count() && sorted.GetRow(i).AwardKey() != 0; ++i)
        expected.push_back(static_cast<uint32_t>(std::stoul(std::string(sorted.GetRow(i).ColumnView(GL)))));
      EXPECT_EQ(order, expected) << "round " << round << (checkedFirst ? ", checked first" : "");
    }
  }

  QsoList store(nullptr);
  for (int n : {1, 2, 3}) AddNumbered(store, n).SetAwardKey(310012);
  std::vector<uint32_t> order;
  AwardOrderBuffers buffers;
  EXPECT_TRUE(store.NumberedInRowOrder());
  store.EditRow(1).SetAwardKey(2560000);  // prefecture 256
  EXPECT_FALSE(store.AwardKeyOrder(false, order, buffers));
  EXPECT_TRUE(order.empty());
  store.EditRow(1).SetAwardKey(-5);
  EXPECT_FALSE(store.AwardKeyOrder(false, order, buffers));
  store.EditRow(1).SetAwardKey(310012);
  store.EditRow(2).SetNo("      2");  // two rows numbered 2
  EXPECT_FALSE(store.NumberedInRowOrder());
  EXPECT_FALSE(store.AwardKeyOrder(false, order, buffers));
}

// Texts of plain ASCII (no lower-case letters) are ranked without the collator;
// the order must still be CompareAnsi's, prefixes and punctuation included.
TEST(QsoListOrderTest, PlainAsciiTextsSortInCollatorOrder) {
  std::mt19937 random(99);
  std::string alphabet;
  for (char c = 0x20; c < 0x7F; ++c)
    if (c < 'a' || c > 'z') alphabet += c;
  for (int round = 0; round < 20; ++round) {
    QsoList list(nullptr);
    std::string previous;
    for (int i = 0; i < 300; ++i) {
      // Share prefixes with the text before so that ties go deep.
      std::string text = previous.substr(0, random() % (previous.size() + 1));
      for (size_t n = random() % 20; n > 0; --n) text += alphabet[random() % alphabet.size()];
      list.AddRow("").SetColumn(QTH, text);
      previous = text;
    }
    list.SortByColumnText(QTH);
    for (int i = 1; i < list.Count(); ++i) {
      ASSERT_LE(CompareAnsi(list.GetRow(i - 1).ColumnView(QTH), list.GetRow(i).ColumnView(QTH)), 0)
          << "'" << list.GetRow(i - 1).ColumnView(QTH) << "' before '" << list.GetRow(i).ColumnView(QTH) << "'";
    }
  }
}

}  // namespace
