/*
 * A window showing one of two rich-text sheets, the award sheet and the area sheet, stacked in one
 * panel with the other one hidden. shown_ picks the visible sheet, and the menu, zoom, find and
 * font actions work only on that one. Other windows fill the sheets through BeginTally,
 * ShowAwardSheet, ShowAreaSheet and RestoreSheets, and ask the host for a rebuild. Finding gives
 * each hit a yellow background and keeps the hits as string entries per kind, which F3 steps
 * through. The search dialog calls back RunSheetSearch and CancelSheetSearch. The window's place,
 * the fonts and the find and transfer options live in the shared SheetSettings, which this window
 * changes in place.
 */
#include "SheetWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "AppCaption.h"
#include "AreaSheet.h"
#include "DrawingSuspended.h"
#include "MessageDlg.h"
#include "ProgramMenu.h"
#include "SearchDialog.h"
#include "SheetConvert.h"
#include "SheetEdit.h"
#include "SheetFind.h"
#include "SheetFont.h"
#include "WindowPlacement.h"

namespace {

const QString kAwardTitle = QStringLiteral("アワード/道の駅 集計表");
// kAreaTitleShown is the area title that ShowSheetOfKind sets and the sheet's accessible name;
// kAreaTitle is the caption set by ShowAreaSheet and ToggleSheetWindow.
const QString kAreaTitleShown = QStringLiteral("エリア別集計表");
const QString kAreaTitle = QStringLiteral("エリア別集計");

// Without the blanks and control characters at both ends.
bool HasMoreThanBlanks(const QString &text) {
  // Any character above U+0020 counts as content, including the ideographic space U+3000. So a
  // sheet of only spaces, tabs and line breaks turns off find, lookup and preview.
  for (QChar c : text)
    if (c.unicode() > 0x20) return true;
  return false;
}

// QTextDocument::isEmpty is true only with no characters at all, so a sheet holding just a line
// break counts as having lines.
bool HasLines(const SheetEdit *sheet) { return !sheet->document()->isEmpty(); }

bool IsSeparator(QChar c) {
  // The word boundaries for a double click: the ideographic space, the ASCII space, tab, CR and
  // LF.
  return c == QChar(0x3000) || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

}  // namespace

SheetWindow::SheetWindow(SheetSettings &settings, SheetWindowHost *host, QWidget *parent)
    : QMainWindow(parent),
      settings_(settings),
      host_(host),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("Form2");
  // System menu and maximise, no minimise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  title_ = kAwardTitle;
  SetCaption();
  resize(kDesignClientSize + QSize(0, 19));  // and the status bar
  BuildSheets();
  BuildPopupMenu();
  BuildPreview();
  // Single-shot: each start gives one PNG export 100 ms later, and a restart within that time
  // postpones it.
  pngTimer_ = new QTimer(this);
  pngTimer_->setInterval(100);
  pngTimer_->setSingleShot(true);
  connect(pngTimer_, &QTimer::timeout, this, &SheetWindow::ExportShownSheetAsPng);
  printer_->setDocName(QStringLiteral("KESTOVA Document"));
  // Placement comes last, after resize has set the design size that PlaceAtStart keeps for sizes
  // that were never stored.
  PlaceAtStart();
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::BuildSheets() {
  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  previewBar_ = new QWidget(central);
  previewBar_->setObjectName("PanelControls");
  layout->addWidget(previewBar_);
  sheetArea_ = new QWidget(central);
  sheetArea_->setObjectName("Panel2");
  auto *sheets = new QVBoxLayout(sheetArea_);
  sheets->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sheetArea_, 1);
  // The preview bar sits above the sheet area, which takes all spare height (stretch 1). The whole
  // panel scrolls when the window is too small.
  setCentralWidget(ScrollingWhenSmall(central));

