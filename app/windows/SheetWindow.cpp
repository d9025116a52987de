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
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "AppCaption.h"
#include "AreaSheet.h"
#include "DrawingSuspended.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "ProgramMenu.h"
#include "SearchDialog.h"
#include "SettingsStore.h"
#include "SheetEdit.h"
#include "SheetFind.h"
#include "SheetFont.h"
#include "WindowPlacement.h"

std::string WebSearchWord;
bool AreaSheetPlaced = false;

namespace {

const QString kAwardTitle = QStringLiteral("アワード/道の駅 集計表");
const QString kAreaTitleShown = QStringLiteral("エリア別集計表");
const QString kAreaTitle = QStringLiteral("エリア別集計");

// Without the blanks and control characters at both ends.
bool HasMoreThanBlanks(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x20) return true;
  return false;
}

bool HasLines(const SheetEdit *sheet) { return !sheet->document()->isEmpty(); }

bool IsSeparator(QChar c) {
  return c == QChar(0x3000) || c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\n');
}

}  // namespace

SheetWindow::SheetWindow(QWidget *parent) : QMainWindow(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("Form2");
  // System menu and maximise, no minimise button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SheetTitle = kAwardTitle;
  SetCaption();
  resize(607, 397 + 19);  // design client area and the status bar
  BuildSheets();
  BuildPopupMenu();
  BuildPreview();
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &SheetWindow::Timer1Timer);
  printer_->setDocName(QStringLiteral("KESTOVA Document"));
  FormCreate();
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::BuildSheets() {
  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PanelControls = new QWidget(central);
  PanelControls->setObjectName("PanelControls");
  layout->addWidget(PanelControls);
  Panel2 = new QWidget(central);
  Panel2->setObjectName("Panel2");
  auto *sheets = new QVBoxLayout(Panel2);
  sheets->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panel2, 1);
  setCentralWidget(central);

  RichEdit1 = new SheetEdit(Panel2);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit2 = new SheetEdit(Panel2);
  RichEdit2->setObjectName("RichEdit2");
  for (int mode = 0; mode < 2; ++mode) {
    SheetEdit *sheet = mode ? RichEdit1 : RichEdit2;
    sheets->addWidget(sheet);
    // Until the window is shown, each sheet has the font of its own record.
    sheet->SetSheetFont(SheetFontOfRecord(SheetFontSettings[static_cast<size_t>(mode)]));
    connect(sheet, &SheetEdit::keyDown, this, [this, sheet](QKeyEvent *e) { RichEdit1KeyDown(sheet, e); });
    connect(sheet, &SheetEdit::doubleClicked, this, [this, sheet] { RichEdit1DblClick(sheet); });
    connect(sheet, &SheetEdit::wheelTurned, this, [this, sheet] { SheetZoomWheelProc(sheet); });
    connect(sheet, &SheetEdit::contextPopup, this,
            [this, sheet](const QPoint &at) { RichEdit1ContextPopup(sheet, at); });
  }
  RichEdit1->hide();
  windowFont_ = RichEdit2->SheetFont();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  statusText_ = new QLabel(StatusBar1);
  statusText_->setObjectName("StatusText");
  statusText_->setTextFormat(Qt::PlainText);
  StatusBar1->addWidget(statusText_, 1);
  setStatusBar(StatusBar1);
}

