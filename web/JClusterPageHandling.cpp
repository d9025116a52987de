#include "JClusterPageHandling.h"

#include "Cp932.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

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
// `selected=""`), and a site may write them in any case or quoting, so the options are
// read as tags rather than matched as fixed text.
struct OptionTag {
  qsizetype begin = 0, end = 0;  // the whole element, start tag to end tag
  qsizetype nameEnd = 0;         // just after "<option"
  bool selected = false;
  bool quotedValue = false;  // the value attribute is quoted
  QString value;             // the value attribute, or the text when there is none
  QString text;              // the option's text, trimmed
};

struct LinesList {
  std::vector<OptionTag> options;
  // The option the browser shows: the last one marked selected, else the first.
  size_t Chosen() const {
    for (size_t i = options.size(); i-- > 0;)
      if (options[i].selected) return i;
    return 0;
  }
};

OptionTag ReadOptionTag(const QRegularExpressionMatch &m) {
  static const QRegularExpression kSelected(QStringLiteral(R"((?:^|\s)selected(?:\s|=|$))"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kValue(QStringLiteral(R"re((?:^|\s)value\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"),
                                         QRegularExpression::CaseInsensitiveOption);
  OptionTag tag;
  tag.begin = m.capturedStart(0);
  tag.end = m.capturedEnd(0);
  tag.nameEnd = m.capturedStart(1);
  const QString attributes = m.captured(1);
  tag.selected = kSelected.match(attributes).hasMatch();
  tag.text = m.captured(2).trimmed();
  const QRegularExpressionMatch value = kValue.match(attributes);
  if (!value.hasMatch()) {
    tag.value = tag.text;
  } else {
    tag.quotedValue = value.capturedStart(3) < 0;
    tag.value = value.captured(1) + value.captured(2) + value.captured(3);
  }
  return tag;
}

const QRegularExpression &OptionPattern() {
  static const QRegularExpression kOption(QStringLiteral(R"(<option\b([^>]*)>([^<]*)</option\s*>)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return kOption;
}

bool IsLineCount(const QString &value) {
  return value == QLatin1String("25") || value == QLatin1String("100") || value == QLatin1String("500") ||
         value == QLatin1String("1000");
}

// The select elements that offer line counts (two or more options of 25, 100, 500 and
// 1000), with their options at their places in the page.
std::vector<LinesList> FindLinesLists(const QString &page) {
  static const QRegularExpression kSelect(QStringLiteral(R"(<select\b[^>]*>(.*?)</select\s*>)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  std::vector<LinesList> lists;
  for (auto select = kSelect.globalMatch(page); select.hasNext();) {
    const QRegularExpressionMatch s = select.next();
    LinesList list;
    int counts = 0;
    for (auto option = OptionPattern().globalMatch(page, s.capturedStart(1)); option.hasNext();) {
      const QRegularExpressionMatch o = option.next();
      if (o.capturedEnd(0) > s.capturedEnd(1)) break;
      list.options.push_back(ReadOptionTag(o));
      counts += IsLineCount(list.options.back().value) ? 1 : 0;
    }
    if (counts >= 2) lists.push_back(std::move(list));
  }
  return lists;
}

// A selected 25, 100 or 500 option whose value is quoted -- in any spelling of the
// selected mark and any letter case -- becomes a selected 1000 option; the page's own
// 1000 option stays.
QString SelectThousandInPlaceOfQuotedOption(const QString &page) {
  static const QString kThousand = QStringLiteral("<option selected=\"selected\" value=\"1000\">1000</option>");
  QString out;
  qsizetype copied = 0;
  for (auto it = OptionPattern().globalMatch(page); it.hasNext();) {
    const OptionTag tag = ReadOptionTag(it.next());
    if (!tag.selected || !tag.quotedValue || tag.value == QLatin1String("1000") || !IsLineCount(tag.value) ||
        tag.text != tag.value)
      continue;
    out += QStringView(page).mid(copied, tag.begin - copied);
    out += kThousand;
    copied = tag.end;
  }
  if (copied == 0) return page;
  out += QStringView(page).mid(copied);
  return out;
}

// A lines list that still shows another count gets its own 1000 option marked selected.
QString SelectThousandInLineLists(const QString &page) {
  QString w = page;
  const std::vector<LinesList> lists = FindLinesLists(page);
  // From the end, so that the earlier places stay valid.
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    if (list->options[list->Chosen()].value == QLatin1String("1000")) continue;
    for (auto option = list->options.rbegin(); option != list->options.rend(); ++option)
      if (option->value == QLatin1String("1000")) {
        w.insert(option->nameEnd, QStringLiteral(" selected"));
        break;
      }
  }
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
  w = SelectThousandInPlaceOfQuotedOption(w);
  const QString value = p.isEmpty() ? QString() : QStringLiteral("value=\"") + p + QLatin1Char('"');
  replace(QStringLiteral(" name=\"txt_QHT\""), QStringLiteral(" name=\"txt_QHT\" ") + value);
  replace(QStringLiteral(" name=txt_QHT"), QStringLiteral(" name=txt_QHT ") + value);
  replace(QStringLiteral(">500</OPTION> <OPTION value=1000>1000<"),
          QStringLiteral(">500</OPTION> <OPTION selected value=1000>1000<"));
  return SelectThousandInLineLists(w);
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
                        ? QStringLiteral(" Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
                                         "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。");
    action.enableStartButton = true;
  } else {
    const LinesPerPage lines = JClusterLinesPerPage(w);
    if (lines != LinesPerPage::NoList) state.LinesPerPageUnset = lines == LinesPerPage::NotThousand;
    action.status = lines == LinesPerPage::NotThousand
                        ? QStringLiteral(" Web2 ｱｸｾｽ完了      表示行数を1000にできません。"
                                         "1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。");
  }
  return action;
}
