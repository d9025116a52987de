/*
 * Splits a sheet text into printed pages by line count, gives each page's text range, and maps
 * Windows paper codes to QPageSize sizes. LineStartOffsets feeds PaginateByLines, whose offsets
 * PageCount and PageTextRange read. LinesPerPage supplies the line count the split uses.
 */
#include "SheetPages.h"

#include <algorithm>
#include <cmath>

std::vector<int> LineStartOffsets(const QString &text) {
  std::vector<int> starts;
  if (text.isEmpty()) return starts;
  starts.push_back(0);
  // Example: "ab\ncd\n" gives 0, 3 and 6; the start 6 is the empty line after the final break.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char('\n')) starts.push_back(static_cast<int>(i) + 1);
  return starts;
}

int LinesPerPage(double textHeight, double lineHeight) {
  // The negated comparisons also catch NaN, so a zero, negative or NaN height gives one line.
  if (!(lineHeight > 0) || !(textHeight > 0)) return 1;
  const double lines = std::floor(textHeight / lineHeight);
  // Example: textHeight 250 and lineHeight 12 give floor(20.83) = 20. The value is bounded to
  // 1..1000000 before the cast, so the int cannot overflow.
  return lines < 1 ? 1 : lines > 1e6 ? 1000000 : static_cast<int>(lines);
}

namespace {

bool IsBlank(const QString &text, int start, int end) {
  // Any unit at or below U+0020 counts as blank: spaces, tabs, CR and LF.
  for (int i = start; i < end; ++i)
    if (text[i].unicode() > 0x20) return false;
  return true;
}

}  // namespace

std::vector<int> PaginateByLines(const QString &text, int linesPerPage) {
  std::vector<int> offsets{0};
  const std::vector<int> starts = LineStartOffsets(text);
  if (starts.empty()) return offsets;
  const size_t perPage = static_cast<size_t>(std::max(linesPerPage, 1));
  // Example with 2 lines per page: "a\nb\nc\n" has starts 0, 2, 4, 6 and gives offsets 0, 4, 6,
  // two pages. "a\nb\n" gives 0, 4, 4 at first, and its empty last page is dropped below.
  for (size_t line = perPage; line < starts.size(); line += perPage) offsets.push_back(starts[line]);
  // From here offsets has at least two entries, 0 and the text size, so the size() - 2 below is
  // valid.
  offsets.push_back(static_cast<int>(text.size()));
  // Only the last page is tested; the page before a dropped one ends where it began.
  if (IsBlank(text, offsets[offsets.size() - 2], offsets.back())) offsets.pop_back();
  return offsets;
}

PageRange PageTextRange(const std::vector<int> &offsets, int index) {
  // An index outside 0..PageCount - 1 gives the empty range {0, 0}.
  if (index < 0 || static_cast<size_t>(index) + 1 >= offsets.size()) return {};
  const int start = offsets[static_cast<size_t>(index)];
  return PageRange{start, offsets[static_cast<size_t>(index) + 1] - start};
}

std::optional<QPageSize::PageSizeId> PageSizeForPaperCode(int code) {
  // Codes not listed, such as 44 to 65, give nullopt. Some sizes have two codes: 1 and 2, 9 and
  // 10, 3 and 17.
  switch (code) {
    case 1:
    case 2:
      return QPageSize::Letter;  // Letter, Letter Small
    case 3:
      return QPageSize::Tabloid;
    case 4:
      return QPageSize::Ledger;
    case 5:
      return QPageSize::Legal;
    case 6:
      return QPageSize::Statement;
    case 7:
      return QPageSize::Executive;
    case 8:
      return QPageSize::A3;
    case 9:
    case 10:
      return QPageSize::A4;  // A4, A4 Small
    case 11:
      return QPageSize::A5;
    case 12:
      return QPageSize::JisB4;  // B4 (JIS) 257 x 364 mm
    case 13:
      return QPageSize::JisB5;  // B5 (JIS) 182 x 257 mm
    case 14:
      return QPageSize::Folio;
    case 15:
      return QPageSize::Quarto;
    case 16:
      return QPageSize::Imperial10x14;
    case 17:
      return QPageSize::Tabloid;  // 11 x 17 in
    case 18:
      return QPageSize::Note;
    case 19:
      return QPageSize::Envelope9;
    case 20:
      return QPageSize::Envelope10;
    case 21:
      return QPageSize::Envelope11;
    case 22:
      return QPageSize::Envelope12;
    case 23:
      return QPageSize::Envelope14;
    case 24:
      return QPageSize::AnsiC;
    case 25:
      return QPageSize::AnsiD;
    case 26:
      return QPageSize::AnsiE;
    case 27:
      return QPageSize::EnvelopeDL;
    case 28:
      return QPageSize::EnvelopeC5;
    case 29:
      return QPageSize::EnvelopeC3;
    case 30:
      return QPageSize::EnvelopeC4;
    case 31:
      return QPageSize::EnvelopeC6;
    case 32:
      return QPageSize::EnvelopeC65;
    case 33:
      return QPageSize::EnvelopeB4;
    case 34:
      return QPageSize::EnvelopeB5;
    case 35:
      return QPageSize::EnvelopeB6;
    case 36:
      return QPageSize::EnvelopeItalian;
    case 37:
      return QPageSize::EnvelopeMonarch;
    case 38:
      return QPageSize::EnvelopePersonal;
    case 39:
      return QPageSize::FanFoldUS;
    case 40:
      return QPageSize::FanFoldGerman;
    case 41:
      return QPageSize::FanFoldGermanLegal;
    case 42:
      return QPageSize::B4;  // B4 (ISO) 250 x 353 mm
    case 43:
      return QPageSize::Postcard;  // Japanese postcard 100 x 148 mm
    case 66:
      return QPageSize::A2;
    case 69:
      return QPageSize::DoublePostcard;  // 200 x 148 mm
    case 70:
      return QPageSize::A6;
    case 71:
      return QPageSize::EnvelopeKaku2;
    case 72:
      return QPageSize::EnvelopeKaku3;
    case 73:
      return QPageSize::EnvelopeChou3;
    case 74:
      return QPageSize::EnvelopeChou4;
    case 88:
      return QPageSize::JisB6;
    default:
      return std::nullopt;
  }
}
