/*
 * Lets a row of one result list jump to the matching row of another, among the daily tally, the
 * QSO data and the tally-by-place lists, and wires these lists into the main window. Each jump
 * method checks the source index and derives a key from the source row. It then searches the
 * target list, and only when a row is found does it make the target page current and scroll to it;
 * otherwise it returns false and leaves the pages as they were. LinkResultLists builds one jump
 * object parented to the main window and hands it to the pages. It then keeps the copy button and
 * the call-sign pick-up strip in step with the shown tab and the lists' rows.
 */
#include "ResultListJumps.h"

#include "OtherPage.h"
#include "TallyOperation.h"
#include "ui_OtherPage.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include "Cp932.h"
#include "DailyTallyPage.h"
#include "ExtractPage.h"
#include "ListJump.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "ResultListUi.h"
#include "SettingsPage.h"
#include "TallyByPlacePage.h"
#include "ui_DailyTallyPage.h"
#include "ui_ExtractPage.h"
#include "ui_MainWindow.h"
#include "ui_QsoDataPage.h"
#include "ui_SettingsPage.h"
#include "ui_TallyByPlacePage.h"

ResultListJumps::ResultListJumps(QTabWidget *pages, DailyTallyPage *daily, QsoDataPage *qso, TallyByPlacePage *places,
                                 QObject *parent)
    : QObject(parent), pages_(pages), daily_(daily), qso_(qso), places_(places) {}

// The three lists' row counts go to ListsReadyForJump: the QSO list through its model's item
// count, the other two through rowCount.
bool ResultListJumps::Ready() const {
  return ListsReadyForJump(daily_->ListView1Items->rowCount(), qso_->ListView2Data->ItemCount(),
                           places_->ListView3Items->rowCount());
}

// The two tally jumps place the row with ShowRowAtTop; the QSO jump below uses ShowRowInView
// instead.
void ResultListJumps::ShowDailyRow(int row) {
  pages_->setCurrentWidget(daily_);
  ShowRowAtTop(daily_->ui()->ListView1, row);
}

void ResultListJumps::ShowPlaceRow(int row) {
  pages_->setCurrentWidget(places_);
  ShowRowAtTop(places_->ui()->ListView3, row);
}

void ResultListJumps::ShowQsoRow(int row) {
  pages_->setCurrentWidget(qso_);
  ShowRowInView(qso_->ui()->ListView2, row);
}

// Column 1 of the daily row is taken as the place code and searched for in the place list.
bool ResultListJumps::DailyToPlace(int dailyRow) {
  const std::vector<QStringList> &rows = daily_->ListView1Items->Rows();
  if (dailyRow < 0 || dailyRow >= static_cast<int>(rows.size())) return false;
  const QStringList &row = rows[static_cast<size_t>(dailyRow)];
  const int found = FindPlaceRowByCode(places_->ListView3Items->Rows(), row.value(1));
  if (found < 0) return false;
  ShowPlaceRow(found);
  return true;
}

// A null store, an index out of range or a daily row with no usable QSO key all return false
// before the store is searched by date, time and code.
bool ResultListJumps::DailyToQso(int dailyRow) {
  const std::vector<QStringList> &rows = daily_->ListView1Items->Rows();
  const QsoList *store = qso_->ListView2Data->Store();
  if (!store || dailyRow < 0 || dailyRow >= static_cast<int>(rows.size())) return false;
  const std::optional<QsoRowKey> key = QsoKeyOfDailyRow(rows[static_cast<size_t>(dailyRow)]);
  if (!key) return false;
  const int found = store->FindRow(key->date, key->time, key->code);
  if (found < 0) return false;
  ShowQsoRow(found);
  return true;
}

// The whole place row, not a single cell, is handed to FindDailyRowOfPlace to locate the daily
// row.
bool ResultListJumps::PlaceToDaily(int placeRow) {
  const std::vector<QStringList> &rows = places_->ListView3Items->Rows();
  if (placeRow < 0 || placeRow >= static_cast<int>(rows.size())) return false;
  const int found = FindDailyRowOfPlace(daily_->ListView1Items->Rows(), rows[static_cast<size_t>(placeRow)]);
  if (found < 0) return false;
  ShowDailyRow(found);
  return true;
}

bool ResultListJumps::PlaceToQso(int placeRow) {
  const std::vector<QStringList> &rows = places_->ListView3Items->Rows();
  const QsoList *store = qso_->ListView2Data->Store();
  if (!store || placeRow < 0 || placeRow >= static_cast<int>(rows.size())) return false;
  const std::optional<QsoRowKey> key = QsoKeyOfPlaceRow(rows[static_cast<size_t>(placeRow)]);
  if (!key) return false;
  const int found = store->FindRow(key->date, key->time, key->code);
  if (found < 0) return false;
  ShowQsoRow(found);
  return true;
}

// The EXTR bytes of the QSO row are decoded from CP932 into a QString so they can be compared with
// the place list's code cells.
bool ResultListJumps::QsoToPlace(int qsoRow) {
  const QsoList *store = qso_->ListView2Data->Store();
  if (!store || qsoRow < 0 || qsoRow >= store->Count()) return false;
  const QString code = Cp932Decode(store->GetRow(qsoRow).ColumnView(EXTR));
  const int found = FindPlaceRowByCode(places_->ListView3Items->Rows(), code);
  if (found < 0) return false;
  ShowPlaceRow(found);
  return true;
}

