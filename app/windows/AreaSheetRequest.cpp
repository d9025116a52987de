/*
 * Reads the area tally's input from the main window's controls, adds the keys of one tally row or
 * of a Remarks search, runs BuildAreaTally over TheQsoList and shows the result in the sheet
 * window. Every path returns without showing anything when the main window has no sheet window or
 * when TheQsoList is null.
 */
#include "AreaSheetRequest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "AreaRequest.h"
#include "AreaSheet.h"
#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoList.h"
#include "RemarksSearch.h"
#include "SearchDialog.h"
#include "SheetWindow.h"
#include "TallyItem.h"
#include "TallyRunState.h"

AreaSheetInput AreaSheetInputFromControls(const MainWindow &main) {
  AreaSheetInput input;
  input.SetUserModes(main.extractPage->UserModes());
  input.rankingLimit = RankingLimit(main.otherPage->RankingDepthText());
  input.jclusterMode = main.LastTally().JClusterMode;
  return input;
}

void OpenAreaSheet(MainWindow &main, const TallyItem &row, bool tallyByPlace) {
  if (!main.Sheets() || !TheQsoList) return;
  AreaSheetInput input = AreaSheetInputFromControls(main);
  SetAreaKeysFromTallyRow(row, tallyByPlace, input.jclusterMode, input);
  const AreaSheet sheet = BuildAreaTally(*TheQsoList, input);
  main.Sheets()->ShowAreaSheet(sheet, main.PagesFrame());
}

void OpenAreaSheet(MainWindow &main, const QStringList &listRow, bool tallyByPlace) {
  // The row is wrapped as a one-row report, and nothing opens when FromReportRows yields no item.
  const TallyItems rows = FromReportRows({listRow});
  if (!rows.empty()) OpenAreaSheet(main, rows.front(), tallyByPlace);
}

void RunRemarksSearch(MainWindow &main, int row, const QString &rowRemarks, const QString &popupRecNo) {
  SearchDialog *dialog = main.Dialog();
  // The row is checked against TheQsoList->Count() here because GetRow below indexes the list with
  // it.
  if (!main.Sheets() || !dialog || !TheQsoList || row < 0 || row >= TheQsoList->Count()) return;
  const SearchDialog::RemarksAnswer answer = dialog->ShowRemarksSearch(rowRemarks);
  const RemarksSearchChoice choice = ChooseRemarksSearch(rowRemarks, answer.accepted, answer.typed);
  // ChooseRemarksSearch decides from the dialog's answer and the row's Remarks whether to run;
  // when it does not, nothing is tallied and no sheet is shown.
  if (!choice.run) return;
  AreaSheetInput input = AreaSheetInputFromControls(main);
  // The user's own call is trimmed and encoded with Cp932Encode before it is passed as a key.
  SetAreaKeysFromRemarksRow(TheQsoList->GetRow(row), choice.text, Cp932Encode(main.otherPage->MyCall().trimmed()),
                            input.jclusterMode, input);
  input.remarks.active = true;
  input.remarks.text = choice.text;
  input.remarks.substring = choice.substring;
  input.remarks.remarks1 = main.extractPage->PlaceCodesInRemarks1();
  input.remarks.popupRecNo = popupRecNo;
  input.remarks.collectColourCalls = true;
  const AreaSheet sheet = BuildAreaTally(*TheQsoList, input);
  // Only a built sheet replaces the colour browser's call list, sorted when it has more than one
  // call; the sheet is handed to the sheet window either way.
  if (sheet.built) {
    QStringList calls(sheet.colourCalls.begin(), sheet.colourCalls.end());
    if (calls.size() > 1) calls.sort();
    main.colourBrowsePage->SetCallList(calls);
  }
  main.Sheets()->ShowAreaSheet(sheet, main.PagesFrame());
}
