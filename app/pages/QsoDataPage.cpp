#include "QsoDataPage.h"

#include <QMenu>

#include "Cp932.h"
#include "ListModels.h"
#include "QsoList.h"
#include "ui_QsoDataPage.h"

QsoDataPage::QsoDataPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::QsoDataPage>()) {
  ui_->setupUi(this);
  ListView2Data = new QsoListModel(this);
  ui_->ListView2->setModel(ListView2Data);
  // The list shows the store in its own order: "No" is the display number, list column c
  // the row's column c - 1. Only the rows on screen are asked for.
  ListView2Data->CellText = [](int row, int column) -> QString {
    if (TheQsoList == nullptr || row < 0 || row >= TheQsoList->Count() || column < 0 || column > QSOS + 2) return {};
    const QsoRow &qso = TheQsoList->GetRow(row);
    return Cp932Decode(column == 0 ? qso.GetNo() : qso.GetColumn(column - 1));
  };

  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  F1 = PopupMenu3->addAction(QStringLiteral("( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"));
  F1->setObjectName("F1");
  connect(F1, &QAction::triggered, this, &QsoDataPage::F1Click);
  ui_->ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->ListView2, &QWidget::customContextMenuRequested, this, &QsoDataPage::PopupMenu3Popup);
}

QsoDataPage::~QsoDataPage() = default;

void QsoDataPage::PopupMenu3Popup(const QPoint &pos) {
  QTableView *list = ui_->ListView2;
  QModelIndex at = list->indexAt(pos);
  if (!at.isValid()) at = list->currentIndex();
  popupRecNo_.clear();
  const bool onRow = TheQsoList && at.isValid() && at.row() < TheQsoList->Count();
  if (onRow) {
    list->setCurrentIndex(at);
    popupRecNo_ = std::string(TrimBytes(TheQsoList->GetRow(at.row()).ColumnView(NUM)));
  }
  F1->setEnabled(onRow);
  PopupMenu3->popup(list->viewport()->mapToGlobal(pos));
}

void QsoDataPage::F1Click() { emit tallyFromRecordRequested(popupRecNo_); }
