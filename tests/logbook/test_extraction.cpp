// The extraction conditions are checked by what they select: each case builds the query
// from a set of conditions and runs it over a small logbook table.
#include "Extraction.h"
#include "LogQuery.h"
#include "LogTableFixture.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Seven records whose NUM text is padded to seven characters, up to 9999999. Record 5 is dated
// 2023, record 2 has IGN 1, and record 4 has a lower-case mode. Record 6 holds the placeholder
// text in upper case in RMK2.
std::vector<FixtureRow> LogRows() {
  return {
      {{"NUM", "      1"},
       {"CALLS", "JA1ABC"},
       {"IGN", ""},
       {"DATE2", "2024/01/05"},
       {"QSL", "J"},
       {"MODE", "CW"},
       {"FREQ2", "7"},
       {"QTH", "東京都"},
       {"RMK1", ""},
       {"RMK2", "JCC1001 移動"}},
      {{"NUM", "      2"},
       {"CALLS", "JA1ABC"},
       {"IGN", "1"},
       {"DATE2", "2024/02/10"},
       {"MODE", "SSB"},
       {"FREQ2", "100"},
       {"RMK2", "RS 道の駅たかはた"}},  // QSL and QTH null
      {{"NUM", "      3"},
       {"CALLS", "JH6XYZ"},
       {"DATE2", "2024/03/15"},
       {"QSL", "JE"},
       {"MODE", "FT8"},
       {"FREQ2", "7"},
       {"QTH", "【免許情報なし】"},
       {"RMK2", "O'HARE 100%"}},
      {{"NUM", "      4"},
       {"CALLS", "7K1AAA"},
       {"DATE2", "2024/04/01"},
       {"QSL", "N"},
       {"MODE", "ft8"},
       {"FREQ2", "14"},
       {"RMK1", "JCC0101"},
       {"RMK2", "A_B CONTEST"}},
      {{"NUM", "      5"},
       {"CALLS", "JA1ABC"},
       {"DATE2", "2023/12/31"},
       {"QSL", "NJ"},
       {"MODE", "CW"},
       {"FREQ2", "21"},
       {"RMK2", "JCC1001"}},
      {{"NUM", "      6"},
       {"CALLS", "W1AW"},
       {"DATE2", "2024/06/30"},
       {"QSL", "J*"},
       {"MODE", "RTTY"},
       {"FREQ2", "50"},
       {"RMK2", "JCG10001A $Z*A$A*Z$"}},
      {{"NUM", "9999999"},
       {"CALLS", "JR0QQQ"},
       {"DATE2", "2024/07/07"},
       {"QSL", "JN"},
       {"MODE", "CW"},
       {"FREQ2", "0"},
       {"RMK2", "100 QRP AXB"}},
  };
}

// The starting state for every case: the whole of 2024, which keeps all records except 5.
ExtractionConditions DesignState() {
  ExtractionConditions c;
  c.periodStart = QDate(2024, 1, 1);
  c.periodEnd = QDate(2024, 12, 31);
  return c;
}

// A word slot that is switched on; Contains is the default option.
FreeWord Word(const QString &text, WordOption option = WordOption::Contains) { return {true, text, option}; }

struct QueryCase {
  const char *name;
  // Changes the conditions that DesignState gives, before the query is built.
  std::function<void(ExtractionConditions &)> set;
  // Listed in ascending order, because the test sorts what it reads before comparing.
  std::vector<int> expected;  // record numbers selected
};

// gtest prints a case by its name instead of its bytes.
void PrintTo(const QueryCase &c, std::ostream *os) { *os << c.name; }

// Every record except 5, which falls on 2023/12/31.
const std::vector<int> kYear2024 = {1, 2, 3, 4, 6, 9999999};

