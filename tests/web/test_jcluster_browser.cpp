// The J-Cluster road in a real browser (Qt WebEngine, offscreen) against a local site:
// the search page opens pre-filled, the search is sent from it, the result page is
// recognised and kept, advertising requests are blocked by host, and the kept page is
// tallied into QSO rows and tally lists. Also the browser layer's own operations.
#include "BrowserTestUtil.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "JClusterSession.h"
#include "JClusterTally.h"
#include "JClusterTestPages.h"
#include "LocalHttpServer.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyRunState.h"
#include "WebTestUtil.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kLoad = kEventWaitMs;  // a first start of the engine can be slow on a busy machine

const QString kPattern = QStringLiteral("31*\"><b>");

std::vector<TestReport> Reports() {
  const TestReport first{U("2024/05/04"), U("10:00"), U("JA2AAA"), U("7,025.5"), U("愛知県-12"),
                         U("岡崎市"),     U("CW"),    U("35km"),   U("QRV"),     U("固定")};
  const TestReport second{U("2024/05/03"), U("09:00"), U("JA1ABC/1"), U("14,074.0"),        U("1001"),
                          U("千代田区"),   U("FT8"),   U("12km"),     U("a &lt; b&nbsp;c"), U("移動")};
  const TestReport third{U("2024/05/03"), U("08:00"), U("JA1ABC"), U("7,001"), U("1001"),
                         U("千代田区"),   U("CW"),    U("5km"),    U("RS-07"), U("")};
  return {first, second, third, second};  // the second is reported twice
}

QString ResultPageWithAds() {
  ResultPageParts parts;
  parts.extraBody = QStringLiteral(
      "<img src=\"http://googleads.g.doubleclick.net/pagead/ad.gif\">\n"
      "<img src=\"/pixel.gif?from=adservice\">\n"
      "<a href=\"/result?page=2\">next</a>\n");
  return ResultPage(Reports(), parts);
}

// A search page whose form's start tag stands inside a table, before its first row, and
// whose end tag stands after the last: the browser builds the form empty, and the
// controls of the rows belong to it all the same. `before` and `after` stand before and
// after the table.
QString TableSearchPage(const QString &formAttributes, const QString &before = QString(),
                        const QString &after = QString()) {
  return U("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster 検索</title></head>\n<body>\n%3"
           "<table border=\"1\"><form method=\"post\" action=\"/result\"%1>\n<tr><td>期間</td><td>"
           "<input name=\"txt_StartDate\" type=\"text\" id=\"txt_StartDate\"> ～ "
           "<input name=\"txt_EndDate\" type=\"text\" id=\"txt_EndDate\"></td></tr>\n"
           "<tr><td>表示行数</td><td><select name=\"ddl_Lines\" id=\"ddl_Lines\">%2</select></td></tr>\n"
           "<tr><td>運用地</td><td><input name=\"txt_QHT\" type=\"text\" id=\"txt_QHT\"></td></tr>\n"
           "<tr><td colspan=\"2\"><input type=\"submit\" name=\"btn_Search\" value=\"検索開始\"></td></tr>\n"
           "</form></table>\n%4</body></html>\n")
      .arg(formAttributes, DefaultLineOptions(), before, after);
}

// What an old script library (prototype.js 1.6 and 1.7) does to the built-in objects, and
// more of the same: Array.from becomes its $A, which takes no mapping function; the
// arrays' map and forEach, JSON.stringify and the document's querySelectorAll are
// replaced too. Written here in the library's manner.
const char kOldLibrary[] =
    "<script>\n"
    "function $A(iterable) {\n"
    "  if (!iterable) return [];\n"
    "  if ('toArray' in Object(iterable)) return iterable.toArray();\n"
    "  var length = iterable.length || 0, results = new Array(length);\n"
    "  while (length--) results[length] = iterable[length];\n"
    "  return results;\n"
    "}\n"
    "Array.from = $A;\n"
    "Array.prototype.map = function () { return []; };\n"
    "Array.prototype.forEach = function () {};\n"
    "JSON.stringify = function () { return '\"\"'; };\n"
    "document.querySelectorAll = function () { return []; };\n"
    "</script>\n";

// A spot ticker: a live list that adds a button every 25 ms.
const char kTicker[] =
    "<ul id=\"spots\"></ul>\n<script>setInterval(function () { var spot = document.createElement('button');"
    " spot.textContent = 'JA1ABC 7025.5'; document.getElementById('spots').appendChild(spot); }, 25);</script>\n";

// A hidden field the page adds to the search form 800 ms after load.
const char kLateField[] =
    "<script>window.addEventListener('load', function () { setTimeout(function () {"
    " var field = document.createElement('input'); field.type = 'hidden'; field.name = 'token';"
    " field.value = 'late'; document.forms[0].appendChild(field); }, 800); });</script>\n";

// A search form that the page's script nests in a form of another kind: read back, the
// browser would build the two as one form.
const char kNestedSearchPage[] =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster 検索</title></head>\n<body>\n"
    "<form id=\"login\" method=\"post\" action=\"/other\"><input name=\"user\"></form>\n"
    "<script>var search = document.createElement('form'); search.method = 'post'; search.action = '/result';\n"
    "search.innerHTML = '<input name=\"txt_StartDate\"><input name=\"txt_EndDate\">"
    "<select name=\"ddl_Lines\"><option>25</option><option>100</option><option>1000</option></select>"
    "<input name=\"txt_QHT\"><input type=\"submit\" value=\"検索開始\">';\n"
    "document.getElementById('login').appendChild(search);</script>\n</body></html>\n";

// An old search form kept in a comment, and one in a template, each with the period,
// the pattern and a list of 25 lines.
const char kOldForms[] =
    "<!-- 旧検索フォーム <form method=\"post\" action=\"/old\"><input name=\"txt_StartDate\" type=\"text\">"
    "<input name=txt_QHT><select name=\"ddl_Lines\"><option selected=\"selected\" value=\"25\">25</option>"
    "</select></form> -->\n"
    "<template id=\"old\"><form method=\"post\" action=\"/old\"><input name=\"txt_StartDate\" type=\"text\">"
    "<input name=\"txt_QHT\"><head></form></template>\n";

QVariantList ScriptArray(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).array().toVariantList(); }

}  // namespace

class JClusterBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void searchAndTallyTheResultPage();
  void everySpellingOfTheLinesListSendsAThousand();
  void theLinesListIsTheOneOfPageSizes();
  void whatIsSentDecidesTheWarning_data();
  void whatIsSentDecidesTheWarning();
  void aFormThePageScriptWritesIsLeftToIt_data();
  void aFormThePageScriptWritesIsLeftToIt();
  void olderLayoutsSendAThousand_data();
  void olderLayoutsSendAThousand();
  void aPageWhoseCopyWouldNotSendStaysTheSites();
  void largePageFromAString();
  void historyNewWindowAndZoom();

 private:
  // Runs a script and waits for its JSON result.
  QString Script(EdgeBrowser &browser, const QString &script);
  // The same in the program's world: a page's old library does not reach it.
  QString ProgramScript(EdgeBrowser &browser, const QString &script);
  // The search page of the local site: `options` in its lines list (the site's usual
  // ones when empty), `before` and `after` the list, `beforeForm` before the form; with a
  // frame ("src" or "srcdoc"), the page shows the form in an inline frame, from the
  // frame's address or written as its srcdoc, that sends the search to the top.
  struct SearchPageSpec {
    QString before{}, options{}, after{}, beforeForm{};
    QString frame{};
    int sendForm = 0;  // the form sent, counting the top page's first, then its frames'
    QString address{};  // another page of the site, by its path and query, in place of the above
    // A script expression read as a string in the pre-filled page before the form is sent.
    QString check{};
    // The page is not shown pre-filled but stays as the site's: the user chooses 1000 in
    // the lines list, as the warning says, then sends the form.
    bool asServed = false;
  };
  // What a search from that page shows and sends (the user presses the form's button),
  // and the statuses of its two pages. When the pre-filled page shows no form and no
  // control, nothing can be sent: `shownLines` says so and the rest stays empty. Callers
  // check QTest::currentTestFailed() afterwards.
  struct SentSearch {
    QString searchStatus, resultStatus;
    QString shownLines;  // what the sent form shows under the lines list's name, as JSON
    QUrlQuery fields;    // the POST
    QString checked;     // the check's value, as JSON
  };
  void SearchFrom(const SearchPageSpec &page, SentSearch &sent);

  LocalHttpServer server_;
  EngineTempDir profileDir_;
};

void JClusterBrowserTest::initTestCase() {
  QVERIFY(profileDir_.isValid());
  QVERIFY(server_.Start());
  RouteJClusterSite(server_, ResultPageWithAds());
  server_.Route("/pixel.gif", [](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.contentType = "image/gif";
    r.body = QByteArray::fromBase64("R0lGODlhAQABAAAAACwAAAAAAQABAAA=");
    return r;
  });
  // Older layouts of the search page: the form's start tag inside a table, of the page
  // or of a frame; an old form kept in a comment and one in a template beside the frame
  // that holds the real form.
  const auto page = [](QString html) {
    return [html = std::move(html)](const LocalHttpServer::Request &) {
      LocalHttpServer::Response r;
      r.body = html.toUtf8();
      return r;
    };
  };
  server_.Route("/tablesearch", page(TableSearchPage(U(" id=\"form1\""))));
  server_.Route("/tablesearchwithoutid", page(TableSearchPage(QString())));
  server_.Route("/tableframe", page(FramedSearchPage(U("/tableform"))));
  server_.Route("/tableform", page(TableSearchPage(U(" target=\"_top\""))));
  // The same after an old script library, in the page and in a frame; with an id that a
  // div has first, with an empty id; beside a spot ticker, with a field added late.
  const QString oldLibrary = U(kOldLibrary);
  server_.Route("/tablesearcholdlibrary", page(TableSearchPage(U(" id=\"form1\""), oldLibrary)));
  server_.Route("/tableframeoldlibrary",
                page(FramedSearchPage(U("/tableformoldlibrary")).replace(U("<h1>"), oldLibrary + U("<h1>"))));
  server_.Route("/tableformoldlibrary", page(TableSearchPage(U(" target=\"_top\""), oldLibrary)));
  server_.Route("/tablesearchsharedid",
                page(TableSearchPage(U(" id=\"search\""), U("<div id=\"search\">J-Cluster 検索</div>\n"))));
  server_.Route("/tablesearchemptyid", page(TableSearchPage(U(" id=\"\""))));
  server_.Route("/tablesearchticker", page(TableSearchPage(U(" id=\"form1\""), U(kTicker))));
  server_.Route("/tablesearchlatefield", page(TableSearchPage(U(" id=\"form1\""), QString(), U(kLateField))));
  server_.Route("/nestedsearch", page(U(kNestedSearchPage)));
  const QString kept = U(kOldForms);
  server_.Route("/keptframe",
                page(FramedSearchPage(U("/searchform?head=") + QString::fromLatin1(QUrl::toPercentEncoding(kept)))
                         .replace(U("<h1>"), kept + U("<h1>"))));
  server_.Route("/other", [](const LocalHttpServer::Request &request) {
    LocalHttpServer::Response r;
    r.body = "<html><body>other " + request.target + "</body></html>";
    return r;
  });
}

void JClusterBrowserTest::cleanupTestCase() { server_.Stop(); }

QString JClusterBrowserTest::Script(EdgeBrowser &browser, const QString &script) {
  return RunBrowserScript(browser, script, kLoad);
}

QString JClusterBrowserTest::ProgramScript(EdgeBrowser &browser, const QString &script) {
  return RunProgramScript(browser, script, kLoad);
}

