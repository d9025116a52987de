// Pages of a J-Cluster-like site for the tests: a search page with the form the page
// handling pre-fills, and result pages with the header markers, tagged report records
// and the "時点での情報" tail. The unit tests read them as text; the browser test serves
// them from a local HTTP server.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The statuses of a handled search page and result page, plain and warned about (the
// search cannot send, or did not send, 1000 lines per page).
inline constexpr char kSearchStatus[] = " Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。";
inline constexpr char kSearchCutStatus[] =
    " Web2 ｱｸｾｽ完了      表示行数を1000にできません。1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。";
inline constexpr char kResultStatus[] = " Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。";
inline constexpr char kResultCutStatus[] =
    " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
    "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。";

struct TestReport {
  QString date, time, call, freq, qth, qthName, mode, distance, comments, operationMode;
};

// One report as the result list writes it (tags in the site's letter case).
QString ReportHtml(const TestReport &report);

struct ResultPageParts {
  bool head = true;   // the header row with "リポータ"
  bool tail = true;   // "... 時点での情報"
  QString extraBody;  // appended inside <body> before the list
};

// A result page around report records (ReportHtml or any other markup).
QString ResultPage(const QStringList &records, const ResultPageParts &parts = {});
QString ResultPage(const std::vector<TestReport> &reports, const ResultPageParts &parts = {});

// The options of the search page's lines-per-page list "ddl_Lines" (100 selected).
QString DefaultLineOptions();
// The search page with a form posting to `action`; `beforeLines` and `afterLines` are
// markup of the form just before and just after the lines-per-page list (other selects,
// a fieldset around the list, say), `beforeForm` markup of the body before the form,
// `formAttributes` more attributes of the form (a target, say).
QString SearchPage(const QString &action = QStringLiteral("/result"), const QString &lineOptions = DefaultLineOptions(),
                   const QString &beforeLines = QString(), const QString &afterLines = QString(),
                   const QString &beforeForm = QString(), const QString &formAttributes = QString());

// A page of the site that shows the search form in an inline frame from `frameAddress`.
QString FramedSearchPage(const QString &frameAddress);
// A page of the site that writes the page `form` into an inline frame as its srcdoc.
QString SrcdocSearchPage(const QString &form);

// How a search page's own script holds the search form (SearchPage, sent to the top) that
// it writes into an inline frame as its srcdoc a second after the page has loaded.
enum class WrittenForm {
  SingleQuoted,     // a string in single quotes
  DoubleQuoted,     // a string in double quotes
  TemplateLiteral,  // a template literal
  EventHandler,     // a string in single quotes in the body's onload attribute
  JsonBlock,        // a string of a JSON data block that the script reads
  Base64,           // base64 text, decoded by the script
};
// That page: once the frame has loaded the form, the page's window.formShown is true.
// `method` is the form's method ("post", "get").
QString ScriptWrittenSearchPage(WrittenForm how, const QString &method = QStringLiteral("post"));

// How a road station's option shows it.
enum class StationText {
  Name,            // "道の駅 あい": no digits
  NumberThenName,  // "0001 道の駅 あい": its number (four digits) in front
  NameWithNumber,  // "道の駅 1号": its number inside
};
// A select "ddl_Station" of `count` road stations: values 1, 2, ... (with `digits` digits,
// zeros in front), texts the stations' names.
QString StationSelect(int count, int digits = 1, StationText text = StationText::Name);
