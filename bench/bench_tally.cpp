// bench_tally: the whole logbook tally, stage by stage, on generated logbooks of 100,000
// and 1,000,000 QSOs: the extraction query, per-call counting, daily tally, the places
// never operated of prefecture 31, names and totals, the tally by place, the rows
// handed to the list models, and the end of every tally: the award and road-station
// passes over the QSO rows (the demo's park award and road stations) and the award /
// road-station sheet. Prints time and peak RSS per stage; never fails a build.
//
//   bench_tally [--sizes 100000,1000000]
//
// Targets on the 1 M logbook: the whole run (query to lists) <= 1 s, the query <= 0.3 s,
// the award and road-station passes together <= 0.3 s, RSS <= 1 GB. The machine may be
// shared: run it a few times and take the best.
#include "AwardRun.h"
#include "AwardSheet.h"
#include "BenchUtil.h"
#include "CallCount.h"
#include "Cp932.h"
#include "DailyTally.h"
#include "DataFolder.h"
#include "Extraction.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "LogQuery.h"
#include "McsvFile.h"
#include "MemTable.h"
#include "NotOperated.h"
#include "PlaceTally.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TallyRunState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double Timed(const char *name, const std::function<void()> &work, const char *note = "") {
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  work();
  const double s = double(t.nsecsElapsed()) / 1e9;
  std::printf("  %-30s %8.3f s  (cpu %6.3f s)  peak RSS %7.1f MiB  %s\n", name, s, CpuSeconds() - cpu0, PeakRssMiB(),
              note);
  std::fflush(stdout);
  return s;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void RunSize(const QString &root, int count) {
  std::printf("\n%d QSOs\n", count);
  const QString program = QDir(root).filePath(QStringLiteral("run%1").arg(count));
  const QString data = QDir(program).filePath(QStringLiteral("KESTOVA_DATA"));
  QDir().mkpath(data);
  HamlogDemoOptions options;
  options.qsoCount = count;
  options.seed = 7;
  QString error;
  if (!WriteDemoFolder(data, options, &error)) {
    std::printf("  generation failed: %s\n", error.toLocal8Bit().constData());
    return;
  }
  ProgramFolder::Set(program);
  DefinitionSheetState definitions;
  LoadRoadStationDefinitions(definitions.roadStations, DataFolder::File(QStringLiteral("道の駅.mcsv")));
  LoadAwardDefinitions(definitions.awards, QDir(data).filePath(QString::fromLatin1(kDemoAwardFileName)), "PK");
  MemTable logbook;
  if (ImportHamlogTable(HamlogImportMode::Logbook, logbook).status != HamlogImportStatus::Imported) {
    std::printf("  import failed\n");
    ProgramFolder::Set(QString());
    return;
  }
  MemTable master;
  master.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 28}});
  master.CreateDataSet();
  for (const HamlogPlace &p : DemoPlaces()) master.AppendRecord({Cp932Decode(p.code), Cp932Decode(p.qth)});
  const std::vector<std::string> stations = Lines(BuildRoadStationMcsv(DemoRoadStations()));

  QsoList store(nullptr);
  TallyRunState state;
  state.ContestMode = true;
  DailyTallyOptions daily;
  daily.code.roadStations = true;
  daily.code.contestMode = true;
  daily.code.awardSymbol = "PK";
  NotOperatedChoice choice;
  choice.byEdit = true;
  choice.prefecturePattern = "31*";
  choice.roadStations = true;
  TallyItems dailyRows, placeRows;
  std::vector<QStringList> shown1, shown3;
  double total = 0;

  total += Timed("RunExtraction (defaults)", [&] {
    ExtractionConditions c;
    c.periodStart = QDate(1900, 1, 1);
    c.periodEnd = QDate(2099, 12, 31);
    RunExtraction(logbook, BuildExtractionQuery(c), store);
  });
  std::printf("  %-30s %d (%s)\n", "QSO rows", store.Count(),
              InRecordNumberOrder(store) ? "in record-number order" : "to be sorted");
  total += Timed("CountQsosPerCall", [&] { CountQsosPerCall(store); });
  total += Timed("BuildDailyTally", [&] { BuildDailyTally(store, daily, state, dailyRows); });
  total += Timed("AddPlaceholderRows (31*)", [&] {
    AddPlaceholderRows(
        dailyRows, choice, [&](int p) { return QthMasterPlaceCodes(&master, p); }, stations);
  });
  total += Timed("FillDailyTallyNames", [&] {
    const PlaceNameIndex names(&master, stations);
    FillDailyTallyNames(dailyRows, state.ContestMode, names);
  });
  total += Timed("AddDailyTallyTotals", [&] { AddDailyTallyTotals(dailyRows, state); });
  total += Timed("BuildPlaceTally", [&] { BuildPlaceTally(dailyRows, state.ContestMode, placeRows); });
  total += Timed("AddPlaceTallyTotals", [&] { AddPlaceTallyTotals(placeRows, state, QDate(2030, 1, 1)); });
  total += Timed("RemovePlaceholderRows", [&] { RemovePlaceholderRows(dailyRows); });
  total += Timed("rows for the list models", [&] {
    shown1 = ToReportRows(dailyRows);
    shown3 = ToReportRows(placeRows);
  });
  std::printf("  %-30s %d daily rows, %d places\n", "lists", int(dailyRows.size()), int(placeRows.size()));
  std::printf("  %-30s %8.3f s  (target <= 1 s on 1 M)  peak RSS %7.1f MiB (target <= 1024)\n", "whole run", total,
              PeakRssMiB());

  // The end of the tally: the award and road-station passes, then the sheet.
  AwardSheetOptions sheetOptions;
  sheetOptions.notOperated = choice;
  sheetOptions.periodFrom = QDate(1900, 1, 1);
  sheetOptions.periodTo = QDate(2099, 12, 31);
  state.TallyTime = QDateTime(QDate(2030, 1, 1), QTime(12, 0));
  PrepareDefinitionsForTally(definitions, choice);
  Timed(
      "award and road-station passes", [&] { RunAwardPasses(store, definitions, state, sheetOptions, {}); },
      "(target <= 0.3 s on 1 M)");
  AwardSheet sheet;
  Timed("BuildAwardSheet", [&] {
    sheet = BuildAwardSheet(definitions, sheetOptions, FromReportRows(shown3), FromReportRows(shown1), store, state);
  });
  std::printf("  %-30s %d lines, %s\n", "award sheet", int(sheet.lines.size()),
              sheet.lines.empty() ? "" : sheet.lines[0].substr(sheet.lines[0].rfind(' ') + 1).c_str());
  ProgramFolder::Set(QString());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes = {100000, 1000000};
  for (int i = 1; i < argc; ++i) TakeSizesArgument(argc, argv, i, sizes);
  QTemporaryDir root;
  if (!root.isValid()) {
    std::printf("no temporary folder\n");
    return 0;
  }
  for (int n : sizes) RunSize(root.path(), n);
  return 0;
}
