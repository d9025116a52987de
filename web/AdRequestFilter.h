// AdRequestFilter: which requests of the main window's browsers are advertising and get
// no answer. Only the host of an address is looked at: words in a path, a query or a
// page carried in a data: address never block a request.
#pragma once

#include <QUrl>

// The domain of the advertising network tested first; a host that is it or lies below
// it is blocked.
inline constexpr char AdNetworkDomain[] = "doubleclick.net";

// True when the request's host is the advertising network's domain or below it, or
// contains "googleads" or "adservice". An address without a host never is.
bool IsAdRequest(const QUrl &url);