void JClusterBrowserTest::searchAndTallyTheResultPage() {
  EdgeBrowser browser(QStringLiteral("KestovaJClusterTest"), profileDir_.path());
  browser.resize(800, 600);
  browser.show();
  JClusterState state;
  JClusterSession session(&browser, &state);
  session.SetSearchAddress(server_.Url(QStringLiteral("/search")));
  session.SetConditionsSource([] {
    JClusterPageConditions c;
    c.start = QDate(2024, 5, 1);
    c.end = QDate(2024, 5, 31);
    c.pattern = kPattern;
    return c;
  });
  QSignalSpy handled(&session, &JClusterSession::PageHandled);
  QSignalSpy statuses(&session, &JClusterSession::StatusText);
  QSignalSpy addresses(&session, &JClusterSession::AddressShown);
  QSignalSpy startButton(&session, &JClusterSession::StartButtonEnabled);
  QSignalSpy completed(&browser, &EdgeBrowser::NavigationCompleted);
  QSignalSpy blocked(&browser, &EdgeBrowser::RequestBlocked);

  // Switch into the mode: the search page is fetched once and shown pre-filled.
  QCOMPARE(session.OpenSearchPage(), server_.Url(QStringLiteral("/search")));
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kLoad);
  QCOMPARE(handled.at(0).at(0).toBool(), false);
  QCOMPARE(addresses.at(0).at(0).toString(), server_.Url(QStringLiteral("/search")));
  QCOMPARE(statuses.last().at(0).toString(), U(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。"));
  QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, kLoad);  // the search page, then the page from the string
  QVERIFY(completed.at(1).at(0).toBool());
  QCOMPARE(browser.LocationUrl(), QString());
  QCOMPARE(browser.Url().scheme(), QStringLiteral("data"));
  const QVariantList form =
      ScriptArray(Script(browser, QStringLiteral("['txt_StartDate','txt_EndDate','txt_QHT','ddl_Lines'].map("
                                                 "n => document.getElementsByName(n)[0].value)")));
  QCOMPARE(form, (QVariantList{U("2024/05/01"), U("2024/05/31"), kPattern, U("1000")}));
  QCOMPARE(startButton.count(), 0);

  // Send the search from the page: the result page loads under the site's result path.
  Script(browser, QStringLiteral("document.forms[0].submit(); true"));
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, kLoad);
  QCOMPARE(handled.at(1).at(0).toBool(), true);
  QCOMPARE(startButton.count(), 1);
  bool accessing = false;
  for (const QList<QVariant> &s : statuses) accessing |= s.at(0).toString() == U(" web2 ｱｸｾｽ中...");
  QVERIFY(accessing);
  QCOMPARE(statuses.last().at(0).toString(), U(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。"));
  const LocalHttpServer::Request *post = nullptr;
  for (const LocalHttpServer::Request &r : server_.Requests())
    if (r.method == "POST" && r.path == "/result") post = &r;
  QVERIFY(post);
  const QUrlQuery fields(QString::fromUtf8(QByteArray(post->body).replace('+', ' ')));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_StartDate"), QUrl::FullyDecoded), U("2024/05/01"));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_EndDate"), QUrl::FullyDecoded), U("2024/05/31"));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_QHT"), QUrl::FullyDecoded), kPattern);
  QCOMPARE(fields.queryItemValue(QStringLiteral("ddl_Lines"), QUrl::FullyDecoded), U("1000"));

  // The result page is shown from a string too; although its text holds "/result" and
  // "doubleclick.net", it is neither fetched again nor blocked: its advertisement is
  // blocked by host and its pixel, whose address only holds "adservice", is fetched.
  QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 4, kLoad);
  QVERIFY(completed.at(3).at(0).toBool());
  const auto pixelFetched = [this] {
    for (const LocalHttpServer::Request &r : server_.Requests())
      if (r.target == "/pixel.gif?from=adservice") return true;
    return false;
  };
  QTRY_VERIFY_WITH_TIMEOUT(!blocked.isEmpty(), kLoad);
  QTRY_VERIFY_WITH_TIMEOUT(pixelFetched(), kLoad);
  // A read would have begun as the page completed: the session handles a page once its
  // read script has answered, and the browser answers the scripts of a page's world in
  // the order they were run. A script run in that world from here comes back after it.
  QCOMPARE(ProgramScript(browser, QStringLiteral("true")), QStringLiteral("true"));
  QCOMPARE(handled.count(), 2);
  for (const QList<QVariant> &b : blocked) QCOMPARE(b.at(0).toUrl().host(), U("googleads.g.doubleclick.net"));

  // The tally of the kept page.
  QsoList store(nullptr);
  TallyRunState tallyState;
  const RoadStationDirectory stations = TestRoadStations();
  JClusterTallyInputs inputs;
  inputs.roadStations = &stations;
  inputs.lists.daily.code.roadStations = true;
  inputs.lists.notOperated.byEdit = true;
  inputs.lists.notOperated.prefecturePattern = "20*";
  inputs.lists.notOperated.roadStations = true;
  inputs.lists.roadStationLines = {S("□20愛知県-012,道の駅 十二,2312,岡崎市12"),
                                   S("□20愛知県-013,道の駅 十三,2314,岡崎市13")};
  inputs.lists.today = QDate(2024, 6, 1);
  const JClusterTallyResult result = RunJClusterTally(state.JClusterPageLines, store, inputs, tallyState);
  QCOMPARE(result.outcome, JClusterTallyOutcome::Done);
  QCOMPARE(store.Count(), 3);
  QCOMPARE(result.rowCount, 3);
  const struct {
    const char *no, *time, *call, *freq, *mode, *rmk1, *rmk2, *extr, *qsos;
  } kRows[] = {
      {"      1", "08:00", "JA1ABC", "7.0010", "CW", "RS-07", "千代田区 #1001/RS7", "1001/07", "    2 JA1ABC       1"},
      {"      2", "09:00", "JA1ABC/1", "14.0740", "FT8", "a < b c 移動", "千代田区 #1001", "1001",
       "    2 JA1ABC       2"},
      {"      3", "10:00", "JA2AAA", "7.0255", "CW", "RS12 QRV 固定", "#2312/RS12 岡崎市", "2312/12",
       "    1 JA2AAA       1"},
  };
  for (int i = 0; i < 3; ++i) {
    const QsoRow &row = store.GetRow(i);
    QCOMPARE(QByteArray(row.GetNo()), QByteArray(kRows[i].no));
    QCOMPARE(Cp932Decode(row.ColumnView(TIME2)), U(kRows[i].time));
    QCOMPARE(Cp932Decode(row.ColumnView(CALLS)), U(kRows[i].call));
    QCOMPARE(Cp932Decode(row.ColumnView(FREQ)), U(kRows[i].freq));
    QCOMPARE(Cp932Decode(row.ColumnView(MODE)), U(kRows[i].mode));
    QCOMPARE(Cp932Decode(row.ColumnView(RMK1)), U(kRows[i].rmk1));
    QCOMPARE(Cp932Decode(row.ColumnView(RMK2)), U(kRows[i].rmk2));
    QCOMPARE(Cp932Decode(row.ColumnView(EXTR)), U(kRows[i].extr));
    QCOMPARE(Cp932Decode(row.ColumnView(QSOS)), U(kRows[i].qsos));
  }
  // Daily rows per place and date; station 013 of the chosen prefecture has no report.
  QStringList daily, places;
  for (const TallyItem &item : result.lists.daily) daily << Cp932Decode(item.Text(TcCode));
  for (const TallyItem &item : result.lists.places) places << Cp932Decode(item.Text(TcCode));
  QCOMPARE(daily, (QStringList{U("1001/07"), U("1001"), U("2312/12"), QString(), QString()}));
  QVERIFY(places.contains(U("2314/13")));
  QVERIFY(places.contains(U("2312/12")));
  QVERIFY(!daily.contains(U("2314/13")));
  QCOMPARE(result.status, S(" 集計完了          3／0           運用地別日計 3     "));
}

