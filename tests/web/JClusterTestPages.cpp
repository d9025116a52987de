/*
 * Builds the HTML text of the test site's pages as fresh QStrings, with no shared state between
 * calls. ReportHtml writes one record row, and ResultPage wraps such rows in a result page whose
 * header cell and closing tail can each be left out. SearchPage writes the search form, and
 * FramedSearchPage and SrcdocSearchPage place a page inside an inline frame.
 * ScriptWrittenSearchPage has the page's own script write the form into a frame, using JsString to
 * quote it. StationSelect writes an option list of road stations.
 */
#include "JClusterTestPages.h"

// The nine fields go through one multi-argument arg call, which fills %1 to %9 in a single pass,
// so a percent sign inside a field is not read as a placeholder; the operation mode is filled into
// its own literal before joining. Fields are inserted as they are, without HTML escaping.
QString ReportHtml(const TestReport &r) {
  // The fields sit in table cells, each in a tag of its own; the reporter's call stands
  // beside the end tag.
  return QStringLiteral(
             "<tr><td><Date>%1</Date>\n <Time>%2</Time></td>\n"
             "<td><CallSignTo>%3</CallSignTo></td><td><Freq>%4</Freq></td>\n"
             "<td><Qth>%5</Qth> <QthName>%6</QthName></td><td><Mode>%7</Mode></td>\n"
             "<td><Distance>%8</Distance></td><td><Comments>%9</Comments></td>\n")
             .arg(r.date, r.time, r.call, r.freq, r.qth, r.qthName, r.mode, r.distance, r.comments) +
         QStringLiteral("<td><OperationMode>%1</OperationMode></td><td><LineEnd></LineEnd></td></tr>\n")
             .arg(r.operationMode);
}

// The "リポータ" header cell is left empty when parts.head is false, and the records are joined with
// no separator between them.
QString ResultPage(const QStringList &records, const ResultPageParts &parts) {
  QString page = QStringLiteral(
      "<!DOCTYPE html>\n<html><head><meta charset=\"Shift_JIS\"><title>J-Cluster</title></head>\n<body>\n");
  page += parts.extraBody;
  page += QStringLiteral("<p>[検索結果] 2024/05/01 - 2024/05/31</p>\n<table>\n");
  page += QStringLiteral(
      "<tr><th>Ｊ Ｓ Ｔ</th><th>運 用 局</th><th>周波数</th><th>運 用 地</th><th>モード</th>"
      "<th>距離</th><th>コ メ ン ト</th><th>");
  if (parts.head) page += QStringLiteral("リポータ");
  page += QStringLiteral("</th></tr>\n");
  page += records.join(QString());
  page += QStringLiteral("</table>\n");
  if (parts.tail) page += QStringLiteral("<p>2024/05/31 21:00 時点での情報</p>\n");
  page += QStringLiteral("<p>&copy; J-Cluster</p>\n</body></html>\n");
  return page;
}

QString ResultPage(const std::vector<TestReport> &reports, const ResultPageParts &parts) {
  QStringList records;
  for (const TestReport &r : reports) records << ReportHtml(r);
  return ResultPage(records, parts);
}

QString DefaultLineOptions() {
  return QStringLiteral(
      "<option value=\"25\">25</option><option selected=\"selected\" value=\"100\">100</option>"
      "<option value=\"500\">500</option><option value=\"1000\">1000</option>");
}

// The placeholders are not in page order: %5 goes before the form, %6 inside the form tag, %3 and
// %4 around the select, and %2 inside it. A space is put before formAttributes only when there are
// any, so "target=\"_top\"" gives id="form1" target="_top">.
QString SearchPage(const QString &action, const QString &lineOptions, const QString &beforeLines,
                   const QString &afterLines, const QString &beforeForm, const QString &formAttributes) {
  return QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster 検索</title></head>\n<body>\n"
             "%5<form method=\"post\" action=\"%1\" id=\"form1\"%6>\n"
             "<input name=\"txt_StartDate\" type=\"text\" id=\"txt_StartDate\">\n"
             "<input name=\"txt_EndDate\" type=\"text\" id=\"txt_EndDate\">\n"
             "%3<select name=\"ddl_Lines\" id=\"ddl_Lines\">%2</select>%4\n"
             "<input name=\"txt_QHT\" type=\"text\" id=\"txt_QHT\">\n"
             "<input type=\"submit\" name=\"btn_Search\" value=\"検索開始\">\n"
             "</form>\n</body></html>\n")
      .arg(action, lineOptions, beforeLines, afterLines, beforeForm,
           formAttributes.isEmpty() ? QString() : QLatin1Char(' ') + formAttributes);
}

// The address is HTML-escaped because it sits inside a double-quoted attribute; an & in it becomes
// &amp;.
QString FramedSearchPage(const QString &frameAddress) {
  return QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster</title></head>\n<body>\n"
             "<h1>J-Cluster</h1>\n<iframe src=\"%1\" width=\"600\" height=\"300\"></iframe>\n</body></html>\n")
      .arg(frameAddress.toHtmlEscaped());
}

