/*
 * Runs the QSO list page. ListView2 shows the rows of the shared QsoList through a QsoListModel. A
 * popup menu offers jumps, look-ups, and record-range and period transfers, and a replace panel
 * marks and rewrites matching rows. Most actions do not act on their own: they emit a signal
 * carrying the selected row, record number, date or replace request, or they ask jumps_ to move to
 * a tally list. Values set from outside decide which menu items open enabled and what the replace
 * panel marks: the last tally's status and whether it was J-Cluster, whether place codes sit in
 * Remarks1, and the replace choices. Sorting reorders the store itself, so the selection is found
 * again afterwards by record number.
 */
#include "QsoDataPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>

#include "Cp932.h"
#include "ListJump.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "ProgramMenu.h"
#include "Progress.h"
#include "QsoList.h"
#include "ReplaceCountText.h"
#include "TableCopy.h"
#include "WinApi.h"
#include "ui_QsoDataPage.h"

QsoDataPage::QsoDataPage(QsoList &store, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::QsoDataPage>()), store_(store) {
  ui_->setupUi(this);
  // "置換" and "置換文字列ｾｯﾄ" start off; the page's values say what they show.
  SetReplaceEnabled(false);
  EnableReplaceTextSet(false);
  // The model and the page share store_, so sorts and replaces done on the store show in the list
  // once the model is invalidated.
  qsoModel_ = new QsoListModel(store_, this);
  QTableView *list = ui_->ListView2;
  list->setModel(qsoModel_);
  MakeSingleRowSelection(list);

  qsoMenu = new ProgramMenu(this);
  qsoMenu->setObjectName("PopupMenu3");
  QMenu *m = qsoMenu;
  QAction *toPlaceTallyAction = AddMenuItem(m, "MenuItem5", QStringLiteral("( &1 ) 運用地別集計へ"));
  QAction *toDailyTallyAction = AddMenuItem(m, "MenuItem6", QStringLiteral("( &2 ) 運用地別日計へ"));
  QAction *toQsoDataAction = AddMenuItem(m, "MenuItem7", QStringLiteral("( &3 ) 交信データへ"));
  AddMenuItem(m, "MenuItem8", QStringLiteral("-"));
  QAction *areaSheetAction = AddMenuItem(m, "MenuItem9", QStringLiteral("( &4 ) ｴﾘｱ別集計"));
  AddMenuItem(m, "N13", QStringLiteral("-"));
  licenceLookupAction = AddMenuItem(m, "N14", QStringLiteral("( &5 ) 無線局免許情報検索"));
  callWebAction = AddMenuItem(m, "Web3", QStringLiteral("( &6 ) ｺｰﾙｻｲﾝでWeb検索"));
  qthWebAction = AddMenuItem(m, "QTHWeb3", QStringLiteral("( &7 ) QTHでWeb検索"));
  placeWebAction = AddMenuItem(m, "Web6", QStringLiteral("( &8 ) 運用地名でWeb検索"));
  AddMenuItem(m, "N18", QStringLiteral("-"));
  blogAction = AddMenuItem(m, "N15", QStringLiteral("( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"));
  AddMenuItem(m, "N21", QStringLiteral("-"));
  qthMapAction = AddMenuItem(m, "AQTHMAP3", QStringLiteral("( &A ) QTHでﾏｯﾌﾟ検索"));
  placeMapAction = AddMenuItem(m, "BMAP3", QStringLiteral("( &B ) 運用地名でﾏｯﾌﾟ検索"));
  QAction *colourBrowseAction =
      AddMenuItem(m, "CQSO2", QStringLiteral("( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ   -->  ( G ) に統合"));
  QAction *awardSheetAction = AddMenuItem(m, "DLAYUPARS1", QStringLiteral("( &D ) ｱﾜｰﾄﾞ/RS 集計"));
  QAction *awardSheetAutoAction = AddMenuItem(m, "ELAYUPARS1", QStringLiteral("( &E )             〃           ｵｰﾄ"));
  AddMenuItem(m, "N26", QStringLiteral("-"));
  tallyFromRowAction = AddMenuItem(m, "F1", QStringLiteral("( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"));
  sameRemarksAreaSheetAction =
      AddMenuItem(m, "GRemarks1", QStringLiteral("( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)"));
  AddMenuItem(m, "N29", QStringLiteral("-"));
  recordRangeOnAction = AddMenuItem(m, "N31", QStringLiteral("( &H ) ﾚｺｰﾄﾞ番号の範囲を有効にする (開始点～終了点)"));
  rangeStartFromRowAction = AddMenuItem(m, "H2", QStringLiteral("(  &I  ) 現在行のﾚｺｰﾄﾞ番号を開始点にする"));
  rangeEndFromRowAction = AddMenuItem(m, "N30", QStringLiteral("(  &J  ) 現在行のﾚｺｰﾄﾞ番号を終了点にする"));
  // The full range the query builder also uses: seven nines (every record number of a
  // logbook fits), so caption and value agree.
  wholeRangeAction = AddMenuItem(m, "J1", QStringLiteral("(  &K ) ﾚｺｰﾄﾞ番号の範囲を 1～9999999 にする"));
  AddMenuItem(m, "N36", QStringLiteral("-"));
  periodStartFromRowAction = AddMenuItem(m, "U3", QStringLiteral("( &U ) 期間(自) へ転記"));
  periodEndFromRowAction = AddMenuItem(m, "V2", QStringLiteral("( &V ) 期間(至) へ転記"));
  periodBothFromRowAction = AddMenuItem(m, "W2", QStringLiteral("( &W ) 期間(自)(至)へ転記"));
  recordRangeOnAction->setCheckable(true);
  // The award-sheet items are both hidden and disabled, so neither a click nor a shortcut reaches
  // them.
  for (QAction *hidden : {awardSheetAction, awardSheetAutoAction}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  // SetMenuStates never enables the first three of these. sameRemarksAreaSheetAction stays off
  // only until a menu opens while a tally can start.
  for (QAction *off : {toQsoDataAction, areaSheetAction, colourBrowseAction, sameRemarksAreaSheetAction})
    off->setEnabled(false);

  connect(toPlaceTallyAction, &QAction::triggered, this, &QsoDataPage::toPlaceTallyClicked);
  connect(toDailyTallyAction, &QAction::triggered, this, &QsoDataPage::toDailyTallyClicked);
  connect(tallyFromRowAction, &QAction::triggered, this, &QsoDataPage::tallyFromRecord);
  connect(sameRemarksAreaSheetAction, &QAction::triggered, this, &QsoDataPage::sameRemarksAreaSheetClicked);
  connect(recordRangeOnAction, &QAction::triggered, this, &QsoDataPage::recordRangeOnClicked);
  connect(rangeStartFromRowAction, &QAction::triggered, this, &QsoDataPage::rangeStartFromRowClicked);
  connect(rangeEndFromRowAction, &QAction::triggered, this, &QsoDataPage::rangeEndFromRowClicked);
  connect(wholeRangeAction, &QAction::triggered, this, &QsoDataPage::wholeRangeClicked);
  connect(periodStartFromRowAction, &QAction::triggered, this, &QsoDataPage::periodStartFromRowClicked);
  connect(periodEndFromRowAction, &QAction::triggered, this, &QsoDataPage::periodEndFromRowClicked);
  connect(periodBothFromRowAction, &QAction::triggered, this, &QsoDataPage::periodBothFromRowClicked);
  // Each look-up starts disabled; SetMenuStates enables it per row. The init-capture copies kind
  // because a structured binding cannot be captured by a lambda before C++20.
  const std::pair<QAction *, ListLookup> lookups[] = {{licenceLookupAction, ListLookup::Licence},
                                                      {callWebAction, ListLookup::CallWeb},
                                                      {qthWebAction, ListLookup::QthWeb},
                                                      {placeWebAction, ListLookup::PlaceWeb},
                                                      {blogAction, ListLookup::Blog},
                                                      {qthMapAction, ListLookup::QthMap},
                                                      {placeMapAction, ListLookup::PlaceMap}};
  for (const auto &[item, kind] : lookups) {
    item->setEnabled(false);
    // The row is read when the item is triggered, so it is the row selected at that moment.
    connect(item, &QAction::triggered, this, [this, kind = kind] { emit lookupRequested(kind, SelectedRow()); });
  }

  // The same header hook gets both the sort handler and a copier of the current cell of a column.
  ConnectHeaderClicks(
      list, this, [this](int column) { qsoHeaderClicked(column); },
      [list](int column) { CopyCurrentCellOfColumn(list, column); });
  // The double-clicked row becomes the selection first, because qsoDoubleClicked works from the
  // selection.
  connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex &at) {
    if (at.isValid() && SelectedRow() != at.row()) SelectListRow(list, at.row());
    qsoDoubleClicked();
  });
  // Enter acts as a double click, through qsoKeyPressed.
  OnEnterKey(list, [this](int key) { qsoKeyPressed(key); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, &QsoDataPage::openQsoMenu);
  // The rows about to be drawn are converted into the display cache when the list scrolls.
  connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, list] {
    const int first = list->rowAt(0);
    const int last = list->rowAt(list->viewport()->height() - 1);
    if (first >= 0) qsoRowsNeeded(first, last < 0 ? first + 64 : last);
  });
  // A new count of replace targets is worked into the status text by qsoMarksChanged.
  connect(qsoModel_, &QsoListModel::replaceTargetCountChanged, this, &QsoDataPage::qsoMarksChanged);

  Ui::QsoDataPage &u = *ui_;
  connect(u.Edit2, &QLineEdit::textChanged, this, &QsoDataPage::replaceOldTextChanged);
  connect(u.Edit4, &QLineEdit::textChanged, this, &QsoDataPage::replaceNewTextChanged);
  connect(u.Button3, &QPushButton::clicked, this, &QsoDataPage::setReplaceTextClicked);
  connect(u.Button2, &QPushButton::clicked, this, &QsoDataPage::replaceClicked);
  connect(u.Button9, &QPushButton::clicked, this, &QsoDataPage::ClearReplacePanel);
  connect(u.Button17, &QPushButton::clicked, this, &QsoDataPage::unmarkAllClicked);
  connect(u.CheckBox47, &QCheckBox::toggled, this, &QsoDataPage::applyTailCut);
  // Both replace texts are capped at 54 characters.
  u.Edit2->setMaxLength(54);
  u.Edit4->setMaxLength(54);
}