// The daily row is found by code and date together, both decoded from the EXTR and DATE2 columns.
bool ResultListJumps::QsoToDaily(int qsoRow) {
  const QsoList *store = qso_->ListView2Data->Store();
  if (!store || qsoRow < 0 || qsoRow >= store->Count()) return false;
  const QsoRow &qso = store->GetRow(qsoRow);
  const int found = FindDailyRowByCodeAndDate(daily_->ListView1Items->Rows(), Cp932Decode(qso.ColumnView(EXTR)),
                                              Cp932Decode(qso.ColumnView(DATE2)));
  if (found < 0) return false;
  ShowDailyRow(found);
  return true;
}

namespace {

// "ｺﾋﾟｰ" is on while the list of the page on show has rows; off on any other page.
void UpdateCopyButton(MainWindow &form) {
  QWidget *page = form.ui()->PageControl1->currentWidget();
  bool rows = false;
  if (page == form.dailyTallyPage)
    rows = form.dailyTallyPage->ListView1Items->rowCount() > 0;
  else if (page == form.qsoDataPage)
    rows = form.qsoDataPage->ListView2Data->ItemCount() > 0;
  else if (page == form.tallyByPlacePage)
    rows = form.tallyByPlacePage->ListView3Items->rowCount() > 0;
  form.ui()->Button8->setEnabled(rows);
}

}  // namespace

// Every page and ui pointer taken here is dereferenced at once, so this must run after the main
// window has built them. The jump object is parented to the form and lives as long as it.
void LinkResultLists(MainWindow &form) {
  Ui::MainWindow &u = *form.ui();
  auto *jumps =
      new ResultListJumps(u.PageControl1, form.dailyTallyPage, form.qsoDataPage, form.tallyByPlacePage, &form);
  form.dailyTallyPage->SetLinks(jumps, u.PageControl1);
  form.tallyByPlacePage->SetLinks(jumps, u.PageControl1);
  Ui::ExtractPage &x = *form.extractPage->ui();
  QsoDataPage::Links links;
  links.jumps = jumps;
  links.pages = u.PageControl1;
  links.startButton = u.Button1;
  links.rangeOn = x.CheckBox40;
  links.rangeStart = x.Edit13;
  links.rangeEnd = x.Edit14;
  links.remarks1 = x.RadioButton1;
  links.status = u.StatusBar1;
  links.jclusterMode = u.CheckBox48;
  Ui::OtherPage &o = *form.otherPage->ui();
  // The options are read afresh on each call, so they follow the check boxes and the combo box as
  // they stand. The lambda holds references to the two ui objects, which must outlive its use.
  links.replaceOptions = [&x, &o] {
    ReplaceOptions options;
    options.inhibit = o.CheckBox31->isChecked();
    options.wholeColumn = o.CheckBox33->isChecked();
    options.anyColumn = o.CheckBox39->isChecked();
    options.columnItem = o.ComboBox2->currentIndex();
    options.placeRemarks1 = x.RadioButton1->isChecked();
    return options;
  };
  // The last tally status and the replace limits from FDMemTable1's field definitions are likewise
  // read only when asked for.
  links.lastTallyStatus = [&form] { return form.tally().LastTallyStatus; };
  links.fieldLimits = [&form] { return ReplaceLimitsFromFields(form.FDMemTable1.FieldDefs()); };
  form.qsoDataPage->SetLinks(links);
  // The replace options of the settings page keep the panel in step.
  QObject::connect(form.otherPage, &OtherPage::replaceOptionsChanged, form.qsoDataPage, [&form] {
    form.qsoDataPage->UpdateReformatTargetLabel();
    form.qsoDataPage->Edit2Change();
    form.qsoDataPage->LayoutReplacePanel();
  });

  // All three pages send their period dates to the one TransferPeriodDate of the main window.
  QObject::connect(form.dailyTallyPage, &DailyTallyPage::periodDateRequested, &form, &MainWindow::TransferPeriodDate);
  QObject::connect(form.tallyByPlacePage, &TallyByPlacePage::periodDateRequested, &form, &MainWindow::TransferPeriodDate);
  QObject::connect(form.qsoDataPage, &QsoDataPage::periodDateRequested, &form, &MainWindow::TransferPeriodDate);

  // The copy button is re-evaluated on a tab change and whenever any of the three models is reset
  // or gains or loses rows.
  auto update = [&form] { UpdateCopyButton(form); };
  QObject::connect(u.PageControl1, &QTabWidget::currentChanged, &form, update);
  for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(form.dailyTallyPage->ListView1Items),
                                    static_cast<QAbstractItemModel *>(form.qsoDataPage->ListView2Data),
                                    static_cast<QAbstractItemModel *>(form.tallyByPlacePage->ListView3Items)}) {
    QObject::connect(model, &QAbstractItemModel::modelReset, &form, update);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &form, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &form, update);
  }
  // This direct call sets the button for the start-up state, before any of those signals has
  // fired.
  UpdateCopyButton(form);

  // The call-sign pick-up strip above the settings pages shows with the extraction page.
  QTabWidget *settingsPages = form.settingsPage->ui()->PageControl2;
  // The strip shows only while the settings page is the current main tab and the extraction page
  // is its current inner tab. It is connected to both tab widgets, so a change in either
  // re-evaluates it.
  auto pickUpStrip = [&form, settingsPages] {
    const bool shown = form.ui()->PageControl1->currentWidget() == form.settingsPage &&
                       settingsPages->currentWidget() == form.extractPage;
    form.settingsPage->ui()->Panel19->setVisible(shown);
  };
  QObject::connect(settingsPages, &QTabWidget::currentChanged, &form, pickUpStrip);
  QObject::connect(u.PageControl1, &QTabWidget::currentChanged, &form, pickUpStrip);
}
