// The J-Cluster tally tail: per-call counts of the reports, the daily tally and the
// tally by place, the road stations of the chosen prefectures as places without
// reports, and the closing status.
#include "Cp932.h"
#include "JClusterTally.h"
#include "MemTable.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRunState.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Tail bundles one report store with its run state, inputs, output lists, captured statuses and
// closing, so each test drives FinishJClusterTally over one fixture; Finish may be called again
// after the inputs change, with statuses cleared by hand between calls.
struct Tail {
  QsoList store{nullptr};
  TallyRunState state;
  JClusterTallyInputs inputs;
  TallyLists lists;
  std::vector<std::string> statuses;
  TallyClosing closing;

  // A report as RunJClusterTally leaves it: numbered, place in RMK2.
  void Add(const char *date, const char *time, const char *call, const char *place) {
    // The row number is the 1-based count right-justified in seven columns; the third Add gives "
    // 3". The same text becomes both the row key and the NUM column.
    const std::string no = Format("%7d", store.Count() + 1);
    QsoRow &row = store.AddRow(no);
    row.SetColumn(NUM, no);
    row.SetColumn(DATE2, date);
    row.SetColumn(TIME2, time);
    row.SetColumn(CALLS, call);
    // Only date, time, call and place vary between reports; the frequency is fixed.
    row.SetColumn(FREQ, "7.0010");
    row.SetColumn(RMK2, S(place));
  }
  std::string Finish() {
    StepHooks hooks;
    // Every status text the tail reports is kept in order, so tests can check the first, the
    // second and the last one.
    hooks.status = [this](const std::string &text) { statuses.push_back(text); };
    // The report count passed is the store's current count. The returned closing is kept for
    // direct comparison and is also rendered as text.
    closing = FinishJClusterTally(store, inputs, store.Count(), state, lists, hooks);
    // The closing text is returned Cp932-encoded, so it can be compared byte for byte with the
    // expected strings.
    return Cp932Encode(TallyClosingText(closing));
  }
  // A linear search by code that returns null when the code is absent; the tests use that to
  // assert a place was left out.
  const TallyItem *Place(const std::string &code) const {
    for (const TallyItem &item : lists.places)
      if (item.Text(TcCode) == code) return &item;
    return nullptr;
  }
};

// Codes come out in list order, so comparing the vectors also checks the order of the rows.
std::vector<std::string> Codes(const TallyItems &items) {
  std::vector<std::string> out;
  for (const TallyItem &item : items) out.push_back(item.Text(TcCode));
  return out;
}

TEST(JClusterTail, CountsReportsPerCall) {
  Tail t;
  t.Add("2024/05/03", "09:00", "JA1ABC", "#1001");
  t.Add("2024/05/03", "09:10", "JA2XYZ", "#2001");
  t.Add("2024/05/03", "09:20", "JA1ABC/1", "#1001");
  t.Add("2024/05/03", "09:30", " JA1ABC/P ", "#1001");
  t.Add("2024/05/03", "09:40", "JA1ABCDEFGHIJKLMNOPQ", "#1001");
  t.Finish();
  // Each QSOS value holds the number of reports for the base call, the padded call, and this
  // report's ordinal among them. The three JA1ABC variants give 3 with ordinals 1, 2 and 3. The
  // 20-letter call appears cut to 16 letters and counts alone.
  const char *const kQsos[] = {"    3 JA1ABC       1", "    1 JA2XYZ       1", "    3 JA1ABC       2",
                               "    3 JA1ABC       3", "    1 JA1ABCDEFGHIJKLM     1"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.store.GetRow(i).ColumnView(QSOS), kQsos[i]) << i;
    // The per-call counting must leave the row numbers as Add set them.
    EXPECT_EQ(t.store.GetRow(i).GetNo(), Format("%7d", i + 1));
  }
  // The first status shows the five reports being tallied.
  EXPECT_EQ(t.statuses.front(), S(" 集計中...         5／0          しばらくお待ちください"));
}