QsoDataPage::~QsoDataPage() = default;

int QsoDataPage::SelectedRow() const { return ::SelectedRow(ui_->ListView2); }
int QsoDataPage::ItemCount() const { return qsoModel_->ItemCount(); }
void QsoDataPage::ShowRowCount(int count) { qsoModel_->SetItemCount(count); }
void QsoDataPage::ShowRowInView(int row) { ::ShowRowInView(ui_->ListView2, row); }

void QsoDataPage::qsoRowsNeeded(int first, int last) { qsoModel_->DataHint(first, last); }

// Without progress_ the text is dropped.
void QsoDataPage::ShowStatusNow(const QString &text) {
  if (progress_) progress_->ShowStatusText(text, true);
}

void QsoDataPage::qsoMarksChanged() {
  // The count is kept as a number; the status text follows it when it shows one.
  if (!progress_) return;
  // Showing only on a change avoids rewriting the same status for a count it already shows.
  const QString text = progress_->CurrentStatusText();
  const QString updated = WithReplaceTargetCount(text, qsoModel_->ReplaceTargetCount());
  if (updated != text) ShowStatusNow(updated);
}

// Shift alone copies the selected row's cell of the clicked column to the clipboard, trimmed, and
// leaves the order alone. Shift+Ctrl sorts by call area only on column 6 with rows, and does
// nothing elsewhere. A plain click on column 0 with rows flips checked-first and sorts by number.
// Anything else sorts by the column, descending when Ctrl adds kSortDescending, and clears
// checked-first.
void QsoDataPage::qsoHeaderClicked(int column) {
  QTableView *list = ui_->ListView2;
  if (column < 0) return;
  const ModifierKeys keys = CurrentModifierKeys();
  const int selected = SelectedRow();
  const int count = qsoModel_->ItemCount();
  if (keys.shift && !keys.ctrl) {
    const QString text = selected >= 0 && count > 0 ? qsoModel_->RowText(selected, column) : QString();
    SetClipboardCellText(text, CellTrim::Both);
    return;
  }
  // The QSO that was selected is found again by its record number after the sort.
  const std::string key =
      selected >= 0 && selected < store_.Count() ? std::string(store_.GetRow(selected).ColumnView(NUM)) : std::string();
  const bool hadKey = selected >= 0 && selected < store_.Count();
  if (keys.shift && keys.ctrl) {
    if (count == 0 || column != 6) return;
    store_.SetCheckedFirst(false);
    store_.SortByCallArea(6);
  } else if (count > 0 && column == 0 && !keys.ctrl) {
    store_.SetCheckedFirst(!store_.CheckedFirst());
    store_.SortByNo();
  } else {
    store_.SetCheckedFirst(false);
    store_.SortByHeaderColumn(column + (keys.ctrl ? kSortDescending : 0));
  }
  // With no valid selection before the sort there is no record number to find, so the selection is
  // cleared instead.
  if (!hadKey) {
    list->clearSelection();
    return;
  }
  // A linear search: the first row with the same NUM wins, so when numbers repeat the earliest one
  // is taken. A record that is no longer found leaves the list as the sort left it.
  for (int i = 0; i < store_.Count(); ++i) {
    if (store_.GetRow(i).ColumnView(NUM) != key) continue;
    if (jumps_ && jumps_->IsShownPage(this))
      ::ShowRowInView(list, i);
    else
      SelectListRow(list, i);
    break;
  }
}

