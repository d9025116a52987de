// The operations behind two pages' buttons, without a window: "更新" of the award group
// (the award file read again) and the DB monitor's imports. Real files, real tables;
// the reports are recorded. Whatever ends an operation, its panel and cursor are gone.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "AwardFileReload.h"
#include "AwardFixtures.h"
#include "AwardState.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogTableImport.h"
#include "MemTable.h"
#include "RecordingReports.h"

namespace {

// Reports whose step hooks fail at the first progress report, as a step that throws.
class FailingStepReports : public RecordingReports {
 public:
  StepHooks HooksFor(StepReport) override {
    StepHooks hooks;
    hooks.progress = [](const ProgressReport &) { throw std::runtime_error("step failed"); };
    return hooks;
  }
  void ShowProgress(const ProgressReport &report) override {
    if (failImport && report.endPercent != kProgressShowPanel && report.endPercent != kProgressHidePanel)
      throw std::runtime_error("step failed");
    RecordingReports::ShowProgress(report);
  }
  bool failImport = false;
};

class AwardFileReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(WriteBytes(dir_.filePath("parks.mcsv"), AwardFileBytes()));
    ASSERT_TRUE(
        WriteBytes(dir_.filePath("others.mcsv"), FileBytes({"アワード,名称,Code,所在地", "YU-0001,湖,3101,岡山県"})));
  }
  void ExpectBack(const RecordingReports &reports) const {
    EXPECT_FALSE(reports.progressShown);
    EXPECT_EQ(reports.busy, 0);
    EXPECT_TRUE(definitions_.awardDefinitionsLoaded);
  }

  QTemporaryDir dir_;
  DefinitionSheetState definitions_;
};

// A file with the symbol's lines, one without, one that is not there, and the file again:
// each read leaves what it found, says what it set, and tells a file it could not read
// once, after the panel has gone.
TEST_F(AwardFileReloadTest, EachReadSaysWhatItSetAndPutsThePanelBack) {
  struct Step {
    const char *name;
    const char *file;
    const char *symbol;
    DefinitionLoadResult::Status status;
    std::optional<QString> shownSymbol;
    std::optional<bool> singleAward;
    size_t rows;  // award rows afterwards
    bool error;
  };
  const Step steps[] = {
      {"the park file", "parks.mcsv", "PK", DefinitionLoadResult::Loaded, QStringLiteral("PK"), true, 6, false},
      {"no lines of the symbol", "others.mcsv", "PK", DefinitionLoadResult::NoDefinitions, std::nullopt, false, 6,
       false},
      {"a file that is not there", "gone.mcsv", "PK", DefinitionLoadResult::Failed, std::nullopt, std::nullopt, 6,
       true},
      {"the other award", "others.mcsv", "YU", DefinitionLoadResult::Loaded, QStringLiteral("YU"), true, 1, false},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    RecordingReports reports;
    AwardFileReload reload(reports, {definitions_});
    const AwardFileReloadResult result =
        reload.Run({dir_.filePath(QString::fromLatin1(step.file)), QString::fromLatin1(step.symbol)});
    EXPECT_EQ(result.status, step.status);
    EXPECT_EQ(result.awardSymbol, step.shownSymbol);
    EXPECT_EQ(result.singleAwardAllowed, step.singleAward);
    EXPECT_EQ(definitions_.awards.rows.size(), step.rows);
    ASSERT_FALSE(reports.statuses.empty());
    EXPECT_EQ(reports.statuses.back(),
              step.error ? QStringLiteral(" MCSVファイルを読み込めませんでした。前回の指定アワードのままです ( %1 件 )")
                               .arg(step.rows)
                         : QStringLiteral(" MCSVファイルの指定アワードをセットしました ( %1 件 )").arg(step.rows));
    EXPECT_EQ(reports.errors.size(), step.error ? 1u : 0u);
    if (step.error) {
      EXPECT_TRUE(reports.errors[0].contains(QStringLiteral("gone.mcsv")));
    }
    ExpectBack(reports);
  }
}

TEST_F(AwardFileReloadTest, AStepThatThrowsLeavesNothingBehind) {
  FailingStepReports reports;
  AwardFileReload reload(reports, {definitions_});
  EXPECT_THROW(reload.Run({dir_.filePath("parks.mcsv"), QStringLiteral("PK")}), std::runtime_error);
  ExpectBack(reports);
}

class HamlogTableImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetProgramFolder(dir_.path());
    QString error;
    ASSERT_TRUE(WriteFixtureFolder(DataPath("KESTOVA_DATA"), &error)) << error.toStdString();
  }
  void TearDown() override { SetProgramFolder(QString()); }

  QTemporaryDir dir_;
  MemTable logbook_, master_;
};

// Each table from its own copy, then again unchanged; a copy gone is said once with the
// cursor back and leaves the table it had.
TEST_F(HamlogTableImportTest, ImportsEachTableOnceAndSaysAMissingCopy) {
  RecordingReports reports;
  HamlogTableImport import(reports, {logbook_, master_});
  EXPECT_EQ(import.Run(HamlogImportMode::Logbook).status, HamlogImportStatus::Imported);
  EXPECT_TRUE(logbook_.Active() && logbook_.RecordCount() > 0);
  EXPECT_FALSE(master_.Active());
  EXPECT_EQ(import.Run(HamlogImportMode::Master).status, HamlogImportStatus::Imported);
  EXPECT_TRUE(master_.Active() && master_.RecordCount() > 0);
  const int rows = logbook_.RecordCount();
  EXPECT_EQ(import.Run(HamlogImportMode::Logbook).status, HamlogImportStatus::Unchanged);
  EXPECT_TRUE(reports.errors.empty());
  EXPECT_EQ(reports.busy, 0);

  ASSERT_TRUE(QFile::remove(FindFileNoCase(DataPath("KESTOVA_DATA"), QStringLiteral("hamlog.hdb"))));
  logbook_.EmptyDataSet();  // an empty table asks for the copy again
  const HamlogImportResult missing = import.Run(HamlogImportMode::Logbook);
  EXPECT_EQ(missing.status, HamlogImportStatus::CopyMissing);
  ASSERT_EQ(reports.errors.size(), 1u);
  EXPECT_EQ(reports.errors[0], missing.message);
  EXPECT_EQ(reports.busy, 0);
  EXPECT_GT(rows, 0);
}

// A step that throws while the copy is read fails the import: no half table is left,
// the failure is said once and the cursor is back.
TEST_F(HamlogTableImportTest, AStepThatThrowsFailsTheImportWhole) {
  FailingStepReports reports;
  reports.failImport = true;
  HamlogTableImport import(reports, {logbook_, master_});
  EXPECT_EQ(import.Run(HamlogImportMode::Master).status, HamlogImportStatus::Failed);
  EXPECT_FALSE(master_.Active());
  EXPECT_EQ(reports.errors.size(), 1u);
  EXPECT_EQ(reports.busy, 0);
}

}  // namespace
