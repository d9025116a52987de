// Page "交信ﾃﾞｰﾀｰ" (TabSheet2): the virtual QSO list ListView2 over the QSO store, its
// context menu PopupMenu3, and the replace panel Panel4.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class QsoDataPage;
}
class QAction;
class QMenu;
class QsoListModel;

class QsoDataPage : public QWidget {
  Q_OBJECT
 public:
  explicit QsoDataPage(QWidget *parent = nullptr);
  ~QsoDataPage() override;
  Ui::QsoDataPage *ui() const { return ui_.get(); }

  QsoListModel *ListView2Data = nullptr;
  QMenu *PopupMenu3 = nullptr;
  QAction *F1 = nullptr;  // "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始"

  // Record number (column NUM) of the row under the context menu.
  const std::string &PopupRecNo() const { return popupRecNo_; }

  void PopupMenu3Popup(const QPoint &pos);
  void F1Click();

 signals:
  // F1: one tally from this record number on.
  void tallyFromRecordRequested(const std::string &recNo);

 private:
  std::unique_ptr<Ui::QsoDataPage> ui_;
  std::string popupRecNo_;
};
