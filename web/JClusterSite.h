// The J-Cluster web site as the program sees it: the search page's address (a setting,
// shown in the address box Edit23), which addresses are its search page and its result
// pages, and the browser address as the page handling reads it.
#pragma once

#include <QString>
#include <QUrl>

// The search page of the site. The host is a setting: this default is only the
// design text of Edit23 until the settings give the real one.
inline constexpr char JClusterDefaultSearchAddress[] = "https://jcluster.example/search";

// The browser's address, URL-decoded, as the page handling reads it. A page shown from
// a string (about:blank, a data: address, the browser's own string-page scheme) and no
// page at all read as empty: such a page is never the site's, so neither the ad filter
// nor the fetch decision may look at the page text that a data: address carries.
QString DecodedBrowserAddress(const QUrl &url);

// The site of a search-page address: its host and port, the search path ("/search")
// and the result path ("/result" beside it).
class JClusterSite {
 public:
  explicit JClusterSite(const QString &searchAddress = QString::fromLatin1(JClusterDefaultSearchAddress));

  const QString &SearchAddress() const { return searchAddress_; }
  // True when a decoded address is the site's search page / one of its result pages:
  // the same host and port (any letter case), and a path that is the search path /
  // begins with the result path. Text in the query or elsewhere never counts.
  bool IsSearchPage(const QString &decodedAddress) const;
  bool IsResultPage(const QString &decodedAddress) const;

 private:
  bool SameSite(const QUrl &url) const;

  QString searchAddress_;
  QUrl search_;
  QString searchPath_;
  QString resultPath_;
};
