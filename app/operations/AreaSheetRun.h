// The area sheet of a tally row ("( &4 ) ｴﾘｱ別集計" of the daily tally and of the tally by
// place, SHIFT + double click, the "計" row for all QSOs) and of the Remarks search of a
// QSO row: the area tally over the QSO store with what the main window reads for it
// (AreaSheetInput: the six user-mode edits of the extraction page, the ranking limit of
// ComboBox1, the J-Cluster mode of the last tally). The tally is sheets/ (AreaTally.h);
// the window shows the sheet it gets back in the sheet window. It reports nothing: a
// sheet is built between two events.
//
//   AreaSheetRun area({store});
//   sheetWindow.ShowAreaSheet(area.BuildForRow({input, row, tallyByPlace}), frame);
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "AreaSheet.h"
#include "AreaTally.h"
#include "RemarksSearch.h"
#include "TallyItem.h"

class QsoList;

// The program's data the sheets read: the QSO rows (const).
struct AreaSheetRunData {
  const QsoList &store;
};

// The area sheet of a row of the daily tally (tallyByPlace false: that day) or of the
// tally by place (every day). The totals row "計" tallies every QSO row ("KESTOVA [ TOTAL ]").
struct RowAreaRequest {
  AreaSheetInput input;
  TallyItem row;
  bool tallyByPlace = false;
};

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

class AreaSheetRun {
 public:
  explicit AreaSheetRun(AreaSheetRunData data) : data_(data) {}

  AreaSheet BuildForRow(const RowAreaRequest &request) const;
  // The area tally of the QSOs from the row's record number on whose Remarks equal the
  // text (contain it, when the user edited it).
  RemarksAreaSheet BuildForRemarks(const RemarksAreaRequest &request) const;

 private:
  AreaSheetRunData data_;
};
