/*
 * Turns clipboard text into a colour page, loads a local page for editing, finds words in the
 * editor and lays its text out at the chosen tab width. Clipboard text goes through
 * ColourPageFromClipboard into Memo_rich and then, as a ColourPageWriteRequest carrying the page
 * path, text and tab width, out through colourPageWriteRequested; the writing is left to the
 * listener. MemoRichPasted is shared between eventFilter, which sets it on a paste key in
 * Memo_rich, and editorTextChanged, which clears it; the key must therefore arrive before the text
 * changes for the tab stops to be applied. The filter also hands keys in Edit41 to the search.
 */
#include "ColourEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ColourPage.h"
#include "ControlConventions.h"
#include "MessageDlg.h"
#include "Settings.h"
#include "SettingsTransfer.h"
#include "ui_ColourEditor.h"

namespace {

const char kEmptyClipboard[] =
    "クリップボードの中身は空です。\n範囲選択してｺﾋﾟｰ操作を行なってください。\nKESTOVA以外のデータも対象になります。";
const char kSaveQuestion[] =
    "クリップボードのデーターをKESTOVA_DATA\\KESTOVA_COLOR.html "
    "の\n一時ファイル名で保存を行ないブラウザに表示します。\n\n"
    "保存されている一時ファイルは 【設定・抽出条件画面】 で再編集が可能です。\n"
    "なお一時ファイルは常に上書きされるので必要に応じて事前にバックアップ\n"
    "または色分けブラウザのポップアップメニューで別名保存を行なってください。";
const char kCopySteps[] =
    " ＜全選択コピー＆ブラウズの手順＞\n\n  【 OK 】 ボタンで閉じた後に以下の手順で操作を行ないます。\n"
    " （手順1～3はｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰする標準的な操作です）\n\n"
    "　１．動作に影響を与えないﾌﾞﾗｳｻﾞ画面の一部を左ｸﾘｯｸ\n"
    "　２．CTRLｷｰを押しながらA ｷｰ  　　　　（全選択操作）\n"
    "　３．CTRLｷｰを押しながらC ｷｰ　　　　 　 （コピー操作）\n"
    "　４．【 ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ 】 ﾎﾞﾀﾝ　　　（ ブラウズ ）";

}  // namespace

ColourEditor::ColourEditor(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::ColourEditor>()) {
  ui_->setupUi(this);
  Ui::ColourEditor &u = *ui_;
  connect(u.Button44, &QPushButton::clicked, this, &ColourEditor::writeHtmlClicked);
  // A change the user makes; the settings load sets the index without applying it.
  connect(u.ComboBox3, &QComboBox::activated, this, &ColourEditor::tabWidthChanged);
  connect(u.Memo_rich, &QPlainTextEdit::textChanged, this, &ColourEditor::editorTextChanged);
  // The page is laid out in tab columns of "TAB幅": the editor types the Tab key.
  KeepTabKeys(u.Memo_rich);
  u.Memo_rich->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(u.Memo_rich, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { emit menuRequested(ui_->Memo_rich->mapToGlobal(p)); });
  connect(u.Button45, &QPushButton::clicked, this, &ColourEditor::backToBrowserClicked);
  // One filter serves both controls: eventFilter tells them apart by `watched`, looking for paste
  // keys in Memo_rich and search keys in Edit41.
  u.Memo_rich->installEventFilter(this);
  u.Edit41->installEventFilter(this);
}

ColourEditor::~ColourEditor() = default;

void ColourEditor::MoveSettings(Settings &s, const SettingsTransfer &t) {
  // [Other] "TAB幅"
  t.Combo(ui_->ComboBox3, s.other.colourTabWidth);
}

int ColourEditor::CurrentTabWidth() const { return EditorTabWidth(ui_->ComboBox3->currentIndex()); }

