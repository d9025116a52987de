// Mode names of the area tally: seven fixed modes and six user-named modes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

inline constexpr int FixedModeCount = 7;
inline constexpr int AreaModeCount = 6;

// "CW", "SSB", "FM", "AM", "RTTY", "PSK", "SSTV".
extern const char *const ModeNames[FixedModeCount];

// Labels of the six user modes (Shift-JIS): the first four characters of the
// six user-mode edits, refreshed by the area tally from the settings page.
extern std::string AreaModeNames[AreaModeCount];
// Keeps the first four characters (a two-byte character counts as one) of a
// Shift-JIS text; an index outside 0-5 changes nothing.
void SetAreaModeName(int index, std::string_view text);
// The same from an edit's UTF-16 text.
void SetAreaModeName(int index, const QString &text);
