// Shift-JIS text as a Japanese Windows keeps it: byte strings in code page 932.
// Stands in for MultiByteToWideChar/WideCharToMultiByte(932), IsDBCSLeadByte,
// CharUpperBuffA/CharLowerBuffA and lstrcpynA on such strings. Every routine here
// knows where a two-byte character starts, because trail bytes include 'A'-'Z',
// 'a'-'z', '\\', '|' and digits: a byte-naive find, case change or cut corrupts text.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Decodes CP932 bytes (Microsoft mapping incl. NEC and IBM extensions); an invalid
// sequence becomes U+30FB as Windows' default character does for unmapped input.
QString Cp932Decode(std::string_view bytes);
// The same into a caller's buffer with room for bytes.size() units (never more are
// needed); returns the number of UTF-16 units written. For hot loops that reuse a buffer.
size_t Cp932DecodeTo(std::string_view bytes, char16_t *out);
// Encodes to CP932; a character the code page lacks becomes '?' (the default character).
std::string Cp932Encode(const QString &text);
// The same from UTF-8 bytes, without a QString in between: equals Cp932Encode of the
// text Qt's UTF-8 decoder makes for every input (an invalid sequence is left to that
// decoder, so it gives the same replacement characters), except that a leading U+FEFF
// is a character like any other ('?'), not a byte-order mark QString::fromUtf8 drops.
// Appends to `out`.
void Cp932EncodeUtf8(std::string_view utf8, std::string &out);

// True for 0x81-0x9F and 0xE0-0xFC.
bool IsCp932LeadByte(unsigned char byte);
// Length in bytes (1 or 2) of the character starting at pos < text.size(); a lead
// byte at the very end counts as a character of its own.
size_t Cp932CharLength(std::string_view text, size_t pos);

// Position of the first occurrence of needle that starts on a character boundary at
// or after `from` (itself a boundary), or std::string_view::npos.
size_t Cp932Find(std::string_view haystack, std::string_view needle, size_t from = 0);
bool Cp932Contains(std::string_view haystack, std::string_view needle);

// Without the bytes up to 0x20 (blanks and control characters) at both ends, or at the
// end only. Safe on CP932 text: no trail byte is that low.
std::string_view TrimBytes(std::string_view text);
std::string_view TrimRightBytes(std::string_view text);

// Upper/lower case of single-byte letters only; trail bytes stay as they are.
std::string Cp932ToUpper(std::string_view text);
std::string Cp932ToLower(std::string_view text);

// Length of the longest prefix of at most maxBytes bytes that ends on a character
// boundary (never half a two-byte character).
size_t Cp932CutLength(std::string_view text, size_t maxBytes);
std::string Cp932Cut(std::string_view text, size_t maxBytes);
