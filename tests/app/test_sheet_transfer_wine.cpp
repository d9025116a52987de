// A line of the award sheet sent from the sheet window's menu to Turbo HAMLOG and Dralo
// running under Wine: our test peer (a window of class "TThwin" in the Turbo HAMLOG
// folder, and one of class "DraloOperateClass") records what arrives. The helper is
// where the program looks for it, beside the program. One Wine session (a fresh
// WINEPREFIX under Xvfb) serves the whole program; without wine, Xvfb or the MinGW-built
// programs the test is skipped.
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <set>

#include "Cp932.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FilesPage.h"
#include "ProgramFolder.h"
#include "SettingsPage.h"
#include "SheetWindowFixture.h"
#include "TallyListPage.h"
#include "WinePeerFixture.h"

namespace {

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
const QString kTestPeer = QStringLiteral(KESTOVA_TEST_PEER);
const QString kAwardSheet = QStringLiteral(
    "アワード/道の駅 集計表\n"
    "PK-012  名称 (所在地)                  0101   2024/05/01\n");
const std::string kAwardRemarks = Cp932Encode(QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

}  // namespace

class SheetTransferWineTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  WineSession wine_;
  std::int64_t helper_ = 0;

  // The award sheet with its one line under the caret, ready for "HAMLOGへ転記".
  static void ShowAwardLine() {
    Sheet()->ShowAwardSheet(kAwardSheet);
    QTextCursor caret = Sheet()->AwardSheetView()->textCursor();
    caret.setPosition(static_cast<int>(Sheet()->AwardSheetView()->toPlainText().indexOf(QStringLiteral("PK-012"))));
    Sheet()->AwardSheetView()->setTextCursor(caret);
  }

