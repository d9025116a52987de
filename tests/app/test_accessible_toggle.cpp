// A screen reader switches "J-ｸﾗｽﾀ集計" with the box's action "toggle", which changes its
// state without a click, and the program follows it as it follows a click: the page
// "Jｸﾗｽﾀ" appears, chosen, and "集計開始" waits for a result page; toggled off, the
// logbook road is back. The real program runs on the X display of the test (xvfb-run)
// with a session bus of the test's own, driven by our AT-SPI client (tools/AtspiPass.c,
// over libatspi as a screen reader), and is closed as a window manager closes it. The
// test waits for events only: the client's lines, the processes' ends.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 50;

// The J-Cluster search address of the program folder: a port on this machine where
// nothing answers (the page need not load for it to appear).
bool PointJClusterNowhere(const QString &program, QString &why) {
  return AddOtherSetting(program, "JClusterSearchUrl=http://127.0.0.1:9/search", why);
}

}  // namespace

class AccessibleToggleTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void screenReaderSwitchesJClusterMode();
};

void AccessibleToggleTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleToggleTest::screenReaderSwitchesJClusterMode() {
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  QVERIFY2(PointJClusterNowhere(run.Program(), why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));

  // The client's steps and the line each begins with.
  const QString n = QString::number(kQsos);
  const std::vector<ClientStep> steps = {
      {"press:いいえ", "pressed いいえ"},  // the start prompt, then the load
      {"tables:" + n + ":1", "1 tables of " + n + " rows"},
      {"enabled:集計開始", "enabled 集計開始"},
      {"toggle:J-ｸﾗｽﾀ集計", "toggled J-ｸﾗｽﾀ集計"},  // the mode on: its page shows, chosen
      {"checked:J-ｸﾗｽﾀ集計", "checked J-ｸﾗｽﾀ集計"},
      {"chosen:Jｸﾗｽﾀ", "chosen Jｸﾗｽﾀ"},
      {"toggle:J-ｸﾗｽﾀ集計", "toggled J-ｸﾗｽﾀ集計"},  // the mode off: "集計開始" is back
      {"unchecked:J-ｸﾗｽﾀ集計", "unchecked J-ｸﾗｽﾀ集計"},
      {"enabled:集計開始", "enabled 集計開始"},
  };
  QVERIFY2(run.PassSteps(steps, why), qPrintable(why));

  // The user closes the main window; the program ends as after any run.
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
}

QTEST_GUILESS_MAIN(AccessibleToggleTest)
#include "test_accessible_toggle.moc"