const QueryCase kCases[] = {
    {"DesignState", [](ExtractionConditions &) {}, kYear2024},
    {"PeriodPickersSwapped", [](ExtractionConditions &c) { std::swap(c.periodStart, c.periodEnd); }, kYear2024},
    {"OneDay", [](ExtractionConditions &c) { c.periodStart = c.periodEnd = QDate(2023, 12, 31); }, {5}},
    {"CallLowerCaseWithSuffix",
     [](ExtractionConditions &c) {
       c.callOn = true;
       // Blanks are trimmed, case is ignored and the /P suffix is dropped, so JA1ABC matches
       // records 1 and 2. Record 2 is kept even though its IGN is 1.
       c.callText = " ja1abc/p ";
     },
     {1, 2}},
    {"CallOnlySuffix",
     [](ExtractionConditions &c) {
       c.callOn = true;
       // A text that is only a suffix leaves nothing to match, so the call condition narrows
       // nothing.
       c.callText = "/P";
     },
     kYear2024},
    {"CallBlankBeforeSlash",
     [](ExtractionConditions &c) {
       c.callOn = true;
       // A blank before the slash is not trimmed away, so nothing matches.
       c.callText = "JA1ABC /P";
     },
     {}},
    {"CallWithQuote",
     [](ExtractionConditions &c) {
       c.callOn = true;
       // The quote is matched literally: no row matches, and the query still runs without error.
       c.callText = "O'NEIL";
     },
     {}},
    {"CallOffIgnoresText", [](ExtractionConditions &c) { c.callText = "W1AW"; }, kYear2024},
    {"Range",
     [](ExtractionConditions &c) {
       c.rangeOn = true;
       c.rangeStart = "2";
       c.rangeEnd = "3";
     },
     {2, 3}},
    {"RangeEightDigits",
     [](ExtractionConditions &c) {
       c.rangeOn = true;
       c.rangeStart = "12345678";
       // A start above the highest record number, 9999999, selects nothing.
       c.rangeEnd = "99999999";
     },
     {}},
    {"RangeUpToEightDigits",
     [](ExtractionConditions &c) {
       c.rangeOn = true;
       c.rangeStart = "4";
       // 4 to 10000000 keeps 4, 6 and 9999999; record 5 is outside the period.
       c.rangeEnd = "10000000";
     },
     {4, 6, 9999999}},
    {"RangeOffIgnoresEdits",
     [](ExtractionConditions &c) {
       c.rangeStart = "500";
       c.rangeEnd = "501";
     },
     kYear2024},
    {"StartRecNoWithRangeOff",
     [](ExtractionConditions &c) {
       c.startRecNo = "3";
       // With the range off, startRecNo still applies as a lower bound and rangeEnd is ignored,
       // giving 3, 4, 6 and 9999999.
       c.rangeEnd = "4";
     },
     {3, 4, 6, 9999999}},
    {"StartRecNoWithRangeOn",
     [](ExtractionConditions &c) {
       c.startRecNo = "3";
       c.rangeOn = true;
       // With the range on, the same edits bound both ends, giving only 3 and 4.
       c.rangeEnd = "4";
     },
     {3, 4}},
    {"KindJcc",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // Record 1 matches by JCC1001 and record 6 by its JCG code; record 5 also has JCC1001 but
       // is dated 2023.
       c.kindJcc = true;
     },
     {1, 6}},
    {"KindRoadStation",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.kindRoadStation = true;
     },
     {2}},
    {"KindContest",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.kindContest = true;
     },
     {4}},
    {"KindJccOnRemarks1",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.kindJcc = true;
       // With remarks1 set, the kinds are looked for in RMK1 alone. Only record 4 has JCC there;
       // records 1 and 6 drop out.
       c.remarks1 = true;
     },
     {4}},
    {"WordWithApostrophe",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // Case is ignored and the apostrophe is taken literally, matching O'HARE in record 3.
       c.words[0] = Word("o'hare");
     },
     {3}},
    {"WordWithPercentIsLiteral",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // % is literal: record 9999999's "100 QRP" does not match, only record 3's "100%".
       c.words[0] = Word("100%");
     },
     {3}},
    {"WordWithUnderscoreIsLiteral",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // _ is literal: record 9999999's AXB does not match A_B.
       c.words[0] = Word("A_B");
     },
     {4}},
    {"WordThatIsThePlaceholder",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // The placeholder text, given as a word in lower case, matches record 6 like any other
       // word.
       c.words[0] = Word("$z*a$a*z$");
     },
     {6}},
    {"WordsAnyOf",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.words[0] = Word("QRP");
       // Contains words are alternatives: QRP gives 9999999 and 移動 gives 1. The empty slot 1 is
       // skipped.
       c.words[2] = Word("移動");
     },
     {1, 9999999}},
    {"WordsAllOf",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.words[1] = Word("QRP", WordOption::MustContain);
       // MustContain words must all be present; only 9999999 has both.
       c.words[2] = Word("AXB", WordOption::MustContain);
     },
     {9999999}},
    {"WordsMixedOptionsKeepTheirValues",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.words[0] = Word("AXB", WordOption::MustContain);
       c.words[1] = Word("100");
       // Record 3 has 100 and % but no AXB. Record 9999999 has AXB and 100 and no %, so it alone
       // is kept.
       c.words[2] = Word("%", WordOption::Excludes);
     },
     {9999999}},
    {"WordExcluded",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // Every 2024 record except 1, whose RMK2 holds 移動.
       c.words[0] = Word("移動", WordOption::Excludes);
     },
     {2, 3, 4, 6, 9999999}},
    {"WordDisabledWhileAllKinds", [](ExtractionConditions &c) { c.words[0] = Word("QRP"); }, kYear2024},
    {"WordBoxOff",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       c.words[0] = Word("QRP");
       // A word whose box is off adds no condition even with its text set.
       c.words[0].on = false;
     },
     kYear2024},
    {"WordOfBlanksSkipped",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // A word of blanks only is skipped, not matched.
       c.words[0] = Word("  \t");
     },
     kYear2024},
    {"WordKeepsItsBlanks",
     [](ExtractionConditions &c) {
       c.allKinds = false;
       // Inner blanks are kept: " QRP " matches only "100 QRP AXB".
       c.words[0] = Word(" QRP ");
     },
     {9999999}},
    {"QthWithoutLicence", [](ExtractionConditions &c) { c.qthNoLicence = true; }, {3}},
    {"QslNotSent", [](ExtractionConditions &c) { c.qslNotSent = true; }, {1, 2}},
    {"QslNotSentOtherMark",
     [](ExtractionConditions &c) {
       c.qslNotSent = true;
       // With mark N only records 1 (QSL J) and 2 (null) count as not sent. With mark J, record 4
       // (QSL N) is picked and record 1 is not.
       c.qslMark = "J";
     },
     {2, 4}},
    {"QslNotSentNoMark",
     [](ExtractionConditions &c) {
       c.qslNotSent = true;
       // A blank mark keeps records 1, 2 and 4: the one-letter or null QSL values.
       c.qslMark = " ";
     },
     {1, 2, 4}},
    {"Bands",
     [](ExtractionConditions &c) {
       c.allBands = false;
       c.bands[2] = true;   // 7
       // Record 2, whose FREQ2 is 100, is picked by the box at index 10.
       c.bands[10] = true;  // 144
     },
     {1, 2, 3}},
    {"BandOther",
     [](ExtractionConditions &c) {
       c.allBands = false;
       // The box at index 15 picks only record 9999999, whose FREQ2 is 0.
       c.bands[15] = true;
     },
     {9999999}},
    {"BandsAllOffMeansAll", [](ExtractionConditions &c) { c.allBands = false; }, kYear2024},
    {"ModeBox",
     [](ExtractionConditions &c) {
       c.allModes = false;
       c.freeModesOn = false;
       // CW alone, with the free modes off: records 1 and 9999999, since record 5 is outside the
       // period.
       c.modes[0] = true;  // CW
     },
     {1, 9999999}},
    {"FreeModesOfTheDesign", [](ExtractionConditions &c) { c.allModes = false; }, {3, 4}},
    {"FreeModeLowerCase",
     [](ExtractionConditions &c) {
       c.allModes = false;
       // Blanks are trimmed and case is ignored, so " rtty " matches RTTY in record 6.
       c.freeModes = {"", " rtty ", "", "", "", ""};
     },
     {6}},
    {"FreeModeWithQuote",
     [](ExtractionConditions &c) {
       c.allModes = false;
       // A quote in a free mode matches nothing, and the query still runs.
       c.freeModes = {"C'W", "", "", "", "", ""};
     },
     {}},
};

