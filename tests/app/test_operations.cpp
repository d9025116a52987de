// The operations of app/operations that the pages' requests run, without a window (the
// copy step, the award sheet, the tally and the start-up load have files of their own):
// "更新" of the award group (the award file read again), the DB monitor's imports, the
// QSO list's replace, the SPC files, the single-award file, the clipboard editor's colour
// page and the PDF made a page. Real files, real tables, a real local web server; the
// reports are recorded. Whatever ends an operation, its panel and cursor are gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "AwardFileReload.h"
#include "AwardFixtures.h"
#include "AwardState.h"
#include "ColourBrowse.h"
#include "ColourPageWrite.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogTableImport.h"
#include "LocalHttpServer.h"
#include "MemTable.h"
#include "NotAFile.h"
#include "PdfToPageConversion.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "RecordingReports.h"
#include "ReplaceRun.h"
#include "SingleAwardFileWrite.h"
#include "SpcFileWrite.h"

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

// A file that opens but fails while it is read (a file of the system that refuses the
// read, ReadOfSystemFile) is told with how the read ended, the rows of the last read stay
// in force, and the next "更新" of a good file sets its rows.
TEST_F(AwardFileReloadTest, AReadErrorIsToldAndTheNextReadSets) {
  const char *refusing = "/sys/class/net/lo/speed";
  if (ReadOfSystemFile(refusing) != SystemRead::Error) GTEST_SKIP() << refusing << " is read here";
  const QString award = dir_.filePath("speed.mcsv");
  ASSERT_TRUE(QFile::link(QString::fromLatin1(refusing), award));
  const QString shown = QDir::toNativeSeparators(award);
  const struct {
    QString file;
    const char *symbol;
    size_t rows;
    QString error;
  } steps[] = {
      {dir_.filePath("parks.mcsv"), "PK", 6, QString()},
      {award, "PK", 6, shown + QStringLiteral(" 読み込みエラー1(%1)").arg(shown)},
      {dir_.filePath("others.mcsv"), "YU", 1, QString()},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.file.toStdString());
    RecordingReports reports;
    AwardFileReload reload(reports, {definitions_});
    const AwardFileReloadResult result = reload.Run({step.file, QString::fromLatin1(step.symbol)});
    EXPECT_EQ(definitions_.awards.rows.size(), step.rows);
    EXPECT_EQ(reports.errors, step.error.isEmpty() ? std::vector<QString>{} : std::vector<QString>{step.error});
    EXPECT_EQ(result.status, step.error.isEmpty() ? DefinitionLoadResult::Loaded : DefinitionLoadResult::Failed);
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
    ProgramFolder::Set(dir_.path());
    QString error;
    ASSERT_TRUE(WriteFixtureFolder(ProgramFolder::OwnPath("KESTOVA_DATA"), &error)) << error.toStdString();
  }
  void TearDown() override { ProgramFolder::Set(QString()); }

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

  ASSERT_TRUE(QFile::remove(FindFileNoCase(ProgramFolder::OwnPath("KESTOVA_DATA"), QStringLiteral("hamlog.hdb"))));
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

// ---- the QSO list's replace ----------------------------------------------------------

class ReplaceRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    QDir().mkpath(ProgramFolder::OwnPath("KESTOVA_DATA"));
    for (const char *code : {"JCC1001", "JCC1002", "JCC1001"}) store_.AddRow("      1").SetColumn(RMK1, code);
  }
  void TearDown() override { ProgramFolder::Set(QString()); }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (int i = 0; i < store_.Count(); ++i) codes.emplace_back(store_.GetRow(i).GetColumn(RMK1));
    return codes;
  }

  QTemporaryDir dir_;
  QsoList store_{nullptr};
  MemTable logbook_, master_;
};

