/*
 * Builds the context menu of one end of a period picker and turns each of its five choices into a
 * signal of its own; separators get object names too, from the caller's Names. A right click on
 * the picker pops the menu up where it was clicked.
 */
#include "PeriodMenu.h"

#include <QDateTimeEdit>

#include "ProgramMenu.h"
#include "ResultListUi.h"

PeriodMenu::PeriodMenu(QDateTimeEdit *picker, const Names &names, bool initialDateOffered, QWidget *owner)
    : QObject(owner), menu_(new ProgramMenu(owner)) {
  menu_->setObjectName(QString::fromLatin1(names.menu));
  QAction *sameDay = AddMenuItem(menu_, names.sameDay, QStringLiteral("( &1 ) 同日にする"));
  QAction *today = AddMenuItem(menu_, names.today, QStringLiteral("( &2 ) 本日にする"));
  QAction *todayToToday = AddMenuItem(menu_, names.todayToToday, QStringLiteral("( &3 ) 本日～本日にする"));
  AddMenuItem(menu_, names.separator1, QStringLiteral("-"));
  QAction *rowDate = AddMenuItem(menu_, names.rowDate, QStringLiteral("( &4 ) 一覧選択行の年月日にする"));
  AddMenuItem(menu_, names.separator2, QStringLiteral("-"));
  // The initial-date item is always added, so the menu keeps its layout, but it is greyed out and
  // left unconnected when not offered.
  QAction *initialDate =
      AddMenuItem(menu_, names.initialDate, QStringLiteral("( &R ) 初期値にする (抽出条件[5]の設定年月日)"));
  initialDate->setEnabled(initialDateOffered);

  connect(sameDay, &QAction::triggered, this, &PeriodMenu::sameDayChosen);
  connect(today, &QAction::triggered, this, &PeriodMenu::todayChosen);
  connect(todayToToday, &QAction::triggered, this, &PeriodMenu::todayToTodayChosen);
  connect(rowDate, &QAction::triggered, this, &PeriodMenu::rowDateChosen);
  if (initialDateOffered) connect(initialDate, &QAction::triggered, this, &PeriodMenu::initialDateChosen);
  // With a custom policy the picker emits customContextMenuRequested instead of showing its own
  // editing menu; the point comes in picker coordinates, hence mapToGlobal.
  picker->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(picker, &QWidget::customContextMenuRequested, this,
          [this, picker](const QPoint &p) { menu_->popup(picker->mapToGlobal(p)); });
}