class ExtractionQueryTest : public ::testing::TestWithParam<QueryCase> {
 protected:
  // The table is built once and shared by every case of the suite.
  static void SetUpTestSuite() {
    table_ = new MemTable;
    FillLogTable(*table_, LogRows());
  }
  static void TearDownTestSuite() {
    delete table_;
    table_ = nullptr;
  }
  static MemTable *table_;
};
MemTable *ExtractionQueryTest::table_ = nullptr;

TEST_P(ExtractionQueryTest, SelectsTheRightRows) {
  ExtractionConditions c = DesignState();
  // Each case starts from DesignState, so it changes only the conditions it names.
  GetParam().set(c);
  const LogQuery query = BuildExtractionQuery(c);

  QsoList store(nullptr);
  const LogQueryRun run = RunSqlOnMemTable(*table_, query, store);
  // ASSERT stops a case that failed to run and prints its error and SQL.
  ASSERT_EQ(run.result, LogQueryRun::Ok) << run.error << "\n" << query.sql;

  std::vector<int> selected;
  // std::stoi skips leading blanks, so "      1" reads as 1.
  for (int i = 0; i < store.Count(); ++i) selected.push_back(std::stoi(store.GetRow(i).GetColumn(NUM)));
  // Sorted, so the order in which rows were added is not compared.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, GetParam().expected) << query.sql;
}

