#include "QsoDataPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include "Cp932.h"
#include "ListJump.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "ProgramMenu.h"
#include "Progress.h"
#include "QsoList.h"
#include "ReplaceCountText.h"
#include "TableCopy.h"
#include "TallyRunState.h"
#include "WinApi.h"
#include "ui_QsoDataPage.h"

QsoDataPage::QsoDataPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::QsoDataPage>()) {
  ui_->setupUi(this);
  ListView2Data = new QsoListModel(this);
  QTableView *list = ui_->ListView2;
  list->setModel(ListView2Data);
  MakeSingleRowSelection(list);

  PopupMenu3 = new ProgramMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  QMenu *m = PopupMenu3;
  MenuItem5 = AddMenuItem(m, "MenuItem5", QStringLiteral("( &1 ) 運用地別集計へ"));
  MenuItem6 = AddMenuItem(m, "MenuItem6", QStringLiteral("( &2 ) 運用地別日計へ"));
  MenuItem7 = AddMenuItem(m, "MenuItem7", QStringLiteral("( &3 ) 交信データへ"));
  AddMenuItem(m, "MenuItem8", QStringLiteral("-"));
  MenuItem9 = AddMenuItem(m, "MenuItem9", QStringLiteral("( &4 ) ｴﾘｱ別集計"));
  AddMenuItem(m, "N13", QStringLiteral("-"));
  N14 = AddMenuItem(m, "N14", QStringLiteral("( &5 ) 無線局免許情報検索"));
  Web3 = AddMenuItem(m, "Web3", QStringLiteral("( &6 ) ｺｰﾙｻｲﾝでWeb検索"));
  QTHWeb3 = AddMenuItem(m, "QTHWeb3", QStringLiteral("( &7 ) QTHでWeb検索"));
  Web6 = AddMenuItem(m, "Web6", QStringLiteral("( &8 ) 運用地名でWeb検索"));
  AddMenuItem(m, "N18", QStringLiteral("-"));
  N15 = AddMenuItem(m, "N15", QStringLiteral("( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"));
  AddMenuItem(m, "N21", QStringLiteral("-"));
  AQTHMAP3 = AddMenuItem(m, "AQTHMAP3", QStringLiteral("( &A ) QTHでﾏｯﾌﾟ検索"));
  BMAP3 = AddMenuItem(m, "BMAP3", QStringLiteral("( &B ) 運用地名でﾏｯﾌﾟ検索"));
  CQSO2 = AddMenuItem(m, "CQSO2", QStringLiteral("( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ   -->  ( G ) に統合"));
  DLAYUPARS1 = AddMenuItem(m, "DLAYUPARS1", QStringLiteral("( &D ) ｱﾜｰﾄﾞ/RS 集計"));
  ELAYUPARS1 = AddMenuItem(m, "ELAYUPARS1", QStringLiteral("( &E )             〃           ｵｰﾄ"));
  AddMenuItem(m, "N26", QStringLiteral("-"));
  F1 = AddMenuItem(m, "F1", QStringLiteral("( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"));
  GRemarks1 =
      AddMenuItem(m, "GRemarks1", QStringLiteral("( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)"));
  AddMenuItem(m, "N29", QStringLiteral("-"));
  N31 = AddMenuItem(m, "N31", QStringLiteral("( &H ) ﾚｺｰﾄﾞ番号の範囲を有効にする (開始点～終了点)"));
  H2 = AddMenuItem(m, "H2", QStringLiteral("(  &I  ) 現在行のﾚｺｰﾄﾞ番号を開始点にする"));
  N30 = AddMenuItem(m, "N30", QStringLiteral("(  &J  ) 現在行のﾚｺｰﾄﾞ番号を終了点にする"));
  // The full range the query builder also uses: seven nines (every record number of a
  // logbook fits), so caption and value agree.
  J1 = AddMenuItem(m, "J1", QStringLiteral("(  &K ) ﾚｺｰﾄﾞ番号の範囲を 1～9999999 にする"));
  AddMenuItem(m, "N36", QStringLiteral("-"));
  U3 = AddMenuItem(m, "U3", QStringLiteral("( &U ) 期間(自) へ転記"));
  V2 = AddMenuItem(m, "V2", QStringLiteral("( &V ) 期間(至) へ転記"));
  W2 = AddMenuItem(m, "W2", QStringLiteral("( &W ) 期間(自)(至)へ転記"));
  N31->setCheckable(true);
  for (QAction *hidden : {DLAYUPARS1, ELAYUPARS1}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  for (QAction *off : {MenuItem7, MenuItem9, CQSO2, GRemarks1}) off->setEnabled(false);

  connect(MenuItem5, &QAction::triggered, this, &QsoDataPage::MenuItem5Click);
  connect(MenuItem6, &QAction::triggered, this, &QsoDataPage::MenuItem6Click);
  connect(F1, &QAction::triggered, this, &QsoDataPage::F1Click);
  connect(GRemarks1, &QAction::triggered, this, &QsoDataPage::GRemarks1Click);
  connect(N31, &QAction::triggered, this, &QsoDataPage::N31Click);
  connect(H2, &QAction::triggered, this, &QsoDataPage::H2Click);
  connect(N30, &QAction::triggered, this, &QsoDataPage::N30Click);
  connect(J1, &QAction::triggered, this, &QsoDataPage::J1Click);
  connect(U3, &QAction::triggered, this, &QsoDataPage::U3Click);
  connect(V2, &QAction::triggered, this, &QsoDataPage::V2Click);
  connect(W2, &QAction::triggered, this, &QsoDataPage::W2Click);
  const std::pair<QAction *, ListLookup> lookups[] = {{N14, ListLookup::Licence},    {Web3, ListLookup::CallWeb},
                                                      {QTHWeb3, ListLookup::QthWeb}, {Web6, ListLookup::PlaceWeb},
                                                      {N15, ListLookup::Blog},       {AQTHMAP3, ListLookup::QthMap},
                                                      {BMAP3, ListLookup::PlaceMap}};
  for (const auto &[item, kind] : lookups) {
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, [this, kind = kind] { emit lookupRequested(kind, SelectedRow()); });
  }

  ConnectHeaderClicks(
      list, this, [this](int column) { ListView2ColumnClick(column); },
      [list](int column) { CopyCurrentCellOfColumn(list, column); });
  connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex &at) {
    if (at.isValid() && SelectedRow() != at.row()) SelectListRow(list, at.row());
    ListView2DblClick();
  });
  OnEnterKey(list, [this](int key) { ListView2KeyDown(key); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, &QsoDataPage::PopupMenu3Popup);
  // The rows about to be drawn are converted into the display cache when the list scrolls.
  connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, list] {
    const int first = list->rowAt(0);
    const int last = list->rowAt(list->viewport()->height() - 1);
    if (first >= 0) ListView2DataHint(first, last < 0 ? first + 64 : last);
  });
  connect(ListView2Data, &QsoListModel::replaceTargetCountChanged, this, &QsoDataPage::ListView2Change);

  Ui::QsoDataPage &u = *ui_;
  connect(u.Edit2, &QLineEdit::textChanged, this, &QsoDataPage::Edit2Change);
  connect(u.Edit4, &QLineEdit::textChanged, this, &QsoDataPage::Edit4Change);
  connect(u.Button3, &QPushButton::clicked, this, &QsoDataPage::Button3Click);
  connect(u.Button2, &QPushButton::clicked, this, &QsoDataPage::Button2Click);
  connect(u.Button9, &QPushButton::clicked, this, &QsoDataPage::Button9Click);
  connect(u.Button17, &QPushButton::clicked, this, &QsoDataPage::Button17Click);
  connect(u.CheckBox47, &QCheckBox::clicked, this, &QsoDataPage::CheckBox47Click);
  u.Edit2->setMaxLength(54);
  u.Edit4->setMaxLength(54);
}

