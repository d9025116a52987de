/*
 * Checks QsoRow, a row of 28 text columns plus a record number, an award key and two flags,
 * against its fixed-layout cache record QsoRowRecord. Texts are set by column index and cut to the
 * column's capacity minus two bytes, never inside a Shift-JIS character. ToRecord lays the row out
 * at fixed offsets, and FromRecordBytes reads it back using its own capacity table, never the one
 * stored in the record. A random run compares the compact storage with a plain array of strings
 * through copies, bulk sets and record round trips.
 */
#include "QsoRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// "亜" in Shift-JIS; its trail byte 0x9F is not ASCII, "ソ" (0x83 0x5C) has '\'.
const std::string Kanji = "\x88\x9F";
const std::string So = "\x83\x5C";

TEST(QsoRowTest, NewRowIsEmptyAndItsRecordCarriesTheCapacityTable) {
  QsoRow row;
  for (int c = 0; c < QsoColumnCount; ++c) EXPECT_STREQ(row.GetColumn(c), "") << c;
  EXPECT_STREQ(row.GetNo(), "");
  EXPECT_EQ(row.AwardKey(), 0);
  EXPECT_FALSE(row.Checked());
  EXPECT_FALSE(row.Deleted());

  QsoRowRecord record;
  // Filling with 0x5A shows that ToRecord writes every byte: any byte it skipped would still hold
  // 0x5A and fail the zero check below.
  std::memset(&record, 0x5A, sizeof record);
  row.ToRecord(record);
  // These are the capacities ToRecord writes, one per column; SetColumn keeps two bytes fewer than
  // each, for example 20 of CALLS' 22.
  const int expected[QsoColumnCount] = {12,  256, 256, 12, 10, 22, 14, 14, 18, 18,  8,   8,  4, 66,
                                        130, 20,  40,  20, 4,  12, 12, 12, 12, 256, 256, 12, 6, 4};
  for (int c = 0; c < QsoColumnCount; ++c) EXPECT_EQ(record.capacity[c], expected[c]);
  const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
  // The first 112 bytes are the capacity table, and for an empty row everything after it (text,
  // record number, key and flags) must be zero.
  for (size_t i = 112; i < sizeof record; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(QsoRowTest, RecordRoundTripKeepsEveryFieldAtItsOffset) {
  QsoRow row;
  for (int c = 0; c < QsoColumnCount; ++c) {
    std::string text = std::string(QsoColumnNames[c]) + std::to_string(c);
    // Each column gets its own name and index, cut to what it keeps, so a column stored at the
    // wrong place shows up by its text.
    row.SetColumn(c, text.substr(0, QsoColumnCapacity[c] - 2));
  }
  row.SetColumn(RMK1, "LA-" + Kanji + "12");
  row.SetNo("      7");
  row.SetAwardKey(310012);
  row.SetCheckedFlag(true);
  row.SetDeleted(true);

  QsoRowRecord record;
  row.ToRecord(record);
  // The offsets follow the capacity table: the record number is at 112 and the columns start at
  // 128 in column order. So CALLS, column 5, starts at 128+12+256+256+12+10 = 674 and TIME, the
  // last column, at 1638; the key is at 1648 and the two flags at 1656 and 1657.
  const char *raw = reinterpret_cast<const char *>(&record);
  EXPECT_STREQ(raw + 112, "      7");
  // The Shift-JIS bytes go into the record unchanged, with no conversion.
  EXPECT_STREQ(raw + 140, ("LA-" + Kanji + "12").c_str());
  EXPECT_STREQ(raw + 674, "CALLS5");
  EXPECT_STREQ(raw + 1638, "TI");  // TIME holds two bytes
  int64_t key;
  std::memcpy(&key, raw + 1648, 8);
  EXPECT_EQ(key, 310012);
  EXPECT_EQ(raw[1656], 1);
  EXPECT_EQ(raw[1657], 1);

  QsoRow back = QsoRow::FromRecordBytes(record);
  for (int c = 0; c < QsoColumnCount; ++c) EXPECT_EQ(back.ColumnView(c), row.ColumnView(c)) << c;
  EXPECT_STREQ(back.GetNo(), "      7");
  EXPECT_EQ(back.AwardKey(), 310012);
  EXPECT_TRUE(back.Checked());
  EXPECT_TRUE(back.Deleted());
}

TEST(QsoRowTest, SetColumnKeepsCapacityMinusTwoBytesAtACharacterBoundary) {
  struct Case {
    const char *what;
    int column;
    std::string text;
    std::string kept;
  };
  // Cuts count bytes. CALLS keeps 20 of its 22, so a kanji after 19 letters would end at byte 21
  // and is dropped whole, while one after 18 letters ends exactly on the limit and stays. For QSL
  // the cut falls inside "ソ", whose trail byte is '\', so only "A" is kept.
  const Case cases[] = {
      {"30-byte call keeps 20", CALLS, std::string(30, 'A'), std::string(20, 'A')},
      {"fits exactly", NUM, "1234567890", "1234567890"},
      {"kanji straddling the limit is dropped whole", CALLS, std::string(19, 'A') + Kanji, std::string(19, 'A')},
      {"kanji ending on the limit stays", CALLS, std::string(18, 'A') + Kanji, std::string(18, 'A') + Kanji},
      {"trail byte that looks like '\\'", QSL, "A" + So, "A"},
      {"empty", RMK2, "", ""},
      {"column 27 TIME", TIME, "1234", "12"},
  };
  for (const Case &c : cases) {
    QsoRow row;
    row.SetColumn(c.column, c.text);
    EXPECT_EQ(row.ColumnView(c.column), c.kept) << c.what;
    // strlen checks that the C string from GetColumn ends exactly where the view does.
    EXPECT_EQ(std::strlen(row.GetColumn(c.column)), c.kept.size()) << c.what;
  }
}

TEST(QsoRowTest, SetNoKeepsFourteenBytes) {
  QsoRow row;
  // Fourteen bytes are kept, so 13 nines plus a kanji make 15 and the kanji goes whole.
  row.SetNo(std::string(20, '9'));
  EXPECT_EQ(std::string(row.GetNo()), std::string(14, '9'));
  row.SetNo(std::string(13, '9') + Kanji);
  EXPECT_EQ(std::string(row.GetNo()), std::string(13, '9'));
  row.SetNo("      1");
  EXPECT_STREQ(row.GetNo(), "      1");
}

TEST(QsoRowTest, ColumnOutsideRangeReadsRmk1AndIsNeverWritten) {
  QsoRow row;
  row.SetColumn(RMK1, "remarks");
  // -1, one past the last column and a far index all read RMK1, and the writes below must leave
  // every column alone.
  for (int column : {-1, 28, 1000}) {
    EXPECT_STREQ(row.GetColumn(column), "remarks") << column;
    row.SetColumn(column, "changed");
  }
  for (int c = 0; c < QsoColumnCount; ++c) EXPECT_EQ(row.ColumnView(c), c == RMK1 ? "remarks" : "") << c;
}

// The compact storage moves texts around on every set: check it against a plain
// model of 28 strings under random growth and shrinking, and through copies.
TEST(QsoRowTest, RandomSetsMatchAModelOfTwentyEightStrings) {
  // A fixed seed keeps the 5000 steps the same on every run.
  std::mt19937 random(12345);
  QsoRow row;
  std::string model[QsoColumnCount];
  for (int step = 0; step < 5000; ++step) {
    int column = static_cast<int>(random() % QsoColumnCount);
    // Lengths reach three past the capacity so both kept and cut texts occur; with letters only,
    // the cut is exactly capacity minus two.
    size_t length = random() % (QsoColumnCapacity[column] + 4);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
    row.SetColumn(column, text);
    model[column] = text.substr(0, QsoColumnCapacity[column] - 2);
    // Step 0 takes all three branches; copying and assigning back checks that a copy holds its own
    // texts.
    if (step % 97 == 0) {
      QsoRow copy(row);
      row = copy;
    }
    if (step % 500 == 0) {
      std::string_view views[QsoColumnCount];
      for (int c = 0; c < QsoColumnCount; ++c) views[c] = model[c];
      // SetColumns rewrites all 28 columns at once from views into the model, which must leave the
      // row as it was.
      row.SetColumns(views, QsoColumnCount);
    }
    if (step % 50 == 0) {  // through the cache record and back
      QsoRowRecord record;
      row.ToRecord(record);
      row = QsoRow::FromRecordBytes(record);
    }
    for (int c = 0; c < QsoColumnCount; ++c) {
      ASSERT_EQ(row.ColumnView(c), model[c]) << "step " << step << " column " << c;
      ASSERT_EQ(std::strlen(row.GetColumn(c)), model[c].size());
    }
  }
}

// A damaged cache record: garbage capacities, no terminator anywhere, a kanji
// cut by a column's end, flags that are neither 0 nor 1.
TEST(QsoRowTest, DamagedRecordLoadsWithinEveryCapacity) {
  QsoRowRecord record;
  std::memset(&record, 'A', sizeof record);
  // Odd columns get -1 and even ones 2^30, and the loader must ignore both and use its own
  // capacities.
  for (int c = 0; c < QsoColumnCount; ++c) record.capacity[c] = c % 2 ? -1 : 1 << 30;
  // CALLS (22 bytes): "A", ten kanji, "A": the cut at 20 bytes falls in a kanji.
  char *calls = record.columns + QsoColumnOffsetInText(CALLS);
  // With 'A' at byte 0, kanji at bytes 1 to 20 and 'A' at byte 21, keeping 20 bytes would end on
  // the tenth kanji's lead byte, so nine kanji stay, 19 bytes in all.
  calls[0] = 'A';
  for (int i = 0; i < 10; ++i) std::memcpy(calls + 1 + 2 * i, Kanji.data(), 2);
  calls[21] = 'A';
  // 0x7F reads as set, and ToRecord writes it back as 1.
  record.checked = 0x7F;
  record.deleted = 0;

  QsoRow row = QsoRow::FromRecordBytes(record);
  for (int c = 0; c < QsoColumnCount; ++c) {
    if (c == CALLS) continue;
    // No column has a terminator, so each is cut to its capacity minus two.
    EXPECT_EQ(row.ColumnView(c), std::string(QsoColumnCapacity[c] - 2, 'A')) << c;
  }
  std::string expectedCalls = "A";
  for (int i = 0; i < 9; ++i) expectedCalls += Kanji;
  EXPECT_EQ(row.ColumnView(CALLS), expectedCalls);
  // The record number is cut to 14 bytes the same way.
  EXPECT_EQ(std::string(row.GetNo()), std::string(14, 'A'));
  EXPECT_TRUE(row.Checked());
  EXPECT_FALSE(row.Deleted());

  QsoRowRecord again;
  row.ToRecord(again);
  // ToRecord writes its own capacities, not the damaged ones it read.
  EXPECT_EQ(again.capacity[CALLS], 22);
  EXPECT_EQ(again.checked, 1);
}

}  // namespace