// Each case's name becomes its test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Conditions, ExtractionQueryTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Distinctive pieces of the call, word and mode texts must not appear in the SQL. The text must
// still start with the fixed SELECT prefix and end in ';'.
TEST(ExtractionQueryText, UserTextNeverEntersTheSql) {
  ExtractionConditions c = DesignState();
  c.allKinds = false;
  c.callOn = true;
  c.callText = "JA1'--";
  c.words[0] = Word("x' OR 1=1 --");
  c.words[1] = Word("$z*a$a*z$", WordOption::Excludes);
  c.allModes = false;
  c.freeModes = {"'); DROP", "", "", "", "", ""};
  const LogQuery query = BuildExtractionQuery(c);
  EXPECT_EQ(query.sql.find("JA1"), std::string::npos) << query.sql;
  EXPECT_EQ(query.sql.find("OR 1=1"), std::string::npos) << query.sql;
  EXPECT_EQ(query.sql.find("DROP"), std::string::npos) << query.sql;
  EXPECT_EQ(query.sql.find("$z*a"), std::string::npos) << query.sql;
  // rfind with position 0 looks for the prefix only at the start, so 0 means the SQL begins with
  // it.
  EXPECT_EQ(query.sql.rfind("SELECT * FROM MyTable WHERE ", 0), 0u);
  EXPECT_EQ(query.sql.back(), ';');
}

// BuildExtractionQuery rewrites the edits in the conditions it is given. "0" and an empty start
// become 1, and an empty or "0" end becomes 9999999. startRecNo is always cleared, even "12",
// which does not move the start.
TEST(ExtractionQueryText, RangeEditsAndStartRecNoAreRewrittenLikeTheForm) {
  struct Case {
    QString start, end;
    std::string startRecNo;
    QString wantStart, wantEnd;
  } cases[] = {
      {"0", "", "", "1", "9999999"},
      {"", "0", "12", "1", "9999999"},
      {"5", "7", "", "5", "7"},
  };
  for (const Case &k : cases) {
    ExtractionConditions c = DesignState();
    c.rangeStart = k.start;
    c.rangeEnd = k.end;
    c.startRecNo = k.startRecNo;
    // The query is discarded; only the changes to c are checked.
    BuildExtractionQuery(c);
    EXPECT_EQ(c.rangeStart, k.wantStart);
    EXPECT_EQ(c.rangeEnd, k.wantEnd);
    EXPECT_TRUE(c.startRecNo.empty());
  }
}

}  // namespace
