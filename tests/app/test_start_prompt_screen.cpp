// The start prompt shows its whole text on the screen the program starts on. The real
// prompt of the start-up copy, through the main window as the program makes it, on an X
// display (xvfb-run) of the size ctest gives, scaled as a user scales it
// (QT_SCALE_FACTOR=1.25 with QT_FONT_DPI=120: a logical screen of 819 x 461 on 1280 x 720)
// and, where ctest says so, under a window manager (openbox) whose title bar takes its
// share of the screen: the label holds the whole text and is tall enough for it, the box
// lies inside the screen's available area, frame included, with its buttons; the text
// scrolls only in a box that fills the area, and then every line can be scrolled to.
// Qt's own box wrapped the text at half the screen's width and went below the screen's
// bottom, losing the last line (the one that explains CTRL+SHIFT). A box the window system
// moves off the screen comes back; one the user drags off it stays.
//
// The test waits for events only: the box as it shows, its frame once the window manager
// has framed it, the place it asked for, and the manager's hold of the keyboard and its
// report of the user's move.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "HamlogCopy.h"
#include "HamlogGen.h"
#include "MessageDlg.h"
#include "ProgramFolder.h"
#include "Style.h"
#include "TestWindowManager.h"
#include "WindowPlacement.h"
#include "WindowTestUtil.h"

namespace {

// What the prompt showed, read once it had settled.
struct Shown {
  bool seen = false;
  bool settled = false;  // on screen, framed when a window manager runs, fitted, inside the area
  QString text;
  QRect outer, area;
  QRect labelGeometry;
  int labelHeightForWidth = 0;
  bool labelUnclipped = false;
  bool scrolls = false;
  int scrollRange = 0, scrollNeeded = 0;
  bool labelAsWideAsView = false;
  QStringList buttonsOutside;
  qreal scale = 0;
};

// The window manager's frame has come (or none is to come).
bool Framed(QWidget *window, bool windowManager) {
  const QMargins m = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
  return !windowManager || (m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0);
}

// The box is on screen, framed when a window manager runs, fitted, inside the area.
bool Settled(QMessageBox *box, bool windowManager) {
  // A resize is asked of the window system and comes back later: the box has settled once
  // it has the size it was fitted to, or a pixel less each way where a scale by a fraction
  // rounds it on its way through the screen's pixels.
  const int rounding = box->devicePixelRatioF() == std::floor(box->devicePixelRatioF()) ? 0 : 1;
  const QSize fittedSize = box->maximumSize(), size = box->size();
  const bool fitted = box->minimumSize() == fittedSize && size.width() <= fittedSize.width() &&
                      size.height() <= fittedSize.height() && size.width() >= fittedSize.width() - rounding &&
                      size.height() >= fittedSize.height() - rounding;
  return box->windowHandle()->isExposed() && Framed(box, windowManager) && fitted &&
         box->screen()->availableGeometry().contains(OuterGeometry(box));
}

// Notes where the window system last reported the box outside the screen's area.
class OutsideReports : public QObject {
 public:
  QRect outside;
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *box = qobject_cast<QWidget *>(watched);
    if (box && event->type() == QEvent::Move && event->spontaneous() &&
        !box->screen()->availableGeometry().contains(OuterGeometry(box)))
      outside = OuterGeometry(box);
    return false;
  }
};

// Notes a press of a mouse button that reaches the box's own window.
class PressReports : public QObject {
 public:
  bool pressed = false;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress) pressed = true;
    return false;
  }
};

