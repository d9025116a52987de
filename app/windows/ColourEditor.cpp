/*
 * Links the colour browse page, the extraction page's text editor (memo_) and a search edit.
 * Clipboard text becomes an HTML page that is written to ColourPagePath and opened in the colour
 * browser. The editor's text can be written back to that file, and a page at a local browser
 * address can be loaded into the editor. The editor's tab stops follow the tab width chosen on the
 * extraction page; they are applied again when that width changes and after a paste. An event
 * filter marks pastes into the editor and turns some keys in the search edit into searches. Each
 * failure shows a message dialog over dialogParent_ and stops the action.
 */
#include "ColourEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <utility>

#include "ColourBrowsePage.h"
#include "ColourPage.h"
#include "EdgeBrowser.h"
#include "ExtractPage.h"
#include "MessageDlg.h"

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

// Made a child of the page, so it is destroyed with it; memo_ comes from extract, so extract must
// not be null.
ColourEditor::ColourEditor(ExtractPage *extract, ColourBrowsePage *page, QWidget *dialogParent,
                           std::function<void()> showEditor)
    : QObject(page),
      extract_(extract),
      page_(page),
      dialogParent_(dialogParent),
      showEditor_(std::move(showEditor)),
      memo_(extract->ColourPageEditor()) {
  writeHtmlButton = new QPushButton(QStringLiteral("HTML書き出し"));
  writeHtmlButton->setObjectName("Button44");
  writeHtmlButton->setToolTip(QStringLiteral("HTMLの保存と同時に色分けﾌﾞﾗｳｻﾞ画面に表示する"));
  backToBrowserButton = new QPushButton(QStringLiteral("色分けﾌﾞﾗｳｻﾞへ戻る"));
  backToBrowserButton->setObjectName("Button45");
  backToBrowserButton->setToolTip(QStringLiteral("何もしないで戻る"));
  searchLabel = new QLabel(QStringLiteral("検索"));
  searchLabel->setObjectName("StaticText92");
  searchEdit = new QLineEdit;
  searchEdit->setObjectName("Edit41");
  extract->AddColourEditorControls(writeHtmlButton, backToBrowserButton, searchLabel, searchEdit);

  connect(page, &ColourBrowsePage::clipboardBrowseClicked, this, &ColourEditor::browseClipboardClicked);
  connect(page, &ColourBrowsePage::editClicked, this, &ColourEditor::editColourPageClicked);
  connect(page, &ColourBrowsePage::copyStepsClicked, this, &ColourEditor::copyAllClicked);
  connect(writeHtmlButton, &QPushButton::clicked, this, &ColourEditor::writeHtmlClicked);
  connect(backToBrowserButton, &QPushButton::clicked, page, &ColourBrowsePage::backToColourBrowserClicked);
  // A change the user makes; the settings load sets the index without applying it.
  connect(extract, &ExtractPage::colourTabWidthChosen, this, &ColourEditor::tabWidthChanged);
  connect(memo_, &QPlainTextEdit::textChanged, this, &ColourEditor::editorTextChanged);
  memo_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The editor shows the page's colourMenu at the click point, mapped to screen coordinates.
  connect(memo_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { page_->colourMenu->popup(memo_->mapToGlobal(p)); });
  // One filter serves both widgets; eventFilter tells them apart by the watched object.
  memo_->installEventFilter(this);
  searchEdit->installEventFilter(this);
}

int ColourEditor::CurrentTabWidth() const { return EditorTabWidth(extract_->ColourTabWidthIndex()); }

