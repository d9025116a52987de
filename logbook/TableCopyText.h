// The fixed-width text that "ｺﾋﾟｰ" puts on the clipboard for the list on show: a header
// line of the column captions and one line per row, every field in a column of a fixed
// number of bytes, fields two blanks apart, every line ended by CR LF. The text is a
// CP932 byte string, so a full-width character takes two bytes of its field; a value
// longer than its field is written whole and pushes the rest of the line right.
//
// The tally lists (ListView1, ListView3) share one layout, the QSO list (ListView2) has
// its own. Every row is written as the list holds it, in the list's order: the blank and
// the total row too, wherever a sort has put them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QsoList;

inline constexpr int TallyCopyColumnCount = 25;
inline constexpr int QsoCopyColumnCount = 19;

// The text with a second double quote after each double quote (a trail byte of CP932
// is never 0x22, so two-byte characters pass unchanged).
std::string DoubleQuotes(std::string_view text);

// Tables 1 and 3. `captions`: the 25 column captions as the list shows them (CP932),
// written neither trimmed nor quoted. `rows`: per row its caption and sub-items (CP932);
// a row with fewer than 25 cells reads empty for the others. Row values are trimmed of
// blanks and control characters at both ends; an empty code, rate, date, time or count
// cell shows as "" (two double quotes), an empty band cell as 0; the place name is
// quoted with its inner double quotes doubled.
std::string TallyTableText(const std::vector<std::string> &captions, const std::vector<std::vector<std::string>> &rows);

// Table 2. `captions`: the 19 captions of ListView2 (CP932); column 0 is written as the
// fixed "      No". Every row of the store in store order, whatever its flags: the
// display number and columns NUM to CLAS, right-trimmed; Remarks, QSL, name and QTH
// quoted with inner double quotes doubled, an empty value as "".
std::string QsoTableText(const std::vector<std::string> &captions, const QsoList &store);
