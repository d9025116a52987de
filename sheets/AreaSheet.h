// The area sheet: the text the sheet window shows in RichEdit2 for one area tally.
// Title and span line, the table of QSOs by band, mode and call area, the time span of
// every band and mode (for a single day), the histogram of how often each call was
// worked and the ranking ("TOP"); the J-Cluster and Remarks-search variants.
// Every line is a Shift-JIS byte string laid out in byte columns (a full-width
// character takes two), so the sheet needs a font in which it is two columns wide.
#pragma once

#include "AreaTally.h"

#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class QsoList;

struct AreaSheet {
  // False when the store has no rows: the sheet is left as it was.
  bool built = false;
  std::vector<std::string> lines;  // Shift-JIS, without line breaks
  // Plain message boxes the build asks for, in order ("日時フォーマットが不正です").
  std::vector<QString> messages;
  // While the Remarks search collects them: the new ColourCallList (it is emptied
  // first, also when nothing is built).
  std::vector<QString> colourCalls;
  // Not empty when a time span held an impossible date or time: the build ended
  // there, `lines` holds what was written before, and the window reports this.
  QString error;
};

// BuildAreaTally: the counts of CountAreaRows written as the sheet.
AreaSheet BuildAreaTally(const QsoList &store, const AreaSheetInput &input);

// The lines as the rich edit takes them: each line followed by a line break.
QString AreaSheetText(const std::vector<std::string> &lines);

// ---- Blocks of the sheet, for the builder and its tests ---------------------------

// A call of the ranking: sorted by QSOs descending, then by call in the locale's order
// (CompareAnsi); rank is the competition rank (1, 2, 2, 4 ...).
struct RankedCall {
  std::string_view call;
  int count = 0;
  int rank = 0;
};
// The calls ranked up to the limit; every call tied at the limit stays. limit 0: all.
std::vector<RankedCall> RankCalls(const std::vector<AreaCall> &calls, int limit);

// RepeatHistogram: entry n (1-99) counts the calls worked n times, entry 100 those
// worked 100 times or more; entry 0 stays 0.
std::array<int, 101> RepeatHistogram(const std::vector<AreaCall> &calls);

// The histogram block: an empty line, the header, the decade lines up to the greatest
// count and, from 100 QSOs, the line "100～   -".
void AppendHistogramLines(const std::array<int, 101> &histogram, int maxCount, std::vector<std::string> &lines);

// The band table: header and one line per cell with QSOs.
void AppendBandTableLines(const AreaCounts &counts, const AreaSheetInput &input, std::vector<std::string> &lines);

// The ranking after the histogram (the Remarks search has its own).
void AppendRankingLines(const std::vector<RankedCall> &ranked, bool jclusterMode, std::vector<std::string> &lines);
void AppendRemarksRankingLines(const std::vector<RankedCall> &ranked, int limit, bool jclusterMode,
                               std::vector<std::string> &lines);
