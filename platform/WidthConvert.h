// Half-width / full-width conversion standing in for LCMapStringA with
// LCMAP_HALFWIDTH / LCMAP_FULLWIDTH under a Japanese user locale:
// ASCII <-> U+FF01-FF5E, space <-> U+3000, katakana <-> half-width kana with voiced
// and semi-voiced marks (ガ <-> ｶﾞ, パ <-> ﾊﾟ), ー <-> ｰ, 。「」、・ <-> ｡｢｣､･.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString ToHalfWidth(const QString &text);
QString ToFullWidth(const QString &text);
// The same on CP932 byte strings; a character without a counterpart (kanji,
// hiragana, an undecodable byte) keeps its bytes exactly.
std::string ToHalfWidth(std::string_view cp932);
std::string ToFullWidth(std::string_view cp932);
