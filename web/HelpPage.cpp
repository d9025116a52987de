/*
 * Recognises the help page's address and reads the page's bytes from the Qt resources.
 */
#include "HelpPage.h"

#include <QFile>

bool IsHelpPageRequest(const QUrl &url) {
  QString address = url.toString(QUrl::FullyEncoded);
  // Only one trailing "/" is dropped, so "…/KESTOVA.htm//" does not match.
  if (address.endsWith(u'/')) address.chop(1);
  return address == QLatin1String(HelpPageAddress);
}

QByteArray HelpPageContent() {
  // The page's resource lives in this static library.
  Q_INIT_RESOURCE(kestova_help);
  QFile file(QString::fromLatin1(HelpPageResource));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}
