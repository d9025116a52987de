#include "AdRequestFilter.h"

bool IsAdRequest(const QUrl &url) {
  // QUrl keeps host names in lower case, as DNS compares them.
  const QString host = url.host();
  if (host.isEmpty()) return false;
  const QLatin1String domain(AdNetworkDomain);
  if (host == domain || host.endsWith(QLatin1Char('.') + domain)) return true;
  return host.contains(QLatin1String("googleads")) || host.contains(QLatin1String("adservice"));
}