void SheetWindow::BuildPopupMenu() {
  PopupMenu4 = new ProgramMenu(this);
  PopupMenu4->setObjectName("PopupMenu4");
  PopupMenu4->setToolTipsVisible(true);
  auto add = [this](QAction *&item, const char *name, const QString &caption, void (SheetWindow::*handler)()) {
    item = PopupMenu4->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
  };
  add(N1HamlogRemarks1, "N1HamlogRemarks1", QStringLiteral("( &1 ) Hamlog Remarksへ 転記"),
      &SheetWindow::N1HamlogRemarks1Click);
  add(N21, "N21", QStringLiteral("( &2 )　   〃    (  移動しない局  )"), &SheetWindow::N21Click);
  add(N91, "N91", QStringLiteral("( &3 ) カナを半角にして転記  [設定]"), &SheetWindow::N91Click);
  add(N41, "N41", QStringLiteral("( &4 ) ーとｽﾍﾟｰｽを除き転記  [設定]"), &SheetWindow::N41Click);
  N41->setToolTip(QStringLiteral("/0～/9,/Pの直後のｽﾍﾟｰｽはSHIFTｷｰを押しながら転記したとき除去"));
  PopupMenu4->addSeparator();
  add(U1, "U1", QStringLiteral("( &U ) 元に戻す"), &SheetWindow::U1Click);
  PopupMenu4->addSeparator();
  add(T1, "T1", QStringLiteral("( &X ) 切り取り"), &SheetWindow::T1Click);
  add(C2, "C2", QStringLiteral("( &C ) コピー"), &SheetWindow::C2Click);
  add(P1, "P1", QStringLiteral("( &P ) 貼り付け"), &SheetWindow::P1Click);
  add(D1, "D1", QStringLiteral("( &D ) 削除"), &SheetWindow::D1Click);
  PopupMenu4->addSeparator();
  add(A1, "A1", QStringLiteral("( &A ) すべて選択"), &SheetWindow::A1Click);
  PopupMenu4->addSeparator();
  add(Z1, "Z1", QStringLiteral("( &Z ) 半角→全角"), &SheetWindow::Z1Click);
  add(H1, "H1", QStringLiteral("( &H ) 全角→半角"), &SheetWindow::H1Click);
  add(N25, "N25", QStringLiteral("( &B ) 小文字→大文字"), &SheetWindow::N25Click);
  add(S1, "S1", QStringLiteral("( &S ) 大文字→小文字"), &SheetWindow::S1Click);
  PopupMenu4->addSeparator();
  add(TTW1, "TTW1", QStringLiteral("( &T ) タグ付きコピー"), &SheetWindow::TTW1Click);
  PopupMenu4->addSeparator();
  add(popMenu_Find, "popMenu_Find", QStringLiteral("( &F ) 検索"), &SheetWindow::popMenu_FindClick);
  add(T2, "T2", QStringLiteral("( &D ) 大小文字区別 ( a A )  [設定]"), &SheetWindow::T2Click);
  add(N5, "N5", QStringLiteral("( &K ) 検索ヒストリ消去"), &SheetWindow::N5Click);
  PopupMenu4->addSeparator();
  add(popMenu_Edit, "popMenu_Edit", QStringLiteral("( &E ) 編集を許可する   [設定]"), &SheetWindow::popMenu_EditClick);
  PopupMenu4->addSeparator();
  add(F1, "F1", QStringLiteral("( &J ) フォント"), &SheetWindow::F1Click);
  add(ZoomIn1, "ZoomIn1", QStringLiteral("( &+ ) 拡大表示  (CTRL+ﾎｲｰﾙ)"), &SheetWindow::ZoomIn1Click);
  add(ZoomOut1, "ZoomOut1", QStringLiteral("( &- ) 縮小表示  (CTRL+ﾎｲｰﾙ)"), &SheetWindow::ZoomOut1Click);
  add(ZoomReset1, "ZoomReset1", QStringLiteral("( &0 ) 100%表示"), &SheetWindow::ZoomReset1Click);
  add(P3, "P3", QStringLiteral("( &P ) 印刷プレビュー"), &SheetWindow::P3Click);
  PopupMenu4->addSeparator();
  add(AQTH1, "AQTH1", QStringLiteral("( &W ) Web検索"), &SheetWindow::AQTH1Click);
  add(B1, "B1", QStringLiteral("( &M ) ﾏｯﾌﾟ検索"), &SheetWindow::B1Click);
  PopupMenu4->addSeparator();
  add(QPNG1, "QPNG1", QStringLiteral("( &Q ) PNGﾌｧｲﾙを作成する"), &SheetWindow::QPNG1Click);
  for (QAction *flag : {N91, N41, T2, popMenu_Edit}) flag->setCheckable(true);
  connect(PopupMenu4, &QMenu::aboutToShow, this, &SheetWindow::PopupMenu4Popup);
}

