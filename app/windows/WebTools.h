// The web tools of the main window (connected by MainWindow::AttachWebTools): the
// look-ups of a result-list row.
#pragma once

#include <QString>

#include "WebLookup.h"

class MainWindow;

// The look-up of the selected row of the source's list, or of the sheet window's word
// (sheetWord, WebLookupSource::SheetWord). Fills an address template of the page "その他"
// with a word of the row and opens it in the browser chosen in "使用ﾌﾞﾗｳｻﾞ"; opens nothing
// when the row or the template gives nothing to look up. The lists leave a failure
// unreported; the sheet window reports it.
WebLookupResult OpenWebLookup(MainWindow &form, WebLookupMode mode, WebLookupSource source,
                              const QString &sheetWord = QString());
