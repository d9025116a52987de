// The copy step without a window: a recording host answers the prompt and the folder
// dialog; the step's own part is what it asks, what it records and what it returns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "HamlogCopyStep.h"
#include "RecordingReports.h"
#include "TestFiles.h"

namespace {

const QString kRoad = QString::fromUtf8("道の駅.mcsv");

class RecordingCopyHost : public HamlogCopyHost {
 public:
  CopyPromptAnswer AskToCopy(const QString &prompt) override {
    prompts.push_back(prompt);
    return answer;
  }
  std::optional<QString> ChooseHamlogFolder() override {
    ++folderDialogs;
    return chosenFolder;
  }
  ModifierKeys HeldKeys() override { return held; }

  CopyPromptAnswer answer = CopyPromptAnswer::Yes;
  std::optional<QString> chosenFolder;
  std::vector<QString> prompts;
  int folderDialogs = 0;
  ModifierKeys held = {.shift = false, .ctrl = true};
};

class CopyStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    request_.paths.dataFolder = HeldPath(root_.filePath("KESTOVA_DATA"));
    request_.paths.backupFolder = HeldPath(root_.filePath("KESTOVA_DATA/KESTOVA_BAK"));
    request_.paths.hamlogFolder = HeldPath(root_.filePath("HAMLOGW") + "/");
    request_.paths.roadStationFile = kRoad;
    QDir().mkpath(request_.paths.dataFolder.Path());
    QDir().mkpath(request_.paths.hamlogFolder.Path());
  }

  QString Data(const QString &name) const { return QDir(request_.paths.dataFolder.Path()).filePath(name); }
  void MakeSources(const QString &folder, bool withRoadStation = true) {
    QDir().mkpath(folder);
    Write(QDir(folder).filePath("HAMLOG.hdb"), "new hdb");
    Write(QDir(folder).filePath("HAMLOG.mst"), "new mst");
    if (withRoadStation) Write(QDir(folder).filePath(kRoad), "new mcsv");
  }

  QTemporaryDir root_;
  HamlogCopyRequest request_;
  RecordingCopyHost host_;
  RecordingReports reports_;
};

// The start-up prompt through the host: its answer decides; the keys held as it is
// answered come back with the result for the first tally, except when the program ends.
TEST_F(CopyStepTest, StartupPromptAnswerDecidesAndKeysAreRecorded) {
  struct Case {
    const char *name;
    CopyPromptAnswer answer;
    HamlogCopyOutcome outcome;
    bool copied;
    bool ctrlRecorded;
  };
  const Case cases[] = {
      {"yes uses the copies", CopyPromptAnswer::Yes, HamlogCopyOutcome::Load, false, true},
      {"no copies afresh", CopyPromptAnswer::No, HamlogCopyOutcome::Load, true, true},
      {"abort ends the program", CopyPromptAnswer::Abort, HamlogCopyOutcome::Terminate, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    MakeSources(request_.paths.hamlogFolder.Path());
    Write(Data("HAMLOG.hdb"), "old hdb");
    Write(Data("HAMLOG.mst"), "old mst");
    Write(Data(kRoad), "old mcsv");
    host_ = RecordingCopyHost();
    reports_ = RecordingReports();
    host_.answer = c.answer;
    request_.mode = HamlogCopyRequest::Mode::Startup;

    const HamlogCopyResult result = HamlogCopyStep(host_, reports_).Run(request_);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.copied, c.copied);
    ASSERT_EQ(host_.prompts.size(), 1u);
    EXPECT_EQ(host_.prompts[0], HamlogCopyPromptText());
    EXPECT_TRUE(reports_.warnings.empty() && reports_.errors.empty());
    EXPECT_EQ(Read(Data("HAMLOG.hdb")), c.copied ? QByteArray("new hdb") : QByteArray("old hdb"));
    EXPECT_EQ(result.keysRecorded && result.keys.ctrl, c.ctrlRecorded);
    EXPECT_FALSE(result.keys.shift);
  }
}

// "更新" asks nothing; a Turbo HAMLOG folder that is gone opens the folder dialog, and
// the copy comes from the folder chosen there; a cancelled dialog stops without a load.
TEST_F(CopyStepTest, RefreshTakesTheChosenFolderOrStops) {
  request_.mode = HamlogCopyRequest::Mode::Refresh;
  request_.paths.hamlogFolder = HeldPath(root_.filePath("gone") + "/");
  const QString chosen = root_.filePath("chosen") + "/";
  MakeSources(chosen);

  HamlogCopyResult result = HamlogCopyStep(host_, reports_).Run(request_);
  EXPECT_EQ(result.outcome, HamlogCopyOutcome::Stopped);
  EXPECT_EQ(host_.folderDialogs, 1);
  EXPECT_TRUE(host_.prompts.empty());
  EXPECT_EQ(Read(Data("HAMLOG.hdb")), QByteArray("<missing>"));

  host_.chosenFolder = chosen;
  result = HamlogCopyStep(host_, reports_).Run(request_);
  EXPECT_EQ(result.outcome, HamlogCopyOutcome::Load);
  EXPECT_TRUE(result.copied);
  EXPECT_EQ(result.chosenFolder, std::optional<QString>(chosen));
  EXPECT_EQ(Read(Data("HAMLOG.mst")), QByteArray("new mst"));
  EXPECT_TRUE(host_.prompts.empty());
}

// A blank road-station file name in the settings copies "道の駅.mcsv"; a source
// without it, and no copy in the data folder either, is said through the host and
// sends the user to the file settings.
TEST_F(CopyStepTest, BlankRoadStationNameMeansTheDefaultFile) {
  request_.mode = HamlogCopyRequest::Mode::Refresh;
  request_.paths.roadStationFile = QStringLiteral("  ");
  MakeSources(request_.paths.hamlogFolder.Path());
  HamlogCopyResult result = HamlogCopyStep(host_, reports_).Run(request_);
  EXPECT_EQ(result.outcome, HamlogCopyOutcome::Load);
  EXPECT_EQ(Read(Data(kRoad)), QByteArray("new mcsv"));
  EXPECT_TRUE(reports_.warnings.empty() && reports_.errors.empty());

  host_ = RecordingCopyHost();
  reports_ = RecordingReports();
  request_.paths.dataFolder = HeldPath(root_.filePath("second/KESTOVA_DATA"));
  request_.paths.backupFolder = HeldPath(root_.filePath("second/KESTOVA_DATA/KESTOVA_BAK"));
  request_.paths.hamlogFolder = HeldPath(root_.filePath("second/HAMLOGW") + "/");
  QDir().mkpath(request_.paths.dataFolder.Path());
  MakeSources(request_.paths.hamlogFolder.Path(), false);
  result = HamlogCopyStep(host_, reports_).Run(request_);
  EXPECT_EQ(result.outcome, HamlogCopyOutcome::ShowFileSettings);
  ASSERT_FALSE(reports_.warnings.empty());
  EXPECT_TRUE(reports_.warnings.back().contains(QString::fromUtf8("正しいﾌｫﾙﾀﾞ選択を行ってください。")))
      << reports_.warnings.back().toStdString();
  EXPECT_TRUE(reports_.errors.empty());
  EXPECT_EQ(Read(Data(kRoad)), QByteArray("<missing>"));
}

}  // namespace
