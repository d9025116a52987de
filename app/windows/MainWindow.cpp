#include "MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "AppCaption.h"
#include "AreaSheetRun.h"
#include "AwardFileReload.h"
#include "AwardSheetRun.h"
#include "ChosenNameDialog.h"
#include "ColourBrowsePage.h"
#include "ColourPageWrite.h"
#include "Cp932.h"
#include "DataFolder.h"
#include "DbMonitorPage.h"
#include "EditMenu.h"
#include "ExceptionBox.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FlowLayout.h"
#include "HamlogCopyStep.h"
#include "HamlogTableImport.h"
#include "HelpWindow.h"
#include "InputRules.h"
#include "JClusterPage.h"
#include "JClusterPageHandling.h"
#include "ListModels.h"
#include "McsvSourcePage.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "PdfToPageConversion.h"
#include "PeriodDate.h"
#include "PeriodMenu.h"
#include "PrefectureList.h"
#include "ProgramFolder.h"
#include "ProgramMenu.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "ReplaceRun.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "SingleAwardFileWrite.h"
#include "SpcFile.h"
#include "StartupLoad.h"
#include "TableCopy.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "TallyRunState.h"
#include "WinApi.h"
#include "WindowPlacement.h"
#include "WindowReports.h"
#include "ui_MainWindow.h"

MainWindow::MainWindow(AppData &data, QWidget *parent)
    : QMainWindow(parent), data_(data), ui_(std::make_unique<Ui::MainWindow>()) {
  setObjectName("Form1");
  BuildPages();
  resize(1287, 632);  // the design size, until the settings give the user's
  BuildTopBar();
  MakeOperations();
  InstallProgressPanel();
  SetMessageDlgOwner(this);
  AttachEditMenus();
  // Wired last, once all it connects is made, and before FormCreate applies the settings:
  // the settings' values reach the pages through these connections, so none is missed.
  Wire();
}

void MainWindow::BuildTopBar() {
  firstTallyTimer_ = new QTimer(this);
  firstTallyTimer_->setInterval(10);
  firstTallyTimer_->setSingleShot(true);
  startupCopyTimer_ = new QTimer(this);
  startupCopyTimer_->setInterval(1);
  startupCopyTimer_->setSingleShot(true);

  startButtonMenu_ = new ProgramMenu(this);
  startButtonMenu_->setObjectName("PopupMenu8");
  showPlaceTallyAfterRun_ = startButtonMenu_->addAction(QStringLiteral(" □  集計開始で運用地別集計画面を表示する"));
  showPlaceTallyAfterRun_->setObjectName("N110");
  showDailyTallyAfterRun_ = startButtonMenu_->addAction(QStringLiteral(" □  集計開始で運用地別日計画面を表示する"));
  showDailyTallyAfterRun_->setObjectName("N22");
  // One choice at most: checking one item unchecks the other.
  auto *startChoice = new QActionGroup(this);
  startChoice->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction *a : {showPlaceTallyAfterRun_, showDailyTallyAfterRun_}) {
    a->setCheckable(true);
    startChoice->addAction(a);
  }

  Ui::MainWindow &u = *ui_;
  startPeriodMenu_ =
      new PeriodMenu(u.DatePicker2, {"PopupMenu5", "L1", "N32", "N33", "N23", "N41", "N37", "N551"}, true, this);
  endPeriodMenu_ = new PeriodMenu(u.DatePicker1,
                                  {"PopupMenu7", "MenuItem14", "MenuItem15", "MenuItem16", "N34", "N42", "N38", "N552"},
                                  false, this);
  for (QDateTimeEdit *picker : {u.DatePicker1, u.DatePicker2}) MakeDatePickerTypable(picker);
  u.Button11->setEnabled(false);  // "▲": until a J-Cluster result page is shown

  helpButton_ = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), u.Panel1);
  helpButton_->setObjectName("Button49");
  helpButton_->setToolTip(QStringLiteral("外部ﾌﾞﾗｳｻﾞでﾍﾙﾌﾟを閲覧する"));
  helpButton_->setMinimumSize(60, 40);
  u.layout7->insertWidget(u.layout7->indexOf(u.Button29) + 1, helpButton_);
  // Made after the pages, it would be the last stop of the Tab key; it is where it shows.
  QWidget::setTabOrder(u.Button29, helpButton_);
  // The top bar goes on in a second row where the window is narrower than the bar (a
  // small screen, a large scale), so that no scroll bar hides part of it.
  FlowInsteadOfRow(u.layout7);
  u.layout7 = nullptr;
}

