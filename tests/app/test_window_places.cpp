// Saved window places through the real windows: a window closed maximized opens
// maximized after a restart and returns to the normal bounds it had; the bounds keys keep
// the normal bounds whatever the state.
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "EngineTempDir.h"
#include "EventWait.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "SheetWindowFixture.h"
#include "WindowPlacement.h"

namespace {

// One window's keys in section [Window].
struct WindowKeys {
  const char *left, *top, *width, *height, *maximized;
};
constexpr WindowKeys kMainKeys{"Left", "Top", "Width", "Height", "Maximized"};
constexpr WindowKeys kSheetKeys{"A_Left", "A_Top", "A_Width", "A_Height", "A_Maximized"};

void WriteBounds(IniFile &ini, const WindowKeys &keys, const QRect &bounds, int maximized) {
  ini.WriteInteger("Window", keys.left, bounds.x());
  ini.WriteInteger("Window", keys.top, bounds.y());
  ini.WriteInteger("Window", keys.width, bounds.width());
  ini.WriteInteger("Window", keys.height, bounds.height());
  if (maximized >= 0) ini.WriteInteger("Window", keys.maximized, maximized);
}

QRect ReadBounds(const IniFile &ini, const WindowKeys &keys) {
  return QRect(ini.ReadInteger("Window", keys.left, -1), ini.ReadInteger("Window", keys.top, -1),
               ini.ReadInteger("Window", keys.width, -1), ini.ReadInteger("Window", keys.height, -1));
}

}  // namespace

class WindowPlacesTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;

  QString IniPath() const { return dir_.filePath("KESTOVA_DATA/KESTOVA.ini"); }

  // The program's start: the windows made, the main window shown.
  static void Start() {
    SetMessageDlgHook(MessageBoxes::Record);
    MakeWindows();
    Main()->show();
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    QVERIFY(QDir().mkpath(dir_.filePath("KESTOVA_DATA")));
  }

  void cleanup() { TearDownWindows(); }

  // Closed maximized, restarted: both windows open maximized and return to the bounds
  // stored for them; the save keeps those bounds and the maximized state.
  void maximizedWindowsReopenMaximized_data() {
    QTest::addColumn<int>("stored");  // the maximized keys as stored; -1 = absent
    QTest::newRow("maximized") << 1;
    QTest::newRow("normal") << 0;
    QTest::newRow("no key") << -1;
  }
  void maximizedWindowsReopenMaximized() {
    QFETCH(int, stored);
    // Bounds inside the offscreen screen (800 x 800), which are kept as they are.
    const QRect mainBounds(0, 30, 700, 420), sheetBounds(90, 60, 500, 300);
    QFile::remove(IniPath());
    {
      IniFile ini(IniPath());
      WriteBounds(ini, kMainKeys, mainBounds, stored);
      WriteBounds(ini, kSheetKeys, sheetBounds, stored);
    }
    Start();
    Sheet()->ToggleSheetWindow();
    const bool maximized = stored == 1;
    QWidget *windows[2] = {Main(), Sheet()};
    const QRect bounds[2] = {mainBounds, sheetBounds};
    for (int i = 0; i < 2; ++i) {
      QVERIFY(QTest::qWaitForWindowExposed(windows[i], kEventWaitMs));
      QTRY_COMPARE_WITH_TIMEOUT(windows[i]->isMaximized(), maximized, kEventWaitMs);
      QCOMPARE(StoredBounds(windows[i]), bounds[i]);
    }
    QVERIFY(Main()->SaveSettings());
    {
      IniFile ini(IniPath());
      QCOMPARE(ReadBounds(ini, kMainKeys), mainBounds);
      QCOMPARE(ReadBounds(ini, kSheetKeys), sheetBounds);
      QCOMPARE(ini.ReadInteger("Window", kMainKeys.maximized, -1), maximized ? 1 : 0);
      QCOMPARE(ini.ReadInteger("Window", kSheetKeys.maximized, -1), maximized ? 1 : 0);
    }
    for (int i = 0; i < 2; ++i) {
      windows[i]->showNormal();
      QTRY_COMPARE_WITH_TIMEOUT(QRect(OuterGeometry(windows[i]).topLeft(), windows[i]->size()), bounds[i],
                                kEventWaitMs);
    }
    QVERIFY(Main()->SaveSettings());
    IniFile ini(IniPath());
    QCOMPARE(ini.ReadInteger("Window", kMainKeys.maximized, -1), 0);
    QCOMPARE(ini.ReadInteger("Window", kSheetKeys.maximized, -1), 0);
  }

  // A sheet window closed (hidden) while maximized, and one never shown in a run that
  // opened with it maximized: the save keeps it maximized with its normal bounds.
  void hiddenSheetStaysMaximized() {
    const QRect sheetBounds(90, 60, 500, 300);
    QFile::remove(IniPath());
    {
      IniFile ini(IniPath());
      WriteBounds(ini, kSheetKeys, sheetBounds, 1);
    }
    Start();
    QVERIFY(Main()->SaveSettings());
    const IniFile ini(IniPath());
    QCOMPARE(ini.ReadInteger("Window", kSheetKeys.maximized, -1), 1);
    QCOMPARE(ReadBounds(ini, kSheetKeys), sheetBounds);

    Sheet()->ToggleSheetWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isMaximized(), kEventWaitMs);
    Sheet()->hide();
    QVERIFY(Main()->SaveSettings());
    QCOMPARE(ini.ReadInteger("Window", kSheetKeys.maximized, -1), 1);
    QCOMPARE(ReadBounds(ini, kSheetKeys), sheetBounds);
    // Shown again, it is maximized again and returns to its normal bounds.
    Sheet()->ToggleSheetWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isMaximized(), kEventWaitMs);
    Sheet()->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(QRect(OuterGeometry(Sheet()).topLeft(), Sheet()->size()), sheetBounds, kEventWaitMs);
  }
};

QTEST_MAIN(WindowPlacesTest)
#include "test_window_places.moc"
