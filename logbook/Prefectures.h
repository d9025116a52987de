// Prefecture names in the order of the JARL prefecture numbers 01-47 used by the
// place codes (01 北海道 ... 10 東京都 ... 47 沖縄県).
#pragma once

#include <QString>
#include <string_view>

inline constexpr int PrefectureCount = 47;

// Entry n - 1 is the name of prefecture n: three full-width characters as six
// Shift-JIS bytes ("神奈川", "和歌山" and "鹿児島" without their "県").
extern const char *const PrefectureNames[PrefectureCount];

// Name of prefecture 1-47; empty for any other number.
std::string_view PrefectureName(int number);
QString PrefectureNameText(int number);
