// bench_logbook: the logbook road, stage by stage, on generated logbooks of 100,000 and
// 1,000,000 QSOs. Prints time, rows/s and peak RSS per stage; never fails a build.
//
//   bench_logbook [--sizes 100000,1000000] [--keep] [--dir FOLDER] [--reference]
//
// --reference also times the reference query path (the copy into SQLite) before the
// program's path.
//
// Targets on the 1 M logbook: import <= 1 s and <= 2x the floor; query <= 0.3 s; cache
// save and load <= 0.5 s each (a save to new files <= 1 s, a save with nothing changed
// since the load <= 0.1 s); start-up from a valid cache to filled lists <= 1 s; peak
// RSS <= 1 GB. The machine may be shared: run it a few times and take the best.
#include "BenchUtil.h"
#include "BootCache.h"
#include "DbfReader.h"
#include "Extraction.h"
#include "HamlogFields.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "LogQuery.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRun.h"
#include "TallyRunState.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "KernelFileCopy.h"
#include "MemTable.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Stage {
  explicit Stage(const char *n) : name(n) {}
  const char *name;
  bool ran = false;
  double seconds = 0;
  double cpu = 0;  // processor seconds of the stage
  long long rows = 0;
  QString note;
};

void Print(const Stage &s) {
  if (!s.ran) {
    std::printf("  %-28s %s\n", s.name, s.note.isEmpty() ? "not built yet" : s.note.toLocal8Bit().constData());
    return;
  }
  std::printf("  %-28s %8.3f s  (cpu %6.3f s)  %12.0f rows/s  peak RSS %7.1f MiB%s%s\n", s.name, s.seconds, s.cpu,
              s.seconds > 0 ? double(s.rows) / s.seconds : 0.0, PeakRssMiB(), s.note.isEmpty() ? "" : "  ",
              s.note.toLocal8Bit().constData());
  std::fflush(stdout);
}

// ---- Stage: the floor ------------------------------------------------------------
// What any import must do at least: read the file, cut every record into its fields
// and decode each text field from Shift-JIS (trimmed, up to its NUL).
Stage RunFloor(const QString &path) {
  Stage s("floor (read+slice+decode)");
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  DbfReader reader(path, path, 28);
  QString error;
  if (!reader.Open(&error)) {
    s.note = error;
    return s;
  }
  const DbfLayout &layout = reader.Layout();
  std::vector<bool> binary;
  for (const auto &f : layout.fields)
    binary.push_back(f.name == QLatin1String("DATE") || f.name == QLatin1String("TIME"));
  qsizetype checksum = 0;
  reader.ForEachRecord(
      [&](const char *record, int) {
        for (size_t i = 0; i < layout.fields.size(); ++i) {
          if (binary[i]) continue;
          const auto &f = layout.fields[i];
          const std::string_view bytes = HamlogFieldBytes(std::string_view(record + f.offset, size_t(f.length)));
          checksum += Cp932Decode(bytes).size();
        }
        return true;
      },
      &error);
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  s.rows = layout.recordCount;
  s.ran = true;
  s.note = QStringLiteral("(%1 chars)").arg(checksum);
  return s;
}

// ---- Stage: decoding alone, without a table ---------------------------------------
class CountingSink : public HamlogTableSink {
 public:
  long long rows = 0;
  void Begin(const std::vector<MemField> &, int) override {}
  void Row(const std::vector<HamlogCell> &) override { ++rows; }
  void End() override {}
};

Stage RunDecodeOnly(const QString &path) {
  Stage s("decode (no table)");
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  CountingSink sink;
  QString error;
  if (!ReadHamlogTable(HamlogImportMode::Logbook, path, path, sink, {}, &error)) {
    s.note = error;
    return s;
  }
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  s.rows = sink.rows;
  s.ran = true;
  return s;
}

// ---- Stage: the read into a table alone (no decision, no working copy) ---------------
Stage RunReadIntoTable(const QString &path) {
  Stage s("read into MemTable");
  MemTable table;
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  QString error;
  if (!ReadHamlogTableInto(HamlogImportMode::Logbook, path, path, table, {}, &error)) {
    s.note = error;
    return s;
  }
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  s.rows = table.RecordCount();
  s.ran = true;
  return s;
}