void MainWindow::MakeOperations() {
  reports_ = std::make_unique<WindowReports>(this, progress_);
  startupLoad_ =
      std::make_unique<StartupLoad>(*reports_, StartupData{data_.qsos, data_.logbook, data_.master, data_.definitions});
  tally_ = std::make_unique<TallyOperation>(
      static_cast<TallyHost &>(*this), *reports_,
      TallyData{data_.logbook, data_.master, data_.qsos, data_.definitions, data_.jcluster.JClusterPageLines});
  copyStep_ = std::make_unique<HamlogCopyStep>(static_cast<HamlogCopyHost &>(*this), *reports_);
  awardSheetRun_ = std::make_unique<AwardSheetRun>(*reports_, AwardSheetData{data_.qsos, data_.definitions});
  areaSheetRun_ = std::make_unique<AreaSheetRun>(AreaSheetRunData{data_.qsos});
  awardFileReload_ = std::make_unique<AwardFileReload>(*reports_, AwardFileReloadData{data_.definitions});
  hamlogTableImport_ =
      std::make_unique<HamlogTableImport>(*reports_, HamlogTableImportData{data_.logbook, data_.master});
  replaceRun_ = std::make_unique<ReplaceRun>(*reports_, ReplaceRunData{data_.qsos, data_.logbook});
  spcFileWrite_ =
      std::make_unique<SpcFileWrite>(static_cast<SpcFileHost &>(*this), *reports_, SpcFileWriteData{data_.qsos});
  singleAwardFileWrite_ = std::make_unique<SingleAwardFileWrite>(*reports_);
  colourPageWrite_ = std::make_unique<ColourPageWrite>(*reports_);
  pdfToPage_ = std::make_unique<PdfToPageConversion>(*reports_);
}

void MainWindow::InstallProgressPanel() {
  Ui::MainWindow &u = *ui_;
  ProgressWidgets progress;
  progress.panel = u.Panel6;
  progress.bar = u.ProgressBar1;
  progress.line1 = u.StaticText2;
  progress.line2 = u.StaticText6;
  progress.line3 = u.StaticText5;
  progress.step = u.StaticText8;
  progress.callValues = u.StaticText9;
  progress.blocked = {u.Panel1, u.Panel2, u.Panel3};
  progress.status = u.StatusBar1;
  progress.idleChanged = [this](bool idle) { ProgressIdleChanged(idle); };
  progress_.Install(progress);
  progress_.SetCallValuesShown(pages_.otherPage->ShowCallValues());
}

void MainWindow::ProgressIdleChanged(bool idle) {
  // The tally-by-place list shows its hints only while no operation runs.
  pages_.tallyByPlacePage->SetHintsShown(idle);
  if (!idle) return;
  // A tally gives the focus back itself once "集計開始" is on again.
  if (!focusWidget() && !running_) FocusFirstControl();
  CloseIfPending();
}

