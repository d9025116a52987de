/*
 * Builds the daily tally page: a table over a report model with one selected row at a time, and
 * the context menu PopupMenu2, whose items either call this page's jump and transfer handlers or
 * emit signals for look-ups, the area sheet and period dates. Double click and Enter share one
 * handler, which chooses a jump from the modifier keys held. A right click first enables the items
 * the selected row allows, then pops the menu up. SetLinks must come first, since jumps and date
 * transfers do nothing while their links are null.
 */
#include "DailyTallyPage.h"

#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include "ListJump.h"
#include "ListModels.h"
#include "ProgramMenu.h"
#include "ResultListJumps.h"
#include "TallyItem.h"
#include "TallyListClick.h"
#include "WinApi.h"
#include "ui_DailyTallyPage.h"

DailyTallyPage::DailyTallyPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::DailyTallyPage>()) {
  ui_->setupUi(this);
  // The model is parented to the page, so the page's lifetime bounds it.
  ListView1Items = new ReportItemModel(ReportList::ListView1, this);
  QTableView *list = ui_->ListView1;
  list->setModel(ListView1Items);
  MakeSingleRowSelection(list);

  PopupMenu2 = new ProgramMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  QMenu *m = PopupMenu2;
  MenuItem1 = AddMenuItem(m, "MenuItem1", QStringLiteral("( &1 ) 運用地別集計へ"));
  N6 = AddMenuItem(m, "N6", QStringLiteral("( &2 ) 運用地別日計へ"));
  MenuItem2 = AddMenuItem(m, "MenuItem2", QStringLiteral("( &3 ) 交信ﾃﾞｰﾀｰへ"));
  AddMenuItem(m, "MenuItem3", QStringLiteral("-"));
  MenuItem4 = AddMenuItem(m, "MenuItem4", QStringLiteral("( &4 ) ｴﾘｱ別集計"));
  AddMenuItem(m, "N11", QStringLiteral("-"));
  N9 = AddMenuItem(m, "N9", QStringLiteral("( &5 ) 無線局免許情報検索"));
  Web2 = AddMenuItem(m, "Web2", QStringLiteral("( &6 ) ｺｰﾙｻｲﾝでWeb検索"));
  QTHWeb2 = AddMenuItem(m, "QTHWeb2", QStringLiteral("( &7 ) QTHでWeb検索"));
  Web5 = AddMenuItem(m, "Web5", QStringLiteral("( &8 ) 運用地名でWeb検索"));
  AddMenuItem(m, "N17", QStringLiteral("-"));
  N10 = AddMenuItem(m, "N10", QStringLiteral("( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"));
  AddMenuItem(m, "N20", QStringLiteral("-"));
  AQTHMAP2 = AddMenuItem(m, "AQTHMAP2", QStringLiteral("( &A ) QTHでﾏｯﾌﾟ検索"));
  BMAP2 = AddMenuItem(m, "BMAP2", QStringLiteral("( &B ) 運用地名でﾏｯﾌﾟ検索"));
  C1 = AddMenuItem(m, "C1", QStringLiteral("( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"));
  DLAYUPARS2 = AddMenuItem(m, "DLAYUPARS2", QStringLiteral("( &D ) ｱﾜｰﾄﾞ/RS 集計"));
  E1 = AddMenuItem(m, "E1", QStringLiteral("( &E )             〃           ｵｰﾄ"));
  AddMenuItem(m, "N35", QStringLiteral("-"));
  U2 = AddMenuItem(m, "U2", QStringLiteral("( &U ) 期間(自) へ転記"));
  V1 = AddMenuItem(m, "V1", QStringLiteral("( &V ) 期間(至) へ転記"));
  W1 = AddMenuItem(m, "W1", QStringLiteral("( &W ) 期間(自)(至)へ転記"));
  // These two start off and nothing below turns them back on: ListView1MouseDown never touches
  // them.
  for (QAction *hidden : {DLAYUPARS2, E1}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  // ListView1MouseDown never enables these five, so they stay off for the page's whole life.
  for (QAction *off : {N6, N9, Web2, QTHWeb2, AQTHMAP2}) off->setEnabled(false);

  connect(MenuItem1, &QAction::triggered, this, &DailyTallyPage::MenuItem1Click);
  connect(MenuItem2, &QAction::triggered, this, &DailyTallyPage::MenuItem2Click);
  connect(MenuItem4, &QAction::triggered, this, &DailyTallyPage::MenuItem4Click);
  connect(U2, &QAction::triggered, this, &DailyTallyPage::U2Click);
  connect(V1, &QAction::triggered, this, &DailyTallyPage::V1Click);
  connect(W1, &QAction::triggered, this, &DailyTallyPage::W1Click);
  // Each look-up item emits its kind with the row selected when it fires; `kind = kind` copies the
  // structured binding, which a C++17 lambda cannot capture directly.
  const std::pair<QAction *, ListLookup> lookups[] = {{Web5, ListLookup::PlaceWeb},
                                                      {N10, ListLookup::Blog},
                                                      {BMAP2, ListLookup::PlaceMap},
                                                      {C1, ListLookup::ColourBrowse}};
  for (const auto &[item, kind] : lookups)
    connect(item, &QAction::triggered, this, [this, kind = kind] { emit lookupRequested(kind, SelectedRow()); });

  ConnectHeaderClicks(
      list, this, [this](int column) { ListView1ColumnClick(column); },
      [list](int column) { ListView3ColumnRightClick(list, column); });
  // A double click on another row selects it first, so ListView1DblClick reads the clicked row and
  // not the older selection.
  connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex &at) {
    if (at.isValid() && SelectedRow() != at.row()) SelectListRow(list, at.row());
    ListView1DblClick();
  });
  OnEnterKey(list, [this](int key) { ListView1KeyDown(key); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, &DailyTallyPage::ListView1MouseDown);
}

