// The context menu of a period picker, made once for each end of the period: "自"
// (DatePicker2, PopupMenu5) and "至" (DatePicker1, PopupMenu7). A right click on the
// picker opens it; each item says what the user chose.
#pragma once

#include <QObject>

class QAction;
class QDateTimeEdit;
class QMenu;
class QWidget;

class PeriodMenu : public QObject {
  Q_OBJECT
 public:
  // The object names of the menu and its items (separators included), as each end names them.
  struct Names {
    const char *menu, *sameDay, *today, *todayToToday, *separator1, *rowDate, *separator2, *initialDate;
  };
  // initialDateOffered: "( &R ) 初期値にする" can be chosen (the start only).
  PeriodMenu(QDateTimeEdit *picker, const Names &names, bool initialDateOffered, QWidget *owner);

 signals:
  void sameDayChosen();       // "( &1 ) 同日にする": the other end's day
  void todayChosen();         // "( &2 ) 本日にする"
  void todayToTodayChosen();  // "( &3 ) 本日～本日にする"
  void rowDateChosen();       // "( &4 ) 一覧選択行の年月日にする"
  void initialDateChosen();   // "( &R ) 初期値にする (抽出条件[5]の設定年月日)"

 private:
  QMenu *menu_;
};
