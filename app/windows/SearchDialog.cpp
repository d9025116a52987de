#include "SearchDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

#include "AppCaption.h"
#include "MainWindow.h"
#include "SearchHistory.h"
#include "SettingsStore.h"
#include "SheetEdit.h"
#include "SheetFind.h"
#include "SheetFont.h"
#include "SheetWindow.h"
#include "WindowPlacement.h"

SearchDialog::SearchDialog(QWidget *parent) : QDialog(parent) {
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
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMaxCount(SearchHistoryMax + 1);
  ComboBox1->setToolTip(
      QStringLiteral("検索ワードを設定してEnterキーで検索を開始 ( ESCキーで検索結果をキャンセル 、 "
                     "ヒストリーは最大50件まで、結果はF3キーで順次スクロール表示  ）"));
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName("Button1");
  Button1->setFixedWidth(45);
  Button1->setAutoDefault(false);
  layout->addWidget(ComboBox1, 1);
  layout->addWidget(Button1);
  resize(494, 28);
  connect(Button1, &QPushButton::clicked, this, &SearchDialog::Button1Click);
  ComboBox1->installEventFilter(this);
  ComboBox1->lineEdit()->installEventFilter(this);
  KeepFittedToScreen(this);
}

// The window that opened the dialog owns it while it is open, so that the dialog and the
// window it works on stay together in front (a window manager raises a dialog's owner
// with it); afterwards the dialog returns to the window that made it.
int SearchDialog::ExecOver(QWidget *owner) {
  QWidget *maker = parentWidget();
  if (owner && owner != maker) setParent(owner, windowFlags());
  const int result = exec();
  if (parentWidget() != maker) setParent(maker, windowFlags());
  return result;
}

void SearchDialog::ShowSheetSearch(SheetWindow *sheetWindow) {
  if (!sheetWindow) return;
  sheet_ = sheetWindow;
  RemarksSearchActive = false;
  ExecOver(sheetWindow);
  sheet_ = nullptr;
}

SearchDialog::RemarksAnswer SearchDialog::ShowRemarksSearch(const QString &remarksSearchText) {
  RemarksSearchActive = true;
  RemarksSearchText = remarksSearchText;
  const int result = ExecOver(Form1);
  RemarksAnswer answer;
  answer.accepted = result == QDialog::Accepted;
  answer.typed = ComboBox1->currentText();
  answer.remarksSearchText = RemarksSearchText;
  RemarksSearchActive = false;
  return answer;
}

void SearchDialog::showEvent(QShowEvent *event) {
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void SearchDialog::FormShow() {
  if (RemarksSearchActive) {
    resize(700, height());
    if (QWidget *main = Form1) {
      const QRect f = OuterGeometry(main);
      PlaceWindow(this, QPoint(f.left() + f.width() / 2 - width() / 2, f.top() + f.height() / 2 - height() / 2),
                  size());
    }
    setWindowTitle(QStringLiteral(" KESTOVA  Remarks検索 (部分選択や編集したときは部分一致で検索) ESCで中止"));
    ComboBox1->setEditText(RemarksSearchText);
    ComboBox1->setFocus();
    FitToScreen(this);
    return;
  }
  setWindowTitle(QStringLiteral(" KESTOVA   検索"));
  resize(350, height());
  ComboBox1->clear();
  ComboBox1->addItems(SearchHistoryWords(SearchHistory));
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
      if (line.isValid()) offered = WordAtCaret(line.text(), cursor.selectionStart() - line.position());
    }
  }
  ComboBox1->setEditText(offered);
  ComboBox1->lineEdit()->selectAll();
  ComboBox1->setFocus();
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == ComboBox1 || watched == ComboBox1->lineEdit()) && event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
      ComboBox1KeyDown(key);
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

void SearchDialog::ComboBox1KeyDown(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    Enter();
  else if (event->key() == Qt::Key_Escape)
    Escape();
}

void SearchDialog::Button1Click() { Enter(); }

void SearchDialog::Enter() {
  if (RemarksSearchActive || !sheet_) {
    accept();
    return;
  }
  const QString word = ComboBox1->currentText();
  if (!word.isEmpty()) {
    QStringList words;
    for (int i = 0; i < ComboBox1->count(); ++i) words << ComboBox1->itemText(i);
    words = AddSearchWord(words, word);
    ComboBox1->clear();
    ComboBox1->addItems(words);
    ComboBox1->setEditText(word);
    SearchHistory = SearchHistoryText(words);
  }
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
