// The jumps between the three result lists: from a row of the daily tally (ListView1),
// the QSO list (ListView2) or the tally by place (ListView3) to the matching row of
// another list, which is shown on its page, selected and given the focus. A jump whose
// key is empty or whose row does not exist leaves page, selection and focus as they were.
#pragma once

#include <QObject>

#include "ResultListUi.h"

class QTabWidget;
class QsoDataPage;
class QsoList;
class TallyListPage;

class ResultListJumps : public QObject, public ResultListLinks {
  Q_OBJECT
 public:
  // pages: PageControl1, which holds the three pages; store: the QSO rows the QSO list
  // shows, which the jumps read.
  ResultListJumps(QTabWidget *pages, TallyListPage *daily, QsoDataPage *qso, TallyListPage *places,
                  const QsoList &store, QObject *parent = nullptr);

  bool JumpsReady() const override;
  bool Jump(ReportList from, ReportList to, int row) override;
  bool IsShownPage(const QWidget *page) const override;

  // Each takes the source row (its index in its list) and returns whether it jumped.
  bool DailyToPlace(int dailyRow);  // "( &1 ) 運用地別集計へ" of ListView1: same code
  bool DailyToQso(int dailyRow);    // "( &3 ) 交信ﾃﾞｰﾀｰへ": the first QSO of the place, day and start time
  bool PlaceToDaily(int placeRow);  // "( &2 ) 運用地別日計へ": the place's last operating day
  bool PlaceToQso(int placeRow);    // "( &3 ) 交信ﾃﾞｰﾀｰへ": the first QSO of the place on that day
  bool QsoToPlace(int qsoRow);      // "( &1 ) 運用地別集計へ" of ListView2: the QSO's place
  bool QsoToDaily(int qsoRow);      // "( &2 ) 運用地別日計へ": the QSO's place and day

 private:
  void ShowDailyRow(int row);
  void ShowPlaceRow(int row);
  void ShowQsoRow(int row);

  QTabWidget *pages_;
  TallyListPage *daily_;
  QsoDataPage *qso_;
  TallyListPage *places_;
  const QsoList &store_;
};
