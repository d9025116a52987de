// A sheet as printed pages (the printed document of the sheet window): the sheet's text
// with its colours and find highlights, in the sheet font without zoom, cut by line
// count at the starts of sheet lines inside margins of 15 mm, with no header, footer or
// page number. Every page but the last holds the same number of lines; a line wider
// than the paper is cut at the right margin.
//
// The same pages serve the print preview and the printer (a PDF file included).
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

class SheetPrintout {
 public:
  // `sheet` is copied as it is now; `font` and `textColour` are the sheet's.
  SheetPrintout(const QTextDocument &sheet, const QFont &font, const QColor &textColour);
  ~SheetPrintout();
  SheetPrintout(const SheetPrintout &) = delete;
  SheetPrintout &operator=(const SheetPrintout &) = delete;

  // Lays the text out for the printer's paper and resolution (the printer is switched to
  // full-page coordinates) and cuts the pages. Returns the page offsets: entry 0 is 0,
  // entry k + 1 the start of page k + 1, the last the end of the text; an empty or blank
  // sheet gives the single entry 0 (no page).
  const std::vector<int> &Paginate(QPrinter &printer);
  int Pages() const { return offsets_.empty() ? 0 : static_cast<int>(offsets_.size()) - 1; }
  int LinesPerPage() const { return linesPerPage_; }

  // Draws page `index` (0-based) with a painter active on the printer of the last
  // pagination.
  void DrawPage(QPainter &painter, int index) const;

 private:
  std::unique_ptr<QTextDocument> doc_;
  QFont font_;
  QColor textColour_;
  std::vector<int> offsets_{0};
  int linesPerPage_ = 1;
  QRectF textRect_;  // of the last pagination, in device pixels of the printer
};

// The page numbers (1-based) a print job prints, in order: from..to in `copies` copies,
// collated (1 2 3 1 2 3) or not (1 1 2 2 3 3). Empty for an empty range.
std::vector<int> PrintOrder(int from, int to, int copies, bool collate);

// Prints the pages in order, each on its own printer page. False when the printer does
// not start (nothing is printed then).
bool PrintSheetPages(const SheetPrintout &printout, QPrinter &printer, const std::vector<int> &pageNumbers);