// The whole page is HTML-escaped so that its quotes become &quot; and cannot end the srcdoc
// attribute early.
QString SrcdocSearchPage(const QString &form) {
  return QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster</title></head>\n<body>\n"
             "<h1>J-Cluster</h1>\n<iframe srcdoc=\"%1\" width=\"600\" height=\"300\"></iframe>\n</body></html>\n")
      .arg(form.toHtmlEscaped());
}

namespace {

// A JavaScript string literal in `quote` of `text`.
QString JsString(QString text, QChar quote) {
  text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  text.replace(quote, QStringLiteral("\\") + quote);
  text.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  return quote + text + quote;
}

}  // namespace

QString ScriptWrittenSearchPage(WrittenForm how, const QString &method) {
  // The form's target is _top, so sending it replaces the whole page rather than only the frame.
  QString form = SearchPage(QStringLiteral("/result"), DefaultLineOptions(), QString(), QString(), QString(),
                            QStringLiteral("target=\"_top\""));
  form.replace(QStringLiteral("method=\"post\""), QStringLiteral("method=\"%1\"").arg(method));
  QString markup;  // what holds the form in the page besides the script
  QString expression;
  switch (how) {
    // In the EventHandler case the single-quoted string later sits inside a double-quoted
    // attribute, which is escaped separately below.
    case WrittenForm::SingleQuoted:
    case WrittenForm::EventHandler:
      expression = JsString(form, u'\'');
      break;
    case WrittenForm::DoubleQuoted:
      expression = JsString(form, u'"');
      break;
    case WrittenForm::TemplateLiteral:
      // The form is inserted into the template literal unchanged; the form text contains no
      // backtick and no ${.
      expression = u'`' + form + u'`';
      break;
    case WrittenForm::JsonBlock:
      markup = QStringLiteral("<script type=\"application/json\" id=\"form\">{\"html\": %1}</script>\n")
                   .arg(JsString(form, u'"'));
      expression = QStringLiteral("JSON.parse(document.getElementById('form').textContent).html");
      break;
    // The form is encoded as UTF-8 bytes before base64, and atob, Uint8Array.from and TextDecoder
    // turn those bytes back into UTF-8 text, so the Japanese labels come through unchanged.
    case WrittenForm::Base64:
      expression = QStringLiteral("new TextDecoder().decode(Uint8Array.from(atob('%1'), c => c.charCodeAt(0)))")
                       .arg(QString::fromLatin1(form.toUtf8().toBase64()));
      break;
  }
  // The frame's load that follows the new srcdoc is the form's.
  const QString write = QStringLiteral(
                            "setTimeout(() => { const frame = document.getElementById('search');"
                            " frame.addEventListener('load', () => { window.formShown = true; }, {once: true});"
                            " frame.srcdoc = %1; }, 1000);")
                            .arg(expression);
  // In the EventHandler case the script goes into the body's onload attribute, HTML-escaped;
  // otherwise a script element adds a window load listener. Either way the write starts at page
  // load.
  const bool handler = how == WrittenForm::EventHandler;
  return QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>J-Cluster</title></head>\n<body%1>\n"
             "<h1>J-Cluster 検索</h1>\n<iframe id=\"search\" width=\"600\" height=\"300\"></iframe>\n%2%3"
             "</body></html>\n")
      .arg(handler ? QStringLiteral(" onload=\"%1\"").arg(write.toHtmlEscaped()) : QString(), markup,
           handler ? QString()
                   : QStringLiteral("<script>window.addEventListener('load', () => { %1 });</script>\n").arg(write));
}

// The kana string holds 44 characters, and the two kana come from k / 44 and k % 44, so names stay
// distinct up to 44 × 44 = 1936 stations.
QString StationSelect(int count, int digits, StationText text) {
  // Each name ends in two kana: enough names for any count the tests ask for.
  const QString kana =
      QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわ");
  QString select = QStringLiteral("<select name=\"ddl_Station\" id=\"ddl_Station\">");
  for (int i = 1; i <= count; ++i) {
    const int k = i - 1;
    const QString name =
        QStringLiteral("道の駅 ") + kana.mid(k / kana.size() % kana.size(), 1) + kana.mid(k % kana.size(), 1);
    // For example, station 1 with NumberThenName reads "0001 道の駅 ああ", and with NameWithNumber "道の駅
    // ああ 1号".
    const QString shown = text == StationText::NumberThenName
                              ? QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0')) + name
                          : text == StationText::NameWithNumber ? name + QStringLiteral(" %1号").arg(i)
                                                                : name;
    // The value is zero-padded to at least `digits` digits but never cut: 7 with 3 digits gives
    // "007", while 12 with 1 digit gives "12". The second arg call fills %2, the lowest
    // placeholder left.
    select += QStringLiteral("<option value=\"%1\">%2</option>").arg(i, digits, 10, QLatin1Char('0')).arg(shown);
  }
  return select + QStringLiteral("</select>\n");
}
