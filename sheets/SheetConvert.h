// The conversions of the sheet's edit menu on the selected text: "( &Z ) 半角→全角",
// "( &H ) 全角→半角", "( &B ) 小文字→大文字", "( &S ) 大文字→小文字".
//
// They work on the widget's Unicode text with the shared width conversion, so a
// character Shift-JIS cannot hold stays as it is, and a conversion never loses the
// text: when it yields nothing for a text that was not empty, the text is kept.
#pragma once

#include <QString>

enum class SheetConversion { FullWidth, HalfWidth, Upper, Lower };

// Full and half width as the platform maps them (ASCII <-> U+FF01-FF5E, blank <->
// U+3000, katakana <-> half-width kana with their marks); upper and lower case of the
// single-byte letters a-z / A-Z only, as the system's byte-string case mapping does in
// the Japanese code page (full-width letters keep their case).
QString ConvertSheetText(const QString &text, SheetConversion kind);
