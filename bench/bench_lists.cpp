// bench_lists: the result lists on generated logbooks (default 1,000 / 100,000 /
// 1,000,000 QSOs): the column sorts of the tally by place (ListView3) and the daily
// tally (ListView1) for every column and key, the sorts of the QSO list (ListView2) by
// every column, the cost of one cell of the virtual QSO list's model (which must not grow
// with the row count), scrolling the list view over the whole store, and the table copy
// text. Prints times; never fails a build.
//
//   bench_lists [--sizes 1000,100000,1000000]
//
// Targets: every sort <= 1 s on the 1 M logbook; data() the same per call at every size.
#include "BenchUtil.h"
#include "Cp932.h"
#include "Extraction.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "ListModels.h"
#include "LogQuery.h"
#include "MemTable.h"
#include "PlaceOrder.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "TableCopyText.h"
#include "TallyItem.h"
#include "TallyRun.h"
#include "TallyRunState.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

double Seconds(const std::function<void()> &work) {
  QElapsedTimer t;
  t.start();
  work();
  return double(t.nsecsElapsed()) / 1e9;
}

// Every click on every column of a tally list: plain, CTRL, CTRL+SHIFT (the code column
// in both of its special orders). Prints the slowest and the sum.
void SortTallyList(const char *name, const std::vector<QStringList> &shown, ReportList list) {
  double slowest = 0, sum = 0;
  int slowestCode = 0, sorts = 0;
  for (int column = 0; column < TallyColumnCount; ++column) {
    for (int add : {0, kSortDescending, kSortSpecialCodeOrder, kSortSpecialCodeOrder}) {
      std::vector<QStringList> rows = shown;
      TallyRunState state;
      state.ContestMode = true;
      state.ContestCodesSeen = true;
      CodeOrderState order;
      if (add + column == kCodeOrderSpecial && sorts % 2 == 1) order.nextContest = true;
      const double s = Seconds([&] { SortTallyListOnClick(rows, column + add, state, order); });
      ++sorts;
      sum += s;
      if (s > slowest) {
        slowest = s;
        slowestCode = column + add;
      }
    }
  }
  std::printf("  %-34s %7d rows: %d sorts, slowest %.3f s (code %d), all %.3f s  (target <= 1 s each)\n", name,
              int(shown.size()), sorts, slowest, slowestCode, sum);
}

void SortQsoList(QsoList &store) {
  double slowest = 0;
  int slowestColumn = 0;
  std::printf("  %-34s", "ListView2 sort by column (asc/desc)");
  for (int column = 0; column <= 18; ++column) {
    const double up = Seconds([&] { store.SortByHeaderColumn(column); });
    const double down = Seconds([&] { store.SortByHeaderColumn(column + kSortDescending); });
    std::printf("%s%d:%.2f/%.2f",
                column % 7 == 0 && column > 0 ? "\n  "
                                                "                                   "
                                              : " ",
                column, up, down);
    if (std::max(up, down) > slowest) {
      slowest = std::max(up, down);
      slowestColumn = column;
    }
  }
  store.SetCheckedFirst(true);
  for (int i = 0; i < store.Count(); i += 7) store.Check(i);
  const double no = Seconds([&] { store.SortByNo(); });
  store.SetCheckedFirst(false);
  const double plainNo = Seconds([&] { store.SortByNo(); });
  const double area = Seconds([&] { store.SortByCallArea(6); });
  std::printf(
      "\n  %-34s marked first %.3f s, number %.3f s, call area %.3f s; slowest column %d %.3f s"
      "  (target <= 1 s)\n",
      "ListView2 \"No\" and CTRL+SHIFT \"Call\"", no, plainNo, area, slowestColumn, slowest);
}

