// What the main window gives the sheet window: its frame, the settings of a sheet-line
// transfer and of the look-ups, and the history of the last transfer.
#include <QLineEdit>

#include "ExtractPage.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "SettingsStore.h"
#include "WindowPlacement.h"
#include "ui_FilesPage.h"

QRect MainWindow::MainWindowFrame() const { return OuterGeometry(this); }

SheetTransferSettings MainWindow::TransferSettings() const {
  const Ui::FilesPage &files = *filesPage->ui();
  SheetTransferSettings settings;
  settings.remarksTemplate = files.Edit42->text();
  settings.awardSymbol = files.Edit_PK_0->text();
  settings.jccPrefix = files.CheckBox91->isChecked();
  settings.cwSuffix = files.CheckBox94->isChecked();
  return settings;
}

SheetTransferTargets MainWindow::TransferTargets() const {
  const Ui::FilesPage &files = *filesPage->ui();
  SheetTransferTargets targets;
  targets.inhibitHamlog = files.CheckBox93->isChecked();
  targets.remarks1 = extractPage->PlaceCodesInRemarks1();
  targets.hamlogFolder = files.Edit37->text();
  targets.copyToClipboard = files.CheckBox90->isChecked();
  targets.cwToClipboard = files.CheckBox92->isChecked();
  targets.toDralo = files.CheckBox95->isChecked();
  targets.draloTitle = files.Edit45->text();
  targets.myCall = otherPage->MyCall();
#ifdef _WIN32
  targets.mainWindow = static_cast<std::uintptr_t>(winId());
#endif
  return targets;
}

void MainWindow::TransferTaken(const std::optional<QString> &remarks, const std::optional<QString> &cwText) {
  if (remarks) filesPage->ui()->Edit43->setText(*remarks);
  if (cwText) filesPage->ui()->Edit44->setText(*cwText);
}

QString MainWindow::WebSearchTemplate() const { return otherPage->WebSearchTemplate(); }
QString MainWindow::MapSearchTemplate() const { return otherPage->MapSearchTemplate(); }
QString MainWindow::CallSignPattern() const { return CallPickupPatternF; }