// ---- Stage: the working copy -----------------------------------------------------------
// The import's copy of the logbook into its working copy, over the one of the last
// import: by the system's own copy as the import makes it, and read and written through
// the program for comparison.
Stage RunWorkingCopy(const QString &copy, bool kernel) {
  Stage s(kernel ? "working copy (system copy)" : "working copy (read + write)");
  const QString work = copy + QStringLiteral(".work");
  QFile::copy(copy, work);  // an old working copy to write over
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  const bool copied = kernel ? CopyFileInto(copy, work) : CopyFileKeepTime(copy, work, FileWriteMode::Overwrite);
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  QFile::remove(work);
  if (!copied) {
    s.note = QStringLiteral("copy failed");
    return s;
  }
  s.ran = true;
  return s;
}

// ---- Stage: ImportHamlogTable --------------------------------------------------------
// The whole import as the start-up load runs it: decision, working copy, read into
// FDMemTable1.
Stage RunImport(MemTable &table) {
  Stage s("ImportHamlogTable");
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  const HamlogImportResult r = ImportHamlogTable(HamlogImportMode::Logbook, table);
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  if (r.status != HamlogImportStatus::Imported) {
    s.note = r.message.isEmpty() ? QStringLiteral("not imported") : r.message;
    return s;
  }
  s.rows = r.rows;
  s.ran = true;
  return s;
}

// ---- Stages of the query and the start-up cache ------------------------------------
// Filled in with the query run and the start-up cache: each gets the imported table,
// times its own work and returns the stage (ran = true, seconds, rows).

// The QSO store the query stage fills; the cache stages save and restore it with the
// table, as the close and the next start do.
QsoList *BenchStore() {
  static QsoList store(nullptr);
  return &store;
}

// A one-record QTH master, so that all eleven cache files exist.
MemTable &BenchMaster() {
  static MemTable master;
  if (!master.Active()) {
    master.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 28}});
    master.CreateDataSet();
    master.AppendRecord({QStringLiteral("100101"), QStringLiteral("札幌市")});
  }
  return master;
}

QString BenchIniPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("../KESTOVA.ini")); }

// The extraction with the default extraction conditions over `table`: RunExtraction
// (the program's path), or the reference path that copies the table into SQLite.
// `again`: a second run, as every later tally runs it, over the store of the run before
// (its memory freed and taken again; the first run of a process takes fresh memory).
Stage RunQueryStage(MemTable &table, bool reference, bool again = false) {
  Stage s(reference ? "RunSqlOnMemTable (reference)" : again ? "RunExtraction (again)" : "RunExtraction (defaults)");
  ExtractionConditions c;  // the design state of the page
  c.periodStart = QDate(1900, 1, 1);
  c.periodEnd = QDate(2099, 12, 31);
  QsoList *store = BenchStore();
  store->Clear();
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  const LogQuery query = BuildExtractionQuery(c);
  const LogQueryRun run = reference ? RunSqlOnMemTable(table, query, *store) : RunExtraction(table, query, *store);
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  if (run.result != LogQueryRun::Ok) {
    s.note = QString::fromStdString(run.error);
    return s;
  }
  s.rows = store->Count();
  s.ran = true;
  return s;
}

// The result lists of a tally over the store, as the cache holds them.
struct BenchLists {
  std::vector<QStringList> daily, places;
};
BenchLists &TallyListsOfStore() {
  static BenchLists lists;
  return lists;
}
void TallyBenchStore() {
  TallyListInputs inputs;
  inputs.daily.code.roadStations = true;
  inputs.daily.code.awardSymbol = "PK";
  inputs.qthMaster = &BenchMaster();
  inputs.today = QDate(2030, 1, 1);
  TallyRunState state;
  TallyLists lists;
  RunTallyLists(*BenchStore(), inputs, state, lists);
  TallyListsOfStore().daily = ToReportRows(lists.daily);
  TallyListsOfStore().places = ToReportRows(lists.places);
}

