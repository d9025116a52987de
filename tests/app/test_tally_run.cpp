// "集計開始" on the main window (offscreen), driven as a user drives it: a click on the
// button (with SHIFT held for today only), a double click on the period's end, the QSO
// list's "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始", a run refused while the button is
// disabled, J-Cluster mode, and a failing query.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "BrowserTestUtil.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "JClusterPage.h"
#include "JClusterTestPages.h"
#include "ListModels.h"
#include "LocalHttpServer.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "WinApi.h"
#include "WindowTestUtil.h"

namespace {

constexpr int kLoad = kEventWaitMs;  // a first start of the engine can be slow on a busy machine

int dialogs = 0;
QString lastDialog;
int CountDialog(const QString &text, MsgDlgType, MsgDlgButtons) {
  ++dialogs;
  lastDialog = text;
  return mrOk;
}

// A key release with no modifier: the keyboard state the window system reports goes back
// to "nothing held" after a test held SHIFT.
void ReleaseModifiers() { QTest::keyRelease(C<QPushButton>("Button1"), Qt::Key_Shift, Qt::NoModifier); }

// Runs `then` once, at the first moment the window handles input after `button` went off.
class ButtonDisabledWatch : public QObject {
 public:
  bool ran = false;
  ButtonDisabledWatch(QPushButton *button, std::function<void()> then) : then_(std::move(then)) {
    button->installEventFilter(this);
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled() && !armed_) {
      armed_ = true;
      QTimer::singleShot(0, this, [this] {
        ran = true;
        then_();
      });
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool armed_ = false;
};

}  // namespace

class TallyRunTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  LocalHttpServer server_;

