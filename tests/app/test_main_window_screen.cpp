// The main window and the sheet window fit the screen the program starts on, and every
// control of every page can be reached there. The real windows as the program makes them,
// on an X display (xvfb-run) of the size ctest gives, scaled as a user scales it
// (QT_SCALE_FACTOR with QT_FONT_DPI: 1920 x 1080 at 2 and 120 dpi is a logical screen of
// 768 x 432, 640 x 480 at 1.25 and 120 dpi one of 409 x 307) and, where ctest says so,
// under a window manager (openbox) whose title bar takes its share of the screen. The
// saved places ask for more than any screen has: the windows lie inside the screen's
// available area, frame included; on each page (and each settings page) every shown
// control is wholly on the window, or as much of it as the view around it holds, once
// the window's scroll bars have been moved to it.
// The main window was once as wide as its top bar and the buttons beside the page tabs
// (849 logical pixels at 1.25 and 120 dpi, wider than 819), and went past the screen's
// right edge with "ﾌｧｲﾙ設定" and "設定を保存"; then it scrolled sideways on such screens
// by the width its top bar needed beyond the screen's. The print preview's buttons and
// page number were cut off by a narrow sheet window.
//
// The test waits for events only: the prompt as it shows, the windows once they are
// exposed, framed when a window manager runs and placed.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "ColourEditor.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettingsPage.h"
#include "Style.h"
#include "TestWindowManager.h"
#include "WindowPlacement.h"
#include "WindowTestUtil.h"

namespace {

QString NameOf(const QWidget *w) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
  return name + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
}

// Widgets whose children are the program's own controls; everything else (lists, combo
// boxes, date pickers, browsers ...) keeps its inner parts to itself.
bool IsContainer(const QWidget *w) {
  const char *cls = w->metaObject()->className();
  return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0 || qobject_cast<const QGroupBox *>(w) ||
         qobject_cast<const QSplitter *>(w) || qobject_cast<const ColourEditor *>(w);
}

// The shown controls below `w`: the current page of a page control and its corner
// widgets, the content of a scroll area, the children of containers.
void CollectControls(QWidget *w, QList<QWidget *> &out) {
  for (QObject *o : w->children()) {
    auto *c = qobject_cast<QWidget *>(o);
    if (!c || c->isWindow() || !c->isVisible()) continue;
    if (auto *tabs = qobject_cast<QTabWidget *>(c)) {
      for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
        if (QWidget *cw = tabs->cornerWidget(corner); cw && cw->isVisible()) CollectControls(cw, out);
      if (tabs->currentWidget()) CollectControls(tabs->currentWidget(), out);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(c)) {
      if (stack->currentWidget()) CollectControls(stack->currentWidget(), out);
    } else if (auto *scroll = qobject_cast<QScrollArea *>(c); scroll && scroll->widget()) {
      CollectControls(scroll->widget(), out);
    } else if (IsContainer(c)) {
      CollectControls(c, out);
    } else {
      out << c;
    }
  }
}

// Scrolls every scroll area around `w` so that the whole control shows, innermost first
// (the Tab key shows only the text cursor of an edit box): a control larger than the view
// shows from its top left corner.
void ScrollTo(QWidget *w) {
  for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    auto *scroll = qobject_cast<QScrollArea *>(p);
    if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(w)) continue;
    const QRect inContent(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
    const QSize view = scroll->viewport()->size();
    auto show = [](QScrollBar *bar, int start, int length, int viewLength) {
      if (start < bar->value() || length > viewLength)
        bar->setValue(start);
      else if (start + length > bar->value() + viewLength)
        bar->setValue(start + length - viewLength);
    };
    show(scroll->horizontalScrollBar(), inContent.left(), inContent.width(), view.width());
    show(scroll->verticalScrollBar(), inContent.top(), inContent.height(), view.height());
  }
}

// The part of `w` that the window shows: what is around it clips it, the ancestors'
// rectangles and the window's own.
QRect ClipAround(QWidget *w, QWidget *window) {
  QRect clip = window->rect();
  for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
    clip &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  return clip;
}

