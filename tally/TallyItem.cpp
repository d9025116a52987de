/*
 * Stores and renders the cells of tally rows. Each cell is either Shift-JIS text or a number with
 * a printf-style format, and it becomes text only on demand through CellText. CellText writes
 * integer formats with PutInteger and sends rates and unusual minutes to Format. ReadCell goes the
 * other way: it keeps a parsed number only when printing it again gives back the identical bytes.
 * FromReportRows uses ReadCell with each column's formats so that restored rows hold numbers
 * again, while ToReportRows decodes non-ASCII text from Shift-JIS.
 */
#include "TallyItem.h"

#include "Cp932.h"
#include "PlaceCode.h"
#include "WinApi.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

char *PutBlanks(char *out, int count) {
  while (count-- > 0) *out++ = ' ';
  return out;
}

// Keeps a whole part within int's range, e.g. 3e9 becomes INT_MAX, so Integer and TimeParts never
// return more than an int holds.
long long Clamp32(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v); }

// A number cell's text (ASCII) into `out`, which holds 64 bytes; returns the end, or
// null for the cells only a formatted print writes (rates, odd operating times).
char *PutNumberCell(const TallyCell &cell, char *out) {
  // The cast truncates toward zero: 12.9 gives 12, and -0.5 gives 0, which the blank formats below
  // then show as blanks.
  const long long whole = static_cast<long long>(cell.value);
  switch (cell.format) {
    case TallyFormat::Text:
      return out;
    case TallyFormat::Count6:
      return PutInteger(out, whole, 6);
    case TallyFormat::Count7:
      return PutInteger(out, whole, 7);
    case TallyFormat::Count6OrBlanks:
      return whole <= 0 ? PutBlanks(out, 6) : PutInteger(out, whole, 6);
    case TallyFormat::Count7OrBlanks:
      return whole <= 0 ? PutBlanks(out, 7) : PutInteger(out, whole, 7);
    case TallyFormat::Count7OrEmpty:
      // A negative value is still printed here; only exactly zero gives an empty text.
      return whole == 0 ? out : PutInteger(out, whole, 7);
    case TallyFormat::Time:
      // Minutes outside 0..99 need more than two characters or a sign, so null hands them to the
      // formatted print; hours 3 and minutes 5 give "     3:05".
      if (cell.minutes >= 0 && cell.minutes <= 99) {  // "%6lld:%02lld" without a formatted print
        out = PutInteger(out, whole, 6);
        *out++ = ':';
        *out++ = static_cast<char>('0' + cell.minutes / 10);
        *out++ = static_cast<char>('0' + cell.minutes % 10);
        return out;
      }
      return nullptr;
    case TallyFormat::Rate:
      return nullptr;
  }
  return out;
}

std::string CellText(const TallyCell &cell) {
  if (cell.format == TallyFormat::Text) return cell.text;
  char buffer[64];
  if (const char *end = PutNumberCell(cell, buffer)) return std::string(buffer, static_cast<size_t>(end - buffer));
  if (cell.format == TallyFormat::Rate) return Format("%7.2f", cell.value);
  // Reached only for minutes below 0 or above 99, which %02d prints as they are, e.g. 120 as
  // "120".
  return Format("%6lld:%02d", static_cast<long long>(cell.value), cell.minutes);
}

// The number of a cell's text in a format, when the format prints exactly that text.
bool ReadCell(const std::string &text, TallyFormat format, TallyCell &cell) {
  TallyCell candidate;
  candidate.format = format;
  if (format == TallyFormat::Rate) {
    // Rejects exponents and other forms strtod would accept before parsing; the round-trip check
    // below still decides.
    if (text.find_first_not_of(" -.0123456789") != std::string::npos) return false;
    candidate.value = std::strtod(text.c_str(), nullptr);
  } else if (format == TallyFormat::Time) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    candidate.value = Strtol32(std::string_view(text).substr(0, colon));
    candidate.minutes = Strtol32(std::string_view(text).substr(colon + 1));
  } else {
    candidate.value = Strtol32(text);
  }
  // The round trip makes sure a text is taken only when its format prints exactly those bytes;
  // "007" can never equal a six-wide print, so it stays text.
  if (CellText(candidate) != text) return false;
  // The caller's cell is written only on success, so a failed format leaves it untouched for the
  // next try.
  cell = candidate;
  return true;
}

