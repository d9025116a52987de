// Fixed texts of the tally.
#pragma once

#include <QString>
#include <string>

// " 集計中...  %8d／%-8d   しばらくお待ちください  ( k/4 )", Shift-JIS
std::string TallyProgressStatus(int row, int rows, int step);

// How far a tally that counted its rows has got: the word its closing status shows.
enum class TallyStage {
  Counted,         // " 集計完了": the lists are built
  SheetsBuilding,  // " 集計表作成": the award / road-station sheet is being made
  AllDone,         // " すべて完了": the sheet is made too
};

// A tally's closing status as values: the rows counted, of how many (the J-Cluster road
// gives 0), and the rows of the daily tally.
struct TallyClosing {
  int rows = 0;
  int ofRows = 0;
  int dailyRows = 0;
  bool operator==(const TallyClosing &) const = default;
};

// The closing status of `closing` at `stage`, the one place its text is made:
// " 集計完了   %8d／%-8d    運用地別日計 %-6d", the stage's word in the place of "集計完了  ".
QString TallyClosingText(const TallyClosing &closing, TallyStage stage = TallyStage::Counted);

// Shift-JIS of a UTF-8 literal.
std::string ShiftJisText(const char *utf8);
