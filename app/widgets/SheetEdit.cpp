#include "SheetEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWheelEvent>
#include <algorithm>

#include "SheetFont.h"

SheetEdit::SheetEdit(QWidget *parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setTabChangesFocus(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  // The text starts 30 pixels in from the left and the top of the sheet.
  document()->setDocumentMargin(30);
  setUndoRedoEnabled(true);
  SetSheetReadOnly(true);
}

void SheetEdit::SetSheetFont(const QFont &font) {
  sheetFont_ = font;
  ApplyFont();
}

QFont SheetEdit::ShownFont() const {
  QFont font = sheetFont_;
  const double points =
      sheetFont_.pointSizeF() > 0 ? sheetFont_.pointSizeF() : sheetFont_.pixelSize() * 72.0 / logicalDpiY();
  font.setPixelSize(ColumnPixelSize(sheetFont_, points * logicalDpiY() / 72.0 * ZoomPercent() / 100.0));
  return font;
}

void SheetEdit::ApplyFont() {
  // The window style sets a font on every widget; the sheet's text keeps its own.
  document()->setDefaultFont(ShownFont());
}

void SheetEdit::SetZoomPercent(int percent) {
  zoomPercent_ = std::clamp(percent, kZoomMin, kZoomMax);
  ApplyFont();
}

void SheetEdit::ReplaceText(const QString &text, const QColor &colour) {
  // A new plain text takes the character format at the caret, and after a find the caret
  // stands on a yellow mark: the caret goes to the start with a plain format first.
  setTextCursor(QTextCursor(document()));
  QTextCharFormat plain;
  plain.setForeground(colour);
  setCurrentCharFormat(plain);
  setPlainText(text);
  document()->clearUndoRedoStacks();
}

void SheetEdit::SetSheetReadOnly(bool readOnly) {
  setReadOnly(readOnly);
  if (readOnly) {
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->clearUndoRedoStacks();
  }
}

void SheetEdit::keyPressEvent(QKeyEvent *event) {
  event->ignore();
  emit keyDown(event);
  if (event->isAccepted()) return;
  event->accept();
  QTextEdit::keyPressEvent(event);
}

void SheetEdit::mouseDoubleClickEvent(QMouseEvent *event) {
  QTextEdit::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void SheetEdit::wheelEvent(QWheelEvent *event) {
  if (event->modifiers() & Qt::ControlModifier) {
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    if (steps != 0) SetZoomPercent(ZoomPercent() + steps * kZoomStep);
    event->accept();
  } else {
    QTextEdit::wheelEvent(event);
  }
  emit wheelTurned();
}

void SheetEdit::contextMenuEvent(QContextMenuEvent *event) {
  event->accept();
  emit contextPopup(event->globalPos());
}

void SheetEdit::changeEvent(QEvent *event) {
  QTextEdit::changeEvent(event);
  // A font or style change of the widget resets the document's font to the widget's.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) ApplyFont();
}

QString ZoomStatusText(const SheetEdit *sheet) {
  if (!sheet || sheet->ZoomDenominator() <= 0) return {};
  return QString::asprintf(" Zoom: %5.1f%%", 100.0 * sheet->ZoomNumerator() / sheet->ZoomDenominator());
}
