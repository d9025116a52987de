// The windows under a real window manager (openbox on the Xvfb display that the test
// runs on, 1280x720): which window is in front after a tally, a find and "ﾍﾙﾌﾟ", where
// stored bounds too large for the screen put the windows, and where maximized windows
// return to after a restart.
//
// Where a window is, whether it is framed and which window is in front are read from the
// X server itself, not from Qt's copy of them. A busy machine (the tests run side by
// side) is brought about on purpose: while windows are shown, the window manager is
// stopped and continued in short turns, so that it takes a window over in slices with
// the program's event loop running in between.
#include <signal.h>
#include <xcb/xcb.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "EngineTempDir.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "SettingsStore.h"
#include "SheetWindowFixture.h"
#include "WebLookup.h"
#include "WindowPlacement.h"

namespace {

// A busy machine can keep the window manager from restacking or placing a window for
// seconds: every wait below is generous.
constexpr int kSettle = 20000;

xcb_connection_t *X() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

template <typename Reply>
std::unique_ptr<Reply, void (*)(void *)> Owned(Reply *reply) {
  return {reply, &free};
}

// What the X server shows of a window: its frame (the window manager's window that holds
// it, or the window itself while no manager holds it) and its client area, in screen
// coordinates.
struct ServerView {
  QRect frame, client;
  bool viewable = false;
  bool managed = false;  // inside a window of the window manager
};

ServerView OnServer(const QWidget *w) {
  ServerView view;
  xcb_connection_t *c = X();
  const auto window = static_cast<xcb_window_t>(w->internalWinId());
  if (!window) return view;
  auto attributes = Owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  auto geometry = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!attributes || !geometry) return view;
  auto origin =
      Owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr));
  if (!origin) return view;
  view.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  view.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  xcb_window_t top = window;
  for (;;) {
    auto tree = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    if (!tree) return view;
    if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
    top = tree->parent;
  }
  auto outer = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
  if (!outer) return view;
  const int border = outer->border_width;
  view.frame = QRect(outer->x, outer->y, outer->width + 2 * border, outer->height + 2 * border);
  view.managed = top != window;
  return view;
}

QRect FrameOf(const QWidget *w) { return OnServer(w).frame; }

bool Framed(const QWidget *w) {
  const ServerView view = OnServer(w);
  return view.viewable && view.managed && view.frame != view.client;
}

// The window that the window manager has made the active one.
xcb_window_t ActiveWindow() {
  xcb_connection_t *c = X();
  auto atom = Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 18, "_NET_ACTIVE_WINDOW"), nullptr));
  if (!atom || !atom->atom) return XCB_NONE;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto value =
      Owned(xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!value || xcb_get_property_value_length(value.get()) < 4) return XCB_NONE;
  return *static_cast<xcb_window_t *>(xcb_get_property_value(value.get()));
}

// The top-level window the X server shows at a point of the screen.
QWidget *FrontWindowAt(const QPoint &p) {
  QWindow *w = QGuiApplication::topLevelAt(p);
  for (QWidget *top : QApplication::topLevelWidgets())
    if (w && top->windowHandle() == w) return top;
  return nullptr;
}

// A point that both windows cover and `other` (when shown) does not.
QPoint SharedPoint(const QWidget *a, const QWidget *b, const QWidget *other = nullptr) {
  const QRect both = FrameOf(a).intersected(FrameOf(b));
  const ServerView third = other ? OnServer(other) : ServerView();
  for (int y = both.top() + 40; y < both.bottom(); y += 10)
    for (int x = both.left() + 10; x < both.right(); x += 10)
      if (!third.viewable || !third.frame.contains(x, y)) return QPoint(x, y);
  return QPoint(-1, -1);
}

// The frame once the window manager has stopped moving the window.
QRect SettledFrame(const QWidget *w) {
  QRect last = FrameOf(w);
  QDeadlineTimer deadline(kSettle);
  while (!deadline.hasExpired()) {
    QTest::qWait(300);
    const QRect now = FrameOf(w);
    if (now == last) break;
    last = now;
  }
  return last;
}