// The faults of the shown controls of `window`: a control cut by what is around it, or
// out of the window, after the window has scrolled to it.
QStringList UnreachableControls(QWidget *window, const QString &where) {
  QStringList faults;
  QList<QWidget *> controls;
  CollectControls(window, controls);
  for (QWidget *w : controls) {
    ScrollTo(w);
    QApplication::processEvents();
    const QRect clip = ClipAround(w, window);
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    const QRect shown = rect & clip;
    // A control larger than the view around it shows as much as the view holds. A pixel
    // lost at an edge hides nothing of a control: Qt lays the buttons beside the page tabs
    // a pixel over the pages' top at some font sizes.
    const QSize needed = rect.size().boundedTo(clip.size()) - QSize(1, 1);
    if (rect.isEmpty() || shown.width() < needed.width() || shown.height() < needed.height())
      faults << QStringLiteral("%1: %2 shows %3 of %4 (room %5)")
                    .arg(where, NameOf(w), QDebug::toString(shown), QDebug::toString(rect), QDebug::toString(clip));
  }
  return faults;
}

// The window manager's frame has come (or none is to come).
bool Framed(QWidget *window, bool windowManager) {
  const QMargins m = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  return !windowManager || (m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0);
}

// The window on screen, framed, inside the available area of its screen.
bool InsideTheScreen(QWidget *window, bool windowManager) {
  return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
         Framed(window, windowManager) && window->screen()->availableGeometry().contains(OuterGeometry(window));
}

QString Geometry(QWidget *window) {
  return QStringLiteral("%1 %2 (least %3) in %4")
      .arg(NameOf(window), QDebug::toString(OuterGeometry(window)), QDebug::toString(window->minimumSize()),
           QDebug::toString(window->screen()->availableGeometry()));
}

}  // namespace

class MainWindowScreenTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;
  TestWindowManager windowManager_;

  bool WindowManagerRuns() const { return windowManager_.Runs(); }
  // Waits until the window is inside the screen (QTRY would wait twice as long on failure).
  bool SettlesInsideTheScreen(QWidget *window) const {
    return QTest::qWaitFor([&] { return InsideTheScreen(window, WindowManagerRuns()); }, kEventWaitMs);
  }

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void mainWindowFitsTheScreen();
  void wholeWidthShows();
  void statusBarInSightOnEveryPage();
  void everyPageReachable();
  void tabKeyShowsEveryStop();
  void sheetWindowFitsTheScreen();
};

void MainWindowScreenTest::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display (run through ctest)");
  START_TEST_WINDOW_MANAGER(windowManager_, dir_.path());
  SetUpAppearance(*qApp);  // the program's style and font, which the controls are measured in
  ProgramFolder::Set(dir_.path());
  QString error;
  QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), HamlogDemoOptions{}, &error), qPrintable(error));
  // Places saved on a larger display: both windows partly left of the screen and larger
  // than any screen here.
  IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
  for (const char *prefix : {"", "A_"}) {
    const QString p = QString::fromLatin1(prefix);
    ini.WriteInteger("Window", p + "Left", -200);
    ini.WriteInteger("Window", p + "Top", 40);
    ini.WriteInteger("Window", p + "Width", 3000);
    ini.WriteInteger("Window", p + "Height", 2000);
    ini.WriteInteger("Window", p + "Maximized", 0);
  }
}

void MainWindowScreenTest::cleanupTestCase() {
  Windows().DestroyAll();
  windowManager_.Stop();
}

void MainWindowScreenTest::mainWindowFitsTheScreen() {
  // As the program starts: the windows made, the main window shown, the copy prompt
  // answered with the copies kept.
  AnswerCopyPrompt(QStringLiteral("はい(&Y)"), Qt::NoModifier);
  StartProgramWindows();
  QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble() *
                      qEnvironmentVariable("QT_FONT_DPI", "96").toDouble() / 96.0;
  QCOMPARE(Main()->devicePixelRatio(), scale);
  QVERIFY2(SettlesInsideTheScreen(Main()), qPrintable(Geometry(Main())));
  qInfo("%s", qPrintable(Geometry(Main())));
}

