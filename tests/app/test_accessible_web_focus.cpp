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
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 50;
constexpr char kBrowsedTitle[] = "移動運用の記録";
constexpr char kBrowsedHeading[] = "移動運用の記録 JA1ZZZ";

// A page on this machine without links as the colour browse's home address.
bool SetColourHome(const QString &program, const QString &page, QString &why) {
  QFile html(page);
  if (!html.open(QIODevice::WriteOnly) ||
      html.write(QByteArray("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>") + kBrowsedTitle +
                 "</title></head><body><h1>" + kBrowsedHeading + "</h1><p>JA1AAA JA2BBB 7M3CCC</p></body></html>") <
          0) {
    why = html.errorString();
    return false;
  }
  html.close();
  return AddOtherSetting(program, "ColorDefUrl=" + QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded).toLatin1(),
                         why);
}

// The answer of our client to `step`.
QString Answer(const QString &step) {
  const QString kind = step.section(':', 0, 0), text = step.section(':', 1);
  if (kind == "clicktab") return "clicked tab";
  if (kind == "press") return "pressed " + text;
  return kind + " " + text;
}

// Runs the program of the folder `program` (below `root`) with our client: the start prompt
// and the load, then `steps`, then one Tab round, whose stops go to `stops`; the main window
// is closed then. False with `why` when any of it did not come about.
bool TabRound(const QString &root, const QString &program, const QStringList &steps, QStringList &stops, QString &why) {
  const QString n = QString::number(kQsos);
  const QStringList start{"press:いいえ", "tables:" + n + ":1"};
  Display display;
  Session session(root);
  if (!StartSession(display, session, why)) return false;
  QProcess client;
  QProcess kestova;
  if (!session.StartClientThenProgram(
          client, QStringList{"--screen-reader", "KESTOVA"} + start + steps + QStringList{"tabround:200"}, kestova,
          QDir(program).filePath("kestova"), why))
    return false;
  QString line;
  for (const QString &step : start + steps) {
    const QString awaited = step.startsWith("tables:") ? "1 tables of " + n + " rows" : Answer(step);
    if (!NextLine(client, line) || !line.startsWith(awaited)) {
      why = QString("\"%1\" where \"%2\" was awaited\n%3")
                .arg(line, awaited, session.Waiting(awaited, "client.log", "kestova.log"));
      return false;
    }
  }
  if (!ReadRound(client, stops, line)) {
    why = line + "\n" + stops.join("\n") + "\n" + session.Waiting("round", "client.log", "kestova.log");
    return false;
  }
  if (!client.waitForFinished(kEventWaitMs) || client.exitCode() != 0) {
    why = "the client did not end well";
    return false;
  }
  // The user closes the main window, a help window still open; the program ends.
  if (!CloseMainWindow(display, kestova, why)) return false;
  if (kestova.exitCode() == 0) return true;
  why = QString("the program ended with %1").arg(kestova.exitCode());
  return false;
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
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString program = root.filePath("program");
  QString why;
  QVERIFY2(PrepareProgramFolder(program, kQsos, why), qPrintable(why));
  // The help window comes to the front and takes the keyboard.
  QStringList stops;
  QVERIFY2(TabRound(root.path(), program, {"press:ﾍﾙﾌﾟ", "heading:KESTOVA ヘルプ"}, stops, why), qPrintable(why));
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
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString program = root.filePath("program");
  QString why;
  QVERIFY2(PrepareProgramFolder(program, kQsos, why), qPrintable(why));
  QVERIFY2(SetColourHome(program, root.filePath("browsed.html"), why), qPrintable(why));
  const QString heading = QString::fromUtf8(kBrowsedHeading);
  QStringList stops;
  QVERIFY2(TabRound(root.path(), program,
                    {"clicktab:色分けﾌﾞﾗｳｽﾞ", "press:ﾎｰﾑ", "heading:" + heading, "clicktab:色分けﾌﾞﾗｳｽﾞ"}, stops, why),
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
