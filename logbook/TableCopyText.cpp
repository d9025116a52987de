/*
 * Renders the tally and QSO lists as CP932 lines of fixed-width fields. Each cell is first turned
 * into a byte view: trimmed, or replaced by an empty mark. It is then padded to its column's
 * width, and the sign of that width chooses right or left alignment. TallyTableText joins a row's
 * fields through PutFields. QsoTableText writes straight into the output, so it adds the two-blank
 * separators and CR LF itself.
 */
#include "TableCopyText.h"

#include "Cp932.h"
#include "QsoList.h"

#include <cstdlib>

namespace {

constexpr std::string_view kEmptyMark = "\"\"";
// One empty mark for each of the three parts the per-call count writes into QSOS.
constexpr std::string_view kEmptyCountMark = "\"\"     \"\"       \"\"";

// printf's "%Ns" (width > 0, right-aligned), "%-Ns" (width < 0, left-aligned) and "%s"
// (width 0) on bytes: never cuts a longer value.
void PutField(std::string &out, std::string_view value, int width) {
  // With width 8, "12" gets six blanks before it; with -8, six blanks after it. A value of 8 bytes
  // or more goes out as it is.
  const size_t w = static_cast<size_t>(std::abs(width));
  if (value.size() >= w) {
    out += value;
  } else if (width > 0) {
    out.append(w - value.size(), ' ');
    out += value;
  } else {
    out += value;
    out.append(w - value.size(), ' ');
  }
}

// A quoted value in a field of `width` (negative: left-aligned), its inner double
// quotes doubled, written straight into the text.
void PutQuoted(std::string &out, std::string_view value, int width) {
  // The length counts both enclosing quotes and one extra byte per inner quote, so padding follows
  // the written width: a"b becomes "a""b" (6 bytes) and needs no pad in width -6.
  size_t length = value.size() + 2;
  for (char c : value) length += c == '"' ? 1 : 0;
  const size_t w = static_cast<size_t>(std::abs(width));
  const size_t pad = length < w ? w - length : 0;
  if (width > 0) out.append(pad, ' ');
  out += '"';
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  if (width < 0) out.append(pad, ' ');
}

// Both arrays need `count` entries. The two blanks go only between fields, never before the first
// one.
void PutFields(std::string &out, const std::string_view *values, const int *widths, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += "  ";
    PutField(out, values[i], widths[i]);
  }
  out += "\r\n";
}

std::string_view OrMark(std::string_view value, std::string_view mark) { return value.empty() ? mark : value; }

// One width per list column. In the QSO table the last two columns have width 0 and are written
// unpadded.
constexpr int kTallyWidths[TallyCopyColumnCount] = {6, -12, -72, 8, -10, 6, 6, 9, 7, 7, 7, 7, 7,
                                                    7, 7,   7,   7, 7,   7, 7, 7, 7, 7, 7, 7};
constexpr int kQsoWidths[QsoCopyColumnCount] = {8,  7,  -56, -56, -12, -6,  -17, -3, -3, -12,
                                                -4, -8, -8,  -5,  -22, -42, -9,  0,  0};
constexpr int kTallyNameColumn = 2;
// Cells from this column on are band counts, which read 0 when empty instead of "".
constexpr int kTallyFirstBandColumn = 9;

}  // namespace

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

std::string TallyTableText(const std::vector<std::string> &captions,
                           const std::vector<std::vector<std::string>> &rows) {
  std::string out;
  out.reserve((rows.size() + 1) * 320);
  std::string_view values[TallyCopyColumnCount];
  for (int c = 0; c < TallyCopyColumnCount; ++c)
    values[c] = c < static_cast<int>(captions.size()) ? std::string_view(captions[static_cast<size_t>(c)]) : "";
  PutFields(out, values, kTallyWidths, TallyCopyColumnCount);

  // Declared outside the row loop so that values[2] still points into it when PutFields writes the
  // row. It is rebuilt for every row.
  std::string name;
  for (const std::vector<std::string> &row : rows) {
    for (int c = 0; c < TallyCopyColumnCount; ++c) {
      const std::string_view cell =
          c < static_cast<int>(row.size()) ? TrimBytes(row[static_cast<size_t>(c)]) : std::string_view();
      if (c == 0) {
        // An empty caption cell gets no "" mark, unlike the other columns.
        values[c] = cell;  // an empty caption stays empty
      } else if (c == kTallyNameColumn) {
        name.clear();
        if (cell.empty())
          name = kEmptyMark;
        else
          PutQuoted(name, cell, 0);
        values[c] = name;
      } else {
        values[c] = OrMark(cell, c >= kTallyFirstBandColumn ? std::string_view("0") : kEmptyMark);
      }
    }
    PutFields(out, values, kTallyWidths, TallyCopyColumnCount);
  }
  return out;
}

std::string QsoTableText(const std::vector<std::string> &captions, const QsoList &store) {
  std::string out;
  const int count = store.Count();
  out.reserve((static_cast<size_t>(count) + 1) * 360);
  std::string_view values[QsoCopyColumnCount];
  values[0] = "No";  // "%8s" of it is the fixed "      No"
  for (int c = 1; c < QsoCopyColumnCount; ++c)
    values[c] = c < static_cast<int>(captions.size()) ? std::string_view(captions[static_cast<size_t>(c)]) : "";
  PutFields(out, values, kQsoWidths, QsoCopyColumnCount);

  // Columns written quoted, with their inner double quotes doubled.
  auto quotedColumn = [](int column) {
    return column == RMK1 || column == RMK2 || column == QSL || column == NAME || column == QTH;
  };
  for (int i = 0; i < count; ++i) {
    const QsoRow &row = store.GetRow(i);
    // Column 0 is the row's display number, not a store column, so store column `column` takes
    // width kQsoWidths[column + 1].
    PutField(out, OrMark(TrimRightBytes(row.GetNo()), kEmptyMark), kQsoWidths[0]);
    for (int column = NUM; column <= CLAS; ++column) {
      const int width = kQsoWidths[column + 1];
      const std::string_view text = TrimRightBytes(row.ColumnView(column));
      out += "  ";
      // An empty quoted column falls through to the plain "" mark rather than being quoted.
      if (quotedColumn(column) && !text.empty()) {
        PutQuoted(out, text, width);
      } else if (column == QSOS) {
        // A non-empty QSOS is written untrimmed, keeping its own spacing. An empty one gets one ""
        // for each of its three parts.
        PutField(out, text.empty() ? kEmptyCountMark : row.ColumnView(QSOS), width);
      } else {
        PutField(out, OrMark(text, kEmptyMark), width);
      }
    }
    out += "\r\n";
  }
  return out;
}