  awardSheet_ = new SheetEdit(sheetArea_);
  awardSheet_->setObjectName("RichEdit1");
  awardSheet_->setAccessibleName(kAwardTitle);
  areaSheet_ = new SheetEdit(sheetArea_);
  areaSheet_->setObjectName("RichEdit2");
  areaSheet_->setAccessibleName(kAreaTitleShown);
  // Mode 0 is the area sheet and mode 1 the award sheet, matching fonts[0] and fonts[1] of
  // SheetSettings.
  for (int mode = 0; mode < 2; ++mode) {
    SheetEdit *sheet = mode ? awardSheet_ : areaSheet_;
    sheets->addWidget(sheet);
    // Until the window is shown, each sheet has the font of its own record.
    sheet->SetSheetFont(SheetFontOfRecord(settings_.fonts[static_cast<size_t>(mode)]));
    // Each lambda captures its own sheet, so the handlers know which sheet raised the signal.
    connect(sheet, &SheetEdit::keyDown, this, [this, sheet](QKeyEvent *e) { SheetKeyPressed(sheet, e); });
    connect(sheet, &SheetEdit::doubleClicked, this, [this, sheet] { SelectWordAtCaret(sheet); });
    connect(sheet, &SheetEdit::wheelTurned, this, [this, sheet] { ShowZoomAfterWheel(sheet); });
    connect(sheet, &SheetEdit::contextPopup, this, [this, sheet](const QPoint &at) { OpenSheetMenu(sheet, at); });
  }
  // The area sheet starts visible, and windowFont_ starts as its font.
  awardSheet_->hide();
  windowFont_ = areaSheet_->SheetFont();

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  statusText_ = new QLabel(statusBar_);
  statusText_->setObjectName("StatusText");
  statusText_->setTextFormat(Qt::PlainText);
  statusBar_->addWidget(statusText_, 1);
  setStatusBar(statusBar_);
}

