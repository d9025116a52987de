// Small stand-ins for Windows run-time behaviour the program relies on:
// strtol with Windows' 32-bit long, the keyboard state read by GetKeyState and the
// clock, both injectable so tests can drive what the program reads.
#pragma once

#include <QDateTime>
#include <functional>
#include <string_view>

// strtol(text, nullptr, base) as on Windows, where long has 32 bits: leading white
// space skipped, optional sign, saturates at INT32_MIN / INT32_MAX; no digits gives 0.
// `end` (optional) receives the number of bytes read.
int Strtol32(std::string_view text, int base = 10, size_t *end = nullptr);

// SHIFT and CTRL as GetKeyState reports them now.
struct ModifierKeys {
  bool shift = false;
  bool ctrl = false;
};
ModifierKeys CurrentModifierKeys();
// Tests replace the source; nullptr restores the real keyboard.
void SetModifierKeysSource(std::function<ModifierKeys()> source);

// The local date and time the program reads; tests may fix it.
QDateTime CurrentDateTime();
void SetClockSource(std::function<QDateTime()> source);