// Needs a selected row and jumps_ ready. JumpOfDoubleClick maps the modifier keys to a target
// list, and only Daily and Place lead anywhere; any other target does nothing.
void QsoDataPage::qsoDoubleClicked() {
  const int row = SelectedRow();
  if (row < 0 || !jumps_ || !jumps_->JumpsReady()) return;
  const ModifierKeys keys = CurrentModifierKeys();
  const DoubleClickAction action = JumpOfDoubleClick(ReportList::Qso, keys.shift, keys.ctrl);
  if (action.jumpTo == ReportList::Daily)
    toDailyTallyClicked();
  else if (action.jumpTo == ReportList::Place)
    toPlaceTallyClicked();
}

void QsoDataPage::qsoKeyPressed(int key) {
  // Both the main Return key and the keypad Enter count.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) qsoDoubleClicked();
}

// Sets every item's state for the row the menu opens on, from that row's columns. The period items
// need a DATE2, the QTH look-ups a QTH and the place look-ups an EXTR, each non-empty after
// TrimBytes. The blog item is always off.
void QsoDataPage::SetMenuStates(int row) {
  const QsoRow &qso = store_.GetRow(row);
  // Items of the list's own: jumps, range and period.
  for (QAction *on :
       {tallyFromRowAction, recordRangeOnAction, rangeStartFromRowAction, rangeEndFromRowAction, wholeRangeAction})
    on->setEnabled(true);
  const bool hasDate = !TrimBytes(qso.ColumnView(DATE2)).empty();
  for (QAction *transfer : {periodStartFromRowAction, periodEndFromRowAction, periodBothFromRowAction})
    transfer->setEnabled(hasDate);
  // Look-ups: the QTH's and the place's need the row to have one.
  const bool qth = !TrimBytes(qso.ColumnView(QTH)).empty();
  const bool place = !TrimBytes(qso.ColumnView(EXTR)).empty();
  licenceLookupAction->setEnabled(true);
  callWebAction->setEnabled(true);
  qthWebAction->setEnabled(qth);
  qthMapAction->setEnabled(qth);
  placeWebAction->setEnabled(place);
  placeMapAction->setEnabled(place);
  blogAction->setEnabled(false);

  // What the menu's opening settles: the tally from this record and the Remarks search.
  tallyFromRowAction->setEnabled(false);
  sameRemarksAreaSheetAction->setEnabled(false);
  // Both are cleared so an item triggered later cannot carry a previous row's values; when no
  // tally can start they stay empty.
  popupRecNo_.clear();
  remarksSearchText_.clear();
  recordRangeOnAction->setChecked(recordRangeOn_);
  const bool canTally = tallyStartable_ && !lastTallyWasJCluster_;
  if (!canTally) return;
  const std::string_view num = TrimBytes(qso.ColumnView(NUM));
  // The record number must parse above zero. For example, a NUM of 12 enables the item with
  // popupRecNo_ "12", while 0 leaves it disabled and empty.
  if (Strtol32(num) > 0) {
    popupRecNo_ = std::string(num);
    tallyFromRowAction->setEnabled(true);
  }
  sameRemarksAreaSheetAction->setEnabled(true);
  // The Remarks text comes from RMK1 when placeCodesInRemarks1_ is set and from RMK2 otherwise,
  // decoded from CP932.
  remarksSearchText_ = Cp932Decode(TrimBytes(qso.ColumnView(placeCodesInRemarks1_ ? RMK1 : RMK2)));
}