// The number formats a column's cells take in the two lists, the likelier first.
struct NumberFormats {
  TallyFormat formats[2];
  int count;
};
// Columns not listed below TallyBandColumn get no formats, so FromReportRows always keeps them as
// text.
NumberFormats NumberFormatsOf(int column) {
  using F = TallyFormat;
  switch (column) {
    case TcNo:
      return {{F::Count6}, 1};
    case TcRate:
      return {{F::Rate}, 1};
    case 5:
      return {{F::Count6}, 1};  // 過日
    case 6:
      // A text of blanks can never match Count6, which always prints a digit, so only the second
      // format can take it.
      return {{F::Count6, F::Count6OrBlanks}, 2};  // 日数
    case TcTime:
      return {{F::Time}, 1};
    case TcCount:
      return {{F::Count7, F::Count7OrBlanks}, 2};
    default:
      // In band columns Count7OrEmpty is tried first, so "      5" is restored as Count7OrEmpty,
      // while "      0" fails it (it prints nothing) and becomes Count7.
      return column >= TallyBandColumn ? NumberFormats{{F::Count7OrEmpty, F::Count7}, 2} : NumberFormats{{}, 0};
  }
}

}  // namespace

// The digits are built in reverse from the magnitude. Taking the magnitude in unsigned arithmetic
// keeps LLONG_MIN from overflowing. For example, -42 at width 6 gives three blanks followed by
// "-42".
char *PutInteger(char *out, long long value, int width) {
  char digits[24];
  int n = 0;
  unsigned long long v =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) digits[n++] = '-';
  for (int pad = width - n; pad > 0; --pad) *out++ = ' ';
  while (n > 0) *out++ = digits[--n];
  return out;
}

std::string TallyItem::Text(int column) const { return CellText(Cell(column)); }

// The whole cell is reset so that no earlier number or format survives; the cell becomes Text.
void TallyItem::SetText(int column, std::string text) {
  TallyCell &cell = Cell(column);
  cell = TallyCell();
  cell.text = std::move(text);
}

void TallyItem::SetNumber(int column, double value, TallyFormat format) {
  TallyCell &cell = Cell(column);
  cell = TallyCell();
  cell.format = format;
  cell.value = value;
}

void TallyItem::SetTime(int column, long long hours, int minutes) {
  TallyCell &cell = Cell(column);
  cell = TallyCell();
  cell.format = TallyFormat::Time;
  cell.value = static_cast<double>(hours);
  cell.minutes = minutes;
}

// Mirrors what the shown text reads as. For the blank formats, zero or less gives 0. Count7OrEmpty
// gives 0 only for exactly 0, so -3 there returns -3.
long long TallyItem::Integer(int column) const {
  const TallyCell &cell = Cell(column);
  const long long whole = static_cast<long long>(cell.value);
  switch (cell.format) {
    case TallyFormat::Text:
      return Strtol32(cell.text);
    case TallyFormat::Count6OrBlanks:
    case TallyFormat::Count7OrBlanks:
    case TallyFormat::Count7OrEmpty:
      if (whole <= 0 && (whole == 0 || cell.format != TallyFormat::Count7OrEmpty)) return 0;
      [[fallthrough]];
    case TallyFormat::Count6:
    case TallyFormat::Count7:
    case TallyFormat::Time:
      return Clamp32(whole);
    case TallyFormat::Rate:
      // The printed text is read here so that rounding counts: 9.996 shows "  10.00" and yields
      // 10, not 9.
      return Strtol32(CellText(cell));  // the rounding may carry into it
  }
  return 0;
}