void JClusterBrowserTest::SearchFrom(const SearchPageSpec &page, SentSearch &sent) {
  EdgeBrowser browser(QStringLiteral("KestovaJClusterLines"), profileDir_.path());
  browser.resize(800, 600);
  browser.show();
  JClusterState state;
  JClusterSession session(&browser, &state);
  QUrlQuery query;
  const auto add = [&query](const char *key, const QString &value) {
    query.addQueryItem(QString::fromLatin1(key), QString::fromUtf8(QUrl::toPercentEncoding(value)));
  };
  add("lines", page.options);
  add("before", page.before);
  add("after", page.after);
  add("head", page.beforeForm);
  if (!page.frame.isEmpty()) add("frame", page.frame);
  session.SetSearchAddress(page.address.isEmpty()
                               ? server_.Url(QStringLiteral("/search?") + query.toString(QUrl::FullyEncoded))
                               : server_.Url(page.address));
  session.SetConditionsSource([] {
    JClusterPageConditions c;
    c.start = QDate(2024, 5, 1);
    c.end = QDate(2024, 5, 31);
    return c;
  });
  QSignalSpy handled(&session, &JClusterSession::PageHandled);
  QSignalSpy statuses(&session, &JClusterSession::StatusText);
  const qsizetype requestsBefore = server_.Requests().size();
  session.OpenSearchPage();
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kLoad);
  sent.searchStatus = statuses.last().at(0).toString();
  // Once the pre-filled page (shown from a string, not over http, and no blank page
  // before it) has loaded with its frames: what the form to send shows under the lines
  // list's name, and its button pressed in the same step. A page that stays as the
  // site's is read over http, and its 1000 chosen before the button is pressed. Run in
  // the program's world, where an old library of the page does not reach.
  const QString shownPage =
      page.asServed ? QStringLiteral("location.protocol !== 'http:'") : QStringLiteral("location.protocol === 'http:'");
  const QString choose =
      page.asServed ? QStringLiteral(" for (const c of controls) if (c.name === 'ddl_Lines') c.value = '1000';")
                    : QString();
  const QString readAndSend =
      QStringLiteral(
          "(() => {"
          " if (%2 || !document.title.startsWith('J-Cluster')"
          "     || document.readyState !== 'complete') return null;"
          " const docs = [document];"
          " for (const frame of document.querySelectorAll('iframe'))"
          "  if (frame.contentDocument) docs.push(frame.contentDocument);"
          " const forms = docs.flatMap(d => Array.from(d.forms));"
          " if (forms.length === 0)"
          "  return document.querySelector('input, select, button') ? 'controls without a form' : 'no form';"
          " const form = forms[%1], controls = Array.from(form.elements);"
          " const shown = controls.filter(c => c.name === 'ddl_Lines').map(c => c.value).join('&');"
          "%3"
          " const button = controls.find(c => c.type === 'submit');"
          " button ? button.click() : form.requestSubmit();"
          " return shown;"
          "})()")
          .arg(page.sendForm)
          .arg(shownPage, choose);
  if (!page.check.isEmpty()) {
    const QString check = QStringLiteral(
                              "(() => {"
                              " if (%2 || !document.title.startsWith('J-Cluster')"
                              "     || document.readyState !== 'complete') return null;"
                              " return String(%1);"
                              "})()")
                              .arg(page.check, shownPage);
    const bool checked = QTest::qWaitFor(
        [&] {
          sent.checked = ProgramScript(browser, check);
          return sent.checked.startsWith(u'"');
        },
        kLoad);
    QVERIFY2(checked, qPrintable(sent.checked));
  }
  // Not a QTRY macro: that evaluates its expression once more after it holds, and this
  // one sends the form.
  const bool formSent = QTest::qWaitFor(
      [&] {
        sent.shownLines = ProgramScript(browser, readAndSend);
        return sent.shownLines.startsWith(u'"');
      },
      kLoad);
  QVERIFY2(formSent, qPrintable(sent.shownLines));
  if (sent.shownLines == QLatin1String("\"no form\"") ||
      sent.shownLines == QLatin1String("\"controls without a form\""))
    return;
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, kLoad);
  sent.resultStatus = statuses.last().at(0).toString();
  const LocalHttpServer::Request *post = nullptr;
  const QList<LocalHttpServer::Request> &requests = server_.Requests();
  for (qsizetype i = requestsBefore; i < requests.size(); ++i)
    if (requests[i].method == "POST" && requests[i].path == "/result") post = &requests[i];
  QVERIFY(post);
  sent.fields = QUrlQuery(QString::fromUtf8(QByteArray(post->body).replace('+', ' ')));
}

