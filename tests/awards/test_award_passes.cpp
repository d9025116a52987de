// The award and road-station passes against the way they ran when every pass sorted the
// whole QSO store: the detection, a sort by number and one by award key, the list over
// the sorted store, and at the end the rows back in number order. On generated
// logbooks, as tallied and bent in the ways that decide the order of equal rows, both
// give the same lists, sheet, work lists, definition marks and rows.
#include "AwardDetect.h"
#include "AwardRun.h"
#include "AwardSheet.h"
#include "DataFolder.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "LogQuery.h"
#include "McsvFile.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRun.h"
#include "TallyRunState.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <random>

namespace {

// The passes as they were: both sorts over the whole store in every pass.
void PassesBySorting(QsoList &qsos, DefinitionSheetState &state, const TallyRunState &tally,
                     const AwardSheetOptions &options) {
  for (DefinitionKind kind : {DefinitionKind::Award, DefinitionKind::RoadStation}) {
    const bool award = kind == DefinitionKind::Award;
    DetectAwardReferences(qsos, PassDetectOptions(kind, options, tally), state.reshapeTexts1, state.reshapeTexts2, {});
    if (award || qsos.Count() > 0) {
      qsos.SortByNo();
      qsos.SortByAwardKey();
    }
    qsos.SetCheckedFirst(true);
    BuildAwardListText(qsos, state.Store(kind), options.list, tally, award ? state.awardList : state.roadStationList);
    for (int i = 0; i < qsos.Count(); ++i) {
      qsos.EditRow(i).SetCheckedFlag(false);
      qsos.EditRow(i).SetAwardKey(0);
    }
  }
  qsos.SetCheckedFirst(false);
  if (qsos.Count() > 0) qsos.SortByNo();
}

// One tallied generated logbook with its definitions.
struct Tallied {
  QsoList store{nullptr};
  DefinitionSheetState state;
  TallyRunState tally;
  AwardSheetOptions options;
  TallyLists lists;
};

std::unique_ptr<Tallied> TallyGeneratedLogbook(const QTemporaryDir &dir, int qsos, uint64_t seed) {
  ProgramFolder::Set(dir.path());
  const QString data = ProgramFolder::OwnPath("KESTOVA_DATA");
  HamlogDemoOptions demo;
  demo.qsoCount = qsos;
  demo.seed = seed;
  QString error;
  if (!WriteDemoFolder(data, demo, &error)) return nullptr;
  MemTable logbook, master;
  MemTableSink logSink(logbook), masterSink(master);
  if (!ReadHamlogTable(HamlogImportMode::Logbook, data + "/HAMLOG.hdb", "HAMLOG.hdb", logSink, {}, &error) ||
      !ReadHamlogTable(HamlogImportMode::Master, data + "/HAMLOG.mst", "HAMLOG.mst", masterSink, {}, &error))
    return nullptr;

  auto t = std::make_unique<Tallied>();
  LoadRoadStationDefinitions(t->state.roadStations, DataFolder::File(QStringLiteral("道の駅.mcsv")));
  LoadAwardDefinitions(t->state.awards, data + "/" + QString::fromLatin1(kDemoAwardFileName), "PK");
  t->options.notOperated.byEdit = true;
  t->options.notOperated.prefecturePattern = "31*";
  t->options.notOperated.roadStations = true;
  t->options.periodFrom = QDate(1990, 1, 1);
  t->options.periodTo = QDate(2099, 12, 31);
  t->tally.TallyTime = QDateTime(QDate(2031, 1, 10), QTime(9, 0));
  t->tally.ContestMode = true;
  PrepareDefinitionsForTally(t->state, t->options.notOperated);
  ExtractionConditions conditions;
  conditions.periodStart = t->options.periodFrom;
  conditions.periodEnd = t->options.periodTo;
  if (RunSqlOnMemTable(logbook, BuildExtractionQuery(conditions), t->store).result != LogQueryRun::Ok) return nullptr;
  TallyListInputs inputs;
  inputs.daily.code.roadStations = true;
  inputs.daily.code.contestMode = true;
  inputs.daily.code.awardSymbol = "PK";
  inputs.notOperated = t->options.notOperated;
  inputs.qthMaster = &master;
  inputs.roadStationLines = t->state.roadStations.lines;
  inputs.today = t->tally.TallyTime.date();
  RunTallyLists(t->store, inputs, t->tally, t->lists);
  ProgramFolder::Set(QString());
  return t;
}

// A second store with copies of the rows, in their order.
void CopyRows(const QsoList &from, QsoList &to) {
  std::vector<QsoRow> rows(from.Rows().begin(), from.Rows().end());
  to.AppendRows(std::move(rows));
}

// How a case bends the tallied store before the passes.
enum class Bend {
  None,                // as the tally leaves it
  CheckedFirst,        // CheckedFirst on at the start, every third row checked
  EqualRecordNumbers,  // a few record numbers shared by many rows, half of the
                       // references already canonical: the checks decide
  OtherRecordNumbers,  // record numbers that are not "%7d" texts
  RowsShuffled,        // display numbers out of row order: the store is sorted
  JClusterMode,        // the operators' calls listed in row order
};

void BendStore(QsoList &store, TallyRunState &tally, AwardSheetOptions &options, Bend bend) {
  store.SetCheckedFirst(false);
  std::mt19937 random(17);
  switch (bend) {
    case Bend::None:
      break;
    case Bend::CheckedFirst:
      store.SetCheckedFirst(true);
      for (int i = 0; i < store.Count(); i += 3) store.EditRow(i).SetCheckedFlag(true);
      break;
    case Bend::EqualRecordNumbers:
      for (int i = 0; i < store.Count(); ++i) {
        QsoRow &row = store.EditRow(i);
        row.SetColumn(NUM, Format("%7d", i % 7));
        row.SetCheckedFlag(random() % 2 == 0);
        // A canonical reference keys its row but makes it no target: unchecked.
        const int prefecture = LeadingDigits(row.ColumnView(EXTR).substr(0, 2));
        const std::string remarks(row.ColumnView(RMK2));
        const ReferenceMatch station = RecognizeRoadStationReference(remarks, prefecture);
        const ReferenceMatch park = RecognizeAwardReference(remarks, prefecture, "PK");
        if (random() % 2 == 0 && (station.recognised || park.recognised))
          row.SetColumn(RMK2, station.recognised ? station.reshaped : park.reshaped);
      }
      store.SetCheckedFirst(true);
      break;
    case Bend::OtherRecordNumbers:
      for (int i = 0; i < store.Count(); ++i) store.EditRow(i).SetColumn(NUM, Format("R%d", (i * 7919) % 1000));
      break;
    case Bend::RowsShuffled: {
      std::vector<QsoRow> rows(store.Rows().begin(), store.Rows().end());
      std::shuffle(rows.begin(), rows.end(), random);
      store.Clear();
      store.AppendRows(std::move(rows));
      break;
    }
    case Bend::JClusterMode:
      tally.JClusterMode = true;
      options.remarks1 = true;  // the pass reads Remarks2 then, where the references are
      break;
  }
}

class AwardPassesTest : public ::testing::TestWithParam<Bend> {};

TEST_P(AwardPassesTest, GiveWhatSortingTheWholeStoreGave) {
  // The larger logbook is detected in parts side by side.
  for (const auto &[qsos, seed] : {std::pair{6000, uint64_t{3}}, std::pair{60000, uint64_t{11}}}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<Tallied> tallied = TallyGeneratedLogbook(dir, qsos, seed);
    ASSERT_TRUE(tallied);
    ASSERT_GT(tallied->tally.AwardRefCount, 0);
    ASSERT_NE(tallied->tally.RoadStationRefCount, 0);
    BendStore(tallied->store, tallied->tally, tallied->options, GetParam());
    Tallied &now = *tallied;
    QsoList before(nullptr);
    CopyRows(now.store, before);
    before.SetCheckedFirst(now.store.CheckedFirst());
    DefinitionSheetState beforeState = now.state;
    TallyRunState beforeTally = now.tally;

    RunAwardPasses(now.store, now.state, now.tally, now.options, {});
    PassesBySorting(before, beforeState, beforeTally, now.options);

    EXPECT_EQ(now.state.awardList.text, beforeState.awardList.text);
    EXPECT_EQ(now.state.awardList.foundPlaces, beforeState.awardList.foundPlaces);
    EXPECT_EQ(now.state.roadStationList.text, beforeState.roadStationList.text);
    EXPECT_EQ(now.state.roadStationList.foundPlaces, beforeState.roadStationList.foundPlaces);
    EXPECT_GT(now.state.roadStationList.foundPlaces, 0);
    for (DefinitionKind kind : {DefinitionKind::Award, DefinitionKind::RoadStation}) {
      const std::vector<McsvRow> &a = now.state.Store(kind).rows, &b = beforeState.Store(kind).rows;
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].key, b[i].key) << i;
        EXPECT_EQ(a[i].worked, b[i].worked) << i;
      }
    }
    ASSERT_EQ(now.state.reshapeTexts1.size(), beforeState.reshapeTexts1.size());
    for (size_t i = 0; i < now.state.reshapeTexts1.size(); ++i) {
      ASSERT_EQ(now.state.reshapeTexts1[i], beforeState.reshapeTexts1[i]) << i;
      ASSERT_EQ(now.state.reshapeTexts2[i], beforeState.reshapeTexts2[i]) << i;
    }
    ASSERT_EQ(now.store.Count(), before.Count());
    for (int i = 0; i < now.store.Count(); ++i) {
      const QsoRow &a = now.store.GetRow(i), &b = before.GetRow(i);
      ASSERT_STREQ(a.GetNo(), b.GetNo()) << i;
      ASSERT_EQ(a.ColumnView(NUM), b.ColumnView(NUM)) << i;
      ASSERT_EQ(a.ColumnView(DATE2), b.ColumnView(DATE2)) << i;
      ASSERT_EQ(a.AwardKey(), b.AwardKey()) << i;
      ASSERT_EQ(a.Checked(), b.Checked()) << i;
    }
    EXPECT_EQ(now.store.CheckedFirst(), before.CheckedFirst());
    const AwardSheet sheet =
        BuildAwardSheet(now.state, now.options, now.lists.places, now.lists.daily, now.store, now.tally);
    const AwardSheet beforeSheet =
        BuildAwardSheet(beforeState, now.options, now.lists.places, now.lists.daily, before, beforeTally);
    EXPECT_EQ(sheet.Text(), beforeSheet.Text());
  }
}

INSTANTIATE_TEST_SUITE_P(Bends, AwardPassesTest,
                         ::testing::Values(Bend::None, Bend::CheckedFirst, Bend::EqualRecordNumbers,
                                           Bend::OtherRecordNumbers, Bend::RowsShuffled, Bend::JClusterMode));

}  // namespace