// One operation over a sequence of runs: a logbook copy that cannot be backed up stops
// the run; the question stands where the request says and Cancel changes nothing; OK
// replaces the marked rows; the next run does not back up again until a logbook is
// imported, here by the DB monitor (a copy imported again unchanged is the same
// logbook). Each run has the list show its rows before any warning box.
TEST_F(ReplaceRunTest, RunsInSequenceBackUpOncePerLogbook) {
  const QString copy = ProgramFolder::OwnPath("KESTOVA_DATA/HAMLOG.hdb");
  const QString backup = ProgramFolder::OwnPath("KESTOVA_DATA/KESTOVA_BAK/HAMLOG.hdb");
  const auto writeCopy = [&](const char *bytes) { return WriteBytes(copy, bytes); };
  const auto bytesOf = [](const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // A real logbook beside the data folder, which the DB monitor's import reads as the copy.
  QString error;
  ASSERT_TRUE(WriteFixtureFolder(dir_.filePath("fixture"), &error)) << error.toStdString();
  const QByteArray fixtureLogbook = bytesOf(dir_.filePath("fixture/HAMLOG.hdb"));
  ASSERT_FALSE(fixtureLogbook.isEmpty());
  RecordingReports reports, importReports;
  HamlogTableImport import(importReports, {logbook_, master_});
  const auto importLogbook = [&](HamlogImportStatus expected) {
    ASSERT_EQ(import.Run(HamlogImportMode::Logbook).status, expected);
  };
  ReplaceRun replace(reports, {store_, logbook_});
  ReplaceOptions remarks1;
  remarks1.placeRemarks1 = true;
  ReplaceOptions noColumn = remarks1;
  noColumn.anyColumn = true;
  noColumn.columnItem = -1;

  struct Step {
    const char *name;
    std::function<void()> before;
    ReplaceOptions options;
    const char *newText;
    bool answer;
    std::vector<std::string> codes;  // afterwards
    QByteArray backupBytes;          // empty: none
    size_t questions, warnings;      // so far
  };
  const Step steps[] = {
      {"no logbook copy to back up", [] {}, remarks1, "JCC9999", true, {"JCC1001", "JCC1002", "JCC1001"}, {}, 0, 0},
      {"no column chosen", [] {}, noColumn, "JCC9999", true, {"JCC1001", "JCC1002", "JCC1001"}, {}, 0, 1},
      {"cancelled at the question",
       [&] { ASSERT_TRUE(writeCopy("first")); },
       remarks1,
       "JCC9999",
       false,
       {"JCC1001", "JCC1002", "JCC1001"},
       "first",
       1,
       1},
      {"replaced",
       [&] { ASSERT_TRUE(writeCopy("second")); },
       remarks1,
       "JCC9999",
       true,
       {"JCC9999", "JCC1002", "JCC9999"},
       "first",
       2,
       1},
      {"the DB monitor imports a logbook: backed up again",
       [&] {
         ASSERT_TRUE(WriteBytes(copy, fixtureLogbook.toStdString()));
         importLogbook(HamlogImportStatus::Imported);
       },
       remarks1,
       "JCC8888",
       true,
       {"JCC8888", "JCC1002", "JCC8888"},
       fixtureLogbook,
       3,
       1},
      {"the copy imported again unchanged: the same logbook",
       [&] {
         ASSERT_TRUE(WriteBytes(backup, "kept"));
         importLogbook(HamlogImportStatus::Unchanged);
       },
       remarks1,
       "JCC7777",
       true,
       {"JCC7777", "JCC1002", "JCC7777"},
       "kept",
       4,
       1},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    const std::string old(store_.GetRow(0).GetColumn(RMK1));
    MarkReplaceTargets(store_, step.options, old, false);
    reports.yes = step.answer;
    int walked = 0;
    const size_t warningsBefore = reports.warnings.size();
    size_t warningsWhenWalked = 99;
    replace.Run({step.options, old, step.newText, false, QPoint(12, 34)}, {.walked = [&] {
                  ++walked;
                  warningsWhenWalked = reports.warnings.size();
                }});
    EXPECT_EQ(walked, 1);
    EXPECT_EQ(warningsWhenWalked, warningsBefore);
    EXPECT_EQ(Codes(), step.codes);
    EXPECT_EQ(reports.questions.size(), step.questions);
    EXPECT_EQ(reports.warnings.size(), step.warnings);
    if (!step.backupBytes.isEmpty()) {
      EXPECT_EQ(bytesOf(backup), step.backupBytes);
    } else {
      EXPECT_FALSE(QFile::exists(backup));
    }
    EXPECT_FALSE(reports.statuses.empty());
    EXPECT_EQ(reports.busy, 0);
  }
  EXPECT_EQ(reports.confirmedAt, QPoint(12, 34));
  EXPECT_TRUE(reports.errors.empty());
}

// ---- the SPC file ---------------------------------------------------------------------

// The save dialog as a test answers it, with the cursor as it was when it came up.
class RecordingSpcHost : public SpcFileHost {
 public:
  explicit RecordingSpcHost(const RecordingReports &reports) : reports_(reports) {}
  std::optional<QString> ChooseSpcFile() override {
    ++dialogs;
    busyAtDialog = std::max(busyAtDialog, reports_.busy);
    return answer;
  }
  std::optional<QString> answer;
  int dialogs = 0;
  int busyAtDialog = 0;

 private:
  const RecordingReports &reports_;
};

// The QSO list's file and the pick-up's, in sequence: nothing to write, a cancelled
// dialog, a file written, a folder that cannot take it, an empty pick-up list. The
// hourglass is never over the dialog, and only what could not be done is said.
TEST(SpcFileWrite, WritesWhatItIsAskedAndSaysWhatItCouldNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QsoList store(nullptr);
  RecordingReports reports;
  RecordingSpcHost host(reports);
  SpcFileWrite spc(host, reports, {store});
  const QString file = dir.filePath("Dralo.SPC");
  const QString noFolder = dir.filePath("missing/Dralo.SPC");
  SpcRequest list;
  SpcRequest pickup;
  pickup.pickupMode = true;
  pickup.pickupCalls = {QStringLiteral("JA1ABC"), QStringLiteral("7K1XYZ")};
  SpcRequest emptyPickup;
  emptyPickup.pickupMode = true;

  struct Step {
    const char *name;
    std::function<void()> before;
    const SpcRequest &request;
    std::optional<QString> answer;
    SpcOutcome outcome;
    int dialogs;      // so far
    size_t warnings;  // so far
  };
  const Step steps[] = {
      {"an empty QSO list", [] {}, list, file, SpcOutcome::Nothing, 0, 0},
      {"the dialog cancelled", [&] { store.AddRow("      1").SetColumn(CALLS, "JA1AAA"); }, list, std::nullopt,
       SpcOutcome::Cancelled, 1, 0},
      {"the QSO list written", [] {}, list, file, SpcOutcome::Written, 2, 0},
      {"a folder that is not there", [] {}, pickup, noFolder, SpcOutcome::Failed, 3, 1},
      {"the pick-up written", [] {}, pickup, file, SpcOutcome::Written, 4, 1},
      {"an empty pick-up list", [] {}, emptyPickup, file, SpcOutcome::EmptyList, 4, 2},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    host.answer = step.answer;
    const SpcResult result = spc.Run(step.request);
    EXPECT_EQ(result.outcome, step.outcome);
    EXPECT_EQ(host.dialogs, step.dialogs);
    EXPECT_EQ(reports.warnings.size(), step.warnings);
    if (step.outcome == SpcOutcome::Failed || step.outcome == SpcOutcome::EmptyList) {
      EXPECT_EQ(reports.warnings.back(), result.message);
    }
    EXPECT_EQ(reports.busy, 0);
  }
  EXPECT_EQ(host.busyAtDialog, 0);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.contains("JA1ABC") && bytes.contains("7K1XYZ") && !bytes.contains("JA1AAA"));
}