void QsoDataPage::openQsoMenu(const QPoint &pos) {
  QTableView *list = ui_->ListView2;
  // The row under the mouse becomes the selected row, as a right click selects.
  const QModelIndex at = list->indexAt(pos);
  if (at.isValid()) SelectListRow(list, at.row());
  const int row = SelectedRow();
  // No menu for an empty list, for no selection, or for a row past the store's end.
  if (qsoModel_->ItemCount() == 0 || row < 0 || row >= store_.Count()) return;
  SetMenuStates(row);
  qsoMenu->popup(list->viewport()->mapToGlobal(pos));
}

void QsoDataPage::toPlaceTallyClicked() {
  if (jumps_) jumps_->Jump(ReportList::Qso, ReportList::Place, SelectedRow());
}

void QsoDataPage::toDailyTallyClicked() {
  if (jumps_) jumps_->Jump(ReportList::Qso, ReportList::Daily, SelectedRow());
}

// popupRecNo_ was fixed when the menu opened, so this sends that row's number even if the
// selection has since moved.
void QsoDataPage::tallyFromRecord() { emit tallyFromRecordRequested(popupRecNo_); }

void QsoDataPage::sameRemarksAreaSheetClicked() { emit remarksSearchRequested(remarksSearchText_); }

void QsoDataPage::recordRangeOnClicked() {
  // The item toggles its own mark (a checkable item already has); the box follows it.
  emit recordRangeSwitched(recordRangeOnAction->isChecked());
}

