// The font of the two sheets of the sheet window, kept in the settings as the
// Windows font record it was (face name, height, size, colour ...).
//
// The sheets are laid out in Shift-JIS byte columns: a full-width character takes two
// columns, a half-width one (ASCII, half-width kana) one. They therefore need a
// monospaced face in which a full-width character is exactly two half-width columns
// wide. The stored face is usually a Windows face ("ＭＳ 明朝", "ＭＳ ゴシック") that is
// missing here; such a name falls back to a face that keeps the columns.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

struct SheetFontRecord;

// Whether a face sets a full-width character at exactly two half-width columns and a
// half-width kana at one (measured, at the given pixel size).
bool KeepsSheetColumns(const QString &family, int pixelSize = 12);

// The face the sheets use for a stored face name: the name when the system has it,
// otherwise the first installed face that keeps the columns (Noto Sans Mono CJK JP from
// fonts-noto-cjk first), otherwise the system's fixed-pitch face.
QString SheetFontFamily(const QString &storedName);

// The window's font from a record: face (through SheetFontFamily), size in points (the
// height in pixels when the record has no size). The style of `keep` (bold, italic,
// underline, strike-out) stays: the record does not hold it.
QFont SheetFontOfRecord(const SheetFontRecord &record, const QFont &keep = QFont());

// The first six fields of a record from a font chosen in the font dialog: Charset
// (Shift-JIS), Height (pixels at 96 dpi, negative), Name, Pitch, Size. Color and
// TateYoko stay as they are.
void StoreSheetFont(const QFont &font, SheetFontRecord &record);

// The colour of a record: a Windows colour value 0x00BBGGRR, or a system colour
// (0xFF0000nn, negative as i32), which reads as the platform's window-text colour.
QColor SheetTextColour(int colorValue);

// The Windows value of the system window-text colour (clWindowText).
inline constexpr int kWindowTextColour = static_cast<int>(0xFF000008u);

// The pixel size nearest to `pixels` at which the face sets a full-width character at
// exactly two half-width columns (the font engine rounds advances, and at some sizes a
// full-width advance comes out a fraction short of two columns, which adds up along a
// line); `pixels` rounded when no size near it keeps the columns.
int ColumnPixelSize(const QFont &font, double pixels);
