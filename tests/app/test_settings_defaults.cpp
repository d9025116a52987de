// The settings' defaults live twice: as the design-time values of the controls in the
// .ui files and as Settings{} of the settings library. A first start without a settings
// file must show exactly Settings{}, so the two can never drift apart.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "Cp932.h"
#include "EngineTempDir.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "SettingsSamples.h"
#include "SettingsStore.h"
#include "WindowTestUtil.h"

namespace {

int AnswerOk(const QString &, MsgDlgType, MsgDlgButtons) { return mrOk; }

}  // namespace

class SettingsDefaultsTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir folder_;

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    ProgramFolder::Set(folder_.path());
    SetProgressFullPauseMs(0);
    SetMessageDlgHook(&AnswerOk);
    Windows().MakeMainWindow();  // no KESTOVA.ini: every key takes its default
    Main()->StartupCopyTimer().stop();
  }

  void firstStartShowsTheTypedDefaults() {
    QVERIFY(!QFile::exists(SettingsFilePath()));
    const Settings shown = Main()->CollectSettings();
    Settings expected;
    // Defaults that exist only at run time: the window where it opened, now, and the
    // program folder as the Turbo HAMLOG folder.
    expected.window.main = shown.window.main;
    expected.date.periodEnd = shown.date.periodEnd;
    expected.date.periodStart = shown.date.periodStart;
    QCOMPARE(shown.date.periodEnd.date(), QDate::currentDate());
    QCOMPARE(shown.date.periodStart.date(), QDate::currentDate());
    expected.other.hamlogFolder = QDir::toNativeSeparators(folder_.path() + "/");

    const auto got = StoredKeys(shown), want = StoredKeys(expected);
    QVERIFY(!want.empty());
    QStringList drift;
    for (const auto &[key, value] : want)
      if (got.count(key) == 0 || got.at(key) != value)
        drift << QStringLiteral("%1: the window shows \"%2\", Settings{} holds \"%3\"")
                     .arg(key, got.count(key) ? got.at(key) : "-", value);
    QVERIFY2(drift.isEmpty(), qPrintable(drift.join('\n')));
    QVERIFY(shown == expected);
  }

  // An index out of a combo box's list is read as no selection: the library knows the
  // lists' lengths.
  void comboListsHaveTheLengthsTheReaderChecks() {
    QCOMPARE(C<QComboBox>("ComboBox1")->count(), RankingDepthItems);
    QCOMPARE(C<QComboBox>("ComboBox2")->count(), ReplaceColumnItems);
    QCOMPARE(C<QComboBox>("ComboBox3")->count(), ColourTabWidthItems);
  }

  void cleanupTestCase() { Windows().DestroyAll(); }
};

QTEST_MAIN(SettingsDefaultsTest)
#include "test_settings_defaults.moc"
