#include "TallyItem.h"

#include "Cp932.h"
#include "PlaceCode.h"

#include <cstdio>

bool IsKeptOutCaption(std::string_view caption) {
  const std::string_view trimmed = TrimBytes(caption);
  return trimmed.empty() || trimmed == "\x8c\x76";
}

std::string Format(const char *format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  va_list copy;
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

std::vector<QStringList> ToReportRows(const TallyItems &items) {
  std::vector<QStringList> rows;
  rows.reserve(items.size());
  for (const TallyItem &item : items) {
    QStringList row;
    row.reserve(TallyColumnCount);
    for (const std::string &cell : item.cells) {
      bool ascii = true;
      for (char c : cell) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      row.append(ascii ? QString::fromLatin1(cell.data(), static_cast<qsizetype>(cell.size()))
                       : Cp932Decode(cell));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TallyItems FromReportRows(const std::vector<QStringList> &rows) {
  TallyItems items(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const QStringList &row = rows[r];
    for (int c = 0; c < TallyColumnCount && c < row.size(); ++c)
      items[r].cells[static_cast<size_t>(c)] = Cp932Encode(row[c]);
  }
  return items;
}