QsoDataPage::~QsoDataPage() = default;

int QsoDataPage::SelectedRow() const { return ::SelectedRow(ui_->ListView2); }
QsoList *QsoDataPage::Store() const { return ListView2Data->Store(); }
int QsoDataPage::ItemCount() const { return ListView2Data->ItemCount(); }
void QsoDataPage::ShowRowInView(int row) { ::ShowRowInView(ui_->ListView2, row); }

void QsoDataPage::ListView2DataHint(int first, int last) { ListView2Data->DataHint(first, last); }

void QsoDataPage::ListView2Change() {
  // The count is kept as a number; the status text follows it when it shows one.
  if (!links_.statusText) return;
  const QString text = links_.statusText();
  const QString updated = WithReplaceTargetCount(text, ListView2Data->ReplaceTargetCount());
  if (updated != text) ShowStatusText(updated, true);
}

void QsoDataPage::ListView2ColumnClick(int column) {
  QsoList *store = ListView2Data->Store();
  QTableView *list = ui_->ListView2;
  if (!store || column < 0) return;
  const ModifierKeys keys = CurrentModifierKeys();
  const int selected = SelectedRow();
  const int count = ListView2Data->ItemCount();
  if (keys.shift && !keys.ctrl) {
    const QString text = selected >= 0 && count > 0 ? ListView2Data->RowText(selected, column) : QString();
    SetClipboardCellText(text, CellTrim::Both);
    return;
  }
  // The QSO that was selected is found again by its record number after the sort.
  const std::string key =
      selected >= 0 && selected < store->Count() ? std::string(store->GetRow(selected).ColumnView(NUM)) : std::string();
  const bool hadKey = selected >= 0 && selected < store->Count();
  if (keys.shift && keys.ctrl) {
    if (count == 0 || column != 6) return;
    CheckedFirst = TallyState.CheckedFirst = false;
    store->SortByCallArea(6);
  } else if (count > 0 && column == 0 && !keys.ctrl) {
    CheckedFirst = TallyState.CheckedFirst = !CheckedFirst;
    store->SortByNo();
  } else {
    CheckedFirst = TallyState.CheckedFirst = false;
    store->SortByHeaderColumn(column + (keys.ctrl ? 10000 : 0));
  }
  if (!hadKey) {
    list->clearSelection();
    return;
  }
  for (int i = 0; i < store->Count(); ++i) {
    if (store->GetRow(i).ColumnView(NUM) != key) continue;
    if (links_.jumps && links_.jumps->IsShownPage(this))
      ::ShowRowInView(list, i);
    else
      SelectListRow(list, i);
    break;
  }
}