// Reads the prompt once it has settled (else what is there at the deadline), then
// answers "はい".
void ReadPromptWhenSettled(Shown &shown, bool windowManager) {
  auto *poll = new QTimer(qApp);
  auto *deadline = new QDeadlineTimer(kEventWaitMs);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, &shown, windowManager] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown.seen = true;
    const QRect outer = OuterGeometry(box);
    const QRect area = box->screen()->availableGeometry();
    shown.settled = Settled(box, windowManager);
    if (!shown.settled && !deadline->hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    delete deadline;
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    shown.text = label->text();
    shown.outer = outer;
    shown.area = area;
    shown.labelGeometry = label->geometry();
    shown.labelHeightForWidth = label->heightForWidth(label->width());
    shown.labelUnclipped = label->visibleRegion().boundingRect() == label->rect();
    shown.scale = box->devicePixelRatio();
    if (auto *scroll = box->findChild<QScrollArea *>()) {
      shown.scrolls = true;
      shown.scrollRange = scroll->verticalScrollBar()->maximum();
      shown.scrollNeeded = label->height() - scroll->viewport()->height();
      shown.labelAsWideAsView = label->width() == scroll->viewport()->width();
    }
    QPushButton *yes = nullptr;
    for (QAbstractButton *b : box->buttons()) {
      if (!box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()))) shown.buttonsOutside << b->text();
      if (b->text().startsWith(QStringLiteral("はい"))) yes = qobject_cast<QPushButton *>(b);
    }
    if (yes) QTest::mouseClick(yes, Qt::LeftButton);
  });
  poll->start(20);
}

}  // namespace

class StartPromptScreenTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;
  TestWindowManager windowManager_;
  bool promptFillsTheArea_ = false;

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void promptShowsItsWholeText();
  void promptAtEveryPlace();
  void promptMovedOffComesBack();
  void promptDraggedOffStays();
};

void StartPromptScreenTest::initTestCase() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display (run through ctest)");
  START_TEST_WINDOW_MANAGER(windowManager_, dir_.path());
  SetUpAppearance(*qApp);  // the program's style and font, which the text is measured in
  ProgramFolder::Set(dir_.path());
  QString error;
  QVERIFY2(WriteDemoFolder(dir_.filePath("KESTOVA_DATA"), HamlogDemoOptions{}, &error), qPrintable(error));
}

void StartPromptScreenTest::cleanupTestCase() {
  Windows().DestroyAll();
  windowManager_.Stop();
}

void StartPromptScreenTest::promptShowsItsWholeText() {
  const bool windowManager = windowManager_.Runs();
  Shown shown;
  ReadPromptWhenSettled(shown, windowManager);
  // As the program starts: the main window shows, the prompt follows on its timer.
  Windows().MakeMainWindow();
  Main()->show();
  QTRY_VERIFY_WITH_TIMEOUT(shown.text.size() > 0, kEventWaitMs);
  QTRY_VERIFY_WITH_TIMEOUT(Main()->StartupLoadDone(), kEventWaitMs);

  // The scale the test was started with is the one the box was drawn at.
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble() *
                      qEnvironmentVariable("QT_FONT_DPI", "96").toDouble() / 96.0;
  QCOMPARE(shown.scale, scale);
  const QString geometry =
      QStringLiteral("box %1 in %2, label %3 (%4 high for its width)")
          .arg(QDebug::toString(shown.outer), QDebug::toString(shown.area), QDebug::toString(shown.labelGeometry))
          .arg(shown.labelHeightForWidth);
  QVERIFY2(shown.settled, qPrintable("the box did not settle inside the screen: " + geometry));
  QCOMPARE(shown.text, HamlogCopyPromptText());
  QVERIFY2(shown.labelGeometry.height() >= shown.labelHeightForWidth, qPrintable(geometry));
  QVERIFY2(shown.area.contains(shown.outer), qPrintable(geometry));
  QVERIFY2(shown.buttonsOutside.isEmpty(), qPrintable(shown.buttonsOutside.join(", ") + ": " + geometry));
  if (!shown.scrolls) {
    QVERIFY2(shown.labelUnclipped, qPrintable(geometry));
  } else {
    // Only a box that fills the area scrolls, and every line is reached.
    QCOMPARE(shown.outer.size(), shown.area.size());
    QCOMPARE(shown.scrollRange, shown.scrollNeeded);
    QVERIFY(shown.scrollNeeded > 0);
    QVERIFY(shown.labelAsWideAsView);
  }
  promptFillsTheArea_ = shown.scrolls;
  qInfo("%s%s", qPrintable(geometry), shown.scrolls ? ", the text scrolls" : "");
}

