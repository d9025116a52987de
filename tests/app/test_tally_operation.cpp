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
#include "TallyRunState.h"
#include "WinApi.h"

namespace {

class RecordingTallyHost : public TallyHost {
 public:
  bool StartEnabled() const override { return startEnabled; }
  void SetStartEnabled(bool enabled) override { startEnabled = enabled; }
  void SetInputsEnabled(bool enabled) override { inputsEnabled = enabled; }
  TallyPeriod Period() const override { return period; }
  void SetPeriod(const TallyPeriod &p) override {
    period = p;
    periods.push_back(p);
  }
  TallyRequest ReadRequest(const std::string &startRecNo) override {
    ++requestsRead;
    requestedStartRecNo = startRecNo;
    TallyRequest r = request;
    r.conditions.periodStart = period.start.date();
    r.conditions.periodEnd = period.end.date();
    r.conditions.startRecNo = startRecNo;
    return r;
  }
  void ShowRecordRange(const QString &start, const QString &end) override { range = {start, end}; }

  void ShowQueryError(const QString &text) override { queryErrors.push_back(text); }

  void ShowChosenList() override {}
  void PrepareForRun() override { ++prepared; }
  void ClearReplaceFields() override {}
  void ClearTallyLists() override {
    daily.clear();
    places.clear();
  }
  void ShowDefinitionLists() override {}
  void ShowTallyLists(std::vector<QStringList> d, std::vector<QStringList> p) override {
    daily = std::move(d);
    places = std::move(p);
  }
  void QsoListChanged() override {}
  void ResultsShown(bool selectFirst) override { firstSelected = selectFirst; }
  void KeepFocus() override {}
  void RestoreFocus() override {}
  void ShowQsoControls(bool hasRows) override { qsoControls = hasRows; }
  void ShowQsoPage() override {}

  void SheetsBeginTally() override { ++sheetsBegun; }
  void SheetsFinishTally(bool show) override { sheetsFinished.push_back(show); }
  void SetSheetButtonEnabled(bool enabled) override { sheetButton = enabled; }
  bool RunAwardSheet(const std::string &tallyStatus) override {
    ++awardRuns;
    awardRunStatus = tallyStatus;
    return true;
  }

  TallyRequest request;
  TallyPeriod period;
  std::vector<TallyPeriod> periods;
  bool startEnabled = true, inputsEnabled = true;
  bool firstSelected = false, qsoControls = false, sheetButton = false;
  int requestsRead = 0, prepared = 0, sheetsBegun = 0, awardRuns = 0;
  std::string requestedStartRecNo;
  std::string awardRunStatus;  // the closing text the award run was given
  std::pair<QString, QString> range;
  std::vector<QString> queryErrors;
  std::vector<bool> sheetsFinished;
  std::vector<QStringList> daily, places;
};

class TallyOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TallyState = TallyRunState();
    FillLogTable(logbook_, {QsoFixture(1, "2024/05/03", "JCC3101"), QsoFixture(2, "2024/05/04", "JCC3102"),
                            QsoFixture(3, "2023/12/31", "JCC1001")});
    host_.request.store = &store_;
    host_.request.logTable = &logbook_;
    host_.request.definitions = &definitions_;
    host_.period = {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 0))};
  }
  void TearDown() override { TallyState = TallyRunState(); }

  // The window is as usable as before the run, whatever ended it.
  void ExpectWindowBack(bool startEnabled = true) const {
    EXPECT_EQ(host_.startEnabled, startEnabled);
    EXPECT_TRUE(host_.inputsEnabled);
    EXPECT_FALSE(reports_.progressShown);
    EXPECT_EQ(reports_.busy, 0);
  }

  MemTable logbook_;
  QsoList store_{nullptr};
  DefinitionSheetState definitions_;
  RecordingTallyHost host_;
  RecordingReports reports_;
};

// The logbook road: the rows of the period, the lists shown, the closing status, the
// award sheet after rows and the sheet window told whether to show; without rows and
// without a not-yet-operated choice no sheet is made and the status stays " 集計完了". "集計表を同時出力する" goes to
// the sheet window as it was read.
TEST_F(TallyOperationTest, LogbookRunShowsTheListsAndTheSheet) {
  struct Case {
    const char *name;
    QDate from, to;
    bool sheetWithTally;
    int rows;
    int awardRuns;
  };
  const Case cases[] = {
      {"rows of 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true, 2, 1},
      {"rows of one day, sheet not shown", QDate(2024, 5, 4), QDate(2024, 5, 4), false, 1, 1},
      {"no rows, no sheet", QDate(2020, 1, 1), QDate(2020, 1, 2), true, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host_ = RecordingTallyHost();
    reports_ = RecordingReports();
    SetUp();
    host_.period = {QDateTime(c.from, QTime(0, 0)), QDateTime(c.to, QTime(23, 0))};
    host_.request.sheetWithTally = c.sheetWithTally;
    TallyOperation run(host_, reports_);
    run.startTallyClicked();

    EXPECT_EQ(store_.Count(), c.rows);
    EXPECT_EQ(host_.requestsRead, 1);
    EXPECT_EQ(host_.awardRuns, c.awardRuns);
    EXPECT_EQ(host_.firstSelected, c.rows > 0);
    EXPECT_EQ(host_.qsoControls, c.rows > 0);
    EXPECT_EQ(host_.sheetsBegun, 1);
    if (c.awardRuns > 0)
      EXPECT_EQ(host_.sheetsFinished, std::vector<bool>{c.sheetWithTally});
    else
      EXPECT_TRUE(host_.sheetsFinished.empty());
    EXPECT_FALSE(host_.daily.empty());
    ASSERT_FALSE(reports_.statuses.empty());
    // The closing status says the sheet was made too, when it was.
    const QString closing = c.awardRuns > 0 ? QStringLiteral(" すべて完了") : QStringLiteral(" 集計完了");
    EXPECT_TRUE(reports_.statuses.back().startsWith(closing)) << reports_.statuses.back().toStdString();
    // The award run is given the text the status bar shows while it runs.
    if (c.awardRuns > 0) {
      EXPECT_TRUE(Cp932Decode(host_.awardRunStatus).startsWith(QStringLiteral(" 集計表作成")));
    }
    EXPECT_TRUE(reports_.errors.empty());
    EXPECT_TRUE(host_.periods.empty());  // the period was never touched
    ExpectWindowBack();
  }
}

// A disabled "集計開始" (a run in progress) starts nothing: no request is read.
TEST_F(TallyOperationTest, DisabledStartDoesNothing) {
  host_.startEnabled = false;
  TallyOperation(host_, reports_).startTallyClicked();
  EXPECT_EQ(host_.requestsRead, 0);
  EXPECT_EQ(host_.prepared, 0);
  EXPECT_FALSE(host_.startEnabled);
}

// Without the imported logbook the run stops with the error said once, nothing shown,
// and the window back as it was.
TEST_F(TallyOperationTest, MissingLogbookIsAnErrorAndLeavesTheWindowUsable) {
  host_.request.logTable = nullptr;
  TallyOperation run(host_, reports_);
  run.startTallyClicked();
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_TRUE(reports_.errors[0].startsWith(QStringLiteral("ﾛｸﾞﾌﾞｯｸ(HAMLOG.hdb)が取り込まれていないため")));
  EXPECT_EQ(host_.awardRuns, 0);
  EXPECT_TRUE(host_.sheetsFinished.empty());
  EXPECT_TRUE(run.LastTallyStatus.empty());
  ExpectWindowBack();
}

// CTRL and SHIFT held at the start prompt: the run is over today only (the period shown
// as today while it runs), the period comes back afterwards, and the keys are used once.
TEST_F(TallyOperationTest, TodayOnlyFromThePromptPutsThePeriodBack) {
  const TallyPeriod before = host_.period;
  TallyState.PromptCtrlHeld = TallyState.PromptShiftHeld = true;
  TallyOperation(host_, reports_).startTallyClicked();
  ASSERT_EQ(host_.periods.size(), 2u);
  EXPECT_EQ(host_.periods[0].start.date(), CurrentDateTime().date());
  EXPECT_EQ(host_.periods[0].end.date(), CurrentDateTime().date());
  EXPECT_EQ(host_.periods[0].end.time(), before.end.time());
  EXPECT_EQ(host_.periods[1].start, before.start);
  EXPECT_EQ(host_.periods[1].end, before.end);
  EXPECT_EQ(store_.Count(), 0);  // the fixture has no QSO of today
  EXPECT_FALSE(TallyState.PromptCtrlHeld || TallyState.PromptShiftHeld);
  ExpectWindowBack();
}

// "現在行のﾚｺｰﾄﾞ番号から集計開始": one run from the record number on; the request gets the
// number, the run consumes it.
TEST_F(TallyOperationTest, RunFromARecordNumberUsesItOnce) {
  TallyOperation run(host_, reports_);
  run.tallyFromRecord("2");
  EXPECT_EQ(host_.requestedStartRecNo, "2");
  EXPECT_EQ(store_.Count(), 1);
  EXPECT_TRUE(run.StartRecNo.empty());
  ExpectWindowBack();
}

// J-Cluster mode without a kept result page: the run warns and keeps "集計開始" off
// until the next page arrives; the rest of the window comes back.
TEST_F(TallyOperationTest, JClusterRunWithoutAPageWaitsForTheNextOne) {
  QStringList noPage;
  host_.request.jclusterMode = true;
  host_.request.jclusterPageLines = &noPage;
  TallyOperation(host_, reports_).startTallyClicked();
  EXPECT_FALSE(reports_.warnings.empty());
  EXPECT_EQ(store_.Count(), 0);
  EXPECT_TRUE(TallyState.JClusterMode);
  // The award run ends with the text the J-Cluster tally left.
  EXPECT_EQ(Cp932Decode(host_.awardRunStatus),
            QStringLiteral(" Ｊクラスタ情報の先頭部が欠落しているため終了しました。"));
  ExpectWindowBack(false);
}

}  // namespace