void QsoDataPage::ListView2DblClick() {
  const int row = SelectedRow();
  if (row < 0 || !links_.jumps || !links_.jumps->JumpsReady()) return;
  const ModifierKeys keys = CurrentModifierKeys();
  switch (JumpOfDoubleClick(ResultList::Qso, keys.shift, keys.ctrl)) {
    case ListJump::ToDaily:
      MenuItem6Click();
      break;
    case ListJump::ToPlace:
      MenuItem5Click();
      break;
    default:
      break;
  }
}

void QsoDataPage::ListView2KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ListView2DblClick();
}

void QsoDataPage::SetMenuStates(int row) {
  const QsoList *store = ListView2Data->Store();
  const QsoRow &qso = store->GetRow(row);
  // Items of the list's own: jumps, range and period.
  for (QAction *on : {F1, N31, H2, N30, J1}) on->setEnabled(true);
  const bool hasDate = !TrimBytes(qso.ColumnView(DATE2)).empty();
  for (QAction *transfer : {U3, V2, W2}) transfer->setEnabled(hasDate);
  // Look-ups built elsewhere.
  const bool qth = !TrimBytes(qso.ColumnView(QTH)).empty();
  const bool place = !TrimBytes(qso.ColumnView(EXTR)).empty();
  N14->setEnabled(lookupsAvailable_);
  Web3->setEnabled(lookupsAvailable_);
  QTHWeb3->setEnabled(lookupsAvailable_ && qth);
  AQTHMAP3->setEnabled(lookupsAvailable_ && qth);
  Web6->setEnabled(lookupsAvailable_ && place);
  BMAP3->setEnabled(lookupsAvailable_ && place);
  N15->setEnabled(false);

  // What the menu's opening settles: the tally from this record and the Remarks search.
  F1->setEnabled(false);
  GRemarks1->setEnabled(false);
  popupRecNo_.clear();
  remarksSearchText_.clear();
  if (links_.rangeOn) N31->setChecked(links_.rangeOn());
  const bool canTally = links_.startEnabled && links_.startEnabled() && !TallyState.JClusterMode;
  if (!canTally) return;
  const std::string_view num = TrimBytes(qso.ColumnView(NUM));
  if (Strtol32(num) > 0) {
    popupRecNo_ = std::string(num);
    F1->setEnabled(true);
  }
  GRemarks1->setEnabled(remarksSearchAvailable_);
  const bool remarks1 = links_.placeCodesInRemarks1 && links_.placeCodesInRemarks1();
  remarksSearchText_ = Cp932Decode(TrimBytes(qso.ColumnView(remarks1 ? RMK1 : RMK2)));
}

void QsoDataPage::PopupMenu3Popup(const QPoint &pos) {
  QTableView *list = ui_->ListView2;
  const QsoList *store = ListView2Data->Store();
  // The row under the mouse becomes the selected row, as a right click selects.
  const QModelIndex at = list->indexAt(pos);
  if (at.isValid()) SelectListRow(list, at.row());
  const int row = SelectedRow();
  if (!store || ListView2Data->ItemCount() == 0 || row < 0 || row >= store->Count()) return;
  SetMenuStates(row);
  PopupMenu3->popup(list->viewport()->mapToGlobal(pos));
}