// Saving FDMemTable1, the QSO store and the result lists into the start-up cache in
// `folder`: the first save makes the files, every later one (each close of the
// program) writes over them.
Stage RunCacheSaveStage(MemTable &table, const QString &folder, bool again) {
  Stage s(again ? "cache save (over the old)" : "cache save (new files)");
  BootCacheContent content;
  content.qsoStore = BenchStore();
  content.logTable = &table;
  content.masterTable = &BenchMaster();
  content.dailyTally = TallyListsOfStore().daily;
  content.placeTally = TallyListsOfStore().places;
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  const bool ok = SaveBootCache(folder, BenchIniPath(folder), content, {});
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  if (!ok) {
    s.note = QStringLiteral("the cache could not be written");
    return s;
  }
  s.rows = table.RecordCount();
  s.ran = true;
  return s;
}

// Restoring FDMemTable1 from the start-up cache in `folder`.
Stage RunCacheLoadStage(MemTable &table, const QString &folder) {
  Stage s("cache load");
  QsoList store(nullptr);
  MemTable master;
  BootCacheContent content;
  content.qsoStore = &store;
  content.logTable = &table;
  content.masterTable = &master;
  BootCacheExtras extras;
  // The files that take longest, each with its time.
  QElapsedTimer fileTimer;
  QStringList slowFiles;
  const auto progress = [&](int file, bool done) {
    if (!done) {
      fileTimer.start();
      return;
    }
    const double seconds = double(fileTimer.nsecsElapsed()) / 1e9;
    if (seconds >= 0.01)
      slowFiles << QStringLiteral("%1 %2 s")
                       .arg(QString::fromLatin1(BootCacheFiles[size_t(file)].name))
                       .arg(seconds, 0, 'f', 3);
  };
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  const BootCacheLoadResult r = LoadBootCache(folder, BenchIniPath(folder), content, extras, progress);
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  if (r != BootCacheLoadResult::Loaded) {
    s.note = r == BootCacheLoadResult::Invalid ? QStringLiteral("cache invalid") : QStringLiteral("cache damaged");
    return s;
  }
  s.rows = table.RecordCount();
  s.note = QStringLiteral("(%1 QSO rows; %2)").arg(store.Count()).arg(slowFiles.join(QStringLiteral(", ")));
  s.ran = true;
  return s;
}

// The start-up from a valid cache to filled lists, as the start-up load runs it: the
// cache restores the lists, the QSO store and both tables; the logbook import finds its
// copy unchanged and reads nothing; the lists take their rows as they are read (the
// "lists" figure: the rows moved, as into the list models). Then `closed` times the
// close that follows with nothing changed: the save finds every file as it was loaded
// and writes nothing.
Stage RunStartupStage(const QString &folder, Stage &closed) {
  Stage s("start-up from the cache");
  QsoList store(nullptr);
  MemTable log, master;
  BootCacheContent content;
  content.qsoStore = &store;
  content.logTable = &log;
  content.masterTable = &master;
  BootCacheExtras extras;
  QElapsedTimer t;
  const double cpu0 = CpuSeconds();
  t.start();
  BootCacheState state;
  const BootCacheLoadResult r = LoadBootCache(folder, BenchIniPath(folder), content, extras, {}, &state);
  const double loaded = double(t.nsecsElapsed()) / 1e9;
  const HamlogImportResult import = ImportHamlogTable(HamlogImportMode::Logbook, log);
  const double imported = double(t.nsecsElapsed()) / 1e9;
  const TextRows daily = std::move(content.dailyTally);
  const TextRows places = std::move(content.placeTally);
  content.dailyTally = daily;
  content.placeTally = places;
  s.seconds = double(t.nsecsElapsed()) / 1e9;
  s.cpu = CpuSeconds() - cpu0;
  if (r != BootCacheLoadResult::Loaded || import.status != HamlogImportStatus::Unchanged) {
    s.note = closed.note = QStringLiteral("the cache was not taken");
    return s;
  }
  s.rows = log.RecordCount();
  s.note = QStringLiteral("(%1 QSO rows, %2 + %3 list rows; cache %4 s, import check %5 s, lists %6 s)")
               .arg(store.Count())
               .arg(daily.size())
               .arg(places.size())
               .arg(loaded, 0, 'f', 3)
               .arg(imported - loaded, 0, 'f', 3)
               .arg(s.seconds - imported, 0, 'f', 3);
  s.ran = true;

  t.restart();
  const double closeCpu0 = CpuSeconds();
  closed.ran = SaveBootCache(folder, BenchIniPath(folder), content, extras, &state);
  closed.seconds = double(t.nsecsElapsed()) / 1e9;
  closed.cpu = CpuSeconds() - closeCpu0;
  closed.rows = store.Count();
  if (!closed.ran) closed.note = QStringLiteral("the cache could not be written");
  return s;
}

