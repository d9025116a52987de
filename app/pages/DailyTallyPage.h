// Page "運用地別日計" (TabSheet1): the daily tally by operating place in ListView1, its
// column sorts, its jumps to the other lists and its context menu PopupMenu2.
#pragma once

#include <QWidget>
#include <memory>

#include "ResultListUi.h"

namespace Ui {
class DailyTallyPage;
}
class QAction;
class QMenu;
class QTabWidget;
class ReportItemModel;
class ResultListJumps;

class DailyTallyPage : public QWidget {
  Q_OBJECT
 public:
  explicit DailyTallyPage(QWidget *parent = nullptr);
  ~DailyTallyPage() override;
  Ui::DailyTallyPage *ui() const { return ui_.get(); }

  ReportItemModel *ListView1Items = nullptr;

  // PopupMenu2, in menu order (separators unnamed).
  QMenu *PopupMenu2 = nullptr;
  QAction *MenuItem1 = nullptr;   // "( &1 ) 運用地別集計へ"
  QAction *N6 = nullptr;          // "( &2 ) 運用地別日計へ" (this list: always off)
  QAction *MenuItem2 = nullptr;   // "( &3 ) 交信ﾃﾞｰﾀｰへ"
  QAction *MenuItem4 = nullptr;   // "( &4 ) ｴﾘｱ別集計"
  QAction *N9 = nullptr;          // "( &5 ) 無線局免許情報検索"
  QAction *Web2 = nullptr;        // "( &6 ) ｺｰﾙｻｲﾝでWeb検索"
  QAction *QTHWeb2 = nullptr;     // "( &7 ) QTHでWeb検索"
  QAction *Web5 = nullptr;        // "( &8 ) 運用地名でWeb検索"
  QAction *N10 = nullptr;         // "( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"
  QAction *AQTHMAP2 = nullptr;    // "( &A ) QTHでﾏｯﾌﾟ検索"
  QAction *BMAP2 = nullptr;       // "( &B ) 運用地名でﾏｯﾌﾟ検索"
  QAction *C1 = nullptr;          // "( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"
  QAction *DLAYUPARS2 = nullptr;  // "( &D ) ｱﾜｰﾄﾞ/RS 集計" (hidden)
  QAction *E1 = nullptr;          // "( &E ) 〃 ｵｰﾄ" (hidden)
  QAction *U2 = nullptr;          // "( &U ) 期間(自) へ転記"
  QAction *V1 = nullptr;          // "( &V ) 期間(至) へ転記"
  QAction *W1 = nullptr;          // "( &W ) 期間(自)(至)へ転記"

  // The other lists and PageControl1, given by the main window.
  void SetLinks(ResultListJumps *jumps, QTabWidget *pages);
  // The area sheet and the look-ups are built elsewhere: their items and SHIFT + double
  // click stay off until the code that handles the signals makes them available.
  void SetAreaSheetAvailable(bool available) { areaSheetAvailable_ = available; }
  void SetLookupsAvailable(bool available) { lookupsAvailable_ = available; }

  int SelectedRow() const;

  void ListView1ColumnClick(int column);
  void ListView1DblClick();
  void ListView1KeyDown(int key);
  void ListView1MouseDown(const QPoint &pos);  // right button: PopupMenu2
  void MenuItem1Click();
  void MenuItem2Click();
  void MenuItem4Click();
  void U2Click();
  void V1Click();
  void W1Click();

 signals:
  // The area sheet of the row (the total row "計": every QSO).
  void areaSheetRequested(int row);
  void lookupRequested(ListLookup kind, int row);
  // A row's date text for the extraction period; the main window reads and checks it.
  void periodDateRequested(PeriodTarget target, const QString &dateText);

 private:
  void Transfer(PeriodTarget target);
  std::unique_ptr<Ui::DailyTallyPage> ui_;
  ResultListJumps *jumps_ = nullptr;
  QTabWidget *pages_ = nullptr;
  bool areaSheetAvailable_ = false;
  bool lookupsAvailable_ = false;
};
