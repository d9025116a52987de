#include "WebLookups.h"

#include <functional>
#include <utility>

#include "BrowserLauncher.h"
#include "WebLookup.h"

namespace {

// The browser choice of the settings, as the main window gave it.
std::function<BrowserChoice()> &BrowserChoiceSource() {
  static std::function<BrowserChoice()> source;
  return source;
}

BrowserChoice ChosenBrowser() {
  // Without the settings (no main window) the desktop's browser opens.
  const std::function<BrowserChoice()> &source = BrowserChoiceSource();
  return source ? source() : BrowserChoice::Default;
}

}  // namespace

void SetBrowserChoiceSource(std::function<BrowserChoice()> source) { BrowserChoiceSource() = std::move(source); }

bool OpenUrlInBrowser(const QUrl &url) { return OpenUrlWithBrowser(ChosenBrowser(), url); }

bool OpenUrlInBrowser(const QString &address) {
  const std::optional<QUrl> url = OpenableAddress(address);
  return url && OpenUrlInBrowser(*url);
}