void SheetWindow::FormCreate() {
  // -1 = not placed yet: left / top follow the main window + 30, sizes keep the design.
  const QPoint mainPos = Form1 ? OuterGeometry(Form1).topLeft() : QPoint(0, 0);
  const int left = WindowSettings[2] == -1 ? mainPos.x() + 30 : WindowSettings[2];
  const int top = WindowSettings[3] == -1 ? mainPos.y() + 30 : WindowSettings[3];
  const int width = WindowSettings[4] == -1 ? this->width() : WindowSettings[4];
  const int height = WindowSettings[5] == -1 ? this->height() : WindowSettings[5];
  PlaceWindow(this, QPoint(left, top), QSize(width, height));
  KeepFittedToScreen(this);
  if (SheetWindowMaximized) OpenMaximized(this);
  WindowSettings[2] = left;
  WindowSettings[3] = top;
  WindowSettings[4] = width;
  WindowSettings[5] = height;
}

// ---- what the other windows call ------------------------------------------------------

void SheetWindow::BeginTally() {
  RichEdit1->clear();
  RichEdit2->clear();
  HitsOf(1).clear();
  HitsOf(0).clear();
  SheetMode = 1;
  SheetTitle = kAwardTitle;
  SetCaption();
}

void SheetWindow::ShowAwardSheet(const QString &text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  {
    DrawingSuspended still(RichEdit1);
    RichEdit1->setPlainText(lines);
    RichEdit1->document()->clearUndoRedoStacks();
  }
  SheetMode = 1;
  SheetTitle = kAwardTitle;
  HitsOf(1).clear();
  if (isVisible()) ShowSheetOfMode();
  SetSheetHighlight(0);
  show();
}

void SheetWindow::FinishTally(bool showSheet) {
  setVisible(showSheet);
  // The rebuilt sheet comes to the front, over the main window that ran the tally.
  if (showSheet) BringToFront();
}

void SheetWindow::BringToFront() {
  raise();
  activateWindow();
}

void SheetWindow::ShowAreaSheet(const AreaSheet &sheet, const QRect &pageControlOnScreen) {
  if (isVisible()) hide();
  HitsOf(0).clear();
  SetStatusText(QString());
  if (sheet.built) {
    DrawingSuspended still(RichEdit2);
    RichEdit1->hide();
    RichEdit2->show();
    RichEdit2->setPlainText(AreaSheetText(sheet.lines));
    RichEdit2->document()->clearUndoRedoStacks();
  }
  for (const QString &message : sheet.messages) ShowMessageDlg(message, MsgDlgType::Information, mbOKOnly);
  if (!sheet.error.isEmpty()) ShowMessageDlg(sheet.error, MsgDlgType::Error, mbOKOnly);
  if (!AreaSheetPlaced) {
    AreaSheetPlaced = true;
    if (pageControlOnScreen.isValid()) PlaceWindow(this, pageControlOnScreen.topLeft() + QPoint(40, 60), size());
  }
  SheetMode = 0;
  SheetTitle = kAreaTitle;
  SetCaption();
  HitsOf(0).clear();
  SetSheetHighlight(0);
  show();
  BringToFront();
}

void SheetWindow::ToggleSheetWindow() {
  if (isVisible()) {
    if (!RichEdit1->isHidden() && HasLines(RichEdit2)) {
      SheetMode = 0;
      ShowSheetOfMode();
      SheetTitle = kAreaTitle;
      SetCaption();
      BringToFront();
    } else {
      hide();
    }
    return;
  }
  if (HasLines(RichEdit1)) {
    SheetMode = 1;
    SheetTitle = kAwardTitle;
  } else if (HasLines(RichEdit2)) {
    SheetMode = 0;
    SheetTitle = kAreaTitle;
  }
  SetCaption();
  show();
  BringToFront();
}