void MainWindow::FocusFirstControl() {
  QWidget *first = ui_->Button1;
  QWidget *w = first;
  do {
    if (w->window() == this && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
    w = w->nextInFocusChain();
  } while (w && w != first);
}

MainWindow::~MainWindow() = default;

void MainWindow::SetWindows(SheetWindow *sheet, SearchDialog *search, HelpWindow *help) {
  sheetWindow_ = sheet;
  searchDialog_ = search;
  helpWindow_ = help;
}

void MainWindow::ShowHelp() {
  if (helpWindow_) helpWindow_->ShowHelp(this, sheetWindow_);
}

void MainWindow::BuildPages() {
  auto *central = new QWidget;
  ui_->setupUi(central);
  Ui::MainWindow &u = *ui_;
  // The top bar and the pages scroll where the window is smaller than they need at the
  // least (each page scrolls its own content down to that); the status bar stands below
  // them, always in sight.
  u.layout11->removeWidget(u.Panel3);
  auto *client = new QWidget(this);
  client->setObjectName("ClientArea");
  auto *column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(ScrollingWhenSmall(central), 1);
  column->addWidget(u.Panel3);
  setCentralWidget(client);

  pages_.tallyByPlacePage = new TallyListPage(ReportList::Place);
  pages_.dailyTallyPage = new TallyListPage(ReportList::Daily);
  pages_.qsoDataPage = new QsoDataPage(data_.qsos);
  pages_.settingsPage = new SettingsPage;
  pages_.jClusterPage = new JClusterPage(data_.jcluster);
  pages_.colourBrowsePage = new ColourBrowsePage(data_.qsos);
  const std::pair<QWidget *, const char *> mainTabs[] = {{pages_.tallyByPlacePage, "運用地別集計"},
                                                         {pages_.dailyTallyPage, "運用地別日計"},
                                                         {pages_.qsoDataPage, "交信ﾃﾞｰﾀｰ"},
                                                         {pages_.settingsPage, " 設定 "},
                                                         {pages_.jClusterPage, "Jｸﾗｽﾀ"},
                                                         {pages_.colourBrowsePage, "色分けﾌﾞﾗｳｽﾞ"}};
  for (const auto &[page, title] : mainTabs) u.PageControl1->addTab(page, QString::fromUtf8(title));

  pages_.extractPage = new ExtractPage;
  pages_.otherPage = new OtherPage;
  pages_.filesPage = new FilesPage(data_.definitions, data_.paths);
  pages_.mcsvSourcePage = new McsvSourcePage;
  pages_.dbMonitorPage = new DbMonitorPage(data_.logbook, data_.master);
  pages_.qsoDataPage->SetProgressPanel(&progress_);
  const std::pair<QWidget *, const char *> settingsTabs[] = {{pages_.extractPage, "抽出条件"},
                                                             {pages_.otherPage, "その他"},
                                                             {pages_.filesPage, "ﾌｧｲﾙ設定"},
                                                             {pages_.mcsvSourcePage, "MCSV原本"},
                                                             {pages_.dbMonitorPage, "DBﾓﾆﾀｰ"}};
  for (const auto &[page, title] : settingsTabs) pages_.settingsPage->AddPage(page, QString::fromUtf8(title));

  // The list buttons sit beside the page tabs.
  u.PageControl1->setCornerWidget(u.Panel2Buttons, Qt::TopRightCorner);
  // The progress panel floats above the pages, centred by FormResize.
  u.Panel6->setParent(central);
  u.Panel6->hide();
}

std::vector<QLineEdit *> MainWindow::SettingsEdits() const {
  const auto range = pages_.extractPage->RecordRangeEdits();
  const auto modes = pages_.extractPage->ModeEdits();
  const auto addresses = pages_.otherPage->AddressEdits();
  return {range[0],     range[1], addresses[0], addresses[1], addresses[2], addresses[3], addresses[4], addresses[5],
          addresses[6], modes[0], modes[1],     modes[2],     modes[3],     modes[4],     modes[5],     ui_->Edit24};
}

void MainWindow::AttachEditMenus() {
  editMenu_ = new EditMenu(this, &editDesignTexts_);
  const std::vector<QLineEdit *> designed = SettingsEdits();
  auto designIndex = [&designed](QWidget *w) {
    for (size_t i = 0; i < designed.size(); ++i)
      if (designed[i] == w) return static_cast<int>(i);
    return -1;
  };
  const auto words = pages_.extractPage->FreeWordEdits();
  const auto range = pages_.extractPage->RecordRangeEdits();
  const auto modes = pages_.extractPage->ModeEdits();
  QLineEdit *call = pages_.extractPage->CallSignEdit();
  // Edit16, Edit17, Edit15, Edit19, Edit34, Edit39, Edit40
  const auto o = pages_.otherPage->AddressEdits();
  // Edit26, Edit37, Edit38, Edit_PK_0, Edit_PK_MCSV
  const auto f = pages_.filesPage->MenuEdits();
  // the old text Edit2, the new text Edit4
  const auto q = pages_.qsoDataPage->ReplaceEdits();
  // Edits whose own context-popup step sets the items first; of those, the call sign,
  // the record-number range and the prefecture offer no full width or case conversion.
  const QWidget *popupStep[] = {ui_->Edit24, q[0],     q[1],     words[0], words[1], words[2],
                                call,        range[0], range[1], f[0],     f[1]};
  const QWidget *noConversion[] = {call, range[0], range[1], ui_->Edit24};
  auto in = [](const auto &list, const QWidget *w) {
    return std::find(std::begin(list), std::end(list), w) != std::end(list);
  };
  QWidget *edits[] = {
      ui_->Edit24, q[0],     q[1],     words[0], words[1], words[2], call,
      range[0],    range[1], modes[0], modes[1], modes[2], modes[3], modes[4],
      modes[5],    o[2],     o[0],     o[1],     o[3],     o[4],     o[5],
      o[6],        f[0],     f[1],     f[2],     f[3],     f[4],     pages_.extractPage->SheetTextEditor()};
  for (QWidget *w : edits) {
    EditMenuRole role;
    role.popupStep = in(popupStep, w);
    role.noConversion = in(noConversion, w);
    role.digitsOnly = w == range[0] || w == range[1];
    role.designIndex = designIndex(w);
    editMenu_->Attach(w, role);
  }
}

void MainWindow::FormCreate() {
  try {
    DataFolder::MakeFolders();
    RemoveConverterLeftovers();
    // KESTOVA_DATA/bin/x64 (made above) stands first in the PATH of the converter each
    // time it runs, where the program folder is then; a PATH of this process set once
    // would lead to the old place after a rename. The browser engine here needs no
    // loader library there.
    editDesignTexts_.clear();
    for (QLineEdit *e : SettingsEdits()) editDesignTexts_ << e->text();
    move(60, 60);
    setWindowTitle(ProgramCaption());
    ui_->lbl_Version->setText(ProgramCaption());
    QTabWidget *pc1 = ui_->PageControl1;
    pc1->setCurrentWidget(pages_.dailyTallyPage);
    pages_.settingsPage->ShowPage(pages_.extractPage);
    pc1->setTabVisible(pc1->indexOf(pages_.jClusterPage), false);
    ScaleDatePickers();
    LoadSettings();
    FitToScreen(this);
    KeepFittedToScreen(this);
    returnPage_ = pages_.tallyByPlacePage;
    pc1->setCurrentWidget(pages_.tallyByPlacePage);
    shownPageChanged();
    BuildListColumns();
    ui_->Panel6->setAutoFillBackground(true);
    ui_->Panel6->setStyleSheet("QFrame#Panel6 { background: rgb(255, 255, 0); }");
    // The colour browser's profile folder starts empty at every run.
    pages_.colourBrowsePage->SetUserDataFolder(DataFolder::EmptiedBrowserProfile(DataFolder::ColourBrowserProfile()));
    progress_.ShowStatusText(QStringLiteral(" しばらくお待ちください..."), true);
    startupCopyTimer_->start();
  } catch (...) {
    // The window still comes up, and the failure is reported.
    ReportStartupException(std::current_exception());
  }
}

void MainWindow::BuildListColumns() {
  auto scale = [this](int w) { return ScaleColumnWidth(this, w); };
  pages_.dailyTallyPage->ApplyColumns(scale);
  pages_.qsoDataPage->ApplyListColumns(scale);
  pages_.dbMonitorPage->ApplyListColumns(scale);
  pages_.tallyByPlacePage->ApplyColumns(scale);
  pages_.filesPage->ApplyListColumns(scale);
}

void MainWindow::ScaleDatePickers() {
  // Qt scales widgets with the screen's device pixel ratio by itself; the pickers only
  // need their size hints refreshed after a display change.
  for (QDateTimeEdit *d : {ui_->DatePicker1, ui_->DatePicker2, pages_.extractPage->StartUpStartPicker()})
    d->updateGeometry();
}

void MainWindow::shownPageChanged() {
  Ui::MainWindow &u = *ui_;
  QWidget *page = u.PageControl1->currentWidget();
  const bool qsoPage = page == pages_.qsoDataPage;
  u.Button10->setVisible(qsoPage);
  u.RadioButton12->setVisible(qsoPage);
  u.RadioButton13->setVisible(qsoPage);
  // The SPC file needs QSO rows.
  const bool qsoRows = data_.qsos.Count() > 0;
  for (QWidget *w : {static_cast<QWidget *>(u.Button10), static_cast<QWidget *>(u.RadioButton12),
                     static_cast<QWidget *>(u.RadioButton13)})
    w->setEnabled(qsoRows);
  const bool colourPage = page == pages_.colourBrowsePage;
  u.Button52->setVisible(colourPage);
  u.Button8->setVisible(!colourPage);
}

QRect MainWindow::PagesFrame() const {
  const QWidget *pages = ui_->PageControl1;
  return QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size());
}

