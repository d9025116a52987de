// A screen reader reads the pages of the program's browsers: the help page shown by
// "ﾍﾙﾌﾟ" and a page of the colour browse (its home address, "ﾎｰﾑ") each give their
// heading over the AT-SPI bus. The web engine hands a page to a screen reader on Linux
// only when it is told to; the program tells it itself, the session (ScreenReaderSession.h)
// removes the engine's switch from the program's environment. A user who set the switch
// to "0" (or to nothing) has the pages left unread, which spares the engine the pages'
// trees: the engine of this Qt reads any value as on, so the program takes the variable
// away then. The real program runs on the X display of the test (xvfb-run) with a session
// bus of the test's own, driven by our AT-SPI client (tools/AtspiPass.c, over libatspi as
// a screen reader), and is closed as a window manager closes it. The test waits for
// events only: the client's lines, the processes' ends.
//
// That a page is not read is looked at once it has loaded (the colour browse's "色分け"
// comes on with the load): a page that is read has given its tree by then, in every run
// so far, with the heading inside it.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 50;
// The heading of the page the colour browse opens at home.
constexpr char kBrowsedHeading[] = "移動運用の記録 JA1ZZZ";

// The colour browse's home: a page of the run's own.
bool SetColourHome(Run &run, QString &why) {
  return screen_reader::SetColourHome(run.Program(), run.Path("browsed.html"), QStringLiteral("記録"),
                                      QString::fromUtf8(kBrowsedHeading), why);
}

}  // namespace

class AccessibleWebTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void screenReaderReadsThePages();
  void pagesStayUnreadWhenTheUserSwitchedThemOff_data();
  void pagesStayUnreadWhenTheUserSwitchedThemOff();
};

void AccessibleWebTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleWebTest::screenReaderReadsThePages() {
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  QVERIFY2(SetColourHome(run, why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));
  QVERIFY(!run.session().Environment().contains("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));

  // The client's steps and the line each begins with.
  const QString n = QString::number(kQsos);
  const std::vector<ClientStep> steps = {
      {"press:いいえ", "pressed いいえ"},  // the start prompt, then the load
      {"tables:" + n + ":1", "1 tables of " + n + " rows"},
      {"press:ﾍﾙﾌﾟ", "pressed ﾍﾙﾌﾟ"},  // the help window and its page
      {"heading:KESTOVA ヘルプ", "heading KESTOVA ヘルプ"},
      {"choose:色分けﾌﾞﾗｳｽﾞ", "chose 色分けﾌﾞﾗｳｽﾞ"},  // the colour browse at its home
      {"press:ﾎｰﾑ", "pressed ﾎｰﾑ"},
      {"heading:" + QString::fromUtf8(kBrowsedHeading), "heading " + QString::fromUtf8(kBrowsedHeading)},
  };
  QVERIFY2(run.PassSteps(steps, why), qPrintable(why));

  // The user closes the main window, the help window still open; the program ends.
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
}

void AccessibleWebTest::pagesStayUnreadWhenTheUserSwitchedThemOff_data() {
  QTest::addColumn<QString>("value");  // of QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY
  QTest::newRow("0") << QStringLiteral("0");
  QTest::newRow("empty") << QString();
}

void AccessibleWebTest::pagesStayUnreadWhenTheUserSwitchedThemOff() {
  QFETCH(QString, value);
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  QVERIFY2(SetColourHome(run, why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));
  run.session().SetVariable("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", value);

  const QString n = QString::number(kQsos);
  const QString heading = QString::fromUtf8(kBrowsedHeading);
  const std::vector<ClientStep> steps = {
      {"press:いいえ", "pressed いいえ"},
      {"tables:" + n + ":1", "1 tables of " + n + " rows"},
      {"choose:色分けﾌﾞﾗｳｽﾞ", "chose 色分けﾌﾞﾗｳｽﾞ"},
      {"press:ﾎｰﾑ", "pressed ﾎｰﾑ"},
      {"enabled:色分け", "enabled 色分け"},  // the page has loaded
      {"noheading:" + heading, "no heading " + heading + " in 1 pages"},
  };
  QVERIFY2(run.PassSteps(steps, why), qPrintable(why));
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
}

QTEST_GUILESS_MAIN(AccessibleWebTest)
#include "test_accessible_web.moc"
