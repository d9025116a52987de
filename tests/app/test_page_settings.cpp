// Each settings page applies and collects its own part of the settings, without the
// main window: together the pages hold every key but those the main window keeps, and
// applying runs the handlers a user's change would.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "AppPaths.h"
#include "AwardState.h"
#include "ExtractPage.h"
#include "FilesPage.h"
#include "OtherPage.h"
#include "SettingsPage.h"
#include "SettingsSamples.h"

namespace {

// The keys that differ between two values, with both stored texts.
QStringList Drift(const Settings &got, const Settings &want) {
  const auto g = StoredKeys(got), w = StoredKeys(want);
  QStringList drift;
  for (const auto &[key, value] : w)
    if (!g.count(key) || g.at(key) != value)
      drift << QStringLiteral("%1: the pages give \"%2\", expected \"%3\"")
                   .arg(key, g.count(key) ? g.at(key) : "-", value);
  return drift;
}

// The parts the main window and the sheet window keep, at their defaults.
Settings WithoutWindowParts(Settings s) {
  const Settings d;
  s.window = d.window;
  s.printer = d.printer;
  s.date.periodEnd = d.date.periodEnd;
  s.date.periodStart = d.date.periodStart;
  s.find.startButtonShows = d.find.startButtonShows;
  s.find.caseSensitiveFind = d.find.caseSensitiveFind;
  s.find.searchHistory = d.find.searchHistory;
  s.other.hamlogFolder = d.other.hamlogFolder;
  s.other.roadStationFile = d.other.roadStationFile;
  s.other.awardFile = d.other.awardFile;
  s.other.jclusterPrefecture = d.other.jclusterPrefecture;
  s.other.addUnoperatedPlaces = d.other.addUnoperatedPlaces;
  s.fonts = d.fonts;
  s.sendRemarks.halfWidthKana = d.sendRemarks.halfWidthKana;
  s.sendRemarks.removeBarAndSpace = d.sendRemarks.removeBarAndSpace;
  return s;
}

template <class T>
T *Find(QWidget *page, const char *name) {
  return page->findChild<T *>(QString::fromLatin1(name));
}

}  // namespace

class PageSettingsTest : public QObject {
  Q_OBJECT

 private:
  DefinitionSheetState definitions_;
  AppPathValues paths_;

 private slots:
  void pagesTogetherHoldEveryKeyButTheWindows() {
    ExtractPage extract;
    OtherPage other;
    FilesPage files(definitions_, paths_);
    SettingsPage settings;
    const Settings changed = EveryKeyChanged();
    extract.ApplySettings(changed);
    other.ApplySettings(changed);
    files.ApplySettings(changed);
    settings.ApplySettings(changed);
    Settings collected;
    extract.CollectSettings(collected);
    other.CollectSettings(collected);
    files.CollectSettings(collected);
    settings.CollectSettings(collected);
    const QStringList drift = Drift(collected, WithoutWindowParts(changed));
    QVERIFY2(drift.isEmpty(), qPrintable(drift.join('\n')));
    // What the pages do not hold keeps its default, whatever was applied.
    QCOMPARE(collected.window, Settings{}.window);
    QCOMPARE(collected.other.awardFile, Settings{}.other.awardFile);
  }

  // A check box that changes while the settings are applied runs its handler, as the
  // user's click would: the controls it governs follow.
  void applyingRunsTheHandlers() {
    ExtractPage extract;
    OtherPage other;
    const struct {
      QWidget *page;
      const char *box;
      const char *governed;
      bool governedEnabledWhenOn;
    } cases[] = {
        {&extract, "CheckBox36", "CheckBox10", false},  // "全て": the code kinds
        {&extract, "CheckBox28", "CheckBox12", false},  // all bands: the band boxes
        {&other, "CheckBox33", "CheckBox39", true},     // whole matches: "任意列を置換"
    };
    for (bool on : {false, true, false}) {
      Settings s;
      s.find.everything = s.band.all = s.replace.wholeMatchesOnly = on;
      extract.ApplySettings(s);
      other.ApplySettings(s);
      for (const auto &c : cases) {
        QCOMPARE(Find<QCheckBox>(c.page, c.box)->isChecked(), on);
        QVERIFY2(Find<QWidget>(c.page, c.governed)->isEnabled() == (on == c.governedEnabledWhenOn), c.governed);
      }
    }
  }

  // The PNG frame's buttons show the frame the settings hold without choosing one: the
  // window keeps the frame it read, a value outside 0-2 too, shown as "2".
  void applyingShowsTheFrameWithoutChoosingIt() {
    OtherPage other;
    QSignalSpy chosen(&other, &OtherPage::pngFrameChosen);
    const struct {
      int frame;
      const char *shown;
    } frames[] = {{0, "RadioButton30"}, {5, "RadioButton32"}, {1, "RadioButton31"}, {-1, "RadioButton32"}};
    for (const auto &f : frames) {
      Settings s;
      s.window.pngFrame = f.frame;
      other.ApplySettings(s);
      QVERIFY2(Find<QRadioButton>(&other, f.shown)->isChecked(), f.shown);
      QCOMPARE(chosen.count(), 0);
    }
  }
};

QTEST_MAIN(PageSettingsTest)
#include "test_page_settings.moc"
