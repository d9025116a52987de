// What the main window gives the sheet window: its frame, the settings of a sheet-line
// transfer and of the look-ups, and the history of the last transfer.

#include "ExtractPage.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "SettingsPage.h"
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

QString MainWindow::WebSearchTemplate() const { return otherPage->WebSearchTemplate(); }
QString MainWindow::MapSearchTemplate() const { return otherPage->MapSearchTemplate(); }
QString MainWindow::CallSignPattern() const { return settingsPage->CallSignPattern(); }
