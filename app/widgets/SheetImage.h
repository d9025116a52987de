// The PNG picture of a sheet: the sheet's visible text area exactly as it is shown
// (font, colours, highlights, zoom and scroll position), drawn from the sheet's own
// document rather than copied from the screen, so a window lying over the sheet, the
// selection and the caret are not in it; framed by a black line of 0 to 2 pixels.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class QTextEdit;

// (visible width + 2 frame) x (visible height + 2 frame) pixels; a null image when the
// sheet shows no area. A frame outside 0-2 counts as 0.
QImage RenderSheetImage(const QTextEdit *sheet, int frame);

// The proposed file name: the date and time as "yyyymmddhhnnsszzz" and ".png".
QString DefaultPngFileName(const QDateTime &now);

// The image as a PNG file under the name the user chose, written to a temporary file
// beside `path` and renamed over it; false (the previous file whole) when it cannot be
// written. An entry at `path` that is not a file is left as it is: false, with
// `notAFile` (when given) set to the message that says so (WriteChosenFile).
bool SavePngFile(const QImage &image, const QString &path, QString *notAFile = nullptr);
