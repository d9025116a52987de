/*
 * Turns a measure cell into one long long so rates, counts, durations and clock times sort by
 * value: times become minutes and everything is scaled by 1000, placing both on a single scale.
 */
#include "TallyCellNumber.h"

#include "Cp932.h"
#include "WinApi.h"

#include <charconv>
#include <climits>
#include <cmath>

bool IsTallyMeasureColumn(int column) { return column == 3 || column == 5 || column == 6 || column == 7; }

long long TallyMeasureSortKey(std::string_view cell) {
  const std::string_view text = TrimBytes(cell);
  if (text.empty()) return LLONG_MIN;
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    const long long hours = Strtol32(text.substr(0, colon));
    const long long minutes = Strtol32(text.substr(colon + 1, 2));
    // "1:05" gives 65 minutes, stored as 65000, the same key as the number 65.
    return (hours * 60 + minutes) * 1000;
  }
  double value = 0.0;
  size_t at = text.front() == '+' ? 1 : 0;
  const auto read = std::from_chars(text.data() + at, text.data() + text.size(), value);
  // Text that is not a number, or infinity or NaN, reads 0 instead of failing the sort.
  if (read.ec != std::errc() || !std::isfinite(value)) return 0;
  // Rates and counts stay far inside the range; clamp anything else.
  const double scaled = value * 1000.0;
  if (scaled >= 9.0e18) return LLONG_MAX;
  if (scaled <= -9.0e18) return LLONG_MIN + 1;
  return std::llround(scaled);
}
