#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void KeepOnScreen(QWidget *window) {
  // A window not shown yet has no frame: take its geometry with an estimated frame.
  const QRect frame = window->isVisible() ? window->frameGeometry() : window->geometry();
  QScreen *screen = QGuiApplication::screenAt(frame.center());
  if (!screen) {
    // Outside every screen: the screen whose area is nearest to the window's centre.
    int best = -1;
    for (QScreen *s : QGuiApplication::screens()) {
      const QRect a = s->availableGeometry();
      const int dx = std::max({a.left() - frame.center().x(), 0, frame.center().x() - a.right()});
      const int dy = std::max({a.top() - frame.center().y(), 0, frame.center().y() - a.bottom()});
      const int distance = dx + dy;
      if (best < 0 || distance < best) {
        best = distance;
        screen = s;
      }
    }
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (area.contains(frame)) return;
  const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1));
  const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1));
  window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}
