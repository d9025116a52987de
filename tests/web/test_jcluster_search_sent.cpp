// J-Cluster searches as the browser sends them and search forms in frames, without a
// browser: the reports of the form watch read and judged, the warning they decide, and
// the pre-fill of a search form that lives in an inline frame.
#include "Cp932.h"
#include "HtmlForms.h"
#include "JClusterPageHandling.h"
#include "JClusterTestPages.h"
#include "SentForms.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

namespace {

const QDate kStart(2024, 5, 1);
const QDate kEnd(2024, 5, 31);
const JClusterPageConditions kConditions{kStart, kEnd, U("31*"), U("https://jc.example/search")};
const QString kToken = U("kestova-sent-0123456789abcdef:");

// The lines list as the watch reports it: 25, 100 and 1000, 25 chosen.
const char *const kLines = R"({"name":"ddl_Lines","disabled":false,"multiple":false,"listBox":false,"options":[)"
                           R"({"value":"25","label":"25","disabled":false,"selected":true},)"
                           R"({"value":"100","label":"100","disabled":false,"selected":false},)"
                           R"({"value":"1000","label":"1000","disabled":false,"selected":false}]})";
// One that sends codes and shows the sizes.
const char *const kCodedLines = R"({"name":"ddl_Lines","disabled":false,"multiple":false,"listBox":false,"options":[)"
                                R"({"value":"1","label":"25件","disabled":false,"selected":false},)"
                                R"({"value":"4","label":"1,000件","disabled":false,"selected":true}]})";
// Road stations sent as numbers and shown with them in front of their names.
const char *const kStations = R"({"name":"ddl_Station","disabled":false,"multiple":false,"listBox":false,"options":[)"
                              R"({"value":"1","label":"0001 道の駅 あああい","disabled":false,"selected":true},)"
                              R"({"value":"25","label":"0025 道の駅 いいう","disabled":false,"selected":false},)"
                              R"({"value":"1000","label":"1000 道の駅 ううえ","disabled":false,"selected":false}]})";

const char *const kSearchNames = R"("txt_StartDate","txt_EndDate","ddl_Lines","txt_QHT","btn_Search")";

// One form of a report: its control names, its selects and what it sent.
QString Form(const char *names, const QString &selects, const char *sent) {
  return QStringLiteral("{\"names\":[%1],\"selects\":[%2],\"sent\":[%3]}").arg(U(names), selects, U(sent));
}
// A report of the forms sent at once.
QString Report(const QStringList &forms) { return kToken + QLatin1Char('[') + forms.join(u',') + QLatin1Char(']'); }

// What each sent search says of its lines per page: only the value under the lines
// list's name counts, each value of it, and none is no 1000.
TEST(JClusterSearchSent, WhatASearchSentIsJudged) {
  const struct {
    const char *name, *names;
    QString selects;
    const char *sent;
    LinesPerPage want;
  } kCases[] = {
      {"the 1000 sent", kSearchNames, U(kLines), R"(["txt_StartDate","2024/05/01"],["ddl_Lines","1000"])",
       LinesPerPage::Thousand},
      {"a script chose 25", kSearchNames, U(kLines), R"(["ddl_Lines","25"],["btn_Search","検索開始"])",
       LinesPerPage::NotThousand},
      {"a second list of the name added by a script", kSearchNames, U(kLines) + QLatin1Char(',') + U(kLines),
       R"(["ddl_Lines","1000"],["ddl_Lines","25"])", LinesPerPage::NotThousand},
      {"a value added while the form was sent", kSearchNames, U(kLines), R"(["ddl_Lines","1000"],["ddl_Lines","25"])",
       LinesPerPage::NotThousand},
      {"nothing under the name", kSearchNames, U(kLines), R"(["txt_StartDate","2024/05/01"])",
       LinesPerPage::NotThousand},
      {"a value no option has", kSearchNames, U(kLines), R"(["ddl_Lines","999"])", LinesPerPage::NotThousand},
      {"codes: the 1000 by its code", kSearchNames, U(kCodedLines), R"(["ddl_Lines","4"])", LinesPerPage::Thousand},
      {"codes: 1000 is no code of the list", kSearchNames, U(kCodedLines), R"(["ddl_Lines","1000"])",
       LinesPerPage::NotThousand},
      {"the list disabled by a script", kSearchNames,
       QString(U(kLines)).replace(U(R"("disabled":false,"multiple")"), U(R"("disabled":true,"multiple")")),
       R"(["txt_StartDate","2024/05/01"])", LinesPerPage::NotThousand},
      {"road stations numbered in front are no lines list", kSearchNames, U(kStations) + QLatin1Char(',') + U(kLines),
       R"(["ddl_Station","1000"],["ddl_Lines","1000"])", LinesPerPage::Thousand},
      {"a search form with only the stations", kSearchNames, U(kStations), R"(["ddl_Station","1000"])",
       LinesPerPage::NotThousand},
      {"another form: no search", R"("user","password")", QString(), R"(["user","a"])", LinesPerPage::NoSearchForm},
      {"a form with a list of sizes is a search", R"("ddl_Lines")", U(kLines), R"(["ddl_Lines","1000"])",
       LinesPerPage::Thousand},
  };
  for (const auto &c : kCases) {
    const std::optional<std::vector<SentForm>> forms =
        ReadSentForms(Report({Form(c.names, c.selects, c.sent)}), kToken);
    ASSERT_TRUE(forms) << c.name;
    ASSERT_EQ(forms->size(), 1u) << c.name;
    EXPECT_EQ(JClusterSentLinesPerPage(forms->front()), c.want) << c.name;
  }
}

// The page's own console messages are no reports: without the token, or not the
// script's JSON, they are left alone.
TEST(JClusterSearchSent, OnlyTheWatchReports) {
  const QString report = Report({Form(kSearchNames, U(kLines), R"(["ddl_Lines","1000"])")});
  EXPECT_TRUE(ReadSentForms(report, kToken));
  for (const QString &message :
       {report.mid(kToken.size()), U("kestova-sent-0000000000000000:") + report.mid(kToken.size()),
        kToken + U("{\"names\":[]}"), kToken + U("[{"), U("25"), QString()})
    EXPECT_FALSE(ReadSentForms(message, kToken)) << message.toStdString();
  EXPECT_FALSE(ReadSentForms(report, QString()));
}

// The search really sent decides the result page's warning, whatever the search page
// looked like; forms that are no search leave it as it is.
TEST(JClusterSearchSent, TheSentSearchDecidesTheWarning) {
  JClusterState state;
  const QString result = ResultPage(QStringList{});
  const auto search = [](const char *sent) { return Form(kSearchNames, U(kLines), sent); };
  const struct {
    QString page;    // a page handled, or
    QString report;  // a report of forms sent
    const char *status;
  } kSteps[] = {
      {SearchPage(), {}, kSearchStatus},
      {{}, Report({search(R"(["ddl_Lines","25"])")}), nullptr},
      {result, {}, kResultCutStatus},
      {{}, Report({search(R"(["ddl_Lines","1000"])")}), nullptr},
      {result, {}, kResultStatus},
      {{}, Report({Form(R"("user")", QString(), R"(["user","a"])")}), nullptr},
      {result, {}, kResultStatus},
      // A search page that cannot send 1000, and then the user chooses 1000 all the same.
      {SearchPage(U("/result"), U("<option value=\"25\">25</option><option value=\"1000\" disabled>1000</option>")),
       {},
       kSearchCutStatus},
      {result, {}, kResultCutStatus},
      {{}, Report({search(R"(["ddl_Lines","1000"])")}), nullptr},
      {result, {}, kResultStatus},
      // Two sendings at once, one of them without its 1000.
      {{}, Report({search(R"(["ddl_Lines","1000"])"), search(R"(["ddl_Lines","25"])")}), nullptr},
      {result, {}, kResultCutStatus},
  };
  for (const auto &step : kSteps) {
    if (!step.report.isEmpty()) {
      const std::optional<std::vector<SentForm>> forms = ReadSentForms(step.report, kToken);
      ASSERT_TRUE(forms) << step.report.toStdString();
      JClusterFormsSent(state, *forms);
      continue;
    }
    EXPECT_EQ(HandleJClusterPage(step.page, state, kConditions).status, U(step.status))
        << step.page.left(60).toStdString();
  }
}

// A shown frame's document: the srcdoc attribute of the n-th frame of a page, as the
// browser reads it.
QString ShownFrame(const QString &page, int n) {
  const HtmlForms forms = ReadHtmlForms(page);
  if (n >= static_cast<int>(forms.frames.size())) return QString();
  const QString srcdoc = U(" srcdoc=\"");
  const qsizetype at = forms.frames[n].nameEnd;
  if (page.mid(at, srcdoc.size()) != srcdoc) return QString();
  const qsizetype end = page.indexOf(u'"', at + srcdoc.size());
  return page.mid(at + srcdoc.size(), end - at - srcdoc.size())
      .replace(U("&quot;"), U("\""))
      .replace(U("&lt;"), U("<"))
      .replace(U("&gt;"), U(">"))
      .replace(U("&amp;"), U("&"));
}

// A search form in an inline frame is pre-filled in place: the frame shows its filled
// document, resolving against its own address. Frames without a search form, frames the
// page may not read and frames whose tag changed since they were read stay the site's.
// A frame written as srcdoc holds its markup in the page's tag: it is judged by what it
// shows, filled when it was read, else as written.
TEST(JClusterSearchSent, SearchFormsInFramesArePrefilled) {
  const QString frameAddress = U("https://jc.example/searchform?a=1&b=2");
  const QString form = SearchPage(U("/result"), DefaultLineOptions(), {}, {}, {}, U("target=\"_top\""));
  const QString cutForm =
      SearchPage(U("/result"), U("<option selected>25</option><option>100</option>"), {}, {}, {}, U("target=\"_top\""));
  const QString top = FramedSearchPage(U("/searchform?a=1&b=2"));
  const auto frame = [&frameAddress](const QString &html, std::vector<JClusterFrame> inner = {}) {
    return JClusterFrame{U("/searchform?a=1&b=2"), frameAddress, html, std::move(inner)};
  };
  // The read script gives a srcdoc frame no src and its document as it stands.
  const auto srcdocFrame = [&frameAddress](std::optional<QString> html) {
    return JClusterFrame{QString(), frameAddress, std::move(html), {}};
  };
  const QString unlistedForm =
      SearchPage(U("/result"), DefaultLineOptions(), U("<!-- "), U(" -->"), {}, U("target=\"_top\""));
  const QString thousandForm = SearchPage(U("/result"), U("<option>25</option><option selected>1000</option>"), {}, {},
                                          {}, U("target=\"_top\""));
  const QString oldForm =
      U("<form action=\"/old\"><input name=\"txt_StartDate\" ><select name=\"lines\"><option selected>25"
        "<option>50</select></form>");
  const struct {
    const char *name;
    QString page;
    std::vector<JClusterFrame> frames;
    bool shown;  // the frame shows a document of ours
    LinesPerPage lines;
  } kCases[] = {
      {"the search form in a frame", top, {frame(form)}, true, LinesPerPage::Thousand},
      {"a frame whose form cannot send 1000", top, {frame(cutForm)}, true, LinesPerPage::NotThousand},
      {"a frame without a search form",
       top,
       {frame(U("<html><head></head><body>ad</body></html>"))},
       false,
       LinesPerPage::NoSearchForm},
      {"a frame of another site",
       top,
       {{U("/searchform?a=1&b=2"), QString(), std::nullopt, {}}},
       false,
       LinesPerPage::NoSearchForm},
      {"a frame whose tag changed", top, {{U("/other"), frameAddress, form, {}}}, false, LinesPerPage::NoSearchForm},
      {"a frame in a comment before the real one",
       U("<!-- <iframe src=\"/old\"></iframe> -->") + top,
       {frame(form)},
       true,
       LinesPerPage::Thousand},
      {"the search form a frame deeper",
       top,
       {frame(FramedSearchPage(U("/searchform?a=1&b=2")), {frame(form)})},
       true,
       LinesPerPage::Thousand},
      {"a srcdoc frame", SrcdocSearchPage(form), {srcdocFrame(form)}, true, LinesPerPage::Thousand},
      {"a srcdoc frame whose lines list lies in a comment",
       SrcdocSearchPage(unlistedForm),
       {srcdocFrame(unlistedForm)},
       true,
       LinesPerPage::NotThousand},
      {"a srcdoc frame without a search form",
       SrcdocSearchPage(U("<p>ad</p>")),
       {srcdocFrame(U("<html><head></head><body><p>ad</p></body></html>"))},
       false,
       LinesPerPage::NoSearchForm},
      {"a srcdoc frame the page may not read",
       SrcdocSearchPage(form),
       {srcdocFrame(std::nullopt)},
       false,
       LinesPerPage::NotThousand},
      {"a srcdoc frame not read whose form already sends 1000",
       SrcdocSearchPage(thousandForm),
       {srcdocFrame(std::nullopt)},
       false,
       LinesPerPage::Thousand},
      {"a srcdoc frame and no frames read", SrcdocSearchPage(form), {}, false, LinesPerPage::NotThousand},
      // An old form kept in a comment beside the real one in the frame is no form lost,
      // in the page or in the frame; a form that only a comment holds, anywhere, is.
      {"an old form in a comment of the page beside the frame's form",
       U("<!-- ") + oldForm + U(" -->") + top,
       {frame(form)},
       true,
       LinesPerPage::Thousand},
      {"an old form in a comment beside the form in the frame",
       top,
       {frame(U("<!-- ") + oldForm + U(" -->") + form)},
       true,
       LinesPerPage::Thousand},
      {"a frame whose only form lies in a comment",
       top,
       {frame(U("<!-- ") + oldForm + U(" -->"))},
       false,
       LinesPerPage::NotThousand},
  };
  for (const auto &c : kCases) {
    const JClusterPrefill filled = PrefillJClusterPage(c.page, c.frames, kConditions);
    EXPECT_EQ(filled.lines, c.lines) << c.name;
    EXPECT_EQ(filled.page != c.page, c.shown) << c.name;
    if (!c.shown) continue;
    QString shown = ShownFrame(filled.page, 0);
    EXPECT_TRUE(shown.contains(U("<head><base href=\"https://jc.example/searchform?a=1&amp;b=2\">"))) << c.name;
    if (!c.frames.front().frames.empty()) shown = ShownFrame(shown, 0);  // the frame inside it
    EXPECT_TRUE(shown.contains(U("<input name=\"txt_StartDate\" value=\"2024/05/01\" "))) << c.name;
    EXPECT_TRUE(shown.contains(U("target=\"_top\""))) << c.name;
    EXPECT_EQ(shown.contains(U("<option selected value=\"1000\">")), c.lines == LinesPerPage::Thousand) << c.name;
  }
  // The page handling shows the frame filled and says whether its form can send 1000.
  JClusterState state;
  JClusterPageAction action = HandleJClusterPage(top, state, kConditions, {frame(form)});
  EXPECT_EQ(action.status, U(kSearchStatus));
  EXPECT_TRUE(ShownFrame(action.pageToShow, 0).contains(U("value=\"2024/05/31\"")));
  action = HandleJClusterPage(top, state, kConditions, {frame(cutForm)});
  EXPECT_EQ(action.status, U(kSearchCutStatus));
  // Kept as fetched: the top page alone.
  EXPECT_EQ(state.JClusterPageLines, SplitPageLines(top));
  // A srcdoc frame's search form, filled, is no longer warned about; one that could not
  // be filled is.
  action = HandleJClusterPage(SrcdocSearchPage(form), state, kConditions, {srcdocFrame(form)});
  EXPECT_EQ(action.status, U(kSearchStatus));
  EXPECT_TRUE(ShownFrame(action.pageToShow, 0).contains(U("value=\"2024/05/31\"")));
  action = HandleJClusterPage(SrcdocSearchPage(unlistedForm), state, kConditions, {srcdocFrame(unlistedForm)});
  EXPECT_EQ(action.status, U(kSearchCutStatus));
}

const QString kMark = U("data-kestova-0123456789abcdef");
// A mark of the read script, as the browser writes it.
QString Mark(const char *value) { return U(" %1=\"%2\"").arg(kMark, U(value)); }

// A form whose start tag stood inside a table is read back empty, its controls after it;
// the read marks each form and each control with the form the browser gave it. In the
// page shown every control names its form, whatever the form's id (a form attribute
// names the first element of an id: a form without one, with an empty one or with one
// another element has first gets one of its own), and the search goes out with 1000
// lines; controls the browser gave no form (a ticker's buttons) stay without. Read
// without marks, the page stays as read and is said to be unable to send the search.
TEST(JClusterSearchSent, ControlsKeepTheFormTheBrowserGaveThem) {
  const auto readBack = [](const char *formAttributes, const char *before = "", bool marked = true) {
    const QString control = marked ? Mark("c0") : QString();
    return U("<html><head><title>J-Cluster</title></head><body>%1<table><form method=\"post\" action=\"/result\"%2%3>"
             "</form><tbody><tr><td><input name=\"txt_StartDate\" type=\"text\"%4><input name=\"txt_EndDate\" "
             "type=\"text\"%4><select name=\"ddl_Lines\"%4><option value=\"25\">25</option><option selected=\"\" "
             "value=\"100\">100</option><option value=\"1000\">1000</option></select><input name=\"txt_QHT\"%4>"
             "<input type=\"submit\" value=\"検索開始\"%4></td></tr></tbody></table></body></html>")
        .arg(U(before), U(formAttributes), marked ? Mark("f0") : QString(), control);
  };
  const struct {
    const char *name;
    QString page;
    const char *named;  // the form each control names; nullptr: the page stays as read
    const char *status;
  } kCases[] = {
      {"a form with an id", readBack(" id=\"form1\""), "form1", kSearchStatus},
      {"a form without an id", readBack(""), "kestova-form-0", kSearchStatus},
      {"a form whose id a div has first", readBack(" id=\"form1\"", "<div id=\"form1\">検索</div>"), "kestova-form-0",
       kSearchStatus},
      {"a form with an empty id", readBack(" id=\"\""), "kestova-form-0", kSearchStatus},
      {"a ticker's buttons beside it",
       readBack(" id=\"form1\"", "<ul><li><button>JA1ABC</button><li><button>JA2X</button></ul>"), "form1",
       kSearchStatus},
      {"no marks read", readBack(" id=\"form1\"", "", false), nullptr, kSearchCutStatus},
  };
  for (const auto &c : kCases) {
    JClusterState state;
    const JClusterPageAction action = HandleJClusterPage(c.page, state, kConditions, {}, kMark);
    EXPECT_EQ(action.status, U(c.status)) << c.name;
    EXPECT_TRUE(action.showPage) << c.name;
    EXPECT_FALSE(action.pageToShow.contains(kMark)) << c.name;
    EXPECT_FALSE(Cp932Decode(state.FetchedPageText).contains(kMark)) << c.name;
    if (!c.named) {
      EXPECT_FALSE(action.pageToShow.contains(U(" form="))) << c.name;
      continue;
    }
    const QString named = QStringLiteral(" form=\"%1\"").arg(U(c.named));
    EXPECT_EQ(action.pageToShow.count(named), 5) << c.name;
    EXPECT_EQ(action.pageToShow.count(U(" id=\"%1\"").arg(U(c.named))), 1) << c.name;
    EXPECT_TRUE(
        action.pageToShow.contains(U("<input name=\"txt_StartDate\" value=\"2024/05/01\" type=\"text\"") + named))
        << c.name;
    EXPECT_EQ(JClusterLinesPerPage(action.pageToShow), LinesPerPage::Thousand) << c.name;
  }
  // The div keeps its id: the page's own scripts find it as before.
  JClusterState state;
  EXPECT_TRUE(
      HandleJClusterPage(readBack(" id=\"form1\"", "<div id=\"form1\">検索</div>"), state, kConditions, {}, kMark)
          .pageToShow.contains(U("<div id=\"form1\">")));
  // A frame's controls by the frame's own forms.
  const JClusterFrame framed{U("/searchform"), U("https://jc.example/searchform"), readBack(""), {}};
  const JClusterPageAction action =
      HandleJClusterPage(FramedSearchPage(U("/searchform")), state, kConditions, {framed}, kMark);
  EXPECT_EQ(action.status, U(kSearchStatus));
  EXPECT_EQ(ShownFrame(action.pageToShow, 0).count(U(" form=\"kestova-form-0\"")), 5);
}

// Where the copy cannot give every control the form the browser gave it (a script nested
// the search form in another form: read back, the browser would build one form of the
// two), the page or the frame stays the site's, unfilled, and its search is warned
// about: choosing 1000 there and pressing its button sends the search as the site's page
// does. The rest of the page is pre-filled as ever.
TEST(JClusterSearchSent, APageWhoseCopyWouldNotSendStaysTheSites) {
  const QString nested =
      U("<html><head><title>J-Cluster</title></head><body><form id=\"login\" action=\"/other\"%1>"
        "<input name=\"user\"%2><form method=\"post\" action=\"/result\"%3><input name=\"txt_StartDate\"%4>"
        "<select name=\"ddl_Lines\"%4><option>25</option><option>1000</option></select>"
        "<input type=\"submit\"%4></form></form></body></html>")
          .arg(Mark("f0"), Mark("c0"), Mark("f1"), Mark("c1"));
  JClusterState state;
  JClusterPageAction action = HandleJClusterPage(nested, state, kConditions, {}, kMark);
  EXPECT_FALSE(action.showPage);
  EXPECT_EQ(action.status, U(kSearchCutStatus));
  EXPECT_FALSE(Cp932Decode(state.FetchedPageText).contains(kMark));

  // The same in a frame: the frame shows the site's document; a search form of the page
  // itself is filled all the same.
  const QString top = SearchPage().replace(U("</body>"), U("<iframe src=\"/login\"></iframe></body>"));
  const JClusterFrame frame{U("/login"), U("https://jc.example/login"), nested, {}};
  action = HandleJClusterPage(top, state, kConditions, {frame}, kMark);
  EXPECT_TRUE(action.showPage);
  EXPECT_EQ(action.status, U(kSearchCutStatus));
  EXPECT_TRUE(action.pageToShow.contains(U("<input name=\"txt_StartDate\" value=\"2024/05/01\" ")));
  EXPECT_FALSE(action.pageToShow.contains(U("srcdoc")));
  // A frame of the same kind without a search form leaves the status alone.
  QString login = nested;
  login.replace(U("txt_StartDate"), U("password"))
      .replace(U("<option>25</option><option>1000</option>"), U("<option>a</option>"));
  action =
      HandleJClusterPage(top, state, kConditions, {{U("/login"), U("https://jc.example/login"), login, {}}}, kMark);
  EXPECT_EQ(action.status, U(kSearchStatus));
}

// A script that never runs holds no form the page will write: a script left open at the
// page's end swallowed the search form (read back, it is a closed script that holds the
// form's markup), and the search page cannot send the search. A script that holds the same
// markup and runs may write it later: that page is not warned about.
TEST(JClusterSearchSent, AFormAScriptThatNeverRunsHoldsIsLost) {
  const auto page = [](const QString &scriptMark) {
    return U("<html><head><title>J-Cluster</title></head><body><p>x</p><script%1>var x = 1;\n"
             "<form method=\"post\" action=\"/result\"><input name=\"txt_StartDate\" type=\"text\">"
             "<select name=\"ddl_Lines\"><option>25</option><option>1000</option></select></form>\n"
             "</body></html></script></body></html>")
        .arg(scriptMark);
  };
  JClusterState state;
  EXPECT_EQ(HandleJClusterPage(page(Mark("s")), state, kConditions, {}, kMark).status, U(kSearchCutStatus));
  EXPECT_EQ(HandleJClusterPage(page(QString()), state, kConditions, {}, kMark).status, U(kSearchStatus));
  // In a frame too.
  const JClusterFrame frame{U("/f"), U("https://jc.example/f"), page(Mark("s")), {}};
  EXPECT_EQ(HandleJClusterPage(FramedSearchPage(U("/f")), state, kConditions, {frame}, kMark).status,
            U(kSearchCutStatus));
}

// The read script's result as the session reads it: the page and its frames.
TEST(JClusterSearchSent, FramesOfTheScript) {
  const std::optional<JClusterPageRead> read = JClusterPageReadOf(
      0,
      U(R"({"html":"<html>top</html>","frames":[{"src":"/a","address":"https://jc.example/a","html":"<html></html>",)"
        R"("frames":[{"src":"","address":"","html":null,"frames":[]}]},{"src":"x","address":"","html":null}]})"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->html, U("<html>top</html>"));
  const std::vector<JClusterFrame> &frames = read->frames;
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].src, U("/a"));
  EXPECT_EQ(frames[0].address, U("https://jc.example/a"));
  EXPECT_EQ(frames[0].html, U("<html></html>"));
  ASSERT_EQ(frames[0].frames.size(), 1u);
  EXPECT_EQ(frames[0].frames[0].html, std::nullopt);
  EXPECT_EQ(frames[1].src, U("x"));
  EXPECT_TRUE(frames[1].frames.empty());
  EXPECT_TRUE(JClusterPageReadOf(0, U("{\"html\":\"x\",\"frames\":{\"src\":\"/a\"}}"))->frames.empty());
}

}  // namespace
