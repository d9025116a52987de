// Printing a sheet: the page split by line count, the paper of the printer choice and
// the print job's title. Pages are cut at the starts of sheet lines inside 15 mm
// margins; every page but the last holds the same number of lines. The window measures
// the lines that fit (its font on the printer) and lays out the margins.
#pragma once

#include <QPageSize>
#include <QString>
#include <optional>
#include <vector>

inline constexpr int SheetPageMarginMm = 15;
// The print job's title.
inline constexpr const char *SheetPrintJobTitle = "KESTOVA Document";

// The start of every line of a sheet text as the text document counts (a line break is
// one character): 0, then the position after each line break. An empty text has no
// line. A text ending in a line break has an empty last line.
std::vector<int> LineStartOffsets(const QString &text);

// Lines of lineHeight that fit into textHeight (the page less its margins, same unit);
// at least 1.
int LinesPerPage(double textHeight, double lineHeight);

// FPageOffsets: entry 0 is 0, entry k + 1 the start of page k + 1 (the start of line
// (k + 1) * linesPerPage), the last the end of the text; pages = entries - 1. A last
// page holding only blanks and line breaks is dropped, so a sheet whose lines fill
// whole pages gets no blank page after them. An empty (or blank) sheet gives the
// single entry 0: no page.
std::vector<int> PaginateByLines(const QString &text, int linesPerPage);
inline int PageCount(const std::vector<int> &offsets) {
  return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1;
}
// Start and length of page `index` (0-based) in the text.
struct PageRange {
  int start = 0;
  int length = 0;
};
PageRange PageTextRange(const std::vector<int> &offsets, int index);

// The paper of a Windows paper-size code (the device mode's dmPaperSize; 9 = A4) as
// QPageSize knows it; nullopt for a code without a counterpart here.
std::optional<QPageSize::PageSizeId> PageSizeForPaperCode(int code);
