// What the main window gives the sheet window: its frame, the settings of a sheet-line
// transfer and of the look-ups, and the history of the last transfer.

#include "ExtractPage.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "SettingsPage.h"
#include "WebTools.h"
#include "WindowPlacement.h"

QRect MainWindow::MainWindowFrame() const { return OuterGeometry(this); }

SheetTransferSettings MainWindow::TransferSettings() const { return filesPage->TransferSettings(); }

SheetTransferTargets MainWindow::TransferTargets() const {
  SheetTransferTargets targets = filesPage->TransferTargets();
  targets.remarks1 = extractPage->PlaceCodesInRemarks1();
  targets.myCall = otherPage->MyCall();
#ifdef _WIN32
  targets.mainWindow = static_cast<std::uintptr_t>(winId());
#endif
  return targets;
}

void MainWindow::TransferTaken(const std::optional<QString> &remarks, const std::optional<QString> &cwText) {
  filesPage->SetLastTransferTexts(remarks, cwText);
}

QString MainWindow::CallSignPattern() const { return settingsPage->CallSignPattern(); }

// The sheet's word is looked up as a place name, by web search or on the map.
WebLookupResult MainWindow::LookUpSheetWord(LookupTemplate which, const QString &word) {
  if (which == LookupTemplate::None) return WebLookupResult::NothingToLookUp;
  const WebLookupMode mode = which == LookupTemplate::Map ? WebLookupMode::PlaceMap : WebLookupMode::PlaceName;
  return OpenWebLookup(*this, mode, WebLookupSource::SheetWord, word);
}
