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
struct SheetSettings;

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  // settings: where the search history is kept (the sheet window's settings). parent:
  // the window that makes the dialog (the main window; the sheet window for a dialog of
  // its own); the Remarks search opens over it.
  explicit SearchDialog(SheetSettings &settings, QWidget *parent = nullptr);

  // The sheet search over the shown sheet of `sheetWindow`.
  void ShowSheetSearch(SheetWindow *sheetWindow);
  // "( &K ) 検索ヒストリ消去": the word box's list empties.
  void ClearWords();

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

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  int ExecOver(QWidget *owner);
  void PrepareToShow();
  void Enter();   // ENTER in the word box, or "OK"
  void Escape();  // ESC anywhere in the dialog

  SheetSettings &settings_;
  QWidget *maker_;                   // the window that made the dialog
  QComboBox *wordBox_ = nullptr;     // ComboBox1, its list the search history
  QPushButton *okButton_ = nullptr;  // Button1 "OK"
  SheetWindow *sheet_ = nullptr;
};
