/*
 * Runs either tally list, the daily tally or the tally by place, from one class chosen by the
 * ReportList given to the constructor. The constructor loads the matching form, sets a
 * ReportItemModel under its list view and wires header clicks, double clicks, Enter and the
 * context menu. BuildMenu gives the same items each list's own object names, taken from a
 * MenuNames table. The model's resets, insertions and removals are passed on as rowsChanged.
 * Jumps, the shown-page check and jump readiness all go through the ResultListLinks from SetLinks,
 * and header sorting uses the run state that NewTally stored.
 */
#include "TallyListPage.h"

#include <QMenu>
#include <QTableView>

#include "ListModels.h"
#include "ProgramMenu.h"
#include "TableCopy.h"
#include "TallyItem.h"
#include "TallyListClick.h"
#include "TallyRunState.h"
#include "WinApi.h"
#include "ui_TallyListDaily.h"
#include "ui_TallyListPlace.h"

namespace {

// The object names of a list's menu items, in menu order ("-": a separator). The two
// lists name the same items differently.
struct MenuNames {
  const char *menu;
  // The fields are in the order BuildMenu adds the items, and the tables below fill them by
  // position. Each table must therefore list its 23 names in exactly this order.
  const char *toPlace, *toDaily, *toQso, *sep1, *area, *sep2, *licence, *callWeb, *qthWeb, *placeWeb, *sep3, *blog,
      *sep4, *qthMap, *placeMap, *colour, *awardSheet, *awardAuto, *sep5, *start, *end, *both;
};
constexpr MenuNames kDailyNames{"PopupMenu2", "MenuItem1", "N6",       "MenuItem2", "MenuItem3", "MenuItem4",
                                "N11",        "N9",        "Web2",     "QTHWeb2",   "Web5",      "N17",
                                "N10",        "N20",       "AQTHMAP2", "BMAP2",     "C1",        "DLAYUPARS2",
                                "E1",         "N35",       "U2",       "V1",        "W1"};
// These are the same object names TallyByPlacePage gives its PopupMenu1 items, so both builds of
// the tally by place find an item under the same name.
constexpr MenuNames kPlaceNames{"PopupMenu1", "N5",         "N2",   "N3",  "N4", "N1",  "N12",      "N7",
                                "Web1",       "QTHWeb1",    "Web4", "N16", "N8", "N19", "AQTHMAP1", "BMAP1",
                                "CQSO1",      "DLAYUPARS3", "E2",   "N24", "F2", "T2",  "S2"};

}  // namespace

TallyListPage::TallyListPage(ReportList list, QWidget *parent) : QWidget(parent), list_(list) {
  const bool daily = list == ReportList::Daily;
  if (daily) {
    // The generated form object is local: setupUi makes its widgets children of this page, so only
    // the list view pointer needs to be kept.
    Ui::TallyListDaily form;
    form.setupUi(this);
    view_ = form.ListView1;
  } else {
    Ui::TallyListPlace form;
    form.setupUi(this);
    view_ = form.ListView3;
    // Only the tally by place has a hint. On the daily tally hint_ stays empty, so
    // SetHintsShown(true) leaves that view without a tooltip.
    hint_ = QStringLiteral(
        "列見出しｸﾘｯｸでｿｰﾄ(＋CTRLで降順。CTRL＋SHIFT＋ｺｰﾄﾞ列でRS順またはｺﾝﾃｽﾄ順)。 "
        "行ﾀﾞﾌﾞﾙｸﾘｯｸ又はEnterで日計へｼﾞｬﾝﾌﾟ(＋CTRLで交信ﾃﾞｰﾀへ。＋SHIFTでｴﾘｱ別集計)");
    view_->setToolTip(hint_);
  }
  model_ = new ReportItemModel(list, this);
  view_->setModel(model_);
  MakeSingleRowSelection(view_);
  // Only resets, insertions and removals are forwarded; a change to cells alone emits no
  // rowsChanged.
  connect(model_, &QAbstractItemModel::modelReset, this, &TallyListPage::rowsChanged);
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TallyListPage::rowsChanged);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TallyListPage::rowsChanged);
  // BuildMenu reads list_, which the initializer list has already set.
  BuildMenu();

  ConnectHeaderClicks(
      view_, this, [this](int column) { HeaderClicked(column); },
      [this](int column) { CopyCurrentCellOfColumn(view_, column); });
  connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) {
    // When the double-clicked row is not the selected one, it is selected first, because
    // RowActivated reads SelectedRow() and not the clicked index.
    if (at.isValid() && SelectedRow() != at.row()) SelectListRow(view_, at.row());
    RowActivated();
  });
  // The key argument is ignored, so every call from OnEnterKey activates the selected row.
  OnEnterKey(view_, [this](int) { RowActivated(); });
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &TallyListPage::OpenMenu);
}

TallyListPage::~TallyListPage() = default;

