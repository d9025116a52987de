// Reading J-Cluster result pages into QSO rows: golden cases of whole pages through
// RunJClusterTally, the page bounds, the date lines, and the order of the rows.
#include "JClusterPageHandling.h"
#include "JClusterRecords.h"
#include "JClusterTally.h"
#include "JClusterTestPages.h"
#include "QsoList.h"
#include "TallyRunState.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Builds a TestReport by passing each argument through U in the order date, time, call, freq, qth,
// qthName, mode, distance, comments, operationMode; the golden table relies on this order, which
// is not the order of Row.
TestReport R(const char *date, const char *time, const char *call, const char *freq, const char *qth,
             const char *qthName, const char *mode, const char *distance, const char *comments,
             const char *operationMode) {
  return {U(date), U(time), U(call), U(freq), U(qth), U(qthName), U(mode), U(distance), U(comments), U(operationMode)};
}

// The columns a report fills (RMK1 = comment, RMK2 = place: "Remarks２" chosen).
struct Row {
  // The fields run in a different order from R's arguments: mode comes before his, then the two
  // remarks, then code and qth. ExpectRow checks his against both the HIS and MY columns.
  const char *date, *time, *call, *freq, *mode, *his, *rmk1, *rmk2, *code, *qth;
};

// Dumps every checked column, MY included, decoded from CP932, so a failing expectation shows the
// whole row in readable text instead of raw bytes.
std::string Describe(const QsoRow &row) {
  std::string out;
  for (int c : {DATE2, TIME2, CALLS, FREQ, MODE, HIS, MY, RMK1, RMK2, CODE, QTH})
    out += std::string(QsoColumnNames[c]) + "=[" + Cp932Decode(row.ColumnView(c)).toStdString() + "] ";
  return out;
}

void ExpectRow(const QsoRow &row, const Row &want) {
  SCOPED_TRACE(Describe(row));
  EXPECT_EQ(row.ColumnView(DATE2), S(want.date));
  EXPECT_EQ(row.ColumnView(TIME2), S(want.time));
  EXPECT_EQ(row.ColumnView(CALLS), S(want.call));
  EXPECT_EQ(row.ColumnView(FREQ), S(want.freq));
  EXPECT_EQ(row.ColumnView(MODE), S(want.mode));
  EXPECT_EQ(row.ColumnView(HIS), S(want.his));
  // The expected value for MY is want.his, so each golden case expects both report columns to hold
  // the same value, e.g. "599" for CW or "59" for SSB.
  EXPECT_EQ(row.ColumnView(MY), S(want.his));
  EXPECT_EQ(row.ColumnView(RMK1), S(want.rmk1));
  EXPECT_EQ(row.ColumnView(RMK2), S(want.rmk2));
  EXPECT_EQ(row.ColumnView(CODE), S(want.code));
  EXPECT_EQ(row.ColumnView(QTH), S(want.qth));
  // These columns must stay empty for every row, because nothing in a J-Cluster report fills them.
  for (int c : {GL, QSL, NAME}) EXPECT_EQ(row.ColumnView(c), "") << QsoColumnNames[c];
}

struct TallyRun {
  QsoList store{nullptr};
  TallyRunState state;
  RoadStationDirectory stations = TestRoadStations();
  JClusterTallyInputs inputs;
  std::vector<std::string> statuses;
  std::vector<QString> dialogs;
  // This is what askYesNo returns. PageCutShort sets it to false to refuse reading a page that has
  // no tail.
  bool answerYes = true;
  JClusterTallyResult result;

  TallyRun() { inputs.roadStations = &stations; }

  // Every status text and every dialog text is logged. askYesNo logs its question like a warning,
  // so tests count dialogs of either kind in one vector.
  JClusterTallyHooks Hooks() {
    JClusterTallyHooks hooks;
    hooks.status = [this](const std::string &text) { statuses.push_back(text); };
    hooks.warn = [this](const QString &text) { dialogs.push_back(text); };
    hooks.askYesNo = [this](const QString &text) {
      dialogs.push_back(text);
      return answerYes;
    };
    return hooks;
  }
  // Returns the lines after the run, not before, because RunJClusterTally receives them and may
  // rewrite them. SortedByDateAndTime finds field lines in the result, while PageCutShort expects
  // them unchanged after NoHead.
  QStringList Tally(const QString &page) {
    QStringList lines = SplitPageLines(page);
    result = RunJClusterTally(lines, store, inputs, state, Hooks());
    return lines;
  }
};

