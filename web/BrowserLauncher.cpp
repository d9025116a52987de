/*
 * Routes every browser open through one replaceable launcher. The system launcher wraps
 * OpenWebUrl, a detached process start and a PATH lookup, and InstallBrowserLauncher can put
 * another launcher in its place. OpenUrlInBrowser checks the choice and the address, then hands
 * Default to the launcher's OpenDefault. For Chrome or Edge it starts the first program name from
 * BrowserProgramNames that FindProgram resolves, passing the fully encoded address as the only
 * argument.
 */
#include "BrowserLauncher.h"

#include "OpenUrl.h"
#include "WebLookup.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Not owned. Whoever installs a launcher must keep it alive until it installs nullptr or another
// launcher.
BrowserLauncher *installed = nullptr;

}  // namespace

bool SystemBrowserLauncher::OpenDefault(const QUrl &url) { return OpenWebUrl(url); }

bool SystemBrowserLauncher::StartBrowser(const QString &program, const QStringList &arguments) {
  return QProcess::startDetached(program, arguments);
}

QString SystemBrowserLauncher::FindProgram(const QString &name) { return QStandardPaths::findExecutable(name); }

BrowserLauncher &InstalledBrowserLauncher() {
  static SystemBrowserLauncher system;
  // A null pointer falls back to the function-local system launcher, which is created on the first
  // call.
  return installed ? *installed : system;
}

void InstallBrowserLauncher(BrowserLauncher *launcher) { installed = launcher; }

QStringList BrowserProgramNames(BrowserChoice choice) {
#ifdef _WIN32
  if (choice == BrowserChoice::Chrome) return {QStringLiteral("chrome")};
  if (choice == BrowserChoice::Edge) return {QStringLiteral("msedge")};
#else
  // Outside Windows the names are tried in order, so on a machine with only Chromium both Chrome
  // and Edge open it.
  if (choice == BrowserChoice::Chrome)
    return {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"), QStringLiteral("chromium"),
            QStringLiteral("chromium-browser")};
  if (choice == BrowserChoice::Edge)
    return {QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-stable"), QStringLiteral("chromium"),
            QStringLiteral("chromium-browser")};
#endif
  // None, Default and any other choice give an empty list, so the loop in OpenUrlInBrowser tries
  // nothing and returns false.
  return {};
}

bool OpenUrlInBrowser(BrowserChoice choice, const QUrl &url) {
  if (choice == BrowserChoice::None || !IsOpenableWebUrl(url)) return false;
  BrowserLauncher &launcher = InstalledBrowserLauncher();
  if (choice == BrowserChoice::Default) return launcher.OpenDefault(url);
  // Only the first name found on PATH is started. A failed start returns false instead of trying
  // the next name.
  for (const QString &name : BrowserProgramNames(choice)) {
    const QString program = launcher.FindProgram(name);
    if (!program.isEmpty()) return launcher.StartBrowser(program, {url.toString(QUrl::FullyEncoded)});
  }
  return false;
}

bool OpenUrlInBrowser(BrowserChoice choice, const QString &address) {
  const std::optional<QUrl> url = OpenableAddress(address);
  // An address that OpenableAddress rejects gives false without touching the launcher.
  return url && OpenUrlInBrowser(choice, *url);
}
