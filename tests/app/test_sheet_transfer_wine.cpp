// A line of the award sheet sent from the sheet window's menu to Turbo HAMLOG and Dralo
// running under Wine: our test peer (a window of class "TThwin" in the Turbo HAMLOG
// folder, and one of class "DraloOperateClass") records what arrives. The helper is
// where the program looks for it, beside the program. One Wine session (a fresh
// WINEPREFIX under Xvfb) serves the whole program; without wine, Xvfb or the MinGW-built
// programs the test is skipped.
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "Cp932.h"
#include "SheetWindowFixture.h"
#include "WinePeerFixture.h"

namespace {

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
const QString kTestPeer = QStringLiteral(KESTOVA_TEST_PEER);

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
  QTemporaryDir dir_;
  WineSession wine_;
  std::int64_t helper_ = 0;

 private Q_SLOTS:
  void initTestCase() {
    if (kHelper.isEmpty() || kTestPeer.isEmpty())
      QSKIP("the MinGW-w64 compiler was not found when the build was configured (bash tools/install-deps.sh)");
    QVERIFY(SetUpTalliedWindows(dir_, 100));
    // The helper beside the program, where the window's messenger looks for it.
    QVERIFY(QFile::copy(kHelper, dir_.filePath(QStringLiteral("kestova_peer.exe"))));
    QVERIFY(Sheet()->PeerOptions.helperPath.isEmpty());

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
    Sheet()->hide();
    Sheet()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Sheet()));
    QTRY_VERIFY(Sheet()->PeerSession()->HelperProcessId() != 0);
    helper_ = Sheet()->PeerSession()->HelperProcessId();
  }

  void sheetLineReachesHamlogAndDralo() {
    TestPeer hamlog(QStringLiteral("TThwin"), dir_.filePath(QStringLiteral("prefix/drive_c/HAMLOG")),
                    QStringLiteral("Hamlogw.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("Dralo")),
                   QStringLiteral("Dralo.exe"), {QStringLiteral("--reply"), QStringLiteral("late")});
    QVERIFY(hamlog.Ready() && dralo.Ready());
    C<QLineEdit>("Edit_PK_0")->setText(QStringLiteral("PK"));
    C<QLineEdit>("Edit37")->setText(hamlog.Folder());
    C<QLineEdit>("Edit_MyCALL")->setText(QStringLiteral("JA1ZZZ"));
    C<QRadioButton>("RadioButton1")->setChecked(false);  // the codes are in Remarks2: field 14
    C<QCheckBox>("CheckBox95")->setChecked(true);
    C<QLineEdit>("Edit45")->setText(QStringLiteral("移動"));
    Sheet()->ShowAwardSheet(
        QStringLiteral("アワード/道の駅 集計表\n"
                       "PK-012  名称 (所在地)                  0101   2024/05/01\n"));
    QVERIFY(QTest::qWaitForWindowExposed(Sheet()));
    QTextCursor caret = Sheet()->AwardSheetView()->textCursor();
    caret.setPosition(static_cast<int>(Sheet()->AwardSheetView()->toPlainText().indexOf(QStringLiteral("PK-012"))));
    Sheet()->AwardSheetView()->setTextCursor(caret);
    S<QAction>("N1HamlogRemarks1")->trigger();

    const std::vector<Received> toHamlog = hamlog.Messages();
    QCOMPARE(toHamlog.size(), size_t(1));
    const std::string remarks = Cp932Encode(QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    QCOMPARE(toHamlog[0].data, std::uint64_t(0x10000E));
    QCOMPARE(toHamlog[0].bytes, remarks);
    QCOMPARE(toHamlog[0].cbData, static_cast<unsigned long>(remarks.size()));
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

  // While a transfer waits for a peer that takes its time, the windows go on: timers
  // run and the sheet repaints.
  void windowPaintsWhileATransferWaits() {
    TestPeer slow(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("SlowDralo")),
                  QStringLiteral("Dralo.exe"), {QStringLiteral("--hang-ms"), QStringLiteral("1500")});
    QVERIFY(slow.Ready());
    C<QCheckBox>("CheckBox93")->setChecked(true);  // Turbo HAMLOG barred: Dralo only
    C<QCheckBox>("CheckBox95")->setChecked(true);
    Sheet()->ShowAwardSheet(
        QStringLiteral("アワード/道の駅 集計表\n"
                       "PK-012  名称 (所在地)                  0101   2024/05/01\n"));
    QTextCursor caret = Sheet()->AwardSheetView()->textCursor();
    caret.setPosition(static_cast<int>(Sheet()->AwardSheetView()->toPlainText().indexOf(QStringLiteral("PK-012"))));
    Sheet()->AwardSheetView()->setTextCursor(caret);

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
};

QTEST_MAIN(SheetTransferWineTest)
#include "test_sheet_transfer_wine.moc"