  QString Status() const { return C<QStatusBar>("StatusBar1")->currentMessage(); }
  void SetPeriod(QDate from, QDate to) {
    C<QDateTimeEdit>("DatePicker2")->setDate(from);
    C<QDateTimeEdit>("DatePicker1")->setDate(to);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(server_.Start());
    // A result page whose list lacks its end ("... 時点での情報").
    ResultPageParts cut;
    cut.tail = false;
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{{"2024/05/04", "10:00", "JA2AAA", "7,025.5", "3101",
                                                                   QStringLiteral("岡山市"), "CW", "35km", "QRV", ""}},
                                          cut));
    ProgramFolder::Set(dir_.path());
    const QString data = dir_.path() + "/KESTOVA_DATA";
    QDir().mkpath(data);
    HamlogDemoOptions options;
    options.qsoCount = 800;
    QString error;
    QVERIFY2(WriteDemoFolder(data, options, &error), qPrintable(error));
    SetMessageDlgHook(CountDialog);
    SetProgressFullPauseMs(0);
    OpenMainWindowOnCopies(QStringLiteral("31*"));
    if (QTest::currentTestFailed()) return;
  }

  void cleanupTestCase() {
    SetClockSource(nullptr);
    SetMessageDlgHook(nullptr);
    Windows().DestroyAll();
    server_.Stop();
  }

  void init() {
    SetClockSource(nullptr);
    ReleaseModifiers();
    dialogs = 0;
  }

  void clickEndsIdleWithBothLists() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    // The tally by place shows no hint while the tally runs behind the progress panel.
    QTableView *placeList = C<QTableView>("ListView3");
    const QString hint = placeList->toolTip();
    QVERIFY(hint.startsWith(QStringLiteral("列見出しｸﾘｯｸでｿｰﾄ")));
    QString hintWhileRunning = QStringLiteral("(not seen)");
    ButtonDisabledWatch running(C<QPushButton>("Button1"), [&] {
      if (!C<QWidget>("Panel6")->isHidden()) hintWhileRunning = placeList->toolTip();
    });
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(running.ran);
    QCOMPARE(hintWhileRunning, QString());
    QCOMPARE(placeList->toolTip(), hint);
    QVERIFY(Data().qsos.Count() > 0);
    QCOMPARE(dialogs, 0);
    QVERIFY(C<QPushButton>("Button1")->isEnabled());
    QVERIFY(C<QWidget>("Panel1")->isEnabled());
    QVERIFY(C<QWidget>("Panel2")->isEnabled());
    QVERIFY(C<QWidget>("Panel6")->isHidden());
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
    QVERIFY(!Main()->LastTallyStatus().isEmpty());

    const auto &daily = Main()->Pages().dailyTallyPage->Rows();
    const auto &places = Main()->Pages().tallyByPlacePage->Rows();
    QVERIFY(daily.size() > 2 && places.size() > 2);
    QCOMPARE(daily.back()[0], QStringLiteral("    計"));
    QCOMPARE(daily[daily.size() - 2][0], QString());
    QCOMPARE(places.back()[0], QStringLiteral("    計"));
    for (const QStringList &row : daily) QVERIFY(row[4] != QStringLiteral("0000/00/00"));
    // Places of prefecture 31 without QSOs are listed without a date.
    bool neverOperated = false;
    for (const QStringList &row : places)
      neverOperated = neverOperated || (row[1].startsWith("31") && row[4].isEmpty() && !row[0].trimmed().isEmpty());
    QVERIFY(neverOperated);
    QCOMPARE(QString::fromLatin1(Data().qsos.GetRow(0).GetNo()), QStringLiteral("      1"));
    QVERIFY(Status().contains(QString::number(Data().qsos.Count())));
  }

  // SHIFT held on the real keyboard while the button is clicked: today only, and the
  // period comes back afterwards.
  void shiftClickTalliesTodayAndKeepsThePeriod() {
    const QDate day =
        QDate::fromString(QString::fromLatin1(Data().qsos.GetRow(Data().qsos.Count() / 2).GetColumn(DATE2)),
                          QStringLiteral("yyyy/MM/dd"));
    QVERIFY(day.isValid());
    SetClockSource([day] { return QDateTime(day, QTime(23, 0)); });
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    QTest::keyPress(C<QPushButton>("Button1"), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton, Qt::ShiftModifier);
    ReleaseModifiers();
    QVERIFY(Data().qsos.Count() > 0);
    const QByteArray text = day.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
    for (int i = 0; i < Data().qsos.Count(); ++i) QCOMPARE(QByteArray(Data().qsos.GetRow(i).GetColumn(DATE2)), text);
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), QDate(2000, 1, 1));
    QCOMPARE(C<QDateTimeEdit>("DatePicker1")->date(), QDate(2099, 12, 31));

    // Without the key the same click covers the whole period again.
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    bool otherDay = false;
    for (int i = 0; i < Data().qsos.Count() && !otherDay; ++i)
      otherDay = QByteArray(Data().qsos.GetRow(i).GetColumn(DATE2)) != text;
    QVERIFY(otherDay);
  }

  void doubleClickOnPeriodEndStartsTheRun() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    Data().qsos.Clear();
    QLineEdit *edit = C<QDateTimeEdit>("DatePicker1")->findChild<QLineEdit *>();
    QVERIFY(edit != nullptr);
    QTest::mouseDClick(edit, Qt::LeftButton);
    QVERIFY(Data().qsos.Count() > 0);
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
  }

  // The QSO list's menu item starts one run at the record of the row under the menu.
  void menuItemStartsFromTheCurrentRecord() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    const int all = Data().qsos.Count();
    QVERIFY(all > 10);
    auto num = [](int row) { return std::string(TrimBytes(Data().qsos.GetRow(row).ColumnView(NUM))); };
    const std::string startNum = num(5);
    QTableView *list = C<QTableView>("ListView2");
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
    const QRect cell = list->visualRect(list->model()->index(5, 1));
    QVERIFY(cell.isValid());
    RightClickAt(list->viewport(), cell.center());
    QVERIFY(C<QMenu>("PopupMenu3")->isVisible());
    QVERIFY(MenuItem("PopupMenu3", "F1")->isEnabled());
    QTest::keyClick(C<QMenu>("PopupMenu3"), Qt::Key_F);
    QVERIFY(Data().qsos.Count() > 0);
    QCOMPARE(Data().qsos.Count(), all - 5);
    QCOMPARE(num(0), startNum);
    // The start record served that run only.
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(Data().qsos.Count(), all);
  }

  // A run in progress disables the button; the QSO list's menu item picked while it runs
  // (the run lets the window handle input between its steps) starts nothing.
  void disabledButtonRefusesTheRun() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    QTableView *list = C<QTableView>("ListView2");
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
    RightClickAt(list->viewport(), list->visualRect(list->model()->index(5, 1)).center());
    C<QMenu>("PopupMenu3")->close();
    QVERIFY(MenuItem("PopupMenu3", "F1")->isEnabled());
    QPushButton *button = C<QPushButton>("Button1");
    ButtonDisabledWatch watch(button, [this] {
      const QString before = Status();
      const int rows = Main()->Pages().dailyTallyPage->RowCount();
      MenuItem("PopupMenu3", "F1")->trigger();
      QCOMPARE(Status(), before);
      QCOMPARE(Main()->Pages().dailyTallyPage->RowCount(), rows);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(watch.ran);
    const int all = Data().qsos.Count();
    QVERIFY(all > 10);
    QCOMPARE(QString::fromLatin1(Data().qsos.GetRow(0).GetNo()), QStringLiteral("      1"));  // the whole run, once
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
    QVERIFY(button->isEnabled());
  }

  // J-Cluster mode with a result page cut short: the run says so, keeps "集計開始" off
  // until a result page arrives, and switching the mode off gives it back at once.
  void jClusterModeWithoutAPageNeverTrapsTheUser() {
    C<QLineEdit>("Edit_JClusterURL")->setText(server_.Url(QStringLiteral("/search")));
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    QVERIFY(!C<QPushButton>("Button1")->isEnabled());  // until a result page arrives
    // The search page comes pre-filled; the user sends the search inside it.
    EdgeBrowser *browser = Main()->Pages().jClusterPage->SearchBrowser();
    QVERIFY(browser);
    QTRY_VERIFY_WITH_TIMEOUT(Status().contains(QStringLiteral("検索開始ﾎﾞﾀﾝ")), kLoad);
    SubmitPrefilledForm(*browser, kLoad);
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY_WITH_TIMEOUT(C<QPushButton>("Button1")->isEnabled(), kLoad);
    dialogs = 0;
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(dialogs, 1);  // the missing end of the list told
    QVERIFY(!C<QPushButton>("Button1")->isEnabled());
    QVERIFY(C<QWidget>("Panel6")->isHidden());
    QVERIFY(C<QWidget>("Panel1")->isEnabled());
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    QVERIFY(!C<QCheckBox>("CheckBox48")->isChecked());
    QVERIFY(C<QPushButton>("Button1")->isEnabled());
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
  }

  // The replace panel (shown once J-Cluster mode was switched off): "置換文字列ｾｯﾄ" marks
  // the rows with the selected row's Remarks, "置換" changes them in this list only; the
  // logbook copy keeps its bytes and the status says the list alone changed.
  void replacePanelChangesOnlyTheList() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(Data().qsos.Count() > 10);
    QFile copy(QDir(dir_.path()).filePath("KESTOVA_DATA/HAMLOG.hdb"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray logbookBefore = copy.readAll();
    copy.close();
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().qsoDataPage);
    QVERIFY(!C<QWidget>("Panel4")->isHidden());  // J-Cluster mode was switched off above
    QTableView *list = C<QTableView>("ListView2");
    list->setCurrentIndex(list->model()->index(3, 0));
    const QByteArray old = QByteArray(Data().qsos.GetRow(3).GetColumn(RMK2));
    int withOld = 0;
    for (int i = 0; i < Data().qsos.Count(); ++i) withOld += QByteArray(Data().qsos.GetRow(i).GetColumn(RMK2)) == old;
    QTest::mouseClick(C<QPushButton>("Button3"), Qt::LeftButton);
    QCOMPARE(C<QLineEdit>("Edit2")->text(), Cp932Decode(old.toStdString()));
    QVERIFY(!C<QPushButton>("Button2")->isEnabled());  // old and new text are still the same
    QLineEdit *edit4 = C<QLineEdit>("Edit4");
    edit4->selectAll();
    QTest::keyClicks(edit4, "REPLACED");
    QVERIFY(C<QPushButton>("Button2")->isEnabled());
    dialogs = 0;
    QTest::mouseClick(C<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(dialogs, 1);  // the question before the run
    int replaced = 0;
    for (int i = 0; i < Data().qsos.Count(); ++i)
      replaced += QByteArray(Data().qsos.GetRow(i).GetColumn(RMK2)) == "REPLACED";
    QCOMPARE(replaced, withOld);
    QVERIFY2(Status().contains(QStringLiteral("ﾛｸﾞﾌｧｲﾙには書き込んでいません")), qPrintable(Status()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), logbookBefore);
    // "ｸﾘｱ" empties both texts and every mark.
    QTest::mouseClick(C<QPushButton>("Button9"), Qt::LeftButton);
    QVERIFY(C<QLineEdit>("Edit2")->text().isEmpty() && edit4->text().isEmpty());
    QCOMPARE(Main()->Pages().qsoDataPage->Model().ReplaceTargetCount(), 0);
  }

  void failingQueryLeavesTheWindowUsable() {
    // A logbook table without the period's column: the query cannot run.
    Data().logbook.SetFieldDefs({{"CALLS", 'C', 6}});
    Data().logbook.CreateDataSet();
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(dialogs, 1);
    // The message gives the engine's own reason, not a memory fault.
    QVERIFY(lastDialog.startsWith(QStringLiteral("抽出条件による検索に失敗しました。")));
    QVERIFY(lastDialog.contains(QStringLiteral("no such column")));
    QVERIFY(C<QPushButton>("Button1")->isEnabled());
    QVERIFY(C<QWidget>("Panel1")->isEnabled());
    QVERIFY(C<QWidget>("Panel6")->isHidden());
    QCOMPARE(Data().qsos.Count(), 0);
  }
};

int main(int argc, char **argv) {
  PrepareEdgeBrowserEngine();
  QApplication app(argc, argv);
  TallyRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_tally_run.moc"
