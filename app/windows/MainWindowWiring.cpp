// The main window's wiring, all of it, in one place: what the pages ask of the window and
// its operations, the top bar with its menus and timers, the result lists with each other
// and what they ask, the colour browse with its clipboard editor, the settings pages'
// links and the help button. A connection only forwards: what it does is a named function
// of the window or of a page. Where a connection's receiver follows a state, it is told
// as the state changes (the settings' load included) and once here; a check box, as its
// state changes (toggled), whoever switches it (app/CMakeLists.txt).
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "BrowserLauncher.h"
#include "ColourBrowsePage.h"
#include "ColourEditor.h"
#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "JClusterPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "PeriodMenu.h"
#include "QsoDataPage.h"
#include "ResultListJumps.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "ui_MainWindow.h"

namespace {

// Runs an action on a double click of the watched widgets: a date picker has no signal
// for it.
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonDblClick) return false;
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void MainWindow::Wire() {
  ConnectPageRequests();
  ConnectTopBar();
  ConnectPeriodMenus();
  ConnectResultLists();
  ConnectListRequests();
  ConnectColourBrowsing();
  ConnectSettingsPages();
}

// What the pages ask of the window and its operations.
void MainWindow::ConnectPageRequests() {
  connect(pages_.filesPage, &FilesPage::hamlogRefreshRequested, this,
          [this] { CopyHamlogFiles(HamlogCopyRequest::Mode::Refresh); });
  connect(pages_.filesPage, &FilesPage::hamlogFolderRequested, this, &MainWindow::ChooseHamlogFolder);
  connect(pages_.filesPage, &FilesPage::awardFileChosen, this,
          [this](const QString &path) { data_.paths.AwardFile = HeldPath(path); });
  connect(pages_.filesPage, &FilesPage::awardFileReloadRequested, this, &MainWindow::ReloadAwardFile);
  connect(pages_.filesPage, &FilesPage::definitionListSortRequested, this, &MainWindow::SortDefinitionList);
  connect(pages_.dbMonitorPage, &DbMonitorPage::importRequested, this, &MainWindow::ImportHamlogTable);
  connect(pages_.qsoDataPage, &QsoDataPage::replaceRequested, this, &MainWindow::ReplaceInQsoList);
  connect(pages_.settingsPage, &SettingsPage::pickedCallsSpcRequested, this, &MainWindow::WritePickedCallsSpcFile);
  connect(pages_.filesPage, &FilesPage::singleAwardFileRequested, this, &MainWindow::WriteSingleAwardFile);
}

