#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

bool IsNormal(const QWidget *window) { return !(window->windowState() & kNotNormal); }

bool IsMaximized(Qt::WindowStates state) { return (state & Qt::WindowMaximized) && !(state & Qt::WindowFullScreen); }

// A frame read while the window manager is still taking a window over comes from a
// frame window of 1 x 1 pixels and has negative sides.
bool IsPlausibleFrame(const QMargins &m) { return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0; }

// A normal window's place as the settings keep it: outer position and client size.
struct Place {
  QPoint outerTopLeft;
  QSize clientSize;
  bool operator==(const Place &) const = default;
};

void SetOuterGeometry(QWidget *window, const QPoint &outerTopLeft, const QSize &clientSize);
void AskWindowSystemIfStale(QWidget *window, const QRect &client);
void SetPlace(QWidget *window, const Place &place) { SetOuterGeometry(window, place.outerTopLeft, place.clientSize); }
Place CurrentPlace(const QWidget *window) { return {OuterGeometry(window).topLeft(), window->size()}; }
Place FittedPlace(const QWidget *window, const Place &place);

// Follows one top-level window: the frame the window manager gives it, what the position
// Qt holds for it means, and where and how the program meant it to appear.
//
// The window is always mapped in the normal state and maximized once it is on screen,
// as a user maximizes it: a window manager keeps as the bounds a maximized window
// returns to the ones it finds when it takes the window over, and a window mapped
// maximized, or shown again soon after it was hidden, can be taken over while the
// manager has not finished letting the hidden window go (openbox then drops the
// maximized state and puts the window where the maximized client area was). For the
// same reason the window's place is checked once it is mapped and brought back to the
// one the program gave it.
class WindowWatch : public QObject {
 public:
  explicit WindowWatch(QWidget *window) : QObject(window), window_(window) { window->installEventFilter(this); }

  // The frame it had when last mapped in the normal state.
  std::optional<QMargins> frame;
  // Placed before it had a native window while no frame was known: the position Qt holds
  // is the frame's (the window manager is asked to put the frame there), until the window
  // system reports where the window is.
  bool positionIncludesFrame = false;
  // Maximized as soon as it is mapped.
  bool maximizeOnMap = false;
  bool fitAfterShow = false;

  // Mapped since it was last shown, with the window manager's placement known.
  bool OnScreen() const { return window_ && window_->isVisible() && mapped_; }

  // The program placed the window; until it is mapped, this is where it is to appear.
  void Placed(const Place &place) {
    if (!OnScreen()) placeOnMap_ = place;
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == window_.data()) {
      switch (event->type()) {
        case QEvent::Show:
          if (!event->spontaneous()) Showing();
          break;
        case QEvent::Hide:
          if (!event->spontaneous()) {
            mapped_ = false;
            placeOnMap_.reset();
          }
          break;
        case QEvent::Move:
          if (event->spontaneous()) positionIncludesFrame = false;
          break;
        default:
          break;
      }
    } else if (watched == native_.data() && event->type() == QEvent::Expose && !mapped_ && native_->isExposed() &&
               window_ && window_->isVisible()) {
      // The window manager maps a window once it has framed and placed it, and the
      // window system's reports of that arrive before this exposure.
      mapped_ = true;
      Mapped();
    }
    return false;
  }

 private:
  // Before the window is mapped (Qt sends the show event first).
  void Showing() {
    mapped_ = false;
    QWindow *native = window_->windowHandle();
    if (native != native_) {
      if (native_) native_->removeEventFilter(this);
      native_ = native;
      if (native_) native_->installEventFilter(this);
    }
    const Qt::WindowStates state = window_->windowState();
    if (IsMaximized(state)) {
      const QRect normal = StoredBounds(window_);
      window_->setWindowState(state & ~Qt::WindowMaximized);
      SetPlace(window_, {normal.topLeft(), normal.size()});
      maximizeOnMap = true;
    } else if (!placeOnMap_ && IsNormal(window_)) {
      placeOnMap_ = CurrentPlace(window_);
    }
  }

  void Mapped() {
    positionIncludesFrame = false;
    const QMargins real = native_->frameMargins();
    const bool normal = IsNormal(window_);
    const bool maximize = maximizeOnMap && normal;
    maximizeOnMap = false;
    const std::optional<Place> place = std::exchange(placeOnMap_, std::nullopt);
    // A window shown again soon after it was hidden maximized can be dressed by a busy
    // window manager as the maximized window it is still letting go of (no border, a
    // shorter title bar, the client where that frame puts it): such a map says nothing of
    // the normal frame once that is known, nor of the place the window returns to.
    if (normal && IsPlausibleFrame(real) && !(maximize && frame)) frame = real;
    if (maximize) {
      // Put where the program placed it, fitted, before it is maximized: Qt and the window
      // manager both keep the bounds it has then as the ones it returns to.
      Place normalPlace = place.value_or(CurrentPlace(window_));
      if (fitAfterShow) normalPlace = FittedPlace(window_, normalPlace);
      SetPlace(window_, normalPlace);
      window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
      return;
    }
    // Placed again also where the widget holds the place already: the window system may
    // not have it (see AskWindowSystemIfStale).
    if (normal && place) SetPlace(window_, *place);
    if (fitAfterShow) FitToScreen(window_);
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> native_;
  bool mapped_ = false;
  std::optional<Place> placeOnMap_;
};