void QsoDataPage::MenuItem5Click() {
  if (links_.jumps) links_.jumps->Jump(ResultList::Qso, ResultList::Place, SelectedRow());
}

void QsoDataPage::MenuItem6Click() {
  if (links_.jumps) links_.jumps->Jump(ResultList::Qso, ResultList::Daily, SelectedRow());
}

void QsoDataPage::F1Click() { emit tallyFromRecordRequested(popupRecNo_); }

void QsoDataPage::GRemarks1Click() {
  if (remarksSearchAvailable_) emit remarksSearchRequested(remarksSearchText_);
}

void QsoDataPage::N31Click() {
  // The item toggles its own mark (a checkable item already has); the box follows it.
  emit recordRangeSwitched(N31->isChecked());
}

void QsoDataPage::H2Click() { emit recordRangeStartChosen(QString::fromStdString(popupRecNo_)); }

void QsoDataPage::N30Click() { emit recordRangeEndChosen(QString::fromStdString(popupRecNo_)); }

void QsoDataPage::J1Click() {
  emit recordRangeStartChosen(QStringLiteral("1"));
  emit recordRangeEndChosen(QStringLiteral("9999999"));
}

void QsoDataPage::TransferSelectedDate(PeriodTarget target) {
  const QsoList *store = ListView2Data->Store();
  const int row = SelectedRow();
  if (!links_.jumps || !links_.jumps->IsShownPage(this) || !store || row < 0 || row >= store->Count()) return;
  emit periodDateRequested(target, Cp932Decode(TrimBytes(store->GetRow(row).ColumnView(DATE2))));
}

void QsoDataPage::U3Click() { TransferSelectedDate(PeriodTarget::Start); }
void QsoDataPage::V2Click() { TransferSelectedDate(PeriodTarget::End); }
void QsoDataPage::W2Click() { TransferSelectedDate(PeriodTarget::Both); }

// ---- the replace panel ----

namespace {

void ShowStatusNow(const QString &text) { ShowStatusText(text, true); }

}  // namespace

void QsoDataPage::Edit2Change() {
  Ui::QsoDataPage &u = *ui_;
  if (u.Panel4->isHidden() || !links_.replaceOptions || !TheQsoList) return;
  const bool cutTail = !u.CheckBox47->isHidden() && u.CheckBox47->isChecked();
  if (cutTail) u.Edit4->setText(u.Edit2->text());
  ReplaceOptions options = links_.replaceOptions();
  options.cutTail = cutTail;
  const int count = MarkReplaceTargets(*TheQsoList, options, Cp932Encode(u.Edit2->text()), matchEmptyText_);
  ListView2Data->SetReplaceTargetCount(count);
  ListView2Data->Invalidate();
  u.Button2->setEnabled(ReplaceButtonEnabled(count, u.Edit2->text(), u.Edit4->text(), options));
  ShowStatusNow(ReplaceTargetStatus(links_.lastTallyStatus ? links_.lastTallyStatus() : std::string(), count, options));
}

void QsoDataPage::Edit4Change() {
  Ui::QsoDataPage &u = *ui_;
  if (!links_.replaceOptions) return;
  ReplaceOptions options = links_.replaceOptions();
  options.cutTail = !u.CheckBox47->isHidden() && u.CheckBox47->isChecked();
  u.Button2->setEnabled(
      ReplaceButtonEnabled(ListView2Data->ReplaceTargetCount(), u.Edit2->text(), u.Edit4->text(), options));
}

void QsoDataPage::Button3Click() {
  Ui::QsoDataPage &u = *ui_;
  const int row = SelectedRow();
  if (row < 0 || TallyState.JClusterMode || !TheQsoList || row >= TheQsoList->Count() || !links_.replaceOptions) return;
  const ReplaceOptions options = links_.replaceOptions();
  matchEmptyText_ = true;
  const QString before = u.Edit2->text();
  const QString text = Cp932Decode(ReplaceSourceText(TheQsoList->GetRow(row), options));
  u.Edit2->setText(text);
  u.Edit4->setText(u.Edit2->text());
  if (before.isEmpty() && text.isEmpty()) Edit2Change();  // no change ran the marking
  matchEmptyText_ = false;
}