DailyTallyPage::~DailyTallyPage() = default;

void DailyTallyPage::SetLinks(ResultListJumps *jumps, QTabWidget *pages) {
  jumps_ = jumps;
  pages_ = pages;
}

// The leading :: calls the free function of this name rather than this member; callers read a
// value below zero as no selection.
int DailyTallyPage::SelectedRow() const { return ::SelectedRow(ui_->ListView1); }

void DailyTallyPage::ListView1ColumnClick(int column) {
  TallyListColumnClick(ui_->ListView1, ListView1Items, column, DailyTallyList);
}

void DailyTallyPage::ListView1DblClick() {
  const int row = SelectedRow();
  // Nothing happens without a selected row or a jump helper, or while that helper is not Ready.
  if (row < 0 || !jumps_ || !jumps_->Ready()) return;
  const ModifierKeys keys = CurrentModifierKeys();
  switch (JumpOfDoubleClick(ResultList::Daily, keys.shift, keys.ctrl)) {
    case ListJump::ToQso:
      MenuItem2Click();
      break;
    case ListJump::ToPlace:
      MenuItem1Click();
      break;
    case ListJump::AreaSheet:
      // The area sheet also needs its code to be available and the row to pass
      // AreaSheetOfRowAllowed.
      if (areaSheetAvailable_ && AreaSheetOfRowAllowed(ListView1Items->Rows()[static_cast<size_t>(row)]))
        emit areaSheetRequested(row);
      break;
    // Any other jump kind does nothing on this list.
    default:
      break;
  }
}

void DailyTallyPage::ListView1KeyDown(int key) {
  // Both Return and the keypad Enter act like a double click.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ListView1DblClick();
}

void DailyTallyPage::ListView1MouseDown(const QPoint &pos) {
  const int row = SelectedRow();
  if (row < 0) return;
  // The menu is built for the selected row, not for the row under the pointer.
  const std::optional<TallyMenuState> state = TallyMenuStateOfRow(ListView1Items->Rows()[static_cast<size_t>(row)]);
  if (!state) return;  // the blank row gets no menu
  // Jumps follow the row's state; each look-up also needs lookupsAvailable_, e.g. C1 needs both it
  // and a date in the row.
  MenuItem1->setEnabled(state->jumps);
  MenuItem2->setEnabled(state->jumps);
  MenuItem4->setEnabled(areaSheetAvailable_);
  Web5->setEnabled(lookupsAvailable_ && state->placeName);
  BMAP2->setEnabled(lookupsAvailable_ && state->placeName);
  N10->setEnabled(lookupsAvailable_);
  C1->setEnabled(lookupsAvailable_ && state->date);
  for (QAction *transfer : {U2, V1, W1}) transfer->setEnabled(state->date);
  // Context menu positions of a table view come in viewport coordinates, hence the mapping through
  // viewport().
  PopupMenu2->popup(ui_->ListView1->viewport()->mapToGlobal(pos));
}

void DailyTallyPage::MenuItem1Click() {
  if (jumps_) jumps_->DailyToPlace(SelectedRow());
}

void DailyTallyPage::MenuItem2Click() {
  if (jumps_) jumps_->DailyToQso(SelectedRow());
}

void DailyTallyPage::MenuItem4Click() {
  const int row = SelectedRow();
  if (areaSheetAvailable_ && row >= 0) emit areaSheetRequested(row);
}

void DailyTallyPage::Transfer(PeriodTarget target) {
  const int row = SelectedRow();
  // Acts only while this page is the current tab and a row is selected; the trimmed date cell goes
  // out as text for the main window to check.
  if (!pages_ || pages_->currentWidget() != this || row < 0) return;
  emit periodDateRequested(target, TrimmedCell(ListView1Items->Rows()[static_cast<size_t>(row)], TcDate));
}

void DailyTallyPage::U2Click() { Transfer(PeriodTarget::Start); }
void DailyTallyPage::V1Click() { Transfer(PeriodTarget::End); }
void DailyTallyPage::W1Click() { Transfer(PeriodTarget::Both); }