void ColourEditor::ApplyEditorTabStops() {
  // The distance is the tab width in characters times the width of a space in the editor's font: a
  // width of 8 with a 7-pixel space gives 56 pixels.
  memo_->setTabStopDistance(CurrentTabWidth() * memo_->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  memo_->viewport()->update();
}

void ColourEditor::tabWidthChanged() { ApplyEditorTabStops(); }

void ColourEditor::editorTextChanged() {
  // Only the first change after a paste applies the tab stops again; typing does not. The flag is
  // cleared first.
  if (!MemoRichPasted) return;
  MemoRichPasted = false;
  ApplyEditorTabStops();
}

void ColourEditor::ShowPageInBrowser() {
  page_->SetAddressText(QUrl::fromLocalFile(ColourPagePath()).toString());
  page_->NavigateColourBrowser(false);
}

void ColourEditor::browseClipboardClicked() {
  const QString clipboard = QApplication::clipboard()->text();
  // An empty clipboard only warns. If the save question is cancelled, nothing is written and the
  // editor keeps its text.
  if (clipboard.isEmpty()) {
    ShowMessageDlg(QString::fromUtf8(kEmptyClipboard), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK,
                   dialogParent_);
    return;
  }
  if (ShowMessageDlg(QString::fromUtf8(kSaveQuestion), MsgDlgType::Confirmation, mbOKCancel, QPoint(-1, -1), mbOK,
                     dialogParent_) != mrOk)
    return;
  const QString page = ColourPageFromClipboard(clipboard);
  // The editor gets the page before the file is written, so a later HTML write starts from what is
  // shown.
  memo_->setPlainText(page);
  ApplyEditorTabStops();
  const QString error = WriteColourPageFile(ColourPagePath(), ColourPageBytes(page, CurrentTabWidth(), false));
  if (!error.isEmpty()) {
    ShowMessageDlg(error, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, dialogParent_);
    return;
  }
  ShowPageInBrowser();
}

void ColourEditor::writeHtmlClicked() {
  // The overwrite is confirmed only when the file already exists; a first write asks nothing.
  if (QFileInfo::exists(ColourPagePath()) &&
      ShowMessageDlg(QStringLiteral(".\\KESTOVA_DATA\\KESTOVA_COLOR.html を上書きします。"), MsgDlgType::Confirmation,
                     mbOKCancel, QPoint(-1, -1), mbOK, dialogParent_) != mrOk)
    return;
  const QString error =
      WriteColourPageFile(ColourPagePath(), ColourPageBytes(memo_->toPlainText(), CurrentTabWidth(), true));
  if (!error.isEmpty()) {
    ShowMessageDlg(error, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, dialogParent_);
    return;
  }
  ShowPageInBrowser();
}

void ColourEditor::editColourPageClicked() {
  // The page is loaded only when the browser's address is a local path; otherwise the editor keeps
  // its text and is still shown. A failed read shows the error, and the editor is not shown.
  if (const std::optional<QString> path = LocalPathOfAddress(page_->AddressText())) {
    QString error;
    const std::optional<QString> text = ReadPageText(*path, &error);
    if (!text) {
      ShowMessageDlg(error, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, dialogParent_);
      return;
    }
    memo_->setPlainText(RewriteUtf8Charset(*text));
  }
  // showEditor_ may be empty; the editor then gets focus without being shown.
  if (showEditor_) showEditor_();
  memo_->setFocus(Qt::OtherFocusReason);
}

void ColourEditor::copyAllClicked() {
  ShowMessageDlg(QString::fromUtf8(kCopySteps), MsgDlgType::Confirmation, mbOKOnly, QPoint(-1, -1), mbOK,
                 dialogParent_);
  page_->FocusClipboardButton();
  // Focus moves to the page's clipboard button, then into the browser's content if the browser has
  // been made.
  if (page_->BrowserMade()) page_->Browser()->FocusContent();
}

void ColourEditor::FindInEdit(bool forward, const QString &word) {
  if (word.isEmpty()) {
    ShowMessageDlg(QStringLiteral("検索する文字列を入力してください。"), MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1),
                   mbOK, dialogParent_);
    return;
  }
  const std::vector<qsizetype> hits = FindWordPositions(memo_->toPlainText(), word);
  QTextCursor cursor = memo_->textCursor();
  // The search starts from the start of the current selection; with no hit, the cursor and
  // selection stay as they are.
  const std::optional<qsizetype> hit = NextHit(hits, cursor.selectionStart(), forward);
  if (!hit) return;
  cursor.setPosition(static_cast<int>(*hit));
  // The anchor stays at the hit and the cursor moves to its end, so the found word ends up
  // selected.
  cursor.setPosition(static_cast<int>(*hit + word.size()), QTextCursor::KeepAnchor);
  memo_->setTextCursor(cursor);
  memo_->ensureCursorVisible();
  memo_->setFocus(Qt::OtherFocusReason);
}

// F3 searches forward and Shift+F3 backward. Ctrl+F takes the editor's selection as the word when
// there is one, else moves focus to the search edit. Enter passes Shift as the direction:
// Shift+Enter searches forward and plain Enter backward. A true result consumes the key.
bool ColourEditor::searchKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = modifiers & Qt::ShiftModifier;
  if (key == Qt::Key_F3) {
    FindInEdit(!shift, searchEdit->text());
    return true;
  }
  if (key == Qt::Key_F && (modifiers & Qt::ControlModifier)) {
    const QString selected = memo_->textCursor().selectedText();
    if (!selected.isEmpty()) {
      searchEdit->setText(selected);
    } else {
      searchEdit->setFocus(Qt::OtherFocusReason);
    }
    FindInEdit(!shift, searchEdit->text());
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FindInEdit(shift, searchEdit->text());
    searchEdit->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

bool ColourEditor::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The paste sets the flag before the editor takes the text, so the change it
    // causes applies the tab stops once.
    if (watched == memo_ &&
        (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier))))
      MemoRichPasted = true;
    // Keys consumed here never reach the search edit; all other keys and events pass on.
    if (watched == searchEdit && searchKeyPressed(key->key(), key->modifiers())) return true;
  }
  return QObject::eventFilter(watched, event);
}
