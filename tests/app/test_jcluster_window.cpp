// J-Cluster mode through the main window against a local site (offscreen WebEngine):
// "J-ｸﾗｽﾀ集計" opens the page "Jｸﾗｽﾀ" on the search page, the search sent inside the page
// brings the result page and gives "集計開始" back, the tally fills the lists from the
// reports and keeps "集計開始" off until the next result page, and switching the mode
// off gives everything back.
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoList.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "TallyRunState.h"
#include "WindowTestUtil.h"

namespace {

constexpr int kLoad = kEventWaitMs;  // a first start of the engine can be slow on a busy machine

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

int AnswerOk(const QString &, MsgDlgType, MsgDlgButtons) { return mrOk; }

}  // namespace

class JClusterWindowTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  LocalHttpServer server_;

  // With the pre-filled search page shown, sends the search inside it and waits until
  // the result page gives "集計開始" back. The page is asked from inside whether it is the
  // pre-filled one (shown from a string, not from the site) and loaded, and sends the
  // search in the same step.
  void SendSearchFromThePage() {
    EdgeBrowser *browser = Main()->Pages().jClusterPage->SearchBrowser();
    QVERIFY(browser);
    QTRY_VERIFY_WITH_TIMEOUT(C<QStatusBar>("StatusBar1")->currentMessage().contains(U("検索開始ﾎﾞﾀﾝ")), kLoad);
    SubmitPrefilledForm(*browser, kLoad);
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY_WITH_TIMEOUT(C<QPushButton>("Button1")->isEnabled(), kLoad);
  }

  // "集計開始" and the run to its end (the progress panel gone).
  void ClickStartAndWait() {
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(C<QWidget>("Panel6")->isHidden(), kLoad);
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(server_.Start());
    const std::vector<TestReport> reports = {
        {U("2024/05/04"), U("10:00"), U("JA2AAA"), U("7,025.5"), U("3101"), U("岡山市"), U("CW"), U("35km"), U("QRV"),
         U("移動")},
        {U("2024/05/03"), U("08:00"), U("JA1ABC"), U("7,001"), U("3101"), U("岡山市"), U("CW"), U("5km"), U("QRV"),
         U("")},
    };
    RouteJClusterSite(server_, ResultPage(reports));
    ProgramFolder::Set(dir_.path());
    HamlogDemoOptions options;
    options.qsoCount = 200;
    QString error;
    QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), options, &error), qPrintable(error));
    SetMessageDlgHook(AnswerOk);
    SetProgressFullPauseMs(0);
    Windows().MakeMainWindow();
    Main()->StartupCopyTimer().stop();
    QCOMPARE(ImportHamlogTable(HamlogImportMode::Logbook, Data().logbook).status, HamlogImportStatus::Imported);
    QCOMPARE(ImportHamlogTable(HamlogImportMode::Master, Data().master).status, HamlogImportStatus::Imported);
    Main()->resize(1100, 700);
    Main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main(), kEventWaitMs));
  }

  void cleanupTestCase() {
    SetMessageDlgHook(nullptr);
    Windows().DestroyAll();
    server_.Stop();
  }

  void searchTallyAndLeaveTheMode() {
    C<QLineEdit>("Edit_JClusterURL")->setText(server_.Url(QStringLiteral("/search")));
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 5, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2024, 5, 31));
    QTabWidget *pages = C<QTabWidget>("PageControl1");
    QVERIFY(!pages->isTabVisible(pages->indexOf(Main()->Pages().jClusterPage)));

    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    QVERIFY(pages->isTabVisible(pages->indexOf(Main()->Pages().jClusterPage)));
    QCOMPARE(pages->currentWidget(), static_cast<QWidget *>(Main()->Pages().jClusterPage));
    QVERIFY(!C<QPushButton>("Button1")->isEnabled());
    QVERIFY(C<QCheckBox>("CheckBox10")->isHidden());  // conditions on the logbook are hidden
    QCOMPARE(C<QLineEdit>("Edit23")->text(), server_.Url(QStringLiteral("/search")));

    // The search page comes pre-filled; the user sends the search inside it.
    SendSearchFromThePage();
    QVERIFY(C<QPushButton>("Button11")->isEnabled());

    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Data().qsos.Count(), 2, kLoad);
    QVERIFY(Main()->LastTally().JClusterMode);
    const auto &daily = Main()->Pages().dailyTallyPage->Rows();
    QVERIFY(daily.size() > 2);
    QCOMPARE(daily[0][1], U("3101"));
    QCOMPARE(daily.back()[0], U("    計"));
    // The award list's row counts do not stay in the status bar: the tally's own
    // closing text does.
    const QString closing = C<QStatusBar>("StatusBar1")->currentMessage();
    QVERIFY2(closing.startsWith(U(" 集計完了")), qPrintable(closing));
    QCOMPARE(closing, Main()->LastTallyStatus());
    // Until the next result page the run cannot start again.
    QVERIFY(!C<QPushButton>("Button1")->isEnabled());
    QVERIFY(C<QWidget>("Panel6")->isHidden());

    // Leaving the mode gives the logbook road back.
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    QVERIFY(C<QPushButton>("Button1")->isEnabled());
    QVERIFY(!pages->isTabVisible(pages->indexOf(Main()->Pages().jClusterPage)));
    QVERIFY(!C<QCheckBox>("CheckBox10")->isHidden());
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 12, 31));
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(!Main()->LastTally().JClusterMode);
    QVERIFY(Data().qsos.Count() > 2);
  }

  // Reports with award ("PK-0012") and road-station ("RS12") references make the
  // detection passes show their own lines; the status bar still ends with the tally's
  // closing text. A second J-Cluster tally and a logbook tally after it end with theirs.
  void referencesLeaveTheClosingText() {
    const TestReport award{U("2024/05/04"), U("10:00"), U("JA2AAA"), U("7,025.5"),     U("3101"),
                           U("岡山市"),     U("CW"),    U("35km"),   U("PK-0012 QRV"), U("移動")};
    const TestReport road{U("2024/05/04"), U("11:00"), U("JA3BBB"), U("7,030"), U("3101"),
                          U("岡山市"),     U("CW"),    U("20km"),   U("RS12"),  U("")};
    const TestReport plain{U("2024/05/03"), U("08:00"), U("JA1ABC"), U("7,001"), U("1001"),
                           U("千代田区"),   U("CW"),    U("5km"),    U("QRV"),   U("")};
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{award, road, plain}));
    C<QLineEdit>("Edit_JClusterURL")->setText(server_.Url(QStringLiteral("/search")));
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 5, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2024, 5, 31));
    QLineEdit *symbol = C<QLineEdit>("Edit_PK_0");
    symbol->selectAll();
    QTest::keyClicks(symbol, QStringLiteral("PK"));
    QCOMPARE(symbol->text(), QStringLiteral("PK"));
    QStatusBar *status = C<QStatusBar>("StatusBar1");
    QSignalSpy shown(status, &QStatusBar::messageChanged);
    // Whether a status text holding `word` was shown since the spy was last cleared.
    const auto wasShown = [&shown](const char *word) {
      for (const QList<QVariant> &text : shown)
        if (text.at(0).toString().contains(U(word))) return true;
      return false;
    };

    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    SendSearchFromThePage();
    shown.clear();
    ClickStartAndWait();
    QCOMPARE(Data().qsos.Count(), 3);
    // Both detection passes had candidates to report.
    QVERIFY(wasShown("PK対象件数"));
    QVERIFY(wasShown("RS対象件数"));
    QCOMPARE(status->currentMessage(), U(" 集計完了          3／0           運用地別日計 3     "));

    // The next result page, with two of the reports, and its tally. The period changed
    // while the mode was on: the search page is pre-filled with the new one.
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{award, plain}));
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 5, 2));
    QTRY_VERIFY_WITH_TIMEOUT(C<QPushButton>("Button11")->isEnabled(), kEventWaitMs);
    QTest::mouseClick(C<QPushButton>("Button11"), Qt::LeftButton);
    SendSearchFromThePage();
    QByteArray posted;
    for (const LocalHttpServer::Request &r : server_.Requests())
      if (r.method == "POST") posted = r.body;
    QVERIFY2(posted.contains("txt_StartDate=2024%2F05%2F02"), posted.constData());
    shown.clear();
    ClickStartAndWait();
    QCOMPARE(Data().qsos.Count(), 2);
    QVERIFY(wasShown("PK対象件数"));
    QCOMPARE(status->currentMessage(), U(" 集計完了          2／0           運用地別日計 2     "));

    // Out of the mode, a logbook tally ends with its own text (" すべて完了" where
    // " 集計完了  " stood: eleven bytes each).
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 12, 31));
    ClickStartAndWait();
    QVERIFY(!Main()->LastTally().JClusterMode);
    const int rows = Data().qsos.Count();
    const int daily = static_cast<int>(Main()->Pages().dailyTallyPage->Rows().size()) - 2;
    QVERIFY(rows > 3);
    QCOMPARE(status->currentMessage(),
             QString::asprintf(" すべて完了 %8d／%-8d    運用地別日計 %-6d", rows, rows, daily));
  }

  // The page's own script chooses the first size once the pre-filled page is shown: the
  // search page looked right, yet the browser sent 25 lines per page, and the result page
  // says so. A search sent with 1000 after it is not warned about.
  void whatTheBrowserSentDecidesTheWarning() {
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{}));
    const QString chooseFirst = QString::fromUtf8(
        QUrl::toPercentEncoding(U("<script>document.forms[0].ddl_Lines.selectedIndex = 0;</script>")));
    QStatusBar *status = C<QStatusBar>("StatusBar1");
    const struct {
      QString address;
      const char *sent, *status;
    } kSearches[] = {
        {server_.Url(QStringLiteral("/search?after=") + chooseFirst), "ddl_Lines=25",
         " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
         "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。"},
        {server_.Url(QStringLiteral("/search")), "ddl_Lines=1000",
         " Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。"},
    };
    for (const auto &search : kSearches) {
      C<QLineEdit>("Edit_JClusterURL")->setText(search.address);
      QCheckBox *mode = C<QCheckBox>("CheckBox48");
      if (!mode->isChecked())
        QTest::mouseClick(mode, Qt::LeftButton);
      else
        QTest::mouseClick(C<QPushButton>("Button11"), Qt::LeftButton);
      SendSearchFromThePage();
      if (QTest::currentTestFailed()) return;
      QByteArray posted;
      for (const LocalHttpServer::Request &r : server_.Requests())
        if (r.method == "POST") posted = r.body;
      QVERIFY2(posted.contains(search.sent), posted.constData());
      QCOMPARE(status->currentMessage(), U(search.status));
    }
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
  }

  // A search page whose own script writes the search form into an inline frame a second
  // after load, its markup in a string in double quotes: the page shown runs that script
  // as the site wrote it, the status bar says nothing of a lines list the page does not
  // show, the form appears and the search is sent from it; the result page is warned
  // about by the lines the browser sent.
  void aFormThePageScriptWritesIsSent() {
    const TestReport report{U("2024/05/04"), U("10:00"), U("JA2AAA"), U("7,025.5"), U("3101"),
                            U("岡山市"),     U("CW"),    U("35km"),   U("QRV"),     U("移動")};
    RouteJClusterSite(server_, ResultPage(std::vector<TestReport>{report}));
    C<QLineEdit>("Edit_JClusterURL")->setText(server_.Url(QStringLiteral("/search?written=double")));
    C<QLineEdit>("Edit24")->setText(U("31*\"'`${x}"));
    QStatusBar *status = C<QStatusBar>("StatusBar1");
    QCheckBox *mode = C<QCheckBox>("CheckBox48");
    if (!mode->isChecked())
      QTest::mouseClick(mode, Qt::LeftButton);
    else
      QTest::mouseClick(C<QPushButton>("Button11"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains(U("検索開始ﾎﾞﾀﾝ")), kLoad);
    QCOMPARE(status->currentMessage(), U(kSearchStatus));

    EdgeBrowser *browser = Main()->Pages().jClusterPage->SearchBrowser();
    QVERIFY(browser);
    const QString readForm = QStringLiteral(
        "(() => {"
        " if (location.protocol === 'http:' || !window.formShown) return null;"
        " const doc = document.getElementById('search').contentDocument;"
        " const form = doc && doc.readyState === 'complete' && doc.forms[0];"
        " return form ? form.elements.ddl_Lines.value : null;"
        "})()");
    QString lines;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                   lines = RunBrowserScript(*browser, readForm, kLoad);
                   return lines != QLatin1String("null");
                 },
                 kLoad),
             qPrintable(lines));
    QCOMPARE(lines, QStringLiteral("\"100\""));
    const qsizetype requestsBefore = server_.Requests().size();
    QCOMPARE(RunBrowserScript(*browser,
                              QStringLiteral("(() => { const form = document.getElementById('search')"
                                             ".contentDocument.forms[0];"
                                             " form.elements.txt_StartDate.value = '2024/05/02';"
                                             " form.elements.txt_EndDate.value = '2024/05/30';"
                                             " form.elements.btn_Search.click(); return true; })()"),
                              kLoad),
             QStringLiteral("true"));
    QTRY_VERIFY_WITH_TIMEOUT(C<QPushButton>("Button1")->isEnabled(), kLoad);
    QByteArray posted;
    const QList<LocalHttpServer::Request> &requests = server_.Requests();
    for (qsizetype i = requestsBefore; i < requests.size(); ++i)
      if (requests[i].method == "POST" && requests[i].path == "/result") posted = requests[i].body;
    QVERIFY2(posted.contains("txt_StartDate=2024%2F05%2F02&txt_EndDate=2024%2F05%2F30&ddl_Lines=100"),
             posted.constData());
    QCOMPARE(status->currentMessage(), U(kResultCutStatus));
    QTest::mouseClick(mode, Qt::LeftButton);
  }
};

int main(int argc, char **argv) {
  PrepareEdgeBrowserEngine();
  QApplication app(argc, argv);
  JClusterWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_jcluster_window.moc"
