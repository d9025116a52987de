// Keeping windows where the user can reach them.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The frame that the window manager puts around a window: its own once it has been
// shown, else that of a shown window of the program (the same decorations), else none.
QMargins WindowFrameMargins(const QWidget *window);

// The available area (without task bars) of the screen that holds the centre of `outer`,
// or of the screen nearest to it when no screen does.
QRect AvailableAreaFor(const QRect &outer);

// `outer` shrunk to fit `area`, though not below `minimum`, then moved the least
// distance that puts it inside `area`.
QRect FitRect(const QRect &outer, const QRect &area, const QSize &minimum = QSize());

// Fits a normal (not maximized, not full-screen) window, frame included, into the
// available area of the screen it opens on: a stored size from a larger or since removed
// display then never puts its close button or status bar out of sight.
void FitToScreen(QWidget *window);

// Fits the window again after each show once the window manager has framed it (a
// window's frame is known only after its first show, and a manager may put the window
// elsewhere). The window places and fits itself before it shows.
void KeepFittedToScreen(QWidget *window);

// The bounds to store for a window: the outer position and the client size it has, or
// when maximized the ones it returns to.
QRect StoredBounds(const QWidget *window);
