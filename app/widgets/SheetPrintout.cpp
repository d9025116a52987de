/*
 * Prints a sheet from a private copy of its document. The constructor clones the document and
 * recolours its text, and Paginate lays the copy out for one printer and stores the page offsets.
 * DrawPage then paints one page with those offsets, so it must come after Paginate on the same
 * printer. PrintOrder builds the sequence of page numbers, and PrintSheetPages draws them in that
 * sequence.
 */
#include "SheetPrintout.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "SheetPages.h"

SheetPrintout::SheetPrintout(const QTextDocument &sheet, const QFont &font, const QColor &textColour)
    : doc_(sheet.clone()), font_(font), textColour_(textColour) {
  // The sheet's own margin is dropped here; textRect_ sets the printed margins instead.
  doc_->setDocumentMargin(0);
  QTextOption option = doc_->defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  doc_->setDefaultTextOption(option);
  // The text takes the sheet's colour; the highlights keep their backgrounds.
  QTextCursor all(doc_.get());
  all.select(QTextCursor::Document);
  QTextCharFormat colour;
  colour.setForeground(textColour_);
  // Merging sets only the foreground colour, so the find highlights keep their backgrounds.
  all.mergeCharFormat(colour);
}

SheetPrintout::~SheetPrintout() = default;

const std::vector<int> &SheetPrintout::Paginate(QPrinter &printer) {
  // Full-page mode makes printer coordinates start at the paper's edge, as paperRect does.
  printer.setFullPage(true);
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double dpiX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 96;
  const double dpiY = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : 96;
  // At 600 dpi a 15 mm margin gives trunc(354.3) = 354 dots.
  const double mx = std::trunc(dpiX * SheetPageMarginMm / 25.4);
  const double my = std::trunc(dpiY * SheetPageMarginMm / 25.4);
  // What the printer cannot print at the paper's edges.
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Point);
  const QMarginsF unprintable = layout.minimumMargins();
  const double offX = unprintable.left() * dpiX / 72.0;
  const double offY = unprintable.top() * dpiY / 72.0;
  // Only the left and top margins grow to the unprintable area; the right and bottom ones stay at
  // the fixed margin.
  const double left = std::max(mx, offX), top = std::max(my, offY);
  textRect_ = QRectF(QPointF(left, top), QPointF(paper.width() - mx, paper.height() - my));

  // At the printer's resolution the font's rounding is far below a dot.
  QFont font = font_;
  // A pixel-sized font is converted to points at 96 dpi (16 px gives 12 pt) so that it scales to
  // the printer's resolution.
  if (font_.pointSizeF() <= 0) font.setPointSizeF(font_.pixelSize() * 72.0 / 96.0);
  // The paint device is set before the font and the width, so the layout measures with printer
  // metrics.
  doc_->documentLayout()->setPaintDevice(&printer);
  doc_->setDefaultFont(font);
  doc_->setTextWidth(textRect_.width());

  // The first line's height is taken for every line, since without wrapping each block is one
  // line.
  const double lineHeight = doc_->documentLayout()->blockBoundingRect(doc_->firstBlock()).height();
  linesPerPage_ = ::LinesPerPage(textRect_.height(), lineHeight);
  offsets_ = PaginateByLines(doc_->toPlainText(), linesPerPage_);
  return offsets_;
}

void SheetPrintout::DrawPage(QPainter &painter, int index) const {
  const PageRange range = PageTextRange(offsets_, index);
  if (range.length <= 0) return;
  QAbstractTextDocumentLayout *layout = doc_->documentLayout();
  const QTextBlock first = doc_->findBlock(range.start);
  // The length minus 1 points at the page's last character, so the block that starts the next page
  // is left out.
  const QTextBlock last = doc_->findBlock(range.start + range.length - 1);
  const double top = layout->blockBoundingRect(first).top();
  // The bottom is capped at the text area's height, so nothing is drawn below the bottom margin.
  const double bottom = std::min(layout->blockBoundingRect(last).bottom(), top + textRect_.height());
  const QRectF clip(0, top, textRect_.width(), bottom - top);

  painter.save();
  // This shifts the page's first line to the top of the text area.
  painter.translate(textRect_.left(), textRect_.top() - top);
  painter.setClipRect(clip);
  QAbstractTextDocumentLayout::PaintContext context;
  // The lines that only touch the page's edges stay out of it altogether (the painter's
  // clip would hide them, but their text would still be in a PDF page).
  context.clip = clip.adjusted(0, 1, 0, -1);
  context.palette.setColor(QPalette::Text, textColour_);
  layout->draw(&painter, context);
  painter.restore();
}

// From 2 to 3 with 2 copies gives 2 3 2 3 collated and 2 2 3 3 uncollated.
std::vector<int> PrintOrder(int from, int to, int copies, bool collate) {
  std::vector<int> order;
  if (from < 1 || to < from || copies < 1) return order;
  if (collate) {
    for (int c = 0; c < copies; ++c)
      for (int p = from; p <= to; ++p) order.push_back(p);
  } else {
    for (int p = from; p <= to; ++p)
      for (int c = 0; c < copies; ++c) order.push_back(p);
  }
  return order;
}

bool PrintSheetPages(const SheetPrintout &printout, QPrinter &printer, const std::vector<int> &pageNumbers) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  bool first = true;
  for (int page : pageNumbers) {
    // The printer already holds a page when painting begins, so a new page is started only between
    // pages.
    if (!first) printer.newPage();
    first = false;
    printout.DrawPage(painter, page - 1);
  }
  // The result of end() reports whether the job was finished.
  return painter.end();
}