// name becomes the gtest parameter name. When raw is null, report is rendered by ReportHtml.
struct Golden {
  const char *name;
  TestReport report;
  const char *raw;  // markup of its own instead of the report, when set
  Row row;
};

// Frequencies in kHz with comma grouping become MHz with four decimals: "14,074.0" gives "14.0740"
// and "50,250" gives "50.2500". The expected HIS follows the mode: CW, RTTY and BEACON give "599",
// SSB, FM and AM give "59", FT8 gives "00", and an unknown "ft8" gives "". A non-empty operation
// mode is appended to the comment in RMK1.
const Golden kGolden[] = {
    {"PlaceCodeAndName",
     R("2024/05/03", "09:00", "JA1ABC/1", "14,074.0", "1001", "札幌市", "FT8", "120km", "CQ DX", "移動"),
     nullptr,
     {"2024/05/03", "09:00", "JA1ABC/1", "14.0740", "FT8", "00", "CQ DX 移動", "札幌市 #1001", "1001", "札幌市"}},
    // Looked up by its number: position 12 of Aichi's list does not exist.
    {"RoadStationByItsNumber",
     R("2024/05/03", "10:00", "JA2AAA", "7,025.5", "愛知県-12", "岡崎市", "CW", "35km", "QRV", "固定"),
     nullptr,
     {"2024/05/03", "10:00", "JA2AAA", "7.0255", "CW", "599", "RS12 QRV 固定", "#2312/RS12 岡崎市", "2312",
      "岡崎市12"}},
    {"BranchStationIsAStationOfItsOwn",
     R("2024/05/03", "10:05", "JA2AAB", "7,025.5", "愛知県-012a", "岡崎市", "BEACON", "35km", "QRV", ""),
     nullptr,
     {"2024/05/03", "10:05", "JA2AAB", "7.0255", "BEACON", "599", "RS12 QRV", "#2313/RS12 岡崎市", "2313",
      "岡崎市12a"}},
    {"StationMissingFromTheNumbering",
     R("2024/05/03", "10:10", "JA2AAC", "7,025.5", "愛知県-5", "刈谷市", "AM", "35km", "QRV", ""),
     nullptr,
     {"2024/05/03", "10:10", "JA2AAC", "7.0255", "AM", "59", "QRV", "刈谷市", "", "刈谷市"}},
    {"StationWithoutAddressWritesNothing",
     R("2024/05/03", "10:15", "JA4AAA", "7,025.5", "岡山県-5", "岡山市", "RTTY", "35km", "QRV", ""),
     nullptr,
     {"2024/05/03", "10:15", "JA4AAA", "7.0255", "RTTY", "599", "QRV", "岡山市", "", "岡山市"}},
    {"CommentRsNumber",
     R("2024/05/03", "11:00", "JA4BBB", "50,250", "3101", "岡山市", "SSB", "80km", "RS-07 道の駅", "移動"),
     nullptr,
     {"2024/05/03", "11:00", "JA4BBB", "50.2500", "SSB", "59", "RS-07 移動", "岡山市 #3101/RS7", "3101", "岡山市"}},
    {"CommentRsNumberOfOneDigitEndsTheRule",
     R("2024/05/03", "11:05", "JA4BBC", "50,250", "3101", "岡山市", "SSB", "80km", "RS-7x RS12", ""),
     nullptr,
     {"2024/05/03", "11:05", "JA4BBC", "50.2500", "SSB", "59", "RS-7x RS12", "岡山市 #3101", "3101", "岡山市"}},
    {"CommentPrefectureReference",
     R("2024/05/03", "12:00", "JA1CCC", "145,000", "1001", "千代田区", "FM", "5km", "東京都-15", "移動"),
     nullptr,
     {"2024/05/03", "12:00", "JA1CCC", "145.0000", "FM", "59", "東京都-15 RS-15 移動", "千代田区 #1001/RS15", "1001",
      "千代田区"}},
    {"HokkaidoStationOfThreeDigits",
     R("2024/05/03", "13:00", "JA8DDD", "7,003", "0101", "札幌市", "CW", "300km", "RS-123", ""),
     nullptr,
     {"2024/05/03", "13:00", "JA8DDD", "7.0030", "CW", "599", "RS-123", "札幌市 #0101/RS123", "0101", "札幌市"}},
    {"ModeNamesAreCaseSensitive",
     R("2024/05/03", "14:00", "JA1EEE", "14,074", "1001", "千代田区", "ft8", "5km", "x", ""),
     nullptr,
     {"2024/05/03", "14:00", "JA1EEE", "14.0740", "", "", "x", "千代田区 #1001", "1001", "千代田区"}},
    // The markup goes first, then the entities: a "<" written as "&lt;" stays text.
    {"EntitiesDecodedAfterTheMarkupIsStripped",
     R("2024/05/03", "15:00", "JA1FFF", "7,100", "1001", "千代田区", "CW", "5km",
       "a &lt;b&gt; &amp;lt; c&nbsp;d &quot;e&quot; &#39;f&#39; &copy; <b>bold</b>", "移動"),
     nullptr,
     {"2024/05/03", "15:00", "JA1FFF", "7.1000", "CW", "599", "a <b> < c d \"e\" 'f' c bold 移動", "千代田区 #1001",
      "1001", "千代田区"}},
    // Tags in other letter case; a frequency line that is no number moves the frequency
    // to the next line; lines after the record's last field are ignored.
    {"TagCaseAndShiftedFrequency",
     {},
     "<tr><td><DATE>2024/05/04</DATE><time>10:00</time><CallSignTo>JA3XYZ</CallSignTo><Freq>kHz</Freq>"
     "<FREQ>7,025.5</FREQ><Qth>2001</Qth><QthName>名古屋市</QthName><Mode>SSB</Mode><Distance>10km</Distance>"
     "<Comments>c</Comments><OperationMode>x</OperationMode><LineEnd></LineEnd><Comments>late</Comments></td></tr>",
     {"2024/05/04", "10:00", "JA3XYZ", "7.0255", "SSB", "59", "c x", "名古屋市 #2001", "2001", "名古屋市"}},
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Golden &g, std::ostream *os) { *os << g.name; }

