/*
 * Opens http and https addresses that have a host in the desktop's handler: through ShellExecuteW
 * on Windows, and elsewhere through a detached process, xdg-open unless another opener is given.
 * OpenWebUrl checks IsOpenableWebUrl first, so other schemes never launch anything.
 */
#include "OpenUrl.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>
#else
#include <QProcess>
#include <QStringList>
#endif

bool IsOpenableWebUrl(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

bool OpenWebUrl(const QUrl &url, const QString &opener) {
  if (!IsOpenableWebUrl(url)) return false;
  const QString address = url.toString(QUrl::FullyEncoded);
#ifdef _WIN32
  Q_UNUSED(opener);
  const auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(address.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a value above 32 on success; smaller values are error codes.
  return rc > 32;
#else
  const QString program = opener.isEmpty() ? QStringLiteral("xdg-open") : opener;
  return QProcess::startDetached(program, QStringList{address});
#endif
}