WindowWatch *WatchOf(const QWidget *window) {
  for (QObject *child : window->children())
    if (auto *watch = dynamic_cast<WindowWatch *>(child)) return watch;
  return nullptr;
}

WindowWatch &WatchFor(QWidget *window) {
  WindowWatch *watch = WatchOf(window);
  return watch ? *watch : *new WindowWatch(window);
}

// The window's own frame once seen, else that of another window of the program, one of
// the same kind first.
std::optional<QMargins> KnownFrame(const QWidget *window) {
  if (const WindowWatch *own = WatchOf(window); own && own->frame) return own->frame;
  std::optional<QMargins> other;
  for (const QWidget *top : QApplication::topLevelWidgets()) {
    const WindowWatch *watch = top == window ? nullptr : WatchOf(top);
    if (!watch || !watch->frame) continue;
    if (top->windowType() == window->windowType()) return watch->frame;
    if (!other) other = watch->frame;
  }
  return other;
}

// The frame the window has now: the window system's while it is on screen (a maximized
// window has a frame of its own), else the normal one.
QMargins CurrentFrame(const QWidget *window) {
  if (const WindowWatch *watch = WatchOf(window); watch && watch->OnScreen()) {
    const QMargins live = window->windowHandle()->frameMargins();
    if (IsPlausibleFrame(live)) return live;
  }
  return WindowFrameMargins(window);
}

// `place` moved, and shrunk if need be, so that the window with its normal frame lies inside
// the available area of its screen.
Place FittedPlace(const QWidget *window, const Place &place) {
  const QSize frameSize = place.clientSize.grownBy(WindowFrameMargins(window)) - place.clientSize;
  const QRect outer(place.outerTopLeft, place.clientSize + frameSize);
  const QRect fitted = FitRect(outer, AvailableAreaFor(outer), window->minimumSize() + frameSize);
  return {fitted.topLeft(), fitted.size() - frameSize};
}

void SetOuterGeometry(QWidget *window, const QPoint &outerTopLeft, const QSize &clientSize) {
  WindowWatch &watch = WatchFor(window);
  const std::optional<QMargins> known = KnownFrame(window);
  if (!known && !window->testAttribute(Qt::WA_WState_Created)) {
    // Nothing framed yet: Qt asks the window manager to put the frame itself at the position.
    window->resize(clientSize);
    window->move(outerTopLeft);
    watch.positionIncludesFrame = true;
  } else {
    const QMargins frame = known.value_or(QMargins());
    const QRect client(outerTopLeft + QPoint(frame.left(), frame.top()), clientSize);
    window->setGeometry(client);
    AskWindowSystemIfStale(window, client);
    watch.positionIncludesFrame = false;
  }
  watch.Placed({outerTopLeft, clientSize});
}

