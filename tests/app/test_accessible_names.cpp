// Every control a user can reach has a name that a screen reader says. The real program
// runs on the X display of the test (xvfb-run) with a session bus of the test's own; our
// AT-SPI client (tools/AtspiPass.c, over libatspi as a screen reader) goes through every
// page and inner page as a user does, each tab of each tab bar chosen in turn (the settings
// pages inside " 設定 " too), and reports each control that shows there and takes the
// focus or text (entries, text views, spin and combo boxes, date pickers, check and radio
// boxes, buttons, lists and tables, tabs) without a name. A control without one is only
// "text" or "table" to its user.
//
// Some controls show only in some states, so the pass is made three times in one run:
// after the start-up load; in J-Cluster mode (its page "Jｸﾗｽﾀ" shows); and after leaving
// it and a tally (the replace panel of "交信ﾃﾞｰﾀｰ" and the sheet window show). The mode is
// switched by a click on "J-ｸﾗｽﾀ集計" at the X display, as the user switches it (a screen
// reader's toggle of it is test_accessible_toggle.cpp's). The test waits for events only:
// the client waits until a tab bar says that the tab it chose is chosen, and for the
// controls that say a step is over.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QSet>
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 200;

// The pages of the main window, as the client names them.
QStringList PagesOfTheMainWindow(bool jcluster) {
  QStringList pages{"\"運用地別集計\"", "\"運用地別日計\"", "\"交信ﾃﾞｰﾀｰ\"", "\" 設定 \"", "\"色分けﾌﾞﾗｳｽﾞ\""};
  for (const char *inner : {"抽出条件", "その他", "ﾌｧｲﾙ設定", "MCSV原本", "DBﾓﾆﾀｰ"})
    pages << QString("\" 設定 \" > \"%1\"").arg(QString::fromUtf8(inner));
  if (jcluster) pages << "\"Jｸﾗｽﾀ\"";
  return pages;
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyControlHasAName();
};

void AccessibleNamesTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleNamesTest::everyControlHasAName() {
  const QString n = QString::number(kQsos);
  // The client's steps: the lines each prints before a pass, and the pass's state.
  const struct {
    QStringList steps, lines;
    const char *state;
    bool jcluster;
    const char *window;  // a window the pass must have gone through besides the main window
  } states[] = {
      {{"press:いいえ", "tables:" + n + ":1", "enabled:集計開始"},
       {"pressed いいえ", "1 tables of " + n + " rows", "enabled 集計開始"},
       "after the start-up load",
       false,
       nullptr},
      {{"click:J-ｸﾗｽﾀ集計", "checked:J-ｸﾗｽﾀ集計"},
       {"clicked J-ｸﾗｽﾀ集計", "checked J-ｸﾗｽﾀ集計"},
       "in J-Cluster mode",
       true,
       nullptr},
      {{"click:J-ｸﾗｽﾀ集計", "unchecked:J-ｸﾗｽﾀ集計", "enabled:集計開始", "press:集計開始", "tables:" + n + ":2",
        "enabled:集計開始"},
       {"clicked J-ｸﾗｽﾀ集計", "unchecked J-ｸﾗｽﾀ集計", "enabled 集計開始", "pressed 集計開始",
        "2 tables of " + n + " rows", "enabled 集計開始"},
       "after J-Cluster mode and a tally",
       false,
       "アワード/道の駅 集計表"},
  };
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));

  QStringList arguments{"--screen-reader", "KESTOVA"};
  for (const auto &state : states) arguments << state.steps << "unnamed";
  QVERIFY2(run.StartClientThenProgram(arguments, why), qPrintable(why));
  QString line;

  QStringList unnamed;          // every control without a name, in the first state it shows in
  QSet<QString> earlierStates;  // the controls without a name of the states before
  auto next = [&](const QString &waitingFor) {
    const bool got = NextLine(run.client(), line);
    if (!got) qWarning("%s", qPrintable(run.session().Waiting(waitingFor, "client.log", "kestova.log")));
    return got;
  };
  for (const auto &state : states) {
    for (const QString &expected : state.lines) QVERIFY2(run.Expect(expected, line, why), qPrintable(why));
    // The pass: the windows it goes through, each page chosen, each control without a
    // name, and its count.
    QStringList windows;
    QSet<QString> pages, unnamedHere;
    while (next("the end of the pass " + QString::fromUtf8(state.state)) && !line.startsWith("swept ")) {
      if (line.startsWith("window "))
        windows << line.mid(7);
      else if (line.startsWith("page "))
        pages << line.mid(5);
      else if (line.startsWith("unnamed ")) {
        if (!earlierStates.contains(line.mid(8)))
          unnamed << QString("%1 (%2)").arg(line.mid(8), QString::fromUtf8(state.state));
        unnamedHere << line.mid(8);
      } else
        QFAIL(qPrintable("the client: " + line));
    }
    QVERIFY2(line.startsWith("swept "), qPrintable(line));
    earlierStates += unnamedHere;
    for (const QString &page : PagesOfTheMainWindow(state.jcluster))
      QVERIFY2(pages.contains(page), qPrintable(QString("%1: the page %2 was not chosen; chosen: %3")
                                                    .arg(state.state, page, QStringList(pages.values()).join(", "))));
    QVERIFY2(windows.contains(QString("\"%1\"").arg(kMainTitle)), qPrintable(windows.join(", ")));
    if (state.window)
      QVERIFY2(windows.filter(QString::fromUtf8(state.window)).size() == 1, qPrintable(windows.join(", ")));
  }
  QVERIFY(run.client().waitForFinished(kEventWaitMs));
  QCOMPARE(run.client().exitCode(), 0);
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
  for (const QString &control : unnamed) qWarning("no name: %s", qPrintable(control));
  QVERIFY2(unnamed.isEmpty(), qPrintable(QString("%1 controls without a name (listed above)").arg(unnamed.size())));
}

QTEST_GUILESS_MAIN(AccessibleNamesTest)
#include "test_accessible_names.moc"