// ---- the single-award file ------------------------------------------------------------

// Written; a file that cannot be written (a folder in its place) is said once and
// written by the next try; the file goes where the request says, as the page worked it
// out for its question.
TEST(SingleAwardFileWrite, WritesOrSaysWhyNotAndWritesAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString award = dir.filePath("parks.mcsv");
  ASSERT_TRUE(WriteBytes(award, AwardFileBytes()));
  const SingleAwardFileRequest request = SingleAwardFileRequestFor(award, "PK");
  const QString target = SingleAwardFilePath(award, "PK");
  ASSERT_EQ(request.target.Path(), target);
  RecordingReports reports;
  SingleAwardFileWrite write(reports);

  ASSERT_TRUE(QDir().mkpath(target));
  SingleAwardWrite written = write.Run(request);
  EXPECT_FALSE(written.ok);
  ASSERT_EQ(reports.errors.size(), 1u);
  EXPECT_EQ(reports.errors[0], written.message);
  EXPECT_EQ(reports.busy, 0);

  ASSERT_TRUE(QDir(target).removeRecursively());
  written = write.Run(request);
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(QFileInfo(written.path), QFileInfo(target));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("PK-"));
  EXPECT_EQ(reports.errors.size(), 1u);
  EXPECT_EQ(reports.busy, 0);

  SingleAwardFileRequest elsewhere = request;
  elsewhere.target = HeldPath(dir.filePath("chosen.mcsv"));
  written = write.Run(elsewhere);
  EXPECT_TRUE(written.ok);
  EXPECT_EQ(written.path, elsewhere.target.Path());
  EXPECT_TRUE(QFileInfo(elsewhere.target.Path()).isFile());
}