// ---- state ------------------------------------------------------------------------------

SheetEdit *SheetWindow::VisibleSheet() const { return SheetMode ? RichEdit1 : RichEdit2; }

QStringList &SheetWindow::HitsOf(int sheetMode) {
  QStringList *list = sheetMode ? AwardSheetHits : AreaSheetHits;
  return list ? *list : ownHits_[sheetMode ? 1 : 0];
}

QStringList &SheetWindow::VisibleHits() { return HitsOf(SheetMode); }

QString SheetWindow::StatusText() const { return statusText_->text(); }

void SheetWindow::SetStatusText(const QString &text) { statusText_->setText(text); }

void SheetWindow::SetCaption() { setWindowTitle(ProgramCaption() + QStringLiteral("    ") + SheetTitle); }

void SheetWindow::Beep() {
  ++BeepCount;
  QApplication::beep();
}

// ---- showing ------------------------------------------------------------------------------

void SheetWindow::showEvent(QShowEvent *event) {
  // Every change from hidden to visible; not a restore from the task bar.
  if (!event->spontaneous()) {
    FormShow();
    FitToScreen(this);
  }
  QMainWindow::showEvent(event);
  // The helper that carries a transfer to Turbo HAMLOG and Dralo starts now, in the
  // background, so that the first transfer does not wait for wine.
  peerSession_->Start(PeerOptions);
}

void SheetWindow::FormShow() {
  T2->setChecked(SheetOptions.CaseSensitiveFind);
  N91->setChecked(SheetOptions.HalfWidthKana);
  N41->setChecked(SheetOptions.RemoveBarAndSpace);
  // The window always opens on a sheet, never on the preview.
  PanelControls->hide();
  PreviewPage->hide();
  ShowSheetOfMode();
  SheetEdit *sheet = VisibleSheet();
  QTextCursor start(sheet->document());
  sheet->setTextCursor(start);
  SetSheetHighlight(0);
  SetStatusText(QString());
  popMenu_Edit->setChecked(false);
  sheet->SetSheetReadOnly(true);
}

// The sheet of the current SheetMode shown, the other hidden, the title, the caption and
// the window's font from the mode's record (the style chosen in the font dialog stays).
void SheetWindow::ShowSheetOfMode() {
  SheetEdit *shown = VisibleSheet();
  SheetEdit *other = SheetMode ? RichEdit2 : RichEdit1;
  other->hide();
  shown->show();
  SheetTitle = SheetMode ? kAwardTitle : kAreaTitleShown;
  SetCaption();
  const SheetFontRecord &record = SheetFontSettings[SheetMode ? 1 : 0];
  windowFont_ = SheetFontOfRecord(record, windowFont_);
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
  all.mergeCharFormat(colour);
}

// ---- font ---------------------------------------------------------------------------------

void SheetWindow::F1Click() {
  QFontDialog dialog(windowFont_, this);
  dialog.setObjectName("FontDialog1");
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
    QPushButton *apply = buttons->addButton(QDialogButtonBox::Apply);
    apply->setText(QStringLiteral("適用"));
    connect(apply, &QPushButton::clicked, this, [this, &dialog] { FontDialog1Apply(dialog.currentFont()); });
  }
  SheetEdit *sheet = VisibleSheet();
  if (dialog.exec() == QDialog::Accepted) {
    windowFont_ = dialog.selectedFont();
    ApplyWindowFont(sheet);
    StoreSheetFont(windowFont_, SheetFontSettings[SheetMode ? 1 : 0]);
  } else {
    ApplyWindowFont(sheet);
  }
}

void SheetWindow::FontDialog1Apply(const QFont &font) {
  windowFont_ = font;
  ApplyWindowFont(VisibleSheet());
}

// ---- keys, mouse and zoom ------------------------------------------------------------------

