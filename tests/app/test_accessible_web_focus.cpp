// The Tab key through the program's browsers as a screen reader follows it: round the links
// of the help window's page ("ﾍﾙﾌﾟ") and back to the first, and through a page the colour
// browse has loaded (its home address, "ﾎｰﾑ", a page on this machine without links). At
// each stop our AT-SPI client (tools/AtspiPass.c, over libatspi as a screen reader) takes
// the object that the program says has the focus: it must have a name, be in the tree a
// screen reader walks and be the only object there that says it has the focus. The engine's own inner view used to be a
// stop, a nameless "filler" outside the tree, and after the last link the focus stayed in
// the view with nothing in the page focused.
//
// The real program runs on the X display of the test (xvfb-run) with a session bus of the
// test's own and is closed as a window manager closes it. The test waits for events only:
// the client's lines (the client waits for the program's focus events), the processes' ends.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 50;
constexpr char kBrowsedTitle[] = "移動運用の記録";
constexpr char kBrowsedHeading[] = "移動運用の記録 JA1ZZZ";

// The answer of our client to `step`.
QString Answer(const QString &step) {
  const QString kind = step.section(':', 0, 0), text = step.section(':', 1);
  if (kind == "clicktab") return "clicked tab";
  if (kind == "press") return "pressed " + text;
  return kind + " " + text;
}

// Runs the program of `run`'s folder with our client: the start prompt and the load, then
// `steps`, then one Tab round, whose stops go to `stops`; the main window is closed then.
// False with `why` when any of it did not come about.
bool TabRound(Run &run, const QStringList &steps, QStringList &stops, QString &why) {
  const QString n = QString::number(kQsos);
  const QStringList start{"press:いいえ", "tables:" + n + ":1"};
  if (!run.StartSession(why) ||
      !run.StartClientThenProgram(
          QStringList{"--screen-reader", "KESTOVA"} + start + steps + QStringList{"tabround:200"}, why))
    return false;
  QString line;
  for (const QString &step : start + steps)
    if (!run.Expect(step.startsWith("tables:") ? "1 tables of " + n + " rows" : Answer(step), line, why)) return false;
  if (!ReadRound(run.client(), stops, line)) {
    why = line + "\n" + stops.join("\n") + "\n" + run.session().Waiting("round", "client.log", "kestova.log");
    return false;
  }
  if (!run.client().waitForFinished(kEventWaitMs) || run.client().exitCode() != 0) {
    why = "the client did not end well";
    return false;
  }
  // The user closes the main window, a help window still open; the program ends.
  return run.CloseAndEndWell(why);
}

}  // namespace

class AccessibleWebFocusTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyHelpStopIsTheFocus();
  void aLoadedPageIsANamedStop();
};

void AccessibleWebFocusTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleWebFocusTest::everyHelpStopIsTheFocus() {
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  // The help window comes to the front and takes the keyboard.
  QStringList stops;
  QVERIFY2(TabRound(run, {"press:ﾍﾙﾌﾟ", "heading:KESTOVA ヘルプ"}, stops, why), qPrintable(why));
  QStringList faults;
  for (const QString &stop : stops)
    if (const QString fault = StopFault(stop); !fault.isEmpty()) faults << fault;
  for (const QString &wanted :
       {QString(R"(link "はじめての設定")"), QString(R"(link "このヘルプ")"), QString(R"(link "ページの先頭へ")")})
    if (!std::any_of(stops.begin(), stops.end(), [&](const QString &s) { return s.startsWith(wanted); }))
      faults << QString("%1 was not reached").arg(wanted);
  for (const QString &fault : faults) qWarning("%s", qPrintable(fault));
  QVERIFY2(faults.isEmpty(),
           qPrintable(QString("%1 faults (listed above); stops:\n%2").arg(faults.size()).arg(stops.join("\n"))));
}

// The colour browse's page, loaded, is a stop of the main window's round: the page as a
// whole, named by its title, in the tree. (The page goes on saying that it has the focus
// after the round has gone on to the next control: the engine keeps that state to itself,
// so the other stops are not judged here.) The main window is clicked again once the page
// has loaded: on the test's display, which has no window manager, the window no longer
// took the keyboard after its first browser was made.
void AccessibleWebFocusTest::aLoadedPageIsANamedStop() {
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  const QString heading = QString::fromUtf8(kBrowsedHeading);
  QVERIFY2(SetColourHome(run.Program(), run.Path("browsed.html"), QString::fromUtf8(kBrowsedTitle), heading, why),
           qPrintable(why));
  QStringList stops;
  QVERIFY2(
      TabRound(run, {"clicktab:色分けﾌﾞﾗｳｽﾞ", "press:ﾎｰﾑ", "heading:" + heading, "clicktab:色分けﾌﾞﾗｳｽﾞ"}, stops, why),
      qPrintable(why));
  const QString page = QString(R"(document web "%1")").arg(QString::fromUtf8(kBrowsedTitle));
  const auto stop = std::find_if(stops.begin(), stops.end(), [&](const QString &s) { return s.startsWith(page); });
  QVERIFY2(stop != stops.end(), qPrintable(page + " was not reached; stops:\n" + stops.join("\n")));
  QVERIFY2(StopFault(*stop).isEmpty(), qPrintable(StopFault(*stop)));
  QVERIFY2(
      std::any_of(stops.begin(), stops.end(), [](const QString &s) { return s.startsWith(R"(push button "ﾎｰﾑ")"); }),
      qPrintable(stops.join("\n")));
}

QTEST_GUILESS_MAIN(AccessibleWebFocusTest)
#include "test_accessible_web_focus.moc"
