// The measure columns of the tally lists sort by value, not by text: "QSOs/h" holds a
// rate ("%7.2f"), "運用時間" a duration ("h:mm"), "過日" and "日数" day counts, and in the
// daily tally "開始" and "終了" clock times ("hh:mm"). As texts "10.00" would sort
// before "9.50" and "10:05" before "9:00".
#pragma once

#include <string_view>

// Columns 3, 5, 6 and 7 of ListView1 and ListView3 (the caption is column 0).
bool IsTallyMeasureColumn(int column);

// Sort key of a measure cell: its value in thousandths; a text with ":" is hours and
// minutes, read as minutes. A blank cell (a place without QSOs) sorts before every
// value; a cell without a number reads 0.
long long TallyMeasureSortKey(std::string_view cell);
