// Page "運用地別集計" (TabSheet3): the tally by operating place in ListView3, its column
// sorts, its jumps to the other lists and its context menu PopupMenu1.
#pragma once

#include <QWidget>
#include <memory>

#include "ResultListUi.h"

namespace Ui {
class TallyByPlacePage;
}
class QAction;
class QMenu;
class QTabWidget;
class ReportItemModel;
class ResultListJumps;

class TallyByPlacePage : public QWidget {
  Q_OBJECT
 public:
  explicit TallyByPlacePage(QWidget *parent = nullptr);
  ~TallyByPlacePage() override;
  Ui::TallyByPlacePage *ui() const { return ui_.get(); }

  ReportItemModel *ListView3Items = nullptr;

  // PopupMenu1, in menu order (separators unnamed).
  QMenu *PopupMenu1 = nullptr;
  QAction *N5 = nullptr;          // "( &1 ) 運用地別集計へ" (this list: always off)
  QAction *N2 = nullptr;          // "( &2 ) 運用地別日計へ"
  QAction *N3 = nullptr;          // "( &3 ) 交信ﾃﾞｰﾀｰへ"
  QAction *N1 = nullptr;          // "( &4 ) ｴﾘｱ別集計"
  QAction *N7 = nullptr;          // "( &5 ) 無線局免許情報検索"
  QAction *Web1 = nullptr;        // "( &6 ) ｺｰﾙｻｲﾝでWeb検索"
  QAction *QTHWeb1 = nullptr;     // "( &7 ) QTHでWeb検索"
  QAction *Web4 = nullptr;        // "( &8 ) 運用地名でWeb検索"
  QAction *N8 = nullptr;          // "( &9 ) 自局ﾌﾞﾛｸﾞ記事閲覧"
  QAction *AQTHMAP1 = nullptr;    // "( &A ) QTHでﾏｯﾌﾟ検索"
  QAction *BMAP1 = nullptr;       // "( &B ) 運用地名でﾏｯﾌﾟ検索"
  QAction *CQSO1 = nullptr;       // "( &C ) QSO済みを色分けﾌﾞﾗｳｽﾞ"
  QAction *DLAYUPARS3 = nullptr;  // "( &D ) ｱﾜｰﾄﾞ/RS 集計" (hidden)
  QAction *E2 = nullptr;          // "( &E ) 〃 ｵｰﾄ" (hidden)
  QAction *F2 = nullptr;          // "( &U ) 期間(自) へ転記"
  QAction *T2 = nullptr;          // "( &V ) 期間(至) へ転記"
  QAction *S2 = nullptr;          // "( &W ) 期間(自)(至)へ転記"

  // The other lists and PageControl1, given by the main window.
  void SetLinks(ResultListJumps *jumps, QTabWidget *pages);
  // The area sheet and the look-ups are built elsewhere: their items and SHIFT + double
  // click stay off until the code that handles the signals makes them available.
  void SetAreaSheetAvailable(bool available) { areaSheetAvailable_ = available; }
  void SetLookupsAvailable(bool available) { lookupsAvailable_ = available; }

  int SelectedRow() const;

  void ListView3ColumnClick(int column);
  void ListView3DblClick();
  void ListView3KeyDown(int key);
  void ListView3MouseDown(const QPoint &pos);  // right button: PopupMenu1
  void N2Click();
  void N3Click();
  void N1Click();
  void F2Click();
  void T2Click();
  void S2Click();

 signals:
  // The area sheet of the row (the total row "計": every QSO).
  void areaSheetRequested(int row);
  void lookupRequested(ListLookup kind, int row);
  // A row's date text for the extraction period; the main window reads and checks it.
  void periodDateRequested(PeriodTarget target, const QString &dateText);

 private:
  void Transfer(PeriodTarget target);
  std::unique_ptr<Ui::TallyByPlacePage> ui_;
  ResultListJumps *jumps_ = nullptr;
  QTabWidget *pages_ = nullptr;
  bool areaSheetAvailable_ = false;
  bool lookupsAvailable_ = false;
};