// Sends popupRecNo_ as fixed at menu opening; it is empty when no tally could start then.
void QsoDataPage::rangeStartFromRowClicked() { emit recordRangeStartChosen(QString::fromStdString(popupRecNo_)); }

void QsoDataPage::rangeEndFromRowClicked() { emit recordRangeEndChosen(QString::fromStdString(popupRecNo_)); }

// The values match the caption of wholeRangeAction.
void QsoDataPage::wholeRangeClicked() {
  emit recordRangeStartChosen(QStringLiteral("1"));
  emit recordRangeEndChosen(QStringLiteral("9999999"));
}

// Acts only while this page is the shown one and the row lies within the store; the date is sent
// trimmed and decoded from CP932.
void QsoDataPage::TransferSelectedDate(PeriodTarget target) {
  const int row = SelectedRow();
  if (!jumps_ || !jumps_->IsShownPage(this) || row < 0 || row >= store_.Count()) return;
  emit periodDateRequested(target, Cp932Decode(TrimBytes(store_.GetRow(row).ColumnView(DATE2))));
}

void QsoDataPage::periodStartFromRowClicked() { TransferSelectedDate(PeriodTarget::Start); }
void QsoDataPage::periodEndFromRowClicked() { TransferSelectedDate(PeriodTarget::End); }
void QsoDataPage::periodBothFromRowClicked() { TransferSelectedDate(PeriodTarget::Both); }

// ---- the replace panel ----

void QsoDataPage::replaceOldTextChanged() { MarkReplaceTargets(lastTallyStatus_); }

// Does nothing while Panel4 is hidden. With tail cut on, the new text is first made equal to the
// old one. The rows matching the CP932 old text are then marked in the store, the count goes to
// the model and the list is redrawn. Replace is enabled as ReplaceButtonEnabled decides, and the
// given status is shown with the count worked in.
void QsoDataPage::MarkReplaceTargets(const QString &status) {
  Ui::QsoDataPage &u = *ui_;
  if (u.Panel4->isHidden()) return;
  const ReplaceOptions options = ChosenOptions();
  if (options.cutTail) u.Edit4->setText(u.Edit2->text());
  // matchEmptyText_ is true only during setReplaceTextClicked.
  const int count = ::MarkReplaceTargets(store_, options, Cp932Encode(u.Edit2->text()), matchEmptyText_);
  qsoModel_->SetReplaceTargetCount(count);
  qsoModel_->Invalidate();
  SetReplaceEnabled(ReplaceButtonEnabled(count, u.Edit2->text(), u.Edit4->text(), options));
  ShowStatusNow(ReplaceTargetStatus(status, count, options));
}

