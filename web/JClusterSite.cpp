#include "JClusterSite.h"

#include "StringPageScheme.h"

QString DecodedBrowserAddress(const QUrl &url) {
  if (url.isEmpty() || !url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
      scheme == QLatin1String(StringPageSchemeName))
    return {};
  return QUrl::fromPercentEncoding(url.toEncoded());
}

JClusterSite::JClusterSite(const QString &searchAddress)
    : searchAddress_(searchAddress.trimmed()), search_(searchAddress_) {
  searchPath_ = search_.path();
  if (searchPath_.isEmpty()) searchPath_ = QStringLiteral("/search");
  // The result pages lie beside the search page: "/search" -> "/result".
  const qsizetype slash = searchPath_.lastIndexOf(QLatin1Char('/'));
  resultPath_ = searchPath_.left(slash + 1) + QStringLiteral("result");
}

bool JClusterSite::SameSite(const QUrl &url) const {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  // The scheme may differ (a site that moves its pages to https); the port only counts
  // where one of the two names it.
  return url.host().compare(search_.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == search_.port(-1);
}

bool JClusterSite::IsSearchPage(const QString &decodedAddress) const {
  const QUrl url(decodedAddress.trimmed());
  if (!SameSite(url)) return false;
  QString path = url.path();
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path == searchPath_;
}

bool JClusterSite::IsResultPage(const QString &decodedAddress) const {
  const QUrl url(decodedAddress.trimmed());
  return SameSite(url) && url.path().startsWith(resultPath_);
}
