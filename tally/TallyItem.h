// One row of the tally lists ListView1 (daily tally) and ListView3 (tally by place):
// cell 0 is the caption "No", cell c >= 1 the sub-item c - 1. Both lists end with a
// blank row and the total row "    計", which no build reads as data and no sort moves.
//
// A cell holds a Shift-JIS text (code, name, dates, times of day) or a number with the
// list's printf format for it (row number "%6d", counts "%7d", operating time
// "%6d:%02d", rate "%7.2f"). Numbers stay numbers: the builds add them up and the sorts
// compare them without reading a text back, and a cell is formatted only where it is
// shown (Text), exactly as the format prints it.
#pragma once

#include "LargeMemory.h"

#include <QStringList>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int TallyColumnCount = 25;
inline constexpr int TallyBandColumn = 9;  // column of band 0 ("1.9")

// Column numbers (caption = 0). ListView3 uses 4-6 for "最終年月日", "過日", "日数".
enum TallyColumn : int {
  TcNo = 0,
  TcCode = 1,
  TcName = 2,
  TcRate = 3,
  TcDate = 4,
  TcFirst = 5,
  TcLast = 6,
  TcDays = 6,
  TcSince = 5,
  TcTime = 7,
  TcCount = 8,
};

// How a cell shows its number.
enum class TallyFormat : uint8_t {
  Text,            // no number: the cell is its text
  Count6,          // "%6d"
  Count7,          // "%7d"
  Count6OrBlanks,  // "%6d", six blanks for 0 or less
  Count7OrBlanks,  // "%7d", seven blanks for 0 or less
  Count7OrEmpty,   // "%7d", nothing for 0
  Time,            // "%6d:%02d" of hours and minutes
  Rate,            // "%7.2f"
};

struct TallyCell {
  std::string text;  // Text: the text
  double value = 0;  // the number; for Time the hours
  int minutes = 0;   // Time: the minutes as shown beside the hours
  TallyFormat format = TallyFormat::Text;
};

struct TallyItem {
  std::array<TallyCell, TallyColumnCount> cells;

  // The cell as the list shows it (Shift-JIS).
  std::string Text(int column) const;
  std::string Caption() const { return Text(TcNo); }
  void SetText(int column, std::string text);
  void SetNumber(int column, double value, TallyFormat format);
  // "%6d:%02d" of hours and minutes.
  void SetTime(int column, long long hours, int minutes);
  // "%6d:%02d" of a duration in minutes (hours and minutes as C's / and % give them).
  void SetDuration(int column, long long totalMinutes) {
    SetTime(column, totalMinutes / 60, static_cast<int>(totalMinutes % 60));
  }
  bool IsNumber(int column) const { return Cell(column).format != TallyFormat::Text; }
  // The cell read as strtol reads its text: a number cell's whole part (0 where it
  // shows blanks), a text cell's leading number.
  long long Integer(int column) const;
  // The hours and minutes of an operating-time cell as read back from "h:mm" (the
  // hours before the ':' and the number of the two characters after it); false when
  // the cell shows no ':'.
  bool TimeParts(int column, int &hours, int &minutes) const;

 private:
  const TallyCell &Cell(int column) const { return cells[static_cast<size_t>(column)]; }
  TallyCell &Cell(int column) { return cells[static_cast<size_t>(column)]; }
};
// The rows of a list: tens of thousands of rows take huge pages (LargeMemory.h).
using TallyItems = std::vector<TallyItem, LargeAllocator<TallyItem>>;

// The caption of the total rows: four blanks and "計".
inline constexpr std::string_view TotalRowCaption = "    \x8c\x76";
// NeverOperatedDate: the date of the rows of places without QSOs.
inline constexpr std::string_view NeverOperatedDate = "0000/00/00";

// The hours and minutes of an operating-time text "h:mm": the number before the ':'
// and the number of the two characters after it; false without a ':'.
bool ReadOperatingTime(const std::string &cell, int &hours, int &minutes);

// A row kept out of every order: its caption, trimmed, is empty or "計".
bool IsKeptOutCaption(std::string_view caption);
bool IsKeptOutItem(const TallyItem &item);

// printf's "%*lld" into `out` without a formatted print: right-aligned in `width`,
// wider when it must be; returns the end. `out` has room for the wider of `width`
// and the number with its sign.
char *PutInteger(char *out, long long value, int width);

// printf into a std::string (the list texts are printf-formatted byte strings).
std::string Format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The rows as the list models show them (UTF-16), and back. FromReportRows takes a
// cell for a number wherever one of the lists' formats prints exactly its text, so
// restored rows sort and add up as the built ones do; any other cell stays a text.
std::vector<QStringList> ToReportRows(const TallyItems &items);
TallyItems FromReportRows(const std::vector<QStringList> &rows);