void SheetWindow::BuildPopupMenu() {
  menu_ = new ProgramMenu(this);
  menu_->setObjectName("PopupMenu4");
  menu_->setToolTipsVisible(true);
  // add makes an item, names it, connects it to a member slot and returns it, so its check and
  // enable state can be set later.
  auto add = [this](const char *name, const QString &caption, void (SheetWindow::*handler)()) {
    QAction *item = menu_->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  // transfer returns a slot bound to the flag: true for the first item, false for the item of
  // stations that do not move.
  auto transfer = [this](bool stationMoves) { return [this, stationMoves] { TransferSheetLine(stationMoves); }; };
  QAction *toHamlog = menu_->addAction(QStringLiteral("( &1 ) Hamlog Remarksへ 転記"));
  toHamlog->setObjectName("N1HamlogRemarks1");
  connect(toHamlog, &QAction::triggered, this, transfer(true));
  QAction *fixedStation = menu_->addAction(QStringLiteral("( &2 )　   〃    (  移動しない局  )"));
  fixedStation->setObjectName("N21");
  connect(fixedStation, &QAction::triggered, this, transfer(false));
  halfWidthKana_ = add("N91", QStringLiteral("( &3 ) カナを半角にして転記  [設定]"), &SheetWindow::ToggleHalfWidthKana);
  removeBarAndSpace_ =
      add("N41", QStringLiteral("( &4 ) ーとｽﾍﾟｰｽを除き転記  [設定]"), &SheetWindow::ToggleRemoveBarAndSpace);
  removeBarAndSpace_->setToolTip(QStringLiteral("/0～/9,/Pの直後のｽﾍﾟｰｽはSHIFTｷｰを押しながら転記したとき除去"));
  menu_->addSeparator();
  undo_ = add("U1", QStringLiteral("( &U ) 元に戻す"), &SheetWindow::Undo);
  menu_->addSeparator();
  cut_ = add("T1", QStringLiteral("( &X ) 切り取り"), &SheetWindow::Cut);
  copy_ = add("C2", QStringLiteral("( &C ) コピー"), &SheetWindow::Copy);
  paste_ = add("P1", QStringLiteral("( &P ) 貼り付け"), &SheetWindow::Paste);
  delete_ = add("D1", QStringLiteral("( &D ) 削除"), &SheetWindow::Delete);
  menu_->addSeparator();
  selectAll_ = add("A1", QStringLiteral("( &A ) すべて選択"), &SheetWindow::SelectAll);
  menu_->addSeparator();
  fullWidth_ = menu_->addAction(QStringLiteral("( &Z ) 半角→全角"));
  halfWidth_ = menu_->addAction(QStringLiteral("( &H ) 全角→半角"));
  upper_ = menu_->addAction(QStringLiteral("( &B ) 小文字→大文字"));
  lower_ = menu_->addAction(QStringLiteral("( &S ) 大文字→小文字"));
  // Each conversion item is paired with its kind and is named from conversionNames by the same
  // index, so the two arrays must stay in the same order.
  const std::pair<QAction *, SheetConversion> conversions[] = {{fullWidth_, SheetConversion::FullWidth},
                                                               {halfWidth_, SheetConversion::HalfWidth},
                                                               {upper_, SheetConversion::Upper},
                                                               {lower_, SheetConversion::Lower}};
  const char *conversionNames[] = {"Z1", "H1", "N25", "S1"};
  for (size_t i = 0; i < std::size(conversions); ++i) {
    const auto &[item, kind] = conversions[i];
    item->setObjectName(QString::fromLatin1(conversionNames[i]));
    // `kind = kind` copies the structured binding, which a lambda cannot capture directly before
    // C++20.
    connect(item, &QAction::triggered, this, [this, kind = kind] { ConvertSelection(kind); });
  }
  menu_->addSeparator();
  taggedCopy_ = add("TTW1", QStringLiteral("( &T ) タグ付きコピー"), &SheetWindow::CopyTagged);
  menu_->addSeparator();
  find_ = add("popMenu_Find", QStringLiteral("( &F ) 検索"), &SheetWindow::OpenSearch);
  caseSensitive_ =
      add("T2", QStringLiteral("( &D ) 大小文字区別 ( a A )  [設定]"), &SheetWindow::ToggleCaseSensitiveFind);
  add("N5", QStringLiteral("( &K ) 検索ヒストリ消去"), &SheetWindow::ClearSearchHistory);
  menu_->addSeparator();
  editing_ = add("popMenu_Edit", QStringLiteral("( &E ) 編集を許可する   [設定]"), &SheetWindow::ToggleEditing);
  menu_->addSeparator();
  add("menu_Redisp", QStringLiteral("( &R ) 最新の情報に更新"), &SheetWindow::RefreshAwardSheet);
  menu_->addSeparator();
  add("F1", QStringLiteral("( &J ) フォント"), &SheetWindow::ChooseFont);
  add("ZoomIn1", QStringLiteral("( &+ ) 拡大表示  (CTRL+ﾎｲｰﾙ)"), &SheetWindow::ZoomIn);
  add("ZoomOut1", QStringLiteral("( &- ) 縮小表示  (CTRL+ﾎｲｰﾙ)"), &SheetWindow::ZoomOut);
  add("ZoomReset1", QStringLiteral("( &0 ) 100%表示"), &SheetWindow::ZoomReset);
  printPreview_ = add("P3", QStringLiteral("( &P ) 印刷プレビュー"), &SheetWindow::OpenPrintPreview);
  menu_->addSeparator();
  webLookup_ = menu_->addAction(QStringLiteral("( &W ) Web検索"));
  webLookup_->setObjectName("AQTH1");
  connect(webLookup_, &QAction::triggered, this, [this] { LookUp(false); });
  mapLookup_ = menu_->addAction(QStringLiteral("( &M ) ﾏｯﾌﾟ検索"));
  mapLookup_->setObjectName("B1");
  connect(mapLookup_, &QAction::triggered, this, [this] { LookUp(true); });
  menu_->addSeparator();
  add("QPNG1", QStringLiteral("( &Q ) PNGﾌｧｲﾙを作成する"), &SheetWindow::StartPngExport);
  // These four show check marks. UpdateMenuChecks sets the first three from settings_ each time
  // the menu opens; OpenSheetMenu sets editing_ from the sheet.
  for (QAction *flag : {halfWidthKana_, removeBarAndSpace_, caseSensitive_, editing_}) flag->setCheckable(true);
  connect(menu_, &QMenu::aboutToShow, this, &SheetWindow::UpdateMenuChecks);
}

void SheetWindow::PlaceAtStart() {
  // -1 = not placed yet: left / top follow the main window + 30, sizes keep the design.
  const QPoint mainPos = host_ ? host_->MainWindowFrame().topLeft() : QPoint(0, 0);
  WindowBounds &b = settings_.bounds;
  // Example: with all four bounds at -1 and the main window at (200,100), the window goes to
  // (230,130) at its current size.
  const int left = b.left == -1 ? mainPos.x() + 30 : b.left;
  const int top = b.top == -1 ? mainPos.y() + 30 : b.top;
  const int width = b.width == -1 ? this->width() : b.width;
  const int height = b.height == -1 ? this->height() : b.height;
  PlaceWindow(this, QPoint(left, top), QSize(width, height));
  KeepFittedToScreen(this);
  if (settings_.maximized) OpenMaximized(this);
  // The resolved bounds are written back, so the settings hold no -1 after the first start.
  b = {left, top, width, height};
}

// ---- what the other windows call ------------------------------------------------------

void SheetWindow::BeginTally() {
  // Both sheets are emptied, which also drops their hits and the status text.
  SetSheetText(SheetKind::Award, QString());
  SetSheetText(SheetKind::Area, QString());
  shown_ = SheetKind::Award;
  title_ = kAwardTitle;
  SetCaption();
}

void SheetWindow::ShowAwardSheet(const QString &text) {
  SetSheetText(SheetKind::Award, text);
  shown_ = SheetKind::Award;
  title_ = kAwardTitle;
  // Only a visible window switches sheets at once; a hidden one is switched by PrepareShownSheet
  // from showEvent.
  if (isVisible()) ShowSheetOfKind();
  // The selected text gets its background reset to white before the window appears.
  ClearSelectionHighlight();
  show();
}

void SheetWindow::FinishTally(bool showSheet) {
  // Hides the window when showSheet is false.
  setVisible(showSheet);
  // The rebuilt sheet comes to the front, over the main window that ran the tally.
  if (showSheet) BringToFront();
}

void SheetWindow::BringToFront() {
  raise();
  activateWindow();
}

void SheetWindow::ShowAreaSheet(const AreaSheet &sheet, const QRect &pageControlOnScreen) {
  // Hidden first, so the later show() is a new show and showEvent prepares the area sheet.
  if (isVisible()) hide();
  if (sheet.built) {
    awardSheet_->hide();
    areaSheet_->show();
    SetSheetText(SheetKind::Area, AreaSheetText(sheet.lines));
  } else {
    // Nothing was built: the sheet keeps its text.
    Hits(SheetKind::Area).clear();
    SetStatusText(QString());
  }
  // Each message is shown in its own modal box while the window is hidden, then the error, if
  // there is one.
  for (const QString &message : sheet.messages) ShowMessageDlg(message, MsgDlgType::Information, mbOKOnly);
  if (!sheet.error.isEmpty()) ShowMessageDlg(sheet.error, MsgDlgType::Error, mbOKOnly);
  // Placed near the page control only for the first area sheet. An invalid rectangle skips the
  // placing but still counts as placed.
  if (!areaSheetPlaced_) {
    areaSheetPlaced_ = true;
    if (pageControlOnScreen.isValid()) PlaceWindow(this, pageControlOnScreen.topLeft() + QPoint(40, 60), size());
  }
  shown_ = SheetKind::Area;
  title_ = kAreaTitle;
  SetCaption();
  ClearSelectionHighlight();
  show();
  BringToFront();
}

void SheetWindow::RestoreSheets(const QString &awardSheet, const QString &areaSheet) {
  SetSheetText(SheetKind::Award, awardSheet);
  SetSheetText(SheetKind::Area, areaSheet);
}

void SheetWindow::SetSheetText(SheetKind kind, const QString &text) {
  SheetEdit *sheet = kind == SheetKind::Award ? awardSheet_ : areaSheet_;
  QString lines = text;
  // CR LF pairs become single line feeds before the text goes into the sheet.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  {
    // Drawing is held only while the text is replaced; the brace ends the hold before the hits are
    // cleared.
    DrawingSuspended still(sheet);
    sheet->ReplaceText(lines, SheetTextColour(FontOf(kind).Color));
  }
  // The hits belong to the old text, so they are dropped.
  Hits(kind).clear();
  SetStatusText(QString());
}

