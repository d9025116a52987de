// Byte-string helpers of the award and road-station sheets. Every text here is
// Shift-JIS: widths and positions count bytes, and no search, replacement or cut ever
// lands inside a two-byte character.
#pragma once

#include "LargeMemory.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Replaces every occurrence of `from` that starts on a character boundary, left to
// right and without overlap (a replacement is never searched again).
void ReplaceAllCp932(std::string &text, std::string_view from, std::string_view to);
std::string ReplacedCp932(std::string_view text, std::string_view from, std::string_view to);

// Blanks appended until the text has at least `width` bytes.
std::string PadRightBytes(std::string text, size_t width);

// The value of the decimal digits at the start of the text (no blanks, no sign);
// 0 when there are none; saturates at 2147483647.
int LeadingDigits(std::string_view text);

// Text order in which only the ASCII letters a-z fold to A-Z, comparing UTF-16 code
// units otherwise (the definition lists' sorts and the look-up lists).
int CompareIgnoringAsciiCase(const QString &a, const QString &b);

// Shift-JIS of a definition-row field and back.
std::string Bytes(const QString &text);
QString TextOfBytes(std::string_view bytes);

// One text per QSO row, most of them empty (the Remarks of the rows a pass examined):
// only the texts that are set take room, however many rows there are.
class RowTexts {
 public:
  // `rows` entries, all empty.
  void Reset(size_t rows);
  // Room for `entries` sets of `bytes` bytes in all.
  void Reserve(size_t entries, size_t bytes);
  // Entry `row` (below size()) becomes `text`; of two sets of one entry the later holds.
  void Set(size_t row, std::string_view text);
  // Puts what was set in row order, once the sets are done, so that a look-up is a
  // binary search. Sets of later rows than the one set before keep the order; after a
  // set of an earlier row a look-up walks every set until the next sort.
  void SortByRow();
  size_t size() const { return rows_; }
  std::string_view operator[](size_t row) const;

 private:
  struct Entry {
    size_t row;
    size_t offset, length;  // in bytes_
  };
  size_t rows_ = 0;
  // A pass over a million rows sets a few hundred thousand: the blocks keep their room
  // from pass to pass and take huge pages (LargeMemory.h).
  std::vector<Entry, LargeAllocator<Entry>> entries_;  // in the order set, or by row
  std::vector<char, LargeAllocator<char>> bytes_;
  bool ascending_ = true;  // entries_ in row order
};