// ---- the clipboard editor's colour page ---------------------------------------------------

// The clipboard's page, then "HTML書き出し" over it; a folder in the page's place is said
// once and leaves no page to show; the next write goes through.
TEST(ColourPageWrite, WritesThePageOrSaysWhyNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("KESTOVA_COLOR.html");
  RecordingReports reports;
  ColourPageWrite write(reports);

  struct Step {
    const char *name;
    std::function<void()> before;
    ColourPageWriteRequest request;
    const char *bytes;  // the file afterwards; nullptr: not written
    size_t errors;      // so far
  };
  const Step steps[] = {
      {"the clipboard's page", [] {}, {path, "1\tJA1ABC\r\n2 <b>", 4, false}, "1   JA1ABC\r\n2 <b>\r\n", 0},
      {"a folder in its place",
       [&] { ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path)); },
       {path, "x", 8, true},
       nullptr,
       1},
      {"written over the editor's text",
       [&] { ASSERT_TRUE(QDir(path).removeRecursively()); },
       {path, "<meta charset=utf-8>JA1ABC", 8, true},
       "<meta charset=\"Shift_JIS\">JA1ABC\r\n",
       1},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    const ColourPageWritten written = write.Run(step.request);
    EXPECT_EQ(written.ok, step.bytes != nullptr);
    EXPECT_EQ(reports.errors.size(), step.errors);
    if (!step.bytes) {
      EXPECT_TRUE(written.address.isEmpty());
      EXPECT_EQ(reports.errors.back(), written.message);
      EXPECT_TRUE(written.message.contains(QStringLiteral("KESTOVA_COLOR.html")));
      continue;
    }
    EXPECT_EQ(written.address, QUrl::fromLocalFile(path).toString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(step.bytes));
  }
}

// The colour page of a program folder renamed, while the program runs, to a name that is
// not UTF-8: it is written there, and the address the browser opens and the box shows is
// that of the path's bytes (the name's bytes outside UTF-8 as %XX, which the box keeps as
// the program spells such a name), never the program's own path (/proc/self/fd/N). The
// browser opens the address by those bytes: the file they name is the page.
TEST(ColourPageWrite, APageOfAFolderRenamedToANameThatIsNotUtf8IsOpenedByItsBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString program = dir.filePath("A");
  ASSERT_TRUE(QDir().mkpath(program + "/KESTOVA_DATA"));
  const QByteArray renamed = QFile::encodeName(dir.path()) + "/\x83\x66\x83\x82 100%";
  const auto removeFolder = qScopeGuard([&] {
    ProgramFolder::Set(QString());
    std::filesystem::remove_all(renamed.toStdString());
  });
  ProgramFolder::Set(program);
  ASSERT_EQ(::rename(QFile::encodeName(program).constData(), renamed.constData()), 0);
  RecordingReports reports;
  ColourPageWrite write(reports);
  const ColourPageWritten written = write.Run({ColourPagePath(), "JA1ABC", 8, false});
  ASSERT_TRUE(written.ok) << written.message.toStdString();
  EXPECT_FALSE(written.address.contains("/proc/")) << written.address.toStdString();
  const QUrl address(written.address);
  EXPECT_EQ(QByteArray::fromPercentEncoding(address.toEncoded()),
            "file://" + renamed + "/KESTOVA_DATA/KESTOVA_COLOR.html");
  EXPECT_EQ(DecodeColourAddress(address), "file://" + dir.path() + "/%83f%83%82 100%/KESTOVA_DATA/KESTOVA_COLOR.html");
  std::ifstream page(QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1()).toStdString(),
                     std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}), "JA1ABC\r\n");
  EXPECT_TRUE(reports.errors.empty());
}

// ---- the PDF made a page ------------------------------------------------------------------

// A one-page PDF with a call sign on it, which the converter writes in full width.
const char kCallSignPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>"
    "endobj\n4 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
    "5 0 obj<</Length 37>>stream\nBT /F1 12 Tf 20 100 Td (JA1ABC) Tj ET\nendstream endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

class PdfToPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The download waits in an event loop of its own.
    static int argc = 1;
    static char name[] = "app_operations_tests";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    ASSERT_TRUE(QDir().mkpath(ProgramFolder::OwnPath("KESTOVA_DATA")));
    server_.Route("/list.pdf", [](const LocalHttpServer::Request &) {
      LocalHttpServer::Response r;
      r.contentType = "application/pdf";
      r.body = QByteArray(kCallSignPdf);
      return r;
    });
    // A site that answers a PDF's address with its login page.
    RouteLoginPage(server_, "/members.pdf");
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    server_.Stop();
    ProgramFolder::Set(QString());
  }
  PdfToPageRequest Request(const char *path) const {
    const QString address = server_.Url(QString::fromLatin1(path));
    return {QUrl(address), address, true, QStringLiteral("body{margin:9px}")};
  }

  QTemporaryDir dir_;
  LocalHttpServer server_;
};

// In sequence over one conversion: a PDF that is not there, a folder where the PDF goes,
// no converter on the PATH, a converter that fails without a word, a login page under
// the PDF's address, then the page, in the place of a FIFO of its name. Each failure is
// said once, after the download has been handed back (the button comes back before a box
// stands over it), and under no hourglass; the converter's failure in its own words, cut
// short, and how it ended. The page is made ready to colour.
TEST_F(PdfToPageTest, EachFailureIsSaidOnceThenThePageIsMade) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
    GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
  const QString pdf = ProgramFolder::OwnPath("KESTOVA_DATA/list.pdf");
  const QString page = ProgramFolder::OwnPath("KESTOVA_DATA/list.html");
  const QByteArray path = qgetenv("PATH");
  RecordingReports reports;
  PdfToPageConversion conversion(reports);

  struct Step {
    const char *name;
    const char *address;
    std::function<void()> before, after;
    const char *error;  // the whole error box, as a pattern; nullptr: the page is made
  };
  std::vector<Step> steps = {
      {"a PDF that is not there", "/none.pdf", [] {}, [] {}, "PDFダウンロードエラー\n\n.+"},
      {"a folder where the PDF goes", "/list.pdf", [&] { ASSERT_TRUE(QDir().mkpath(pdf)); },
       [&] { ASSERT_TRUE(QDir(pdf).removeRecursively()); }, ".*/list\\.pdf に書き込めませんでした。"},
      {"no converter", "/list.pdf", [&] { qputenv("PATH", QFile::encodeName(dir_.path())); },
       [&] { qputenv("PATH", path); },
       "Wordの起動に失敗しました。\n\npdftohtml \\(poppler-utils\\) が見つかりません。"},
  };
#ifdef Q_OS_UNIX
  // A converter of that name that ends with an error and writes nothing to its error output.
  const QString silent = dir_.filePath(QStringLiteral("silent"));
  steps.push_back({"a converter that says nothing", "/list.pdf",
                   [&] {
                     ASSERT_TRUE(QDir().mkpath(silent));
                     QFile script(silent + QStringLiteral("/pdftohtml"));
                     ASSERT_TRUE(script.open(QIODevice::WriteOnly));
                     script.write("#!/bin/sh\nexit 3\n");
                     script.close();
                     script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                     qputenv("PATH", QFile::encodeName(silent));
                   },
                   [&] { qputenv("PATH", path); }, "pdftohtml \\(poppler-utils\\) が終了コード 3 で終わりました。"});