void SheetWindow::ToggleSheetWindow() {
  if (isVisible()) {
    // With the award sheet on screen and an area sheet that has text, the toggle switches to the
    // area sheet; otherwise it hides the window.
    if (!awardSheet_->isHidden() && HasLines(areaSheet_)) {
      shown_ = SheetKind::Area;
      ShowSheetOfKind();
      // Set after ShowSheetOfKind, so the caption uses kAreaTitle and not the name ShowSheetOfKind
      // set.
      title_ = kAreaTitle;
      SetCaption();
      BringToFront();
    } else {
      hide();
    }
    return;
  }
  // Opening prefers the award sheet, then the area sheet; with both empty, the previous kind
  // stays.
  if (HasLines(awardSheet_)) {
    shown_ = SheetKind::Award;
    title_ = kAwardTitle;
  } else if (HasLines(areaSheet_)) {
    shown_ = SheetKind::Area;
    title_ = kAreaTitle;
  }
  SetCaption();
  show();
  BringToFront();
}

// ---- state ------------------------------------------------------------------------------

SheetEdit *SheetWindow::VisibleSheet() const { return shown_ == SheetKind::Award ? awardSheet_ : areaSheet_; }

QString SheetWindow::StatusText() const { return statusText_->text(); }

void SheetWindow::SetStatusText(const QString &text) { statusText_->setText(text); }

