// The windows under a real window manager (openbox on the Xvfb display that the test
// runs on, 1280x720): which window is in front after a tally, a find and "ﾍﾙﾌﾟ", and
// where stored bounds too large for the screen put the windows.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "HelpWindow.h"
#include "IniFile.h"
#include "SettingsStore.h"
#include "SheetWindowFixture.h"
#include "WebTools.h"
#include "WindowPlacement.h"

namespace {

// The top-level window the X server shows at a point of the screen.
QWidget *FrontWindowAt(const QPoint &p) {
  QWindow *w = QGuiApplication::topLevelAt(p);
  for (QWidget *top : QApplication::topLevelWidgets())
    if (w && top->windowHandle() == w) return top;
  return nullptr;
}

// A point that both windows cover and `other` (when given) does not.
QPoint SharedPoint(const QWidget *a, const QWidget *b, const QWidget *other = nullptr) {
  const QRect both = a->frameGeometry().intersected(b->frameGeometry());
  for (int y = both.top() + 40; y < both.bottom(); y += 10)
    for (int x = both.left() + 10; x < both.right(); x += 10)
      if (!other || !other->isVisible() || !other->frameGeometry().contains(x, y)) return QPoint(x, y);
  return QPoint(-1, -1);
}

bool Framed(const QWidget *w) { return w->frameGeometry() != w->geometry(); }

// A busy machine (the tests run side by side) can keep the window manager from
// restacking or placing a window for seconds: every wait below is generous.
constexpr int kSettle = 20000;

// The frame once the window manager has stopped moving the window.
QRect SettledFrame(const QWidget *w) {
  QRect last = w->frameGeometry();
  QDeadlineTimer deadline(kSettle);
  while (!deadline.hasExpired()) {
    QTest::qWait(300);
    const QRect now = w->frameGeometry();
    if (now == last) break;
    last = now;
  }
  return last;
}

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QProcess wm_;

  // Brings the main window to the front as the user does, through the window manager
  // (a taskbar's request, which no focus-stealing rule refuses). A request the window
  // manager drops on a busy machine is made again.
  void MainToFront() {
    const QPoint p = SharedPoint(Form1, Form2);
    QDeadlineTimer deadline(kSettle);
    while (FrontWindowAt(p) != Form1 && !deadline.hasExpired()) {
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("windowactivate"), QString::number(Form1->winId())});
      QTest::qWait(300);
    }
    QCOMPARE(FrontWindowAt(p), static_cast<QWidget *>(Form1));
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
    Form5 = new TForm5;
    QTRY_VERIFY_WITH_TIMEOUT(Framed(Form1), kSettle);
    QTRY_VERIFY_WITH_TIMEOUT(Form2->isVisible() && Framed(Form2), kSettle);
  }

  void cleanupTestCase() {
    delete Form5;
    Form5 = nullptr;
    TearDownWindows();
    wm_.terminate();
    wm_.waitForFinished(5000);
  }

  // Every window, frame included, within the screen's available area.
  void storedBoundsFitTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), QSize(1280, 720));
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(Form1->frameGeometry()), qPrintable(QDebug::toString(Form1->frameGeometry())),
                              kSettle);
    QTRY_VERIFY2_WITH_TIMEOUT(area.contains(Form2->frameGeometry()), qPrintable(QDebug::toString(Form2->frameGeometry())),
                              kSettle);
    // Shrunk no more than the screen asks.
    QCOMPARE(Form1->frameGeometry().size(), area.size());
    QCOMPARE(Form2->width(), 900);
  }

  void tallyBringsTheSheetToTheFront() {
    MainToFront();
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Form1, Form2)), static_cast<QWidget *>(Form2), kSettle);
  }

  // CTRL+F on the sheet: the search dialog opens over the sheet window, and the main
  // window stays behind both.
  void findKeepsTheSheetOverTheMainWindow() {
    Form2->raise();
    Form2->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Form1, Form2)), static_cast<QWidget *>(Form2), kSettle);
    QWidget *frontWhileOpen = nullptr;
    AnswerNextModal([&](QDialog *dialog) {
      // Time for the window manager to restack; the sheet must not go behind.
      QTRY_VERIFY_WITH_TIMEOUT(Framed(dialog), kSettle);
      QTest::qWait(300);
      frontWhileOpen = FrontWindowAt(SharedPoint(Form1, Form2, dialog));
      auto *box = dialog->findChild<QComboBox *>("ComboBox1");
      box->setEditText(QStringLiteral("31"));
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    QTest::keyClick(Form2->VisibleSheet(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(frontWhileOpen, static_cast<QWidget *>(Form2));
    QTest::qWait(300);
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Form1, Form2)), static_cast<QWidget *>(Form2), kSettle);
    QVERIFY(Form2->StatusText().contains(QStringLiteral("検索数")));
  }

  // Every show of the help window has the same size, the first one (before its frame
  // is known) too.
  void helpShowsAtOneSize() {
    QVERIFY(!Form5->isVisible());
    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Form5->isVisible() && Framed(Form5), kSettle);
    const QRect first = SettledFrame(Form5);
    for (int show = 2; show <= 3; ++show) {
      Form5->close();
      QTRY_VERIFY_WITH_TIMEOUT(!Form5->isVisible(), kSettle);
      QTest::mouseClick(HelpButton(), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(Form5->isVisible() && Framed(Form5), kSettle);
      QCOMPARE(SettledFrame(Form5), first);
    }
    Form5->close();
    QTRY_VERIFY_WITH_TIMEOUT(!Form5->isVisible(), kSettle);
  }

  // "ﾍﾙﾌﾟ" shows the help in front; the sheet window stays over the main window.
  void helpKeepsTheSheetOverTheMainWindow() {
    MainToFront();  // the click on "ﾍﾙﾌﾟ" brings the main window up
    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Form5->isVisible() && Framed(Form5), kSettle);
    SettledFrame(Form5);
    QTRY_COMPARE_WITH_TIMEOUT(FrontWindowAt(SharedPoint(Form2, Form5)), static_cast<QWidget *>(Form5), kSettle);
    QCOMPARE(FrontWindowAt(SharedPoint(Form1, Form2, Form5)), static_cast<QWidget *>(Form2));
    Form5->close();
  }

  // Closed while maximized: the settings keep the size it returns to; shown again in the
  // same run it is maximized again.
  void maximizedSheetKeepsItsNormalBounds() {
    const QRect normal(Form2->pos(), Form2->size());
    Form2->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(Form2->isMaximized() && Form2->width() > normal.width(), kSettle);
    QVERIFY(SaveSettings(Form1));
    IniFile ini(dir_.filePath("KESTOVA_DATA/KESTOVA.ini"));
    QCOMPARE(ini.ReadInteger("Window", "A_Width", -1), normal.width());
    QCOMPARE(ini.ReadInteger("Window", "A_Height", -1), normal.height());
    Form2->hide();
    Form2->ToggleSheetWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Form2->isMaximized(), kSettle);
    Form2->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(Form2->size(), normal.size(), kSettle);
  }
};

QTEST_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
