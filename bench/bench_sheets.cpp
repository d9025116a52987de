// bench_sheets: the area sheet of the totals row "計" on a generated logbook of
// 1,000,000 QSOs (by default), beside one plain pass over the rows that reads the
// columns the area tally reads. Also the sheet of the busiest daily row, the ranking
// without a limit, and the sheet text for the rich edit. Prints times; never fails.
//
//   bench_sheets [--sizes 1000000]
//
// Target on 1 M: the "計" sheet <= 0.5 s and <= 2x the plain pass.
#include "AreaRequest.h"
#include "AreaSheet.h"
#include "BenchUtil.h"
#include "Cp932.h"
#include "Extraction.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "LogQuery.h"
#include "MemTable.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TallyRun.h"
#include "TallyRunState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Best of a few runs, so a cold cache or a page fault does not decide the figure.
double Timed(const char *name, const std::function<void()> &work, int runs = 3) {
  double best = 1e9;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    work();
    best = std::min(best, double(t.nsecsElapsed()) / 1e9);
  }
  std::printf("  %-34s %8.3f s  peak RSS %7.1f MiB\n", name, best, PeakRssMiB());
  std::fflush(stdout);
  return best;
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
  if (!WriteDemoLogbook(QDir(data).filePath(QStringLiteral("HAMLOG.hdb")), options, &error)) {
    std::printf("  generation failed: %s\n", error.toLocal8Bit().constData());
    return;
  }
  ProgramFolder::Set(program);
  MemTable logbook;
  if (ImportHamlogTable(HamlogImportMode::Logbook, logbook).status != HamlogImportStatus::Imported) {
    std::printf("  import failed\n");
    ProgramFolder::Set(QString());
    return;
  }
  QsoList store(nullptr);
  ExtractionConditions c;
  c.periodStart = QDate(1900, 1, 1);
  c.periodEnd = QDate(2099, 12, 31);
  RunSqlOnMemTable(logbook, BuildExtractionQuery(c), store);
  logbook.Close();
  TallyListInputs inputs;
  inputs.daily.code.roadStations = true;
  inputs.daily.code.awardSymbol = "PK";
  inputs.today = QDate(2030, 1, 1);
  TallyRunState state;
  TallyLists lists;
  RunTallyLists(store, inputs, state, lists);
  ProgramFolder::Set(QString());
  std::printf("  %-34s %d rows, %d daily rows\n", "tallied", store.Count(), lists.DailyRowCount());

  long long sink = 0;
  const double pass = Timed("one pass over the rows", [&] {
    for (const QsoRow &row : store.Rows()) {
      for (int column : {DATE2, TIME2, CALLS, FREQ, MODE, EXTR, QSOS}) {
        const std::string_view v = row.ColumnView(column);
        sink += static_cast<long long>(v.size()) + (v.empty() ? 0 : v[0]);
      }
    }
  });

  AreaSheetInput input;
  input.SetUserModes({QString("A1"), QString("A3J"), QString("A3"), QString("F3"), QString("FT8"), QString()});
  input.rankingLimit = 200;
  SetAreaKeysFromTallyRow(lists.daily.back(), false, false, input);
  AreaSheet sheet;
  const double total = Timed("area sheet of \"計\" (TOP 200)", [&] { sheet = BuildAreaTally(store, input); });
  std::printf("  %-34s %zu lines\n", "sheet", sheet.lines.size());
  AreaCounts counts;
  Timed("  of which the row pass", [&] { counts = CountAreaRows(store, input); });
  std::printf("  %-34s %zu calls\n", "  distinct calls", counts.calls.size());
  Timed("  of which the ranking (TOP 200)", [&] { RankCalls(counts.calls, 200); });
  Timed("  ranking without a limit", [&] { RankCalls(counts.calls, 0); });
  std::printf("  %-34s %8.3f s (target <= 0.5 s), %.2fx the pass (target <= 2x)\n", "=> \"計\" sheet", total,
              total / pass);

  input.rankingLimit = 0;
  Timed("area sheet of \"計\" (TOP ALL)", [&] { sheet = BuildAreaTally(store, input); });
  std::printf("  %-34s %zu lines\n", "sheet", sheet.lines.size());
  QString text;
  Timed("sheet text for the rich edit (ALL)", [&] { text = AreaSheetText(sheet.lines); });

  // The busiest daily row: one date and place out of the whole store.
  size_t busiest = 0;
  for (size_t i = 0; i + 2 < lists.daily.size(); ++i)
    if (lists.daily[i].Integer(TcCount) > lists.daily[busiest].Integer(TcCount)) busiest = i;
  input.rankingLimit = 200;
  SetAreaKeysFromTallyRow(lists.daily[busiest], false, false, input);
  Timed("area sheet of the busiest day", [&] { sheet = BuildAreaTally(store, input); });
  std::printf("  %-34s %zu lines (%s)\n", "sheet", sheet.lines.size(), sheet.lines[0].c_str());
  if (sink == 42) std::printf(" ");
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes = {1000000};
  for (int i = 1; i < argc; ++i) TakeSizesArgument(argc, argv, i, sizes);
  QTemporaryDir root;
  if (!root.isValid()) {
    std::printf("no temporary folder\n");
    return 0;
  }
  for (int n : sizes) RunSize(root.path(), n);
  return 0;
}
