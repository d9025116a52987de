// One logbook row of the operations' tests: a CW QSO on 7 MHz with the place in Remarks2.
#pragma once

#include <QString>

#include "LogTableFixture.h"

inline FixtureRow QsoFixture(int num, const char *date, const char *rmk2) {
  return {{"NUM", QString::asprintf("%7d", num)},
          {"DATE2", date},
          {"TIME2", "09:00J"},
          {"CALLS", "JA1AAA"},
          {"FREQ", "7.025"},
          {"MODE", "CW"},
          {"RMK1", ""},
          {"RMK2", QString::fromUtf8(rmk2)},
          {"CODE", "1001"}};
}
