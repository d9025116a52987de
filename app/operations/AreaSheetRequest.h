// The area sheet of a tally row ("( &4 ) ｴﾘｱ別集計" of the daily tally and of the tally by
// place, SHIFT + double click, the "計" row for all QSOs) and of the Remarks search of a
// QSO row: the area tally over the QSO store with what the main window reads for it
// (AreaSheetInput: the six user-mode edits of the extraction page, the ranking limit of
// ComboBox1, the J-Cluster mode of the last tally). The window shows the sheet it gets
// back in the sheet window.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "AreaSheet.h"
#include "AreaTally.h"
#include "RemarksSearch.h"

class QsoList;
struct TallyItem;

// The area sheet of a row of the daily tally (tallyByPlace false: that day) or of the
// tally by place (every day). The totals row "計" tallies every QSO row ("KESTOVA [ TOTAL ]").
AreaSheet BuildRowAreaSheet(const QsoList &store, AreaSheetInput input, const TallyItem &row, bool tallyByPlace);

// "( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)" of the QSO list once the
// search dialog has been answered.
struct RemarksAreaRequest {
  AreaSheetInput input;        // as for a tally row
  int row = -1;                // the QSO row the search starts from
  RemarksSearchChoice choice;  // the Remarks text, and whether the user edited it
  std::string myCall;          // "自局ｺｰﾙ", trimmed, Shift-JIS
  bool remarks1 = false;       // the place codes sit in Remarks1 (else Remarks2)
  QString popupRecNo;          // the record number of the row the menu was opened on
};
struct RemarksAreaSheet {
  AreaSheet sheet;
  QStringList colourCalls;  // the call signs of a built sheet, sorted: the colour browser's list
};
// The area tally of the QSOs from the row's record number on whose Remarks equal the text
// (contain it, when the user edited it).
RemarksAreaSheet BuildRemarksAreaSheet(const QsoList &store, RemarksAreaRequest request);
