// The main window's side of the operations: it answers their hosts, builds their
// requests from the pages and acts on their results.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "Cp932.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "StartupLoad.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_SettingsPage.h"

CopyPromptAnswer MainWindow::AskToCopy(const QString &prompt) {
  switch (ShowMessageDlg(prompt, MsgDlgType::Information, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort),
                         QPoint(-1, -1), mbYes, this)) {
    case mrNo:
      return CopyPromptAnswer::No;
    case mrAbort:
      return CopyPromptAnswer::Abort;
    default:
      return CopyPromptAnswer::Yes;
  }
}

void MainWindow::ShowCopyMessage(CopyMessageKind kind, const QString &text) {
  ShowMessageDlg(text, kind == CopyMessageKind::Error ? MsgDlgType::Error : MsgDlgType::Warning, mbOKOnly,
                 QPoint(-1, -1), mbOK, this);
}

std::optional<QString> MainWindow::ChooseHamlogFolder() {
  QString current = Cp932Decode(AppPaths.HamlogFolder);
  while (current.size() > 1 && (current.endsWith(QLatin1Char('\\')) || current.endsWith(QLatin1Char('/'))))
    current.chop(1);

  QFileDialog dialog(this, QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"), current);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the labels below need our own dialog
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ﾌｫﾙﾀﾞ名:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ﾌｫﾙﾀﾞの選択"));
  if (!current.isEmpty()) dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

  const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first()) + QDir::separator();
  AppPaths.HamlogFolder = Cp932Encode(folder);
  QLineEdit *edit = filesPage->ui()->Edit37;
  edit->setText(folder);
  edit->setCursorPosition(static_cast<int>(folder.size()));
  edit->deselect();
  return folder;
}

void MainWindow::CopyHamlogFiles(HamlogCopyRequest::Mode mode) {
  HamlogCopyRequest request;
  request.mode = mode;
  request.paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  request.paths.hamlogFolder = Cp932Decode(AppPaths.HamlogFolder);
  request.paths.roadStationFile = Cp932Decode(AppPaths.RoadStationFile);

  const HamlogCopyResult result = copyStep_->Run(request);
  switch (result.outcome) {
    case HamlogCopyOutcome::Terminate:
      // Ends without the close handling: nothing is loaded and nothing is saved.
      TerminateWithoutSaving();
      return;
    case HamlogCopyOutcome::Stopped:
      return;
    case HamlogCopyOutcome::ShowFileSettings:
      ui_->PageControl1->setCurrentWidget(settingsPage);
      settingsPage->ui()->PageControl2->setCurrentWidget(filesPage);
      return;
    case HamlogCopyOutcome::Load:
      break;
  }
  if (result.copied) {
    startupLoad_->HandleBootCache(StartupLoad::CacheAction::Remove);
    ClearMemTable(&FDMemTable1);
    ClearMemTable(&FDMemTable2);
  }
  startupLoad_->LoadAndRefresh();
}
