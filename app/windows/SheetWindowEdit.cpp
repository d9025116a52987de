// The sheet window's edit menu and tagged copy, sending a sheet line to Turbo HAMLOG,
// the clipboard and Dralo, and the web and map look-ups of a sheet word.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>

#include "ApplicationCursor.h"
#include "Cp932.h"
#include "SheetConvert.h"
#include "SheetEdit.h"
#include "SheetLookup.h"
#include "SheetTransfer.h"
#include "SheetWindow.h"
#include "TaggedCopy.h"
#include "TransferTargets.h"
#include "WinApi.h"

// ---- edit menu --------------------------------------------------------------------------------

// The control the menu was opened on; without one the item only beeps.
SheetEdit *SheetWindow::PopupSheet() {
  if (!popupComponent_) Beep();
  return popupComponent_;
}

void SheetWindow::Undo() {
  if (SheetEdit *sheet = PopupSheet()) sheet->undo();
}

void SheetWindow::Cut() {
  if (SheetEdit *sheet = PopupSheet()) sheet->cut();
}

void SheetWindow::Copy() {
  if (SheetEdit *sheet = PopupSheet()) sheet->copy();
}

void SheetWindow::Paste() {
  if (SheetEdit *sheet = PopupSheet()) sheet->paste();
}

void SheetWindow::Delete() {
  if (SheetEdit *sheet = PopupSheet()) sheet->textCursor().removeSelectedText();
}

void SheetWindow::SelectAll() {
  if (SheetEdit *sheet = PopupSheet()) sheet->selectAll();
}

// The selection is replaced by its converted form. The conversion works on the sheet's
// Unicode text: a character Shift-JIS lacks stays, and a failed conversion keeps the text.
void SheetWindow::ConvertSelection(SheetConversion kind) {
  SheetEdit *sheet = PopupSheet();
  if (!sheet) return;
  QTextCursor cursor = sheet->textCursor();
  if (!cursor.hasSelection()) return;
  const QString converted = ConvertSheetText(cursor.selectedText(), kind);
  if (converted == cursor.selectedText()) return;
  cursor.insertText(converted);
  sheet->setTextCursor(cursor);
}

void SheetWindow::CopyTagged() {
  SheetEdit *sheet = PopupSheet();
  if (!sheet) return;
  QApplication::clipboard()->setText(EscapeHtmlForTaggedCopy(sheet->textCursor().selectedText()));
}

// ---- sending a sheet line -----------------------------------------------------------------------

void SheetWindow::ToggleHalfWidthKana() {
  settings_.halfWidthKana = !settings_.halfWidthKana;
  halfWidthKana_->setChecked(settings_.halfWidthKana);
  ReopenPopupMenu();
}

void SheetWindow::ToggleRemoveBarAndSpace() {
  settings_.removeBarAndSpace = !settings_.removeBarAndSpace;
  removeBarAndSpace_->setChecked(settings_.removeBarAndSpace);
  ReopenPopupMenu();
}

// The line under the caret of the award / road-station sheet goes, as the filled Remarks
// template, to Turbo HAMLOG, the clipboard, the history edits and Dralo. A refused line
// changes nothing (the clipboard keeps what it held), and the history edits are written
// only when a target took the text.
void SheetWindow::TransferSheetLine(bool stationMoves) {
  const bool shift = CurrentModifierKeys().shift;
  if (shown_ == SheetKind::Area || !host_) return;
  SheetTransferSettings settings = host_->TransferSettings();
  settings.convHankaku = settings_.halfWidthKana;
  settings.noneSpace = settings_.removeBarAndSpace;

  const QTextCursor caret = awardSheet_->textCursor();
  const QTextBlock line = awardSheet_->document()->findBlock(caret.selectionStart());
  if (!line.isValid()) return;
  const QTextBlock next = line.next();
  const auto texts =
      BuildSheetTransfer(line.text(), next.isValid() ? next.text() : QString(), settings, stationMoves, shift);
  if (!texts) return;

  SheetTransferTargets targets = host_->TransferTargets();
#ifdef _WIN32
  targets.sheetWindow = static_cast<std::uintptr_t>(winId());
#endif
  SheetTransferOutcome outcome;
  {
    WaitCursor hourglass(ApplicationCursor());
    outcome = DeliverSheetTransfer(*texts, targets, PeerMessenger(peerOptions_, PeerSession()));
  }
  if (outcome.clipboardText) QApplication::clipboard()->setText(*outcome.clipboardText);
  host_->TransferTaken(outcome.history1, outcome.history2);
  ShowTransferNotice(outcome.statusText);
}

// A transfer's notice (a peer that did not answer, a text that may not have arrived)
// speaks of that transfer only: the next transfer with nothing to report puts back what
// the status bar showed before it, unless something else has taken its place since.
void SheetWindow::ShowTransferNotice(const QString &notice) {
  const bool noticeShown = !transferNotice_.isEmpty() && StatusText() == transferNotice_;
  if (!notice.isEmpty()) {
    if (!noticeShown) statusBeforeNotice_ = StatusText();
    transferNotice_ = notice;
    SetStatusText(notice);
    return;
  }
  if (noticeShown) SetStatusText(statusBeforeNotice_);
  transferNotice_.clear();
  statusBeforeNotice_.clear();
}

// ---- web and map look-ups -------------------------------------------------------------------------

// The selection of the shown sheet, or else the word at its caret, looked up with the
// web-search or the map template; a call sign in it always goes to the web search.
void SheetWindow::LookUp(bool mapItem) {
  lookupWord_.clear();
  SheetEdit *sheet = VisibleSheet();
  const QTextCursor cursor = sheet->textCursor();
  QString captured;
  if (cursor.hasSelection()) {
    captured = cursor.selectedText();
    captured.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  } else {
    const QTextBlock line = sheet->document()->findBlock(cursor.position());
    if (line.isValid()) captured = LookupWordAtCaret(line.text(), cursor.position() - line.position());
  }
  const QString callSign = host_ ? host_->CallSignPattern() : CallPickupSettings().pattern;
  const SheetLookup lookup = ChooseSheetLookup(captured, mapItem, callSign);
  lookupWord_ = Cp932Encode(lookup.word);
  if (lookup.which == LookupTemplate::None || !host_) return;
  switch (host_->LookUpSheetWord(lookup.which, lookup.word)) {
    case WebLookupResult::NotAnAddress:
      SetStatusText(QStringLiteral(" 検索ｻｲﾄのｱﾄﾞﾚｽ (http:// または https://) を確認してください"));
      break;
    case WebLookupResult::NotStarted:
      SetStatusText(QStringLiteral(" ﾌﾞﾗｳｻﾞを起動できませんでした"));
      break;
    case WebLookupResult::NothingToLookUp:
    case WebLookupResult::Opened:
      break;
  }
}
