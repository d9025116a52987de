/*
 * A modal search dialog with two modes, chosen by RemarksSearchActive before each exec. In the
 * sheet search it fills the word box from the stored history and from the sheet's selection or the
 * word at the caret. ENTER then runs the search in the sheet window. In the Remarks search it
 * offers given text and hands back what was typed. ShowSheetSearch and ShowRemarksSearch set the
 * mode and call ExecOver, and showEvent then calls PrepareToShow to set up the box for that mode.
 * Key presses on the box are intercepted so that ENTER and ESC reach Enter and Escape, which end
 * exec by accept or reject.
 */
#include "SearchDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

#include "AppCaption.h"
#include "SearchHistory.h"
#include "SheetEdit.h"
#include "SheetFind.h"
#include "SheetFont.h"
#include "SheetSettings.h"
#include "SheetWindow.h"
#include "WindowPlacement.h"

SearchDialog::SearchDialog(SheetSettings &settings, QWidget *parent)
    : QDialog(parent), settings_(settings), maker_(parent) {
  setObjectName("Form3");
  setWindowTitle(ProgramCaption());
  // A dialog border without a close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  // The dialog's face at 16 pixels ("ＭＳ 明朝" height -16 where it exists).
  setStyleSheet(
      QStringLiteral("* { font-family: \"%1\"; font-size: 16px; }").arg(SheetFontFamily(QStringLiteral("ＭＳ 明朝"))));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(2);
  wordBox_ = new QComboBox(this);
  wordBox_->setObjectName("ComboBox1");
  wordBox_->setEditable(true);
  // NoInsert: ENTER never adds the typed text by itself. Enter() rebuilds the list through
  // AddSearchWord instead.
  wordBox_->setInsertPolicy(QComboBox::NoInsert);
  // The box holds at most one item beyond SearchHistoryMax; QComboBox refuses items past its
  // maximum count.
  wordBox_->setMaxCount(SearchHistoryMax + 1);
  wordBox_->setToolTip(
      QStringLiteral("検索ワードを設定してEnterキーで検索を開始 ( ESCキーで検索結果をキャンセル 、 "
                     "ヒストリーは最大50件まで、結果はF3キーで順次スクロール表示  ）"));
  // No label stands beside the box: a screen reader names it by what its hint asks for.
  wordBox_->setAccessibleName(QStringLiteral("検索ワード"));
  // The inner line edit takes the focus and the keys, so it carries the same name.
  wordBox_->lineEdit()->setAccessibleName(wordBox_->accessibleName());
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName("Button1");
  okButton_->setFixedWidth(45);
  // Not auto-default, so OK does not become the default button when it has focus. ENTER is handled
  // by the event filter instead.
  okButton_->setAutoDefault(false);
  layout->addWidget(wordBox_, 1);
  layout->addWidget(okButton_);
  resize(494, 28);
  connect(okButton_, &QPushButton::clicked, this, &SearchDialog::Enter);
  // Both the combo box and its line edit are filtered, because key presses reach the line edit
  // first.
  wordBox_->installEventFilter(this);
  wordBox_->lineEdit()->installEventFilter(this);
  KeepFittedToScreen(this);
}

// The window that opened the dialog owns it while it is open, so that the dialog and the
// window it works on stay together in front (a window manager raises a dialog's owner
// with it); afterwards the dialog returns to the window that made it.
int SearchDialog::ExecOver(QWidget *owner) {
  QWidget *maker = parentWidget();
  // setParent clears the window flags, so the current flags are passed back in. The dialog is
  // reparented only when the owner differs.
  if (owner && owner != maker) setParent(owner, windowFlags());
  const int result = exec();
  // The maker is restored after exec, so a later Remarks search opens over the maker again.
  if (parentWidget() != maker) setParent(maker, windowFlags());
  return result;
}

void SearchDialog::ShowSheetSearch(SheetWindow *sheetWindow) {
  if (!sheetWindow) return;
  sheet_ = sheetWindow;
  // The mode is cleared before exec, so PrepareToShow, run from showEvent, sets up the sheet
  // search.
  RemarksSearchActive = false;
  ExecOver(sheetWindow);
  // sheet_ is cleared after exec, so Enter and Escape outside a sheet search only close the
  // dialog.
  sheet_ = nullptr;
}

