// The keyboard as a screen reader follows it. The real program runs on the X display of the
// test (xvfb-run) with a session bus of the test's own; our AT-SPI client
// (tools/AtspiPass.c, over libatspi as a screen reader) presses the Tab key at the display
// once round every page of the main window and the settings pages inside " 設定 ", and at
// each stop takes the object that the program says has the focus, as a screen reader takes
// it from the program's events. Every stop must be a control with a name, in the tree a
// screen reader walks, and the only object there that says it has the focus: a screen
// reader that looks for the focus (on a window's activation, or when asked where it is)
// used to find the chosen page tab at the buttons beside the tabs ("ｺﾋﾟｰ", "ﾌｧｲﾙ設定" ...),
// a nameless pane at the tab bar, and the current cell of a table the Tab key had left
// (the cell "1" of "運用地別集計" at every stop after it).
//
// The pass follows a tally, so that the buttons beside the tabs are enabled; the sheet
// window it shows is closed as a window manager closes it, and a click on the first page's
// tab makes the main window the active one, as the user's click does. The test waits for
// events only: the client's lines (the client waits for the program's focus events), the
// processes' ends.
//
// Skipped, with the reason, where a package is missing (see ScreenReaderSession.h).
#include <QFile>
#include <QMap>
#include <QTest>

#include "EventWait.h"
#include "ScreenReaderSession.h"
#include "TestWindowManager.h"

using namespace screen_reader;

namespace {

constexpr int kQsos = 200;

// A page of the main window as the client chooses it, and the stops that must be among
// its round (the controls beside the tabs, which used to be missed).
struct PageRound {
  QStringList choose;  // the client's steps that show the page
  QString page;
  QStringList stops;  // "ROLE "NAME"" of stops that must be reached
};

QList<PageRound> Rounds() {
  const QString copy = R"(push button "ｺﾋﾟｰ")", files = R"(push button "ﾌｧｲﾙ設定")";
  const QString blog = R"(label "作者ﾌﾞﾛｸﾞ")", site = R"(label "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ")";
  return {
      {{"clicktab:運用地別集計"}, "運用地別集計", {copy, files}},
      {{"choose:運用地別日計"}, "運用地別日計", {copy, files}},
      {{"choose:交信ﾃﾞｰﾀｰ"}, "交信ﾃﾞｰﾀｰ", {copy, R"(push button "SPCﾌｧｲﾙ作成")"}},
      // The boxes beside check boxes by the captions they stand beside.
      {{"choose: 設定 ", "choose:抽出条件"},
       "抽出条件",
       {R"(text "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ色分け用 ｴﾃﾞｨﾀ")", R"(text "特定CALL")", R"x(text "ﾚｺｰﾄﾞNo(自)")x",
        R"x(text "ﾚｺｰﾄﾞNo(至)")x", R"(text "QSL未発行")", R"x(spin button "起動時の対象期間(自)")x"}},
      {{"choose:その他"}, "その他", {}},
      {{"choose:ﾌｧｲﾙ設定"}, "ﾌｧｲﾙ設定", {}},
      {{"choose:MCSV原本"}, "MCSV原本", {}},
      {{"choose:DBﾓﾆﾀｰ"}, "DBﾓﾆﾀｰ", {}},
      {{"choose:色分けﾌﾞﾗｳｽﾞ"}, "色分けﾌﾞﾗｳｽﾞ", {}},
  };
}

}  // namespace

class AccessibleFocusTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void everyStopIsTheFocus();
  void theStartPromptLeavesTheFocusWhereTheKeysWork_data();
  void theStartPromptLeavesTheFocusWhereTheKeysWork();
};

void AccessibleFocusTest::initTestCase() {
  if (const QString missing = MissingPiece(); !missing.isEmpty()) QSKIP(qPrintable(missing));
}

void AccessibleFocusTest::everyStopIsTheFocus() {
  const QString n = QString::number(kQsos);
  const QString sheetTitle = QStringLiteral("アワード/道の駅 集計表");
  const QList<PageRound> rounds = Rounds();
  QStringList arguments{"--screen-reader",    "KESTOVA",          "press:いいえ",
                        "tables:" + n + ":1", "enabled:集計開始", "press:集計開始",
                        "tables:" + n + ":2", "enabled:集計開始", "gone:" + sheetTitle};
  for (const PageRound &r : rounds) arguments << r.choose << "tabround:400";

  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  QVERIFY2(run.StartSession(why), qPrintable(why));
  QVERIFY2(run.StartClientThenProgram(arguments, why), qPrintable(why));

  QString line;
  for (const QString &awaited :
       {QString("pressed いいえ"), QString("1 tables of %1 rows").arg(n), QString("enabled 集計開始"),
        QString("pressed 集計開始"), QString("2 tables of %1 rows").arg(n), QString("enabled 集計開始")})
    QVERIFY2(run.Expect(awaited, line, why), qPrintable(why));
  // The tally showed the sheet window, in front of the main window: closed as a window
  // manager closes it.
  const xcb_window_t sheet =
      run.display().ShownWindow(run.program().processId(), QByteArray(kMainTitle) + "    " + sheetTitle.toUtf8());
  QVERIFY2(sheet != XCB_NONE, "the sheet window is not shown after the tally");
  run.display().AskToClose(sheet);
  QVERIFY2(run.Expect("gone " + sheetTitle, line, why), qPrintable(why));

  QStringList faults;
  for (const PageRound &r : rounds) {
    for (const QString &step : r.choose)
      QVERIFY2(run.Expect(step.startsWith("clicktab:") ? "clicked tab" : "chose", line, why), qPrintable(why));
    QStringList stops;
    const bool round = ReadRound(run.client(), stops, line);
    for (const QString &stop : stops)
      if (const QString fault = StopFault(stop); !fault.isEmpty()) faults << QString("%1: %2").arg(r.page, fault);
    QVERIFY2(round, qPrintable(QString("%1: %2\n%3").arg(r.page, line, stops.join("\n")) + "\n" +
                               run.session().Waiting("round", "client.log", "kestova.log")));
    for (const QString &wanted : r.stops)
      if (!std::any_of(stops.begin(), stops.end(), [&](const QString &s) { return s.startsWith(wanted); }))
        faults << QString("%1: %2 was not reached; stops: %3").arg(r.page, wanted, stops.join(", "));
    // No two boxes of a round that a user types into are heard by one name (those of
    // "抽出条件" were all their group's title).
    QMap<QString, int> boxes;
    for (const QString &stop : stops)
      if (const QString role = stop.section(" \"", 0, 0); role == "text" || role == "spin button")
        ++boxes[stop.section('"', 0, 1) + '"'];
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
      if (it.value() > 1) faults << QString("%1: %2 boxes are %3").arg(r.page).arg(it.value()).arg(it.key());
  }
  QVERIFY(run.client().waitForFinished(kEventWaitMs));
  QCOMPARE(run.client().exitCode(), 0);
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
  for (const QString &fault : faults) qWarning("%s", qPrintable(fault));
  QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faults (listed above)").arg(faults.size())));
}

void AccessibleFocusTest::theStartPromptLeavesTheFocusWhereTheKeysWork_data() {
  QTest::addColumn<bool>("copies");        // the data folder holds copies of the logbook
  QTest::addColumn<QStringList>("steps");  // the client's steps from the program's start
  QTest::addColumn<QStringList>("lines");  // the start of the client's line for each
  const QString n = QString::number(kQsos);
  const QString start = R"(focus push button "集計開始")", yes = R"(focus push button "はい)";
  // "はい" takes the copies the data folder holds; Space on "集計開始" then starts a tally.
  QTest::newRow("はい with Return") << true << QStringList{"focus:はい",     "key:Return", "tables:" + n + ":1",
                                                           "focus:集計開始", "key:space",  "tables:" + n + ":2"}
                                    << QStringList{yes,   "key Return", "1 tables of " + n + " rows",
                                                   start, "key space",  "2 tables of " + n + " rows"};
  // "いいえ" copies the logbook from the Turbo HAMLOG folder.
  QTest::newRow("いいえ with Tab and Space")
      << false
      << QStringList{"focus:はい", "key:Tab", "focus:いいえ", "key:space", "tables:" + n + ":1", "focus:集計開始"}
      << QStringList{yes, "key Tab", R"(focus push button "いいえ)", "key space", "1 tables of " + n + " rows", start};
  // "はい" without copies: the message says to choose the right folder, and "ﾌｧｲﾙ設定" shows
  // with the focus on the Turbo HAMLOG folder's "参照".
  QTest::newRow("はい without copies") << false
                                       << QStringList{"focus:はい", "key:Return", "focus:OK", "key:Return",
                                                      "focus:参照"}
                                       << QStringList{yes, "key Return", R"(focus push button "OK")", "key Return",
                                                      R"(focus push button "参照")"};
}

// The start prompt answered with the keys alone, without CTRL, under a window manager (it
// gives the main window back its activation as the prompt goes, as on a desktop): the main
// window comes with the focus where the keys work, "集計開始", the first stop of its Tab
// order, and nothing else says it has it. It used to come with no control with the focus
// at all: a screen reader said only the window's title, and Space and Return did nothing
// until the Tab key was pressed.
void AccessibleFocusTest::theStartPromptLeavesTheFocusWhereTheKeysWork() {
  QFETCH(bool, copies);
  QFETCH(QStringList, steps);
  QFETCH(QStringList, lines);
  Run run;
  QString why;
  QVERIFY2(run.PrepareProgram(kQsos, why), qPrintable(why));
  if (copies)
    for (const char *file : {"HAMLOG.hdb", "HAMLOG.mst", "道の駅.mcsv"})
      QVERIFY(QFile::copy(run.Program() + "/DemoHamlog/" + QString::fromUtf8(file),
                          run.Program() + "/KESTOVA_DATA/" + QString::fromUtf8(file)));
  TestWindowManager manager;
  switch (manager.StartManager("openbox", run.Path("."))) {
    case TestWindowManager::Start::Running:
      break;
    case TestWindowManager::Start::NotInstalled:
      QSKIP("openbox is not installed; bash tools/install-deps.sh installs it");
    default:
      QFAIL("the window manager did not start");
  }
  QVERIFY2(run.StartSession(why), qPrintable(why));
  QVERIFY2(run.StartClientThenProgram(QStringList{"--screen-reader", "KESTOVA"} + steps, why), qPrintable(why));
  QString line;
  for (const QString &awaited : lines) {
    QVERIFY2(run.Expect(awaited, line, why), qPrintable(why));
    // Where the focus is, nothing else says it has it.
    if (line.startsWith("focus ")) QVERIFY2(StopFault(line.mid(6)).isEmpty(), qPrintable(line));
  }
  QVERIFY(run.client().waitForFinished(kEventWaitMs));
  QCOMPARE(run.client().exitCode(), 0);
  QVERIFY2(run.CloseAndEndWell(why), qPrintable(why));
}

QTEST_GUILESS_MAIN(AccessibleFocusTest)
#include "test_accessible_focus.moc"
