// bench_window: what the user waits for, through the real windows. For each size a
// program folder is made as tools/run.sh makes one (the copies of a generated Turbo
// HAMLOG folder with its park award file and road stations, a seeded KESTOVA.ini), then
// two sessions run, each in a process of its own as the program does:
//
//   first    "はい" with CTRL held at the start prompt: the import, the first tally and
//            its award / road-station sheet, until " すべて完了" with the sheet shown;
//            then the close, which writes the start-up cache.
//   restart  "はい" at the prompt: the lists come back from the cache.
//
// With --accessible the first session also reads the QSO list and the DB monitor's
// logbook list as a screen reader does (every cell's accessible object made, its text
// read) before the close, and after the close the windows are destroyed as at the
// program's end: the time the cells' objects take to go.
//
// Each phase prints its wall and processor time and the session's peak memory so far.
// Prints only; it never fails a build.
//
//   bench_window [--sizes 10000,100000,1000000] [--keep FOLDER] [--accessible]
//
// Without a display it runs on the offscreen platform; under Xvfb (DISPLAY set) it paints
// as it would on a screen.
#include "AppWindows.h"
#include "BenchUtil.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HelpWindow.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoList.h"
#include "SearchDialog.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "StartupLoad.h"
#include "TallyListPage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The session's windows, as the program makes them; they go with the process.
AppWindows &windows = *new AppWindows;

// The folder with the copies and the settings, as a user has it before the first start.
bool MakeProgramFolder(const QString &program, int count) {
  const QString hamlog = QDir(program).filePath(QStringLiteral("DemoHamlog"));
  const QString data = QDir(program).filePath(QStringLiteral("KESTOVA_DATA"));
  QDir().mkpath(data);
  HamlogDemoOptions options;
  options.qsoCount = count;
  options.year = QDate::currentDate().year() - 1;
  QString error;
  if (!WriteDemoFolder(hamlog, options, &error)) {
    std::printf("  generation failed: %s\n", qPrintable(error));
    return false;
  }
  for (const QString &name :
       {QStringLiteral("HAMLOG.hdb"), QStringLiteral("HAMLOG.mst"), QStringLiteral("道の駅.mcsv")}) {
    if (!QFile::copy(QDir(hamlog).filePath(name), QDir(data).filePath(name))) return false;
  }
  // The period covers every generated QSO: a million of them run for years.
  const QString ini =
      QStringLiteral("[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%1/%2\r\n[Date]\r\nDate1=%3\r\nDate2=%4\r\n")
          .arg(hamlog, QString::fromLatin1(kDemoAwardFileName))
          .arg(DateTimeToIniSeconds(QDateTime(QDate(2099, 12, 31), QTime(0, 0))))
          .arg(DateTimeToIniSeconds(QDateTime(QDate(options.year, 1, 1), QTime(0, 0))));
  QFile file(QDir(data).filePath(QStringLiteral("KESTOVA.ini")));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(Cp932Encode(ini).c_str());
  return true;
}

// ---- one session, in its own process --------------------------------------------------

struct PhaseClock {
  QElapsedTimer wall;
  double cpu = 0;
  void Start() {
    cpu = CpuSeconds();
    wall.start();
  }
  void Print(const char *name) const {
    std::printf("  %-36s %8.3f s  (cpu %7.3f s)  peak RSS %7.1f MiB\n", name, double(wall.nsecsElapsed()) / 1e9,
                CpuSeconds() - cpu, PeakRssMiB());
    std::fflush(stdout);
  }
};

// Polls `done` every few milliseconds in the event loop; false when `limitMs` passed.
bool WaitUntil(const std::function<bool()> &done, int limitMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTest::qSleep(2);
  }
  return true;
}

// CTRL pressed or released for real: on a display the program asks the window system
// which keys are held (xdotool presses them there); offscreen it reads Qt's own state.
void HoldControl(QWidget *target, bool down) {
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && QGuiApplication::platformName() == QStringLiteral("xcb")) {
    QProcess::execute(QStringLiteral("xdotool"),
                      {down ? QStringLiteral("keydown") : QStringLiteral("keyup"), QStringLiteral("ctrl")});
    return;
  }
  if (down)
    QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
  else
    QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
}

// Clicks "はい" on the start prompt as soon as it shows, CTRL held when asked; the clock
// starts with the click.
void AnswerPrompt(bool ctrl, PhaseClock &clock, bool &answered) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, ctrl, &clock, &answered] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    for (QAbstractButton *b : box->buttons()) {
      if (b->text() != QStringLiteral("はい(&Y)")) continue;
      poll->stop();
      poll->deleteLater();
      const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
      if (ctrl) HoldControl(b, true);
      answered = true;
      clock.Start();
      QTest::mouseClick(b, Qt::LeftButton, keys);
      return;
    }
  });
  poll->start(5);
}

// With KESTOVA_BENCH_TRACE set: every change of the progress phase, with the time since
// the answer and the status text then, as the event loop sees them.
void TracePhases(const PhaseClock &clock, const bool &answered) {
  if (qEnvironmentVariableIsEmpty("KESTOVA_BENCH_TRACE")) return;
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [&clock, &answered, phase = -1, text = QString()]() mutable {
    if (!answered || !windows.Main()) return;
    const QStatusBar *bar = windows.Main()->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    const QString now = bar ? bar->currentMessage() : QString();
    if (windows.Main()->Progress().State().phase == phase) return;
    phase = windows.Main()->Progress().State().phase;
    text = now;
    std::printf("    %8.3f s  phase %4d  peak %7.1f MiB  %s\n", double(clock.wall.nsecsElapsed()) / 1e9, phase,
                PeakRssMiB(), qPrintable(text.left(60)));
    std::fflush(stdout);
  });
  poll->start(1);
}

