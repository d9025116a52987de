// A line of the award sheet sent from the sheet window's menu to Turbo HAMLOG and Dralo
// running under Wine: our test peer (a window of class "TThwin" in the Turbo HAMLOG
// folder, and one of class "DraloOperateClass") records what arrives. The helper is
// where the program looks for it, beside the program. One Wine session (a fresh
// WINEPREFIX under Xvfb) serves the whole program; without wine, Xvfb or the MinGW-built
// programs the test is skipped.
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <memory>

#include "Cp932.h"
#include "SheetWindowFixture.h"

namespace {

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
const QString kTestPeer = QStringLiteral(KESTOVA_TEST_PEER);

struct Received {
  std::uint64_t data = 0;
  unsigned long cbData = 0;
  std::string bytes;
};

// The test peer running under Wine as <folder>/<exeName>.
class TestPeer {
 public:
  TestPeer(const QString &className, const QString &folder, const QString &exeName) : folder_(folder) {
    QDir().mkpath(folder);
    const QString exe = QDir(folder).filePath(exeName);
    record_ = QDir(folder).filePath(QStringLiteral("received.txt"));
    QFile::remove(record_);
    if (!QFile::copy(kTestPeer, exe)) return;
    process_ = std::make_unique<QProcess>();
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->start(QStringLiteral("wine"), {exe, className, QStringLiteral("Z:") + record_, QStringLiteral("--reply"),
                                             QStringLiteral("late")});
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    while (!out.contains("ready") && !deadline.hasExpired() &&
           process_->waitForReadyRead(int(deadline.remainingTime())))
      out += process_->readAllStandardOutput();
    ready_ = out.contains("ready");
  }
  ~TestPeer() {
    if (!process_) return;
    process_->kill();
    process_->waitForFinished(5000);
  }
  bool Ready() const { return ready_; }
  QString Folder() const { return folder_ + u'/'; }
  std::vector<Received> Messages() const {
    std::vector<Received> out;
    QFile f(record_);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
      const QList<QByteArray> p = line.trimmed().split(' ');
      if (p.size() != 5 || p[0] != "copydata" || !p[4].startsWith('x')) continue;
      Received r;
      r.data = p[2].toULongLong(nullptr, 16);
      r.cbData = p[3].toULong();
      const QByteArray bytes = QByteArray::fromHex(p[4].mid(1));
      r.bytes.assign(bytes.constData(), size_t(bytes.size()));
      out.push_back(std::move(r));
    }
    return out;
  }

 private:
  QString folder_, record_;
  std::unique_ptr<QProcess> process_;
  bool ready_ = false;
};

}  // namespace

class SheetTransferWineTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QProcess> xvfb_;
  bool wine_ = false;

 private Q_SLOTS:
  void initTestCase() {
    if (kHelper.isEmpty() || kTestPeer.isEmpty())
      QSKIP("the MinGW-w64 compiler was not found when the build was configured (bash tools/install-deps.sh)");
    if (QStandardPaths::findExecutable("wine").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
      QSKIP("wine and Xvfb are needed (bash tools/install-deps.sh)");
    QVERIFY(SetUpTalliedWindows(dir_, 100));
    // The helper beside the program, where the window's messenger looks for it.
    QVERIFY(QFile::copy(kHelper, dir_.filePath(QStringLiteral("kestova_peer.exe"))));
    QVERIFY(Form2->PeerOptions.helperPath.isEmpty());

    xvfb_ = std::make_unique<QProcess>();
    xvfb_->setStandardErrorFile(QProcess::nullDevice());
    xvfb_->start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    QByteArray display;
    const QDeadlineTimer deadline(20000);
    while (!display.contains('\n') && !deadline.hasExpired() && xvfb_->waitForReadyRead(int(deadline.remainingTime())))
      display += xvfb_->readAllStandardOutput();
    if (display.trimmed().isEmpty()) QSKIP("Xvfb did not start");
    // The window itself stays offscreen; Wine draws on the virtual display.
    qputenv("DISPLAY", ":" + display.trimmed());
    qputenv("WINEPREFIX", QFile::encodeName(dir_.filePath(QStringLiteral("prefix"))));
    qputenv("WINEDEBUG", "-all");
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    QProcess boot;
    boot.setStandardOutputFile(QProcess::nullDevice());
    boot.setStandardErrorFile(QProcess::nullDevice());
    boot.start("wine", {"wineboot", "--init"});
    if (!boot.waitForFinished(180000) || boot.exitCode() != 0) QSKIP("wine cannot run here: wineboot --init failed");
    wine_ = true;
  }

  void cleanupTestCase() {
    if (wine_) QProcess::execute("wineserver", {"-k"});
    if (xvfb_) {
      xvfb_->terminate();
      if (!xvfb_->waitForFinished(5000)) xvfb_->kill();
    }
    TearDownWindows();
  }

  void sheetLineReachesHamlogAndDralo() {
    TestPeer hamlog(QStringLiteral("TThwin"), dir_.filePath(QStringLiteral("prefix/drive_c/HAMLOG")),
                    QStringLiteral("Hamlogw.exe"));
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir_.filePath(QStringLiteral("Dralo")),
                   QStringLiteral("Dralo.exe"));
    QVERIFY(hamlog.Ready() && dralo.Ready());
    C<QLineEdit>("Edit_PK_0")->setText(QStringLiteral("PK"));
    C<QLineEdit>("Edit37")->setText(hamlog.Folder());
    C<QLineEdit>("Edit_MyCALL")->setText(QStringLiteral("JA1ZZZ"));
    C<QRadioButton>("RadioButton1")->setChecked(false);  // the codes are in Remarks2: field 14
    C<QCheckBox>("CheckBox95")->setChecked(true);
    C<QLineEdit>("Edit45")->setText(QStringLiteral("移動"));
    Form2->ShowAwardSheet(
        QStringLiteral("アワード/道の駅 集計表\n"
                       "PK-012  名称 (所在地)                  0101   2024/05/01\n"));
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QTextCursor caret = Form2->RichEdit1->textCursor();
    caret.setPosition(static_cast<int>(Form2->RichEdit1->toPlainText().indexOf(QStringLiteral("PK-012"))));
    Form2->RichEdit1->setTextCursor(caret);
    Form2->N1HamlogRemarks1->trigger();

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
    QVERIFY(Form2->StatusText().isEmpty());
    C<QCheckBox>("CheckBox95")->setChecked(false);
  }
};

QTEST_MAIN(SheetTransferWineTest)
#include "test_sheet_transfer_wine.moc"
