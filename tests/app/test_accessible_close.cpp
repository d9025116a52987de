// The close after an assistive technology has read the large tables. The real program
// runs on the X display of the test (xvfb-run) with a session bus of the test's own; our
// AT-SPI client (tools/AtspiPass.c, over libatspi as a screen reader) says that a screen
// reader runs, answers the start prompt, starts the tally and reads every cell of the QSO
// list "交信ﾃﾞｰﾀｰ" and of the DB monitor's logbook list. Then the main window is closed as
// a window manager closes it, and the program must end, its start-up cache written, within
// the one event limit.
//
// Each cell read gives the list a persistent model index; the program used to spend
// minutes removing them as its lists went, the more the larger the tables (a table of N
// QSOs and one of 4N: the close's work must not grow with the square of the size). The
// test waits for events only: the client's lines, the processes' ends.
//
// Skipped, with the reason, where the packages are missing (tools/install-deps.sh
// installs them): the client (libatspi2.0-dev), the session bus (dbus-daemon) or the
// accessibility bus (at-spi2-core).
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "EventWait.h"
#include "QsoRow.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

class AccessibleCloseTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void closeAfterAPass_data();
  void closeAfterAPass();
};

void AccessibleCloseTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleCloseTest::closeAfterAPass_data() {
  QTest::addColumn<int>("qsos");
  QTest::newRow("1000 QSOs") << 1000;
  QTest::newRow("4000 QSOs") << 4000;
}

void AccessibleCloseTest::closeAfterAPass() {
  QFETCH(int, qsos);
  // A program folder as a user makes one, over a demo logbook of `qsos` QSOs.
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(qsos, why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));

  const QString n = QString::number(qsos);
  QVERIFY2(run.StartClientThenProgram({"--screen-reader", "KESTOVA", "press:いいえ", "tables:" + n + ":1",
                                       "press:集計開始", "tables:" + n + ":2", "enabled:集計開始", "read:" + n + ":2"},
                                      why),
           qPrintable(why));

  // The prompt answered ("いいえ": copy the logbook), the logbook in the DB monitor, the
  // tally run, then the pass over the two tables of `qsos` rows.
  QString line;
  for (const QString &awaited :
       QStringList{"pressed いいえ", "1 tables of " + n + " rows", "pressed 集計開始", "2 tables of " + n + " rows",
                   "enabled 集計開始", "read 2 tables of " + n + " rows, "})
    QVERIFY2(run.Expect(awaited, line, why), qPrintable(why));
  QVERIFY2(line.endsWith(" cells"), qPrintable(line));
  // Every cell of both lists: 19 columns of the QSO list and 24 of the DB monitor.
  const qint64 cells = line.section(", ", 1).section(' ', 0, 0).toLongLong();
  QVERIFY2(cells >= qint64(qsos) * (19 + 24), qPrintable(line));
  QVERIFY(run.client().waitForFinished(kEventWaitMs));
  QCOMPARE(run.client().exitCode(), 0);

  // The user closes the main window.
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(QString("%1, after a pass over %2 cells").arg(why).arg(cells)));
  // The close wrote the start-up cache: every QSO of the list.
  const QFileInfo store(QDir(run.Program()).filePath("KESTOVA_DATA/KESTOVA_BOOT/LV002.dat"));
  QCOMPARE(store.size(), qint64(qsos) * qint64(QsoRowRecordSize));
}

QTEST_GUILESS_MAIN(AccessibleCloseTest)
#include "test_accessible_close.moc"
