// The award / road-station sheet over random definitions and QSO rows: the definition
// loads, the tally lists, the award and road-station passes, the sheet and its wrap
// pass, as a tally runs them, twice (the second tally sees the first one's marks).
//
// Input: award file, road-station file, QSO rows (FuzzQsoRows.h) (parts); options at
// the end.
#include "AwardRun.h"
#include "AwardSheet.h"
#include "DataFolder.h"
#include "FileUtil.h"
#include "FuzzQsoRows.h"
#include "McsvFile.h"
#include "MemTable.h"
#include "ProgramFolder.h"
#include "TallyRun.h"
#include "TallyRunState.h"

namespace {

// A small QTH master; made for every input, as the tally sets its filter.
void FillQthMaster(MemTable &t) {
  t.SetFieldDefs({{QStringLiteral("CODE"), 'C', 6}, {QStringLiteral("QTH"), 'C', 40}});
  t.CreateDataSet();
  const char *rows[][2] = {{"1001", "千代田区"}, {"3101", "岡山市"}, {"3102", "倉敷市"}, {"31001", "和気郡"}};
  for (const auto &row : rows) t.AppendRecord({QString::fromUtf8(row[0]), QString::fromUtf8(row[1])});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  ProgramFolder::Set(ScratchFolder().path());
  ScratchFolder().mkpath(QStringLiteral("KESTOVA_DATA"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 3);

  AwardSheetOptions sheetOptions;
  sheetOptions.list.awardSymbol = options.Flag() ? "PK" : "P";
  sheetOptions.list.halfWidthNames = options.Flag();
  sheetOptions.list.showAddress = options.Flag();
  sheetOptions.list.cwMark = options.Flag();
  sheetOptions.remarks1 = options.Flag();
  sheetOptions.replaceColumn = options.Range(-1, 2);
  sheetOptions.wrap = options.Flag();
  sheetOptions.notOperated.byEdit = options.Flag();
  sheetOptions.notOperated.prefecturePattern = QString::number(options.Range(0, 48)).toStdString() + "*";
  sheetOptions.notOperated.byList = options.Flag();
  sheetOptions.notOperated.selection.assign(47, '0');
  sheetOptions.notOperated.selection[static_cast<size_t>(options.Range(0, 46))] = '1';
  sheetOptions.notOperated.roadStations = options.Flag();
  sheetOptions.periodFrom = QDate(2024, 1, 1);
  sheetOptions.periodTo = QDate(2024, 12, 31);

  DefinitionSheetState state;
  WriteScratchFile(ScratchPath(QStringLiteral("KESTOVA_DATA/rs.mcsv")), parts[1]);
  WriteScratchFile(ScratchPath(QStringLiteral("award.mcsv")), parts[0]);
  LoadRoadStationDefinitions(state.roadStations, DataFolder::File(QStringLiteral("rs.mcsv")));
  LoadAwardDefinitions(state.awards, ScratchPath(QStringLiteral("award.mcsv")), sheetOptions.list.awardSymbol);
  state.awardDefinitionsLoaded = true;

  MemTable qthMaster;
  FillQthMaster(qthMaster);
  QsoList store(nullptr);
  TallyRunState tally;
  tally.TallyTime = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
  tally.ContestMode = options.Flag();
  for (int run = 0; run < 2; ++run) {
    PrepareDefinitionsForTally(state, sheetOptions.notOperated);
    FillFuzzStore(store, parts[2]);
    TallyListInputs inputs;
    inputs.daily.remarks1 = sheetOptions.remarks1;
    inputs.daily.code.roadStations = sheetOptions.notOperated.roadStations;
    inputs.daily.code.awardSymbol = sheetOptions.list.awardSymbol;
    inputs.daily.code.contestMode = tally.ContestMode;
    inputs.notOperated = sheetOptions.notOperated;
    inputs.qthMaster = &qthMaster;
    inputs.roadStationLines = state.roadStations.lines;
    inputs.today = tally.TallyTime.date();
    TallyLists lists;
    RunTallyLists(store, inputs, tally, lists);
    if (!AwardRunDue(store.Count(), sheetOptions.notOperated)) continue;
    RunAwardPasses(store, state, tally, sheetOptions, {});
    AwardSheet sheet = BuildAwardSheet(state, sheetOptions, lists.places, lists.daily, store, tally);
    (void)sheet.Text();
    FUZZ_CHECK(sheet.counts.awardWorked <= sheet.counts.awardTotal);
    FUZZ_CHECK(sheet.counts.roadStationWorked <= sheet.counts.roadStationTotal);
    WrapOptions wrap;
    wrap.showAddress = options.Flag();
    wrap.jclusterMode = options.Flag();
    WrapSheetLines(sheet.lines, wrap);
    // The passes leave every row unchecked and without an award key.
    for (int i = 0; i < store.Count(); ++i) {
      FUZZ_CHECK(store.GetRow(i).AwardKey() == 0);
      FUZZ_CHECK(!store.GetRow(i).Checked());
    }
  }
  return 0;
}
