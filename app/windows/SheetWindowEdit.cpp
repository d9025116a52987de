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

#include "Cp932.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "MainWindow.h"
#include "OpenUrl.h"
#include "OtherPage.h"
#include "SettingsStore.h"
#include "SheetConvert.h"
#include "SheetEdit.h"
#include "SheetLookup.h"
#include "SheetTransfer.h"
#include "SheetWindow.h"
#include "TaggedCopy.h"
#include "TransferTargets.h"
#include "WaitCursor.h"
#include "WinApi.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_OtherPage.h"

// ---- edit menu --------------------------------------------------------------------------------

// The control the menu was opened on; without one the item only beeps.
SheetEdit *SheetWindow::PopupSheet() {
  if (!popupComponent_) Beep();
  return popupComponent_;
}

void SheetWindow::U1Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->undo();
}

void SheetWindow::T1Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->cut();
}

void SheetWindow::C2Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->copy();
}

void SheetWindow::P1Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->paste();
}

void SheetWindow::D1Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->textCursor().removeSelectedText();
}

void SheetWindow::A1Click() {
  if (SheetEdit *sheet = PopupSheet()) sheet->selectAll();
}

void SheetWindow::Z1Click() { ConvertSelection(SheetConversion::FullWidth); }
void SheetWindow::H1Click() { ConvertSelection(SheetConversion::HalfWidth); }
void SheetWindow::N25Click() { ConvertSelection(SheetConversion::Upper); }
void SheetWindow::S1Click() { ConvertSelection(SheetConversion::Lower); }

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

void SheetWindow::TTW1Click() {
  SheetEdit *sheet = PopupSheet();
  if (!sheet) return;
  QApplication::clipboard()->setText(EscapeHtmlForTaggedCopy(sheet->textCursor().selectedText()));
}

// ---- sending a sheet line -----------------------------------------------------------------------

void SheetWindow::N1HamlogRemarks1Click() { TransferSheetLine(true); }
void SheetWindow::N21Click() { TransferSheetLine(false); }

void SheetWindow::N91Click() {
  SheetOptions.HalfWidthKana = !SheetOptions.HalfWidthKana;
  N91->setChecked(SheetOptions.HalfWidthKana);
  ReopenPopupMenu();
}

void SheetWindow::N41Click() {
  SheetOptions.RemoveBarAndSpace = !SheetOptions.RemoveBarAndSpace;
  N41->setChecked(SheetOptions.RemoveBarAndSpace);
  ReopenPopupMenu();
}

// The line under the caret of the award / road-station sheet goes, as the filled Remarks
// template, to Turbo HAMLOG, the clipboard, the history edits and Dralo. A refused line
// changes nothing (the clipboard keeps what it held), and the history edits are written
// only when a target took the text.
void SheetWindow::TransferSheetLine(bool stationMoves) {
  const bool shift = CurrentModifierKeys().shift;
  if (SheetMode == 0 || !Form1) return;
  const Ui::FilesPage &files = *Form1->filesPage->ui();
  const Ui::OtherPage &other = *Form1->otherPage->ui();
  const Ui::ExtractPage &extract = *Form1->extractPage->ui();

  SheetTransferSettings settings;
  settings.remarksTemplate = files.Edit42->text();
  settings.awardSymbol = files.Edit_PK_0->text();
  settings.jccPrefix = files.CheckBox91->isChecked();
  settings.cwSuffix = files.CheckBox94->isChecked();
  settings.convHankaku = SheetOptions.HalfWidthKana;
  settings.noneSpace = SheetOptions.RemoveBarAndSpace;

  const QTextCursor caret = RichEdit1->textCursor();
  const QTextBlock line = RichEdit1->document()->findBlock(caret.selectionStart());
  if (!line.isValid()) return;
  const QTextBlock next = line.next();
  const auto texts =
      BuildSheetTransfer(line.text(), next.isValid() ? next.text() : QString(), settings, stationMoves, shift);
  if (!texts) return;

  SheetTransferTargets targets;
  targets.inhibitHamlog = files.CheckBox93->isChecked();
  targets.remarks1 = extract.RadioButton1->isChecked();
  targets.hamlogFolder = files.Edit37->text();
  targets.copyToClipboard = files.CheckBox90->isChecked();
  targets.cwToClipboard = files.CheckBox92->isChecked();
  targets.toDralo = files.CheckBox95->isChecked();
  targets.draloTitle = files.Edit45->text();
  targets.myCall = other.Edit_MyCALL->text();
#ifdef _WIN32
  targets.sheetWindow = static_cast<std::uintptr_t>(winId());
  targets.mainWindow = static_cast<std::uintptr_t>(Form1->winId());
#endif
  SheetTransferOutcome outcome;
  {
    WaitCursor hourglass;
    outcome = DeliverSheetTransfer(*texts, targets, PeerMessenger(PeerOptions, PeerSession()));
  }
  if (outcome.clipboardText) QApplication::clipboard()->setText(*outcome.clipboardText);
  if (outcome.history1) files.Edit43->setText(*outcome.history1);
  if (outcome.history2) files.Edit44->setText(*outcome.history2);
  if (!outcome.statusText.isEmpty()) SetStatusText(outcome.statusText);
}

// ---- web and map look-ups -------------------------------------------------------------------------

void SheetWindow::AQTH1Click() { LookUp(false); }
void SheetWindow::B1Click() { LookUp(true); }

// The selection of the shown sheet, or else the word at its caret, looked up with the
// web-search or the map template; a call sign in it always goes to the web search.
void SheetWindow::LookUp(bool mapItem) {
  WebSearchWord.clear();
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
  const SheetLookup lookup = ChooseSheetLookup(captured, mapItem, CallPickupPatternF);
  WebSearchWord = Cp932Encode(lookup.word);
  if (lookup.which == LookupTemplate::None || !Form1) return;
  const Ui::OtherPage &other = *Form1->otherPage->ui();
  const QString urlTemplate = lookup.which == LookupTemplate::Map ? other.Edit17->text() : other.Edit16->text();
  if (urlTemplate.trimmed().isEmpty()) return;
  const auto url = BuildLookupUrl(urlTemplate, lookup.word);
  if (!url) {
    SetStatusText(QStringLiteral(" 検索ｻｲﾄのｱﾄﾞﾚｽ (http:// または https://) を確認してください"));
    return;
  }
  if (!OpenWebUrl(*url, UrlOpener)) SetStatusText(QStringLiteral(" ﾌﾞﾗｳｻﾞを起動できませんでした"));
}