void SheetWindow::SetCaption() { setWindowTitle(ProgramCaption() + QStringLiteral("    ") + title_); }

void SheetWindow::Beep() {
  QApplication::beep();
  // The beeped signal lets other objects react to the beep.
  emit beeped();
}

// ---- showing ------------------------------------------------------------------------------

void SheetWindow::showEvent(QShowEvent *event) {
  // Every change from hidden to visible; not a restore from the task bar.
  if (!event->spontaneous()) {
    // Done on every programmatic show, before the base handler, and the window is then kept on the
    // screen.
    PrepareShownSheet();
    FitToScreen(this);
  }
  QMainWindow::showEvent(event);
  // The helper that carries a transfer to Turbo HAMLOG and Dralo starts now, in the
  // background, so that the first transfer does not wait for wine.
  peerSession_->Start(peerOptions_);
}

void SheetWindow::PrepareShownSheet() {
  // The check marks are copied from the settings, which the menu toggles change directly.
  caseSensitive_->setChecked(settings_.caseSensitiveFind);
  halfWidthKana_->setChecked(settings_.halfWidthKana);
  removeBarAndSpace_->setChecked(settings_.removeBarAndSpace);
  // The window always opens on a sheet, never on the preview.
  previewBar_->hide();
  previewPage_->hide();
  ShowSheetOfKind();
  SheetEdit *sheet = VisibleSheet();
  // A new cursor at position 0 puts the caret at the start and drops any selection.
  QTextCursor start(sheet->document());
  sheet->setTextCursor(start);
  ClearSelectionHighlight();
  SetStatusText(QString());
  // Editing is switched off on every show, whatever it was when the window was hidden.
  editing_->setChecked(false);
  sheet->SetSheetReadOnly(true);
}

// The sheet of the current kind shown, the other hidden, the title, the caption and
// the window's font from the mode's record (the style chosen in the font dialog stays).
void SheetWindow::ShowSheetOfKind() {
  SheetEdit *shown = VisibleSheet();
  SheetEdit *other = shown_ == SheetKind::Award ? areaSheet_ : awardSheet_;
  other->hide();
  shown->show();
  title_ = shown_ == SheetKind::Award ? kAwardTitle : kAreaTitleShown;
  SetCaption();
  const SheetFontRecord &record = FontOf(shown_);
  windowFont_ = SheetFontOfRecord(record, windowFont_);
  // The record's colour is applied to all of the sheet's text by ApplyWindowFont.
  windowColour_ = record.Color;
  ApplyWindowFont(shown);
}

// The sheet takes the window's font: its default format and all of its text; the
// highlights stay.
void SheetWindow::ApplyWindowFont(SheetEdit *sheet) {
  DrawingSuspended still(sheet);
  sheet->SetSheetFont(windowFont_);
  QTextCursor all(sheet->document());
  all.select(QTextCursor::Document);
  QTextCharFormat colour;
  colour.setForeground(SheetTextColour(windowColour_));
  // Only the foreground is merged, which is why the yellow find backgrounds survive.
  all.mergeCharFormat(colour);
}

// ---- font ---------------------------------------------------------------------------------