class JClusterGolden : public testing::TestWithParam<Golden> {};

// The page places one row ahead of any date line. A store count of exactly 1 shows that such a
// leading row yields no QSO.
TEST_P(JClusterGolden, ReportBecomesRow) {
  const Golden &g = GetParam();
  TallyRun run;
  const QString record = g.raw ? U(g.raw) : ReportHtml(g.report);
  const QString page = ResultPage(QStringList{QStringLiteral("<tr><td>before the first date</td></tr>\n"), record});
  run.Tally(page);
  ASSERT_EQ(run.result.outcome, JClusterTallyOutcome::Done);
  ASSERT_EQ(run.store.Count(), 1);
  ExpectRow(run.store.GetRow(0), g.row);
  // Both NUM and GetNo hold the row number right-aligned to seven characters, which is six spaces
  // then "1" for the first row.
  EXPECT_EQ(run.store.GetRow(0).ColumnView(NUM), "      1");
  EXPECT_STREQ(run.store.GetRow(0).GetNo(), "      1");
}

// gtest requires generated names to be unique and made only of letters, digits and underscores, so
// every Golden name must keep to that.
INSTANTIATE_TEST_SUITE_P(Reports, JClusterGolden, testing::ValuesIn(kGolden),
                         [](const testing::TestParamInfo<Golden> &info) { return std::string(info.param.name); });

