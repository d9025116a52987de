// One sheet of the sheet window (RichEdit1, RichEdit2): a read-only, unwrapped text view
// of a tally sheet that keeps its own font against the window style, zooms with
// CTRL + wheel, and reports its keys, double clicks, wheel turns and context-menu
// requests to the window, which owns their handlers.
#pragma once

#include <QColor>
#include <QFont>
#include <QTextEdit>

class SheetEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit SheetEdit(QWidget *parent = nullptr);

  // The sheet font at zoom 100 %; the text shows it scaled by the zoom ratio.
  void SetSheetFont(const QFont &font);
  const QFont &SheetFont() const { return sheetFont_; }
  // The font the text is drawn in now (zoom applied).
  QFont ShownFont() const;

  // The zoom ratio as the rich edit reports it: numerator / denominator, both 0 while the
  // sheet was never zoomed. CTRL + wheel steps it by 10 % between 10 % and 500 %.
  int ZoomNumerator() const { return zoomPercent_; }
  int ZoomDenominator() const { return zoomPercent_ > 0 ? 100 : 0; }
  void SetZoomPercent(int percent);
  int ZoomPercent() const { return zoomPercent_ > 0 ? zoomPercent_ : 100; }
  static constexpr int kZoomStep = 10, kZoomMin = 10, kZoomMax = 500;

  // The whole text replaced by `text` (LF line breaks) in plain characters of `colour`:
  // no format of the old text (a find mark) passes to the new one, the caret stands at
  // the start and the undo buffer is empty.
  void ReplaceText(const QString &text, const QColor &colour);

  // Read-only as the sheets are by default: the caret and keyboard selection still work
  // (a plain read-only text view would drop them). The undo buffer is cleared.
  void SetSheetReadOnly(bool readOnly);

 signals:
  // A key goes down; a handler that takes it accepts the event, otherwise the control
  // handles it too.
  void keyDown(QKeyEvent *event);
  // After the control's own double-click handling (its word selection).
  void doubleClicked();
  // After a wheel turn, scrolled or (with CTRL) zoomed.
  void wheelTurned();
  // The context menu is asked for at a screen position.
  void contextPopup(const QPoint &globalPos);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void ApplyFont();

  QFont sheetFont_;
  int zoomPercent_ = 0;  // 0: never zoomed
  int wheelRest_ = 0;    // wheel delta below one step, kept for the next turn
};

// " Zoom: %5.1f%%" of a sheet's zoom ratio; empty while it has none.
QString ZoomStatusText(const SheetEdit *sheet);