void ColourEditor::ApplyEditorTabStops() {
  QPlainTextEdit *memo = ui_->Memo_rich;
  // The stop distance is the column count times the width of a space in the editor's own font. For
  // example, 4 columns with a 7-pixel space give stops every 28 pixels.
  memo->setTabStopDistance(CurrentTabWidth() * memo->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  // Text already shown is drawn again, so it takes the new stops at once.
  memo->viewport()->update();
}

void ColourEditor::tabWidthChanged() { ApplyEditorTabStops(); }

void ColourEditor::editorTextChanged() {
  // Typed changes return here without recomputing anything. Only the change that follows a paste
  // key goes on, and the flag is cleared first so that a single paste applies the stops once.
  if (!MemoRichPasted) return;
  MemoRichPasted = false;
  ApplyEditorTabStops();
}

void ColourEditor::browseClipboardClicked() {
  const QString clipboard = QApplication::clipboard()->text();
  // An empty clipboard only brings a warning; the editor and the page stay as they were.
  if (clipboard.isEmpty()) {
    ShowMessageDlg(QString::fromUtf8(kEmptyClipboard), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  // Cancel at the confirmation leaves the editor's text untouched and asks for no write.
  if (ShowMessageDlg(QString::fromUtf8(kSaveQuestion), MsgDlgType::Confirmation, mbOKCancel, QPoint(-1, -1), mbOK,
                     window()) != mrOk)
    return;
  const QString page = ColourPageFromClipboard(clipboard);
  ui_->Memo_rich->setPlainText(page);
  ApplyEditorTabStops();
  emit colourPageWriteRequested({ColourPagePath(), page, CurrentTabWidth(), false});
}

void ColourEditor::writeHtmlClicked() {
  const QString path = ColourPagePath();
  // The question is asked only when the page already exists; a missing page is written without
  // asking.
  if (QFileInfo::exists(path) &&
      ShowMessageDlg(QStringLiteral(".\\KESTOVA_DATA\\KESTOVA_COLOR.html を上書きします。"), MsgDlgType::Confirmation,
                     mbOKCancel, QPoint(-1, -1), mbOK, window()) != mrOk)
    return;
  emit colourPageWriteRequested({path, ui_->Memo_rich->toPlainText(), CurrentTabWidth(), true});
}

void ColourEditor::EditColourPage(const QString &address) {
  // For an address that LocalPathOfAddress does not turn into a path, the editor keeps its current
  // text but is still shown and focused.
  if (const std::optional<QString> path = LocalPathOfAddress(address)) {
    QString error;
    const std::optional<QString> text = ReadPageText(*path, &error);
    // When the page cannot be read, the error is shown and the editor is neither changed nor
    // shown.
    if (!text) {
      ShowMessageDlg(error, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, window());
      return;
    }
    ui_->Memo_rich->setPlainText(RewriteUtf8Charset(*text));
  }
  emit showRequested();
  ui_->Memo_rich->setFocus(Qt::OtherFocusReason);
}

void ColourEditor::copyAllClicked() {
  ShowMessageDlg(QString::fromUtf8(kCopySteps), MsgDlgType::Confirmation, mbOKOnly, QPoint(-1, -1), mbOK, window());
  emit copyStepsRead();
}

void ColourEditor::FindInEdit(bool forward, const QString &word) {
  if (word.isEmpty()) {
    ShowMessageDlg(QStringLiteral("検索する文字列を入力してください。"), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1),
                   mbOK, window());
    return;
  }
  // Every position of the word is found first; NextHit then picks the one after or before the
  // start of the current selection. When there is no hit, the cursor and focus stay where they
  // were.
  const std::vector<qsizetype> hits = FindWordPositions(ui_->Memo_rich->toPlainText(), word);
  QTextCursor cursor = ui_->Memo_rich->textCursor();
  const std::optional<qsizetype> hit = NextHit(hits, cursor.selectionStart(), forward);
  if (!hit) return;
  cursor.setPosition(static_cast<int>(*hit));
  // The hit is selected from its start to its end, with the anchor at the start. For example,
  // "TAB" found at 10 selects positions 10 to 13.
  cursor.setPosition(static_cast<int>(*hit + word.size()), QTextCursor::KeepAnchor);
  ui_->Memo_rich->setTextCursor(cursor);
  ui_->Memo_rich->ensureCursorVisible();
  ui_->Memo_rich->setFocus(Qt::OtherFocusReason);
}

bool ColourEditor::searchKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  if (key == Qt::Key_F3) {
    // F3 searches forward for the search box's word, and SHIFT+F3 searches backward.
    FindInEdit(!shift, ui_->Edit41->text());
    return true;
  }
  if (key == Qt::Key_F && (modifiers & Qt::ControlModifier)) {
    const QString selected = ui_->Memo_rich->textCursor().selectedText();
    // With text selected in the editor, that text replaces the search word before the search.
    // Without a selection, the current word is searched for and the focus goes to the search box.
    if (!selected.isEmpty()) {
      ui_->Edit41->setText(selected);
    } else {
      ui_->Edit41->setFocus(Qt::OtherFocusReason);
    }
    FindInEdit(!shift, ui_->Edit41->text());
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FindInEdit(shift, ui_->Edit41->text());
    // The focus returns to the search box, so Enter can be pressed again for the next hit.
    ui_->Edit41->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

bool ColourEditor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The paste sets the flag before the editor takes the text, so the change it
    // causes applies the tab stops once.
    if (watched == ui_->Memo_rich &&
        (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier))))
      MemoRichPasted = true;
    // Returning true consumes the key, so the search box never sees F3, CTRL+F or Enter itself.
    if (watched == ui_->Edit41 && searchKeyPressed(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}