// Stops and continues the window manager in short turns for as long as it lives, as a
// machine does that runs many heavy tests side by side.
class BusyWindowManager {
 public:
  explicit BusyWindowManager(qint64 pid) : pid_(static_cast<pid_t>(pid)), thread_([this] { Run(); }) {}
  ~BusyWindowManager() {
    done_ = true;
    thread_.join();
    kill(pid_, SIGCONT);
  }

 private:
  void Run() {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> stopped(1, 8), running(1, 3);  // milliseconds
    while (!done_) {
      kill(pid_, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(stopped(random)));
      kill(pid_, SIGCONT);
      std::this_thread::sleep_for(std::chrono::milliseconds(running(random)));
    }
  }

  pid_t pid_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;
  QProcess wm_;

  // Brings the main window to the front as the user does, through the window manager
  // (a taskbar's request, which no focus-stealing rule refuses). A request the window
  // manager drops on a busy machine is made again.
  void MainToFront() {
    const QPoint p = SharedPoint(Main(), Sheet());
    QDeadlineTimer deadline(kSettle);
    while (FrontWindowAt(p) != Main() && !deadline.hasExpired()) {
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QString::number(Main()->winId())});
      QTest::qWait(300);
    }
    QCOMPARE(FrontWindowAt(p), static_cast<QWidget *>(Main()));
  }

  // A click of the user's mouse at a point of a window, through the X server.
  static void ClickAt(const QWidget *control) {
    const QPoint at =
        OnServer(control->window()).client.topLeft() + control->mapTo(control->window(), control->rect().center());
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
  }

  // The window manager is up once it frames a window. While it starts it can drop a map
  // request (the window then never shows), so the probe window is shown again until a
  // frame comes.
  static bool WindowManagerFrames() {
    QWidget probe;
    probe.resize(120, 80);
    QDeadlineTimer deadline(3 * kSettle);
    while (!Framed(&probe) && !deadline.hasExpired()) {
      probe.show();
      if (!QTest::qWaitFor([&] { return Framed(&probe); }, 3000)) probe.hide();
    }
    return Framed(&probe);
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display (run through ctest)");
    for (const char *tool : {"openbox", "xdotool"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP("openbox or xdotool is not installed; bash tools/install-deps.sh installs them");
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(wm_.waitForStarted());
    QVERIFY(WindowManagerFrames());
    // Stored bounds from a larger display: a main window of 1300x800 and a sheet window
    // that lies mostly off the right bottom corner.
    QDir().mkpath(dir_.filePath("KESTOVA_DATA"));
    {
      IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
      ini.WriteInteger("Window", "Left", 100);
      ini.WriteInteger("Window", "Top", 50);
      ini.WriteInteger("Window", "Width", 1300);
      ini.WriteInteger("Window", "Height", 800);
      ini.WriteInteger("Window", "A_Left", 1100);
      ini.WriteInteger("Window", "A_Top", 600);
      ini.WriteInteger("Window", "A_Width", 900);
      ini.WriteInteger("Window", "A_Height", 700);
    }
    QVERIFY(SetUpTalliedWindows(dir_, 300));
    Windows().MakeHelpWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Framed(Main()), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible() && Framed(Sheet()), kSettle);
  }

  void cleanupTestCase() {
    Windows().DestroyHelpWindow();
    TearDownWindows();
    wm_.terminate();
    wm_.waitForFinished(5000);
  }

  // Every window, frame included, within the screen's available area; the program's own
  // idea of where the windows are (what it stores and places others by) is where the X
  // server shows them.
  void storedBoundsFitTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), QSize(1280, 720));
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(FrameOf(Main())), qPrintable(QDebug::toString(FrameOf(Main()))), kSettle);
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(FrameOf(Sheet())), qPrintable(QDebug::toString(FrameOf(Sheet()))), kSettle);
    // Shrunk no more than the screen asks.
    QCOMPARE(SettledFrame(Main()).size(), area.size());
    QCOMPARE(Sheet()->width(), 900);
    for (const QWidget *w : {static_cast<QWidget *>(Main()), static_cast<QWidget *>(Sheet())})
      QTRY_COMPARE_WITH_TIMEOUT(OuterGeometry(w), SettledFrame(w), kSettle);
    QVERIFY(Main()->SaveSettings());
    IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
    QCOMPARE(QPoint(ini.ReadInteger("Window", "Left", -1), ini.ReadInteger("Window", "Top", -1)),
             FrameOf(Main()).topLeft());
    QCOMPARE(QPoint(ini.ReadInteger("Window", "A_Left", -1), ini.ReadInteger("Window", "A_Top", -1)),
             FrameOf(Sheet()).topLeft());
  }

  void tallyBringsTheSheetToTheFront() {
    MainToFront();
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Main(), Sheet())), static_cast<QWidget *>(Sheet()), kSettle);
  }

  // The user clicks "集計開始" in the main window, so the user's last input is there and
  // the window manager's focus-stealing rules weigh the sheet window's request: the sheet
  // still comes to the front and takes the keyboard.
  void tallyClickedByTheUserActivatesTheSheet() {
    MainToFront();
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), static_cast<xcb_window_t>(Main()->winId()), kSettle);
    ClickAt(C<QPushButton>("Button1"));
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Main(), Sheet())), static_cast<QWidget *>(Sheet()), kSettle);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), static_cast<xcb_window_t>(Sheet()->winId()), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isActiveWindow(), kSettle);
  }

  // CTRL+F on the sheet: the search dialog opens over the sheet window, and the main
  // window stays behind both.
  void findKeepsTheSheetOverTheMainWindow() {
    Sheet()->raise();
    Sheet()->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Main(), Sheet())), static_cast<QWidget *>(Sheet()), kSettle);
    QWidget *frontWhileOpen = nullptr;
    bool dialogFramed = false;
    AnswerNextModal([&](QDialog *dialog) {
      // Time for the window manager to place and stack the dialog; the sheet must not go
      // behind. The dialog is answered whatever is seen, so that a failure ends the test.
      dialogFramed = QTest::qWaitFor([&] { return Framed(dialog); }, kSettle);
      SettledFrame(dialog);
      frontWhileOpen = FrontWindowAt(SharedPoint(Main(), Sheet(), dialog));
      auto *box = dialog->findChild<QComboBox *>("ComboBox1");
      box->setEditText(QStringLiteral("31"));
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    QTest::keyClick(Sheet()->VisibleSheet(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(dialogFramed);
    QCOMPARE(frontWhileOpen, static_cast<QWidget *>(Sheet()));
    // Once the window manager has let the dialog go, the sheet is still over the main window.
    QTRY_VERIFY_WITH_TIMEOUT(!OnServer(Search()).managed, kSettle);
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Main(), Sheet())), static_cast<QWidget *>(Sheet()), kSettle);
    QVERIFY(Sheet()->StatusText().contains(QStringLiteral("検索数")));
  }

  // The print preview opened from the sheet's menu and closed again leaves the window
  // its frame, as the window manager shows it, also at the design width, which is
  // narrower than the preview's tool bar.
  void previewLeavesTheSheetItsFrame() {
    Sheet()->resize(607, Sheet()->height());
    QTRY_COMPARE_WITH_TIMEOUT(Sheet()->width(), 607, kSettle);
    Sheet()->raise();
    Sheet()->activateWindow();
    const QRect before = SettledFrame(Sheet());
    QCOMPARE(Sheet()->width(), 607);
    RightClickAt(Sheet()->VisibleSheet()->viewport(), QPoint(40, 40));
    QTRY_VERIFY_WITH_TIMEOUT(Find<QMenu>(Sheet(), "PopupMenu4")->isVisible(), kSettle);
    QTest::keyClick(Find<QMenu>(Sheet(), "PopupMenu4"), Qt::Key_P);  // "( &P ) 印刷プレビュー"
    QTRY_VERIFY_WITH_TIMEOUT(Find<QWidget>(Sheet(), "PanelControls")->isVisible(), kSettle);
    QCOMPARE(SettledFrame(Sheet()), before);
    QTest::mouseClick(Find<QPushButton>(Sheet(), "BtnClose"), Qt::LeftButton);
    QCOMPARE(SettledFrame(Sheet()), before);
  }

  // Every show of the help window puts it at one place and size, the first one (before
  // its frame is known) too, and so does a show that the window manager takes over
  // slowly: 20 right of and 150 below the main window's corner, 40 narrower and 170
  // lower (outer sizes).
  void helpShowsAtOneSize() {
    QVERIFY(!Help()->isVisible());
    QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Help()->isVisible() && Framed(Help()), kSettle);
    const QRect first = SettledFrame(Help());
    const QRect main = FrameOf(Main());
    const QRect wanted(main.topLeft() + QPoint(20, 150), main.size() - QSize(40, 170));
    QCOMPARE(first, FitRect(wanted, AvailableAreaFor(wanted)));
    QCOMPARE(OuterGeometry(Help()), first);
    for (int show = 2; show <= 5; ++show) {
      {
        BusyWindowManager busy(wm_.processId());
        Help()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!Help()->isVisible(), kSettle);
        QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(Help()->isVisible() && Framed(Help()), kSettle);
      }
      QCOMPARE(SettledFrame(Help()), first);
      QCOMPARE(OuterGeometry(Help()), first);
    }
    Help()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!Help()->isVisible(), kSettle);
  }

  // "ﾍﾙﾌﾟ" shows the help in front; the sheet window stays over the main window.
  void helpKeepsTheSheetOverTheMainWindow() {
    MainToFront();  // the click on "ﾍﾙﾌﾟ" brings the main window up
    {
      BusyWindowManager busy(wm_.processId());
      QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(Help()->isVisible() && Framed(Help()), kSettle);
    }
    SettledFrame(Help());
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Sheet(), Help())), static_cast<QWidget *>(Help()), kSettle);
    QCOMPARE(FrontWindowAt(SharedPoint(Main(), Sheet(), Help())), static_cast<QWidget *>(Sheet()));
    Help()->close();
  }

  // Closed while maximized: the settings keep the bounds it returns to; shown again in
  // the same run, also at once (while a busy window manager may still be letting the
  // hidden window go, and dresses the new one as that maximized one), it is maximized
  // again and still returns to those bounds: made normal by the user it is there, and
  // maximized once more it keeps them (a frame or place taken from such a map would have
  // it return a border's width or a title bar's height away).
  void maximizedSheetKeepsItsNormalBounds() {
    const QRect normal = SettledFrame(Sheet());
    const QSize normalClient = Sheet()->size();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A failure leaves the sheet normal, as the tests after this one take it.
    const auto leftNormal = qScopeGuard([&] {
      if (!Sheet()->isMaximized()) return;
      Sheet()->showNormal();
      // Best effort: the failure that brought us here is what the test reports.
      (void)QTest::qWaitFor([&] { return FrameOf(Sheet()) == normal; }, kSettle);
    });
    Sheet()->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isMaximized() && Sheet()->width() > normalClient.width(), kSettle);
    const auto savedBoundsAreTheNormalOnes = [&] {
      QVERIFY(Main()->SaveSettings());
      IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
      QCOMPARE(ini.ReadInteger("Window", "A_Width", -1), normalClient.width());
      QCOMPARE(ini.ReadInteger("Window", "A_Height", -1), normalClient.height());
      QCOMPARE(QPoint(ini.ReadInteger("Window", "A_Left", -1), ini.ReadInteger("Window", "A_Top", -1)),
               normal.topLeft());
      QCOMPARE(ini.ReadInteger("Window", "A_Maximized", -1), 1);
      QCOMPARE(ini.ReadInteger("Window", "Maximized", -1), 0);
    };
    savedBoundsAreTheNormalOnes();
    if (QTest::currentTestFailed()) return;
    for (int show = 1; show <= 8; ++show) {
      {
        BusyWindowManager busy(wm_.processId());
        Sheet()->hide();
        Sheet()->ToggleSheetWindow();
        QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isMaximized() && Framed(Sheet()), kSettle);
      }
      QTRY_COMPARE_WITH_TIMEOUT(FrameOf(Sheet()), area, kSettle);
      savedBoundsAreTheNormalOnes();
      if (QTest::currentTestFailed()) return;
      Sheet()->showNormal();
      QTRY_COMPARE_WITH_TIMEOUT(FrameOf(Sheet()), normal, kSettle);
      // The user maximizes it again once the program has taken in where it is (the size
      // is the program's at once, the window manager's report of the place may still be
      // on its way to a busy program).
      QTRY_COMPARE_WITH_TIMEOUT(OuterGeometry(Sheet()), normal, kSettle);
      Sheet()->showMaximized();
      QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isMaximized() && FrameOf(Sheet()) == area, kSettle);
      savedBoundsAreTheNormalOnes();
      if (QTest::currentTestFailed()) return;
    }
    Sheet()->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(Sheet()->size(), normalClient, kSettle);
    QTRY_COMPARE_WITH_TIMEOUT(FrameOf(Sheet()), normal, kSettle);
  }

  // Both windows closed maximized: after a restart they open maximized, and each returns
  // to the bounds it had before it was maximized.
  void maximizedWindowsReopenMaximized() {
    Main()->setGeometry(QRect(FrameOf(Main()).topLeft() + QPoint(41, 50), QSize(900, 500)));
    // A window keeps the bounds the program knows as the ones it returns to when it is
    // maximized: the window manager has put each window where it goes, and the program
    // has taken that in (the size asked for is the program's at once, the window
    // manager's report of it can still be on its way to a busy program).
    QTRY_COMPARE_WITH_TIMEOUT(OnServer(Main()).client.size(), QSize(900, 500), kSettle);
    for (const QWidget *w : {static_cast<QWidget *>(Main()), static_cast<QWidget *>(Sheet())})
      QTRY_COMPARE_WITH_TIMEOUT(OuterGeometry(w), FrameOf(w), kSettle);
    QCOMPARE(Main()->size(), QSize(900, 500));
    const QSize clients[2] = {Main()->size(), Sheet()->size()};
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Main()->showMaximized();
    Sheet()->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(FrameOf(Main()) == area && FrameOf(Sheet()) == area, kSettle);
    QVERIFY(Main()->SaveSettings());
    // Where each returns to: the frame's corner and the client size it kept from before it
    // was maximized, as saved (read back rather than measured before: a busy window
    // manager may still move a frame by a pixel after it has looked settled).
    IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
    const QPoint corners[2] = {QPoint(ini.ReadInteger("Window", "Left", -1), ini.ReadInteger("Window", "Top", -1)),
                               QPoint(ini.ReadInteger("Window", "A_Left", -1), ini.ReadInteger("Window", "A_Top", -1))};
    QCOMPARE(QSize(ini.ReadInteger("Window", "Width", -1), ini.ReadInteger("Window", "Height", -1)), clients[0]);
    QCOMPARE(QSize(ini.ReadInteger("Window", "A_Width", -1), ini.ReadInteger("Window", "A_Height", -1)), clients[1]);
    QVERIFY(area.contains(corners[0]) && area.contains(corners[1]));

    TearDownWindows();
    MakeWindows();
    Main()->show();
    Sheet()->ToggleSheetWindow();
    SheetWindow *sheet = Sheet();
    QWidget *windows[2] = {Main(), sheet};
    for (int i = 0; i < 2; ++i) {
      QTRY_VERIFY_WITH_TIMEOUT(windows[i]->isMaximized() && Framed(windows[i]), kSettle);
      QTRY_COMPARE_WITH_TIMEOUT(FrameOf(windows[i]), area, kSettle);
      windows[i]->showNormal();
      QTRY_COMPARE_WITH_TIMEOUT(FrameOf(windows[i]).topLeft(), corners[i], kSettle);
      QTRY_COMPARE_WITH_TIMEOUT(windows[i]->size(), clients[i], kSettle);
    }
  }
};

QTEST_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