void SheetWindow::RichEdit1KeyDown(SheetEdit *sheet, QKeyEvent *event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (event->key() != Qt::Key_F3) {
    RichEdit1KeyPress(sheet, event);
    return;
  }
  if (mods & (Qt::AltModifier | Qt::ControlModifier)) return;
  const QStringList &entries = VisibleHits();
  if (entries.isEmpty()) return;
  event->accept();
  const std::vector<SheetHit> hits = HitsFromEntries(entries);
  SheetEdit *shown = VisibleSheet();
  QTextCursor cursor = shown->textCursor();
  const int textLength = shown->document()->characterCount() - 1;
  const auto step = StepToHit(hits, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                              mods & Qt::ShiftModifier, textLength);
  if (!step) return;
  cursor.setPosition(step->selection.start);
  cursor.setPosition(step->selection.start + step->selection.length, QTextCursor::KeepAnchor);
  shown->setTextCursor(cursor);
  if (step->beep) Beep();
  shown->ensureCursorVisible();
  SetStatusText(StepStatusText(StatusText(), step->index + 1, static_cast<int>(hits.size())));
}

void SheetWindow::RichEdit1KeyPress(SheetEdit *sheet, QKeyEvent *event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrlOnly = (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::ShiftModifier));
  if (ctrlOnly && event->key() == Qt::Key_F) {
    if (HasMoreThanBlanks(sheet->toPlainText())) popMenu_FindClick();
  } else if ((mods & Qt::ControlModifier) && event->key() == Qt::Key_A) {
    sheet->selectAll();
  }
  // Both keys go on to the control as well.
}

void SheetWindow::RichEdit1DblClick(SheetEdit *sheet) { SelectWordAtDblClick(sheet); }

void SheetWindow::SelectWordAtDblClick(SheetEdit *sheet) {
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
  if (b > 0 || cursor.selectionEnd() - cursor.selectionStart() != f) {
    cursor.setPosition(p - b);
    cursor.setPosition(p + f, QTextCursor::KeepAnchor);
    sheet->setTextCursor(cursor);
  }
}

void SheetWindow::SheetZoomWheelProc(SheetEdit *sheet) { SetStatusText(ZoomStatusText(sheet)); }

void SheetWindow::ZoomIn1Click() {
  SheetEdit *sheet = VisibleSheet();
  sheet->SetZoomPercent(sheet->ZoomPercent() + SheetEdit::kZoomStep);
  SetStatusText(ZoomStatusText(sheet));
}

void SheetWindow::ZoomOut1Click() {
  SheetEdit *sheet = VisibleSheet();
  sheet->SetZoomPercent(sheet->ZoomPercent() - SheetEdit::kZoomStep);
  SetStatusText(ZoomStatusText(sheet));
}

void SheetWindow::ZoomReset1Click() {
  SheetEdit *sheet = VisibleSheet();
  sheet->SetZoomPercent(100);
  SetStatusText(ZoomStatusText(sheet));
}

// ---- context menu ---------------------------------------------------------------------------

void SheetWindow::RichEdit1ContextPopup(SheetEdit *sheet, const QPoint &globalPos) {
  popupComponent_ = sheet;
  lastPopupPos_ = globalPos;
  const QTextCursor cursor = sheet->textCursor();
  const bool selection = cursor.hasSelection();
  const bool readOnly = sheet->isReadOnly();
  const QString text = sheet->toPlainText();
  const bool trimmed = HasMoreThanBlanks(text);
  const QMimeData *clip = QApplication::clipboard()->mimeData();
  U1->setEnabled(sheet->document()->isUndoAvailable() && !readOnly);
  for (QAction *item : {T1, D1, Z1, H1, N25, S1}) item->setEnabled(selection && !readOnly);
  C2->setEnabled(selection);
  P1->setEnabled(clip && clip->hasText() && !readOnly);
  A1->setEnabled(!text.isEmpty());
  TTW1->setEnabled(selection);
  for (QAction *item : {popMenu_Find, popMenu_Edit, AQTH1, B1}) item->setEnabled(trimmed);
  popMenu_Edit->setChecked(!readOnly);
  PopupMenu4->popup(globalPos);
}

