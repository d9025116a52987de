// The two tally pages, one class: "運用地別日計" (TabSheet1, the daily tally by operating
// place in ListView1, context menu PopupMenu2) and "運用地別集計" (TabSheet3, the tally by
// operating place in ListView3, context menu PopupMenu1). Each shows its rows with the
// blank and total rows last, sorts them on a header click, jumps to the other lists on
// a double click, Enter or its menu, and offers the area sheet, the look-ups and the
// period transfers of the selected row.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "ResultListUi.h"
#include "TallyRunState.h"
#include "TextRows.h"

class QAction;
class QMenu;
class QTableView;
class ReportItemModel;

class TallyListPage : public QWidget {
  Q_OBJECT
 public:
  // ReportList::Daily or ReportList::Place.
  explicit TallyListPage(ReportList list, QWidget *parent = nullptr);
  ~TallyListPage() override;

  // The rows as the list shows them: caption ("%6d") first, then the 24 sub-items.
  const std::vector<QStringList> &Rows() const;
  TextRows RowTexts() const;
  int RowCount() const;
  void SetRows(std::vector<QStringList> rows);
  void SetRows(TextRows rows);
  void Clear();
  // The list's model (the rows with their column captions).
  const ReportItemModel &Model() const { return *model_; }

  int SelectedRow() const;
  // The row shown by a jump: selected, current, with the focus, at the top of the list.
  void ShowRowAtTop(int row);
  // Column widths from the column table, scaled to the screen.
  void ApplyColumns(const std::function<int(int)> &scale);
  // "列幅調整": every column as wide as its widest cell.
  void FitColumnsToCells();
  void ShowGrid();
  // The list's hint (the tally by place has one) shows only while no operation runs.
  void SetHintsShown(bool shown);

  // The lists around this one, given once by the main window.
  void SetLinks(ResultListLinks *links) { links_ = links; }
  // A tally made the lists: what it found decides the code order of the column clicks,
  // whose cycle starts again.
  void NewTally(const TallyRunState &run);

  // "( &U ) 期間(自) へ転記", "( &V ) 期間(至) へ転記", "( &W ) 期間(自)(至)へ転記": the selected
  // row's date for the period, while this page is shown.
  void TransferSelectedDate(PeriodTarget target);

 signals:
  // The area sheet of the row (the total row "計": every QSO).
  void areaSheetRequested(int row);
  void lookupRequested(ListLookup kind, int row);
  // A row's date text for the extraction period; the main window reads and checks it.
  void periodDateRequested(PeriodTarget target, const QString &dateText);
  // Rows were set, added or removed.
  void rowsChanged();

 private:
  void BuildMenu();
  void HeaderClicked(int column);
  void RowActivated();  // double click or Enter
  void OpenMenu(const QPoint &pos);
  void JumpTo(ReportList target);
  void RequestAreaSheet();

  ReportList list_;
  QTableView *view_ = nullptr;
  ReportItemModel *model_ = nullptr;
  QMenu *menu_ = nullptr;
  // The items whose state follows the selected row, in menu order.
  QAction *toPlaceTally_ = nullptr;  // "( &1 ) 運用地別集計へ" (off on the tally by place)
  QAction *toDailyTally_ = nullptr;  // "( &2 ) 運用地別日計へ" (off on the daily tally)
  QAction *toQsoData_ = nullptr;     // "( &3 ) 交信ﾃﾞｰﾀｰへ"
  QAction *placeWeb_ = nullptr;      // "( &8 ) 運用地名でWeb検索"
  QAction *blog_ = nullptr;          // "( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"
  QAction *placeMap_ = nullptr;      // "( &B ) 運用地名でﾏｯﾌﾟ検索"
  QAction *colourBrowse_ = nullptr;  // "( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"
  QAction *periodStart_ = nullptr;   // "( &U ) 期間(自) へ転記"
  QAction *periodEnd_ = nullptr;     // "( &V ) 期間(至) へ転記"
  QAction *periodBoth_ = nullptr;    // "( &W ) 期間(自)(至)へ転記"
  ResultListLinks *links_ = nullptr;
  TallyRunState lastRun_;
  CodeOrderState codeOrder_;
  QString hint_;  // shown while no operation runs
};