// Time cells with two-digit minutes are answered directly; every other cell, text cells included,
// is read back from its shown text.
bool TallyItem::TimeParts(int column, int &hours, int &minutes) const {
  const TallyCell &cell = Cell(column);
  if (cell.format == TallyFormat::Time && cell.minutes >= 0 && cell.minutes <= 99) {
    hours = static_cast<int>(Clamp32(static_cast<long long>(cell.value)));
    minutes = static_cast<int>(cell.minutes);
    return true;
  }
  return ReadOperatingTime(Text(column), hours, minutes);
}

bool ReadOperatingTime(const std::string &cell, int &hours, int &minutes) {
  const size_t colon = cell.find(':');
  if (colon == std::string::npos) return false;
  hours = Strtol32(std::string_view(cell).substr(0, colon));
  // Only two characters after the colon are read, so a shown "3:120" takes its minutes from "12".
  minutes = Strtol32(std::string_view(cell).substr(colon + 1, 2));
  return true;
}

bool IsKeptOutCaption(std::string_view caption) {
  const std::string_view trimmed = TrimBytes(caption);
  // The second test matches TotalRowCaption with its leading blanks trimmed away.
  return trimmed.empty() || trimmed == "\x8c\x76";
}

bool IsKeptOutItem(const TallyItem &item) {
  // A number caption ("%6d") is never blank.
  return !item.IsNumber(TcNo) && IsKeptOutCaption(item.cells[TcNo].text);
}

// A first vsnprintf pass writes into a 256-byte buffer. Longer output is printed again into a
// string sized n + 1 for the terminator and then trimmed to n. A negative result gives an empty
// string.
std::string Format(const char *format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The copy is needed because the first vsnprintf uses up args, and the second pass must start
  // from the first argument again.
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    out.clear();
  } else if (static_cast<size_t>(n) < sizeof buffer) {
    out.assign(buffer, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, copy);
    out.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  return out;
}

// Number cells are pure ASCII, so Latin-1 conversion is exact for them; text cells made only of
// ASCII bytes skip the Shift-JIS decode.
std::vector<QStringList> ToReportRows(const TallyItems &items) {
  std::vector<QStringList> rows;
  rows.reserve(items.size());
  for (const TallyItem &item : items) {
    QStringList row;
    row.reserve(TallyColumnCount);
    for (const TallyCell &cell : item.cells) {
      if (cell.format != TallyFormat::Text) {  // numbers are ASCII
        char buffer[64];
        if (const char *end = PutNumberCell(cell, buffer)) {
          row.append(QString::fromLatin1(buffer, end - buffer));
        } else {
          const std::string text = CellText(cell);
          row.append(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        }
        continue;
      }
      bool ascii = true;
      for (char ch : cell.text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
      row.append(ascii ? QString::fromLatin1(cell.text.data(), static_cast<qsizetype>(cell.text.size()))
                       : Cp932Decode(cell.text));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TallyItems FromReportRows(const std::vector<QStringList> &rows) {
  TallyItems items(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const QStringList &row = rows[r];
    // Row cells beyond TallyColumnCount are ignored, and missing ones stay empty text cells.
    for (int c = 0; c < TallyColumnCount && c < row.size(); ++c) {
      std::string text = Cp932Encode(row[c]);
      TallyCell &cell = items[r].cells[static_cast<size_t>(c)];
      bool number = false;
      const NumberFormats formats = NumberFormatsOf(c);
      // An empty text is never tried as a number, so it always stays text.
      for (int f = 0; !number && !text.empty() && f < formats.count; ++f)
        number = ReadCell(text, formats.formats[f], cell);
      if (!number) items[r].SetText(c, std::move(text));
    }
  }
  return items;
}
