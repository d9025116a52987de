#include "WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

QMargins OwnFrame(const QWidget *window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

bool IsFramedWindow(const QWidget *w) {
  const Qt::WindowType type = w->windowType();
  return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

// Watches one window after each show: once the window manager has framed it, the window
// is fitted again with the frame it really has and where it really is.
class ScreenFitter : public QObject {
 public:
  explicit ScreenFitter(QWidget *window) : QObject(window), window_(window) {
    poll_.setInterval(25);
    connect(&poll_, &QTimer::timeout, this, &ScreenFitter::CheckFrame);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
      since_.start();
      poll_.start();
    }
    return false;
  }

 private:
  void CheckFrame() {
    if (!window_ || !window_->isVisible() || since_.elapsed() > 2000) {
      poll_.stop();
      return;
    }
    // Framed: placed where the window manager put it, with the frame it really has.
    if (OwnFrame(window_).isNull()) return;
    poll_.stop();
    FitToScreen(window_);
  }

  QPointer<QWidget> window_;
  QTimer poll_;
  QElapsedTimer since_;
};

}  // namespace

QMargins WindowFrameMargins(const QWidget *window) {
  const QMargins own = OwnFrame(window);
  if (!own.isNull() || !IsFramedWindow(window)) return own;
  for (const QWidget *other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !IsFramedWindow(other)) continue;
    const QMargins theirs = OwnFrame(other);
    if (!theirs.isNull()) return theirs;
  }
  return own;
}

QRect AvailableAreaFor(const QRect &outer) {
  QScreen *screen = QGuiApplication::screenAt(outer.center());
  if (!screen) {
    // Outside every screen: the screen whose area is nearest to the window's centre.
    int best = -1;
    for (QScreen *s : QGuiApplication::screens()) {
      const QRect a = s->availableGeometry();
      const QPoint c = outer.center();
      const int dx = std::max({a.left() - c.x(), 0, c.x() - a.right()});
      const int dy = std::max({a.top() - c.y(), 0, c.y() - a.bottom()});
      if (best < 0 || dx + dy < best) {
        best = dx + dy;
        screen = s;
      }
    }
  }
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QRect FitRect(const QRect &outer, const QRect &area, const QSize &minimum) {
  if (area.isEmpty()) return outer;
  const int width = std::max(std::min(outer.width(), area.width()), minimum.width());
  const int height = std::max(std::min(outer.height(), area.height()), minimum.height());
  const int x = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() - width + 1));
  const int y = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() - height + 1));
  return QRect(x, y, width, height);
}

void FitToScreen(QWidget *window) {
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QMargins frame = WindowFrameMargins(window);
  const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  // A window's position is that of its frame.
  const QRect outer(window->pos(), window->size() + frameSize);
  const QRect fitted = FitRect(outer, AvailableAreaFor(outer), window->minimumSize() + frameSize);
  if (fitted == outer) return;
  window->resize(fitted.size() - frameSize);
  window->move(fitted.topLeft());
}

void KeepFittedToScreen(QWidget *window) { window->installEventFilter(new ScreenFitter(window)); }

QRect StoredBounds(const QWidget *window) {
  if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return QRect(window->pos(), window->size());
  const QRect normal = window->normalGeometry();
  const QMargins frame = WindowFrameMargins(window);
  return QRect(normal.topLeft() - QPoint(frame.left(), frame.top()), normal.size());
}
