// The launcher behind the web look-ups: the browser choice "使用ﾌﾞﾗｳｻﾞ" (Chrome, Edge,
// 既定) on the settings page "その他" and OpenUrlInBrowser.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "BrowserLauncher.h"

// The browser choice OpenUrlInBrowser follows: "使用ﾌﾞﾗｳｻﾞ" of the page "その他", as
// the main window gives it (an empty source: the desktop's browser).
void SetBrowserChoiceSource(std::function<BrowserChoice()> source);

// Opens an address in the chosen browser. Only an http(s) address that parses is
// opened, as one argument of the browser; anything else opens nothing (false).
bool OpenUrlInBrowser(const QString &address);
bool OpenUrlInBrowser(const QUrl &url);