void MainWindow::rememberReturnPage() { returnPage_ = ui_->PageControl1->currentWidget(); }

void MainWindow::FormResize() {
  QWidget *p = ui_->Panel6;
  QWidget *host = p->parentWidget();
  const int left = (host->width() - p->width()) / 2;
  const int top = (host->height() - p->height()) / 2;
  if (p->x() != left || p->y() != top) p->move(left, top);
}

void MainWindow::writeSpcFileClicked() {
  SpcRequest request;
  request.second = ui_->RadioButton12->isChecked() ? SpcSecondColumn::Code : SpcSecondColumn::Remarks1;
  spcFileWrite_->Run(request);
}

std::optional<QString> MainWindow::ChooseSpcFile() {
  ChosenNameDialog dialog(this, SpcDialogTitle(), ProgramFolder::OwnPath(), SpcDialogFilter(), QFileDialog::AnyFile,
                          QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(SpcDefaultSuffix());
  dialog.selectFile(SpcDefaultFileName());
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) return std::nullopt;
  return dialog.Chosen();
}

void MainWindow::showSheetsClicked() {
  if (sheetWindow_) sheetWindow_->ToggleSheetWindow();
}

void MainWindow::showFileSettingsClicked() {
  ui_->PageControl1->setCurrentWidget(pages_.settingsPage);
  pages_.settingsPage->ShowPage(pages_.filesPage);
}

