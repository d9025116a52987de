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
  const QString selected1000 = QStringLiteral("<option selected=\"selected\" value=\"1000\">1000</option>");
  for (const char *lines : {"25", "100", "500"})
    replace(QStringLiteral("<option selected=\"selected\" value=\"%1\">%1</option>").arg(QLatin1String(lines)),
            selected1000);
  const QString value = p.isEmpty() ? QString() : QStringLiteral("value=\"") + p + QLatin1Char('"');
  replace(QStringLiteral(" name=\"txt_QHT\""), QStringLiteral(" name=\"txt_QHT\" ") + value);
  replace(QStringLiteral(" name=txt_QHT"), QStringLiteral(" name=txt_QHT ") + value);
  replace(QStringLiteral(">500</OPTION> <OPTION value=1000>1000<"),
          QStringLiteral(">500</OPTION> <OPTION selected value=1000>1000<"));
  return w;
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
    action.status = QStringLiteral(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。");
    action.enableStartButton = true;
  } else {
    action.status = QStringLiteral(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。");
  }
  return action;
}