// What a screen reader's pass over the lists of `rows` rows leaves behind: the accessible
// object of every cell, its text read. Returns the number of cells.
long long ReadListsAsAScreenReader(QWidget *window, int rows) {
  long long cells = 0;
  for (QTableView *list : window->findChildren<QTableView *>()) {
    if (!list->model() || list->model()->rowCount() != rows) continue;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
    const int count = table ? table->childCount() : 0;
    for (int i = 0; i < count; ++i)
      if (QAccessibleInterface *cell = table->child(i)) {
        cell->text(QAccessible::Name);
        ++cells;
      }
  }
  return cells;
}

int RunSession(const QString &program, bool restart, bool accessible) {
  ProgramFolder::Set(program);
  windows.MakeAll();
  windows.Main()->show();

  PhaseClock answer;
  bool answered = false;
  AnswerPrompt(!restart, answer, answered);
  TracePhases(answer, answered);
  // The moment the tally lists show rows again (the progress panel may still float above
  // them), as the event loop first sees it.
  double filledAt = -1;
  auto *filled = new QTimer(qApp);
  QObject::connect(filled, &QTimer::timeout, filled, [&] {
    if (!answered || filledAt >= 0 || windows.Main()->Pages().tallyByPlacePage->RowCount() == 0) return;
    filledAt = double(answer.wall.nsecsElapsed()) / 1e9;
  });
  filled->start(1);
  const int limit = 600000;
  if (!WaitUntil([&] { return answered && windows.Main()->StartupLoadDone(); }, limit)) {
    std::printf("  the start-up load did not finish\n");
    return 1;
  }
  const auto listsFilled = [] { return windows.Main()->Pages().tallyByPlacePage->RowCount() > 0; };
  if (restart) {
    if (filledAt >= 0) std::printf("  %-36s %8.3f s\n", "answer -> lists show their rows", filledAt);
    answer.Print(listsFilled() ? "answer -> lists filled, panel gone" : "answer -> load done, lists EMPTY");
    return 0;
  }
  answer.Print("answer -> start-up load done");
  HoldControl(windows.Main(), false);
  const auto sheetShown = [] {
    return windows.Sheet()->isVisible() && !windows.Sheet()->AwardSheetView()->toPlainText().isEmpty() &&
           windows.Main()
               ->findChild<QStatusBar *>(QStringLiteral("StatusBar1"))
               ->currentMessage()
               .startsWith(QStringLiteral(" すべて完了"));
  };
  if (!WaitUntil(sheetShown, limit)) {
    std::printf("  the tally did not end with the sheet\n");
    return 1;
  }
  answer.Print("answer -> award sheet shown");
  std::printf("  %-36s %d QSOs, %d places\n", "tally", windows.Data()->qsos.Count(),
              windows.Main()->Pages().tallyByPlacePage->RowCount());

  if (accessible) {
    PhaseClock pass;
    pass.Start();
    const long long cells = ReadListsAsAScreenReader(windows.Main(), windows.Data()->qsos.Count());
    pass.Print("screen reader's pass over the lists");
    std::printf("  %-36s %lld cells\n", "pass", cells);
  }

  PhaseClock close;
  close.Start();
  windows.Main()->close();
  close.Print("close (start-up cache written)");
  const bool closed = windows.Main()->Closed();
  if (accessible) {
    PhaseClock end;
    end.Start();
    windows.DestroyAll();
    end.Print("windows destroyed");
  }
  return closed ? 0 : 1;
}

// ---- the sizes, each session a child process ------------------------------------------------

void RunSize(const QString &root, int count, bool accessible) {
  std::printf("\n%d QSOs\n", count);
  std::fflush(stdout);
  const QString program = QDir(root).filePath(QStringLiteral("run%1").arg(count));
  QElapsedTimer made;
  made.start();
  if (!MakeProgramFolder(program, count)) return;
  std::printf("  %-36s %8.3f s\n", "(program folder made)", double(made.elapsed()) / 1000);
  for (const char *session : {"first", "restart"}) {
    std::printf(" session %s\n", session);
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments = {QStringLiteral("--user-session"), QString::fromLatin1(session), program};
    if (accessible) arguments << QStringLiteral("--accessible");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
      std::printf("  session %s failed\n", session);
      return;
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--user-session") == 0) {
    const bool restart = std::strcmp(argv[2], "restart") == 0;
    const QString program = QString::fromLocal8Bit(argv[3]);
    const bool accessible = argc == 5 && std::strcmp(argv[4], "--accessible") == 0;
    PrepareEdgeBrowserEngine();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const int rc = RunSession(program, restart, accessible);
    std::fflush(stdout);
    std::_Exit(rc);  // the windows and the store go with the process, as at a real end
  }

  QCoreApplication app(argc, argv);
  std::vector<int> sizes = {10000, 100000, 1000000};
  QString keep;
  bool accessible = false;
  for (int i = 1; i < argc; ++i) {
    if (TakeSizesArgument(argc, argv, i, sizes)) continue;
    if (std::strcmp(argv[i], "--accessible") == 0) {
      accessible = true;
      continue;
    }
    if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = QString::fromLocal8Bit(argv[++i]);
    }
  }
  QTemporaryDir temporary;
  const QString root = keep.isEmpty() ? temporary.path() : keep;
  if (root.isEmpty() || !QDir().mkpath(root)) {
    std::printf("no folder to work in\n");
    return 0;
  }
  std::printf("platform: %s\n",
              qgetenv("QT_QPA_PLATFORM").isEmpty() ? "display" : qgetenv("QT_QPA_PLATFORM").constData());
  for (int n : sizes) RunSize(root, n, accessible);
  return 0;
}