// Only the button state is recomputed: the marks depend on the old text alone.
void QsoDataPage::replaceNewTextChanged() {
  Ui::QsoDataPage &u = *ui_;
  const ReplaceOptions options = ChosenOptions();
  SetReplaceEnabled(ReplaceButtonEnabled(qsoModel_->ReplaceTargetCount(), u.Edit2->text(), u.Edit4->text(), options));
}

// Copies the selected row's source text into both edits. Setting Edit2 fires textChanged, so the
// marking runs while matchEmptyText_ is raised. Options leaves out the tail cut here.
void QsoDataPage::setReplaceTextClicked() {
  Ui::QsoDataPage &u = *ui_;
  const int row = SelectedRow();
  if (row < 0 || lastTallyWasJCluster_ || row >= store_.Count()) return;
  const ReplaceOptions options = Options();
  matchEmptyText_ = true;
  const QString before = u.Edit2->text();
  const QString text = Cp932Decode(ReplaceSourceText(store_.GetRow(row), options));
  u.Edit2->setText(text);
  u.Edit4->setText(u.Edit2->text());
  if (before.isEmpty() && text.isEmpty()) replaceOldTextChanged();  // no change ran the marking
  matchEmptyText_ = false;
}

// replaceEnabled_ blocks a click that arrives once Replace is off. Switching it off before
// emitting keeps one click from sending two requests.
void QsoDataPage::replaceClicked() {
  if (!replaceEnabled_) return;
  SetReplaceEnabled(false);
  emit replaceRequested(ReplaceAsked());
}

ReplaceRequest QsoDataPage::ReplaceAsked() const {
  const Ui::QsoDataPage &u = *ui_;
  ReplaceRequest ask;
  ask.options = ChosenOptions();
  ask.oldText = Cp932Encode(u.Edit2->text());
  ask.newText = Cp932Encode(u.Edit4->text());
  ask.jclusterRows = lastTallyWasJCluster_;
  // The question stands beside "置換", inside the screen.
  ask.questionAt = ReplaceConfirmPosition(window()->pos(), u.Button2->mapTo(window(), QPoint(0, 0)),
                                          window()->screen() ? window()->screen()->availableSize() : QSize(1024, 768));
  return ask;
}

void QsoDataPage::ShowReplacedRows() { qsoModel_->Invalidate(); }

// replaceEnabled_ mirrors Button2 so that replaceClicked can check it.
void QsoDataPage::SetReplaceEnabled(bool enabled) {
  replaceEnabled_ = enabled;
  ui_->Button2->setEnabled(enabled);
}

// Clearing Edit2 re-runs the marking through textChanged. Marks and award keys are wiped, and the
// last tally's status shown, only while text-set is off. Text-set is then enabled if the store has
// rows, and the controls follow it.
void QsoDataPage::ClearReplacePanel() {
  Ui::QsoDataPage &u = *ui_;
  u.Edit4->clear();
  u.Edit2->clear();
  u.Button15->setEnabled(true);
  u.Button18->setEnabled(true);
  if (!replaceTextSetEnabled_) {
    ClearMarksAndAwardKeys(store_);
    qsoModel_->RecountMarks();
    qsoModel_->Invalidate();
    ShowStatusNow(lastTallyStatus_);
  }
  EnableReplaceTextSet(store_.Count() > 0);
  u.Edit2->setEnabled(true);
  u.Edit4->setEnabled(true);
  EnableReplaceControls(replaceTextSetEnabled_, lastTallyStatus_);
}

void QsoDataPage::unmarkAllClicked() {
  UncheckAllRows(store_);
  qsoModel_->Invalidate();
}

// Tail cut makes Edit4 read-only and shades it with the button colour. The marking runs again, and
// with the cut on it copies Edit2 into Edit4.
void QsoDataPage::applyTailCut() {
  Ui::QsoDataPage &u = *ui_;
  const bool cut = u.CheckBox47->isChecked();
  u.Edit4->setReadOnly(cut);
  QPalette palette = u.Edit4->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(cut ? QPalette::Button : QPalette::Base));
  u.Edit4->setPalette(palette);
  replaceOldTextChanged();
}

