/*
 * Builds the tally-by-place page. It sets a ReportItemModel under ListView3, builds the context
 * menu PopupMenu1 and wires header clicks, double clicks, Enter and the right mouse button. Jumps
 * and period transfers go through the ResultListJumps and QTabWidget given by SetLinks, and do
 * nothing until those are set. Each time the menu opens, the selected row decides which items are
 * on. The area sheet and the look-ups also wait for SetAreaSheetAvailable and SetLookupsAvailable.
 * Whatever the page cannot do itself leaves as a signal that carries the selected row.
 */
#include "TallyByPlacePage.h"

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
#include "ui_TallyByPlacePage.h"

TallyByPlacePage::TallyByPlacePage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::TallyByPlacePage>()) {
  ui_->setupUi(this);
  ListView3Items = new ReportItemModel(ReportList::ListView3, this);
  QTableView *list = ui_->ListView3;
  list->setModel(ListView3Items);
  MakeSingleRowSelection(list);
  list->setToolTip(
      QStringLiteral("列見出しｸﾘｯｸでｿｰﾄ(＋CTRLで降順。CTRL＋SHIFT＋ｺｰﾄﾞ列でRS順またはｺﾝﾃｽﾄ順)。 "
                     "行ﾀﾞﾌﾞﾙｸﾘｯｸ又はEnterで日計へｼﾞｬﾝﾌﾟ(＋CTRLで交信ﾃﾞｰﾀへ。＋SHIFTでｴﾘｱ別集計)"));

  PopupMenu1 = new ProgramMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  QMenu *m = PopupMenu1;
  N5 = AddMenuItem(m, "N5", QStringLiteral("( &1 ) 運用地別集計へ"));
  N2 = AddMenuItem(m, "N2", QStringLiteral("( &2 ) 運用地別日計へ"));
  N3 = AddMenuItem(m, "N3", QStringLiteral("( &3 ) 交信ﾃﾞｰﾀｰへ"));
  AddMenuItem(m, "N4", QStringLiteral("-"));
  N1 = AddMenuItem(m, "N1", QStringLiteral("( &4 ) ｴﾘｱ別集計"));
  AddMenuItem(m, "N12", QStringLiteral("-"));
  N7 = AddMenuItem(m, "N7", QStringLiteral("( &5 ) 無線局免許情報検索"));
  Web1 = AddMenuItem(m, "Web1", QStringLiteral("( &6 ) ｺｰﾙｻｲﾝでWeb検索"));
  QTHWeb1 = AddMenuItem(m, "QTHWeb1", QStringLiteral("( &7 ) QTHでWeb検索"));
  Web4 = AddMenuItem(m, "Web4", QStringLiteral("( &8 ) 運用地名でWeb検索"));
  AddMenuItem(m, "N16", QStringLiteral("-"));
  N8 = AddMenuItem(m, "N8", QStringLiteral("( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"));
  AddMenuItem(m, "N19", QStringLiteral("-"));
  AQTHMAP1 = AddMenuItem(m, "AQTHMAP1", QStringLiteral("( &A ) QTHでﾏｯﾌﾟ検索"));
  BMAP1 = AddMenuItem(m, "BMAP1", QStringLiteral("( &B ) 運用地名でﾏｯﾌﾟ検索"));
  CQSO1 = AddMenuItem(m, "CQSO1", QStringLiteral("( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"));
  DLAYUPARS3 = AddMenuItem(m, "DLAYUPARS3", QStringLiteral("( &D ) ｱﾜｰﾄﾞ/RS 集計"));
  E2 = AddMenuItem(m, "E2", QStringLiteral("( &E )             〃           ｵｰﾄ"));
  AddMenuItem(m, "N24", QStringLiteral("-"));
  F2 = AddMenuItem(m, "F2", QStringLiteral("( &U ) 期間(自) へ転記"));
  T2 = AddMenuItem(m, "T2", QStringLiteral("( &V ) 期間(至) へ転記"));
  S2 = AddMenuItem(m, "S2", QStringLiteral("( &W ) 期間(自)(至)へ転記"));
  // These two items are both hidden and disabled, so they can never be triggered from the menu.
  for (QAction *hidden : {DLAYUPARS3, E2}) {
    hidden->setVisible(false);
    hidden->setEnabled(false);
  }
  // These items stay off for good. ListView3MouseDown never turns them back on, and none of them
  // is connected: N5 would jump to this same list.
  for (QAction *off : {N5, N7, Web1, QTHWeb1, AQTHMAP1}) off->setEnabled(false);

  connect(N2, &QAction::triggered, this, &TallyByPlacePage::N2Click);
  connect(N3, &QAction::triggered, this, &TallyByPlacePage::N3Click);
  connect(N1, &QAction::triggered, this, &TallyByPlacePage::N1Click);
  connect(F2, &QAction::triggered, this, &TallyByPlacePage::F2Click);
  connect(T2, &QAction::triggered, this, &TallyByPlacePage::T2Click);
  connect(S2, &QAction::triggered, this, &TallyByPlacePage::S2Click);
  // The four look-ups differ only in their ListLookup kind. Each one emits lookupRequested with
  // the row that is selected when the item fires. The init-capture is needed because a C++17
  // lambda cannot capture a structured binding directly.
  const std::pair<QAction *, ListLookup> lookups[] = {{Web4, ListLookup::PlaceWeb},
                                                      {N8, ListLookup::Blog},
                                                      {BMAP1, ListLookup::PlaceMap},
                                                      {CQSO1, ListLookup::ColourBrowse}};
  for (const auto &[item, kind] : lookups)
    connect(item, &QAction::triggered, this, [this, kind = kind] { emit lookupRequested(kind, SelectedRow()); });

  ConnectHeaderClicks(
      list, this, [this](int column) { ListView3ColumnClick(column); },
      [list](int column) { ListView3ColumnRightClick(list, column); });
  // When the double-clicked row is not the selected one, it is selected first, because
  // ListView3DblClick reads SelectedRow() and not the clicked index.
  connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex &at) {
    if (at.isValid() && SelectedRow() != at.row()) SelectListRow(list, at.row());
    ListView3DblClick();
  });
  OnEnterKey(list, [this](int key) { ListView3KeyDown(key); });
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, &TallyByPlacePage::ListView3MouseDown);
}