// The window's own controls in the top bar, its start button's menu and timers, and the
// J-Cluster page that follows the top bar's period and pattern.
void MainWindow::ConnectTopBar() {
  Ui::MainWindow &u = *ui_;
  connect(u.Button1, &QPushButton::clicked, this, &MainWindow::startTallyClicked);
  u.Button1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(u.Button1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { startButtonMenu_->popup(ui_->Button1->mapToGlobal(p)); });
  connect(u.Button10, &QPushButton::clicked, this, &MainWindow::writeSpcFileClicked);
  connect(u.Button29, &QPushButton::clicked, this, &MainWindow::showSheetsClicked);
  connect(u.Button26, &QPushButton::clicked, this, &MainWindow::showFileSettingsClicked);
  connect(u.Button38, &QPushButton::clicked, this, &MainWindow::saveSettingsClicked);
  connect(u.CheckBox50, &QCheckBox::toggled, this, &MainWindow::enableNotOperatedByPrefecture);
  connect(u.CheckBox48, &QCheckBox::toggled, this, &MainWindow::switchJClusterMode);
  connect(u.Button11, &QPushButton::clicked, this, &MainWindow::searchPageAgainClicked);
  // The J-Cluster page pre-fills its search form with the period, the prefecture pattern
  // and the search address.
  for (QDateTimeEdit *picker : {u.DatePicker1, u.DatePicker2})
    connect(picker, &QDateTimeEdit::dateTimeChanged, this, &MainWindow::TellJClusterConditions);
  connect(u.Edit24, &QLineEdit::textChanged, this, &MainWindow::TellJClusterConditions);
  connect(pages_.otherPage, &OtherPage::jClusterSearchAddressChanged, this, &MainWindow::TellJClusterConditions);
  TellJClusterConditions();
  connect(pages_.jClusterPage, &JClusterPage::statusText, this,
          [this](const QString &text) { progress_.ShowStatusText(text, true); });
  connect(pages_.jClusterPage, &JClusterPage::resultPageShown, u.Button11, &QWidget::setEnabled);
  connect(pages_.jClusterPage, &JClusterPage::startButtonEnabled, this, [this] { SetStartEnabled(true); });
  connect(u.Edit24, &QLineEdit::textChanged, this, &MainWindow::prefecturePatternChanged);
  connect(u.PageControl1, &QTabWidget::currentChanged, this, &MainWindow::shownPageChanged);
  connect(u.PageControl1, &QTabWidget::tabBarClicked, this, &MainWindow::rememberReturnPage);
  connect(firstTallyTimer_, &QTimer::timeout, this, &MainWindow::firstTallyTimerFired);
  connect(startupCopyTimer_, &QTimer::timeout, this, &MainWindow::startupCopyTimerFired);
  connect(showPlaceTallyAfterRun_, &QAction::triggered, this, &MainWindow::showPlaceTallyAfterRunClicked);
  connect(showDailyTallyAfterRun_, &QAction::triggered, this, &MainWindow::showDailyTallyAfterRunClicked);
  connect(u.Button8, &QPushButton::clicked, this, &MainWindow::copyListClicked);
  connect(u.Button30, &QPushButton::clicked, this, &MainWindow::fitColumnsClicked);
}

// The menus of the period's two ends, and a double click on its end "至", which starts
// the run as the button does.
void MainWindow::ConnectPeriodMenus() {
  for (const auto &[menu, end] :
       {std::pair{startPeriodMenu_, PeriodTarget::Start}, std::pair{endPeriodMenu_, PeriodTarget::End}}) {
    connect(menu, &PeriodMenu::sameDayChosen, this, [this, end = end] { SetPeriodToOtherEnd(end); });
    connect(menu, &PeriodMenu::todayChosen, this, [this, end = end] { SetPeriodToToday(end); });
    connect(menu, &PeriodMenu::todayToTodayChosen, this, [this, end = end] { SetPeriodTodayOnly(end); });
    connect(menu, &PeriodMenu::rowDateChosen, this, [this, end = end] { SetPeriodFromShownList(end); });
  }
  connect(startPeriodMenu_, &PeriodMenu::initialDateChosen, this, &MainWindow::SetPeriodStartToStartUpDate);
  auto *filter = new DoubleClickFilter(this, [this] { RunTally(CurrentModifierKeys()); });
  ui_->DatePicker1->installEventFilter(filter);
  for (QWidget *child : ui_->DatePicker1->findChildren<QWidget *>()) child->installEventFilter(filter);
}

