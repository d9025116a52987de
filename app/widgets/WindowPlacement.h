// Keeping windows where the user can reach them.
#pragma once

class QWidget;

// Moves a window that lies partly or wholly outside every screen onto the screen nearest
// to it (or the primary screen), whole when it fits. A stored position from a larger or
// since removed display then never hides the window.
void KeepOnScreen(QWidget *window);
