#include "HamlogCopyStep.h"

#include <QDir>
#include <QFileDialog>

#include "BootCache.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "HamlogCopy.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "StartupLoad.h"
#include "TallyRunState.h"
#include "ui_MainWindow.h"

void HamlogCopyStep::CopyHamlogFiles(Mode mode) {
  HamlogCopyPaths paths;
  paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
  paths.hamlogFolder = Cp932Decode(form_.paths.HamlogFolder);
  paths.roadStationFile = Cp932Decode(form_.paths.RoadStationFile);
  if (paths.roadStationFile.trimmed().isEmpty()) paths.roadStationFile = QStringLiteral("道の駅.mcsv");

  HamlogCopyHooks hooks;
  hooks.ask = [this](const QString &prompt) {
    switch (ShowMessageDlg(prompt, MsgDlgType::Information, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort),
                           QPoint(-1, -1), mbYes, &form_)) {
      case mrNo:
        return CopyPromptAnswer::No;
      case mrAbort:
        return CopyPromptAnswer::Abort;
      default:
        return CopyPromptAnswer::Yes;
    }
  };
  hooks.message = [this](CopyMessageKind kind, const QString &text) {
    ShowMessageDlg(text, kind == CopyMessageKind::Error ? MsgDlgType::Error : MsgDlgType::Warning, mbOKOnly,
                   QPoint(-1, -1), mbOK, &form_);
  };
  hooks.selectFolder = [this]() -> std::optional<QString> {
    if (!SelectHamlogFolder()) return std::nullopt;
    return Cp932Decode(form_.paths.HamlogFolder);
  };
  // The keys held as the prompt is answered: the real keyboard, read by the copy core.

  const HamlogCopyResult result = CopyHamlogFilesCore(static_cast<int>(mode), paths, hooks);
  if (result.keysRecorded) {
    TallyState.PromptCtrlHeld = result.keys.ctrl;
    TallyState.PromptShiftHeld = result.keys.shift;
  }
  switch (result.outcome) {
    case HamlogCopyOutcome::Terminate:
      // Ends without the close handling: nothing is loaded and nothing is saved.
      form_.TerminateWithoutSaving();
      return;
    case HamlogCopyOutcome::Stopped:
      return;
    case HamlogCopyOutcome::ShowFileSettings:
      form_.ui()->PageControl1->setCurrentWidget(form_.settingsPage);
      form_.settingsPage->ShowPage(form_.filesPage);
      return;
    case HamlogCopyOutcome::Load:
      break;
  }
  if (result.copied) {
    form_.startupLoad().HandleBootCache(StartupLoad::CacheAction::Remove);
    ClearMemTable(&form_.FDMemTable1);
    ClearMemTable(&form_.FDMemTable2);
  }
  form_.startupLoad().LoadAndRefresh();
}

bool HamlogCopyStep::SelectHamlogFolder() {
  QString current = Cp932Decode(form_.paths.HamlogFolder);
  while (current.size() > 1 && (current.endsWith(QLatin1Char('\\')) || current.endsWith(QLatin1Char('/'))))
    current.chop(1);

  QFileDialog dialog(&form_, QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"), current);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the labels below need our own dialog
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ﾌｫﾙﾀﾞ名:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ﾌｫﾙﾀﾞの選択"));
  if (!current.isEmpty()) dialog.selectFile(current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

  const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first()) + QDir::separator();
  form_.paths.HamlogFolder = Cp932Encode(folder);
  form_.filesPage->ShowHamlogFolder(folder);
  return true;
}
