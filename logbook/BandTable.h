// The 16 bands of the tallies, in the order of the band columns of the tally
// lists and of the band check boxes: "1.9" ... "5600", "他".
#pragma once

#include <QString>
#include <string_view>

inline constexpr int BandCount = 16;
inline constexpr int OtherBand = 15;  // "他"

struct BandRow {
  int count;  // QSOs of the daily-tally group being built
  int key;    // integer part of the frequency divided by divisor
  int divisor;
};

// Keys and divisors are constants; the counts belong to the tally build.
extern BandRow BandTable[BandCount];
// Titles as Shift-JIS byte strings ("他" is two bytes).
extern const char *const BandTitles[BandCount];
QString BandTitle(int band);

// Index of the first band whose key equals v / divisor, where v is the integer
// part of the frequency text (strtol, base 10; 0 for no number); OtherBand when
// none matches.
int BandOfFrequency(std::string_view freqText);
int BandOfMhz(int mhz);
// The band of the award and area sheets for a frequency's whole MHz: rounded down to
// its thousands, hundreds or (from 28 on) tens first, then matched to the bands' keys,
// so that 22, 23, 25, 26 and 27 MHz fall in "他" where BandOfMhz counts them as "28".
int BandOfRoundedMhz(int mhz);
void ClearBandCounts();