TEST(JClusterTail, RoadStationsWithoutReportsAndNoQthMasterPlaces) {
  Tail t;
  MemTable qth;
  qth.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 40}});
  qth.CreateDataSet();
  for (const auto &[code, name] : std::vector<std::pair<const char *, const char *>>{
           {"1001", "千代田区"}, {"3101", "岡山市"}, {"3102", "倉敷市"}, {"0101", "札幌市"}})
    qth.AppendRecord({U(code), U(name)});
  t.inputs.lists.qthMaster = &qth;
  // Road stations are asked for on the daily code and on the places without reports; without the
  // latter flag they are ignored, as the next test shows.
  t.inputs.lists.daily.code.roadStations = true;
  t.inputs.lists.notOperated.byEdit = true;
  t.inputs.lists.notOperated.prefecturePattern = "31*";
  t.inputs.lists.notOperated.byList = true;
  // One flag per prefecture; only the first is set, which selects the 01 station line through the
  // list.
  t.inputs.lists.notOperated.selection = std::string(47, '0');
  t.inputs.lists.notOperated.selection[0] = '1';  // Hokkaido
  t.inputs.lists.notOperated.roadStations = true;
  // Two lines match the pattern "31*", one is selected by the list, and the 13 line is matched by
  // neither, so "1301/01" must stay out.
  t.inputs.lists.roadStationLines = {
      S("□31岡山県-012,道の駅 十二,3101,岡山市1"), S("□31岡山県-05,道の駅 五,3101,岡山市2"),
      S("□01北海道-123,道の駅 百二十三,0101,札幌市3"), S("□13東京都-01,道の駅 東京,1301,x")};
  t.inputs.lists.today = QDate(2024, 6, 1);
  t.inputs.contestMode = true;
  t.Add("2024/05/03", "09:00", "JA1ABC", "千代田区 #1001");
  // The place "#3101/RS12" is expected to yield the code "3101/12".
  t.Add("2024/05/04", "10:00", "JA4DEF", "#3101/RS12 岡山市");
  const std::string closing = t.Finish();

  // The daily tally keeps the reports only, the tally by place adds the stations.
  EXPECT_EQ(Codes(t.lists.daily), (std::vector<std::string>{"1001", "3101/12", "", ""}));
  EXPECT_EQ(t.lists.daily.back().Text(TcDate), "2024/05/04");
  for (const TallyItem &item : t.lists.daily) EXPECT_NE(item.Text(TcDate), "0000/00/00");
  // Six places are expected: these four codes plus two rows without a code. The "-012" station
  // shares the "3101/12" row with the report rather than adding a seventh.
  for (const char *code : {"1001", "3101/12", "3101/05", "0101/123"}) EXPECT_NE(t.Place(code), nullptr) << code;
  EXPECT_EQ(t.Place("3102"), nullptr);  // a QTH-master place is no place without reports here
  EXPECT_EQ(t.Place("1301/01"), nullptr);
  // A place without reports carries a blank date.
  EXPECT_EQ(TrimBytes(t.Place("0101/123")->Text(TcDate)), "");
  EXPECT_EQ(t.Place("1001")->Text(TcName), S("千代田区"));  // names still come from the QTH master
  EXPECT_EQ(t.lists.places.size(), 6u);

  EXPECT_EQ(t.statuses[1], S(" 未運用地...       2／0          しばらくお待ちください"));
  // Two reports, zero, and two daily rows, matching TallyClosing{2, 0, 2}.
  EXPECT_EQ(closing, S(" 集計完了          2／0           運用地別日計 2     "));
  EXPECT_EQ(t.statuses.back(), closing);
  // Contest mode given in the inputs is expected to reach the run state.
  EXPECT_TRUE(t.state.ContestMode);
  EXPECT_EQ(t.closing, (TallyClosing{2, 0, 2}));
}

TEST(JClusterTail, RoadStationsOnlyWhenTheyAreDistinguished) {
  Tail t;
  t.inputs.lists.notOperated.byEdit = true;
  t.inputs.lists.notOperated.prefecturePattern = "31*";
  t.inputs.lists.roadStationLines = {S("□31岡山県-05,道の駅 五,3101,岡山市2")};
  t.Finish();
  EXPECT_EQ(t.lists.places.size(), 2u);  // blank and total rows
  // Without reports, only two statuses are sent; the numbering status of a run with reports is
  // skipped.
  EXPECT_EQ(t.statuses.size(), 2u);      // no numbering without reports
  t.inputs.lists.notOperated.roadStations = true;
  t.statuses.clear();
  t.Finish();
  EXPECT_NE(t.Place("3101/05"), nullptr);
  // With the flag set, the station joins the places, but the daily list keeps only its two rows
  // without codes.
  EXPECT_EQ(t.lists.daily.size(), 2u);
  EXPECT_EQ(t.statuses.back(), S(" 集計完了          0／0           運用地別日計 0     "));
}

TEST(JClusterTail, ClosingStatusCountsTheDailyRows) {
  Tail t;
  // CheckedFirst is set here and must be cleared by the finish.
  t.store.SetCheckedFirst(true);
  for (int i = 0; i < 250; ++i)
    t.Add(Format("2024/05/%02d", i % 12 + 1).c_str(), Format("%02d:%02d", i / 60 % 24, i % 60).c_str(),
          Format("JA1A%03d", i).c_str(), "#1001");
  // The rows as the reading leaves them: in date order.
  t.store.SortByDateTime();
  // After the sort, NUM and the row key are renumbered so both follow date order, as the reading
  // leaves them.
  for (int i = 0; i < t.store.Count(); ++i) {
    t.store.EditRow(i).SetColumn(NUM, Format("%7d", i + 1));
    t.store.EditRow(i).SetNo(Format("%7d", i + 1));
  }
  EXPECT_EQ(t.Finish(), S(" 集計完了        250／0           運用地別日計 12    "));
  EXPECT_FALSE(t.store.CheckedFirst());
}

}  // namespace
