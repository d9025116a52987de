// Small stand-ins for Windows run-time behaviour the program relies on:
// strtol with Windows' 32-bit long, the keyboard state read by GetKeyState and the
// clock, both injectable so tests can drive what the program reads.
#pragma once

#include <QDateTime>
#include <functional>
#include <string_view>

// strtol(text, nullptr, base) as on Windows, where long has 32 bits: leading white
// space skipped, optional sign, saturates at INT32_MIN / INT32_MAX; no digits gives 0.
// Base 0 reads "0x" as hexadecimal and a leading "0" as octal, base 16 accepts an
// optional "0x"; a base outside 2-36 (other than 0) reads nothing.
// `end` (optional) receives the number of bytes read (0 when no digits were read).
int Strtol32(std::string_view text, int base = 10, size_t *end = nullptr);

// SHIFT and CTRL as the keyboard holds them at the moment of the call (what GetKeyState
// reports); nothing is held without a GUI application.
struct ModifierKeys {
  bool shift = false;
  bool ctrl = false;
};
ModifierKeys CurrentModifierKeys();

// The local date and time the program reads; tests may fix it.
// nullptr restores the system clock (QDateTime::currentDateTime()).
QDateTime CurrentDateTime();
void SetClockSource(std::function<QDateTime()> source);
