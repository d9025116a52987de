// Keeping windows where the user can reach them.
//
// A window's place is read from what the window system reports once the window is on
// screen, never from the frame Qt keeps with a widget (QWidget::frameGeometry): that
// one is refreshed only when the window moves or resizes, and may have been read while
// the window manager was still taking the window over (inside a frame of 1 x 1 pixels
// at the screen's corner). Acting on such a moment put windows in the wrong place on a
// busy machine.
#pragma once

#include <QMargins>
#include <QRect>

class QScrollArea;
class QWidget;

// The frame that the window manager puts around the window while it is neither
// maximized nor full-screen: the one it had when it was last mapped, else that of
// another window of the program that has been on screen (the same decorations), else
// none.
QMargins WindowFrameMargins(const QWidget *window);

// The window's bounds, frame included.
QRect OuterGeometry(const QWidget *window);

// Places a normal window by its outer position and its client size (the form in which
// the settings keep window places). Until the window's own frame is known the position
// assumes the frame of WindowFrameMargins; once the window is mapped with another frame
// it is moved to the outer position it was given.
void PlaceWindow(QWidget *window, const QPoint &outerTopLeft, const QSize &clientSize);

// The placed window is maximized once it is on screen, fitted first so that it returns to
// a place on the screen; it keeps the bounds it was placed with as the ones it returns to.
void OpenMaximized(QWidget *window);

// Maximized, or to be maximized when it is next shown.
bool IsKeptMaximized(const QWidget *window);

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

// Fits the window again after each show, once the window manager has placed and mapped
// it (a window's frame is known only then, and a manager may put the window elsewhere).
// The window places and fits itself before it shows.
void KeepFittedToScreen(QWidget *window);

// The bounds to store for a window: the outer position and the client size it has, or
// when maximized the ones it returns to.
QRect StoredBounds(const QWidget *window);

// A window's client area that scrolls when the window is smaller than what `content` needs
// at the least (a small screen, a large scale or font): the window's least size is then no
// longer the content's, so it fits every screen, and every control stays reachable by
// scrolling (the Tab key scrolls to the control it reaches). Where the window is large
// enough for the content's least size, the content fills it and no scroll bar shows; the
// parts of the content that can be larger (lists, pages) scroll on their own.
QScrollArea *ScrollingWhenSmall(QWidget *content);
