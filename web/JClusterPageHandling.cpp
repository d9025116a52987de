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
// the size their value or their text names, never matched as fixed text.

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
  QString text;                        // what it shows, blanks collapsed
  bool disabled = false;               // by its own attribute or its optgroup's: never sent
};

// A page size as a list names it, or -1. A value is sent to the site as it stands, so
// only bare digits count; a text is read by people and may carry a unit ("1000件") and
// full-width digits.
int PageSizeOf(const QString &s, bool unitAllowed) {
  qsizetype i = 0;
  int n = 0;
  for (; i < s.size() && s.at(i).isDigit() && i < 7; ++i) n = n * 10 + s.at(i).digitValue();
  if (i == 0) return -1;
  if (i == s.size()) return n;
  if (!unitAllowed) return -1;
  for (qsizetype j = i; j < s.size(); ++j)
    if (s.at(j).isDigit()) return -1;
  return n;
}

bool IsLineCount(int size) { return size == 25 || size == 100 || size == 500 || size == 1000; }

struct LinesList {
  std::vector<OptionTag> options;
  bool disabled = false;  // the select itself: it sends nothing
  // Some sites send codes ("4") and show the sizes ("1000"): then the texts say which
  // option is which size.
  bool sizesInTexts = false;

  int SizeOf(const OptionTag &option) const {
    return sizesInTexts ? PageSizeOf(option.text, true) : PageSizeOf(option.value, false);
  }
  bool OffersThousand() const {
    return std::any_of(options.begin(), options.end(), [this](const OptionTag &o) { return SizeOf(o) == 1000; });
  }
  // The first 1000 option the browser would send, if any.
  const OptionTag *SendableThousand() const {
    if (disabled) return nullptr;
    for (const OptionTag &option : options)
      if (!option.disabled && SizeOf(option) == 1000) return &option;
    return nullptr;
  }
  // The option the browser shows and sends: the last one marked selected, else the first
  // that is not disabled; nullptr when there is none.
  const OptionTag *Chosen() const {
    for (size_t i = options.size(); i-- > 0;)
      if (!options[i].selected.empty()) return &options[i];
    for (const OptionTag &option : options)
      if (!option.disabled) return &option;
    return nullptr;
  }
  bool SendsThousand() const {
    const OptionTag *chosen = Chosen();
    return !disabled && chosen && !chosen->disabled && SizeOf(*chosen) == 1000;
  }
};

bool HasAttribute(const std::vector<TagAttribute> &attributes, QLatin1String name) {
  return std::any_of(attributes.begin(), attributes.end(), [name](const TagAttribute &a) { return a.name == name; });
}

// Whether an end tag `name` (lower case) begins at `at`.
bool EndTagAt(const QString &page, qsizetype at, QLatin1String name) {
  const qsizetype after = at + 2 + name.size();
  if (after > page.size() || QStringView(page).mid(at, 2) != u"</") return false;
  if (QStringView(page).mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0) return false;
  return after == page.size() || IsHtmlSpace(page.at(after)) || page.at(after) == u'>';
}

// The options of a select element whose content runs from `begin` to `end`. An optgroup
// ends at its end tag or at the next optgroup; a disabled one disables its options.
std::vector<OptionTag> ReadOptions(const QString &page, qsizetype begin, qsizetype end) {
  std::vector<OptionTag> options;
  bool groupDisabled = false;
  for (qsizetype at = page.indexOf(u'<', begin); at >= 0 && at < end; at = page.indexOf(u'<', at + 1)) {
    if (EndTagAt(page, at, QLatin1String("optgroup"))) {
      groupDisabled = false;
      continue;
    }
    const bool group = StartTagAt(page, at, QLatin1String("optgroup"));
    if (!group && !StartTagAt(page, at, QLatin1String("option"))) continue;
    const qsizetype nameEnd = at + (group ? 9 : 7);
    std::vector<TagAttribute> attributes;
    const qsizetype content = ReadAttributes(page, nameEnd, attributes);
    at = content - 1;  // a "<" inside an attribute value starts no tag
    if (group) {
      groupDisabled = HasAttribute(attributes, QLatin1String("disabled"));
      continue;
    }
    OptionTag option;
    option.nameEnd = nameEnd;
    option.disabled = groupDisabled;
    bool hasValue = false;
    for (const TagAttribute &a : attributes) {
      if (a.name == QLatin1String("selected")) {
        option.selected.push_back(a);
      } else if (a.name == QLatin1String("disabled")) {
        option.disabled = true;
      } else if (a.name == QLatin1String("value") && !hasValue) {  // the first of a name counts
        option.value = a.value;
        hasValue = true;
      }
    }
    // The text runs to the next tag: the end tag may be left out.
    const qsizetype textEnd = page.indexOf(u'<', content);
    option.text = page.mid(content, (textEnd < 0 ? page.size() : textEnd) - content).simplified();
    if (!hasValue) option.value = option.text;
    options.push_back(std::move(option));
  }
  return options;
}