// On a screen of 768 logical pixels (1920 x 1080 at 2 and 120 dpi, 1280 x 720 at 1.25
// and 120 dpi is 819) or wider, the window shows its whole width on every page: no
// sideways scroll bar, and as the window opens every control of the top bar lies wholly
// inside it at no less than the width its caption needs (the bar goes on in a second row
// instead).
void MainWindowScreenTest::wholeWidthShows() {
  constexpr int kWholeWidthFrom = 768;
  const int width = Main()->screen()->availableGeometry().width();
  if (width < kWholeWidthFrom) QSKIP("a screen narrower than 768 logical pixels: the window may scroll sideways there");
  auto *scroll = Main()->findChild<QScrollArea *>(QStringLiteral("CentralWidgetScroll"));
  QVERIFY(scroll);
  QStringList faults;
  QList<QWidget *> topBar;
  CollectControls(C<QWidget>("Panel1"), topBar);
  QVERIFY(topBar.size() >= 12);
  for (QWidget *w : topBar) {
    const QRect rect(w->mapTo(Main(), QPoint(0, 0)), w->size());
    if (!ClipAround(w, Main()).contains(rect))
      faults << QStringLiteral("%1 at %2 is cut to %3")
                    .arg(NameOf(w), QDebug::toString(rect), QDebug::toString(rect & ClipAround(w, Main())));
    // The form holds some controls narrower ("▲", the prefecture box).
    const int needed = std::min(w->sizeHint().width(), w->maximumWidth());
    if (w->width() < needed)
      faults << QStringLiteral("%1 is %2 wide of the %3 it needs").arg(NameOf(w)).arg(w->width()).arg(needed);
  }
  ForEveryPage([&](const QString &where) {
    if (scroll->horizontalScrollBar()->isVisible())
      faults << QStringLiteral("%1: scrolls sideways by %2 (least width %3)")
                    .arg(where)
                    .arg(scroll->horizontalScrollBar()->maximum())
                    .arg(scroll->widget()->minimumSizeHint().width());
  });
  for (const QString &f : faults) qWarning("%s", qPrintable(f));
  QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults in %2").arg(faults.size()).arg(Geometry(Main()))));
}