TEST(JClusterRecords, RemarksOneTakesThePlace) {
  TallyRun run;
  // With daily.remarks1 set, the two remarks swap places compared with the golden
  // RoadStationByItsNumber case: the place text goes to RMK1 and the comment, "RS12 QRV", goes to
  // RMK2.
  run.inputs.lists.daily.remarks1 = true;
  run.Tally(
      ResultPage({R("2024/05/03", "10:00", "JA2AAA", "7,025.5", "愛知県-12", "岡崎市", "CW", "35km", "QRV", "")}));
  ASSERT_EQ(run.store.Count(), 1);
  EXPECT_EQ(run.store.GetRow(0).ColumnView(RMK1), S("#2312/RS12 岡崎市"));
  EXPECT_EQ(run.store.GetRow(0).ColumnView(RMK2), S("RS12 QRV"));
}

TEST(JClusterRecords, LongCommentIsCutToItsColumn) {
  TallyRun run;
  TestReport report = R("2024/05/04", "11:00", "JA5GGG", "21,000", "3801", "松山市", "PSK", "5km", "", "");
  // A 300-character comment is expected to come out as exactly 254 characters, the width of the
  // RMK1 column.
  report.comments = QString(300, QLatin1Char('x'));
  run.Tally(ResultPage({report}));
  ASSERT_EQ(run.store.Count(), 1);
  EXPECT_EQ(run.store.GetRow(0).ColumnView(RMK1), std::string(254, 'x'));
}

TEST(JClusterRecords, SortedByDateAndTimeWithoutRepeatedReports) {
  TallyRun run;
  const TestReport later = R("2024/05/04", "10:00", "JA1AAA", "7,001", "1001", "千代田区", "CW", "5km", "one", "");
  TestReport other = later;
  other.comments = U("two");
  const TestReport earlier = R("2024/05/03", "12:00", "JA1BBB", "7,002", "1001", "千代田区", "CW", "5km", "", "");
  // Five reports go in: later, other, later, earlier, later. The two extra copies of later are
  // dropped, while other, which differs only in its comment, is kept. That leaves 3 rows: earlier
  // sorts first by date, and "one" stays ahead of "two" at the same date and time.
  const QStringList lines = run.Tally(ResultPage({later, other, later, earlier, later}));
  ASSERT_EQ(run.store.Count(), 3);
  EXPECT_EQ(run.result.rowCount, 3);
  EXPECT_EQ(run.store.GetRow(0).ColumnView(CALLS), "JA1BBB");
  EXPECT_EQ(run.store.GetRow(1).ColumnView(RMK1), "one");
  EXPECT_EQ(run.store.GetRow(2).ColumnView(RMK1), "two");
  for (int i = 0; i < 3; ++i) {
    const std::string no = "      " + std::to_string(i + 1);
    EXPECT_EQ(run.store.GetRow(i).ColumnView(NUM), no);
    EXPECT_EQ(run.store.GetRow(i).GetNo(), no);
  }
  // The page lines have become the field lines.
  EXPECT_EQ(lines.filter(QStringLiteral("|-$|Date|$+|2024/05/03")).size(), 1);
  // The counts trace the run: extraction and sorting see all 5 reports, tallying sees the 3 left.
  // The result's status is the last status sent.
  EXPECT_EQ(run.statuses.front(), S(" 抽出中..."));
  EXPECT_NE(std::find(run.statuses.begin(), run.statuses.end(), S(" 抽出中...    Jｸﾗｽﾀ件数 5       ")),
            run.statuses.end());
  EXPECT_NE(std::find(run.statuses.begin(), run.statuses.end(), S(" ｿｰﾄ中 ...  　Jｸﾗｽﾀ件数 5       ")),
            run.statuses.end());
  EXPECT_NE(std::find(run.statuses.begin(), run.statuses.end(), S(" 集計中...    Jｸﾗｽﾀ件数 3       ")),
            run.statuses.end());
  EXPECT_EQ(run.result.status, run.statuses.back());
}

