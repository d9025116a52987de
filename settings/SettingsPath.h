// A path the user chose (the Turbo HAMLOG folder, the award file, the last PNG folder),
// kept in the settings file so that it reads back as chosen.
//
// The settings file is Shift-JIS, as every reader of it expects, and some characters do
// not come back from it: U+301C 〜 (what Linux input methods type) is written 0x8160 and
// read back as U+FF5E ～, U+2212 − comes back as U+FF0D －, U+2016 ‖ and ¥ likewise, and a
// character Shift-JIS lacks (an emoji, Hangul, "é") is written as "?". So a path key
// keeps its Shift-JIS form, which another reader sees as before; where that form does not
// read back as the path, a companion key beside it (the key's name + "_UTF8") holds the
// exact path, in Shift-JIS characters where they come back and as "%" with two
// hexadecimal digits for each byte of the UTF-8 of every other character (and of "%",
// blanks, quotes and control characters). A load takes the companion only when its
// Shift-JIS form is what the main key holds, so a main key changed by hand or by another
// program since wins; a save of a path that comes back by itself removes the companion.
#pragma once

#include <QString>
#include <optional>

#include "HeldPath.h"

// Without the characters up to U+0020 at both ends (the ideographic space stays), as the
// settings' texts and paths are read.
QString TrimSettingText(const QString &s);

// The companion key of a path key.
QString PathCompanionKey(const QString &key);

// What the main key reads back as after `path` was written: the Shift-JIS form, with
// what the settings file does to a value (line breaks become blanks, blanks at the ends
// go, one pair of enclosing quotes goes, at most 2047 characters).
QString ShiftJisFormOfPath(const QString &path);
// Whether the main key alone brings `path` back.
bool PathNeedsCompanion(const QString &path);
// The companion's text for `path`, and back; nothing when the text is no such form.
QString ExactPathText(const QString &path);
std::optional<QString> PathFromExactText(const QString &text);

// Why `path` cannot be kept in the settings file, in words for the user naming what
// cannot be kept (a character, or the length: more characters than a value of the file
// holds, counted as the user sees them); empty when it can.
QString PathNotKeptText(const QString &path);

// A path as the settings name it, held (HeldPath). A path in the program folder moves with
// it; so does one whose program-folder part is that folder's Shift-JIS form (a settings
// file written by another program, or by an earlier release, in a program folder whose
// name does not come back from Shift-JIS), unless the path as written exists itself.
HeldPath HeldPathFromSettings(const QString &path);