void JClusterBrowserTest::everySpellingOfTheLinesListSendsAThousand() {
  // The page is read back from the browser in its own spelling (a bare `selected`
  // becomes `selected=""`); whatever the site wrote, the search goes out with 1000 lines.
  const char *const kOptions[] = {
      "<option selected value=\"25\">25</option><option value=\"100\">100</option>"
      "<option value=\"1000\">1000</option>",
      "<OPTION VALUE=100>100</OPTION><OPTION VALUE=500 SELECTED>500</OPTION><OPTION VALUE=1000>1000</OPTION>",
      "<option value=\"25\">25</option><option value=\"100\">100</option><option value=\"1000\">1000</option>",
      // Largest first, with texts of their own: the mark on 25 comes after the 1000.
      "<option value=\"1000\">1000件</option><option value=\"500\">500件</option><option value=\"100\">100件</option>"
      "<option selected value=\"25\">25件</option>",
  };
  for (const char *options : kOptions) {
    SentSearch sent;
    SearchFrom({.options = U(options)}, sent);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(sent.searchStatus, U(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。"));
    QCOMPARE(sent.shownLines, QStringLiteral("\"1000\""));
    QCOMPARE(sent.fields.queryItemValue(QStringLiteral("ddl_Lines"), QUrl::FullyDecoded), U("1000"));
  }
}

void JClusterBrowserTest::theLinesListIsTheOneOfPageSizes() {
  // What the site gets is what the browser sends; the statuses must say whether that
  // gives all reports. A disabled option is never sent, another select that offers
  // sizes is not the lines list, nor is one that sends numbers and shows names, and a
  // list may send codes for the sizes it shows. A list in a comment is none, and one in
  // a disabled fieldset or in another form than the one sent is not sent at all. A list
  // in a datalist is sent (the site takes the last value of a name), and a comment left
  // open before the form leaves nothing to send.
  const char *const kOffersThousand =
      "<option selected value=\"25\">25</option><option value=\"100\">100</option><option value=\"1000\">1000</option>";
  // Road stations sent as numbers and shown by name: station 1000 is no page size.
  static const QByteArray kStations = StationSelect(1200).toUtf8();
  static const QByteArray kPaddedStations = StationSelect(1200, 5).toUtf8();
  static const QByteArray kNumberedStations = StationSelect(1200, 1, StationText::NumberThenName).toUtf8();
  static const QByteArray kStationsWithNumbers = StationSelect(1200, 1, StationText::NameWithNumber).toUtf8();
  const struct {
    const char *name, *before, *options;
    // The select fields of the POST, a name as often as it is sent (its values in the
    // order sent); a name alone: not sent. nullptr: the page shows no form and no control.
    const char *sent;
    bool cut;                     // warned on both pages (on the search page only, when nothing can be sent)
    const char *after = "";       // markup after the lines list
    const char *beforeForm = "";  // markup before the search form
    const char *frame = "";       // the form in an inline frame: "src", "srcdoc"
  } kCases[] = {
      {"a disabled 1000", "",
       "<option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"500\">500</option><option value=\"1000\" disabled=\"disabled\">1000</option>",
       "ddl_Lines=100", true},
      {"another select of sizes before the lines list",
       "<select name=\"ddl_Age\"><option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"500\">500</option></select>\n",
       "<option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"500\">500</option><option value=\"1000\">1000</option>",
       "ddl_Age=100&ddl_Lines=1000", false},
      {"codes as values, sizes as texts", "",
       "<option value=\"1\">25</option><option value=\"2\">100</option><option value=\"3\">500</option>"
       "<option value=\"4\">1000</option>",
       "ddl_Lines=4", false},
      {"an old list in a comment before the lines list",
       "<!-- 旧版 <select name=\"lines_old\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select> -->\n",
       kOffersThousand, "ddl_Lines=1000", false},
      {"the lines list in a disabled fieldset", "<fieldset disabled><legend>表示件数</legend>", kOffersThousand,
       "ddl_Lines", true, "</fieldset>"},
      {"the lines list in a second form after the search form",
       "</form>\n<form method=\"post\" action=\"/other\" id=\"form2\">\n", kOffersThousand, "ddl_Lines", true},
      {"grouped digits in the texts", "",
       "<option value=\"1\">25件</option><option selected value=\"2\">100件</option><option value=\"3\">500件</option>"
       "<option value=\"4\">1,000件</option>",
       "ddl_Lines=4", false},
      {"sizes only in labels", "",
       "<option value=\"1\" label=\"25\"></option><option value=\"2\" label=\"100\"></option>"
       "<option value=\"3\" label=\"1000\"></option>",
       "ddl_Lines=3", false},
      {"sizes other than the site's usual ones, without 1000", "",
       "<option value=\"50\">50</option><option value=\"500\">500</option><option value=\"2000\">2000</option>",
       "ddl_Lines=50", true},
      {"1200 road stations numbered from 1 before the lines list", kStations.constData(), kOffersThousand,
       "ddl_Station=1&ddl_Lines=1000", false},
      {"the same road stations numbered 00001 to 01200", kPaddedStations.constData(), kOffersThousand,
       "ddl_Station=00001&ddl_Lines=1000", false},
      {"the same road stations after the lines list", "", kOffersThousand, "ddl_Lines=1000&ddl_Station=1", false,
       kStations.constData()},
      {"the same road stations shown as \"0001 道の駅 あい\"", kNumberedStations.constData(), kOffersThousand,
       "ddl_Station=1&ddl_Lines=1000", false},
      {"the same road stations shown as \"道の駅 あい 1号\"", kStationsWithNumbers.constData(), kOffersThousand,
       "ddl_Station=1&ddl_Lines=1000", false},
      // A select inside a datalist is still one of the form's controls.
      {"an old lines list of the same name in a datalist before the lines list",
       "<datalist id=\"old\"><select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select></datalist>\n",
       kOffersThousand, "ddl_Lines=1000&ddl_Lines=1000", false},
      {"an old lines list of the same name in a datalist, without 1000",
       "<datalist id=\"old\"><select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"100\">100</option></select></datalist>\n",
       kOffersThousand, "ddl_Lines=25&ddl_Lines=1000", true},
      {"a comment left open before the form", "", kOffersThousand, nullptr, true, "", "<!-- 旧版の検索フォーム\n"},
      // A script left open swallows the form the same way, its markup handed back in a
      // script that never ran.
      {"a script left open before the form", "", kOffersThousand, nullptr, true, "", "<script>var kept = 1;\n"},
      // The page's tag holds the frame's markup as the site wrote it; what the frame shows
      // and sends decides.
      {"a srcdoc frame whose lines list lies in a comment", "<!-- ", kOffersThousand, "ddl_Lines", true, " -->", "",
       "srcdoc"},
      {"a srcdoc frame whose 1000 is disabled", "",
       "<option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"1000\" disabled>1000</option>",
       "ddl_Lines=100", true, "", "", "srcdoc"},
  };
  for (const auto &c : kCases) {
    SentSearch sent;
    SearchFrom({U(c.before), U(c.options), U(c.after), U(c.beforeForm), U(c.frame)}, sent);
    QVERIFY2(!QTest::currentTestFailed(), c.name);
    const QString what = U(c.name) + QStringLiteral(": ") + sent.shownLines + QStringLiteral(" sent ") +
                         sent.fields.toString(QUrl::FullyDecoded) + QStringLiteral(", statuses ") + sent.searchStatus +
                         QStringLiteral(" / ") + sent.resultStatus;
    QVERIFY2(sent.searchStatus == U(c.cut ? kSearchCutStatus : kSearchStatus), qPrintable(what));
    if (!c.sent) {
      QVERIFY2(sent.shownLines == QLatin1String("\"no form\""), qPrintable(what));
      continue;
    }
    std::map<QString, QStringList> want;
    for (const QString &field : U(c.sent).split(u'&')) {
      const qsizetype equals = field.indexOf(u'=');
      QStringList &values = want[field.left(equals < 0 ? field.size() : equals)];
      if (equals >= 0) values << field.mid(equals + 1);
    }
    for (const auto &[name, values] : want)
      QVERIFY2(sent.fields.allQueryItemValues(name, QUrl::FullyDecoded) == values, qPrintable(what));
    QVERIFY2(sent.resultStatus == U(c.cut ? kResultCutStatus : kResultStatus), qPrintable(what));
  }
}

void JClusterBrowserTest::whatIsSentDecidesTheWarning_data() {
  // The site's scripts run again in the pre-filled page and may undo the 1000 after it
  // was shown, or add to what the form sends; a page may offer the search twice, or in an
  // inline frame. Every search form is filled, and the result page is warned about by
  // what the browser really sent.
  QTest::addColumn<QString>("after");      // markup after the lines list
  QTest::addColumn<QString>("frame");      // the form in an inline frame: "src", "srcdoc"
  QTest::addColumn<int>("sendForm");       // which form is sent
  QTest::addColumn<QStringList>("lines");  // the values of ddl_Lines in the POST
  QTest::addColumn<bool>("searchWarned");  // the search page is warned about
  QTest::addColumn<bool>("resultWarned");  // the result page is warned about

  const QString chooseFirst = U("<script>document.getElementById('ddl_Lines').selectedIndex = 0;</script>");
  // A second search form after the first, with the period, a lines list and (from the
  // page's own markup after it) the pattern and the button.
  const auto secondForm = [](const char *options) {
    return U("</form>\n<form method=\"post\" action=\"/result\" id=\"form2\">\n"
             "<input name=\"txt_StartDate\" type=\"text\">\n<input name=\"txt_EndDate\" type=\"text\">\n"
             "<select name=\"ddl_Lines\">") +
           U(options) + U("</select>");
  };
  const QStringList thousand{U("1000")}, first{U("25")}, both{U("1000"), U("25")};
  QTest::newRow("a script chooses the first size") << chooseFirst << QString() << 0 << first << false << true;
  QTest::newRow("a script adds a second list as the search is sent")
      << U("<script>document.forms[0].addEventListener('submit', () => {"
           " const list = document.createElement('select'); list.name = 'ddl_Lines';"
           " list.add(new Option('25', '25')); document.forms[0].append(list); });</script>")
      << QString() << 0 << both << false << true;
  QTest::newRow("a script fills the list anew")
      << U("<script>const list = document.getElementById('ddl_Lines'); list.innerHTML = '';"
           " for (const n of [25, 100, 500, 1000]) list.add(new Option(n, n));</script>")
      << QString() << 0 << first << false << true;
  QTest::newRow("a handler adds a value as the form is sent")
      << U("<script>document.forms[0].addEventListener('formdata',"
           " event => event.formData.append('ddl_Lines', '25'));</script>")
      << QString() << 0 << both << false << true;
  QTest::newRow("two search forms, the second sent")
      << secondForm("<option selected value=\"25\">25</option><option value=\"1000\">1000</option>") << QString() << 1
      << thousand << false << false;
  QTest::newRow("two search forms, the second without 1000, the first sent")
      << secondForm("<option selected value=\"25\">25</option><option value=\"100\">100</option>") << QString() << 0
      << thousand << true << false;
  QTest::newRow("the search form in a frame") << QString() << U("src") << 0 << thousand << false << false;
  QTest::newRow("the search form in a frame whose script chooses the first size")
      << chooseFirst << U("src") << 0 << first << false << true;
  // The frame's markup stands in the page's tag too, as it was before the fill: the frame
  // is judged by what it shows.
  QTest::newRow("the search form written into a frame as its srcdoc")
      << QString() << U("srcdoc") << 0 << thousand << false << false;
  QTest::newRow("the search form in a srcdoc whose script chooses the first size")
      << chooseFirst << U("srcdoc") << 0 << first << false << true;
}

void JClusterBrowserTest::whatIsSentDecidesTheWarning() {
  QFETCH(QString, after);
  QFETCH(QString, frame);
  QFETCH(int, sendForm);
  QFETCH(QStringList, lines);
  QFETCH(bool, searchWarned);
  QFETCH(bool, resultWarned);
  SentSearch sent;
  SearchFrom({.after = after, .frame = frame, .sendForm = sendForm}, sent);
  if (QTest::currentTestFailed()) return;
  const QString what = sent.shownLines + QStringLiteral(" sent ") + sent.fields.toString(QUrl::FullyDecoded) +
                       QStringLiteral(", statuses ") + sent.searchStatus + QStringLiteral(" / ") + sent.resultStatus;
  QVERIFY2(sent.fields.allQueryItemValues(QStringLiteral("ddl_Lines")) == lines, qPrintable(what));
  // The form sent was filled, wherever it lay.
  QVERIFY2(sent.fields.queryItemValue(QStringLiteral("txt_StartDate"), QUrl::FullyDecoded) == U("2024/05/01"),
           qPrintable(what));
  QVERIFY2(sent.fields.queryItemValue(QStringLiteral("txt_EndDate"), QUrl::FullyDecoded) == U("2024/05/31"),
           qPrintable(what));
  QCOMPARE(sent.searchStatus, searchWarned ? U(kSearchCutStatus) : U(kSearchStatus));
  QCOMPARE(sent.resultStatus, resultWarned ? U(kResultCutStatus) : U(kResultStatus));
}

void JClusterBrowserTest::aFormThePageScriptWritesIsLeftToIt_data() {
  // The page's script writes the search form into a frame a second after load: the
  // pre-fill reads the page before the form is there and must not touch the markup the
  // script holds, however it holds it (the pattern below, written into a string of
  // any quoting, would end it early, and so would the base element's quotes).
  QTest::addColumn<QString>("written");  // ScriptWrittenSearchPage's layout, as the site's query names it
  QTest::addColumn<QString>("method");
  QTest::newRow("a string in single quotes") << U("single") << U("post");
  QTest::newRow("a string in double quotes") << U("double") << U("post");
  QTest::newRow("a template literal") << U("template") << U("post");
  QTest::newRow("a string in an event handler, sent by GET") << U("handler") << U("get");
  QTest::newRow("a JSON data block") << U("json") << U("get");
  QTest::newRow("base64") << U("base64") << U("post");
}

void JClusterBrowserTest::aFormThePageScriptWritesIsLeftToIt() {
  QFETCH(QString, written);
  QFETCH(QString, method);
  EdgeBrowser browser(QStringLiteral("KestovaJClusterWritten"), profileDir_.path());
  browser.resize(800, 600);
  browser.show();
  JClusterState state;
  JClusterSession session(&browser, &state);
  session.SetSearchAddress(server_.Url(QStringLiteral("/search?written=%1&method=%2").arg(written, method)));
  session.SetConditionsSource([] {
    JClusterPageConditions c;
    c.start = QDate(2024, 5, 1);
    c.end = QDate(2024, 5, 31);
    c.pattern = U("31*'`\"><b>${x}");
    return c;
  });
  QSignalSpy handled(&session, &JClusterSession::PageHandled);
  QSignalSpy statuses(&session, &JClusterSession::StatusText);
  const qsizetype requestsBefore = server_.Requests().size();
  session.OpenSearchPage();
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 1, kLoad);
  // The page holds no list when it is handled: nothing is said about one.
  QCOMPARE(statuses.last().at(0).toString(), U(kSearchStatus));

  // The shown page's own script writes the form as the site wrote it: no field filled,
  // the site's 100 lines chosen.
  const QString readForm = QStringLiteral(
      "(() => {"
      " if (location.protocol === 'http:' || !window.formShown) return null;"
      " const doc = document.getElementById('search').contentDocument;"
      " const form = doc && doc.readyState === 'complete' && doc.forms[0];"
      " return form ? ['txt_StartDate', 'txt_EndDate', 'txt_QHT', 'ddl_Lines'].map(n => form.elements[n].value) : null;"
      "})()");
  QString shown;
  const bool appeared = QTest::qWaitFor(
      [&] {
        shown = Script(browser, readForm);
        return shown.startsWith(u'[');
      },
      kLoad);
  QVERIFY2(appeared, qPrintable(U("the form did not appear: ") + shown));
  QCOMPARE(ScriptArray(shown), (QVariantList{QString(), QString(), QString(), U("100")}));

  // The user fills it in and sends it: the site gets what was typed, by the form's
  // method, and the result page is warned about the 100 lines the browser sent.
  QCOMPARE(
      Script(browser, QStringLiteral("(() => { const form = document.getElementById('search').contentDocument.forms[0];"
                                     " form.elements.txt_StartDate.value = '2024/05/02';"
                                     " form.elements.txt_EndDate.value = '2024/05/30';"
                                     " form.elements.txt_QHT.value = '20*';"
                                     " form.elements.btn_Search.click(); return true; })()")),
      QStringLiteral("true"));
  QTRY_COMPARE_WITH_TIMEOUT(handled.count(), 2, kLoad);
  QCOMPARE(handled.at(1).at(0).toBool(), true);
  QCOMPARE(statuses.last().at(0).toString(), U(kResultCutStatus));
  const LocalHttpServer::Request *search = nullptr;
  const QList<LocalHttpServer::Request> &requests = server_.Requests();
  for (qsizetype i = requestsBefore; i < requests.size(); ++i)
    if (requests[i].path == "/result") search = &requests[i];
  QVERIFY(search);
  QCOMPARE(QString::fromLatin1(search->method), method.toUpper());
  const QByteArray encoded = method == QLatin1String("get")
                                 ? QUrl(QString::fromLatin1(search->target)).query(QUrl::FullyEncoded).toLatin1()
                                 : search->body;
  const QUrlQuery fields(QString::fromUtf8(QByteArray(encoded).replace('+', ' ')));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_StartDate"), QUrl::FullyDecoded), U("2024/05/02"));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_EndDate"), QUrl::FullyDecoded), U("2024/05/30"));
  QCOMPARE(fields.queryItemValue(QStringLiteral("txt_QHT"), QUrl::FullyDecoded), U("20*"));
  QCOMPARE(fields.queryItemValue(QStringLiteral("ddl_Lines"), QUrl::FullyDecoded), U("100"));
}