// The box where the program is asked to put it, at every place of one period of the
// screen's scale (25/16 here: 16 logical pixels each way), since its size comes back
// from the screen's pixels rounded according to its place.
void StartPromptScreenTest::promptAtEveryPlace() {
  if (promptFillsTheArea_) QSKIP("the box fills the screen's area: every place is the one the prompt was read at");
  const bool windowManager = windowManager_.Runs();
  for (int step = 0; step < 16; ++step) {
    const QPoint place(3 * step, step);  // 3 and 16 share no factor: every column phase too
    Shown shown;
    ReadPromptWhenSettled(shown, windowManager);
    ShowMessageDlg(HamlogCopyPromptText(), MsgDlgType::Confirmation, mbYesNo, place);
    const QString geometry =
        QStringLiteral("at %1: box %2, label %3 (%4 high for its width)")
            .arg(QDebug::toString(place), QDebug::toString(shown.outer), QDebug::toString(shown.labelGeometry))
            .arg(shown.labelHeightForWidth);
    QVERIFY2(shown.settled, qPrintable("the box did not settle inside the screen: " + geometry));
    QVERIFY2(shown.labelGeometry.height() >= shown.labelHeightForWidth, qPrintable(geometry));
    QVERIFY2(shown.buttonsOutside.isEmpty(), qPrintable(shown.buttonsOutside.join(", ") + ": " + geometry));
    if (!shown.scrolls) QVERIFY2(shown.labelUnclipped, qPrintable(geometry));
  }
}

// The window system moves the settled box above and left of the screen's area, as a
// window manager did on a busy machine (Qt had asked it for a position taken while the
// manager was framing the box, the frame's corner at the screen's origin): the box comes
// back inside the area, title bar and all.
void StartPromptScreenTest::promptMovedOffComesBack() {
  const bool windowManager = windowManager_.Runs();
  OutsideReports reports;
  bool moved = false, settled = false;
  QRect outer, area;
  auto *poll = new QTimer(qApp);
  QDeadlineTimer deadline(kEventWaitMs);
  connect(poll, &QTimer::timeout, poll, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    settled = Settled(box, windowManager);
    if (!moved) {
      if (!settled && !deadline.hasExpired()) return;
      box->installEventFilter(&reports);
      moved = true;
    }
    if (!reports.outside.isValid() && settled && !deadline.hasExpired()) {
      // Behind the box's back, as Qt did: the window itself asks for the place. Asked
      // again while the box still stands inside: on a busy machine a fit of the box's own
      // (a late expose or layout request) can place it before the manager has taken the
      // request, which then never shows the box outside.
      box->windowHandle()->setPosition(QPoint(-3, -3));
      return;
    }
    if (!(reports.outside.isValid() && settled) && !deadline.hasExpired()) return;
    poll->stop();
    poll->deleteLater();
    box->removeEventFilter(&reports);
    outer = OuterGeometry(box);
    area = box->screen()->availableGeometry();
    for (QAbstractButton *b : box->buttons())
      if (b->text().startsWith(QStringLiteral("はい"))) QTest::mouseClick(b, Qt::LeftButton);
  });
  poll->start(20);
  ShowMessageDlg(HamlogCopyPromptText(), MsgDlgType::Confirmation, mbYesNo, QPoint(40, 30));
  const QString geometry = QStringLiteral("reported outside at %1, box %2 in %3")
                               .arg(QDebug::toString(reports.outside), QDebug::toString(outer), QDebug::toString(area));
  QVERIFY2(moved, "the box never settled before it was moved");
  QVERIFY2(reports.outside.isValid(), qPrintable("the window system did not move the box out: " + geometry));
  QVERIFY2(settled, qPrintable("the box did not come back inside the area: " + geometry));
  QVERIFY2(area.contains(outer), qPrintable(geometry));
}