#endif
  steps.push_back(
      {"a login page under the PDF's address", "/members.pdf", [] {}, [] {},
       "Syntax Warning: May not be a PDF file.*\n\npdftohtml \\(poppler-utils\\) が終了コード 1 で終わりました。"});
  // The page's name held by a FIFO: the page takes its place; nothing waits in its open.
  steps.push_back({"converted over a FIFO", "/list.pdf", [&] { ASSERT_TRUE(MakeNotAFile(page, NotAFileKind::Fifo)); },
                   [] {}, nullptr});
  size_t errors = 0;
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    step.before();
    int downloaded = 0;
    size_t errorsWhenDownloaded = 99;
    const PdfToPageResult result = conversion.Run(Request(step.address), {.downloaded = [&] {
                                                    ++downloaded;
                                                    errorsWhenDownloaded = reports.errors.size();
                                                  }});
    step.after();
    EXPECT_EQ(downloaded, 1);
    EXPECT_EQ(errorsWhenDownloaded, errors);
    EXPECT_EQ(reports.busy, 0);
    EXPECT_EQ(result.ok, step.error == nullptr);
    if (step.error) {
      ASSERT_EQ(reports.errors.size(), ++errors);
      const QString error = QDir::fromNativeSeparators(reports.errors.back());
      const QRegularExpression said(QRegularExpression::anchoredPattern(QString::fromUtf8(step.error)),
                                    QRegularExpression::DotMatchesEverythingOption);
      EXPECT_TRUE(said.match(error).hasMatch()) << error.toStdString();
      EXPECT_LE(error.count(u'\n'), 11) << error.toStdString();  // a box, not a log
      EXPECT_FALSE(QFile::exists(page));
      if (!result.pagePath.isEmpty()) {
        EXPECT_FALSE(QFile::exists(result.pagePath));
      }
      continue;
    }
    EXPECT_EQ(reports.errors.size(), errors);
    EXPECT_EQ(QFileInfo(result.pdfPath), QFileInfo(pdf));
    EXPECT_EQ(QFileInfo(result.pagePath), QFileInfo(page));
    ASSERT_TRUE(QFileInfo(page).isFile());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("JA1ABC")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<style>body{margin:9px}</style>\r\n</head>")) << bytes.toStdString();
  }
  EXPECT_FALSE(QFile::exists(ProgramFolder::OwnPath("KESTOVA_DATA/KESTOVA_COLOR.html")));
}