// The selects that offer page sizes (two or more options of 25, 100, 500 or 1000, by
// value or by text), with their options at their places in the page.
std::vector<LinesList> FindSizeLists(const QString &page) {
  std::vector<LinesList> lists;
  for (qsizetype at = FindStartTag(page, 0, QLatin1String("select")); at >= 0;
       at = FindStartTag(page, at, QLatin1String("select"))) {
    std::vector<TagAttribute> attributes;
    const qsizetype content = ReadAttributes(page, at, attributes);
    qsizetype end = page.indexOf(QLatin1String("</select"), content, Qt::CaseInsensitive);
    if (end < 0) end = page.size();
    at = end;
    LinesList list;
    list.options = ReadOptions(page, content, end);
    list.disabled = HasAttribute(attributes, QLatin1String("disabled"));
    const auto counts = [&list](bool texts) {
      list.sizesInTexts = texts;
      return std::count_if(list.options.begin(), list.options.end(),
                           [&list](const OptionTag &option) { return IsLineCount(list.SizeOf(option)); });
    };
    const auto byValue = counts(false), byText = counts(true);
    if (std::max(byValue, byText) < 2) continue;
    list.sizesInTexts = byText > byValue;
    lists.push_back(std::move(list));
  }
  return lists;
}

// The one lines-per-page list of the search form. Other selects may happen to offer
// sizes too (ages, distances): the list that can send 1000 is the one that matters,
// then one that offers 1000 at all, then the first.
std::optional<LinesList> FindLinesList(const QString &page) {
  std::vector<LinesList> lists = FindSizeLists(page);
  if (lists.empty()) return std::nullopt;
  auto pick = std::find_if(lists.begin(), lists.end(), [](const LinesList &l) { return l.SendableThousand(); });
  if (pick == lists.end())
    pick = std::find_if(lists.begin(), lists.end(), [](const LinesList &l) { return l.OffersThousand(); });
  if (pick == lists.end()) pick = lists.begin();
  return std::move(*pick);
}

// The lines list gets its (first) sendable 1000 option as its one option marked
// selected, and every other mark goes: a browser shows the last marked option of a list,
// so a mark left anywhere else would win or lose by the order of the options. A list
// that cannot send 1000 stays as it is, to be reported: a disabled option marked would
// send no count at all, and the site would fall back to its shortest page. Other selects
// are the user's form, not ours to change.
QString MarkThousandInLinesList(const QString &page) {
  const std::optional<LinesList> list = FindLinesList(page);
  const OptionTag *thousand = list ? list->SendableThousand() : nullptr;
  if (!thousand) return page;
  struct Edit {
    qsizetype at, length;
    QString text;
  };
  std::vector<Edit> edits;  // in page order
  for (const OptionTag &option : list->options) {
    if (&option == thousand) {
      if (option.selected.empty()) edits.push_back({option.nameEnd, 0, QStringLiteral(" selected")});
    } else {
      for (const TagAttribute &mark : option.selected) edits.push_back({mark.begin, mark.end - mark.begin, {}});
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
  return MarkThousandInLinesList(w);
}

LinesPerPage JClusterLinesPerPage(const QString &page) {
  const std::optional<LinesList> list = FindLinesList(page);
  if (!list) return LinesPerPage::NoList;
  return list->SendsThousand() ? LinesPerPage::Thousand : LinesPerPage::NotThousand;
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