// data() of the QSO list's model as a view asks for it: screens of 40 rows x 19 columns at
// random places of the store, each screen asked twice (paint, then hover).
void ModelData(QsoList &store) {
  QsoListModel model(store);
  model.SetItemCount(store.Count());
  std::mt19937 rng(3);
  const int screens = 2000;
  long long calls = 0;
  size_t chars = 0;
  const double s = Seconds([&] {
    for (int k = 0; k < screens; ++k) {
      const int top = store.Count() > 40 ? int(rng() % unsigned(store.Count() - 40)) : 0;
      for (int pass = 0; pass < 2; ++pass)
        for (int r = top; r < std::min(top + 40, store.Count()); ++r)
          for (int c = 0; c < 19; ++c) {
            chars += size_t(model.data(model.index(r, c)).toString().size());
            ++calls;
          }
    }
  });
  std::printf("  %-34s %lld calls, %.0f ns per call (flat over the sizes)  [%zu chars]\n", "QsoListModel::data()",
              calls, s * 1e9 / double(calls), chars);
}

// The list view over the whole store: model reset, then jumps to the end, the middle and
// the top, each painted at once.
void ViewScroll(QsoList &store) {
  QsoListModel model(store);
  QTableView view;
  view.setModel(&model);
  ApplyReportColumns(&view, ReportList::Qso, [](int w) { return ScaleColumnWidthAt(96, w); });
  view.resize(1500, 900);
  view.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const double reset = Seconds([&] {
    model.SetItemCount(store.Count());
    QCoreApplication::processEvents();  // the view lays the new rows out
  });
  double worst = 0;
  bool painted = true;
  for (int target : {store.Count() - 1, store.Count() / 2, 0, store.Count() / 3}) {
    worst = std::max(worst, Seconds([&] {
                       view.scrollTo(model.index(std::max(target, 0), 0), QAbstractItemView::PositionAtTop);
                       view.viewport()->repaint();
                     }));
    // The paint asked for the rows there: the display cache holds them.
    const int row = std::min(std::max(target, 0), store.Count() - 1);
    painted = painted && model.CachedFirst() >= 0 && model.CachedFirst() <= row &&
              row < model.CachedFirst() + model.CachedCount();
  }
  double steps = Seconds([&] {
    for (int i = 0; i < 50; ++i) {
      view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 37);
      view.viewport()->repaint();
    }
  });
  std::printf("  %-34s reset %.3f s, jump and paint worst %.4f s, 50 scroll steps %.3f s%s\n", "ListView2 view", reset,
              worst, steps, painted ? "" : "  (rows not painted?)");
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
  MemTable master;
  master.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 28}});
  master.CreateDataSet();
  for (const HamlogPlace &p : DemoPlaces()) master.AppendRecord({Cp932Decode(p.code), Cp932Decode(p.qth)});

  QsoList store(nullptr);
  ExtractionConditions c;
  c.periodStart = QDate(1900, 1, 1);
  c.periodEnd = QDate(2099, 12, 31);
  RunSqlOnMemTable(logbook, BuildExtractionQuery(c), store);
  TallyRunState state;
  state.ContestMode = true;
  TallyListInputs inputs;
  inputs.daily.code.roadStations = true;
  inputs.daily.code.contestMode = true;
  inputs.notOperated.byEdit = true;
  inputs.notOperated.prefecturePattern = "31*";
  inputs.qthMaster = &master;
  inputs.today = QDate(2030, 1, 1);
  TallyLists lists;
  RunTallyLists(store, inputs, state, lists);
  const std::vector<QStringList> shown1 = ToReportRows(lists.daily), shown3 = ToReportRows(lists.places);
  std::printf("  %-34s %d QSO rows, %d daily rows, %d places\n", "lists", store.Count(), int(shown1.size()),
              int(shown3.size()));

  SortTallyList("ListView3 (tally by place) clicks", shown3, ReportList::Place);
  SortTallyList("ListView1 (daily tally) clicks", shown1, ReportList::Daily);
  ModelData(store);
  ViewScroll(store);
  SortQsoList(store);
  std::string text;
  const double copy = Seconds([&] { text = QsoTableText(std::vector<std::string>(19, "x"), store); });
  std::printf("  %-34s %.3f s, %.1f MiB\n", "table 2 copy text", copy, double(text.size()) / 1048576.0);
  ProgramFolder::Set(QString());
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes = {1000, 100000, 1000000};
  for (int i = 1; i < argc; ++i) TakeSizesArgument(argc, argv, i, sizes);
  QTemporaryDir root;
  if (!root.isValid()) {
    std::printf("no temporary folder\n");
    return 0;
  }
  for (int n : sizes) RunSize(root.path(), n);
  return 0;
}