#ifdef Q_OS_UNIX
// Converters that go wrong half-way, each put first on the PATH in turn, between runs of
// the real one, over one conversion: a page is made whole or not at all. Before the
// first page nothing is at the page's place; after it, the page stays as that run made
// it. The data folder keeps the PDF and the page and nothing a converter left, and the
// page names no folder of the conversion's. Each failure says what ended it, naming the
// converter where its own words do not. In a program folder of plain letters and in one
// named with 〜 and an emoji.
TEST_F(PdfToPageTest, AConverterThatFailsLeavesNoPage) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
    GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
  const QByteArray path = qgetenv("PATH");
  // The page's path is the converter's seventh argument; a page begun, never ended.
  const std::string begin = "#!/bin/sh\nprintf '<html><head></head><body><p>JA1' > \"$7\"\n";
  const struct {
    const char *name;
    std::string script;  // empty: the real converter
    const char *error;   // the whole error box, as a pattern; nullptr: the page is made
    int timeLimitMs = PdfToHtmlTimeoutMs;
  } kSteps[] = {
      {"fails half-way before any page", begin + "echo 'Syntax Error: broken stream' >&2\nexit 1\n",
       "Syntax Error: broken stream\n\npdftohtml \\(poppler-utils\\) が終了コード 1 で終わりました。"},
      {"the real converter", "", nullptr},
      {"fails half-way", begin + "exit 2\n", "pdftohtml \\(poppler-utils\\) が終了コード 2 で終わりました。"},
      {"crashes half-way", begin + "kill -SEGV $$\n", "pdftohtml \\(poppler-utils\\) が異常終了しました。"},
      {"ends well without a page", "#!/bin/sh\nexit 0\n", "pdftohtml \\(poppler-utils\\) はページを作りませんでした。"},
      {"hangs half-way", begin + "exec sleep 600\n", "pdftohtml \\(poppler-utils\\) が 2 秒以内に終わりませんでした。",
       2000},
      {"the real converter again", "", nullptr},
  };
  // Each fake converter in a folder of its own.
  std::vector<QString> fakes;
  for (const auto &step : kSteps) {
    fakes.emplace_back();
    if (step.script.empty()) continue;
    fakes.back() = dir_.filePath(QStringLiteral("fake%1").arg(fakes.size()));
    ASSERT_TRUE(QDir().mkpath(fakes.back()));
    QFile script(fakes.back() + QStringLiteral("/pdftohtml"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(step.script.data(), static_cast<qint64>(step.script.size()));
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  for (const QString &programFolder :
       {dir_.filePath(QStringLiteral("program")), dir_.filePath(QStringLiteral("運用〜ログ\U0001F4FB"))}) {
    SCOPED_TRACE(programFolder.toStdString());
    ProgramFolder::Set(programFolder);
    ASSERT_TRUE(QDir().mkpath(ProgramFolder::OwnPath("KESTOVA_DATA")));
    const QString page = ProgramFolder::OwnPath("KESTOVA_DATA/list.html");
    RecordingReports reports;
    QByteArray made;  // the page the real converter made
    for (size_t i = 0; i < std::size(kSteps); ++i) {
      const auto &step = kSteps[i];
      SCOPED_TRACE(step.name);
      if (!fakes[i].isEmpty()) qputenv("PATH", QFile::encodeName(fakes[i]) + QDir::listSeparator().toLatin1() + path);
      PdfToPageConversion conversion(reports, step.timeLimitMs);
      const size_t errors = reports.errors.size();
      const PdfToPageResult result = conversion.Run(Request("/list.pdf"));
      qputenv("PATH", path);
      EXPECT_EQ(reports.busy, 0);
      EXPECT_EQ(result.ok, step.error == nullptr);
      QStringList left = QDir(ProgramFolder::OwnPath("KESTOVA_DATA"))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      left.sort();
      const QStringList kept = made.isEmpty() && step.error
                                   ? QStringList{QStringLiteral("list.pdf")}
                                   : QStringList{QStringLiteral("list.html"), QStringLiteral("list.pdf")};
      EXPECT_EQ(left, kept);
      QFile file(page);
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      if (step.error) {
        ASSERT_EQ(reports.errors.size(), errors + 1);
        const QString error = reports.errors.back();
        const QRegularExpression said(QRegularExpression::anchoredPattern(QString::fromUtf8(step.error)));
        EXPECT_TRUE(said.match(error).hasMatch()) << error.toStdString();
        EXPECT_EQ(bytes, made);
        continue;
      }
      EXPECT_EQ(reports.errors.size(), errors);
      EXPECT_TRUE(bytes.contains("JA1ABC")) << bytes.toStdString();
      EXPECT_FALSE(bytes.contains("pdftohtml-")) << bytes.toStdString();
      if (!made.isEmpty()) {
        EXPECT_EQ(bytes, made);
      }
      made = bytes;
    }
  }
}

// A converter in the data folder's bin/x64 (the program's own programs) as the program folder
// is renamed, in sequence: after a rename, the one of the folder where it is now runs, with
// that bin/x64 first in its PATH, not one put at the old place since; and the folder renamed
// while the converter runs: the page is made all the same, where the folder is then.
TEST_F(PdfToPageTest, TheConverterOfTheProgramFolderWhereItIsNow) {
  RecordingReports reports;
  PdfToPageConversion conversion(reports);
  const QString a = dir_.filePath("A"), b = dir_.filePath("B"), c = dir_.filePath("C");
  // A converter that writes a page naming itself, the first folder of its PATH and the
  // folder it works in (one of its own in the data folder); `renames` moves its program folder aside first.
  const auto putConverter = [](const QString &programFolder, const char *name, bool renames) {
    const QString folder = programFolder + "/KESTOVA_DATA/bin/x64";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile script(folder + "/pdftohtml");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(QByteArray("#!/bin/sh\n") +
                 (renames
                      ? "prog=$(cd \"$(dirname \"$0\")/../../..\" && pwd -P)\nmv \"$prog\" \"${prog%B}C\" || exit 9\n"
                      : "") +
                 "printf '<html><head></head><body>%s|%s|%s</body></html>' '" + name +
                 "' \"${PATH%%:*}\" \"$(env pwd -P)\" > \"$7\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  };
  const auto pageOf = [](const PdfToPageResult &result) {
    QFile page(result.pagePath);
    return page.open(QIODevice::ReadOnly) ? QString::fromLatin1(page.readAll()) : QString();
  };
  ASSERT_TRUE(QDir().mkpath(a + "/KESTOVA_DATA"));
  ProgramFolder::Set(a);
  putConverter(a, "own", false);
  ASSERT_TRUE(QDir(dir_.path()).rename("A", "B"));
  putConverter(a, "at the old place", false);

  PdfToPageResult result = conversion.Run(Request("/list.pdf"));
  ASSERT_TRUE(result.ok) << (reports.errors.empty() ? "" : reports.errors.back().toStdString());
  EXPECT_EQ(result.pagePath, b + "/KESTOVA_DATA/list.html");
  EXPECT_TRUE(pageOf(result).contains("own|" + b + "/KESTOVA_DATA/bin/x64|" + b + "/KESTOVA_DATA/pdftohtml-"))
      << pageOf(result).toStdString();
  EXPECT_TRUE(pageOf(result).contains("<style>body{margin:9px}</style>"));
  EXPECT_EQ(QDir(a + "/KESTOVA_DATA").entryList(QDir::Files), QStringList());

  putConverter(b, "renaming", true);
  result = conversion.Run(Request("/list.pdf"));
  ASSERT_TRUE(result.ok) << (reports.errors.empty() ? "" : reports.errors.back().toStdString());
  ASSERT_FALSE(QFileInfo::exists(b));
  EXPECT_EQ(result.pdfPath, c + "/KESTOVA_DATA/list.pdf");
  EXPECT_EQ(result.pagePath, c + "/KESTOVA_DATA/list.html");
  EXPECT_TRUE(pageOf(result).contains("renaming|" + b + "/KESTOVA_DATA/bin/x64|" + c + "/KESTOVA_DATA/pdftohtml-"))
      << pageOf(result).toStdString();
  EXPECT_TRUE(pageOf(result).contains("<style>body{margin:9px}</style>"));
  EXPECT_TRUE(reports.errors.empty());
}

// The program folder renamed while the program runs to a name that is not UTF-8 (Shift-JIS
// bytes): the user's converter, a shell script in the data folder's bin/x64, runs, and
// what it sees of itself from its own /proc/self (its command line, the folder it works
// in) and its PATH name no path of the program's own (/proc/self/fd/N, which names
// another descriptor, or none, in the child): it works in its folder where the program
// folder is now, and is given its folders relative to it. Folders of the user's in the
// data folder named like the converter's ("pdftohtml-backup") stay, with what they hold,
// over the conversion that sweeps the converter's leftovers.
TEST_F(PdfToPageTest, TheConverterRunsInAFolderRenamedToANameThatIsNotUtf8) {
  RecordingReports reports;
  PdfToPageConversion conversion(reports);
  const QString a = dir_.filePath("A");
  const QByteArray renamed = QFile::encodeName(dir_.path()) + "/\x83\x66\x83\x82";
  const std::string removeAtEnd = renamed.toStdString();
  const auto removeFolder = qScopeGuard([&] { std::filesystem::remove_all(removeAtEnd); });
  ASSERT_TRUE(QDir().mkpath(a + "/KESTOVA_DATA/bin/x64"));
  for (const char *user : {"pdftohtml-backup", "pdftohtml-win64x"}) {
    ASSERT_TRUE(QDir().mkpath(a + "/KESTOVA_DATA/" + user));
    QFile keep(a + "/KESTOVA_DATA/" + user + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
  }
  QFile script(a + "/KESTOVA_DATA/bin/x64/pdftohtml");
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(
      "#!/bin/sh\n"
      "printf '<html><head></head><body>JA1ABC|%s|%s|%s|%s</body></html>' \"$0\" \"${PATH%%:*}\" "
      "\"$(readlink /proc/self/cwd)\" \"$(tr '\\0' ' ' < /proc/$$/cmdline)\" > \"$7\"\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ProgramFolder::Set(a);
  ASSERT_EQ(::rename(QFile::encodeName(a).constData(), renamed.constData()), 0);

  const PdfToPageResult result = conversion.Run(Request("/list.pdf"));
  ASSERT_TRUE(result.ok) << (reports.errors.empty() ? "" : reports.errors.back().toStdString());
  std::ifstream in(renamed.toStdString() + "/KESTOVA_DATA/list.html", std::ios::binary);
  const std::string page{std::istreambuf_iterator<char>(in), {}};
  const std::string work = renamed.toStdString() + "/KESTOVA_DATA/pdftohtml-";
  EXPECT_NE(page.find("JA1ABC|../bin/x64/pdftohtml|../bin/x64|" + work), std::string::npos) << page;
  EXPECT_NE(page.find("../bin/x64/pdftohtml -s -noframes -i -enc Shift-JIS ../list.pdf list.html"), std::string::npos)
      << page;
  EXPECT_EQ(page.find("/proc/"), std::string::npos) << page;
  for (const char *user : {"pdftohtml-backup", "pdftohtml-win64x"}) {
    std::ifstream kept(renamed.toStdString() + "/KESTOVA_DATA/" + user + "/keep.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine") << user;
  }
  EXPECT_TRUE(reports.errors.empty());
}
#endif

}  // namespace
