/*
 * Maps a frequency to one of the 16 tally bands in two ways: BandOfMhz tries the table's rows in
 * order, and BandOfRoundedMhz rounds first and then matches fixed keys. The table's counts are
 * shared tally state that ClearBandCounts resets.
 */
#include "BandTable.h"

#include "Cp932.h"
#include "WinApi.h"

#include <array>

BandRow BandTable[BandCount] = {
    {0, 1, 1},  {0, 3, 1},  {0, 7, 1},   {0, 10, 1},  {0, 14, 1},   {0, 18, 1},   {0, 21, 1},   {0, 24, 1},
    {0, 2, 10}, {0, 5, 10}, {0, 1, 100}, {0, 4, 100}, {0, 1, 1000}, {0, 2, 1000}, {0, 5, 1000}, {0, 0, 1000},
};

const char *const BandTitles[BandCount] = {"1.9", "3.5", "7",   "10",  "14",   "18",   "21",   "24",
                                           "28",  "50",  "144", "430", "1200", "2400", "5600", "\x91\xBC" /* 他 */};

QString BandTitle(int band) {
  if (band < 0 || band >= BandCount) return {};
  return Cp932Decode(BandTitles[band]);
}

int BandOfMhz(int mhz) {
  // The table's rows in index order, with one division per divisor instead of one per row.
  const int byDivisor[4] = {mhz, mhz / 10, mhz / 100, mhz / 1000};
  // Example: 435 MHz matches no divisor-1 row and gives 43 against the tens rows, then 435/100 = 4
  // matches row 11, "430". 22 MHz gives 22/10 = 2 and lands in "28".
  for (int b = 0; b < BandCount; ++b) {
    const int d = BandTable[b].divisor;
    const int quotient = d == 1      ? byDivisor[0]
                         : d == 10   ? byDivisor[1]
                         : d == 100  ? byDivisor[2]
                         : d == 1000 ? byDivisor[3]
                                     : mhz / d;
    if (BandTable[b].key == quotient) return b;
  }
  return OtherBand;
}

int BandOfRoundedMhz(int mhz) {
  if (mhz >= 1000)
    mhz = mhz / 1000 * 1000;
  else if (mhz >= 100)
    mhz = mhz / 100 * 100;
  else if (mhz >= 28)
    mhz = mhz / 10 * 10;
  // Index 8 is 20, not 28, because 28 and 29 are already rounded down to 20. 144 becomes 100 and
  // lands at index 10.
  static constexpr std::array<int, OtherBand> kKeys{1, 3, 7, 10, 14, 18, 21, 24, 20, 50, 100, 400, 1000, 2000, 5000};
  for (size_t b = 0; b < kKeys.size(); ++b)
    if (kKeys[b] == mhz) return static_cast<int>(b);
  return OtherBand;
}

int BandOfFrequency(std::string_view freqText) { return BandOfMhz(Strtol32(freqText, 10)); }

void ClearBandCounts() {
  for (BandRow &row : BandTable) row.count = 0;
}