void TallyListPage::BuildMenu() {
  // For example, on the daily list the "to place tally" item is named MenuItem1 and its own-list
  // item is N6.
  const MenuNames &n = list_ == ReportList::Daily ? kDailyNames : kPlaceNames;
  menu_ = new ProgramMenu(this);
  menu_->setObjectName(QString::fromLatin1(n.menu));
  QMenu *m = menu_;
  toPlaceTally_ = AddMenuItem(m, n.toPlace, QStringLiteral("( &1 ) 運用地別集計へ"));
  toDailyTally_ = AddMenuItem(m, n.toDaily, QStringLiteral("( &2 ) 運用地別日計へ"));
  toQsoData_ = AddMenuItem(m, n.toQso, QStringLiteral("( &3 ) 交信ﾃﾞｰﾀｰへ"));
  AddMenuItem(m, n.sep1, QStringLiteral("-"));
  QAction *areaSheet = AddMenuItem(m, n.area, QStringLiteral("( &4 ) ｴﾘｱ別集計"));
  AddMenuItem(m, n.sep2, QStringLiteral("-"));
  QAction *licence = AddMenuItem(m, n.licence, QStringLiteral("( &5 ) 無線局免許情報検索"));
  QAction *callWeb = AddMenuItem(m, n.callWeb, QStringLiteral("( &6 ) ｺｰﾙｻｲﾝでWeb検索"));
  QAction *qthWeb = AddMenuItem(m, n.qthWeb, QStringLiteral("( &7 ) QTHでWeb検索"));
  placeWeb_ = AddMenuItem(m, n.placeWeb, QStringLiteral("( &8 ) 運用地名でWeb検索"));
  AddMenuItem(m, n.sep3, QStringLiteral("-"));
  blog_ = AddMenuItem(m, n.blog, QStringLiteral("( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"));
  AddMenuItem(m, n.sep4, QStringLiteral("-"));
  QAction *qthMap = AddMenuItem(m, n.qthMap, QStringLiteral("( &A ) QTHでﾏｯﾌﾟ検索"));
  placeMap_ = AddMenuItem(m, n.placeMap, QStringLiteral("( &B ) 運用地名でﾏｯﾌﾟ検索"));
  colourBrowse_ = AddMenuItem(m, n.colour, QStringLiteral("( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"));
  QAction *awardSheet = AddMenuItem(m, n.awardSheet, QStringLiteral("( &D ) ｱﾜｰﾄﾞ/RS 集計"));
  QAction *awardAuto = AddMenuItem(m, n.awardAuto, QStringLiteral("( &E )             〃           ｵｰﾄ"));
  AddMenuItem(m, n.sep5, QStringLiteral("-"));
  periodStart_ = AddMenuItem(m, n.start, QStringLiteral("( &U ) 期間(自) へ転記"));
  periodEnd_ = AddMenuItem(m, n.end, QStringLiteral("( &V ) 期間(至) へ転記"));
  periodBoth_ = AddMenuItem(m, n.both, QStringLiteral("( &W ) 期間(自)(至)へ転記"));
  for (QAction *hidden : {awardSheet, awardAuto}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  // The list's own page is no jump target; the look-ups by call sign or QTH need a QSO.
  QAction *ownList = list_ == ReportList::Daily ? toDailyTally_ : toPlaceTally_;
  // Nothing connects these items or ownList, and OpenMenu never turns them back on, so they stay
  // off for good.
  for (QAction *off : {ownList, licence, callWeb, qthWeb, qthMap}) off->setEnabled(false);

  // Only the item for the other tally is connected. The item for this list's own tally gets no
  // handler and stays off.
  QAction *otherTally = list_ == ReportList::Daily ? toPlaceTally_ : toDailyTally_;
  const ReportList otherList = list_ == ReportList::Daily ? ReportList::Place : ReportList::Daily;
  // otherList is captured by value, so the lambda does not depend on BuildMenu's locals after it
  // returns.
  connect(otherTally, &QAction::triggered, this, [this, otherList] { JumpTo(otherList); });
  connect(toQsoData_, &QAction::triggered, this, [this] { JumpTo(ReportList::Qso); });
  connect(areaSheet, &QAction::triggered, this, &TallyListPage::RequestAreaSheet);
  connect(periodStart_, &QAction::triggered, this, [this] { TransferSelectedDate(PeriodTarget::Start); });
  connect(periodEnd_, &QAction::triggered, this, [this] { TransferSelectedDate(PeriodTarget::End); });
  connect(periodBoth_, &QAction::triggered, this, [this] { TransferSelectedDate(PeriodTarget::Both); });
  const std::pair<QAction *, ListLookup> lookups[] = {{placeWeb_, ListLookup::PlaceWeb},
                                                      {blog_, ListLookup::Blog},
                                                      {placeMap_, ListLookup::PlaceMap},
                                                      {colourBrowse_, ListLookup::ColourBrowse}};
  for (const auto &[item, kind] : lookups)
    connect(item, &QAction::triggered, this, [this, kind = kind] { emit lookupRequested(kind, SelectedRow()); });
}

const std::vector<QStringList> &TallyListPage::Rows() const { return model_->Rows(); }
TextRows TallyListPage::RowTexts() const { return model_->RowTexts(); }
int TallyListPage::RowCount() const { return model_->rowCount(); }
// The rows are taken by value and moved into the model, so a caller that passes an rvalue avoids a
// copy.
void TallyListPage::SetRows(std::vector<QStringList> rows) { model_->SetRows(std::move(rows)); }
void TallyListPage::SetRows(TextRows rows) { model_->SetRows(std::move(rows)); }
void TallyListPage::Clear() { model_->Clear(); }
int TallyListPage::SelectedRow() const { return ::SelectedRow(view_); }
void TallyListPage::ShowRowAtTop(int row) { ::ShowRowAtTop(view_, row); }

void TallyListPage::ApplyColumns(const std::function<int(int)> &scale) { ApplyReportColumns(view_, list_, scale); }

void TallyListPage::FitColumnsToCells() { ::FitColumnsToCells(view_); }
void TallyListPage::ShowGrid() { view_->setShowGrid(true); }
// An empty QString removes the tooltip; on the daily tally hint_ is always empty.
void TallyListPage::SetHintsShown(bool shown) { view_->setToolTip(shown ? hint_ : QString()); }

void TallyListPage::NewTally(const TallyRunState &run) {
  lastRun_ = run;
  // Restarting the code-order cycle here means the first code-column click after a new tally
  // starts from the beginning of the cycle.
  codeOrder_.NewRun();
}

// Sorting reads lastRun_ and steps codeOrder_; before any NewTally the run state is the default
// one.
void TallyListPage::HeaderClicked(int column) { TallyListColumnClick(view_, model_, column, lastRun_, codeOrder_); }

void TallyListPage::RowActivated() {
  const int row = SelectedRow();
  // Nothing happens without a selected row, or until the links are set and report the jumps ready.
  if (row < 0 || !links_ || !links_->JumpsReady()) return;
  const ModifierKeys keys = CurrentModifierKeys();
  const DoubleClickAction action = JumpOfDoubleClick(list_, keys.shift, keys.ctrl);
  // When JumpOfDoubleClick gives both a target and an area sheet, the jump wins. The area sheet
  // also needs the row to pass AreaSheetOfRowAllowed.
  if (action.jumpTo)
    JumpTo(*action.jumpTo);
  else if (action.areaSheet && AreaSheetOfRowAllowed(Rows()[static_cast<size_t>(row)]))
    emit areaSheetRequested(row);
}

void TallyListPage::OpenMenu(const QPoint &pos) {
  const int row = SelectedRow();
  if (row < 0) return;
  // The menu follows the selected row, not the row under the pointer; a row without a menu state
  // gets no menu.
  const std::optional<TallyMenuState> state = TallyMenuStateOfRow(Rows()[static_cast<size_t>(row)]);
  if (!state) return;  // the blank row gets no menu
  // This list's own-tally item is left untouched, so it keeps the disabled state BuildMenu gave
  // it.
  QAction *otherTally = list_ == ReportList::Daily ? toPlaceTally_ : toDailyTally_;
  otherTally->setEnabled(state->jumps);
  toQsoData_->setEnabled(state->jumps);
  placeWeb_->setEnabled(state->placeName);
  placeMap_->setEnabled(state->placeName);
  // The blog of the tally by place needs the row's last day; the daily tally's offers it
  // on every row with a menu.
  blog_->setEnabled(list_ == ReportList::Daily || state->date);
  // Browsing by colour and the three period transfers all need a date in the row.
  colourBrowse_->setEnabled(state->date);
  for (QAction *transfer : {periodStart_, periodEnd_, periodBoth_}) transfer->setEnabled(state->date);
  // pos is in viewport coordinates, so it is mapped from the viewport to put the menu at the
  // pointer.
  menu_->popup(view_->viewport()->mapToGlobal(pos));
}

void TallyListPage::JumpTo(ReportList target) {
  // Jump gets the source list, the target and the selected row; before SetLinks nothing happens.
  if (links_) links_->Jump(list_, target, SelectedRow());
}

void TallyListPage::RequestAreaSheet() {
  const int row = SelectedRow();
  // The menu item checks only that a row is selected, unlike the double click, which also asks
  // AreaSheetOfRowAllowed.
  if (row >= 0) emit areaSheetRequested(row);
}

void TallyListPage::TransferSelectedDate(PeriodTarget target) {
  const int row = SelectedRow();
  // The transfer runs only while the links report this page as the shown one and a row is
  // selected.
  if (!links_ || !links_->IsShownPage(this) || row < 0) return;
  emit periodDateRequested(target, TrimmedCell(Rows()[static_cast<size_t>(row)], TcDate));
}
