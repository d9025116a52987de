// The connections between the main window's pages, made in one place.
#include <QTabWidget>

#include "ExtractPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "ResultListJumps.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "TallyOperation.h"
#include "ui_MainWindow.h"

// The result lists with each other and with the window: the jumps, the record-number
// range and period controls the list menus write, the "ｺﾋﾟｰ" button's enabled state (the
// shown list has rows), the pick-up strip of the extraction page.
void MainWindow::ConnectResultLists() {
  Ui::MainWindow &u = *ui_;
  auto *jumps =
      new ResultListJumps(u.PageControl1, pages_.dailyTallyPage, pages_.qsoDataPage, pages_.tallyByPlacePage, this);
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