// Qt keeps a window's place twice: the widget's, and the native window's, which follows what
// the window system reports. A report made while the window manager was still framing the
// window (its frame's corner at the screen's origin) reached only the native window's, and a
// later request for a new size carried that position to the window system: the window went
// to the screen's corner, its title bar above the screen, while the widget still held the
// place it had been given, so that placing it there again asked for nothing, and no move was
// ever reported. Where the two disagree by more than a fractional scale's rounding, the place
// is asked of the native window itself.
void AskWindowSystemIfStale(QWidget *window, const QRect &client) {
  QWindow *native = window->windowHandle();
  if (!native || !window->testAttribute(Qt::WA_WState_Created)) return;
  const QPoint apart = native->geometry().topLeft() - client.topLeft();
  if (std::abs(apart.x()) > 1 || std::abs(apart.y()) > 1) native->setGeometry(client);
}

}  // namespace

QMargins WindowFrameMargins(const QWidget *window) { return KnownFrame(window).value_or(QMargins()); }

QRect OuterGeometry(const QWidget *window) {
  const QMargins frame = CurrentFrame(window);
  const WindowWatch *watch = WatchOf(window);
  if (watch && watch->positionIncludesFrame) return QRect(window->geometry().topLeft(), window->size().grownBy(frame));
  return window->geometry().marginsAdded(frame);
}

void PlaceWindow(QWidget *window, const QPoint &outerTopLeft, const QSize &clientSize) {
  SetOuterGeometry(window, outerTopLeft, clientSize);
}

void OpenMaximized(QWidget *window) {
  FitToScreen(window);
  WatchFor(window).maximizeOnMap = true;
}

bool IsKeptMaximized(const QWidget *window) {
  if (IsMaximized(window->windowState())) return true;
  const WindowWatch *watch = WatchOf(window);
  return watch && watch->maximizeOnMap;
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
  if (!IsNormal(window)) return;
  const QRect outer = OuterGeometry(window);
  const QSize frameSize = outer.size() - window->size();
  const QRect fitted = FitRect(outer, AvailableAreaFor(outer), window->minimumSize() + frameSize);
  if (fitted != outer) SetOuterGeometry(window, fitted.topLeft(), fitted.size() - frameSize);
}

void KeepFittedToScreen(QWidget *window) { WatchFor(window).fitAfterShow = true; }

QRect StoredBounds(const QWidget *window) {
  if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return QRect(OuterGeometry(window).topLeft(), window->size());
  const QRect normal = window->normalGeometry();
  const QMargins frame = WindowFrameMargins(window);
  return QRect(normal.topLeft() - QPoint(frame.left(), frame.top()), normal.size());
}

namespace {

// Holds the content of a window's scroll area. Where the content's rows change their height
// with the width (a bar of controls that goes on in further rows), the scroll area sizes it
// by its height for the view's width: by the rows' preferred heights, the content would be
// as tall as the tallest page of a page control ever asks to be, and the window would scroll
// as a whole below that height instead of letting each page use the height there is. The
// holder asks for the least height of the rows at that width instead.
class LeastHeightContent : public QWidget {
 public:
  explicit LeastHeightContent(QWidget *content) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setObjectName(content->objectName() + QStringLiteral("Holder"));
  }
  int heightForWidth(int width) const override { return layout()->totalMinimumHeightForWidth(width); }
};

}  // namespace

QScrollArea *ScrollingWhenSmall(QWidget *content) {
  auto *area = new QScrollArea;
  if (!content->objectName().isEmpty()) area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // Not a stop of the Tab key of its own: the keys go to the controls inside.
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidget(new LeastHeightContent(content));
  return area;
}
