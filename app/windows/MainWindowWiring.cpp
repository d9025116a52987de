// The main window's wiring: its controls, its pages and its operations connected, in one
// place.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "ColourBrowsePage.h"
#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "JClusterPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "ResultListJumps.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "ui_MainWindow.h"

namespace {

// The web look-up a menu item of a result list asks for (not the colour browse).
WebLookupMode WebLookupModeOf(ListLookup kind) {
  switch (kind) {
    case ListLookup::Licence:
      return WebLookupMode::Licence;
    case ListLookup::CallWeb:
      return WebLookupMode::CallSign;
    case ListLookup::QthWeb:
      return WebLookupMode::Qth;
    case ListLookup::PlaceWeb:
      return WebLookupMode::PlaceName;
    case ListLookup::Blog:
      return WebLookupMode::Blog;
    case ListLookup::QthMap:
      return WebLookupMode::QthMap;
    case ListLookup::PlaceMap:
    default:
      return WebLookupMode::PlaceMap;
  }
}

}  // namespace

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
  // What the QSO list's menu and its replace panel follow on the other pages: told as it
  // changes (the settings' load included), and once now.
  connect(extract, &ExtractPage::recordRangeOnChanged, qso, &QsoDataPage::SetRecordRangeOn);
  connect(extract, &ExtractPage::placeCodeColumnChanged, qso, &QsoDataPage::SetPlaceCodesInRemarks1);
  connect(other, &OtherPage::replaceOptionsChanged, qso,
          [qso, other] { qso->replaceChoicesChanged(other->ReplaceChoices()); });
  qso->SetRecordRangeOn(extract->RecordRangeOn());
  qso->SetPlaceCodesInRemarks1(extract->PlaceCodesInRemarks1());
  qso->SetReplaceChoices(other->ReplaceChoices());
  qso->SetTallyStartable(startEnabled_);

  connect(pages_.otherPage, &OtherPage::pngFrameChosen, this, [this](int frame) { sheetSettings_.pngFrame = frame; });

  connect(pages_.dailyTallyPage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(pages_.tallyByPlacePage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(pages_.qsoDataPage, &QsoDataPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);

  // "ｺﾋﾟｰ" is on while the list of the page on show has rows; off on any other page.
  auto updateCopyButton = [this] {
    QWidget *page = ui_->PageControl1->currentWidget();
    bool rows = false;
    if (page == pages_.dailyTallyPage)
      rows = pages_.dailyTallyPage->RowCount() > 0;
    else if (page == pages_.qsoDataPage)
      rows = pages_.qsoDataPage->ItemCount() > 0;
    else if (page == pages_.tallyByPlacePage)
      rows = pages_.tallyByPlacePage->RowCount() > 0;
    ui_->Button8->setEnabled(rows);
  };
  connect(u.PageControl1, &QTabWidget::currentChanged, this, updateCopyButton);
  connect(pages_.dailyTallyPage, &TallyListPage::rowsChanged, this, updateCopyButton);
  connect(pages_.tallyByPlacePage, &TallyListPage::rowsChanged, this, updateCopyButton);
  QAbstractItemModel *qsoModel = &pages_.qsoDataPage->Model();
  connect(qsoModel, &QAbstractItemModel::modelReset, this, updateCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsInserted, this, updateCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsRemoved, this, updateCopyButton);
  updateCopyButton();

  // The call-sign pick-up strip above the settings pages shows with the extraction page.
  auto pickUpStrip = [this] {
    const bool shown = ui_->PageControl1->currentWidget() == pages_.settingsPage &&
                       pages_.settingsPage->ShownPage() == pages_.extractPage;
    pages_.settingsPage->SetPickUpStripShown(shown);
  };
  connect(pages_.settingsPage, &SettingsPage::shownPageChanged, this, pickUpStrip);
  connect(u.PageControl1, &QTabWidget::currentChanged, this, pickUpStrip);
  pickUpStrip();
}

// What the pages ask of the window and its operations.
void MainWindow::ConnectPageRequests() {
  connect(pages_.filesPage, &FilesPage::hamlogRefreshRequested, this,
          [this] { CopyHamlogFiles(HamlogCopyRequest::Mode::Refresh); });
  connect(pages_.filesPage, &FilesPage::hamlogFolderRequested, this, &MainWindow::ChooseHamlogFolder);
  connect(pages_.filesPage, &FilesPage::awardFileChosen, this,
          [this](const QString &path) { data_.paths.AwardFile = Cp932Encode(path); });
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
  connect(u.Button38, &QPushButton::clicked, this, &MainWindow::saveSettingsClicked);
  connect(u.CheckBox50, &QCheckBox::toggled, this, &MainWindow::enableNotOperatedByPrefecture);
  connect(u.CheckBox48, &QCheckBox::clicked, this, &MainWindow::jClusterModeClicked);
  connect(u.Button11, &QPushButton::clicked, this, &MainWindow::searchPageAgainClicked);
  // The J-Cluster page pre-fills its search form with the period, the prefecture pattern
  // and the search address: told as each changes (the settings' load included), and once now.
  const auto tellJClusterConditions = [this] {
    JClusterPageConditions c;
    c.start = ui_->DatePicker2->date();
    c.end = ui_->DatePicker1->date();
    c.pattern = ui_->Edit24->text();
    c.searchAddress = pages_.otherPage->JClusterSearchAddress().trimmed();
    pages_.jClusterPage->SetConditions(c);
  };
  for (QDateTimeEdit *picker : {u.DatePicker1, u.DatePicker2})
    connect(picker, &QDateTimeEdit::dateTimeChanged, this, tellJClusterConditions);
  connect(u.Edit24, &QLineEdit::textChanged, this, tellJClusterConditions);
  connect(pages_.otherPage, &OtherPage::jClusterSearchAddressChanged, this, tellJClusterConditions);
  tellJClusterConditions();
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

// What the result lists ask beyond their jumps: a tally from a record, the area sheets,
// the Remarks search and the look-ups.
void MainWindow::ConnectListRequests() {
  connect(pages_.dbMonitorPage, &DbMonitorPage::startButtonEnabled, this, &MainWindow::SetStartEnabled);
  connect(pages_.qsoDataPage, &QsoDataPage::tallyFromRecordRequested, this,
          [this](const std::string &recNo) { RunTally(CurrentModifierKeys(), recNo); });
  // The area sheet of a tally row and the Remarks search of a QSO row.
  connect(pages_.dailyTallyPage, &TallyListPage::areaSheetRequested, this, [this](int row) {
    const auto &rows = pages_.dailyTallyPage->Rows();
    if (row >= 0 && row < static_cast<int>(rows.size())) OpenAreaSheet(rows[static_cast<size_t>(row)], false);
  });
  connect(pages_.tallyByPlacePage, &TallyListPage::areaSheetRequested, this, [this](int row) {
    const auto &rows = pages_.tallyByPlacePage->Rows();
    if (row >= 0 && row < static_cast<int>(rows.size())) OpenAreaSheet(rows[static_cast<size_t>(row)], true);
  });
  connect(pages_.qsoDataPage, &QsoDataPage::remarksSearchRequested, this, [this](const QString &remarks) {
    RunRemarksSearch(pages_.qsoDataPage->SelectedRow(), remarks,
                     QString::fromStdString(pages_.qsoDataPage->PopupRecNo()));
  });
  // Look-ups of a list row in the browser, and colour browsing with the row's calls.
  const auto lookUp = [this](ListLookup kind, ReportList list) {
    if (kind == ListLookup::ColourBrowse) {
      const TallyListPage *page = list == ReportList::Daily   ? pages_.dailyTallyPage
                                  : list == ReportList::Place ? pages_.tallyByPlacePage
                                                              : nullptr;
      const int row = page ? page->SelectedRow() : -1;
      // The row by value: the question before the collection lets the lists change.
      std::optional<QStringList> chosen;
      if (row >= 0) chosen = page->Rows()[static_cast<size_t>(row)];
      pages_.colourBrowsePage->StartColourBrowse(list, std::move(chosen));
      return;
    }
    const WebLookupSource source = list == ReportList::Daily ? WebLookupSource::DailyTally
                                   : list == ReportList::Qso ? WebLookupSource::QsoList
                                                             : WebLookupSource::PlaceTally;
    OpenWebLookup(WebLookupModeOf(kind), source);
  };
  connect(pages_.dailyTallyPage, &TallyListPage::lookupRequested, this,
          [lookUp](ListLookup kind, int) { lookUp(kind, ReportList::Daily); });
  connect(pages_.qsoDataPage, &QsoDataPage::lookupRequested, this,
          [lookUp](ListLookup kind, int) { lookUp(kind, ReportList::Qso); });
  connect(pages_.tallyByPlacePage, &TallyListPage::lookupRequested, this,
          [lookUp](ListLookup kind, int) { lookUp(kind, ReportList::Place); });
}