void RunSize(const QString &root, int count, bool reference) {
  std::printf("\n%d QSOs\n", count);
  const QString program = QDir(root).filePath(QStringLiteral("run%1").arg(count));
  const QString data = QDir(program).filePath(QStringLiteral("KESTOVA_DATA"));
  QDir().mkpath(data);
  const QString copy = QDir(data).filePath(QStringLiteral("HAMLOG.hdb"));

  QElapsedTimer t;
  t.start();
  HamlogDemoOptions options;
  options.qsoCount = count;
  options.seed = 7;
  QString error;
  if (!WriteDemoLogbook(copy, options, &error)) {
    std::printf("  generation failed: %s\n", error.toLocal8Bit().constData());
    return;
  }
  std::printf("  %-28s %8.3f s  (%.1f MiB file)\n", "generate", double(t.nsecsElapsed()) / 1e9,
              double(QFile(copy).size()) / (1024.0 * 1024.0));
  ProgramFolder::Set(program);

  const Stage floor = RunFloor(copy);
  Print(floor);
  Print(RunDecodeOnly(copy));
  Print(RunReadIntoTable(copy));
  Print(RunWorkingCopy(copy, false));
  Print(RunWorkingCopy(copy, true));
  const QString cache = QDir(program).filePath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT"));
  bool saved = false;
  {
    MemTable table;
    const Stage import = RunImport(table);
    Print(import);
    if (import.ran && floor.ran && floor.seconds > 0)
      std::printf("  %-28s %8.2f x floor\n", "import / floor", import.seconds / floor.seconds);
    if (import.ran) {
      if (reference) Print(RunQueryStage(table, true));
      Print(RunQueryStage(table, false));
      Print(RunQueryStage(table, false, true));
      TallyBenchStore();
      QDir().mkpath(cache);
      Print(RunCacheSaveStage(table, cache, false));
      const Stage again = RunCacheSaveStage(table, cache, true);
      Print(again);
      saved = again.ran;
    }
  }
  // The loads run as a new start would: without the store and table of the run before.
  BenchStore()->Clear();
  if (saved) {
    {
      MemTable restored;
      Print(RunCacheLoadStage(restored, cache));
    }
    Stage closed("cache save (nothing changed)");
    Print(RunStartupStage(cache, closed));
    Print(closed);
  }
  ProgramFolder::Set(QString());
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  std::vector<int> sizes = {100000, 1000000};
  QString folder;
  bool keep = false;
  bool reference = false;
  for (int i = 1; i < argc; ++i) {
    if (TakeSizesArgument(argc, argv, i, sizes)) continue;
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      folder = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else if (std::strcmp(argv[i], "--reference") == 0) {
      reference = true;
    } else {
      std::fprintf(stderr, "usage: bench_logbook [--sizes N,N...] [--dir FOLDER] [--keep] [--reference]\n");
      return 2;
    }
  }
  QTemporaryDir temp;
  temp.setAutoRemove(!keep);
  const QString root = folder.isEmpty() ? temp.path() : folder;
  std::printf("bench_logbook: logbooks in %s\n", root.toLocal8Bit().constData());
  for (int n : sizes) RunSize(root, n, reference);
  return 0;
}
