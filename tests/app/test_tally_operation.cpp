// The tally run without a window: a recording host hands the request (a small logbook,
// the period, the options) and notes every change the run asks of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AwardState.h"
#include "Cp932.h"
#include "LogTableFixture.h"
#include "QsoFixture.h"
#include "QsoList.h"
#include "RecordingReports.h"
#include "TallyOperation.h"

namespace {

// The two lists as the window shows them.
using ShownLists = std::pair<std::vector<QStringList>, std::vector<QStringList>>;
ShownLists Shown(const TallyLists &lists) { return {ToReportRows(lists.daily), ToReportRows(lists.places)}; }

// What the window does while a run goes on, as the run asks it: the lists it was shown
// and the lists and status the sheet was built from.
class RecordingTallyHost : public TallyHost {
 public:
  void BeginRun(const TallyRequest &request) override { pages.push_back(request.page); }
  void ShowPage(TallyPage page) override { pages.push_back(page); }
  void ShowQsoPage() override { ++qsoPageShown; }
  void ShowPeriod(const TallyPeriod &p) override { periods.push_back(p); }
  void ShowStoreCount(int count) override { storeCounts.push_back(count); }
  void ShowLists(const TallyResult &result) override { shown.push_back(Shown(result.lists)); }
  void BeginSheets() override {}
  bool BuildAwardSheet(const TallyResult &result) override {
    sheetLists.push_back(Shown(result.lists));
    sheetStatus.push_back(result.Status());
    return true;
  }
  void FinishSheets(bool show) override { sheetsFinished.push_back(show); }

  std::vector<TallyPage> pages;
  std::vector<TallyPeriod> periods;
  std::vector<ShownLists> shown, sheetLists;
  std::vector<QString> sheetStatus;
  std::vector<int> storeCounts;
  std::vector<bool> sheetsFinished;
  int qsoPageShown = 0;
};

class TallyOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillLogTable(logbook_, {QsoFixture(1, "2024/05/03", "JCC3101"), QsoFixture(2, "2024/05/04", "JCC3102"),
                            QsoFixture(3, "2023/12/31", "JCC1001")});
    request_.now = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    SetPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
  }
  // The top bar's period and the conditions read with it, as the window reads them.
  void SetPeriod(const QDate &from, const QDate &to) {
    request_.period = {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 0))};
    request_.conditions.periodStart = from;
    request_.conditions.periodEnd = to;
  }

  // Whatever ended the run, its panel and cursor are gone.
  void ExpectReportsBack() const {
    EXPECT_FALSE(reports_.progressShown);
    EXPECT_EQ(reports_.busy, 0);
  }

  TallyResult Run() {
    return TallyOperation(host_, reports_, {logbook_, master_, store_, definitions_, pageLines_}).Run(request_);
  }

  MemTable logbook_, master_;
  QsoList store_{nullptr};
  DefinitionSheetState definitions_;
  QStringList pageLines_;
  TallyRequest request_;
  RecordingTallyHost host_;
  RecordingReports reports_;
};

