// Helpers of the sheet tests: Shift-JIS texts written as UTF-8 literals.
#pragma once

#include "Cp932.h"

#include <QString>
#include <string>
#include <vector>

inline std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

inline std::vector<std::string> SjisLines(std::initializer_list<const char *> utf8) {
  std::vector<std::string> lines;
  for (const char *line : utf8) lines.push_back(S(line));
  return lines;
}