void MainWindow::saveSettingsClicked() {
  if (ShowMessageDlg(QStringLiteral("　　　　 　設定を保存します。　　　　 　"), MsgDlgType::Confirmation, mbOKCancel,
                     QPoint(-1, -1), mbOK, this) == mrOk)
    SaveSettings();
}

void MainWindow::switchJClusterMode() {
  Ui::MainWindow &u = *ui_;
  QTabWidget *pages = u.PageControl1;
  pages_.qsoDataPage->ClearReplacePanel();
  pages_.qsoDataPage->SetJClusterMode(u.CheckBox48->isChecked());
  if (u.CheckBox48->isChecked()) {
    SetStartEnabled(false);
    pages_.extractPage->SetJClusterMode(true);
    pages_.qsoDataPage->SetReplacePanelShown(false);
    pages->setTabVisible(pages->indexOf(pages_.jClusterPage), true);
    pages->setCurrentWidget(pages_.jClusterPage);
    u.CheckBox48->setEnabled(false);
    pages_.jClusterPage->OpenSearchPage();
    u.CheckBox48->setEnabled(true);
  } else {
    progress_.ShowStatusText(QString(), true);
    pages_.extractPage->SetJClusterMode(false);
    // Leaving the mode shows every control it hid, the replace panel included.
    pages_.qsoDataPage->SetReplacePanelShown(true);
    pages->setTabVisible(pages->indexOf(pages_.jClusterPage), false);
    u.Button11->setEnabled(false);
    SetStartEnabled(true);
  }
}

void MainWindow::searchPageAgainClicked() { switchJClusterMode(); }

void MainWindow::TellJClusterConditions() {
  JClusterPageConditions c;
  c.start = ui_->DatePicker2->date();
  c.end = ui_->DatePicker1->date();
  c.pattern = ui_->Edit24->text();
  c.searchAddress = pages_.otherPage->JClusterSearchAddress().trimmed();
  pages_.jClusterPage->SetConditions(c);
}

