// The web tools of the main window (connected by MainWindow::AttachWebTools): the
// look-ups of a result-list row.
#pragma once

#include <QString>

#include "WebLookup.h"

class MainWindow;

// The look-up of the selected row: mode 0 licence information, 1 call sign, 2 QTH,
// 3 place name, 4 own web log, 5 QTH map, 6 place map; source 1 the daily tally, 2 the
// QSO list, 3 the tally by place, 999 the sheet window's word (sheetWord). Fills an
// address template of the page "その他" with a word of the row and opens it in the browser
// chosen in "使用ﾌﾞﾗｳｻﾞ"; opens nothing when the row or the template gives nothing to
// look up. The lists leave a failure unreported; the sheet window reports it.
WebLookupResult OpenWebLookup(MainWindow &form, int mode, int source, const QString &sheetWord = QString());