void JClusterBrowserTest::olderLayoutsSendAThousand_data() {
  // Layouts of older sites that the page read back from the browser does not write as
  // they were: each search goes out filled, with 1000 lines, and neither page is warned
  // about. A script that opened "<!--" and wrote a script tag in a string runs as it
  // ran on the site (the strings after it, "<head>" and " name=txt_QHT", untouched: it
  // marks the form as it ran, in a text field's value, which the page read back does not
  // carry over). The old forms of a comment and a template stay as they
  // were, and only the real form is built.
  QTest::addColumn<QString>("address");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("check");  // a script expression on the pre-filled page
  QTest::addColumn<QString>("checked");
  QTest::addColumn<QStringList>("sentToo");  // further fields of the POST, name=value
  QTest::newRow("a form whose start tag stands in a table")
      << U("/tablesearch") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same without an id")
      << U("/tablesearchwithoutid") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same in a frame") << U("/tableframe") << QString() << QString() << QString() << QString()
                                       << QStringList();
  // The program reads and fills the page in a world of its own, and the browser says which
  // form each control has in the same step as it hands back the page.
  QTest::newRow("the same after an old library's Array.from and more")
      << U("/tablesearcholdlibrary") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same in a frame, the old library in the frame and the page")
      << U("/tableframeoldlibrary") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same, the form's id a div's before it")
      << U("/tablesearchsharedid") << QString() << QString() << U("document.getElementById('search').tagName")
      << U("\"DIV\"") << QStringList();
  QTest::newRow("the same with an empty id")
      << U("/tablesearchemptyid") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same beside a spot ticker that adds a button every 25 ms")
      << U("/tablesearchticker") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("the same with a hidden field added 800 ms after load")
      << U("/tablesearchlatefield") << QString() << QString() << QString() << QString() << QStringList();
  QTest::newRow("a script that wrote a script tag inside \"<!--\"")
      << QString() << U("<input type=\"text\" name=\"ran\" id=\"ran\" value=\"no\">\n")
      << U("<script><!--\nvar ad = \"<script src='/ad.js'></script>\";\nvar head = \"<head>\", field = ' "
           "name=txt_QHT';\n"
           "document.getElementById('ran').value = head === '<head>' && field === ' name=txt_QHT' ? 'yes' : head;\n"
           "//--></script>\n")
      << QString() << QString() << QStringList{U("ran=yes")};
  const QString builtForms =
      U("[document, ...Array.from(document.querySelectorAll('iframe'), f => f.contentDocument)].map(d => {"
        " const comments = d.createTreeWalker(d, NodeFilter.SHOW_COMMENT); let filled = 0;"
        " while (comments.nextNode()) if (/2024\\/05|<base/.test(comments.currentNode.data)) ++filled;"
        " for (const t of d.querySelectorAll('template')) if (/2024\\/05|<base/.test(t.innerHTML)) ++filled;"
        " return d.forms.length + ' forms, ' + filled + ' filled';"
        "}).join('; ')");
  QTest::newRow("old forms in a comment and a template beside the frame's form")
      << U("/keptframe") << QString() << QString() << builtForms << U("\"0 forms, 0 filled; 1 forms, 0 filled\"")
      << QStringList();
}