void QsoDataPage::Button2Click() {
  Ui::QsoDataPage &u = *ui_;
  if (!u.Button2->isEnabled() || !links_.replaceOptions || !TheQsoList) return;
  ReplaceOptions options = links_.replaceOptions();
  options.cutTail = !u.CheckBox47->isHidden() && u.CheckBox47->isChecked();
  ReplaceRunHooks hooks;
  hooks.confirm = [this](const QString &question) {
    const QPoint at =
        ReplaceConfirmPosition(window()->pos(), ui_->Button2->mapTo(window(), QPoint(0, 0)),
                               window()->screen() ? window()->screen()->availableSize() : QSize(1024, 768));
    return ShowMessageDlg(question, MsgDlgType::Confirmation, mbOKCancel, at, mbOK, window()) == mrOk;
  };
  u.Button2->setEnabled(false);
  const ReplaceRunResult result = RunReplace(
      *TheQsoList, options, Cp932Encode(u.Edit2->text()), Cp932Encode(u.Edit4->text()), TallyState.JClusterMode,
      TallyState.BackupDone, links_.fieldLimits ? links_.fieldLimits() : ReplaceFieldLimits{}, hooks);
  if (!result.status.isEmpty()) ShowStatusNow(result.status);
  ListView2Data->Invalidate();
  if (!result.warning.isEmpty())
    ShowMessageDlg(QStringLiteral("\n") + result.warning, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK,
                   window());
}

void QsoDataPage::Button9Click() {
  Ui::QsoDataPage &u = *ui_;
  u.Edit4->clear();
  u.Edit2->clear();
  u.Button15->setEnabled(true);
  u.Button18->setEnabled(true);
  if (!u.Button3->isEnabled() && TheQsoList) {
    ClearMarksAndAwardKeys(*TheQsoList);
    ListView2Data->RecountMarks();
    ListView2Data->Invalidate();
    if (links_.lastTallyStatus) ShowStatusNow(Cp932Decode(links_.lastTallyStatus()));
  }
  u.Button3->setEnabled(TheQsoList && TheQsoList->Count() > 0);
  u.Edit2->setEnabled(true);
  u.Edit4->setEnabled(true);
  EnableReplaceControls(u.Button3->isEnabled());
}

void QsoDataPage::Button17Click() {
  if (!TheQsoList) return;
  UncheckAllRows(*TheQsoList);
  ListView2Data->Invalidate();
}

void QsoDataPage::CheckBox47Click() {
  Ui::QsoDataPage &u = *ui_;
  const bool cut = u.CheckBox47->isChecked();
  u.Edit4->setReadOnly(cut);
  QPalette palette = u.Edit4->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(cut ? QPalette::Button : QPalette::Base));
  u.Edit4->setPalette(palette);
  Edit2Change();
}

void QsoDataPage::EnableReplaceControls(bool enable) {
  Ui::QsoDataPage &u = *ui_;
  for (QWidget *w :
       {static_cast<QWidget *>(u.StaticText4), static_cast<QWidget *>(u.Button15), static_cast<QWidget *>(u.Button18)})
    w->setEnabled(enable);
  if (enable) {
    for (QLineEdit *edit : {u.Edit4, u.Edit2}) edit->setPalette(QApplication::palette());
    u.StaticText31->setEnabled(true);
    u.StaticText45->setEnabled(true);
    u.Button19->setEnabled(false);
    if (links_.lastTallyStatus) ShowStatusNow(Cp932Decode(links_.lastTallyStatus()));
  }
}

void QsoDataPage::UpdateReformatTargetLabel() {
  if (!links_.replaceOptions) return;
  const ReplaceOptions options = links_.replaceOptions();
  const bool jcluster = links_.jclusterMode && links_.jclusterMode();
  ui_->StaticText4->setText(ReformatTargetLabel(jcluster, options.placeRemarks1, options.columnItem));
}

void QsoDataPage::LayoutReplacePanel() {
  Ui::QsoDataPage &u = *ui_;
  if (!links_.replaceOptions) return;
  if (savedEdit2Width_ == -1) savedEdit2Width_ = u.Edit2->width();
  if (CutTailOffered(links_.replaceOptions())) {
    u.CheckBox47->show();
  } else {
    if (u.CheckBox47->isChecked()) {
      u.CheckBox47->setChecked(false);
      CheckBox47Click();
    }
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
void QsoDataPage::EnableReplaceTextSet(bool enable) { ui_->Button3->setEnabled(enable); }
std::array<QLineEdit *, 2> QsoDataPage::ReplaceEdits() const { return {ui_->Edit2, ui_->Edit4}; }
