// Award and road-station references in the Remarks: key, reshaped text and whether the
// row becomes a reshape target, through the detection over a QSO store.
#include "AwardDetect.h"
#include "AwardFixtures.h"
#include "AwardText.h"
#include "QsoList.h"
#include "StepHooks.h"
#include "TallyItem.h"

#include <gtest/gtest.h>

namespace {

struct DetectCase {
  const char *remarks;
  const char *code;    // EXTR: its first two characters give the prefecture
  const char *symbol;  // the award symbol, or "RS"
  long long key;       // 0 = no reference
  const char *reshaped;
  bool checked;
};

const DetectCase kCases[] = {
    {"PK-1", "3101", "PK", 310001, "PK-岡山県01,", true},
    {"PK-岡山県1", "3101", "PK", 310001, "PK-岡山県01,", true},
    {"PK31-3", "3101", "PK", 310003, "PK-岡山県03,", true},
    {"pk-3112", "3101", "PK", 310012, "PK-岡山県12,", true},
    // Already canonical: keyed, not a target.
    {"PK-岡山県12, 山頂", "3101", "PK", 310012, "PK-岡山県12, 山頂", false},
    {"JCC3101 PK-12 晴れ", "3101", "PK", 310012, "JCC3101 PK-岡山県12, 晴れ", true},
    {"PK-岡山-12", "3101", "PK", 310012, "PK-岡山県12,", true},
    {"PK-岡山市12", "3101", "PK", 0, "", false},
    {"PKｰ12", "3101", "PK", 310012, "PK-岡山県12,", true},  // half-width long-vowel mark
    {"PK－12", "3101", "PK", 0, "", false},                 // full-width minus
    {"PK-311", "3101", "PK", 310311, "PK-岡山県311,", true},
    {"PK-123456", "3101", "PK", 311234, "PK-岡山県1234,", true},
    {"PK-0", "3101", "PK", 310000, "PK-岡山県00,", true},
    // The first occurrence followed by a number counts.
    {"SPKR PK-7", "3101", "PK", 310007, "SPKR PK-岡山県07,", true},
    {"la 3112", "3101", "LA", 310012, "LA-岡山県12,", true},
    // Trail bytes 'P' (恒), 'p' (英) and 'R' (山) never start a symbol.
    {"恒K-12", "3101", "PK", 0, "", false},
    {"英k-12", "3101", "PK", 0, "", false},
    {"PK-1", "4801", "PK", 0, "", false},
    {"PK-1", "", "PK", 0, "", false},
    {"RS-001", "3101/01", "RS", 310001, "□31岡山県-01,", true},
    {"rs12", "3101/12", "RS", 310012, "□31岡山県-12,", true},
    {"RS-3112", "3101", "RS", 310012, "□31岡山県-12,", true},
    {"RS-123", "3101", "RS", 310023, "□31岡山県-23,", true},
    {"RS-123", "0101", "RS", 10123, "□01北海道-123,", true},
    {"RS-0123", "0101", "RS", 10023, "□01北海道-23,", true},
    {"rs5 RS-2", "3101", "RS", 310002, "RS5 □31岡山県-02,", true},
    // The order of the patterns decides, not where they stand.
    {"RS-9 RS-1", "3101", "RS", 310001, "RS-9 □31岡山県-01,", true},
    {"RS1 RS-5", "3101", "RS", 310005, "RS1 □31岡山県-05,", true},
    {"RS-X RS7 RS", "3101", "RS", 310007, "RS-X □31岡山県-07, RS", true},
    {"RS-", "3101", "RS", 0, "", false},
    {"RS-100", "0101", "RS", 10100, "□01北海道-100,", true},
    {"RSｰ12 晴れ", "3101", "RS", 310012, "□31岡山県-12, 晴れ", true},  // 晴 ends in byte 0xB0
    {"岡山S12", "3101", "RS", 0, "", false},
    {"ＲＳ12", "3101", "RS", 0, "", false},
};

TEST(RecognizeReference, GivesKeyAndCanonicalText) {
  for (const DetectCase &c : kCases) {
    const std::string remarks = S(c.remarks);
    const int prefecture = LeadingDigits(std::string_view(c.code).substr(0, 2));
    const ReferenceMatch m = std::string_view(c.symbol) == "RS"
                                 ? RecognizeRoadStationReference(remarks, prefecture)
                                 : RecognizeAwardReference(remarks, prefecture, c.symbol);
    EXPECT_EQ(m.recognised, c.key != 0 || std::string_view(c.reshaped) != "") << c.remarks;
    EXPECT_EQ(m.awardKey, c.key) << c.remarks;
    if (m.recognised) {
      EXPECT_EQ(m.reshaped, S(c.reshaped)) << c.remarks;
    }
  }
}

// One row per case in a store, as the tally leaves it: the detection keys and checks
// the candidates and fills the work lists with their Remarks.
TEST(DetectAwardReferences, KeysAndChecksEveryCandidate) {
  for (const char *symbol : {"PK", "LA", "RS"}) {
    QsoList store(nullptr);
    std::vector<const DetectCase *> cases;
    for (const DetectCase &c : kCases) {
      QsoRow &row = store.AddRow(Format("%7d", store.Count() + 1));
      row.SetColumn(RMK2, S(c.remarks));
      row.SetColumn(RMK1, "r1");
      row.SetColumn(EXTR, c.code);
      const bool mine = std::string_view(c.symbol) == symbol;
      row.SetColumn(CLAS, mine ? (std::string_view(symbol) == "RS" ? "0001" : "0010") : "0000");
      row.SetAwardKey(mine ? 0 : 77);  // rows of other kinds keep what they had
      row.SetCheckedFlag(!mine);
      cases.push_back(&c);
    }
    DetectOptions options;
    options.symbol = symbol;
    options.referenceCount = 1;
    RowTexts reshape1, reshape2;
    const DetectResult result = DetectAwardReferences(store, options, reshape1, reshape2, StepHooks{});
    ASSERT_EQ(reshape1.size(), std::size(kCases));
    int targets = 0;
    for (int i = 0; i < store.Count(); ++i) {
      const DetectCase &c = *cases[static_cast<size_t>(i)];
      const QsoRow &row = store.GetRow(i);
      if (std::string_view(c.symbol) != symbol) {
        EXPECT_EQ(row.AwardKey(), 77) << c.remarks;
        EXPECT_TRUE(row.Checked()) << c.remarks;
        EXPECT_EQ(reshape2[static_cast<size_t>(i)], "") << c.remarks;
        continue;
      }
      EXPECT_EQ(row.AwardKey(), c.key) << symbol << " " << c.remarks;
      EXPECT_EQ(row.Checked(), c.checked) << symbol << " " << c.remarks;
      EXPECT_EQ(reshape1[static_cast<size_t>(i)], "r1") << c.remarks;
      EXPECT_EQ(reshape2[static_cast<size_t>(i)], S(c.remarks)) << c.remarks;
      targets += c.checked;
    }
    EXPECT_EQ(result.targets, targets) << symbol;
  }
}

// Without references counted by the tally there are no candidates; the prefecture
// comes from CODE when the pass column is not the one holding the place.
TEST(DetectAwardReferences, CandidatesAndPrefectureColumn) {
  QsoList store(nullptr);
  QsoRow &row = store.AddRow("      1");
  row.SetColumn(RMK1, "PK-12");
  row.SetColumn(CODE, "3501");
  row.SetColumn(EXTR, "3101");
  row.SetColumn(CLAS, "0010");
  RowTexts r1, r2;
  DetectOptions options;
  options.symbol = "PK";
  options.referenceCount = 0;
  EXPECT_EQ(DetectAwardReferences(store, options, r1, r2, StepHooks{}).candidates, 0);

  options.referenceCount = 1;
  options.replaceColumn = 0;  // Remarks1 is the pass column, the place is in Remarks2
  EXPECT_EQ(PassColumn(options), RMK1);
  EXPECT_EQ(PrefectureCodeColumn(options), CODE);
  DetectAwardReferences(store, options, r1, r2, StepHooks{});
  EXPECT_EQ(store.GetRow(0).AwardKey(), 350012);
  options.remarks1 = true;  // now Remarks1 holds the place: EXTR
  EXPECT_EQ(PrefectureCodeColumn(options), EXTR);
  DetectAwardReferences(store, options, r1, r2, StepHooks{});
  EXPECT_EQ(store.GetRow(0).AwardKey(), 310012);
  options.jclusterMode = true;
  EXPECT_EQ(PassColumn(options), RMK2);
}

// The flags column is read as strtol reads a hexadecimal number, whatever the tally
// or a damaged cache left in it; the award bit is 0x10.
TEST(DetectAwardReferences, FlagsColumnReadAsHexadecimal) {
  const struct {
    const char *flags;
    bool candidate;
  } cases[] = {{"0010", true}, {"0011", true},  {"0001", false}, {"001a", true}, {"001A", true},
               {"10", true},   {" 0x10", true}, {"0x01", false}, {"", false},    {"00G0", false},
               {"-010", true}, {"FFFF", true},  {"00EF", false}};
  for (const auto &c : cases) {
    QsoList store(nullptr);
    QsoRow &row = store.AddRow("      1");
    row.SetColumn(RMK2, "PK-12");
    row.SetColumn(EXTR, "3101");
    row.SetColumn(CLAS, c.flags);
    RowTexts r1, r2;
    DetectOptions options;
    options.symbol = "PK";
    options.referenceCount = 1;
    EXPECT_EQ(DetectAwardReferences(store, options, r1, r2, StepHooks{}).candidates, c.candidate ? 1 : 0) << c.flags;
  }
}

}  // namespace

namespace {

// The work lists keep only the texts set: the later of two sets of one row holds, in
// whatever order the rows come, and every other entry reads empty.
TEST(RowTexts, KeepTheLastTextOfEveryRowSet) {
  RowTexts texts;
  texts.Reset(6);
  texts.Set(1, "b");
  texts.Set(4, "e");
  texts.Set(4, "E");
  texts.Set(0, "a");  // an earlier row: the rows are no longer in order
  texts.Set(1, "B");
  texts.Set(9, "outside");  // beyond the rows: nothing
  ASSERT_EQ(texts.size(), 6u);
  const char *expected[] = {"a", "B", "", "", "E", ""};
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], expected[i]) << i;
  texts.SortByRow();
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], expected[i]) << "sorted " << i;
  texts.Set(2, "c");  // set after a look-up
  EXPECT_EQ(texts[2], "c");
  EXPECT_EQ(texts[1], "B");
  texts.SortByRow();
  EXPECT_EQ(texts[2], "c");
  EXPECT_EQ(texts[4], "E");
  texts.Reset(3);
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "");
}

}  // namespace
