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
  auto *jumps = new ResultListJumps(u.PageControl1, dailyTallyPage, qsoDataPage, tallyByPlacePage, this);
  dailyTallyPage->SetLinks(jumps);
  tallyByPlacePage->SetLinks(jumps);
  dailyTallyPage->SetCodeOrder(&lastTally_, &codeOrder_);
  tallyByPlacePage->SetCodeOrder(&lastTally_, &codeOrder_);
  QsoDataPage::Links links;
  links.jumps = jumps;
  links.startEnabled = [this] { return ui_->Button1->isEnabled(); };
  links.rangeOn = [this] { return extractPage->RecordRangeOn(); };
  links.placeCodesInRemarks1 = [this] { return extractPage->PlaceCodesInRemarks1(); };
  connect(qsoDataPage, &QsoDataPage::recordRangeSwitched, extractPage, &ExtractPage::SetRecordRangeOn);
  connect(qsoDataPage, &QsoDataPage::recordRangeStartChosen, extractPage, &ExtractPage::SetRecordRangeStart);
  connect(qsoDataPage, &QsoDataPage::recordRangeEndChosen, extractPage, &ExtractPage::SetRecordRangeEnd);
  links.jclusterMode = [this] { return ui_->CheckBox48->isChecked(); };
  links.replaceOptions = [this] {
    ReplaceOptions options = otherPage->ReplaceChoices();
    options.placeRemarks1 = extractPage->PlaceCodesInRemarks1();
    return options;
  };
  links.lastTallyStatus = [this] { return lastTallyStatus_; };
  links.lastTallyWasJCluster = [this] { return lastTally_.JClusterMode; };
  links.fieldLimits = [this] { return ReplaceLimitsFromFields(logTable.FieldDefs()); };
  qsoDataPage->SetLinks(links);
  // The replace options of the settings page keep the panel in step.
  connect(otherPage, &OtherPage::replaceOptionsChanged, qsoDataPage, [this] {
    qsoDataPage->UpdateReformatTargetLabel();
    qsoDataPage->replaceOldTextChanged();
    qsoDataPage->LayoutReplacePanel();
  });

  connect(otherPage, &OtherPage::pngFrameChosen, this, [this](int frame) { sheetSettings_.pngFrame = frame; });

  connect(dailyTallyPage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(tallyByPlacePage, &TallyListPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);
  connect(qsoDataPage, &QsoDataPage::periodDateRequested, this, &MainWindow::TransferPeriodDate);

  // "ｺﾋﾟｰ" is on while the list of the page on show has rows; off on any other page.
  auto updateCopyButton = [this] {
    QWidget *page = ui_->PageControl1->currentWidget();
    bool rows = false;
    if (page == dailyTallyPage)
      rows = dailyTallyPage->RowCount() > 0;
    else if (page == qsoDataPage)
      rows = qsoDataPage->ItemCount() > 0;
    else if (page == tallyByPlacePage)
      rows = tallyByPlacePage->RowCount() > 0;
    ui_->Button8->setEnabled(rows);
  };
  connect(u.PageControl1, &QTabWidget::currentChanged, this, updateCopyButton);
  connect(dailyTallyPage, &TallyListPage::rowsChanged, this, updateCopyButton);
  connect(tallyByPlacePage, &TallyListPage::rowsChanged, this, updateCopyButton);
  QAbstractItemModel *qsoModel = qsoDataPage->qsoModel;
  connect(qsoModel, &QAbstractItemModel::modelReset, this, updateCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsInserted, this, updateCopyButton);
  connect(qsoModel, &QAbstractItemModel::rowsRemoved, this, updateCopyButton);
  updateCopyButton();

  // The call-sign pick-up strip above the settings pages shows with the extraction page.
  auto pickUpStrip = [this] {
    const bool shown = ui_->PageControl1->currentWidget() == settingsPage && settingsPage->ShownPage() == extractPage;
    settingsPage->SetPickUpStripShown(shown);
  };
  connect(settingsPage, &SettingsPage::shownPageChanged, this, pickUpStrip);
  connect(u.PageControl1, &QTabWidget::currentChanged, this, pickUpStrip);
  pickUpStrip();
}
