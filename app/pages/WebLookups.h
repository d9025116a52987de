// Web look-ups of the result lists and the launcher behind them: the browser choice
// "使用ﾌﾞﾗｳｻﾞ" (Chrome, Edge, 既定) on the settings page "その他", OpenUrlInBrowser and
// OpenWebLookup, which fills an address template of that page with a word of the
// selected row.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "BrowserLauncher.h"

class MainWindow;

// The browser choice OpenUrlInBrowser follows: "使用ﾌﾞﾗｳｻﾞ" of the page "その他", as
// the main window gives it (an empty source: the desktop's browser).
void SetBrowserChoiceSource(std::function<BrowserChoice()> source);

// Opens an address in the chosen browser. Only an http(s) address that parses is
// opened, as one argument of the browser; anything else opens nothing (false).
bool OpenUrlInBrowser(const QString &address);
bool OpenUrlInBrowser(const QUrl &url);

// The look-up of the selected row: mode 0 licence information, 1 call sign, 2 QTH,
// 3 place name, 4 own web log, 5 QTH map, 6 place map; source 1 the daily tally, 2 the
// QSO list, 3 the tally by place, 999 the sheet window's word (sheetWord). Does
// nothing when the row or the template gives nothing to look up.
void OpenWebLookup(MainWindow &form, int mode, int source, const QString &sheetWord = QString());