// The user drags the box by its title until half of it lies beyond the screen's left edge
// and lets go, with the pointer of the X server (xdotool) under the window manager: the box
// stays there, as the manager keeps other programs' windows. The move back that the
// window system's misplacement above needs had undone the user's own move.
void StartPromptScreenTest::promptDraggedOffStays() {
  if (!windowManager_.Runs()) QSKIP("a user moves a window through a window manager, and none runs here");
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("xdotool is not installed; bash tools/install-deps.sh installs it");
  // The pointer of the X server, in its own pixels.
  auto xdotool = [](const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(kEventWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  enum class Step { Settling, Held, Dropped, Done } step = Step::Settling;
  OutsideReports reports;
  PressReports presses;
  QString fault;
  QRect dropped, afterDrop, area;
  QPoint title;  // where the pointer holds the title bar, in the X server's pixels
  int towardsEdge = 0;
  auto *poll = new QTimer(qApp);
  QDeadlineTimer deadline(kEventWaitMs);
  connect(poll, &QTimer::timeout, poll, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    auto finish = [&](const QString &why) {
      if (step == Step::Held) xdotool({"mouseup", "1"});  // nothing held after a failure
      fault = why;
      step = Step::Done;
      poll->stop();
      poll->deleteLater();
      box->removeEventFilter(&reports);
      box->windowHandle()->removeEventFilter(&presses);
      for (QAbstractButton *b : box->buttons())
        if (b->text().startsWith(QStringLiteral("はい"))) QTest::mouseClick(b, Qt::LeftButton);
    };
    if (deadline.hasExpired())
      return finish(
          QStringLiteral("timed out at step %1 (active %2)").arg(static_cast<int>(step)).arg(box->isActiveWindow()));
    const qreal ratio = box->devicePixelRatio();
    switch (step) {
      case Step::Settling: {
        if (!Settled(box, true) || !box->isActiveWindow()) return;
        const QRect outer = OuterGeometry(box);
        const QMargins frame = box->windowHandle()->frameMargins();
        area = box->screen()->availableGeometry();
        title =
            QPoint(qRound((outer.left() + outer.width() / 2) * ratio), qRound((outer.top() + frame.top() / 2) * ratio));
        // As far left as puts the box's middle on the screen's left edge.
        towardsEdge = title.x() - qRound(area.left() * ratio);
        box->installEventFilter(&reports);
        box->windowHandle()->installEventFilter(&presses);
        presses.pressed = false;
        // Held by the title.
        if (!xdotool({"mousemove", QString::number(title.x()), QString::number(title.y()), "mousedown", "1"}))
          return finish(QStringLiteral("xdotool could not hold the title bar"));
        step = Step::Held;
        return;
      }
      case Step::Held:
        if (presses.pressed) {
          // The box itself got the press: the window system had it elsewhere than the box
          // was told (a move asked for and not yet made). Let go, and again once settled.
          if (!xdotool({"mouseup", "1"})) return finish(QStringLiteral("xdotool could not let go"));
          step = Step::Settling;
          return;
        }
        // Moved on towards the edge until the manager takes the keyboard for the move (past
        // its drag threshold, once it has seen the press).
        if (box->isActiveWindow()) {
          if (!xdotool({"mousemove_relative", "--", "-4", "0"}))
            return finish(QStringLiteral("xdotool could not move"));
          return;
        }
        if (!xdotool(
                {"mousemove", QString::number(title.x() - towardsEdge), QString::number(title.y()), "mouseup", "1"}))
          return finish(QStringLiteral("xdotool could not let go"));
        step = Step::Dropped;
        return;
      case Step::Dropped:
        // Until the manager has let the keyboard go and reported the move (it may report
        // places on the way), and one turn more for what the box does about it.
        if (!box->isActiveWindow() || !reports.outside.isValid()) return;
        if (reports.outside != dropped) {
          dropped = reports.outside;
          return;
        }
        afterDrop = OuterGeometry(box);
        return finish(QString());
      case Step::Done:
        return;
    }
  });
  poll->start(20);
  ShowMessageDlg(HamlogCopyPromptText(), MsgDlgType::Confirmation, mbYesNo, QPoint(40, 30));
  const QString geometry = QStringLiteral("dropped at %1, then %2 in %3")
                               .arg(QDebug::toString(dropped), QDebug::toString(afterDrop), QDebug::toString(area));
  QVERIFY2(fault.isEmpty(), qPrintable(fault + ": " + geometry));
  // About half of it beyond the left edge (the manager may stop it a few pixels short).
  QVERIFY2(dropped.left() < area.left() - dropped.width() / 3, qPrintable(geometry));
  QCOMPARE(afterDrop, dropped);
}

QTEST_MAIN(StartPromptScreenTest)
#include "test_start_prompt_screen.moc"