void JClusterBrowserTest::olderLayoutsSendAThousand() {
  QFETCH(QString, address);
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(QString, check);
  QFETCH(QString, checked);
  QFETCH(QStringList, sentToo);
  SentSearch sent;
  SearchFrom({.before = before, .after = after, .address = address, .check = check}, sent);
  if (QTest::currentTestFailed()) return;
  const QString what = sent.shownLines + QStringLiteral(" sent ") + sent.fields.toString(QUrl::FullyDecoded) +
                       QStringLiteral(", statuses ") + sent.searchStatus + QStringLiteral(" / ") + sent.resultStatus;
  QCOMPARE(sent.checked, checked);
  QVERIFY2(sent.shownLines == QLatin1String("\"1000\""), qPrintable(what));
  QStringList fields{U("txt_StartDate=2024/05/01"), U("txt_EndDate=2024/05/31"), U("ddl_Lines=1000")};
  for (const QString &field : fields + sentToo) {
    const QString name = field.section(u'=', 0, 0);
    QVERIFY2(sent.fields.allQueryItemValues(name, QUrl::FullyDecoded) == QStringList{field.section(u'=', 1)},
             qPrintable(field + U(": ") + what));
  }
  QVERIFY2(sent.searchStatus == U(kSearchStatus), qPrintable(what));
  QVERIFY2(sent.resultStatus == U(kResultStatus), qPrintable(what));
}

