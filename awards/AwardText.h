// Byte-string helpers of the award and road-station sheets. Every text here is
// Shift-JIS: widths and positions count bytes, and no search, replacement or cut ever
// lands inside a two-byte character.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Replaces every occurrence of `from` that starts on a character boundary, left to
// right and without overlap (a replacement is never searched again).
void ReplaceAllCp932(std::string &text, std::string_view from, std::string_view to);
std::string ReplacedCp932(std::string_view text, std::string_view from, std::string_view to);

// Blanks appended until the text has at least `width` bytes.
std::string PadRightBytes(std::string text, size_t width);

// The value of the decimal digits at the start of the text (no blanks, no sign);
// 0 when there are none; saturates at 2147483647.
int LeadingDigits(std::string_view text);

// Text order in which only the ASCII letters a-z fold to A-Z, comparing UTF-16 code
// units otherwise (the definition lists' sorts and the look-up lists).
int CompareIgnoringAsciiCase(const QString &a, const QString &b);

// Shift-JIS of a definition-row field and back.
std::string Bytes(const QString &text);
QString TextOfBytes(std::string_view bytes);