// The result lists with each other and with the window: the jumps, the record-number
// range and period controls the list menus write, the "ｺﾋﾟｰ" button's enabled state (the
// shown list has rows), the pick-up strip of the extraction page.
void MainWindow::ConnectResultLists() {
  Ui::MainWindow &u = *ui_;
  auto *jumps = new ResultListJumps(u.PageControl1, pages_.dailyTallyPage, pages_.qsoDataPage, pages_.tallyByPlacePage,
                                    data_.qsos, this);
  pages_.dailyTallyPage->SetLinks(jumps);
  pages_.tallyByPlacePage->SetLinks(jumps);
  QsoDataPage *qso = pages_.qsoDataPage;
  ExtractPage *extract = pages_.extractPage;
  OtherPage *other = pages_.otherPage;
  qso->SetJumps(jumps);
  connect(qso, &QsoDataPage::recordRangeSwitched, extract, &ExtractPage::SetRecordRangeOn);
  connect(qso, &QsoDataPage::recordRangeStartChosen, extract, &ExtractPage::SetRecordRangeStart);
  connect(qso, &QsoDataPage::recordRangeEndChosen, extract, &ExtractPage::SetRecordRangeEnd);
  // What the QSO list's menu and its replace panel follow on the other pages.
  connect(extract, &ExtractPage::recordRangeOnChanged, qso, &QsoDataPage::SetRecordRangeOn);
  connect(extract, &ExtractPage::placeCodeColumnChanged, qso, &QsoDataPage::SetPlaceCodesInRemarks1);
  connect(other, &OtherPage::replaceOptionsChanged, qso,
          [qso, other] { qso->ApplyReplaceChoices(other->ReplaceChoices()); });
  qso->SetRecordRangeOn(extract->RecordRangeOn());
  qso->SetPlaceCodesInRemarks1(extract->PlaceCodesInRemarks1());
  qso->SetReplaceChoices(other->ReplaceChoices());
  qso->SetTallyStartable(startEnabled_);

  connect(pages_.dailyTallyPage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(pages_.tallyByPlacePage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(pages_.qsoDataPage, &QsoDataPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);

  connect(u.PageControl1, &QTabWidget::currentChanged, this, &MainWindow::EnableCopyButton);
  connect(pages_.dailyTallyPage, &TallyListPage::rowsChanged, this, &MainWindow::EnableCopyButton);
  connect(pages_.tallyByPlacePage, &TallyListPage::rowsChanged, this, &MainWindow::EnableCopyButton);
  QAbstractItemModel *qsoModel = &pages_.qsoDataPage->Model();
  connect(qsoModel, &QAbstractItemModel::modelReset, this, &MainWindow::EnableCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsInserted, this, &MainWindow::EnableCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsRemoved, this, &MainWindow::EnableCopyButton);
  EnableCopyButton();

  connect(pages_.settingsPage, &SettingsPage::shownPageChanged, this, &MainWindow::ShowPickUpStrip);
  connect(u.PageControl1, &QTabWidget::currentChanged, this, &MainWindow::ShowPickUpStrip);
  ShowPickUpStrip();
}

// What the result lists ask beyond their jumps: a tally from a record, the area sheets,
// the Remarks search and the look-ups.
void MainWindow::ConnectListRequests() {
  connect(pages_.dbMonitorPage, &DbMonitorPage::startButtonEnabled, this, &MainWindow::SetStartEnabled);
  connect(pages_.qsoDataPage, &QsoDataPage::tallyFromRecordRequested, this,
          [this](const std::string &recNo) { RunTally(CurrentModifierKeys(), recNo); });
  connect(pages_.dailyTallyPage, &TallyListPage::areaSheetRequested, this,
          [this](int row) { OpenAreaSheetOfListRow(ReportList::Daily, row); });
  connect(pages_.tallyByPlacePage, &TallyListPage::areaSheetRequested, this,
          [this](int row) { OpenAreaSheetOfListRow(ReportList::Place, row); });
  connect(pages_.qsoDataPage, &QsoDataPage::remarksSearchRequested, this, [this](const QString &remarks) {
    RunRemarksSearch(pages_.qsoDataPage->SelectedRow(), remarks,
                     QString::fromStdString(pages_.qsoDataPage->PopupRecNo()));
  });
  connect(pages_.dailyTallyPage, &TallyListPage::lookupRequested, this,
          [this](ListLookup kind, int) { LookUpListRow(kind, ReportList::Daily); });
  connect(pages_.qsoDataPage, &QsoDataPage::lookupRequested, this,
          [this](ListLookup kind, int) { LookUpListRow(kind, ReportList::Qso); });
  connect(pages_.tallyByPlacePage, &TallyListPage::lookupRequested, this,
          [this](ListLookup kind, int) { LookUpListRow(kind, ReportList::Place); });
}

// The colour-browsing page with the settings it reads, the page control that shows it,
// the top bar's "WordでPDF-HTML変換" (Button52), the status bar and its clipboard editor.
void MainWindow::ConnectColourBrowsing() {
  Ui::MainWindow &u = *ui_;
  ColourBrowsePage *page = pages_.colourBrowsePage;
  OtherPage *other = pages_.otherPage;
  QTabWidget *pages = u.PageControl1;
  connect(other, &OtherPage::colourBrowseSettingsChanged, this, &MainWindow::TellColourBrowseSettings);
  TellColourBrowseSettings();
  const auto tellShown = [pages, page] { page->SetShown(pages->currentWidget() == page); };
  connect(pages, &QTabWidget::currentChanged, page, tellShown);
  tellShown();
  connect(page, &ColourBrowsePage::settingRequested, this, &MainWindow::ShowColourBrowseSetting);
  connect(page, &ColourBrowsePage::showRequested, this, &MainWindow::ShowColourBrowsePage);
  connect(page, &ColourBrowsePage::returnRequested, this, &MainWindow::LeaveColourBrowsePage);
  connect(page, &ColourBrowsePage::statusText, u.StatusBar1,
          [&u](const QString &text) { u.StatusBar1->showMessage(text); });
  // "現在URLを設定" on "その他": the address shown becomes the start address.
  connect(other, &OtherPage::useCurrentColourAddressClicked, page,
          [other, page] { other->SetColourStartAddress(page->AddressText()); });

  // Enabled until a completed navigation says whether the page is a PDF.
  u.Button52->setEnabled(true);
  connect(page, &ColourBrowsePage::pdfConversionEnabled, u.Button52, &QWidget::setEnabled);
  connect(u.Button52, &QPushButton::clicked, page, &ColourBrowsePage::pdfToHtmlClicked);
  connect(page, &ColourBrowsePage::pdfToPageRequested, this, &MainWindow::ConvertPdfToPage);

  // The clipboard editor on the extraction page answers the page's bar and shows what it
  // writes in the page's browser.
  ColourEditor *editor = pages_.extractPage->ClipboardColourEditor();
  connect(page, &ColourBrowsePage::clipboardBrowseClicked, editor, &ColourEditor::browseClipboardClicked);
  connect(page, &ColourBrowsePage::editClicked, editor,
          [editor, page] { editor->EditColourPage(page->AddressText()); });
  connect(page, &ColourBrowsePage::copyStepsClicked, editor, &ColourEditor::copyAllClicked);
  connect(editor, &ColourEditor::copyStepsRead, page, &ColourBrowsePage::FocusForCopy);
  connect(editor, &ColourEditor::colourPageWriteRequested, this, &MainWindow::WriteColourPage);
  connect(editor, &ColourEditor::backToBrowserClicked, page, &ColourBrowsePage::backToColourBrowserClicked);
  connect(editor, &ColourEditor::menuRequested, page, &ColourBrowsePage::PopUpColourMenu);
  connect(editor, &ColourEditor::showRequested, this, &MainWindow::ShowClipboardEditor);
}

// What the settings pages tell the window beyond their settings (the progress panel's
// call values, the PNG frame of the sheet window, a status text), the settings page's two
// address links, and the help button.
void MainWindow::ConnectSettingsPages() {
  OtherPage *other = pages_.otherPage;
  connect(other, &OtherPage::callValuesShownChanged, this, [this](bool shown) { progress_.SetCallValuesShown(shown); });
  connect(other, &OtherPage::pngFrameChosen, this, [this](int frame) { sheetSettings_.pngFrame = frame; });
  SettingsPage *settings = pages_.settingsPage;
  connect(settings, &SettingsPage::statusText, ui_->StatusBar1,
          [this](const QString &text) { ui_->StatusBar1->showMessage(text); });
  connect(settings, &SettingsPage::homeAddressRequested, this,
          [other] { OpenUrlInBrowser(other->ChosenBrowser(), other->ColourStartAddress()); });
  connect(settings, &SettingsPage::addressRequested, this,
          [other](const QString &address) { OpenUrlInBrowser(other->ChosenBrowser(), address); });
  connect(helpButton_, &QPushButton::clicked, this, &MainWindow::ShowHelp);
}