void MainWindow::enableNotOperatedByPrefecture() {
  ui_->CheckBox50->setEnabled(PatternEnablesNotOperated(Cp932Encode(ui_->Edit24->text())));
}

void MainWindow::prefecturePatternChanged() { enableNotOperatedByPrefecture(); }

bool MainWindow::FirstTallyDue() const { return firstTallyTimer_->isActive(); }

void MainWindow::firstTallyTimerFired() {
  firstTallyTimer_->stop();
  RunTally(CurrentModifierKeys());
}

void MainWindow::startupCopyTimerFired() {
  startupCopyTimer_->stop();
  CopyHamlogFiles(HamlogCopyRequest::Mode::Startup);
}

namespace {
// The menu items of the start button: at most one checked.
void ToggleStartMenuItem(QAction *item, QAction *other) {
  if (!item->isCheckable()) {  // a plain item: clicking switches it
    item->setCheckable(true);
    item->setChecked(true);
  }
  if (item->isChecked() && other) other->setChecked(false);
}
}  // namespace

void MainWindow::showPlaceTallyAfterRunClicked() {
  ToggleStartMenuItem(showPlaceTallyAfterRun_, showDailyTallyAfterRun_);
}
void MainWindow::showDailyTallyAfterRunClicked() {
  ToggleStartMenuItem(showDailyTallyAfterRun_, showPlaceTallyAfterRun_);
}

void MainWindow::copyListClicked() {
  QWidget *page = ui_->PageControl1->currentWidget();
  if (page == pages_.dailyTallyPage && pages_.dailyTallyPage->RowCount() > 0)
    CopyListToClipboard(ReportList::Daily);
  else if (page == pages_.qsoDataPage && pages_.qsoDataPage->ItemCount() != 0)
    CopyListToClipboard(ReportList::Qso);
  else if (page == pages_.tallyByPlacePage && pages_.tallyByPlacePage->RowCount() > 0)
    CopyListToClipboard(ReportList::Place);
}

void MainWindow::CopyListToClipboard(ReportList list) {
  switch (list) {
    case ReportList::Daily:
      QGuiApplication::clipboard()->setText(ListClipboardText(pages_.dailyTallyPage->Model()));
      break;
    case ReportList::Qso:
      QGuiApplication::clipboard()->setText(ListClipboardText(pages_.qsoDataPage->Model()));
      break;
    case ReportList::Place:
      QGuiApplication::clipboard()->setText(ListClipboardText(pages_.tallyByPlacePage->Model()));
      break;
    default:
      break;
  }
}

void MainWindow::EnableCopyButton() {
  QWidget *page = ui_->PageControl1->currentWidget();
  bool rows = false;
  if (page == pages_.dailyTallyPage)
    rows = pages_.dailyTallyPage->RowCount() > 0;
  else if (page == pages_.qsoDataPage)
    rows = pages_.qsoDataPage->ItemCount() > 0;
  else if (page == pages_.tallyByPlacePage)
    rows = pages_.tallyByPlacePage->RowCount() > 0;
  ui_->Button8->setEnabled(rows);
}

void MainWindow::ShowPickUpStrip() {
  const bool shown = ui_->PageControl1->currentWidget() == pages_.settingsPage &&
                     pages_.settingsPage->ShownPage() == pages_.extractPage;
  pages_.settingsPage->SetPickUpStripShown(shown);
}

void MainWindow::fitColumnsClicked() {
  pages_.dailyTallyPage->FitColumnsToCells();
  pages_.qsoDataPage->FitColumnsToCells();
  pages_.tallyByPlacePage->FitColumnsToCells();
}

void MainWindow::SetPeriodStartToStartUpDate() { ui_->DatePicker2->setDate(pages_.extractPage->StartUpStartDate()); }

void MainWindow::SetPeriodToOtherEnd(PeriodTarget end) {
  if (end == PeriodTarget::Start)
    ui_->DatePicker2->setDate(ui_->DatePicker1->date());
  else
    ui_->DatePicker1->setDate(ui_->DatePicker2->date());
}

void MainWindow::SetPeriodToToday(PeriodTarget end) {
  (end == PeriodTarget::Start ? ui_->DatePicker2 : ui_->DatePicker1)->setDateTime(CurrentDateTime());
}

void MainWindow::SetPeriodTodayOnly(PeriodTarget clicked) {
  SetPeriodToToday(clicked);
  SetPeriodToOtherEnd(clicked == PeriodTarget::Start ? PeriodTarget::End : PeriodTarget::Start);
}

void MainWindow::SetPeriodFromShownList(PeriodTarget end) {
  // At most one of them acts: the one whose page is shown.
  pages_.tallyByPlacePage->TransferSelectedDate(end);
  pages_.dailyTallyPage->TransferSelectedDate(end);
  pages_.qsoDataPage->TransferSelectedDate(end);
}

void MainWindow::TransferPeriodDate(PeriodTarget target, const QString &dateText) {
  const std::optional<QDateTime> value = ReadPeriodDateText(dateText);
  if (!value) {
    ShowMessageDlg(PeriodDateErrorText(dateText), MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;
  }
  if (target == PeriodTarget::Start) {
    ui_->DatePicker2->setDateTime(*value);
    return;
  }
  ui_->DatePicker1->setDateTime(*value);
  if (target == PeriodTarget::Both) ui_->DatePicker2->setDate(ui_->DatePicker1->date());
}

void MainWindow::TerminateWithoutSaving() {
  terminating_ = true;
  closed_ = true;  // nothing of FormClose runs: the INI and the cache stay as they are
  QCoreApplication::exit(0);
}

void MainWindow::FormClose() {
  if (closed_) return;
  closed_ = true;
  if (sheetWindow_) {
    pages_.extractPage->SetAwardSheetCopy(sheetWindow_->AwardSheetView()->toPlainText());
    pages_.extractPage->SetAreaSheetCopy(sheetWindow_->AreaSheetView()->toPlainText());
  }
  // A program folder removed while the program ran is not made again for the saves: the
  // user hears once what was lost.
  if (ProgramFolder::Gone()) {
    ClearPrefectureIndexes(data_.definitions, DefinitionKind::RoadStation);
    ClearPrefectureIndexes(data_.definitions, DefinitionKind::Award);
    ShowMessageDlg(ProgramFolderGoneText(QStringLiteral("設定（KESTOVA.ini）と起動時の集計ｷｬｯｼｭ（KESTOVA_BOOT）")),
                   MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;
  }
  // The cache's stamps live in the settings file: the cache and the settings are saved
  // together, and the user hears of each file that could not be written once.
  CloseSave save;
  save.paths = Paths();
  save.daily = pages_.dailyTallyPage->RowTexts();
  save.places = pages_.tallyByPlacePage->RowTexts();
  save.awardSheet = pages_.extractPage->AwardSheetCopy();
  save.areaSheet = pages_.extractPage->AreaSheetCopy();
  save.appendMode = pages_.filesPage->AppendMode();
  save.settings = SettingsToSave();
  const CloseSaveResult saved = startupLoad_->SaveAtClose(save);
  ClearPrefectureIndexes(data_.definitions, DefinitionKind::RoadStation);
  ClearPrefectureIndexes(data_.definitions, DefinitionKind::Award);
  if (!saved.failures.isEmpty())
    ShowMessageDlg(saved.failures.join(QLatin1Char('\n')), MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
}

void MainWindow::closeEvent(QCloseEvent *event) {
  if (terminating_) {
    event->accept();
    return;
  }
  // A close while an operation runs (it processes events behind the progress panel) is
  // deferred until the panel hides, so no running step works on released state.
  if (!ui_->Panel6->isHidden()) {
    closePending_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  // Closing the main window ends the program, whatever other windows are open.
  QCoreApplication::quit();
}

void MainWindow::CloseIfPending() {
  if (!closePending_) return;
  closePending_ = false;
  QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

bool MainWindow::event(QEvent *event) {
  const bool result = QMainWindow::event(event);
  if (event->type() == QEvent::ScreenChangeInternal) ScaleDatePickers();
  return result;
}
