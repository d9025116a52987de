// Helpers of the transfer and look-up tests: texts written as UTF-8 literals, and
// QString printed as text in failure messages.
#pragma once

#include "Cp932.h"

#include <QString>
#include <ostream>
#include <string>

inline QString U(const char *utf8) { return QString::fromUtf8(utf8); }
inline std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