  // The award line shown on the sheet, at its usual zoom, and the helper its window starts
  // ready: `shown` is what the status bar says before any transfer. Callers check
  // QTest::currentTestFailed() afterwards.
  static void ShowAwardLineWithHelperReady(QString &shown) {
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
    S<QAction>("ZoomReset1")->trigger();
    shown = Sheet()->StatusText();
    Sheet()->PeerSession()->Start(Sheet()->PeerOptions());
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->PeerSession()->HelperReady(), kEventWaitMs);
  }

  // The settings every transfer of these tests is checked against, set by each test that
  // sends, so that a test run alone sends what it expects: the award symbol, my call, the
  // codes in Remarks2 (field 14) and Dralo's title.
  static void SetTransferSettings() {
    C<QLineEdit>("Edit_PK_0")->setText(QStringLiteral("PK"));
    C<QLineEdit>("Edit_MyCALL")->setText(QStringLiteral("JA1ZZZ"));
    C<QRadioButton>("RadioButton1")->setChecked(false);
    C<QLineEdit>("Edit45")->setText(QStringLiteral("移動"));
  }

  // The window opened again, and the helper it starts as it opens.
  static std::int64_t OpenWindowWithItsHelper() {
    Sheet()->hide();
    Sheet()->show();
    if (!QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs)) return 0;
    QDeadlineTimer deadline(kEventWaitMs);
    while (Sheet()->PeerSession()->HelperProcessId() == 0 && !deadline.hasExpired()) QTest::qWait(20);
    return Sheet()->PeerSession()->HelperProcessId();
  }

  // The menu key on the award sheet: the context menu event it makes, at the caret.
  static void PressMenuKey() {
    QTextEdit *sheet = Sheet()->AwardSheetView();
    const QPoint at = sheet->cursorRect().center();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, sheet->viewport()->mapToGlobal(at));
    QApplication::sendEvent(sheet->viewport(), &key);
  }

  // A Turbo HAMLOG of the test peer in its own folder, the one the settings name.
  std::unique_ptr<TestPeer> Hamlog(const QString &folder, const QStringList &options = {}) {
    auto peer = std::make_unique<TestPeer>(QStringLiteral("TThwin"), dir_.filePath(folder),
                                           QStringLiteral("Hamlogw.exe"), options);
    if (peer->Ready()) Data().paths.HamlogFolder = HeldPath(peer->Folder());
    return peer;
  }

 private Q_SLOTS:
  void initTestCase() {
    if (kHelper.isEmpty() || kTestPeer.isEmpty())
      QSKIP("the MinGW-w64 compiler was not found when the build was configured (bash tools/install-deps.sh)");
    QVERIFY(SetUpTalliedWindows(dir_, 100));
    // The helper beside the program, where the window's messenger looks for it.
    QVERIFY(QFile::copy(kHelper, dir_.filePath(QStringLiteral("kestova_peer.exe"))));
    QVERIFY(Sheet()->PeerOptions().helperPath.isEmpty());

    if (const QString reason = wine_.Start(dir_.filePath(QStringLiteral("prefix"))); !reason.isEmpty())
      QSKIP(qPrintable(reason));
  }

  void cleanupTestCase() {
    wine_.Stop();
    TearDownWindows();
  }

  // The window starts its helper when it opens, in the background, and its transfers
  // use that one helper.
  void helperStartsWhenTheSheetWindowOpens() {
    helper_ = OpenWindowWithItsHelper();
    QVERIFY(helper_ != 0);
  }

  void sheetLineReachesHamlogAndDralo() {
    TestPeer hamlog(QStringLiteral("TThwin"), dir_.filePath(QStringLiteral("prefix/drive_c/HAMLOG")),
                    QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("Dralo")),
                   QStringLiteral("Dralo.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
    QVERIFY2(hamlog.Ready() && dralo.Ready(), qPrintable(hamlog.WhyNotReady() + dralo.WhyNotReady()));
    // Run alone, the window has been open since before the Wine session.
    if (helper_ == 0) helper_ = OpenWindowWithItsHelper();
    SetTransferSettings();
    Data().paths.HamlogFolder = HeldPath(hamlog.Folder());
    C<QCheckBox>("CheckBox95")->setChecked(true);
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
    S<QAction>("N1HamlogRemarks1")->trigger();

    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    QCOMPARE(toHamlog[0].data, std::uint64_t(0x10000E));
    QCOMPARE(toHamlog[0].bytes, kAwardRemarks);
    QCOMPARE(toHamlog[0].cbData, static_cast<unsigned long>(kAwardRemarks.size()));
    const std::vector<Received> toDralo = dralo.Messages();
    QCOMPARE(toDralo.size(), size_t(1));
    const std::string record = Cp932Encode(QStringLiteral("移動\tJA1ZZZ/8\tJCC0101 / PK12\t"));
    QCOMPARE(toDralo[0].data, std::uint64_t(1230));
    QCOMPARE(toDralo[0].bytes, record + std::string(1, '\0'));
    QCOMPARE(toDralo[0].cbData, static_cast<unsigned long>(record.size() + 1));
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    QCOMPARE(C<QLineEdit>("Edit44")->text(), QStringLiteral("JCC0101 / PK12"));
    QVERIFY(Sheet()->StatusText().isEmpty());
    QCOMPARE(Sheet()->PeerSession()->HelperProcessId(), helper_);
    C<QCheckBox>("CheckBox95")->setChecked(false);
  }

  // The window open (its helper started in the background and ready), then a sheet line
  // sent to Turbo HAMLOG and Dralo with Menu + "1", its helper failing before it takes the
  // line: the kept one stopped, or, the kept one killed, the one the transfer starts in its
  // place, stopped as soon as it runs and before it is ready, or ending before it is ready
  // (killed a few milliseconds after its start, or its wine exiting at once; these run
  // through a wine that fails once when told to). The failing helper had taken nothing.
  // A stopped one is ended once it has been stopped for the take limit, not given a start's
  // allowance; one that ended is not waited for. A new helper carries the line, one in
  // place of the failing one; each program gets it once, and the status bar has nothing
  // to report.
  void failingHelperIsReplacedOnce_data() {
    QTest::addColumn<bool>("killKept");
    QTest::addColumn<int>("wineFault");    // a FailingWine::Fault, -1: the new helper is stopped instead
    QTest::addColumn<int>("killAfterMs");  // the new helper killed this long after its start; -1: not
    QTest::newRow("the kept helper stopped") << false << -1 << -1;
    QTest::newRow("the kept helper killed, the next one stopped before ready") << true << -1 << -1;
    QTest::newRow("the kept helper killed, the next one killed 20 ms after its start, before ready")
        << true << int(FailingWine::Fault::Mute) << 20;
    QTest::newRow("the kept helper killed, the next one's wine exiting at once")
        << true << int(FailingWine::Fault::Exit) << -1;
  }

  void failingHelperIsReplacedOnce() {
    QFETCH(bool, killKept);
    QFETCH(int, wineFault);
    QFETCH(int, killAfterMs);
    TestPeer hamlog(QStringLiteral("TThwin"), dir_.filePath(QStringLiteral("prefix/drive_c/HAMLOG_STOPPED")),
                    QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("DraloStopped")),
                   QStringLiteral("Dralo.exe"));
    QVERIFY2(hamlog.Ready() && dralo.Ready(), qPrintable(hamlog.WhyNotReady() + dralo.WhyNotReady()));
    SetTransferSettings();
    Data().paths.HamlogFolder = HeldPath(hamlog.Folder());
    C<QCheckBox>("CheckBox95")->setChecked(true);
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet()));
    // The window's helper through a wine that fails when told to, when the row needs one.
    const PeerMessengerOptions usual = Sheet()->PeerOptions();
    PeerMessengerOptions options = usual;
    std::unique_ptr<FailingWine> wine;
    if (wineFault >= 0) {
      wine = std::make_unique<FailingWine>(dir_.filePath(QStringLiteral("failing-wine")));
      QVERIFY(wine->Ok());
      options.wineProgram = wine->Program();
      Sheet()->SetPeerOptions(options);
    }
    const auto restore = qScopeGuard([&] { Sheet()->SetPeerOptions(usual); });
    // The helper the window started as it opened, or (a row run alone, the window open
    // since before the Wine session) one started as the window starts it.
    Sheet()->PeerSession()->Start(options);
    // The helper says it is ready by itself, with no call to read its answer.
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->PeerSession()->HelperReady(), kEventWaitMs);
    const std::int64_t kept = Sheet()->PeerSession()->HelperProcessId();
    std::int64_t stopped = 0;
    if (killKept) {
      QCOMPARE(::kill(static_cast<pid_t>(kept), SIGKILL), 0);
      QTRY_COMPARE_WITH_TIMEOUT(Sheet()->PeerSession()->HelperProcessId(), std::int64_t(0), kEventWaitMs);
    } else {
      QVERIFY(StopProcess(kept));
      stopped = kept;
    }
    if (wine) QVERIFY(wine->FailNext(FailingWine::Fault(wineFault)));
    const size_t startsBefore = wine ? wine->Starts().size() : 0;

    QElapsedTimer clock;
    qint64 replacedAt = -1, seenAt = -1;
    std::int64_t failing = 0;
    bool killed = false;
    std::set<std::int64_t> seen;  // the helpers seen running during the transfer
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      const std::int64_t helper = Sheet()->PeerSession()->HelperProcessId();
      if (helper != 0 && helper != kept) seen.insert(helper);
      if (wineFault < 0) {
        if (stopped == 0) {
          if (helper != 0 && ::kill(static_cast<pid_t>(helper), SIGSTOP) == 0) stopped = helper;
        } else if (replacedAt < 0 && helper != stopped) {
          replacedAt = clock.elapsed();
        }
      } else if (killAfterMs >= 0) {
        if (failing == 0 && helper != 0) {
          failing = helper;
          seenAt = clock.elapsed();
        } else if (!killed && helper == failing && clock.elapsed() - seenAt >= killAfterMs && wine->FaultTaken()) {
          // It has taken its fault: it never says it is ready, and the next start runs as usual.
          killed = ::kill(static_cast<pid_t>(helper), SIGKILL) == 0;
        }
      }
    });
    watch.start(1);
    PressMenuKey();
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
    clock.start();
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_1);  // "( &1 ) Hamlog Remarksへ 転記"
    watch.stop();

    QVERIFY2(Sheet()->StatusText().isEmpty(), qPrintable(Sheet()->StatusText()));
    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    QCOMPARE(toHamlog[0].bytes, kAwardRemarks);
    const std::vector<Received> toDralo = dralo.Messages();
    QCOMPARE(toDralo.size(), size_t(1));
    QCOMPARE(toDralo[0].bytes, Cp932Encode(QStringLiteral("移動\tJA1ZZZ/8\tJCC0101 / PK12\t")) + std::string(1, '\0'));
    if (wine) {
      // The failing helper named by its wine (one that exits at once may never be seen
      // here), and its replacement: two helpers, no more.
      const std::vector<std::int64_t> starts = wine->Starts();
      QVERIFY(starts.size() > startsBefore);
      const std::int64_t first = starts[startsBefore];
      if (killAfterMs >= 0) QVERIFY(killed && failing == first);
      std::set<std::int64_t> started(starts.begin() + std::ptrdiff_t(startsBefore), starts.end());
      started.insert(seen.begin(), seen.end());
      QCOMPARE(started.size(), size_t(2));
      stopped = first;
    } else {
      QVERIFY(stopped != 0);
      if (killKept) QVERIFY(stopped != kept);
      QVERIFY2(replacedAt >= kPeerHelperAnswerMs && replacedAt < 2 * kPeerHelperAnswerMs,
               qPrintable(QString::number(replacedAt)));
    }
    QCOMPARE(ProcessState(stopped), char(0));  // ended, not left stopped
    QVERIFY(Sheet()->PeerSession()->HelperProcessId() != 0);
    QVERIFY(Sheet()->PeerSession()->HelperProcessId() != stopped);
    C<QCheckBox>("CheckBox95")->setChecked(false);
  }

  // A transfer's notice in the status bar speaks of that transfer only: a timeout, then a
  // transfer that arrives, which puts back what the bar showed; a helper killed during a
  // send (the text is not sent again, and may not have arrived), then the next transfer.
  void statusComesBackWhenATransferArrives() {
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
    S<QAction>("ZoomReset1")->trigger();
    const QString shown = Sheet()->StatusText();
    QVERIFY(!shown.isEmpty());

    PeerMessengerOptions options = Sheet()->PeerOptions();
    options.timeoutMs = 1000;  // the hung peer is given up sooner
    Sheet()->SetPeerOptions(options);
    {
      const auto hung = Hamlog(QStringLiteral("HAMLOG_HUNG"), {QStringLiteral("--hang-ms"), QStringLiteral("3000")});
      QVERIFY(hung->Ready());
      S<QAction>("N1HamlogRemarks1")->trigger();
      QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Turbo HAMLOGが応答しません（タイムアウト）"));
    }
    options.timeoutMs = 5000;
    Sheet()->SetPeerOptions(options);
    {
      const auto answering = Hamlog(QStringLiteral("HAMLOG_ANSWERING"));
      QVERIFY(answering->Ready());
      S<QAction>("N1HamlogRemarks1")->trigger();
      QCOMPARE(answering->Messages().size(), size_t(1));
      QCOMPARE(Sheet()->StatusText(), shown);
    }

    const auto slow = Hamlog(QStringLiteral("HAMLOG_SLOW"), {QStringLiteral("--hang-ms"), QStringLiteral("1500")});
    QVERIFY(slow->Ready());
    std::int64_t killed = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
      if (killed != 0 || slow->Messages().empty()) return;
      killed = Sheet()->PeerSession()->HelperProcessId();
      if (killed != 0) ::kill(static_cast<pid_t>(killed), SIGKILL);
    });
    watch.start(10);
    S<QAction>("N1HamlogRemarks1")->trigger();
    watch.stop();
    QVERIFY(killed != 0);
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Turbo HAMLOGへ届いていないかもしれません（送信中に中断）"));
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(Sheet()->StatusText(), shown);
    const std::vector<Received> got = slow->Messages();
    QCOMPARE(got.size(), size_t(2));  // the killed send and the next, nothing twice
    QCOMPARE(got[0].bytes, kAwardRemarks);
    QCOMPARE(got[1].bytes, kAwardRemarks);
    QVERIFY(Sheet()->PeerSession()->HelperProcessId() != killed);
  }

  // While a transfer waits for a peer that takes its time, the windows go on: timers
  // run and the sheet repaints.
  void windowPaintsWhileATransferWaits() {
    TestPeer slow(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("SlowDralo")),
                  QStringLiteral("Dralo.exe"), {QStringLiteral("--hang-ms"), QStringLiteral("1500")});
    QVERIFY(slow.Ready());
    C<QCheckBox>("CheckBox93")->setChecked(true);  // Turbo HAMLOG barred: Dralo only
    C<QCheckBox>("CheckBox95")->setChecked(true);
    ShowAwardLine();

    QWidget *sheet = Sheet()->AwardSheetView()->viewport();
    PaintCounter paints;
    sheet->installEventFilter(&paints);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, sheet, [&] {
      ++ticks;
      sheet->update();
    });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    S<QAction>("N1HamlogRemarks1")->trigger();
    const qint64 waited = clock.elapsed();
    ticker.stop();
    sheet->removeEventFilter(&paints);

    QCOMPARE(slow.Messages().size(), size_t(1));
    QVERIFY2(waited >= 1400, qPrintable(QString::number(waited)));  // it did wait for the peer
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    QVERIFY2(paints.count >= 10, qPrintable(QString::number(paints.count)));
    C<QCheckBox>("CheckBox93")->setChecked(false);
    C<QCheckBox>("CheckBox95")->setChecked(false);
  }

  // A program that ends while it handles the line (a crash, a kill) may have acted on it
  // before it went: the status bar says that the line may not have arrived, never that it
  // was not sent, and the history edits keep what they had, as nothing is known to have
  // taken it. The line is not sent again; the program started again gets the next line
  // once, and the bar shows again what it showed before.
  void receiverEndingInItsHandlerMayHaveTheLine_data() {
    QTest::addColumn<bool>("toDralo");  // Dralo alone, else Turbo HAMLOG alone
    QTest::addColumn<int>("endInHandlerMs");
    QTest::addColumn<QString>("status");
    QTest::newRow("Turbo HAMLOG ends at once")
        << false << 0 << QStringLiteral(" Turbo HAMLOGへ届いていないかもしれません（送信中に中断）");
    QTest::newRow("Dralo ends 300 ms in")
        << true << 300 << QStringLiteral(" Draloへ届いていないかもしれません（送信中に中断）");
  }

  void receiverEndingInItsHandlerMayHaveTheLine() {
    QFETCH(bool, toDralo);
    QFETCH(int, endInHandlerMs);
    QFETCH(QString, status);
    C<QCheckBox>("CheckBox93")->setChecked(toDralo);
    C<QCheckBox>("CheckBox95")->setChecked(toDralo);
    const auto restore = qScopeGuard([] {
      C<QCheckBox>("CheckBox93")->setChecked(false);
      C<QCheckBox>("CheckBox95")->setChecked(false);
    });
    SetTransferSettings();
    const QString history = QStringLiteral("前の転記");
    C<QLineEdit>("Edit43")->setText(history);
    QString shown;
    ShowAwardLineWithHelperReady(shown);
    if (QTest::currentTestFailed()) return;
    const std::int64_t helper = Sheet()->PeerSession()->HelperProcessId();

    const auto start = [&](const QStringList &options) {
      return toDralo ? std::make_unique<TestPeer>(QStringLiteral("DraloOperateClass"),
                                                  dir_.filePath(QStringLiteral("DraloEnding")),
                                                  QStringLiteral("Dralo.exe"), options)
                     : Hamlog(QStringLiteral("HAMLOG_ENDING"), options);
    };
    const std::string line =
        toDralo ? Cp932Encode(QStringLiteral("移動\tJA1ZZZ/8\tJCC0101 / PK12\t")) + std::string(1, '\0')
                : kAwardRemarks;
    auto peer = start({QStringLiteral("--end-in-handler-ms"), QString::number(endInHandlerMs)});
    QVERIFY(peer->Ready());
    S<QAction>("N1HamlogRemarks1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(peer->Ended(), kEventWaitMs);
    QCOMPARE(Sheet()->StatusText(), status);
    QCOMPARE(C<QLineEdit>("Edit43")->text(), history);
    std::vector<Received> got = peer->Messages();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got[0].bytes, line);
    QCOMPARE(Sheet()->PeerSession()->HelperProcessId(), helper);  // it answered: nothing was given again

    peer.reset();
    peer = start({});
    QVERIFY(peer->Ready());
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(Sheet()->StatusText(), shown);
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    got = peer->Messages();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got[0].bytes, line);
  }

  // Turbo HAMLOG closed and Dralo running, a line sent with Menu + "1" while a program that
  // is neither of theirs is less than a minute old: one without a window in another folder,
  // or Dralo started from the Turbo HAMLOG folder beside one without a window there. Neither
  // can make Turbo HAMLOG's window, so nothing waits for it: the line reaches Dralo well
  // inside the send's limit (long here, so that a wait cannot pass for a slow machine), and
  // the status bar keeps what it showed.
  void lineIsNotHeldByAYoungProgramOfNoReceiver_data() {
    QTest::addColumn<bool>("draloInHamlogFolder");
    QTest::addColumn<QString>("idleFolder");  // where the windowless program lies
    QTest::addColumn<QString>("idleExe");
    QTest::newRow("a windowless program of another folder")
        << false << QStringLiteral("ToolsYoung") << QStringLiteral("Tool.exe");
    QTest::newRow("Dralo started from the Turbo HAMLOG folder, a windowless program beside it")
        << true << QStringLiteral("HAMLOG_CLOSED") << QStringLiteral("Thwinst.exe");
  }

  void lineIsNotHeldByAYoungProgramOfNoReceiver() {
    QFETCH(bool, draloInHamlogFolder);
    QFETCH(QString, idleFolder);
    QFETCH(QString, idleExe);
    C<QCheckBox>("CheckBox95")->setChecked(true);
    const PeerMessengerOptions usual = Sheet()->PeerOptions();
    const auto restore = qScopeGuard([&] {
      C<QCheckBox>("CheckBox95")->setChecked(false);
      Sheet()->SetPeerOptions(usual);
    });
    PeerMessengerOptions options = usual;
    options.timeoutMs = 30000;
    Sheet()->SetPeerOptions(options);
    SetTransferSettings();
    const QString hamlogFolder = dir_.filePath(QStringLiteral("HAMLOG_CLOSED"));
    QVERIFY(QDir().mkpath(hamlogFolder));
    C<QLineEdit>("Edit37")->setText(hamlogFolder + u'/');
    C<QLineEdit>("Edit43")->clear();
    QString shown;
    ShowAwardLineWithHelperReady(shown);
    if (QTest::currentTestFailed()) return;

    TestPeer idle(QStringLiteral("KestovaIdle"), dir_.filePath(idleFolder), idleExe, {QStringLiteral("--windowless")},
                  TestPeer::Wait::Started);
    TestPeer dralo(QStringLiteral("DraloOperateClass"),
                   draloInHamlogFolder ? hamlogFolder : dir_.filePath(QStringLiteral("DraloBeside")),
                   QStringLiteral("Dralo.exe"));
    QVERIFY(idle.Started());
    QVERIFY2(dralo.Ready(), qPrintable(dralo.WhyNotReady()));
    PressMenuKey();
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_1);  // "( &1 ) Hamlog Remarksへ 転記"
    const qint64 waited = clock.elapsed();

    QCOMPARE(Sheet()->StatusText(), shown);
    QVERIFY2(waited < options.timeoutMs, qPrintable(QString::number(waited)));
    const std::vector<Received> toDralo = dralo.Messages();
    QCOMPARE(toDralo.size(), size_t(1));
    QCOMPARE(toDralo[0].bytes, Cp932Encode(QStringLiteral("移動\tJA1ZZZ/8\tJCC0101 / PK12\t")) + std::string(1, '\0'));
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
  }

  // Turbo HAMLOG and Dralo started again after their Wine server ended, and a line sent with
  // Menu + "1" as soon as they run: the new server starts them and the window's new helper
  // (in place of the one that lost its server) at once, and they take a while over their
  // start (Turbo HAMLOG making its application window first), so the helper's first window
  // list comes before their windows. The transfer waits for them: each gets the line once,
  // and the status bar has nothing to report.
  void lineReachesReceiversStartingOnANewWineServer() {
    C<QCheckBox>("CheckBox95")->setChecked(true);
    const auto restore = qScopeGuard([] { C<QCheckBox>("CheckBox95")->setChecked(false); });
    SetTransferSettings();
    QString shown;
    ShowAwardLineWithHelperReady(shown);
    if (QTest::currentTestFailed()) return;
    const std::int64_t kept = Sheet()->PeerSession()->HelperProcessId();

    const KilledWineServer server(dir_.filePath(QStringLiteral("prefix")));
    QVERIFY(server.Killed());
    TestPeer hamlog(QStringLiteral("TThwin"), dir_.filePath(QStringLiteral("prefix/drive_c/HAMLOG_RESTARTED")),
                    QStringLiteral("Hamlogw.exe"),
                    {QStringLiteral("--start-ms"), QStringLiteral("1500"), QStringLiteral("--app-window")},
                    TestPeer::Wait::Started);
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("DraloRestarted")),
                   QStringLiteral("Dralo.exe"), {QStringLiteral("--start-ms"), QStringLiteral("1500")},
                   TestPeer::Wait::Started);
    QVERIFY(hamlog.Started() && dralo.Started());
    Data().paths.HamlogFolder = HeldPath(hamlog.Folder());
    PressMenuKey();
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_1);  // "( &1 ) Hamlog Remarksへ 転記"

    QCOMPARE(Sheet()->StatusText(), shown);
    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    QCOMPARE(toHamlog[0].bytes, kAwardRemarks);
    const std::vector<Received> toDralo = dralo.Messages();
    QCOMPARE(toDralo.size(), size_t(1));
    QCOMPARE(toDralo[0].bytes, Cp932Encode(QStringLiteral("移動\tJA1ZZZ/8\tJCC0101 / PK12\t")) + std::string(1, '\0'));
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    QVERIFY(Sheet()->PeerSession()->HelperProcessId() != kept);
  }

  // Turbo HAMLOG run from the program folder (the Turbo HAMLOG folder until one is chosen),
  // and the folder then renamed: with the program started again from where the folder is
  // now (it knows no former name of it); with the folder reached through a link, the folder
  // it led to renamed; renamed twice, and a folder made under the old name with a Hamlogw.exe
  // of its own, which runs or not. A line sent with the sheet's menu reaches the Turbo HAMLOG
  // started from the program folder, and it alone, with nothing to report.
  void hamlogOfTheProgramFolderIsReachedWhateverTheFolderIsCalled_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<bool>("renamedAgain");
    QTest::addColumn<bool>("newcomerRuns");
    QTest::newRow("restarted from the moved folder") << false << true << false << false;
    QTest::newRow("through a link, its folder renamed") << true << false << false << false;
    QTest::newRow("renamed twice, a Hamlogw.exe under the old name") << false << false << true << false;
    QTest::newRow("renamed twice, a Turbo HAMLOG running under the old name") << false << true << true << true;
  }

  void hamlogOfTheProgramFolderIsReachedWhateverTheFolderIsCalled() {
    QFETCH(bool, throughLink);
    QFETCH(bool, restarted);
    QFETCH(bool, renamedAgain);
    QFETCH(bool, newcomerRuns);
    QDir place(dir_.filePath(QStringLiteral("place-%1").arg(qHash(QByteArray(QTest::currentDataTag())))));
    place.removeRecursively();
    QVERIFY(QDir().mkpath(place.filePath(QStringLiteral("prog"))));
    QVERIFY(QFile::copy(kHelper, place.filePath(QStringLiteral("prog/kestova_peer.exe"))));
    if (throughLink)
      QVERIFY(QFile::link(place.filePath(QStringLiteral("prog")), place.filePath(QStringLiteral("link"))));
    const QString started = place.filePath(throughLink ? QStringLiteral("link") : QStringLiteral("prog"));
    const HeldPath chosenBefore = Data().paths.HamlogFolder;
    const auto back = qScopeGuard([this, chosenBefore] {
      ProgramFolder::Set(dir_.path());
      Data().paths.HamlogFolder = chosenBefore;
    });
    // What a settings file without hamlog_dir gives: the program folder itself.
    const auto startProgram = [](const QString &folder) {
      ProgramFolder::Set(folder);
      Data().paths.HamlogFolder = HeldPath::BelowProgramFolder(QString(), true);
    };
    startProgram(started);

    TestPeer hamlog(QStringLiteral("TThwin"), started, QStringLiteral("Hamlogw.exe"), {}, TestPeer::Wait::Ready,
                    place.filePath(QStringLiteral("ours-received.txt")));
    QVERIFY2(hamlog.Ready(), qPrintable(hamlog.WhyNotReady()));
    QVERIFY(place.rename(QStringLiteral("prog"), QStringLiteral("moved")));
    if (restarted) startProgram(place.filePath(QStringLiteral("moved")));
    std::unique_ptr<TestPeer> newcomer;
    if (renamedAgain) {
      QVERIFY(place.rename(QStringLiteral("moved"), QStringLiteral("moved-again")));
      QVERIFY(place.mkdir(QStringLiteral("prog")));
      QVERIFY(QFile::copy(kTestPeer, place.filePath(QStringLiteral("prog/Hamlogw.exe"))));
      if (newcomerRuns) {
        newcomer = std::make_unique<TestPeer>(QStringLiteral("TThwin"), place.filePath(QStringLiteral("prog")),
                                              QStringLiteral("Hamlogw.exe"), QStringList{}, TestPeer::Wait::Ready,
                                              place.filePath(QStringLiteral("newcomer-received.txt")));
        QVERIFY2(newcomer->Ready(), qPrintable(newcomer->WhyNotReady()));
      }
    }

    if (helper_ == 0) helper_ = OpenWindowWithItsHelper();
    SetTransferSettings();
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
    const QString shown = Sheet()->StatusText();
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(Sheet()->StatusText(), shown);
    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    QCOMPARE(toHamlog[0].bytes, kAwardRemarks);
    if (newcomer) QVERIFY(newcomer->Messages().empty());
  }

  // Last, as it loads another logbook: Turbo HAMLOG run from the program folder, which is
  // the Turbo HAMLOG folder until one is chosen. After the copy step ("更新") the program
  // folder is renamed: "ﾌｧｲﾙ設定" shows the Turbo HAMLOG folder where it is now, and a
  // sheet line reaches the Turbo HAMLOG started from the folder before the rename, which
  // still names its program by the old path.
  void hamlogOfTheProgramFolderIsReachedAfterARename() {
    const QString prog = dir_.filePath(QStringLiteral("prog")), moved = dir_.filePath(QStringLiteral("moved"));
    HamlogDemoOptions demo;
    demo.qsoCount = 50;
    QString why;
    QVERIFY2(WriteDemoFolder(prog, demo, &why), qPrintable(why));
    QVERIFY(QFile::copy(kHelper, prog + QStringLiteral("/kestova_peer.exe")));
    ProgramFolder::Set(prog);
    const HeldPath chosenBefore = Data().paths.HamlogFolder;
    const auto back = qScopeGuard([this, chosenBefore] {
      ProgramFolder::Set(dir_.path());
      Data().paths.HamlogFolder = chosenBefore;
    });
    // What a settings file without hamlog_dir gives: the program folder itself.
    Data().paths.HamlogFolder = HeldPath::BelowProgramFolder(QString(), true);
    ShowControl(C<QPushButton>("Button31"));
    QTest::mouseClick(C<QPushButton>("Button31"), Qt::LeftButton);  // "更新"
    QVERIFY(QFileInfo::exists(prog + QStringLiteral("/KESTOVA_DATA/HAMLOG.hdb")));
    QCOMPARE(C<QLineEdit>("Edit37")->text(), prog + u'/');
    // Another page is shown while the folder is renamed.
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().tallyByPlacePage);

    TestPeer hamlog(QStringLiteral("TThwin"), prog, QStringLiteral("Hamlogw.exe"), {}, TestPeer::Wait::Ready,
                    dir_.filePath(QStringLiteral("prog-received.txt")));
    QVERIFY2(hamlog.Ready(), qPrintable(hamlog.WhyNotReady()));
    QVERIFY(QDir(dir_.path()).rename(QStringLiteral("prog"), QStringLiteral("moved")));

    // A line sent while another page shows: the folder the transfer looks in is the held
    // one, not what "ﾌｧｲﾙ設定" showed before the rename.
    if (helper_ == 0) helper_ = OpenWindowWithItsHelper();
    SetTransferSettings();
    ShowAwardLine();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
    const QString shown = Sheet()->StatusText();
    S<QAction>("N1HamlogRemarks1")->trigger();
    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    QCOMPARE(toHamlog[0].bytes, kAwardRemarks);
    QCOMPARE(Sheet()->StatusText(), shown);

    // The user opens " 設定 " → "ﾌｧｲﾙ設定" again.
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    Main()->Pages().settingsPage->ShowPage(Main()->Pages().filesPage);
    QCOMPARE(C<QLineEdit>("Edit37")->text(), moved + u'/');
  }
};

QTEST_MAIN(SheetTransferWineTest)
#include "test_sheet_transfer_wine.moc"