// The status bar, which says how the last step ended, is in sight on every page of every
// screen, and each page scrolls its own content: the window scrolls only where even the top
// bar and the least of a page do not fit, so that from a logical screen of 768 x 400 pixels
// on (1920 x 1080 at 2 and 120 dpi, 1366 x 768 at 1.25) no page gives it a scroll bar. The
// window was once as tall as its tallest page (the settings pages, 625 pixels): below that
// it scrolled as a whole, a scroll bar beside the lists' own and the status bar under the
// screen's edge; at 1366 x 768 and 1.25 the extraction page scrolled it by 9 pixels.
void MainWindowScreenTest::statusBarInSightOnEveryPage() {
  auto *scroll = Main()->findChild<QScrollArea *>(QStringLiteral("CentralWidgetScroll"));
  QVERIFY(scroll);
  QWidget *status = C<QWidget>("StatusBar1");
  const QSize screen = Main()->screen()->availableGeometry().size();
  const bool roomy = screen.width() >= 768 && screen.height() >= 400;
  QStringList faults;
  ForEveryPage([&](const QString &where) {
    const QRect rect(status->mapTo(Main(), QPoint(0, 0)), status->size());
    if (!status->isVisible() || rect.isEmpty() || !ClipAround(status, Main()).contains(rect))
      faults << QStringLiteral("%1: the status bar %2 shows %3")
                    .arg(where, QDebug::toString(rect), QDebug::toString(rect & ClipAround(status, Main())));
    for (const QScrollBar *bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
      if (roomy && bar->isVisible())
        faults << QStringLiteral("%1: the window scrolls by %2 (%3)")
                      .arg(where)
                      .arg(bar->maximum())
                      .arg(bar->orientation() == Qt::Vertical ? "down" : "sideways");
  });
  for (const QString &f : faults) qWarning("%s", qPrintable(f));
  QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults in %2").arg(faults.size()).arg(Geometry(Main()))));
}

// Every tab of PageControl1, and on " 設定 " every tab of PageControl2, with the top bar,
// the buttons beside the tabs and the status bar around them.
void MainWindowScreenTest::everyPageReachable() {
  QStringList faults;
  ForEveryPage([&](const QString &where) { faults << UnreachableControls(Main(), where); });
  for (const QString &f : faults) qWarning("%s", qPrintable(f));  // the whole list, which a failure's message cuts
  QVERIFY2(faults.isEmpty(),
           qPrintable(QStringLiteral("%1 controls cut in %2").arg(faults.size()).arg(Geometry(Main()))));
  // No page made the window grow past the screen.
  QVERIFY2(SettlesInsideTheScreen(Main()), qPrintable(Geometry(Main())));
}

// The Tab key from control to control on the settings pages, whose controls need most
// room: the window scrolls to each stop, so that its text cursor (or the whole control)
// shows.
void MainWindowScreenTest::tabKeyShowsEveryStop() {
  QTabWidget *pages = C<QTabWidget>("PageControl1");
  QTabWidget *settings = C<QTabWidget>("PageControl2");
  pages->setCurrentWidget(Main()->Pages().settingsPage);
  QStringList faults;
  for (int j = 0; j < settings->count(); ++j) {
    settings->setCurrentIndex(j);
    QWidget *page = settings->currentWidget();
    QList<QWidget *> controls;
    CollectControls(page, controls);
    QWidget *first = nullptr;
    for (QWidget *c : controls)
      if (c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
        first = c;
        break;
      }
    if (!first) continue;
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Every stop on the page that the key reaches, once each, until the keys leave the page.
    QSet<QWidget *> seen{first};
    QTest::keyClick(first, Qt::Key_Tab);
    for (QWidget *focus = QApplication::focusWidget(); focus && page->isAncestorOf(focus) && !seen.contains(focus);
         focus = QApplication::focusWidget()) {
      seen << focus;
      QRect cursor = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      if (cursor.isEmpty()) cursor = focus->rect();
      const QRect shown = QRect(focus->mapTo(Main(), cursor.topLeft()), cursor.size()) & ClipAround(focus, Main());
      if (shown.isEmpty()) faults << settings->tabText(j) + ": " + NameOf(focus) + " has the focus out of sight";
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    qInfo("%s: %lld stops", qPrintable(settings->tabText(j)), static_cast<long long>(seen.size()));
  }
  for (const QString &f : faults) qWarning("%s", qPrintable(f));
  QVERIFY2(faults.isEmpty(),
           qPrintable(QStringLiteral("%1 stops out of sight in %2").arg(faults.size()).arg(Geometry(Main()))));
}

// "集計表表示" shows the sheet window at its saved place, fitted to the screen.
void MainWindowScreenTest::sheetWindowFitsTheScreen() {
  Sheet()->RestoreSheets(QStringLiteral("award\n"), QStringLiteral("area\n"));
  Sheet()->ToggleSheetWindow();
  QVERIFY2(SettlesInsideTheScreen(Sheet()), qPrintable(Geometry(Sheet())));
  QStringList faults = UnreachableControls(Sheet(), QStringLiteral("sheet"));
  Sheet()->OpenPrintPreview();
  QApplication::processEvents();
  faults << UnreachableControls(Sheet(), QStringLiteral("print preview"));
  Sheet()->ClosePrintPreview();
  for (const QString &f : faults) qWarning("%s", qPrintable(f));
  QVERIFY2(faults.isEmpty(),
           qPrintable(QStringLiteral("%1 controls cut in %2").arg(faults.size()).arg(Geometry(Sheet()))));
  QVERIFY2(SettlesInsideTheScreen(Sheet()), qPrintable(Geometry(Sheet())));
  qInfo("%s", qPrintable(Geometry(Sheet())));
}

QTEST_MAIN(MainWindowScreenTest)
#include "test_main_window_screen.moc"
