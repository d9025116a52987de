// One row of the tally lists ListView1 (daily tally) and ListView3 (tally by place):
// cell 0 is the caption "No", cell c >= 1 the sub-item c - 1, all Shift-JIS byte
// strings. Both lists end with a blank row and the total row "    計", which no
// build reads as data and no sort moves.
#pragma once

#include <QStringList>
#include <array>
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int TallyColumnCount = 25;
inline constexpr int TallyBandColumn = 9;  // column of band 0 ("1.9")

// Column numbers (caption = 0). ListView3 uses 4-6 for "最終年月日", "過日", "日数".
enum TallyColumn : int {
  TcNo = 0, TcCode = 1, TcName = 2, TcRate = 3, TcDate = 4, TcFirst = 5, TcLast = 6,
  TcDays = 6, TcSince = 5, TcTime = 7, TcCount = 8,
};

struct TallyItem {
  std::array<std::string, TallyColumnCount> cells;
  const std::string &Caption() const { return cells[0]; }
  // Sub-item k is column k + 1.
  std::string &Sub(int k) { return cells[static_cast<size_t>(k) + 1]; }
  const std::string &Sub(int k) const { return cells[static_cast<size_t>(k) + 1]; }
};
using TallyItems = std::vector<TallyItem>;

// The caption of the total rows: four blanks and "計".
inline constexpr std::string_view TotalRowCaption = "    \x8c\x76";
// NeverOperatedDate: the date of the rows of places without QSOs.
inline constexpr std::string_view NeverOperatedDate = "0000/00/00";

// A row kept out of every order: its caption, trimmed, is empty or "計".
bool IsKeptOutCaption(std::string_view caption);
inline bool IsKeptOutItem(const TallyItem &item) { return IsKeptOutCaption(item.Caption()); }

// printf into a std::string (the list texts are printf-formatted byte strings).
std::string Format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The rows as the main window's report model holds them (UTF-16), and back.
std::vector<QStringList> ToReportRows(const TallyItems &items);
TallyItems FromReportRows(const std::vector<QStringList> &rows);