void SheetWindow::ChooseFont() {
  QFontDialog dialog(windowFont_, this);
  dialog.setObjectName("FontDialog1");
  // The non-native dialog is used so that its button box can be found and an Apply button added.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
    QPushButton *apply = buttons->addButton(QDialogButtonBox::Apply);
    apply->setText(QStringLiteral("適用"));
    // Apply puts the font on the visible sheet and into windowFont_, without storing it in the
    // settings.
    connect(apply, &QPushButton::clicked, this, [this, &dialog] { ApplyDialogFont(dialog.currentFont()); });
  }
  SheetEdit *sheet = VisibleSheet();
  if (dialog.exec() == QDialog::Accepted) {
    windowFont_ = dialog.selectedFont();
    ApplyWindowFont(sheet);
    // Only an accepted font is stored into the record of the shown kind.
    StoreSheetFont(windowFont_, FontOf(shown_));
  } else {
    // On cancel the sheet gets windowFont_ again, which holds the last applied font if Apply was
    // pressed; the record stays unchanged.
    ApplyWindowFont(sheet);
  }
}

void SheetWindow::ApplyDialogFont(const QFont &font) {
  windowFont_ = font;
  ApplyWindowFont(VisibleSheet());
}

// ---- keys, mouse and zoom ------------------------------------------------------------------

void SheetWindow::SheetKeyPressed(SheetEdit *sheet, QKeyEvent *event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Every key other than F3 goes to SheetShortcut.
  if (event->key() != Qt::Key_F3) {
    SheetShortcut(sheet, event);
    return;
  }
  // Alt+F3 and Ctrl+F3 do nothing; Shift is passed to StepToHit as a flag.
  if (mods & (Qt::AltModifier | Qt::ControlModifier)) return;
  const QStringList &entries = VisibleHits();
  // With no hits F3 is not accepted and goes on to the sheet.
  if (entries.isEmpty()) return;
  event->accept();
  const std::vector<SheetHit> hits = HitsFromEntries(entries);
  SheetEdit *shown = VisibleSheet();
  QTextCursor cursor = shown->textCursor();
  // characterCount includes the final paragraph separator, so one is subtracted to get the text
  // length.
  const int textLength = shown->document()->characterCount() - 1;
  const auto step = StepToHit(hits, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                              mods & Qt::ShiftModifier, textLength);
  if (!step) return;
  cursor.setPosition(step->selection.start);
  cursor.setPosition(step->selection.start + step->selection.length, QTextCursor::KeepAnchor);
  shown->setTextCursor(cursor);
  if (step->beep) Beep();
  shown->ensureCursorVisible();
  // The status shows the 1-based hit number: the third of 5 hits passes 3 and 5 to StepStatusText.
  SetStatusText(StepStatusText(StatusText(), step->index + 1, static_cast<int>(hits.size())));
}

void SheetWindow::SheetShortcut(SheetEdit *sheet, QKeyEvent *event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Ctrl+F needs Ctrl alone; Ctrl+A is taken with other modifiers as well.
  const bool ctrlOnly = (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::ShiftModifier));
  if (ctrlOnly && event->key() == Qt::Key_F) {
    // The search opens only when the sheet holds more than blanks.
    if (HasMoreThanBlanks(sheet->toPlainText())) OpenSearch();
  } else if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_A) {
    sheet->selectAll();
  }
  // Both keys go on to the control as well.
}

void SheetWindow::SelectWordAtCaret(SheetEdit *sheet) {
  if (!sheet) return;
  QTextCursor cursor = sheet->textCursor();
  const int p = cursor.selectionStart();
  const QTextBlock line = sheet->document()->findBlock(p);
  if (!line.isValid()) return;
  const QString t = line.text();
  const int c = p - line.position();
  int f = 0;
  while (c + f < t.size() && !IsSeparator(t[c + f])) ++f;
  int b = 0;
  while (c - b - 1 >= 0 && !IsSeparator(t[c - b - 1])) ++b;
  // The selection is left alone only when the caret is at the word's start and exactly f
  // characters are already selected.
  if (b > 0 || cursor.selectionEnd() - cursor.selectionStart() != f) {
    cursor.setPosition(p - b);
    cursor.setPosition(p + f, QTextCursor::KeepAnchor);
    sheet->setTextCursor(cursor);
  }
}

void SheetWindow::ShowZoomAfterWheel(SheetEdit *sheet) { SetStatusText(ZoomStatusText(sheet)); }