SearchDialog::RemarksAnswer SearchDialog::ShowRemarksSearch(const QString &remarksSearchText) {
  RemarksSearchActive = true;
  RemarksSearchText = remarksSearchText;
  const int result = ExecOver(maker_);
  RemarksAnswer answer;
  answer.accepted = result == QDialog::Accepted;
  answer.typed = wordBox_->currentText();
  // Read after exec: Escape empties RemarksSearchText, so a cancelled search returns it empty.
  answer.remarksSearchText = RemarksSearchText;
  RemarksSearchActive = false;
  return answer;
}

void SearchDialog::showEvent(QShowEvent *event) {
  // Only shows the program causes prepare the box; a spontaneous show from the window system
  // leaves it as it is.
  if (!event->spontaneous()) PrepareToShow();
  QDialog::showEvent(event);
}

void SearchDialog::PrepareToShow() {
  if (RemarksSearchActive) {
    resize(700, height());
    if (QWidget *main = maker_) {
      const QRect f = OuterGeometry(main);
      // Centred on the maker's frame. Example: a frame at (100,50) sized 800x600 and a dialog of
      // 700x28 give the top-left point (150,336).
      PlaceWindow(this, QPoint(f.left() + f.width() / 2 - width() / 2, f.top() + f.height() / 2 - height() / 2),
                  size());
    }
    setWindowTitle(QStringLiteral(" KESTOVA  Remarks検索 (部分選択や編集したときは部分一致で検索) ESCで中止"));
    wordBox_->setEditText(RemarksSearchText);
    wordBox_->setFocus();
    FitToScreen(this);
    return;
  }
  setWindowTitle(QStringLiteral(" KESTOVA   検索"));
  resize(350, height());
  wordBox_->clear();
  // The list is refilled from the stored history on every sheet search, so it follows the
  // settings, including a history that was cleared.
  wordBox_->addItems(SearchHistoryWords(settings_.searchHistory));
  // The dialog is placed beside the sheet only on the first sheet search; later shows keep their
  // place.
  if (!SearchDialogPlaced && sheet_) {
    SearchDialogPlaced = true;
    PlaceWindow(this, OuterGeometry(sheet_).topLeft() + QPoint(100, 100), size());
  }
  FitToScreen(this);
  QString offered;
  if (sheet_) {
    const QTextCursor cursor = sheet_->VisibleSheet()->textCursor();
    if (cursor.hasSelection()) {
      offered = cursor.selectedText();
    } else {
      const QTextBlock line = cursor.document()->findBlock(cursor.selectionStart());
      // Without a selection, the word around the caret is offered. The caret's offset in its line
      // is its document position minus the line's start.
      if (line.isValid()) offered = WordAtCaret(line.text(), cursor.selectionStart() - line.position());
    }
  }
  wordBox_->setEditText(offered);
  // Selected so that typing replaces the offered word.
  wordBox_->lineEdit()->selectAll();
  wordBox_->setFocus();
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == wordBox_ || watched == wordBox_->lineEdit()) && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
      if (key->key() == Qt::Key_Escape)
        Escape();
      else
        Enter();
      // Consumed, so neither the combo box nor the dialog's own key handling acts on these keys as
      // well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SearchDialog::keyPressEvent(QKeyEvent *event) {
  // ESC anywhere in the dialog acts as in the word box (the dialog has no close box).
  if (event->key() == Qt::Key_Escape) {
    Escape();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SearchDialog::ClearWords() { wordBox_->clear(); }

void SearchDialog::Enter() {
  // Outside a sheet search ENTER only accepts; ShowRemarksSearch reads the typed text afterwards.
  if (RemarksSearchActive || !sheet_) {
    accept();
    return;
  }
  const QString word = wordBox_->currentText();
  if (!word.isEmpty()) {
    QStringList words;
    for (int i = 0; i < wordBox_->count(); ++i) words << wordBox_->itemText(i);
    // AddSearchWord makes the new history from the current items. The box is then refilled and the
    // word put back, because clear() also empties the edit text.
    words = AddSearchWord(words, word);
    wordBox_->clear();
    wordBox_->addItems(words);
    wordBox_->setEditText(word);
    settings_.searchHistory = SearchHistoryText(words);
  }
  // Called even for an empty word; RunSheetSearch then removes the old marks and hits.
  sheet_->RunSheetSearch(word);
  accept();
}

void SearchDialog::Escape() {
  if (RemarksSearchActive || !sheet_) {
    RemarksSearchText.clear();
    reject();
    return;
  }
  sheet_->CancelSheetSearch();
  reject();
}