// The logbook road: the rows of the period, the lists in the result (shown before the
// sheet is built from them), the closing status, the award sheet after rows and the sheet
// window told whether to show; without rows and without a not-yet-operated choice no
// sheet is made and the status stays " 集計完了". SHIFT and CTRL at the click invert
// "集計表を同時出力する".
TEST_F(TallyOperationTest, LogbookRunGivesTheListsAndTheSheet) {
  struct Case {
    const char *name;
    QDate from, to;
    bool sheetWithTally;
    ModifierKeys keys;
    int rows;
    bool sheet;
    bool shown;  // the sheet window shows at the end
  };
  const Case cases[] = {
      {"rows of 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true, {}, 2, true, true},
      {"rows of one day, sheet not shown", QDate(2024, 5, 4), QDate(2024, 5, 4), false, {}, 1, true, false},
      {"SHIFT and CTRL: today only, the sheet choice inverted",
       QDate(2024, 1, 1),
       QDate(2024, 12, 31),
       false,
       {true, true},
       1,
       true,
       true},
      {"no rows, no sheet", QDate(2020, 1, 1), QDate(2020, 1, 2), true, {}, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host_ = RecordingTallyHost();
    reports_ = RecordingReports();
    SetUp();
    SetPeriod(c.from, c.to);
    request_.sheetWithTally = c.sheetWithTally;
    request_.keys = c.keys;
    request_.now = QDateTime(QDate(2024, 5, 4), QTime(21, 30));  // today: the fixture's QSO 2
    const TallyResult result = Run();

    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.todayOnly, c.keys.shift);
    EXPECT_EQ(host_.periods.size(), c.keys.shift ? 2u : 0u);  // today shown, then the period again
    EXPECT_EQ(store_.Count(), c.rows);
    EXPECT_EQ(result.hasRows, c.rows > 0);
    // The result holds the lists the window was shown and the sheet was built from.
    EXPECT_EQ(result.lists.daily.size(), static_cast<size_t>(c.rows > 0 ? c.rows + 2 : 2));
    EXPECT_EQ(host_.shown, std::vector<ShownLists>{Shown(result.lists)});
    EXPECT_EQ(result.sheetsShown, c.sheet);
    EXPECT_EQ(host_.sheetLists, c.sheet ? host_.shown : std::vector<ShownLists>{});
    if (c.sheet) {
      EXPECT_EQ(host_.sheetsFinished, std::vector<bool>{c.shown});
    }
    // The closing status says the sheet was made too, when it was; the award run is
    // given the text the status bar shows while it runs.
    const QString closing = c.sheet ? QStringLiteral(" すべて完了") : QStringLiteral(" 集計完了");
    EXPECT_TRUE(result.Status().startsWith(closing)) << result.Status().toStdString();
    if (c.sheet) {
      EXPECT_TRUE(host_.sheetStatus[0].startsWith(QStringLiteral(" 集計表作成")));
    }
    // The QSO list was told how many rows the store holds once it was filled.
    ASSERT_FALSE(host_.storeCounts.empty());
    EXPECT_EQ(host_.storeCounts.back(), c.rows);
    EXPECT_EQ(result.record.TallyTime, request_.now);
    EXPECT_FALSE(result.record.JClusterMode);
    EXPECT_FALSE(result.waitForNextPage);
    EXPECT_TRUE(reports_.errors.empty());
    ExpectReportsBack();
  }
}

// Without the imported logbook (a table never imported) the run stops with the error said
// once, the status that says so, nothing shown, and the panel and cursor gone.
TEST_F(TallyOperationTest, MissingLogbookIsAnErrorAndShowsNothing) {
  MemTable neverImported;
  const TallyResult result =
      TallyOperation(host_, reports_, {neverImported, master_, store_, definitions_, pageLines_}).Run(request_);
  EXPECT_TRUE(result.failed);
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_TRUE(reports_.errors[0].startsWith(QStringLiteral("ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていないため")));
  EXPECT_EQ(result.Status(), NoLogbookStatus());
  EXPECT_TRUE(host_.shown.empty() && host_.sheetLists.empty() && host_.sheetsFinished.empty());
  EXPECT_FALSE(result.sheetsShown);
  ExpectReportsBack();
}

// CTRL and SHIFT held at the start prompt: the run is over today only (the period shown
// as today while it runs), and the period comes back afterwards. CTRL alone at the
// prompt tallies the period.
TEST_F(TallyOperationTest, TodayOnlyFromThePromptPutsThePeriodBack) {
  struct Case {
    const char *name;
    ModifierKeys prompt;
    bool todayOnly;
  };
  for (const Case c : {Case{"CTRL and SHIFT", {true, true}, true}, Case{"CTRL", {false, true}, false}}) {
    SCOPED_TRACE(c.name);
    host_ = RecordingTallyHost();
    request_.promptKeys = c.prompt;
    request_.now = QDateTime(QDate(2024, 5, 4), QTime(21, 30));
    const TallyResult result = Run();
    EXPECT_EQ(result.todayOnly, c.todayOnly);
    if (!c.todayOnly) {
      EXPECT_TRUE(host_.periods.empty());
      EXPECT_EQ(store_.Count(), 2);
      continue;
    }
    ASSERT_EQ(host_.periods.size(), 2u);
    EXPECT_EQ(host_.periods[0].start, request_.now);
    EXPECT_EQ(host_.periods[0].end.date(), request_.now.date());
    EXPECT_EQ(host_.periods[0].end.time(), request_.period.end.time());
    EXPECT_EQ(host_.periods[1].start, request_.period.start);
    EXPECT_EQ(host_.periods[1].end, request_.period.end);
    EXPECT_EQ(store_.Count(), 1);  // the fixture's one QSO of that day
    ExpectReportsBack();
  }
}

// "現在行のﾚｺｰﾄﾞ番号から集計開始": the run from the record number of its request.
TEST_F(TallyOperationTest, RunFromARecordNumber) {
  request_.conditions.startRecNo = "2";
  Run();
  EXPECT_EQ(store_.Count(), 1);
  ExpectReportsBack();
}

// J-Cluster mode without a kept result page: the run warns, the result keeps "集計開始"
// off until the next page arrives, and the award run ends with the text the J-Cluster
// tally left.
TEST_F(TallyOperationTest, JClusterRunWithoutAPageWaitsForTheNextOne) {
  request_.jclusterMode = true;  // pageLines_ is empty: no page kept
  const TallyResult result = Run();
  EXPECT_FALSE(reports_.warnings.empty());
  EXPECT_EQ(store_.Count(), 0);
  EXPECT_TRUE(result.record.JClusterMode);
  EXPECT_TRUE(result.waitForNextPage);
  EXPECT_TRUE(result.failed);
  ASSERT_EQ(host_.sheetStatus.size(), 1u);
  EXPECT_EQ(host_.sheetStatus[0], QStringLiteral(" Ｊクラスタ情報の先頭部が欠落しているため終了しました。"));
  EXPECT_EQ(result.Status(), host_.sheetStatus[0]);
  EXPECT_EQ(host_.qsoPageShown, 1);
  ExpectReportsBack();
}

}  // namespace
