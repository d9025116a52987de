// The main window and the sheet window: what the main window gives it (its frame, the
// settings of a sheet-line transfer and of the look-ups, the history of the last
// transfer) and the area sheets it shows there.

#include "AreaSheetRun.h"
#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoList.h"
#include "SearchDialog.h"
#include "SettingsPage.h"
#include "TallyItem.h"
#include "TallyListPage.h"
#include "WindowPlacement.h"

// Answers the sheet window's questions from the main window's pages: the frame to place it by, the
// transfer settings and targets drawn from the file, extraction and other pages, the last
// transfer's texts, the call-sign pattern and the web look-up of a sheet word. Area sheets are
// built through areaSheetRun_ from a tally row, a result-list row or a Remarks search, each time
// with the same extraction and ranking input from CurrentAreaSheetInput, and are handed to the
// sheet window with the pages' frame. Each area-sheet path does nothing when there is no sheet
// window.
QRect MainWindow::MainWindowFrame() const { return OuterGeometry(this); }

SheetTransferSettings MainWindow::TransferSettings() const { return pages_.filesPage->TransferSettings(); }

SheetTransferTargets MainWindow::TransferTargets() const {
  // The files page gives the targets; the Remarks1 place-code choice and the own call are then
  // laid over them from the extraction and other pages.
  SheetTransferTargets targets = pages_.filesPage->TransferTargets();
  targets.remarks1 = pages_.extractPage->PlaceCodesInRemarks1();
  targets.myCall = pages_.otherPage->MyCall();
#ifdef _WIN32
  // On Windows the window's native handle goes with the targets as an integer.
  targets.mainWindow = static_cast<std::uintptr_t>(winId());
#endif
  return targets;
}

// Either text may be absent; both are handed to the files page as they come.
void MainWindow::TransferTaken(const std::optional<QString> &remarks, const std::optional<QString> &cwText) {
  pages_.filesPage->SetLastTransferTexts(remarks, cwText);
}

QString MainWindow::CallSignPattern() const { return pages_.settingsPage->CallSignPattern(); }

// The sheet's word is looked up as a place name, by web search or on the map.
WebLookupResult MainWindow::LookUpSheetWord(LookupTemplate which, const QString &word) {
  // None opens nothing; Map chooses the place map and every other template the place-name search.
  if (which == LookupTemplate::None) return WebLookupResult::NothingToLookUp;
  const WebLookupMode mode = which == LookupTemplate::Map ? WebLookupMode::PlaceMap : WebLookupMode::PlaceName;
  return OpenWebLookup(mode, WebLookupSource::SheetWord, word);
}

AreaSheetInput MainWindow::CurrentAreaSheetInput() const {
  AreaSheetInput input;
  input.SetUserModes(pages_.extractPage->UserModes());
  input.rankingLimit = RankingLimit(pages_.otherPage->RankingDepthText());
  // The J-Cluster mode is that of the last tally's record, not the top bar's check box as it
  // stands now.
  input.jclusterMode = lastTally_.JClusterMode;
  return input;
}

void MainWindow::OpenAreaSheet(const TallyItem &row, bool tallyByPlace) {
  if (!sheetWindow_) return;
  sheetWindow_->ShowAreaSheet(areaSheetRun_->BuildForRow({CurrentAreaSheetInput(), row, tallyByPlace}), PagesFrame());
}

void MainWindow::OpenAreaSheetOfListRow(ReportList list, int row) {
  // Any list but Daily reads the tally by place, while only Place marks the sheet as a tally by
  // place; a row out of range, such as row 5 of a five-row list, opens nothing.
  const TallyListPage *page = list == ReportList::Daily ? pages_.dailyTallyPage : pages_.tallyByPlacePage;
  const std::vector<QStringList> &rows = page->Rows();
  if (row >= 0 && row < static_cast<int>(rows.size()))
    OpenAreaSheet(rows[static_cast<size_t>(row)], list == ReportList::Place);
}

void MainWindow::OpenAreaSheet(const QStringList &listRow, bool tallyByPlace) {
  // A row that FromReportRows cannot turn into a tally item opens no sheet.
  const TallyItems rows = FromReportRows({listRow});
  if (!rows.empty()) OpenAreaSheet(rows.front(), tallyByPlace);
}

void MainWindow::RunRemarksSearch(int row, const QString &rowRemarks, const QString &popupRecNo) {
  // Returns before the dialog shows when there is no sheet window or search dialog, or the row is
  // outside the QSO list.
  if (!sheetWindow_ || !searchDialog_ || row < 0 || row >= data_.qsos.Count()) return;
  const SearchDialog::RemarksAnswer answer = searchDialog_->ShowRemarksSearch(rowRemarks);
  RemarksAreaRequest request;
  request.choice = ChooseRemarksSearch(rowRemarks, answer.accepted, answer.typed);
  // The choice drawn from the row's Remarks and the dialog's answer may decline the run, and then
  // nothing is built or shown.
  if (!request.choice.run) return;
  request.input = CurrentAreaSheetInput();
  request.row = row;
  request.myCall = Cp932Encode(pages_.otherPage->MyCall().trimmed());
  request.remarks1 = pages_.extractPage->PlaceCodesInRemarks1();
  request.popupRecNo = popupRecNo;
  const RemarksAreaSheet result = areaSheetRun_->BuildForRemarks(request);
  // The colour page's call list changes only for a built sheet; the result goes to the sheet
  // window either way.
  if (result.sheet.built) pages_.colourBrowsePage->SetCallList(result.colourCalls);
  sheetWindow_->ShowAreaSheet(result.sheet, PagesFrame());
}
