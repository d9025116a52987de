// Fixed texts of the tally as Shift-JIS byte strings.
#pragma once

#include <string>

// " 集計中...  %8d／%-8d   しばらくお待ちください  ( k/4 )"
std::string TallyProgressStatus(int row, int rows, int step);
// " 集計完了   %8d／%-8d    運用地別日計 %-6d"
std::string TallyDoneStatus(int qsoRows, int dailyRows);
// Shift-JIS of a UTF-8 literal.
std::string ShiftJisText(const char *utf8);