void SheetWindow::ZoomIn() {
  SheetEdit *sheet = VisibleSheet();
  // SetZoomPercent receives the stepped value; any limit is up to SheetEdit.
  sheet->SetZoomPercent(sheet->ZoomPercent() + SheetEdit::kZoomStep);
  SetStatusText(ZoomStatusText(sheet));
}

void SheetWindow::ZoomOut() {
  SheetEdit *sheet = VisibleSheet();
  sheet->SetZoomPercent(sheet->ZoomPercent() - SheetEdit::kZoomStep);
  SetStatusText(ZoomStatusText(sheet));
}

void SheetWindow::ZoomReset() {
  SheetEdit *sheet = VisibleSheet();
  sheet->SetZoomPercent(100);
  SetStatusText(ZoomStatusText(sheet));
}

// ---- context menu ---------------------------------------------------------------------------

void SheetWindow::OpenSheetMenu(SheetEdit *sheet, const QPoint &globalPos) {
  // The sheet and the point are kept so that ReopenPopupMenu can show the menu again in the same
  // place.
  popupComponent_ = sheet;
  lastPopupPos_ = globalPos;
  const QTextCursor cursor = sheet->textCursor();
  const bool selection = cursor.hasSelection();
  const bool readOnly = sheet->isReadOnly();
  const QString text = sheet->toPlainText();
  const bool trimmed = HasMoreThanBlanks(text);
  const QMimeData *clip = QApplication::clipboard()->mimeData();
  undo_->setEnabled(sheet->document()->isUndoAvailable() && !readOnly);
  // The editing items need a selection and an editable sheet.
  for (QAction *item : {cut_, delete_, fullWidth_, halfWidth_, upper_, lower_})
    item->setEnabled(selection && !readOnly);
  copy_->setEnabled(selection);
  paste_->setEnabled(clip && clip->hasText() && !readOnly);
  selectAll_->setEnabled(!text.isEmpty());
  taggedCopy_->setEnabled(selection);
  // Find, editing and the lookups need more than blanks in the sheet.
  for (QAction *item : {find_, editing_, webLookup_, mapLookup_}) item->setEnabled(trimmed);
  editing_->setChecked(!readOnly);
  menu_->popup(globalPos);
}

void SheetWindow::UpdateMenuChecks() {
  caseSensitive_->setChecked(settings_.caseSensitiveFind);
  halfWidthKana_->setChecked(settings_.halfWidthKana);
  removeBarAndSpace_->setChecked(settings_.removeBarAndSpace);
  // The print preview is offered only when the visible sheet holds more than blanks.
  printPreview_->setEnabled(HasMoreThanBlanks(VisibleSheet()->toPlainText()));
}

// The menu opens again where it was, showing the changed check mark.
void SheetWindow::ReopenPopupMenu() {
  // Deferred to the next pass of the event loop, after the closing menu has finished with the
  // triggered action.
  QTimer::singleShot(0, this, [this] { menu_->popup(lastPopupPos_); });
}

void SheetWindow::ToggleCaseSensitiveFind() {
  settings_.caseSensitiveFind = !settings_.caseSensitiveFind;
  caseSensitive_->setChecked(settings_.caseSensitiveFind);
  ReopenPopupMenu();
}

void SheetWindow::ToggleEditing() {
  SheetEdit *sheet = VisibleSheet();
  // The new state is the opposite of the current one: a read-only sheet becomes editable and the
  // check mark goes on.
  const bool allow = sheet->isReadOnly();
  sheet->SetSheetReadOnly(!allow);
  editing_->setChecked(allow);
}

// ---- find -------------------------------------------------------------------------------------

void SheetWindow::ClearSelectionHighlight() {
  QTextCursor cursor = VisibleSheet()->textCursor();
  if (!cursor.hasSelection()) return;
  QTextCharFormat background;
  // Whitening the whole selection is how the yellow marks are removed: callers select all first.
  background.setBackground(QColor(255, 255, 255));
  cursor.mergeCharFormat(background);
}

