// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ" and "HTML書き出し" of the clipboard colour editor: the colour page
// written where the request says (Shift-JIS, CR LF, TABs expanded to the editor's tab
// stops) once the editor has asked what it asks; a page that cannot be written is said
// in an error box. The bytes are ColourPageBytes' (web/ColourPage.h); the window shows
// the written page in the colour browser.
//
//   ColourPageWritten written = write.Run({ColourPagePath(), text, tabWidth, false});
//   if (written.ok) colourBrowsePage.ShowWrittenPage(written.address);
#pragma once

#include <QString>

#include "ColourPage.h"
#include "OperationReports.h"

struct ColourPageWritten {
  bool ok = false;
  QString address;  // the written page as the browser opens it (file:///...)
  QString message;  // why it could not be written, as the error box said it
};

// It writes only the file: no data of the program's.
class ColourPageWrite {
 public:
  explicit ColourPageWrite(OperationReports &reports) : reports_(reports) {}
  ColourPageWritten Run(const ColourPageWriteRequest &request);

 private:
  OperationReports &reports_;
};