TEST(JClusterRecords, PageCutShort) {
  const std::vector<TestReport> reports = {
      R("2024/05/03", "09:00", "JA1ABC", "7,001", "1001", "千代田区", "CW", "5km", "", ""),
      R("2024/05/03", "09:10", "JA1ABD", "7,001", "1001", "千代田区", "CW", "5km", "", "")};
  {
    TallyRun run;
    // A row already in the store is expected to be gone after NoHead, even though the tally stops
    // early.
    run.store.AddRow("old");
    ResultPageParts parts;
    // Without the head, only a warning is shown, with no question. The lines are left as split,
    // and no daily list is built.
    parts.head = false;
    const QString page = ResultPage(reports, parts);
    const QStringList lines = run.Tally(page);
    EXPECT_EQ(run.result.outcome, JClusterTallyOutcome::NoHead);
    EXPECT_EQ(run.store.Count(), 0);
    EXPECT_EQ(lines, SplitPageLines(page));  // the page stays for another try
    ASSERT_EQ(run.dialogs.size(), 1u);
    EXPECT_EQ(run.dialogs[0], JClusterNoHeadMessage());
    EXPECT_EQ(run.result.status, S(" Ｊクラスタ情報の先頭部が欠落しているため終了しました。"));
    EXPECT_TRUE(run.result.lists.daily.empty());
  }
  ResultPageParts noTail;
  noTail.tail = false;
  {
    TallyRun run;
    // Answering no to the missing-tail question stops the run with NoTail and an empty store.
    run.answerYes = false;
    run.Tally(ResultPage(reports, noTail));
    EXPECT_EQ(run.result.outcome, JClusterTallyOutcome::NoTail);
    EXPECT_EQ(run.store.Count(), 0);
    ASSERT_EQ(run.dialogs.size(), 1u);
    EXPECT_EQ(run.dialogs[0], JClusterNoTailQuestion());
    EXPECT_EQ(run.result.status, S(" Ｊクラスタ情報の後部が欠落しているため終了しました。"));
  }
  {
    TallyRun run;  // "Yes": read to the end of the page
    run.Tally(ResultPage(reports, noTail));
    EXPECT_EQ(run.result.outcome, JClusterTallyOutcome::Done);
    EXPECT_EQ(run.store.Count(), 2);
  }
  {
    TallyRun run;  // an empty list is a whole page without reports
    run.Tally(ResultPage(QStringList{}));
    EXPECT_EQ(run.result.outcome, JClusterTallyOutcome::Done);
    EXPECT_EQ(run.store.Count(), 0);
    EXPECT_TRUE(run.dialogs.empty());
    // The status shows a completed tally of 0 of 0 with no daily entries.
    EXPECT_EQ(run.result.status, S(" 集計完了          0／0           運用地別日計 0     "));
  }
}

// The marker must begin the line. The year needs exactly four digits, and the parts must be
// separated by slashes. Month and day may be one digit or padded with a space, text may follow the
// day, and a missing day or year fails.
TEST(JClusterRecords, DateLines) {
  const struct {
    const char *line;
    bool date;
  } kCases[] = {
      {"|-$|Date|$+|2024/05/03", true},   {"|-$|Date|$+|2024/5/3 x", true},  {"|-$|Date|$+| 2024/ 5/ 3", true},
      {"|-$|Date|$+|20240/05/03", false}, {"|-$|Date|$+|2024-05-03", false}, {"|-$|Date|$+|2024/05", false},
      {"x|-$|Date|$+|2024/05/03", false}, {"|-$|Date|$+|/05/03", false},
  };
  for (const auto &c : kCases) EXPECT_EQ(IsJClusterDateLine(c.line), c.date) << c.line;
}

TEST(JClusterRecords, MarkupStripAndEntities) {
  // Everything from "<" to the next ">" is removed, and an unclosed "<" removes the rest of the
  // string.
  EXPECT_EQ(StripMarkup("a<b>c</b>d<unclosed rest"), "acd");
  // "&amp;" is decoded second: what it leaves is decoded further only by the entities
  // after it. Upper-case names are no entities.
  EXPECT_EQ(DecodeJClusterEntities("&amp;quot; &amp;lt; &AMP; &#39; &amp;amp;"), "&quot; < &AMP; ' &amp;");
  // A tag's bytes never begin inside a two-byte character, so kanji stay whole.
  EXPECT_EQ(ReshapeJClusterText(S("表<DATE>2024/05/03表")), S("表\r\n|-$|Date|$+|2024/05/03表"));
}

}  // namespace