TallyByPlacePage::~TallyByPlacePage() = default;

void TallyByPlacePage::SetLinks(ResultListJumps *jumps, QTabWidget *pages) {
  jumps_ = jumps;
  pages_ = pages;
}

int TallyByPlacePage::SelectedRow() const { return ::SelectedRow(ui_->ListView3); }

void TallyByPlacePage::ListView3ColumnClick(int column) {
  TallyListColumnClick(ui_->ListView3, ListView3Items, column, PlaceTallyList);
}

void TallyByPlacePage::ListView3DblClick() {
  const int row = SelectedRow();
  // Nothing happens without a selected row, or until the jumps are linked and report Ready().
  if (row < 0 || !jumps_ || !jumps_->Ready()) return;
  const ModifierKeys keys = CurrentModifierKeys();
  // JumpOfDoubleClick picks the action from the SHIFT and CTRL state; any result other than the
  // three cases below is ignored.
  switch (JumpOfDoubleClick(ResultList::Place, keys.shift, keys.ctrl)) {
    case ListJump::ToDaily:
      N2Click();
      break;
    case ListJump::ToQso:
      N3Click();
      break;
    case ListJump::AreaSheet:
      // A SHIFT double click also needs the sheet to be available and the row to pass
      // AreaSheetOfRowAllowed. N1Click checks only availability and the selection.
      if (areaSheetAvailable_ && AreaSheetOfRowAllowed(ListView3Items->Rows()[static_cast<size_t>(row)]))
        emit areaSheetRequested(row);
      break;
    default:
      break;
  }
}

void TallyByPlacePage::ListView3KeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ListView3DblClick();
}

void TallyByPlacePage::ListView3MouseDown(const QPoint &pos) {
  const int row = SelectedRow();
  if (row < 0) return;
  // The menu follows the selected row, not the row under the pointer; pos is used only to place
  // the menu.
  const std::optional<TallyMenuState> state = TallyMenuStateOfRow(ListView3Items->Rows()[static_cast<size_t>(row)]);
  if (!state) return;  // the blank row gets no menu
  N2->setEnabled(state->jumps);
  N3->setEnabled(state->jumps);
  N1->setEnabled(areaSheetAvailable_);
  // A look-up needs both the page's permission and the row's place name or date.
  Web4->setEnabled(lookupsAvailable_ && state->placeName);
  BMAP1->setEnabled(lookupsAvailable_ && state->placeName);
  N8->setEnabled(lookupsAvailable_ && state->date);
  CQSO1->setEnabled(lookupsAvailable_ && state->date);
  // The period transfers depend only on the row having a date.
  for (QAction *transfer : {F2, T2, S2}) transfer->setEnabled(state->date);
  // customContextMenuRequested on a scroll area gives pos in viewport coordinates, so pos is
  // mapped from the viewport to put the menu at the pointer.
  PopupMenu1->popup(ui_->ListView3->viewport()->mapToGlobal(pos));
}

void TallyByPlacePage::N2Click() {
  // Until SetLinks gives the jumps, this item does nothing.
  if (jumps_) jumps_->PlaceToDaily(SelectedRow());
}

void TallyByPlacePage::N3Click() {
  if (jumps_) jumps_->PlaceToQso(SelectedRow());
}

void TallyByPlacePage::N1Click() {
  const int row = SelectedRow();
  if (areaSheetAvailable_ && row >= 0) emit areaSheetRequested(row);
}

void TallyByPlacePage::Transfer(PeriodTarget target) {
  const int row = SelectedRow();
  // The transfer runs only while this page is the current tab of the linked QTabWidget and a row
  // is selected.
  if (!pages_ || pages_->currentWidget() != this || row < 0) return;
  // The date text is the trimmed TcDate cell of the selected row.
  emit periodDateRequested(target, TrimmedCell(ListView3Items->Rows()[static_cast<size_t>(row)], TcDate));
}

void TallyByPlacePage::F2Click() { Transfer(PeriodTarget::Start); }
void TallyByPlacePage::T2Click() { Transfer(PeriodTarget::End); }
void TallyByPlacePage::S2Click() { Transfer(PeriodTarget::Both); }
