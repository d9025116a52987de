// SearchDialog, the search dialog: a word box with the search history (at most 50 words,
// newest first) and "OK". It serves two callers, always modally:
//   - the sheet window (CTRL+F, "( &F ) 検索"): ENTER or "OK" finds the word in the shown
//     sheet and marks every hit, ESC removes the marks and the hits;
//   - the Remarks search of the QSO list: it offers the row's Remarks for editing and
//     returns the word box's text; ESC cancels. The caller goes on with
//     ChooseRemarksSearch(rowRemarks, answer.accepted, answer.typed) (RemarksSearch.h).
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QKeyEvent;
class QPushButton;
class SheetWindow;

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SearchDialog(QWidget *parent = nullptr);

  QComboBox *ComboBox1 = nullptr;  // the word box; its list is SearchHistory
  QPushButton *Button1 = nullptr;  // "OK"

  // The sheet search over the shown sheet of `sheetWindow`.
  void ShowSheetSearch(SheetWindow *sheetWindow);

  // The Remarks search: the word box offers `remarksSearchText`. accepted: closed by
  // ENTER or "OK" (RemarksSearchText as it was); false after ESC (RemarksSearchText
  // empty). typed: the word box's text.
  struct RemarksAnswer {
    bool accepted = false;
    QString typed;
    QString remarksSearchText;
  };
  RemarksAnswer ShowRemarksSearch(const QString &remarksSearchText);

  bool RemarksSearchActive = false;
  QString RemarksSearchText;
  bool SearchDialogPlaced = false;  // placed beside the sheet window once

  void FormShow();
  void ComboBox1KeyDown(QKeyEvent *event);
  void Button1Click();

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  int ExecOver(QWidget *owner);
  void Enter();
  void Escape();

  SheetWindow *sheet_ = nullptr;
};