// The page's script nests its search form in another form: a copy read back would build
// one form of the two and send the search to the other form's address. The page stays
// the site's, the status says to choose 1000 and send, and doing so sends the search.
void JClusterBrowserTest::aPageWhoseCopyWouldNotSendStaysTheSites() {
  SentSearch sent;
  SearchFrom({.sendForm = 1, .address = U("/nestedsearch"), .asServed = true}, sent);
  if (QTest::currentTestFailed()) return;
  const QString what = sent.shownLines + QStringLiteral(" sent ") + sent.fields.toString(QUrl::FullyDecoded) +
                       QStringLiteral(", statuses ") + sent.searchStatus + QStringLiteral(" / ") + sent.resultStatus;
  QVERIFY2(sent.searchStatus == U(kSearchCutStatus), qPrintable(what));
  QVERIFY2(sent.shownLines == QLatin1String("\"25\""), qPrintable(what));
  QVERIFY2(sent.fields.allQueryItemValues(QStringLiteral("ddl_Lines")) == QStringList{U("1000")}, qPrintable(what));
  QVERIFY2(sent.fields.queryItemValue(QStringLiteral("txt_StartDate")).isEmpty(), qPrintable(what));  // unfilled
  QVERIFY2(!sent.fields.hasQueryItem(QStringLiteral("user")), qPrintable(what));
  QVERIFY2(sent.resultStatus == U(kResultStatus), qPrintable(what));
}

void JClusterBrowserTest::largePageFromAString() {
  EdgeBrowser browser{QString()};
  QSignalSpy completed(&browser, &EdgeBrowser::NavigationCompleted);
  // 2.7 MB once percent-encoded for a data: address (nine bytes a character); hidden,
  // so that the engine does not lay out one huge line.
  const QString filler = QString(U("道の駅")).repeated(100000);
  browser.NavigateToString(QStringLiteral("<html><body><p id=\"n\">") + QString::number(filler.size()) +
                           QStringLiteral("</p><p id=\"t\" hidden>") + filler + QStringLiteral("</p></body></html>"));
  QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, kLoad);
  QVERIFY(completed.at(0).at(0).toBool());
  QCOMPARE(browser.Url().scheme(), U("kestova-page"));
  QCOMPARE(browser.LocationUrl(), QString());
  QCOMPARE(Script(browser, QStringLiteral("document.getElementById('t').textContent.length")),
           QString::number(filler.size()));
}

void JClusterBrowserTest::historyNewWindowAndZoom() {
  EdgeBrowser browser{QString()};
  QSignalSpy completed(&browser, &EdgeBrowser::NavigationCompleted);
  QSignalSpy newWindows(&browser, &EdgeBrowser::NewWindowRequested);
  QSignalSpy zoom(&browser, &EdgeBrowser::ZoomFactorChanged);
  browser.Navigate(server_.Url(QStringLiteral("/other?a")));
  QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, kLoad);
  browser.Navigate(server_.Url(QStringLiteral("/other?b")));
  QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 2, kLoad);
  QVERIFY(browser.CanGoBack());
  browser.GoBack();
  QTRY_COMPARE_WITH_TIMEOUT(browser.LocationUrl(), server_.Url(QStringLiteral("/other?a")), kLoad);
  QVERIFY(browser.CanGoForward());

  // A page asking for a new window gets this view.
  browser.ExecuteScript(QStringLiteral("window.open('/other?c'); true"));
  QTRY_COMPARE_WITH_TIMEOUT(newWindows.count(), 1, kLoad);
  QTRY_COMPARE_WITH_TIMEOUT(browser.LocationUrl(), server_.Url(QStringLiteral("/other?c")), kLoad);

  browser.SetZoomFactor(1.25);
  QCOMPARE(browser.ZoomFactor(), 1.25);
  QCOMPARE(zoom.count(), 1);
}

int main(int argc, char **argv) {
  PrepareOffscreenBrowserTest();
  QApplication app(argc, argv);
  JClusterBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_jcluster_browser.moc"