// Disabling only greys the three controls. Enabling also resets both edits' palettes, enables the
// two labels, disables Button19 and shows the status.
void QsoDataPage::EnableReplaceControls(bool enable, const QString &status) {
  Ui::QsoDataPage &u = *ui_;
  for (QWidget *w :
       {static_cast<QWidget *>(u.StaticText4), static_cast<QWidget *>(u.Button15), static_cast<QWidget *>(u.Button18)})
    w->setEnabled(enable);
  if (enable) {
    for (QLineEdit *edit : {u.Edit4, u.Edit2}) edit->setPalette(QApplication::palette());
    u.StaticText31->setEnabled(true);
    u.StaticText45->setEnabled(true);
    u.Button19->setEnabled(false);
    ShowStatusNow(status);
  }
}

void QsoDataPage::UpdateReformatTargetLabel() {
  ui_->StaticText4->setText(ReformatTargetLabel(jclusterMode_, placeCodesInRemarks1_, replaceChoices_.columnItem));
}

// cutTail counts only while CheckBox47 is shown, so a hidden box that is still checked has no
// effect.
ReplaceOptions QsoDataPage::ChosenOptions() const {
  ReplaceOptions options = Options();
  options.cutTail = !ui_->CheckBox47->isHidden() && ui_->CheckBox47->isChecked();
  return options;
}

// placeRemarks1 always comes from the page's own flag, whatever the stored choices say.
ReplaceOptions QsoDataPage::Options() const {
  ReplaceOptions options = replaceChoices_;
  options.placeRemarks1 = placeCodesInRemarks1_;
  return options;
}

void QsoDataPage::SetJClusterMode(bool on) {
  jclusterMode_ = on;
  UpdateReformatTargetLabel();
}

// The label and the marking follow the new choices first. The layout may then uncheck and hide
// CheckBox47, whose handler marks again.
void QsoDataPage::ApplyReplaceChoices(const ReplaceOptions &choices) {
  replaceChoices_ = choices;
  UpdateReformatTargetLabel();
  replaceOldTextChanged();
  LayoutReplacePanel();
}

// Only stored; they take effect at the next marking, menu opening or clearing of the panel.
void QsoDataPage::SetLastTally(const QString &status, bool jcluster) {
  lastTallyStatus_ = status;
  lastTallyWasJCluster_ = jcluster;
}

// Marks with the new status and selects the first row if there is one. A J-Cluster tally stops
// there, leaving text-set, the replace controls and the grid as they were.
void QsoDataPage::ShowTallyRows(const QString &status, bool hasRows, bool jcluster) {
  MarkReplaceTargets(status);
  if (hasRows) SelectFirstRow();
  if (jcluster) return;
  EnableReplaceTextSet(hasRows);
  EnableReplaceControls(hasRows, status);
  ShowGrid();
}

void QsoDataPage::LayoutReplacePanel() {
  Ui::QsoDataPage &u = *ui_;
  // -1 means unset, so Edit2's width is recorded only the first time.
  if (savedEdit2Width_ == -1) savedEdit2Width_ = u.Edit2->width();
  // When tail cut is not offered, the box is unchecked before it is hidden so that no cut stays in
  // force.
  if (CutTailOffered(Options())) {
    u.CheckBox47->show();
  } else {
    u.CheckBox47->setChecked(false);  // its handler gives the new text back when it was checked
    u.CheckBox47->hide();
  }
}

void QsoDataPage::SelectFirstRow() { ui_->ListView2->setCurrentIndex(ui_->ListView2->model()->index(0, 0)); }
void QsoDataPage::ShowGrid() { ui_->ListView2->setShowGrid(true); }

void QsoDataPage::ApplyListColumns(const std::function<int(int)> &scale) {
  ApplyReportColumns(ui_->ListView2, ReportList::Qso, scale);
}

void QsoDataPage::FitColumnsToCells() { ::FitColumnsToCells(ui_->ListView2); }
void QsoDataPage::SetReplacePanelShown(bool shown) { ui_->Panel4->setVisible(shown); }
// replaceTextSetEnabled_ mirrors Button3; ClearReplacePanel reads it to decide whether the marks
// are wiped.
void QsoDataPage::EnableReplaceTextSet(bool enable) {
  replaceTextSetEnabled_ = enable;
  ui_->Button3->setEnabled(enable);
}
std::array<QLineEdit *, 2> QsoDataPage::ReplaceEdits() const { return {ui_->Edit2, ui_->Edit4}; }