int SheetWindow::FindAllInSheet(const QString &word) {
  SheetEdit *sheet = VisibleSheet();
  QStringList &list = VisibleHits();
  // Only the viewport's drawing is held, so all marks appear in one repaint.
  DrawingSuspended still(sheet->viewport());
  list.clear();
  const std::vector<SheetHit> hits = ::FindAllInSheet(sheet->toPlainText(), word, settings_.caseSensitiveFind);
  QTextCursor mark(sheet->document());
  QTextCharFormat yellow;
  yellow.setBackground(QColor(255, 255, 0));
  // The marks form one edit block, so a single undo step removes all of them.
  mark.beginEditBlock();
  for (const SheetHit &hit : hits) {
    mark.setPosition(hit.start);
    mark.setPosition(hit.start + hit.length, QTextCursor::KeepAnchor);
    mark.mergeCharFormat(yellow);
  }
  mark.endEditBlock();
  // The hits are kept as string entries; F3 and RunSheetSearch turn them back with
  // HitsFromEntries.
  list = HitEntries(hits);
  if (!hits.empty()) {
    QTextCursor caret = sheet->textCursor();
    // The caret ends at the start of the last hit; without hits it collapses to the start of the
    // selection.
    caret.setPosition(hits.back().start);
    sheet->setTextCursor(caret);
  } else {
    QTextCursor caret = sheet->textCursor();
    caret.setPosition(caret.selectionStart());
    sheet->setTextCursor(caret);
  }
  return static_cast<int>(hits.size());
}

void SheetWindow::RunSheetSearch(const QString &word) {
  SheetEdit *sheet = VisibleSheet();
  {
    DrawingSuspended still(sheet->viewport());
    // Selecting all before whitening clears the earlier marks across the whole sheet.
    sheet->selectAll();
    ClearSelectionHighlight();
  }
  int n = 0;
  if (!word.isEmpty())
    n = FindAllInSheet(word);
  else
    VisibleHits().clear();  // no marks are left for F3 to step to
  QTextCursor cursor = sheet->textCursor();
  if (n > 0) {
    // The first hit is selected, replacing the caret FindAllInSheet left at the last hit.
    const SheetHit first = HitsFromEntries(VisibleHits()).front();
    cursor.setPosition(first.start);
    cursor.setPosition(first.start + first.length, QTextCursor::KeepAnchor);
  } else {
    cursor.setPosition(0);
  }
  sheet->setTextCursor(cursor);
  sheet->ensureCursorVisible();
  SetStatusText(FindStatusText(n, word));
  // It beeps only when nothing was found, including the empty word.
  if (n == 0) Beep();
}

void SheetWindow::CancelSheetSearch() {
  SheetEdit *sheet = VisibleSheet();
  // The caret and selection are saved and put back after the select-all used for whitening.
  const QTextCursor kept = sheet->textCursor();
  {
    DrawingSuspended still(sheet->viewport());
    sheet->selectAll();
    ClearSelectionHighlight();
    sheet->setTextCursor(kept);
  }
  VisibleHits().clear();
  SetStatusText(QString());
}

void SheetWindow::OpenSearch() {
  // A dialog set in searchDialog_ is used first; otherwise the window makes its own once and keeps
  // it.
  SearchDialog *dialog = searchDialog_;
  if (!dialog) {
    if (!ownSearchDialog_) ownSearchDialog_ = new SearchDialog(settings_, this);
    dialog = ownSearchDialog_;
  }
  dialog->ShowSheetSearch(this);
}

void SheetWindow::RefreshAwardSheet() {
  if (host_) host_->RebuildAwardSheet();
}

void SheetWindow::ClearSearchHistory() {
  // Both dialogs' lists and the stored history are emptied, so the next sheet search starts with
  // no history.
  for (SearchDialog *dialog : {searchDialog_, ownSearchDialog_})
    if (dialog) dialog->ClearWords();
  settings_.searchHistory.clear();
}

// ---- messages -----------------------------------------------------------------------------------

bool SheetWindow::event(QEvent *event) {
  // Menu items carry no status tips: the status bar keeps the find and zoom texts.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

#ifdef _WIN32
#include <windows.h>
bool SheetWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result) {
  // Turbo HAMLOG may answer a transfer by WM_COPYDATA: taken, answered 0, not used.
  auto *msg = static_cast<MSG *>(message);
  if (eventType == "windows_generic_MSG" && msg->message == WM_COPYDATA) {
    *result = 0;
    return true;
  }
  return QMainWindow::nativeEvent(eventType, message, result);
}
#endif
