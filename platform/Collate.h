// Locale-aware ordering of Japanese text, standing in for lstrcmpA (CP932 bytes),
// lstrcmpW (UTF-16) and the run time's AnsiCompareStr. An ICU collator for
// Japanese with punctuation not ignorable; equal collation keys fall back to the
// byte (code unit) order, so the result is a total order usable with std::sort.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// <0, 0, >0 like lstrcmpA; 0 only for identical strings.
int CompareAnsi(std::string_view a, std::string_view b);
// The same ordering on UTF-16 strings, like lstrcmpW.
int CompareWide(const QString &a, const QString &b);

// Sort keys for large sorts: comparing two keys byte-wise (std::string's operator<)
// gives the same order as CompareAnsi / CompareWide on the texts, so a sort of many
// rows computes each row's key once instead of collating on every comparison.
std::string AnsiSortKey(std::string_view cp932);
std::string WideSortKey(const QString &text);
