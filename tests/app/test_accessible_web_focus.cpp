// The Tab key through the help window ("ﾍﾙﾌﾟ") as a screen reader follows it: round the
// links of its page and back to the first. At each stop our AT-SPI client
// (tools/AtspiPass.c, over libatspi as a screen reader) takes the object that the program
// says has the focus: it must have a name, be in the tree a screen reader walks and be the
// only object there that says it has the focus. The engine's own inner view used to be a
// stop, a nameless "filler" outside the tree, and after the last link the focus stayed in
// the view with nothing in the page focused.
//
// The real program runs on the X display of the test (xvfb-run) with a session bus of the
// test's own and is closed as a window manager closes it. The test waits for events only:
// the client's lines (the client waits for the program's focus events), the processes' ends.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 50;
// A Tab round the client is to make, and the stops that must be among it.
struct Round {
  QString where;
  QStringList steps;  // the client's steps before the round, each answered by a line
  QStringList stops;  // beginnings of stops ("ROLE "NAME"") that must be reached
};

}  // namespace

class AccessibleWebFocusTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyHelpStopIsTheFocus();
};

void AccessibleWebFocusTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleWebFocusTest::everyHelpStopIsTheFocus() {
  const QString n = QString::number(kQsos);
  // The help window comes to the front and takes the keyboard.
  const QList<Round> rounds = {
      {"ﾍﾙﾌﾟ",
       {"press:ﾍﾙﾌﾟ", "heading:KESTOVA ヘルプ"},
       {R"(link "はじめての設定")", R"(link "このヘルプ")", R"(link "ページの先頭へ")"}},
  };
  QStringList arguments{"--screen-reader", "KESTOVA", "press:いいえ", "tables:" + n + ":1"};
  for (const Round &r : rounds) arguments << r.steps << "tabround:200";

  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString program = root.filePath("program");
  QString why;
  QVERIFY2(PrepareProgramFolder(program, kQsos, why), qPrintable(why));
  Display display;
  Session session(root.path());
  QVERIFY2(StartSession(display, session, why), qPrintable(why));
  QProcess client;
  QProcess kestova;
  QVERIFY2(session.StartClientThenProgram(client, arguments, kestova, QDir(program).filePath("kestova"), why),
           qPrintable(why));

  QString line;
  auto expect = [&](const QString &awaited) {
    if (!NextLine(client, line)) {
      qWarning("%s", qPrintable(session.Waiting(awaited, "client.log", "kestova.log")));
      return false;
    }
    if (line.startsWith(awaited)) return true;
    qWarning("\"%s\" where \"%s\" was awaited", qPrintable(line), qPrintable(awaited));
    return false;
  };
  QVERIFY(expect("pressed いいえ"));
  QVERIFY(expect(QString("1 tables of %1 rows").arg(n)));

  QStringList faults;
  for (const Round &r : rounds) {
    for (const QString &step : r.steps) {
      const QString kind = step.section(':', 0, 0), text = step.section(':', 1);
      const QString answer = kind == "clicktab" ? "clicked tab"
                             : kind == "press"  ? "pressed " + text
                                                : kind + " " + text;
      QVERIFY(expect(answer));
    }
    QStringList stops;
    const bool round = ReadRound(client, stops, line);
    for (const QString &stop : stops)
      if (const QString fault = StopFault(stop); !fault.isEmpty()) faults << QString("%1: %2").arg(r.where, fault);
    QVERIFY2(round, qPrintable(QString("%1: %2\n%3").arg(r.where, line, stops.join("\n")) + "\n" +
                               session.Waiting("round", "client.log", "kestova.log")));
    for (const QString &wanted : r.stops)
      if (!std::any_of(stops.begin(), stops.end(), [&](const QString &s) { return s.startsWith(wanted); }))
        faults << QString("%1: %2 was not reached; stops: %3").arg(r.where, wanted, stops.join(", "));
  }
  QVERIFY(client.waitForFinished(kEventWaitMs));
  QCOMPARE(client.exitCode(), 0);
  // The user closes the main window, the help window still open; the program ends.
  QVERIFY2(CloseMainWindow(display, kestova, why), qPrintable(why));
  QCOMPARE(kestova.exitCode(), 0);
  for (const QString &fault : faults) qWarning("%s", qPrintable(fault));
  QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faults (listed above)").arg(faults.size())));
}

QTEST_GUILESS_MAIN(AccessibleWebFocusTest)
#include "test_accessible_web_focus.moc"
