// Helpers of the tally tests: Shift-JIS texts written as UTF-8 literals.
#pragma once

#include "Cp932.h"

#include <QString>
#include <string>

inline std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }
