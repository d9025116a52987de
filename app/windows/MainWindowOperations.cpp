// The main window's side of the operations: it answers their hosts, builds their
// requests from the pages and acts on their results.
#include <QDir>
#include <QTimer>

#include "AwardFileReload.h"
#include "BandTable.h"
#include "Cp932.h"
#include "DataFolder.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "FolderDialog.h"
#include "HamlogTableImport.h"
#include "MainWindow.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "ProgramFolder.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "ReplaceRun.h"
#include "SettingsPage.h"
#include "SettingsPath.h"
#include "SingleAwardFileWrite.h"
#include "StartupLoad.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "WindowReports.h"
#include "ui_MainWindow.h"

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

ModifierKeys MainWindow::HeldKeys() { return CurrentModifierKeys(); }

std::optional<QString> MainWindow::ChooseHamlogFolder() {
  QString current = data_.paths.HamlogFolder.Path();
  while (current.size() > 1 && (current.endsWith(QLatin1Char('\\')) || current.endsWith(QLatin1Char('/'))))
    current.chop(1);

  // Qt's own dialog, as the labels below need, which gives back the folder chosen whatever
  // its name.
  FolderDialog dialog(this, QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"), current);
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ﾌｫﾙﾀﾞ名:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ﾌｫﾙﾀﾞの選択"));
  if (!current.isEmpty()) dialog.SelectEntry(current);
  if (dialog.exec() != QDialog::Accepted || dialog.ChosenFolder().isEmpty()) return std::nullopt;

  const QString folder = QDir::toNativeSeparators(dialog.ChosenFolder()) + QDir::separator();
  // A folder the settings file could not give back is refused now, not at the next start.
  if (const QString refusal = PathNotKeptText(folder); !refusal.isEmpty()) {
    ShowMessageDlg(refusal, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return std::nullopt;
  }
  data_.paths.HamlogFolder = HeldPath(folder);
  pages_.filesPage->ShowHamlogFolder(data_.paths.HamlogFolder.ShownPath());
  return folder;
}

void MainWindow::CopyHamlogFiles(HamlogCopyRequest::Mode mode) {
  HamlogCopyRequest request;
  request.mode = mode;
  request.paths.dataFolder = DataFolder::Root();
  request.paths.backupFolder = DataFolder::BackupFolder();
  request.paths.hamlogFolder = data_.paths.HamlogFolder;
  request.paths.roadStationFile = Cp932Decode(data_.paths.RoadStationFile);

  const HamlogCopyResult result = copyStep_->Run(request);
  if (result.keysRecorded) promptKeys_ = result.keys;
  // A Turbo HAMLOG folder in the program folder (the program folder itself until one is
  // chosen) went with it if the folder was moved meanwhile: "ﾌｧｲﾙ設定" shows where it is.
  if (data_.paths.HamlogFolder.InProgramFolder() && !ProgramFolder::Gone())
    pages_.filesPage->ShowHamlogFolder(data_.paths.HamlogFolder.ShownPath());
  // The first screen, whatever the answer to the prompt, has its focus on "集計開始", where
  // Space and Return start the tally; after "更新" the focus stays where the user left it.
  const bool startup = mode == HamlogCopyRequest::Mode::Startup;
  switch (result.outcome) {
    case HamlogCopyOutcome::Terminate:
      // Ends without the close handling: nothing is loaded and nothing is saved.
      TerminateWithoutSaving();
      return;
    case HamlogCopyOutcome::Stopped:
    case HamlogCopyOutcome::ShowFileSettings:
      // Nothing runs now: the start's " しばらくお待ちください..." no longer holds, and
      // without a logbook the tally would count nothing.
      progress_.ShowStatusText(data_.logbook.Active() ? QString() : NoLogbookStatus(), true);
      if (result.outcome == HamlogCopyOutcome::ShowFileSettings) {
        ui_->PageControl1->setCurrentWidget(pages_.settingsPage);
        pages_.settingsPage->ShowPage(pages_.filesPage);
        // The message said to choose the right folder: its "参照" is where the keys work.
        pages_.filesPage->FocusHamlogFolderChoice();
      } else if (startup) {
        FocusFirstControl();
      }
      return;
    case HamlogCopyOutcome::Load:
      break;
  }
  if (result.copied) startupLoad_->ForgetOldCopies(Paths());
  const bool firstLoad = !startupLoad_->Done();
  LoadStartupData();
  if (startup) FocusFirstControl();
  // CTRL held at the prompt: the first load of the program's run is followed by a tally.
  if (firstLoad && promptKeys_.ctrl) firstTallyTimer_->start();
}

NotOperatedChoice MainWindow::CurrentNotOperatedChoice() const {
  NotOperatedChoice choice;
  choice.byList = pages_.otherPage->AddChosenPrefectures();
  choice.selection = pages_.otherPage->PrefectureSelection();
  choice.byEdit = ui_->CheckBox50->isChecked();
  choice.prefecturePattern = Cp932Encode(ui_->Edit24->text());
  choice.roadStations = pages_.extractPage->RoadStationsApart();
  return choice;
}

AwardSheetOptions MainWindow::CurrentAwardSheetOptions() const {
  const Ui::MainWindow &m = *ui_;
  const OtherPage &o = *pages_.otherPage;
  AwardSheetOptions options;
  options.list.awardSymbol = Cp932Encode(pages_.filesPage->AwardSymbol().trimmed());
  options.list.halfWidthNames = o.HalfWidthPlaceNames();
  options.remarks1 = pages_.extractPage->PlaceCodesInRemarks1();
  options.replaceColumn = o.ReplaceChoices().columnItem;
  options.section.on = o.ShowPlaceSection();
  options.section.zeroAsBlank = o.ZeroAsBlank();
  options.section.halfWidthNames = options.list.halfWidthNames;
  const std::array<bool, BandCount> bands = o.ShownBands();
  for (size_t i = 0; i < BandCount; ++i) options.section.bands[i] = bands[i];
  options.wrap = o.WrapSheetLines();
  options.notOperated = CurrentNotOperatedChoice();
  options.periodFrom = m.DatePicker2->date();
  options.periodTo = m.DatePicker1->date();
  return options;
}

AwardSheetRequest MainWindow::CurrentAwardSheetRequest() const {
  AwardSheetRequest request;
  request.tally = lastTally_;
  request.options = CurrentAwardSheetOptions();
  return request;
}

bool MainWindow::BuildAwardSheet(const TallyResult &result) {
  AwardSheetRequest request = CurrentAwardSheetRequest();
  request.tally = result.record;
  request.tallyStatus = result.Status();
  if (!awardSheetRun_->DetectReferences(request).ran) return false;
  pages_.filesPage->RefreshDefinitionLists();
  if (data_.qsos.Count() > 0) pages_.qsoDataPage->SelectFirstRow();
  ShowBuiltAwardSheet(request, result.lists);
  return true;
}

void MainWindow::RebuildAwardSheet() {
  // The build reads the QSO store and the tally lists, which a running operation (it
  // lets events in while it works) may be rewriting.
  if (progress_.Shown()) return;
  WaitCursor hourglass(*reports_);
  // Without a run at hand (the lists may have come from the start-up cache), the lists
  // are read as the pages show them.
  TallyLists lists;
  lists.places = FromReportRows(pages_.tallyByPlacePage->Rows());
  lists.daily = FromReportRows(pages_.dailyTallyPage->Rows());
  ShowBuiltAwardSheet(CurrentAwardSheetRequest(), lists);
}

void MainWindow::ShowBuiltAwardSheet(const AwardSheetRequest &request, const TallyLists &lists) {
  const QString text = awardSheetRun_->BuildSheet(request, lists).text;
  if (sheetWindow_) sheetWindow_->ShowAwardSheet(text);
  pages_.extractPage->SetAwardSheetCopy(text);
}

void MainWindow::ReloadAwardFile(const AwardFileReloadRequest &request) {
  const AwardFileReloadResult result = awardFileReload_->Run(request);
  pages_.filesPage->ShowAwardFileRead(result.awardSymbol, result.singleAwardAllowed);
  pages_.filesPage->RefreshDefinitionLists();
  pages_.mcsvSourcePage->ShowDefinitionLines(data_.definitions);
}

void MainWindow::SortDefinitionList(DefinitionKind kind, int column) {
  data_.definitions.Store(kind).sortColumn = column;
  if (kind == DefinitionKind::Award)
    ResortAwardList(data_.definitions);
  else
    ResortRoadStationList(data_.definitions);
  pages_.filesPage->RepaintDefinitionList(kind);
}

void MainWindow::ImportHamlogTable(HamlogImportMode table) {
  hamlogTableImport_->Run(table);
  pages_.dbMonitorPage->ShowLoadedTable(table);
}

void MainWindow::ReplaceInQsoList(const ReplaceRequest &request) {
  replaceRun_->Run(request, {.walked = [this] { pages_.qsoDataPage->ShowReplacedRows(); }});
}

void MainWindow::WritePickedCallsSpcFile(const QStringList &calls) {
  // Pick-up mode: the list is written whether or not the QSO store has rows.
  SpcRequest request;
  request.pickupMode = true;
  request.pickupCalls = calls;
  spcFileWrite_->Run(request);
}

void MainWindow::WriteSingleAwardFile(const SingleAwardFileRequest &request) {
  const SingleAwardWrite written = singleAwardFileWrite_->Run(request);
  if (!written.ok) return;
  data_.paths.AwardFile = HeldPath(QDir::toNativeSeparators(written.path));
  pages_.filesPage->ShowSingleAwardFileWritten(written.path);
}