void SheetWindow::PopupMenu4Popup() {
  T2->setChecked(SheetOptions.CaseSensitiveFind);
  N91->setChecked(SheetOptions.HalfWidthKana);
  N41->setChecked(SheetOptions.RemoveBarAndSpace);
  P3->setEnabled(HasMoreThanBlanks(VisibleSheet()->toPlainText()));
}

// The menu opens again where it was, showing the changed check mark.
void SheetWindow::ReopenPopupMenu() {
  QTimer::singleShot(0, this, [this] { PopupMenu4->popup(lastPopupPos_); });
}

void SheetWindow::T2Click() {
  SheetOptions.CaseSensitiveFind = !SheetOptions.CaseSensitiveFind;
  T2->setChecked(SheetOptions.CaseSensitiveFind);
  ReopenPopupMenu();
}

void SheetWindow::popMenu_EditClick() {
  SheetEdit *sheet = VisibleSheet();
  const bool allow = sheet->isReadOnly();
  sheet->SetSheetReadOnly(!allow);
  popMenu_Edit->setChecked(allow);
}

// ---- find -------------------------------------------------------------------------------------

void SheetWindow::SetSheetHighlight(int mode) {
  QTextCursor cursor = VisibleSheet()->textCursor();
  if (!cursor.hasSelection()) return;
  QTextCharFormat background;
  background.setBackground(mode == 1 ? QColor(255, 255, 0) : QColor(255, 255, 255));
  cursor.mergeCharFormat(background);
}

int SheetWindow::FindAllInSheet(const QString &word) {
  SheetEdit *sheet = VisibleSheet();
  QStringList &list = VisibleHits();
  DrawingSuspended still(sheet->viewport());
  list.clear();
  const std::vector<SheetHit> hits = ::FindAllInSheet(sheet->toPlainText(), word, SheetOptions.CaseSensitiveFind);
  QTextCursor mark(sheet->document());
  QTextCharFormat yellow;
  yellow.setBackground(QColor(255, 255, 0));
  mark.beginEditBlock();
  for (const SheetHit &hit : hits) {
    mark.setPosition(hit.start);
    mark.setPosition(hit.start + hit.length, QTextCursor::KeepAnchor);
    mark.mergeCharFormat(yellow);
  }
  mark.endEditBlock();
  list = HitEntries(hits);
  if (!hits.empty()) {
    QTextCursor caret = sheet->textCursor();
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
    sheet->selectAll();
    SetSheetHighlight(0);
  }
  int n = 0;
  if (!word.isEmpty())
    n = FindAllInSheet(word);
  else
    VisibleHits().clear();  // no marks are left for F3 to step to
  QTextCursor cursor = sheet->textCursor();
  if (n > 0) {
    const SheetHit first = HitsFromEntries(VisibleHits()).front();
    cursor.setPosition(first.start);
    cursor.setPosition(first.start + first.length, QTextCursor::KeepAnchor);
  } else {
    cursor.setPosition(0);
  }
  sheet->setTextCursor(cursor);
  sheet->ensureCursorVisible();
  SetStatusText(FindStatusText(n, word));
  if (n == 0) Beep();
}

void SheetWindow::CancelSheetSearch() {
  SheetEdit *sheet = VisibleSheet();
  const QTextCursor kept = sheet->textCursor();
  {
    DrawingSuspended still(sheet->viewport());
    sheet->selectAll();
    SetSheetHighlight(0);
    sheet->setTextCursor(kept);
  }
  VisibleHits().clear();
  SetStatusText(QString());
}

void SheetWindow::popMenu_FindClick() {
  SearchDialog *dialog = Form3;
  if (!dialog) {
    if (!ownSearchDialog_) ownSearchDialog_ = new SearchDialog(this);
    dialog = ownSearchDialog_;
  }
  dialog->ShowSheetSearch(this);
}

void SheetWindow::N5Click() {
  for (SearchDialog *dialog : {Form3, ownSearchDialog_})
    if (dialog) dialog->ComboBox1->clear();
  SearchHistory.clear();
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
