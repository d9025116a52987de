#include "JClusterPageHandling.h"

#include "Cp932.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// Blanks and control characters off both ends.
QString TrimControls(const QString &text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

// The lines-per-page list of the search form. A page read back from the browser
// writes its attributes in the browser's own spelling (a bare `selected` comes back as
// `selected=""`), and a site may write them in any case or quoting, its options in any
// order and with texts of its own ("1000件"): the options are read as tags and known by
// the value they send, never matched as fixed text.

bool IsHtmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// An attribute of a start tag.
struct TagAttribute {
  qsizetype begin = 0, end = 0;  // from the blanks before its name to the end of its value
  QString name;                  // in lower case
  QString value;
};

// Whether a start tag `name` (lower case) begins at `at`: "<", the name in any case, then
// a blank, "/" or ">" (so "<option" is not "<optgroup").
bool StartTagAt(const QString &page, qsizetype at, QLatin1String name) {
  const qsizetype after = at + 1 + name.size();
  if (at < 0 || after >= page.size() || page.at(at) != u'<') return false;
  if (QStringView(page).mid(at + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0) return false;
  const QChar c = page.at(after);
  return IsHtmlSpace(c) || c == u'/' || c == u'>';
}

// The next start tag `name` at or after `from`: the position just after its name, or -1.
qsizetype FindStartTag(const QString &page, qsizetype from, QLatin1String name) {
  const QString open = QLatin1Char('<') + name;
  for (qsizetype at = page.indexOf(open, from, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf(open, at + 1, Qt::CaseInsensitive))
    if (StartTagAt(page, at, name)) return at + open.size();
  return -1;
}

// The attributes of the start tag whose name ends at `from`, as a browser reads them;
// returns the position after the tag's ">" (the page's end when it has none).
qsizetype ReadAttributes(const QString &page, qsizetype from, std::vector<TagAttribute> &attributes) {
  const qsizetype n = page.size();
  qsizetype i = from;
  while (i < n) {
    const qsizetype blanks = i;
    while (i < n && (IsHtmlSpace(page.at(i)) || page.at(i) == u'/')) ++i;
    if (i >= n) break;
    if (page.at(i) == u'>') return i + 1;
    TagAttribute a;
    a.begin = blanks;
    const qsizetype name = i++;
    while (i < n && !IsHtmlSpace(page.at(i)) && page.at(i) != u'/' && page.at(i) != u'>' && page.at(i) != u'=') ++i;
    a.name = page.mid(name, i - name).toLower();
    qsizetype j = i;
    while (j < n && IsHtmlSpace(page.at(j))) ++j;
    if (j < n && page.at(j) == u'=') {
      ++j;
      while (j < n && IsHtmlSpace(page.at(j))) ++j;
      if (j < n && (page.at(j) == u'"' || page.at(j) == u'\'')) {
        const qsizetype close = page.indexOf(page.at(j), j + 1);
        const qsizetype valueEnd = close < 0 ? n : close;
        a.value = page.mid(j + 1, valueEnd - j - 1);
        i = close < 0 ? n : close + 1;
      } else {
        const qsizetype value = j;
        while (j < n && !IsHtmlSpace(page.at(j)) && page.at(j) != u'>') ++j;
        a.value = page.mid(value, j - value);
        i = j;
      }
    }
    a.end = i;
    attributes.push_back(std::move(a));
  }
  return n;
}

struct OptionTag {
  qsizetype nameEnd = 0;               // just after "<option"
  std::vector<TagAttribute> selected;  // its selected marks, in whatever spelling
  QString value;                       // what it sends: its value attribute, else its text
};

struct LinesList {
  std::vector<OptionTag> options;
  // The option the browser shows: the last one marked selected, else the first.
  size_t Chosen() const {
    for (size_t i = options.size(); i-- > 0;)
      if (!options[i].selected.empty()) return i;
    return 0;
  }
};

bool IsLineCount(const QString &value) {
  return value == QLatin1String("25") || value == QLatin1String("100") || value == QLatin1String("500") ||
         value == QLatin1String("1000");
}

// The options of a select element whose content runs from `begin` to `end`.
std::vector<OptionTag> ReadOptions(const QString &page, qsizetype begin, qsizetype end) {
  std::vector<OptionTag> options;
  for (qsizetype at = FindStartTag(page, begin, QLatin1String("option")); at >= 0 && at < end;
       at = FindStartTag(page, at, QLatin1String("option"))) {
    OptionTag option;
    option.nameEnd = at;
    std::vector<TagAttribute> attributes;
    const qsizetype content = ReadAttributes(page, at, attributes);
    bool hasValue = false;
    for (const TagAttribute &a : attributes) {
      if (a.name == QLatin1String("selected")) {
        option.selected.push_back(a);
      } else if (a.name == QLatin1String("value") && !hasValue) {  // the first of a name counts
        option.value = a.value;
        hasValue = true;
      }
    }
    if (!hasValue) {
      // Without a value the option sends its text, blanks collapsed; the end tag may be
      // left out.
      const qsizetype textEnd = page.indexOf(u'<', content);
      option.value = page.mid(content, (textEnd < 0 ? page.size() : textEnd) - content).simplified();
    }
    options.push_back(std::move(option));
  }
  return options;
}

// The select elements that offer line counts (two or more options sending 25, 100, 500
// or 1000), with their options at their places in the page.
std::vector<LinesList> FindLinesLists(const QString &page) {
  std::vector<LinesList> lists;
  for (qsizetype at = FindStartTag(page, 0, QLatin1String("select")); at >= 0;
       at = FindStartTag(page, at, QLatin1String("select"))) {
    std::vector<TagAttribute> attributes;
    const qsizetype content = ReadAttributes(page, at, attributes);
    qsizetype end = page.indexOf(QLatin1String("</select"), content, Qt::CaseInsensitive);
    if (end < 0) end = page.size();
    LinesList list;
    list.options = ReadOptions(page, content, end);
    const auto counts = std::count_if(list.options.begin(), list.options.end(),
                                      [](const OptionTag &option) { return IsLineCount(option.value); });
    if (counts >= 2) lists.push_back(std::move(list));
    at = end;
  }
  return lists;
}

// Every lines list that offers 1000 gets its (first) 1000 option as its one option
// marked selected, and every other mark goes: a browser shows the last marked option of
// a list, so a mark left anywhere else would win or lose by the order of the options.
// A list without 1000 stays as it is, to be reported.
QString MarkThousandInLinesLists(const QString &page) {
  struct Edit {
    qsizetype at, length;
    QString text;
  };
  std::vector<Edit> edits;  // in page order
  for (const LinesList &list : FindLinesLists(page)) {
    const auto thousand = std::find_if(list.options.begin(), list.options.end(),
                                       [](const OptionTag &option) { return option.value == QLatin1String("1000"); });
    if (thousand == list.options.end()) continue;
    for (auto option = list.options.begin(); option != list.options.end(); ++option) {
      if (option == thousand) {
        if (option->selected.empty()) edits.push_back({option->nameEnd, 0, QStringLiteral(" selected")});
      } else {
        for (const TagAttribute &mark : option->selected) edits.push_back({mark.begin, mark.end - mark.begin, {}});
      }
    }
  }
  QString w = page;
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) w.replace(edit->at, edit->length, edit->text);
  return w;
}

}  // namespace

void BeginJClusterSearch(JClusterState &state) { state.SearchPagePrepared = false; }

std::optional<QString> JClusterNavigationStarting(JClusterState &state, const QString &decodedAddress,
                                                  const JClusterSite &site) {
  std::optional<QString> status;
  // The previous start was the search page itself (in whatever spelling the browser
  // reports its address) and the page now shown is the one made from it.
  if (site.IsSearchPage(state.LastStartAddress) && decodedAddress.isEmpty()) status = QStringLiteral(" web2 ｱｸｾｽ中...");
  state.LastStartAddress = decodedAddress;
  return status;
}

JClusterCompletion JClusterNavigationCompleted(JClusterState &state, bool success, int webErrorStatus,
                                               const QString &decodedAddress, const JClusterSite &site) {
  JClusterCompletion out;
  if (!success) {
    out.status =
        QStringLiteral("J-Clucterﾌﾞﾗｳｻﾞ ｴﾗｰ") + QString::asprintf("%08X", static_cast<unsigned>(webErrorStatus));
    return out;
  }
  if (decodedAddress.trimmed().isEmpty()) return out;
  out.edit23 = decodedAddress;
  out.fetch = state.SearchPagePrepared ? site.IsResultPage(decodedAddress) : site.IsSearchPage(decodedAddress);
  if (out.fetch) {
    state.SearchPagePrepared = true;
    state.FetchedPageText.clear();
  }
  return out;
}

std::optional<QString> JClusterScriptResultText(int errorCode, const QString &resultJson) {
  if (errorCode != 0) return std::nullopt;
  // A JSON document is an object or an array: wrap the value to parse it.
  QJsonParseError error{};
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArrayLiteral("[") + resultJson.toUtf8() + QByteArrayLiteral("]"), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return QString();
  return doc.array().at(0).toString();
}

QString PrefillJClusterSearchForm(const QString &page, const QDate &start, const QDate &end, const QString &pattern) {
  QString w = page;
  const QString s = start.toString(QStringLiteral("yyyy'/'MM'/'dd"));
  const QString e = end.toString(QStringLiteral("yyyy'/'MM'/'dd"));
  // The pattern is the user's text: as an attribute value it must stay one value.
  const QString p = TrimControls(pattern).toHtmlEscaped();
  const auto replace = [&w](const QString &from, const QString &to) { w.replace(from, to, Qt::CaseInsensitive); };
  replace(QStringLiteral("<input name=\"txt_StartDate\" "),
          QStringLiteral("<input name=\"txt_StartDate\" value=\"") + s + QStringLiteral("\" "));
  replace(QStringLiteral("<input name=\"txt_EndDate\" "),
          QStringLiteral("<input name=\"txt_EndDate\" value=\"") + e + QStringLiteral("\" "));
  const QString value = p.isEmpty() ? QString() : QStringLiteral("value=\"") + p + QLatin1Char('"');
  replace(QStringLiteral(" name=\"txt_QHT\""), QStringLiteral(" name=\"txt_QHT\" ") + value);
  replace(QStringLiteral(" name=txt_QHT"), QStringLiteral(" name=txt_QHT ") + value);
  return MarkThousandInLinesLists(w);
}

LinesPerPage JClusterLinesPerPage(const QString &page) {
  LinesPerPage result = LinesPerPage::NoList;
  for (const LinesList &list : FindLinesLists(page)) {
    if (list.options[list.Chosen()].value != QLatin1String("1000")) return LinesPerPage::NotThousand;
    result = LinesPerPage::Thousand;
  }
  return result;
}

bool IsJClusterResultPage(const QString &page) {
  static const char16_t *const kMarkers[] = {u"[検索結果]", u"Ｊ Ｓ Ｔ",    u"運 用 局", u"周波数",
                                             u"運 用 地",   u"コ メ ン ト", u"リポータ"};
  for (const char16_t *marker : kMarkers)
    if (!page.contains(QString::fromUtf16(marker))) return false;
  return true;
}

QString AddJClusterBaseElement(const QString &page, const QString &searchAddress) {
  QString w = page;
  w.replace(QStringLiteral("<head>"),
            QStringLiteral("<head><base href=\"") + searchAddress.toHtmlEscaped() + QStringLiteral("\">"),
            Qt::CaseInsensitive);
  return w;
}

QStringList SplitPageLines(const QString &text) {
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(kBreak);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

JClusterPageAction HandleJClusterPage(const QString &pageText, JClusterState &state,
                                      const JClusterPageConditions &conditions) {
  JClusterPageAction action;
  QString w = PrefillJClusterSearchForm(pageText, conditions.start, conditions.end, conditions.pattern);
  action.resultPage = IsJClusterResultPage(w);
  action.pageToShow = AddJClusterBaseElement(w, conditions.searchAddress);
  state.FetchedPageText = Cp932Encode(pageText);
  state.JClusterPageLines = SplitPageLines(pageText);
  if (action.resultPage) {
    // A search sent with fewer lines than all gives a result page that is cut short.
    action.status = state.LinesPerPageUnset
                        ? QStringLiteral(
                              " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
                              "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。");
    action.enableStartButton = true;
  } else {
    const LinesPerPage lines = JClusterLinesPerPage(w);
    if (lines != LinesPerPage::NoList) state.LinesPerPageUnset = lines == LinesPerPage::NotThousand;
    action.status = lines == LinesPerPage::NotThousand
                        ? QStringLiteral(
                              " Web2 ｱｸｾｽ完了      表示行数を1000にできません。"
                              "1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。");
  }
  return action;
}
