// Per-call counting: record-number order, row numbers, and the QSOS texts.
#include "CallCount.h"
#include "QsoList.h"

#include <gtest/gtest.h>

namespace {

// Appends a row with only the record-number and call columns set; the number is right-aligned in
// seven characters, so 30 becomes "     30".
void Add(QsoList &store, int num, const char *call) {
  QsoRow &row = store.AddRow("");
  char no[16];
  std::snprintf(no, sizeof no, "%7d", num);
  row.SetColumn(NUM, no);
  row.SetColumn(CALLS, call);
}

TEST(CallCount, CountsCallsAcrossSuffixesInRecordOrder) {
  QsoList store(nullptr);
  // Query order is not record order.
  Add(store, 30, "XXXXXX/P");
  Add(store, 4, "JA1ZZZ");
  Add(store, 10, "XXXXXX");
  Add(store, 25, " XXXXXX");
  Add(store, 12, "XXXXXX/1");
  Add(store, 9, "xxxxxx");
  Add(store, 11, "");
  Add(store, 13, "/JA1ZZZ");
  Add(store, 14, "JA1ABCDEFGHIJKLMNOPQ");
  int progressCalls = 0;
  StepHooks hooks;
  hooks.progress = [&](const ProgressReport &) { ++progressCalls; };
  CountQsosPerCall(store, hooks);

  // Each QSOS text holds the call's total count, the counting call, then the running count within
  // that call. The four XXXXXX rows (records 10, 12, 25, 30, one with a leading blank, others with
  // "/1" and "/P") get 1 to 4 in record order. The blank call and "/JA1ZZZ" share the empty call.
  const struct {
    const char *no;
    const char *qsos;
  } expected[] = {
      {"      1", "    1 JA1ZZZ       1"},
      {"      2", "    1 xxxxxx       1"},  // case matters
      {"      3", "    4 XXXXXX       1"},
      {"      4", "    2              1"},  // blank call and a call beginning with "/"
      {"      5", "    4 XXXXXX       2"},
      {"      6", "    2              2"},
      {"      7", "    1 JA1ABCDEFGHIJKLM     1"},  // 16 bytes, not cut by the format
      {"      8", "    4 XXXXXX       3"},
      {"      9", "    4 XXXXXX       4"},
  };
  // Rows come out in record-number order and are renumbered from 1.
  ASSERT_EQ(store.Count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_STREQ(store.GetRow(i).GetNo(), expected[i].no);
    EXPECT_EQ(store.GetRow(i).ColumnView(QSOS), expected[i].qsos) << i;
  }
  EXPECT_GT(progressCalls, 0);
}

TEST(CallCount, OneRowAndTheRecordComparison) {
  QsoList store(nullptr);
  Add(store, 1, "JA1AAA");
  std::vector<int> stages;
  StepHooks hooks;
  hooks.progress = [&](const ProgressReport &report) { stages.push_back(report.stage); };
  CountQsosPerCall(store, hooks);
  EXPECT_EQ(store.GetRow(0).ColumnView(QSOS), "    1 JA1AAA       1");
  // A one-row run reports exactly stages 91 and 93.
  EXPECT_EQ(stages, (std::vector<int>{91, 93}));

  // The same call is ordered by record number; a different call decides before the number.
  EXPECT_LT(CompareCallRecords({3, "JA1AAA"}, {5, "JA1AAA"}), 0);
  EXPECT_GT(CompareCallRecords({3, "JA1AAB"}, {5, "JA1AAA"}), 0);
  // Leading and trailing blanks go, and everything from the first "/" is dropped.
  EXPECT_EQ(CountingCall("  JA1AAA/2/P "), "JA1AAA");
}

TEST(CallCount, RecordNumberOrderIsRecognised) {
  const struct {
    std::vector<const char *> nums;
    bool ordered;
  } cases[] = {
      {{"      1", "      2", "      2", "     10"}, true},
      {{"      2", "      1"}, false},
      {{"     9", "      10"}, false},  // widths differ: leave it to the sort
      {{"      1", "     1a"}, false},
      {{"       "}, false},
  };
  // Order holds only for digit numbers of one width that never fall; equal numbers still count as
  // ordered.
  for (const auto &c : cases) {
    QsoList store(nullptr);
    for (const char *num : c.nums) store.AddRow("").SetColumn(NUM, num);
    EXPECT_EQ(InRecordNumberOrder(store), c.ordered) << c.nums.front();
  }
}

}  // namespace
