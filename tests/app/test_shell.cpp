// The main window shell: guard, windows, settings file, progress panel, lists, edit menu.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Cp932.h"
#include "EditMenu.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "FolderLock.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "JClusterPage.h"
#include "ListModels.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QtTranslations.h"
#include "SearchDialog.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SheetFont.h"
#include "SheetWindow.h"
#include "SingleInstance.h"
#include "Style.h"
#include "TallyListPage.h"
#include "WindowTestUtil.h"

namespace {

// Text of the most recent message dialog that went through AnswerOk; failedSaveKeepsPreviousFile
// clears it before a save and then checks what the save reported.
QString lastMessage;
// Installed as the message-dialog hook in initTestCase, so no dialog ever waits for a user: it
// records the text and answers mrOk whatever the dialog type and buttons are.
int AnswerOk(const QString &text, MsgDlgType, MsgDlgButtons) {
  lastMessage = text;
  return mrOk;
}

// Raw "section -> key -> value" of an INI file as written (CP932), quotes included.
std::map<QString, std::map<QString, QString>> ReadRawIni(const QString &path) {
  // Keys that come before any section header are filed under the empty section name; an unreadable
  // file gives an empty map.
  std::map<QString, std::map<QString, QString>> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  QString section;
  // Lines are split on CR LF only, the form WriteFixture writes; a file with bare LF endings would
  // arrive here as a single line.
  for (const QString &line : Cp932Decode(f.readAll().toStdString()).split("\r\n")) {
    if (line.startsWith('[')) {
      // The name is the text between '[' and the first ']': "[Font_0]" has ']' at 7, so mid(1, 6)
      // gives "Font_0".
      section = line.mid(1, line.indexOf(']') - 1);
      // Creates the entry even when no key follows, so a section without keys still shows up in
      // the result.
      out[section];
    } else if (int eq = line.indexOf('='); eq > 0) {
      // eq > 0 skips lines with no '=' and lines that start with it; emplace keeps the first value
      // of a repeated key, and both sides are trimmed but keep their quotes, so the expected saved
      // values in SettingsCases are stated after this trim.
      out[section].emplace(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
  }
  return out;
}

// Section names in file order, repeats kept; freshSaveHasEverySection compares this list against
// the full expected order.
QStringList SectionOrder(const QString &path) {
  QStringList order;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return order;
  // Works on raw bytes split on '\n'; a trailing CR does no harm because the name stops at ']',
  // and Latin-1 is enough for the ASCII section names.
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith('[')) order << QString::fromLatin1(line.mid(1, line.indexOf(']') - 1));
  return order;
}

// Reads a named control under the main window in the same text form that KeyCase::loaded uses:
// check and radio buttons give "1" or "0", line edits give their text, combo boxes give their
// index.
QString State(const char *name) {
  QObject *o = Main()->findChild<QObject *>(name);
  if (auto *b = qobject_cast<QAbstractButton *>(o)) return b->isChecked() ? "1" : "0";
  if (auto *e = qobject_cast<QLineEdit *>(o)) return e->text();
  if (auto *c = qobject_cast<QComboBox *>(o)) return QString::number(c->currentIndex());
  // An unknown or missing name gives a marker that can never equal an expected value, so it shows
  // up as a load failure instead of a crash.
  return "<missing " + QString(name) + ">";
}

void WriteFixture(const QString &path, const QString &text) {
  // Creates the parent folders first, because fixtures such as KESTOVA_DATA/KESTOVA.ini are
  // written before the program has made them.
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  // A failed QVERIFY here returns from this helper only; the caller goes on, but the test is
  // already marked failed.
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Turns LF into CR LF and encodes CP932, so fixtures have the byte form that ReadRawIni and the
  // program read.
  std::string bytes = Cp932Encode(QString(text).replace("\n", "\r\n"));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

// The main window, sheet window, search dialog and help window are built once in initTestCase and
// shared by every slot, and QtTest runs the slots in their declared order: the later slots build
// on settings files, SheetOptions and window state left by earlier ones, and
// closeWaitsForProgressPanel closes the main window near the end.
class ShellTest : public QObject {
  Q_OBJECT

 private:
  // A temporary folder set as the program folder, so the settings file and the KESTOVA_DATA
  // folders are created inside it and removed along with the test object.
  EngineTempDir folder_;

 private slots:
  // Runs once before all other slots.
  void initTestCase();
  void windowsAndCaption();
  void settingsRoundTrip();
  void freshSaveHasEverySection();
  void failedSaveKeepsPreviousFile();
  void searchHistoryKeepsQuotesAndBreaks();
  void progressRules();
  void statusTextEveryTenth();
  // Each *_data slot fills the rows for the slot of the same name that follows it; that slot runs
  // once per row.
  void scaleColumnWidth_data();
  void scaleColumnWidth();
  void widthConversion_data();
  void widthConversion();
  void editMenuEnabling();
  void messageDialogPlacement();
  void calendarIsJapaneseAndWhole();
  void settingsPagesDoNotWidenTheWindow();
  void sheetTextColour();
  void guardOnePerFolder();
  void guardBringsTheRunningWindowToTheFront();
  void guardOnAFolderWithoutAFreeInode();
  void guardThatCannotBeTakenOrReached();
  void guardKnowsTheInstanceByItsFolder();
  void screenshot();
  void closeWaitsForProgressPanel();
  void qtDialogsSpeakJapanese();
};

void ShellTest::initTestCase() {
  QVERIFY(folder_.isValid());
  // Must be set before any window exists, so that every path the windows resolve lies under the
  // temporary folder.
  ProgramFolder::Set(folder_.path());
  SetProgressFullPauseMs(0);
  // From here on every message dialog goes through AnswerOk.
  SetMessageDlgHook(&AnswerOk);
  // The sheet window is placed from the settings that the main window loads.
  WriteFixture(folder_.filePath("KESTOVA_DATA/KESTOVA.ini"),
               "[Window]\nA_Left=123\nA_Top=77\nA_Width=640\nA_Height=-1\n");
  SetUpAppearance(*qApp);  // as the program does
  // The main window comes first: its settings load gives the sheet window the placement from the
  // fixture written just above.
  Windows().MakeMainWindow();
  Main()->StartupCopyTimer().stop();  // the start-up copy step is not part of these tests
  Windows().MakeSheetWindow();
  Windows().MakeSearchDialog();
  Windows().MakeHelpWindow();
}

void ShellTest::windowsAndCaption() {
  QCOMPARE(Main()->windowTitle(), QString("KESTOVA v1.17a (64bit)"));
  QCOMPARE(C<QLabel>("lbl_Version")->text(), QString("KESTOVA v1.17a (64bit)"));
  // 123, 77 and 640 are the A_Left, A_Top and A_Width values from the fixture in initTestCase.
  QCOMPARE(Sheet()->pos(), QPoint(123, 77));
  QCOMPARE(Sheet()->width(), 640);
  QCOMPARE(SheetOptions().bounds.height, Sheet()->height());  // -1 kept the design height, written back
  QCOMPARE(Help()->windowTitle(), QString("KESTOVA v1.17a (64bit)  HELP   (Zoom:100%)"));
  // These folders under KESTOVA_DATA are expected to exist after start-up; QVERIFY2 names the
  // missing one.
  for (const char *dir : {"KESTOVA_DATA/KESTOVA_BOOT", "KESTOVA_DATA/KESTOVA_BAK", "KESTOVA_DATA/bin/x64",
                          "KESTOVA_DATA/cache1", "KESTOVA_DATA/cache2"})
    QVERIFY2(QDir(folder_.filePath(dir)).exists(), dir);
  // bin/x64 is created, but start-up puts nothing in it.
  QVERIFY(QDir(folder_.filePath("KESTOVA_DATA/bin/x64")).isEmpty());
  // bin/x64 goes in front of the converter's PATH as it runs (it follows the program
  // folder); the program's own PATH, set once, would lead to the old place after a rename.
  QVERIFY(!qgetenv("PATH").contains(QFile::encodeName(folder_.filePath("KESTOVA_DATA"))));

  // Tab captions must appear in exactly this order, including the half-width kana and the blanks
  // around the settings caption.
  QTabWidget *pc1 = C<QTabWidget>("PageControl1");
  QStringList tabs;
  for (int i = 0; i < pc1->count(); ++i) tabs << pc1->tabText(i);
  QCOMPARE(tabs, QStringList({"運用地別集計", "運用地別日計", "交信ﾃﾞｰﾀｰ", " 設定 ", "Jｸﾗｽﾀ", "色分けﾌﾞﾗｳｽﾞ"}));
  // The J cluster page has a tab, but the tab is hidden.
  QVERIFY(!pc1->isTabVisible(pc1->indexOf(Main()->Pages().jClusterPage)));
  // The first page shown is the tally by place.
  QCOMPARE(pc1->currentWidget(), static_cast<QWidget *>(Main()->Pages().tallyByPlacePage));
  QTabWidget *pc2 = C<QTabWidget>("PageControl2");
  tabs.clear();
  for (int i = 0; i < pc2->count(); ++i) tabs << pc2->tabText(i);
  QCOMPARE(tabs, QStringList({"抽出条件", "その他", "ﾌｧｲﾙ設定", "MCSV原本", "DBﾓﾆﾀｰ"}));
  // Column 4 of the tally-by-place model carries this header text.
  QCOMPARE(Main()->Pages().tallyByPlacePage->Model().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
           QString("最終年月日"));
  // The status bar text the window shows right after it is built.
  QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), QString(" しばらくお待ちください..."));
  QVERIFY(C<QLabel>("StaticText7")->text().startsWith("本ｱﾌﾟﾘを配置する"));
}

namespace {

struct KeyCase {
  // section and key name the place in the settings file; stored is the raw text put after '=' in
  // the fixture.
  QString section, key, stored;
  QString control;  // control name, or "=" + global probe
  QString loaded;   // the control's (or global's) state after the load
  QString saved;    // the text the save writes back
};

// Handles the KeyCase controls that start with '=': values held outside a single control, such as
// window geometry, SheetOptions fields, pickers and page getters; name.mid(1) drops the '='.
QString Probe(const QString &name) {
  const QString n = name.mid(1);
  auto font = [&](int i) -> const SheetFontRecord & { return SheetOptions().fonts[i]; };
  // Must be checked before the "A_" branch below, which handles only the four bounds keys.
  if (n == "A_ImageDir") return SheetOptions().lastPngFolder;
  if (n == "PaperSize") return QString::number(SheetOptions().paperSize);
  if (n == "Left") return QString::number(Main()->x());
  if (n == "Top") return QString::number(Main()->y());
  if (n == "Width") return QString::number(Main()->width());
  if (n == "Height") return QString::number(Main()->height());
  if (n.startsWith("A_")) {
    // A key maps by its position in this list to left, top, width and height: "A_Top" is index 1,
    // so it gives b.top.
    const QStringList keys = {"A_Left", "A_Top", "A_Width", "A_Height"};
    const WindowBounds &b = SheetOptions().bounds;
    const int values[] = {b.left, b.top, b.width, b.height};
    return QString::number(values[keys.indexOf(n)]);
  }
  if (n == "Split1") return C<QSplitter>("Splitter1")->property("leftEdge").toString();
  // Date1 reads DatePicker1, Date2 reads DatePicker2, and any other Date name falls to
  // DatePicker3; the value is turned back into INI seconds so it can be compared with the stored
  // number.
  if (n.startsWith("Date")) {
    QDateTimeEdit *d = n == "Date1"   ? C<QDateTimeEdit>("DatePicker1")
                       : n == "Date2" ? C<QDateTimeEdit>("DatePicker2")
                                      : C<QDateTimeEdit>("DatePicker3");
    return QString::number(DateTimeToIniSeconds(d->dateTime()));
  }
  // N110 checked gives "1"; otherwise N22 checked gives "2"; otherwise "0".
  if (n == "StartBtnMenu") return C<QAction>("N110")->isChecked() ? "1" : C<QAction>("N22")->isChecked() ? "2" : "0";
  if (n == "CharCase") return SheetOptions().caseSensitiveFind ? "1" : "0";
  if (n == "Sel") return QString::fromStdString(Main()->Pages().otherPage->PrefectureSelection());
  if (n == "ListSort") return Main()->Pages().otherPage->CheckedPrefecturesFirst() ? "1" : "0";
  if (n == "RoadStationFile") return Cp932Decode(Data().paths.RoadStationFile);
  if (n == "PrefScrollPos") {
    // The scroll position is read through CollectSettings into a local Settings object and taken
    // from its other part.
    Settings kept;
    Main()->Pages().otherPage->CollectSettings(kept);
    return QString::number(kept.other.prefectureListScroll);
  }
  if (n.startsWith("Font_")) {
    // For "Font_0Charset", mid(5, 1) is "0" (the font index) and mid(6) is "Charset" (the field);
    // only one index digit is read.
    const SheetFontRecord &r = font(n.mid(5, 1).toInt());
    const QString field = n.mid(6);
    if (field == "Charset") return QString::number(r.Charset);
    if (field == "Color") return QString::number(r.Color);
    if (field == "Height") return QString::number(r.Height);
    if (field == "Name") return Cp932Decode(r.Name);
    if (field == "Pitch") return QString::number(r.Pitch);
    if (field == "Sise") return QString::number(r.Size);
    if (field == "TateYoko") return QString::number(r.TateYoko);
  }
  if (n == "Portable_Caption") return C<QCheckBox>("CheckBox85")->text();
  if (n == "MatchScript_F") return Main()->Pages().settingsPage->CallSignPattern();
  if (n == "MatchScript_P") return Main()->Pages().settingsPage->PortableCallSignPattern();
  if (n == "ConvHankaku") return SheetOptions().halfWidthKana ? "1" : "0";
  if (n == "NoneSpace") return SheetOptions().removeBarAndSpace ? "1" : "0";
  // An unknown probe gives a marker that never matches, so it is reported as a load failure.
  return "<no probe " + n + ">";
}

// Every key of the settings file, with odd stored forms: quotes, hexadecimal numbers,
// "yes" for a boolean (the default stays), empty values, a short prefecture selection.
std::vector<KeyCase> SettingsCases() {
  std::vector<KeyCase> c;
  // Adds one KeyCase; the argument order follows the KeyCase fields.
  auto row = [&c](QString section, QString key, QString stored, QString control, QString loaded, QString saved) {
    c.push_back({section, key, stored, control, loaded, saved});
  };
  row("MY_INFO", "MyCALL", "\"  JA1ZZZ \"", "Edit_MyCALL", "JA1ZZZ", "JA1ZZZ");
  row("Window", "Left", "40", "=Left", "40", "40");
  row("Window", "Top", "0x20", "=Top", "32", "32");
  row("Window", "Height", "600", "=Height", "600", "600");
  row("Window", "Width", "1000", "=Width", "1000", "1000");
  // The sheet window exists already: the save writes its bounds, not the loaded ones.
  row("Window", "A_Left", "5", "=A_Left", "5", "123");
  row("Window", "A_Top", "6", "=A_Top", "6", "77");
  row("Window", "A_Width", "700", "=A_Width", "700", "640");
  // The sheet keeps its design height when the stored height is -1, and the save writes that real
  // height.
  row("Window", "A_Height", "-1", "=A_Height", "-1", QString::number(Sheet()->height()));
  // The hex value 0x2 selects RadioButton32, so that button reads "1" after the load and the save
  // writes the plain number 2.
  row("Window", "A_Frame", "0x2", "RadioButton32", "1", "2");
  row("Window", "A_ImageDir", "C:\\png", "=A_ImageDir", "C:\\png", "C:\\png");
  row("Window", "Split1", "300", "=Split1", "300", "300");
  row("Printer", "PaperSize", "0x10", "=PaperSize", "16", "16");
  row("Date", "Date1", "86400", "=Date1", "86400", "86400");
  row("Date", "Date2", "-86400", "=Date2", "-86400", "-86400");
  row("Date", "Date3", "0", "=Date3", "0", "0");
  row("Date", "StartInit", "0", "CheckBox87", "0", "0");
  row("Date", "FromToday", "0", "CheckBox88", "0", "0");
  // "yes" is not read as a boolean, so the box keeps its unchecked default.
  row("Date", "StartInitToday", "yes", "CheckBox97", "0", "0");
  // The stored text picks RadioButton1, and the save writes the text form back rather than a
  // number.
  row("Item", "Select", "Remarks1", "RadioButton1", "1", "Remarks1");
  row("Find", "StartBtnMenu", "2", "=StartBtnMenu", "2", "2");
  const char *codeKeys[][3] = {
      {"ALL", "CheckBox36", "0"},  {"JCC", "CheckBox10", "2"},   {"RS", "CheckBox8", "1"},
      {"TEST", "CheckBox42", "1"}, {"Chk1", "CheckBox34", "1"},  {"Chk2", "CheckBox9", "yes"},
      {"Chk3", "CheckBox35", "1"}, {"DspRS", "CheckBox37", "0"}, {"DspTEST", "CheckBox41", "0"}};
  for (auto &k : codeKeys) {
    // "0" and "yes" load as unchecked and every other value as checked, so JCC stored as "2" loads
    // as "1" and is saved as "1".
    QString v = QString(k[2]) == "yes" || QString(k[2]) == "0" ? "0" : "1";
    row("Find", k[0], k[2], k[1], v, v);
  }
  // Sel1 = 2 checks RadioButton4, and the save writes 2 again.
  row("Find", "Sel1", "2", "RadioButton4", "1", "2");
  // A value that is not a number leaves RadioButton10 checked, and the save writes 3 for it.
  row("Find", "Sel2", "x", "RadioButton10", "1", "3");
  // The quotes around "1" are removed before the value is read.
  row("Find", "Sel3", "\"1\"", "RadioButton7", "1", "1");
  // Quotes keep blanks at the ends for the load; the plain save writes the text as it is.
  row("Find", "Str1", "'東京 '", "Edit1", "東京 ", "東京");
  row("Find", "Str2", "ｶﾞｲﾄﾞ", "Edit5", "ｶﾞｲﾄﾞ", "ｶﾞｲﾄﾞ");
  row("Find", "Str3", "", "Edit10", "", "");
  row("Find", "Call", "JA1ABC", "Edit12", "JA1ABC", "JA1ABC");
  row("Find", "CallON", "1", "CheckBox38", "1", "1");
  row("Find", "NoLicense", "1", "CheckBox44", "1", "1");
  row("Find", "NoSendQSL", "1", "CheckBox45", "1", "1");
  row("Find", "SendQSL1", "X", "Edit21", "X", "X");
  row("Find", "SendQSL2", "Z", "Edit22", "", "");  // written only, never read
  row("Find", "RecNumON", "1", "CheckBox40", "1", "1");
  // An empty RecNum1 loads as 1, and 1 is saved.
  row("Find", "RecNum1", "", "Edit13", "1", "1");
  row("Find", "RecNum2", "12345", "Edit14", "12345", "12345");
  row("Find", "CharCase", "1", "=CharCase", "1", "1");
  const char *bandKeys[][2] = {{"ALL", "CheckBox28"},   {"F1R9", "CheckBox12"},  {"F3R5", "CheckBox13"},
                               {"F7", "CheckBox14"},    {"F10", "CheckBox15"},   {"F14", "CheckBox16"},
                               {"F18", "CheckBox17"},   {"F21", "CheckBox18"},   {"F24", "CheckBox25"},
                               {"F28", "CheckBox19"},   {"F50", "CheckBox20"},   {"F144", "CheckBox21"},
                               {"F430", "CheckBox22"},  {"F1200", "CheckBox23"}, {"F2400", "CheckBox27"},
                               {"F5600", "CheckBox24"}, {"OTHER", "CheckBox26"}};
  // The first row (ALL) is 0; after that, odd positions are 1 and even ones 0: F1R9 at i = 1 is
  // "1", F3R5 at i = 2 is "0".
  for (int i = 0; i < 17; ++i) {
    QString v = i == 0 ? "0" : (i % 2 ? "1" : "0");
    row("Band", bandKeys[i][0], v, bandKeys[i][1], v, v);
  }
  const char *modeKeys[][3] = {{"ALL", "CheckBox11", "1"},  {"CW", "CheckBox3", "0"},   {"SSB", "CheckBox4", "1"},
                               {"FM", "CheckBox29", "1"},   {"RTTY", "CheckBox6", "0"}, {"PSK", "CheckBox5", "1"},
                               {"SSTV", "CheckBox30", "1"}, {"OTHER", "CheckBox2", "0"}};
  for (auto &k : modeKeys) row("Mode", k[0], k[2], k[1], k[2], k[2]);
  const char *modeEdits[][3] = {{"STR1", "Edit3", "CW2"}, {"STR2", "Edit6", "\"J3E\""}, {"STR3", "Edit7", ""},
                                {"STR4", "Edit8", "FT4"}, {"STR5", "Edit9", "FT8"},     {"STR6", "Edit11", "JT65"}};
  for (auto &k : modeEdits) {
    // The expected text is the stored one without double quotes: "\"J3E\"" loads and saves as J3E.
    QString v = QString(k[2]).remove('"');
    row("Mode", k[0], k[2], k[1], v, v);
  }
  row("Replace", "Inhibit", "1", "CheckBox31", "1", "1");
  row("Replace", "ReCalc", "1", "CheckBox32", "0", "0");  // never read: starts unchecked
  row("Replace", "PartNone", "0", "CheckBox33", "0", "0");
  row("Replace", "Selected", "1", "CheckBox39", "1", "1");
  row("Replace", "Item", "4", "ComboBox2", "4", "4");
  row("Display", "On", "1", "CheckBox1", "1", "1");
  // The ten stored flags are padded with zeros to 47 characters on load, and the full 47 are
  // saved.
  const QString sel = "1010101010" + QString(37, '0');
  row("Display", "Sel", "1010101010", "=Sel", sel, sel);
  row("Display", "ListSort", "1", "=ListSort", "1", "1");
  // Hexadecimal 0x3 selects combo index 3.
  row("Other", "QSORANKING", "0x3", "ComboBox1", "3", "3");
  const char *otherBoxes[][3] = {
      {"ORIKAESHI", "CheckBox51", "0"},    {"WORDWRAP", "CheckBox78", "0"},  {"HankakuConv", "CheckBox82", "0"},
      {"UNYOUTI_DISP", "CheckBox55", "0"}, {"IKKI_DISP", "CheckBox56", "0"}, {"HTML_LMARGIN_ON", "CheckBox84", "0"},
      {"Encode", "CheckBox46", "1"},       {"Highlight", "CheckBox49", "0"}, {"JClusterNoQSO", "CheckBox50", "0"}};
  for (auto &k : otherBoxes) row("Other", k[0], k[2], k[1], k[2], k[2]);
  // The %% placeholders are kept exactly as stored, both in the control and in the saved file.
  const char *otherEdits[][3] = {{"URLMyBlog", "Edit15", "https://b.example/?m=%%yyyy%%%%mm%%"},
                                 {"URLSearch", "Edit16", "https://s.example/?q=%%word%%"},
                                 {"URLSoumu", "Edit34", "https://l.example/?MA=%%word%%"},
                                 {"URLMap", "Edit17", "https://m.example/maps/search/%%word%%"},
                                 {"ColorTag", "Edit19", "#0000ff;"},
                                 {"ColorDefUrl", "Edit39", ""}};
  for (auto &k : otherEdits) row("Other", k[0], k[2], k[1], k[2], k[2]);
  row("Other", "ColorEditTabN", "3", "ComboBox3", "3", "3");
  // The quotes keep the blanks in the edit; the save writes no quotes, so ReadRawIni's trim
  // removes the blanks in the expected saved text.
  row("Other", "HTML_LMARGIN", "\" body{margin:0} \"", "Edit40", " body{margin:0} ", "body{margin:0}");
  // Without quotes the blanks are trimmed on load, and the trailing backslash stays.
  row("Other", "hamlog_dir", " C:\\Hamlog\\ ", "Edit37", "C:\\Hamlog\\", "C:\\Hamlog\\");
  // Only the file name of the full path is kept and saved.
  row("Other", "mitinoeki_mcsv", "D:\\defs\\道の駅2.mcsv", "=RoadStationFile", "道の駅2.mcsv", "道の駅2.mcsv");
  // The edit shows just the file name, but the save writes the full stored path.
  row("Other", "csvFile_PK", "D:\\defs\\JCC.mcsv", "Edit26", "JCC.mcsv", "D:\\defs\\JCC.mcsv");
  row("Other", "award_cd", "\" YU \"", "Edit_PK_0", "YU", "YU");
  row("Other", "JClusterCode", "\" 13* \"", "Edit24", "13*", "13*");
  row("Other", "PrefScrollPos", "0x0", "=PrefScrollPos", "0", "0");
  for (QString s : {"Font_0", "Font_1"}) {
    // Both 0x180 (384), which loads as 128, and 257 for TateYoko, which loads as 1, are expected
    // to keep only their low byte.
    row(s, "Charset", "0x180", "=" + s + "Charset", "128", "128");
    row(s, "Color", "255", "=" + s + "Color", "255", "255");
    row(s, "Height", "-16", "=" + s + "Height", "-16", "-16");
    row(s, "Name", "\"ＭＳ ゴシック\"", "=" + s + "Name", "ＭＳ ゴシック", "ＭＳ ゴシック");
    row(s, "Pitch", "2", "=" + s + "Pitch", "2", "2");
    // "yes" is not a number, so the size falls back to 9.
    row(s, "Sise", "yes", "=" + s + "Sise", "9", "9");
    row(s, "TateYoko", "257", "=" + s + "TateYoko", "1", "1");
  }
  // Freq_01 maps to CheckBox58; every third one (Freq_03, Freq_06 and so on) is "0" and the others
  // are "1".
  for (int i = 1; i <= 16; ++i) {
    QString v = i % 3 ? "1" : "0";
    row("DispFreq", QString::asprintf("Freq_%02d", i), v, QString("CheckBox%1").arg(57 + i), v, v);
  }
  row("DispFreq", "ZeroSpace", "1", "CheckBox57", "1", "1");
  // FormSel = 3 checks RadioButton26, and 3 is saved.
  row("CallPickup", "FormSel", "3", "RadioButton26", "1", "3");
  row("CallPickup", "Portable", "0", "CheckBox85", "0", "0");
  row("CallPickup", "Portable_Caption", "/P 含む", "=Portable_Caption", "/P 含む", "/P 含む");
  row("CallPickup", "DupeCut", "0", "CheckBox86", "0", "0");
  row("CallPickup", "MatchScript_F", "\\bJA\\d\\b", "=MatchScript_F", "\\bJA\\d\\b", "\\bJA\\d\\b");
  row("CallPickup", "MatchScript_P", "\\bJR\\d\\b", "=MatchScript_P", "\\bJR\\d\\b", "\\bJR\\d\\b");
  // Unlike the plain edits, this value is saved with its quotes, so the blanks around %%Q%%
  // survive ReadRawIni's trim.
  row("SendRmks", "Script", "\" %%Q%% \"", "Edit42", " %%Q%% ", "\" %%Q%% \"");
  const char *sendBoxes[][2] = {{"JCCG", "CheckBox91"},      {"Copy", "CheckBox90"},      {"MsgCW", "CheckBox92"},
                                {"MsgCWPort", "CheckBox94"}, {"InhHamlog", "CheckBox93"}, {"DraloTrans", "CheckBox95"}};
  for (auto &k : sendBoxes) row("SendRmks", k[0], "1", k[1], "1", "1");
  row("SendRmks", "ConvHankaku", "1", "=ConvHankaku", "1", "1");
  row("SendRmks", "NoneSpace", "1", "=NoneSpace", "1", "1");
  row("SendRmks", "Hist1", "#1234 東京都", "Edit43", "#1234 東京都", "#1234 東京都");
  row("SendRmks", "Hist2", "", "Edit44", "", "");
  row("SendRmks", "DraloTitle", "Contest", "Edit45", "Contest", "Contest");
  return c;
}

}  // namespace

void ShellTest::settingsRoundTrip() {
  // Every key in SettingsCases is written, loaded, saved and read back in this one run.
  const std::vector<KeyCase> cases = SettingsCases();
  QString text;
  QStringList order;
  std::map<QString, QString> sections;
  for (const KeyCase &k : cases) {
    // Sections are written in the order they first appear in the table, and each collects its keys
    // in table order.
    if (!sections.count(k.section)) order << k.section;
    sections[k.section] += k.key + "=" + k.stored + "\n";
  }
  for (const QString &s : order) text += "[" + s + "]\n" + sections[s];
  text += "[DumpFiles]\nLastRecNum=42\n";  // the start-up cache's section stays as it is
  const QString path = SettingsFilePath();
  WriteFixture(path, text);

  // Loads the fixture into the windows and globals; each KeyCase is then checked against its
  // control or probe.
  Main()->LoadSettings();
  QStringList failures;
  // Mismatches are collected instead of stopping at the first one, so a single run lists every key
  // that went wrong.
  for (const KeyCase &k : cases) {
    QString got = k.control.startsWith('=') ? Probe(k.control) : State(k.control.toLatin1().constData());
    if (got != k.loaded)
      failures << QString("load %1/%2: %3 is \"%4\", expected \"%5\"").arg(k.section, k.key, k.control, got, k.loaded);
  }
  // SaveSettings returns true on success; the file is then read raw, with quotes kept and values
  // trimmed.
  QVERIFY(Main()->SaveSettings());
  auto saved = ReadRawIni(path);
  for (const KeyCase &k : cases) {
    auto it = saved[k.section].find(k.key);
    // A key is either missing from its section or present with the wrong text; the two are
    // reported differently.
    if (it == saved[k.section].end())
      failures << QString("save %1/%2: missing").arg(k.section, k.key);
    else if (it->second != k.saved)
      failures << QString("save %1/%2: \"%3\", expected \"%4\"").arg(k.section, k.key, it->second, k.saved);
  }
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
  // The save must leave a section it does not own untouched.
  QCOMPARE(saved["DumpFiles"]["LastRecNum"], QString("42"));
}

void ShellTest::freshSaveHasEverySection() {
  // With no file to start from, the save has to create every section by itself.
  QFile::remove(SettingsFilePath());
  QVERIFY(Main()->SaveSettings());
  // Sections come in exactly this order.
  QCOMPARE(SectionOrder(SettingsFilePath()),
           QStringList({"MY_INFO", "Window", "Printer", "Date", "Item", "Find", "Band", "Mode", "Replace", "Display",
                        "Other", "Font_0", "Font_1", "DispFreq", "CallPickup", "SendRmks"}));
  auto saved = ReadRawIni(SettingsFilePath());
  // CharCase and Hist close the section Find; SendQSL2 and ReCalc are written too.
  QCOMPARE(saved["Find"].size(), size_t(27));
  // Both keys are written although the load never reads them.
  QVERIFY(saved["Find"].count("SendQSL2") && saved["Replace"].count("ReCalc"));
}

void ShellTest::failedSaveKeepsPreviousFile() {
  const QString path = SettingsFilePath();
  // A small known file whose bytes must survive the failed save unchanged.
  WriteFixture(path, "[MY_INFO]\nMyCALL=JA1OLD\n[DumpFiles]\nLastRecNum=7\n");
  QFile f(path);
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  // A folder where the working copy goes makes every write fail.
  QVERIFY(QDir().mkpath(path + ".saving/blocked"));
  // Cleared so the check below sees only the message of this save.
  lastMessage.clear();
  // SaveSettings returns false when it cannot write.
  QVERIFY(!Main()->SaveSettings());
  // The blocking folder is removed so that later slots can save again.
  QVERIFY(QDir(path + ".saving").removeRecursively());
  QVERIFY(f.open(QIODevice::ReadOnly));
  // The file must match the original byte for byte.
  QCOMPARE(f.readAll(), before);
  // The message must give the path in native separators.
  QVERIFY2(lastMessage.contains(QDir::toNativeSeparators(path)) && lastMessage.contains("に書き込めません"),
           qPrintable(lastMessage));
}

void ShellTest::searchHistoryKeepsQuotesAndBreaks() {
  // The history holds a double quote, a CR LF break, a literal backslash followed by r, and kanji,
  // in CP932.
  const std::string history = Cp932Encode(QString("a\"b\r\nc\\rd\r\n東京"));
  const QString stored = EncodeSearchHistory(history);
  // The stored form must fit on a single INI line.
  QVERIFY(!stored.contains('\r') && !stored.contains('\n'));
  QVERIFY(stored.startsWith('"') && stored.endsWith('"'));
  // Decoding works on the text between the quotes; with the quotes stripped it must give back the
  // exact bytes.
  QCOMPARE(DecodeSearchHistory(stored.mid(1, stored.size() - 2)), history);
  // Through the file: the reader drops the enclosing quotes.
  SheetOptions().searchHistory = history;
  QVERIFY(Main()->SaveSettings());
  SheetOptions().searchHistory.clear();
  Main()->LoadSettings();
  QCOMPARE(SheetOptions().searchHistory, history);
  // A history written by the earlier form (only \r and \n escaped) reads the same way.
  QCOMPARE(DecodeSearchHistory("a\\r\\nb"), std::string("a\r\nb"));
}

void ShellTest::progressRules() {
  // Show returns the percentage the bar shows after the call.
  QProgressBar *bar = C<QProgressBar>("ProgressBar1");
  // kProgressShowPanel starts a run at 0, shows Panel6 and disables Panels 1 to 3 until the panel
  // is hidden.
  QCOMPARE(Main()->Progress().Show({.endPercent = kProgressShowPanel, .phase = kPhaseTallyStart}), 0);
  QVERIFY(!C<QFrame>("Panel6")->isHidden());
  QVERIFY(!C<QFrame>("Panel1")->isEnabled() && !C<QFrame>("Panel2")->isEnabled() && !C<QFrame>("Panel3")->isEnabled());
  QCOMPARE(C<QLabel>("StaticText8")->text(), QString("集計開始..."));
  QCOMPARE(C<QLabel>("StaticText6")->text(), QString(""));
  // Stage 1 to 20 %, then a new stage starts from 20: 3 of 4 toward 30 gives 27.
  QCOMPARE(Main()->Progress().Show({.stage = 1, .endPercent = 20, .step = 1, .steps = 1, .phase = kProgressLastValue}),
           20);
  // Stage 2 starts at 20 and ends at 30: 20 + 10 × 3 / 4 = 27.5, shown as 27.
  QCOMPARE(Main()->Progress().Show({.stage = 2, .endPercent = 30, .step = 3, .steps = 4, .phase = kProgressLastValue}),
           27);
  // Never backwards.
  QCOMPARE(Main()->Progress().Show({.stage = 2, .endPercent = 30, .step = 1, .steps = 4, .phase = kProgressLastValue}),
           27);
  // A new stage jumps to the previous end percentage when the bar is below it.
  QCOMPARE(
      Main()->Progress().Show({.stage = 2, .endPercent = 60, .step = 1, .steps = 100, .phase = kProgressLastValue}),
      27);
  // The bar is at 27, below stage 2's end of 60, so stage 3 starts there: 60.
  QCOMPARE(Main()->Progress().Show({.stage = 3, .endPercent = 80, .steps = 10, .phase = kProgressLastValue}), 60);
  // The last values of the fields (stage 3, end 80, steps 10): 5 of 10 gives 70.
  QCOMPARE(Main()->Progress().Show({.stage = kProgressLastValue,
                                    .endPercent = kProgressLastValue,
                                    .step = 5,
                                    .steps = kProgressLastValue,
                                    .phase = kProgressLastValue}),
           70);
  // Clamped at 100.
  QCOMPARE(Main()->Progress().Show({.stage = 4, .endPercent = 300, .step = 1, .steps = 1, .phase = kProgressLastValue}),
           100);
  // A phase for this report only: not remembered, the texts of an unknown phase.
  Main()->Progress().Show({.stage = 4, .endPercent = 100, .step = 1, .steps = 1, .phase = kProgressThisReportOnly});
  // A kProgressThisReportOnly phase is not a known phase, so its text is the unknown-phase form.
  QCOMPARE(C<QLabel>("StaticText8")->text(), QString("No.-999 の処理中..."));
  // The remembered phase is still the one from the kProgressShowPanel call.
  QCOMPARE(Main()->Progress().State().phase, kPhaseTallyStart);
  // Hiding: no texts, no bar change; the panels come back.
  QCOMPARE(
      Main()->Progress().Show({.stage = 7, .endPercent = kProgressHidePanel, .steps = 1, .phase = kPhaseTallyFinished}),
      100);
  QVERIFY(C<QFrame>("Panel6")->isHidden());
  QVERIFY(C<QFrame>("Panel1")->isEnabled() && C<QFrame>("Panel2")->isEnabled() && C<QFrame>("Panel3")->isEnabled());
  QCOMPARE(C<QLabel>("StaticText8")->text(), QString("No.-999 の処理中..."));
  // A reset starts again from 0; the debug box shows the call values.
  C<QCheckBox>("CheckBox89")->setChecked(true);
  QCOMPARE(Main()->Progress().Show({.endPercent = kProgressShowPanel, .phase = kPhaseLogbookImport}), 0);
  // A new kProgressShowPanel call sets the bar back to 0, whatever it showed before.
  QCOMPARE(bar->value(), 0);
  QCOMPARE(C<QLabel>("StaticText8")->text(), QString("交信ログファイル　読み取り ..."));
  Main()->Progress().Show({.stage = 1, .endPercent = 50, .step = 1, .steps = 2, .phase = kPhaseLogbookImport});
  // Stage, end percentage, step and steps from the call appear in fixed-width fields.
  QCOMPARE(C<QLabel>("StaticText9")->text(), QString("01 050      1      2"));
  C<QCheckBox>("CheckBox89")->setChecked(false);
  // Hides the panel again and enables Panels 1 to 3, so later slots start with no run in progress.
  Main()->Progress().Show({.stage = 1, .endPercent = kProgressHidePanel, .phase = kProgressLastValue});
  QVERIFY(C<QFrame>("Panel6")->isHidden());
}

void ShellTest::statusTextEveryTenth() {
  // A forced text is shown at once.
  Main()->Progress().ShowStatusText("forced", true);
  // Nine texts that are not forced are not shown; the forced text stays on the status bar.
  for (int i = 1; i <= 9; ++i) Main()->Progress().ShowStatusText(QString("t%1").arg(i));
  QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), QString("forced"));
  // The tenth text that is not forced after it is shown.
  Main()->Progress().ShowStatusText("t10");
  QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), QString("t10"));
  // A forced text is shown whatever the count.
  Main()->Progress().ShowStatusText("again", true);
  QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), QString("again"));
}

void ShellTest::scaleColumnWidth_data() {
  QTest::addColumn<double>("ppi");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("scaled");
  // The expected widths are not proportional to ppi (48, 60 and 71 at 96, 120 and 144 for width
  // 58; 48 × 1.5 would be 72), so each row pins the exact result.
  QTest::newRow("96 dpi") << 96.0 << 58 << 48;
  QTest::newRow("120 dpi") << 120.0 << 58 << 60;
  QTest::newRow("144 dpi") << 144.0 << 58 << 71;
  QTest::newRow("144 dpi wide") << 144.0 << 502 << 604;
}

void ShellTest::scaleColumnWidth() {
  QFETCH(double, ppi);
  QFETCH(int, width);
  QFETCH(int, scaled);
  QCOMPARE(ScaleColumnWidthAt(ppi, width), scaled);
}

void ShellTest::widthConversion_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  // The kind is stored as an int in the table and cast back to SelectionConversion in
  // widthConversion.
  QTest::newRow("full to half") << int(SelectionConversion::HalfWidth) << "ＡＢＣ１２３"
                                << "ABC123";
  QTest::newRow("half to full") << int(SelectionConversion::FullWidth) << "abc"
                                << "ａｂｃ";
  // Each voiced kana becomes a half-width kana followed by a separate voicing mark, so the text
  // grows from three characters to four.
  QTest::newRow("voiced kana to half") << int(SelectionConversion::HalfWidth) << "ガイド"
                                       << "ｶﾞｲﾄﾞ";
  QTest::newRow("half kana to full") << int(SelectionConversion::FullWidth) << "ﾊﾟｰﾄ"
                                     << "パート";
  QTest::newRow("empty") << int(SelectionConversion::HalfWidth) << ""
                         << "";
  // Upper changes only Latin letters; kana of both widths stays as it is.
  QTest::newRow("upper: letters only") << int(SelectionConversion::Upper) << "ja1かなｶﾅ"
                                       << "JA1かなｶﾅ";
  QTest::newRow("lower") << int(SelectionConversion::Lower) << "JA1ABC"
                         << "ja1abc";
}

void ShellTest::widthConversion() {
  QFETCH(int, kind);
  QFETCH(QString, in);
  QFETCH(QString, out);
  QCOMPARE(ConvertSelection(in, SelectionConversion(kind)), out);
}

void ShellTest::editMenuEnabling() {
  EditMenu *menu = Main()->editMenu();
  // The edit menu exists once the main window is built.
  QVERIFY(menu);
  QLineEdit *e13 = C<QLineEdit>("Edit13");
  // Edit13 (RecNum1) accepts only digits: pasting "12a" is disabled, "123" is enabled, and an
  // empty text is disabled.
  e13->setText("1");
  QVERIFY(!menu->StateFor(e13, "12a", true).paste);
  QVERIFY(menu->StateFor(e13, "123", true).paste);
  QVERIFY(!menu->StateFor(e13, "", true).paste);
  QLineEdit *e12 = C<QLineEdit>("Edit12");
  e12->setText("ja1abc");
  // With a selection, the full-width item is enabled.
  e12->setSelection(0, 3);
  QVERIFY(menu->StateFor(e12, "", false).fullWidth);
  QLineEdit *e3 = C<QLineEdit>("Edit3");
  // Sets Edit3 to its design text, element 9 of EditDesignTexts, which is "A1".
  e3->setText(Main()->EditDesignTexts()[9]);
  QCOMPARE(Main()->EditDesignTexts()[9], QString("A1"));
  EditMenuState s = menu->StateFor(e3, "", false);
  // The reset item is shown for this edit but disabled while the text equals its design text.
  QVERIFY(s.resetVisible && !s.resetEnabled);
  e3->setText("A2");
  QVERIFY(menu->StateFor(e3, "", false).resetEnabled);
  // Running the reset puts the design text back.
  menu->Run(menu->resetAction, e3);
  QCOMPARE(e3->text(), QString("A1"));
  // Edit2 has no design text to reset to, so its reset item is hidden.
  QVERIFY(!menu->StateFor(C<QLineEdit>("Edit2"), "", false).resetVisible);
  // The conversion replaces the selection.
  QLineEdit *e5 = C<QLineEdit>("Edit5");
  e5->setText("abc");
  e5->setSelection(0, 2);
  // Only the two selected characters are converted; the third stays half-width.
  menu->Run(menu->fullWidthAction, e5);
  QCOMPARE(e5->text(), QString("ａｂc"));
  // The call-sign edit keeps capitals whatever arrives.
  e12->setText("ja1abc");
  // Lower-case input is upper-cased as it is set.
  QCOMPARE(e12->text(), QString("JA1ABC"));
}

// Colours of the settings file: a system colour and the sign-lost window-text code are
// the window's text colour, any other value is its own red, green and blue.
void ShellTest::sheetTextColour() {
  const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
  // 16777208 stands for a system colour here, so it gives the window's text colour.
  QCOMPARE(SheetTextColour(16777208), text);
  // The unsigned value turns negative as an int, which is the lost-sign case.
  QCOMPARE(SheetTextColour(int(0xFF000008u)), text);
  QCOMPARE(SheetTextColour(255), QColor(255, 0, 0));
  // 0x00FF0000 gives blue, so the lowest byte is red and the third byte from the bottom is blue.
  QCOMPARE(SheetTextColour(0x00FF0000), QColor(0, 0, 255));
}

// The date pickers' calendar speaks Japanese and shows its six week rows whole.
void ShellTest::calendarIsJapaneseAndWhole() {
  QDateTimeEdit *picker = C<QDateTimeEdit>("DatePicker1");
  picker->setDate(QDate(2024, 6, 1));  // a month over six week rows
  QCalendarWidget *calendar = picker->calendarWidget();
  // Day 1 is Monday, and its short name must be the Japanese one.
  QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("月"));
  // The calendar is given its size hint and shown, so the rows are laid out before they are
  // measured.
  calendar->resize(calendar->sizeHint());
  calendar->show();
  QTest::qWait(20);
  auto *days = calendar->findChild<QTableView *>();
  QVERIFY(days);
  const int rows = days->model()->rowCount();
  QCOMPARE(rows, 7);  // the day names and six weeks
  int height = 0;
  // The heights of all rows added together must fit inside the viewport, or the last week is cut
  // off.
  for (int r = 0; r < rows; ++r) height += days->rowHeight(r);
  QVERIFY2(height <= days->viewport()->height(), qPrintable(QStringLiteral("%1 rows need %2 px, the calendar shows %3")
                                                                .arg(rows)
                                                                .arg(height)
                                                                .arg(days->viewport()->height())));
  calendar->hide();
}

// A settings page that needs more room than the window gives scrolls; the window keeps
// its width.
void ShellTest::settingsPagesDoNotWidenTheWindow() {
  // The window must be shown for its width to change in response to its pages.
  Main()->show();
  QVERIFY(QTest::qWaitForWindowExposed(Main(), kEventWaitMs));
  Main()->resize(1000, 600);
  QTabWidget *pages = C<QTabWidget>("PageControl1");
  pages->setCurrentWidget(Main()->Pages().settingsPage);
  QTabWidget *settings = C<QTabWidget>("PageControl2");
  // The platform may still fit the window to its screen: take the width it settles at.
  int width = Main()->width();
  // Waits until the width stays the same over a 300 ms wait, for 20 s at most.
  for (QDeadlineTimer settle(20000); !settle.hasExpired();) {
    QTest::qWait(300);
    if (Main()->width() == width) break;
    width = Main()->width();
  }
  // Each settings sub-page is shown in turn, and none may change the width.
  for (int i = 0; i < settings->count(); ++i) {
    settings->setCurrentIndex(i);
    QTest::qWait(20);
    QCOMPARE(Main()->width(), width);
  }
  // Goes back to the tally-by-place page that later slots expect.
  pages->setCurrentWidget(Main()->Pages().tallyByPlacePage);
}

void ShellTest::messageDialogPlacement() {
  // (-1, -1) centres the dialog: x = 100 + (600 − 300) / 2 = 250, y = 100 + (400 − 150) / 2 = 225.
  QCOMPARE(MessageDlgPosition(QRect(100, 100, 600, 400), QSize(300, 150), QPoint(-1, -1)), QPoint(250, 225));
  // A given x of 10 is used as it is, while y, still -1, is centred to 225.
  QCOMPARE(MessageDlgPosition(QRect(100, 100, 600, 400), QSize(300, 150), QPoint(10, -1)), QPoint(10, 225));
}

namespace {

constexpr uid_t kOtherAccount = 65534;  // nobody

// Starts the program of `folder` with a TMPDIR and HOME of its own; as another account
// (through setpriv) when asked, which needs root.
void StartIn(QProcess &process, const QString &folder, const QString &tmp, const QString &home,
             bool otherAccount = false) {
  // Starts from this process's environment and replaces only what the guard must not depend on.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", tmp);
  env.insert("HOME", home);
  env.remove("XDG_RUNTIME_DIR");  // this account's, which the other may not use
  process.setProcessEnvironment(env);
  // The program is the file named kestova in the folder it is started from.
  const QString program = QDir(folder).filePath("kestova");
  if (otherAccount)
    process.start("setpriv", {QString("--reuid=%1").arg(kOtherAccount), QString("--regid=%1").arg(kOtherAccount),
                              "--clear-groups", program});
  else
    process.start(program, {});
}

// True while some process holds the guard of `folder`.
bool GuardHeld(const QString &folder) {
  // Only HeldElsewhere counts as held; any other outcome, including the probe taking the lock
  // itself, returns false.
  FolderLock probe;
  return probe.TryLock(folder) == FolderLock::Outcome::HeldElsewhere;
}

void SetMode(const QString &path, mode_t mode) {
  // chmod returns 0 on success; a failure is reported with the path.
  QVERIFY2(chmod(QFile::encodeName(path).constData(), mode) == 0, qPrintable(path));
}

// A folder for the program of another account: enterable and readable by everyone.
void CopyProgramInto(const QTemporaryDir &folder) {
  // KESTOVA_EXE is the built program; it is copied under the name StartIn expects.
  QVERIFY(QFile::copy(KESTOVA_EXE, folder.filePath("kestova")));
  SetMode(folder.path(), 0755);
}

}  // namespace

void ShellTest::guardOnePerFolder() {
  // Rows that run as another account need setpriv, which needs root; without root they are
  // skipped.
  const bool root = geteuid() == 0;
  QTemporaryDir a, b, env;
  QVERIFY(a.isValid() && b.isValid() && env.isValid());
  CopyProgramInto(a);
  CopyProgramInto(b);
  SetMode(env.path(), 0755);
  // Each start has a TMPDIR and a HOME of its own: the guard must not depend on them.
  auto dirOf = [&env](const QString &name) {
    QDir(env.path()).mkpath(name);
    SetMode(env.filePath(name), 01777);
    return env.filePath(name);
  };
  // A name for the file that the rows create, delete and replace with a folder.
  const QString lockFile = a.filePath("KESTOVA.lock");
  QProcess first, other;
  StartIn(first, a.path(), dirOf("tmp1"), dirOf("home1"));
  QVERIFY(first.waitForStarted());
  // The rows below only test something once the first instance really holds the guard.
  QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(a.path()), kEventWaitMs);

  // Whatever the second start's environment and account, and whatever lies in the folder
  // (the files a guard kept there once, deleted or not; a folder others may only read).
  const struct {
    const char *what;
    QString tmp, home;
    bool otherAccount;
    std::function<void()> change;
  } seconds[] = {
      {"same TMPDIR and HOME", dirOf("tmp1"), dirOf("home1"), false, {}},
      {"another TMPDIR", dirOf("tmp2"), dirOf("home1"), false, {}},
      {"another HOME", dirOf("tmp1"), dirOf("home2"), false, {}},
      {"another TMPDIR and HOME", dirOf("tmp3"), dirOf("home3"), false, {}},
      {"a lock file in the folder", dirOf("tmp3"), dirOf("home3"), false,
       [&] { QVERIFY(QFile(lockFile).open(QIODevice::WriteOnly)); }},
      {"the lock file deleted", dirOf("tmp2"), dirOf("home2"), false, [&] { QVERIFY(QFile::remove(lockFile)); }},
      {"a directory named as the lock file", dirOf("tmp2"), dirOf("home2"), false,
       [&] { QVERIFY(QDir().mkpath(lockFile)); }},
      {"another account", dirOf("tmp5"), dirOf("home5"), true, {}},
      {"another account, the folder read-only to it", dirOf("tmp5"), dirOf("home5"), true,
       [&] { SetMode(a.path(), 0555); }},
  };
  // The rows run in order and their changes are never undone, so each row sees the leftovers of
  // the ones before it: the lock file is created, then deleted, then replaced by a folder of the
  // same name.
  for (const auto &s : seconds) {
    if (s.otherAccount && !root) {
      qInfo("not as root: the row \"%s\" is left out", s.what);
      continue;
    }
    if (s.change) s.change();
    QProcess second;
    StartIn(second, a.path(), s.tmp, s.home, s.otherAccount);
    // Every second start must end on its own, normally, with exit code 1, while the first keeps
    // running.
    QVERIFY2(second.waitForFinished(kEventWaitMs), s.what);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.exitCode() == 1, qPrintable(QString("%1: exit code %2, %3")
                                                    .arg(s.what)
                                                    .arg(second.exitCode())
                                                    .arg(QString::fromUtf8(second.readAllStandardError()))));
    QCOMPARE(first.state(), QProcess::Running);
  }
  // The folder is made writable again after the read-only row, so later starts and the removal of
  // the temporary folder work.
  SetMode(a.path(), 0755);
  // Another folder runs side by side.
  StartIn(other, b.path(), dirOf("tmp2"), dirOf("home2"));
  QVERIFY(other.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(b.path()), kEventWaitMs);
  QCOMPARE(other.state(), QProcess::Running);
  // A killed instance leaves nothing that keeps its folder locked: the next start from
  // it, under yet another TMPDIR, takes the guard and runs.
  for (QProcess *p : {&first, &other}) {
    // Killed, not closed, so the instances get no chance to clean up.
    p->kill();
    QVERIFY(p->waitForFinished(kEventWaitMs));
  }
  // Once the holders are gone, the guard is free without any file being removed.
  QVERIFY(!GuardHeld(a.path()));
  QProcess again;
  StartIn(again, a.path(), dirOf("tmp4"), dirOf("home4"));
  QVERIFY(again.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(a.path()), kEventWaitMs);
  QCOMPARE(again.state(), QProcess::Running);
  again.kill();
  again.waitForFinished(kEventWaitMs);
}

// The second start asks the running instance for the front wherever that instance's
// environment puts its files, and from another account; a request that comes before the
// main window exists is kept for it.
void ShellTest::guardBringsTheRunningWindowToTheFront() {
  QTemporaryDir folder, env;
  QVERIFY(folder.isValid() && env.isValid());
  CopyProgramInto(folder);
  SetMode(env.path(), 0755);
  for (const char *dir : {"tmp", "home"}) {
    QDir(env.path()).mkpath(dir);
    SetMode(env.filePath(dir), 01777);
  }
  // The test process holds the guard itself and stands in for the running instance, so requests
  // can be counted with a spy.
  SingleInstanceGuard guard(folder.path());
  QCOMPARE(guard.Acquire(), SingleInstanceGuard::Outcome::Guarded);
  QSignalSpy requests(&guard, &SingleInstanceGuard::activationRequested);
  QProcess second;
  StartIn(second, folder.path(), env.filePath("tmp"), env.filePath("home"));
  // The second start sends exactly one request before it ends.
  QTRY_VERIFY_WITH_TIMEOUT(requests.count() == 1, kEventWaitMs);
  QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, kEventWaitMs);
  QCOMPARE(second.exitCode(), 1);

  // A window that is shown minimized, so it can be checked whether a request restores it.
  QWidget window;
  window.showMinimized();
  QVERIFY(QTest::qWaitForWindowExposed(&window) || window.isVisible());
  // The request received before any window was listening is applied now.
  guard.ListenForActivation(&window);
  QVERIFY(!window.isMinimized());  // the request before the window was kept and applied
  const bool root = geteuid() == 0;
  // One pass as the same account, and one as another account when running as root.
  for (const bool otherAccount : {false, true}) {
    if (otherAccount && !root) continue;
    window.showMinimized();
    // Counts are compared relative to this value, since the earlier request is already in the spy.
    const int before = requests.count();
    QProcess third;
    StartIn(third, folder.path(), env.filePath("tmp"), env.filePath("home"), otherAccount);
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() == before + 1, kEventWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, kEventWaitMs);
    QCOMPARE(third.exitCode(), 1);
    // Each new request restores the window again.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized(), kEventWaitMs);
  }
  guard.Release();
}

// A program folder on a file system without a free inode: the guard needs none.
void ShellTest::guardOnAFolderWithoutAFreeInode() {
  if (geteuid() != 0) QSKIP("mounting a file system of three inodes needs root");
  QTemporaryDir mountPoint, env;
  QVERIFY(mountPoint.isValid() && env.isValid());
  const QString folder = mountPoint.path();
  QVERIFY(mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                QString("size=%1,nr_inodes=3").arg(QFileInfo(KESTOVA_EXE).size() + (1 << 20)).toLatin1().constData()) ==
          0);
  // Detach-unmounts on every way out of the test, failed checks included.
  auto unmount = qScopeGuard([&folder] { umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
  // The folder itself, the program and its data folder use up the three.
  QVERIFY(QDir(folder).mkdir("KESTOVA_DATA"));
  QVERIFY(QFile::copy(KESTOVA_EXE, QDir(folder).filePath("kestova")));
  // Creating one more file fails, which shows that no inode is left.
  QVERIFY(!QFile(QDir(folder).filePath("x")).open(QIODevice::WriteOnly));
  QProcess first;
  StartIn(first, folder, env.path(), env.path());
  QVERIFY(first.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(folder), kEventWaitMs);
  QProcess second;
  StartIn(second, folder, env.path(), env.path());
  // The second start still finds the guard held and ends with 1.
  QVERIFY(second.waitForFinished(kEventWaitMs));
  QCOMPARE(second.exitCode(), 1);
  QCOMPARE(first.state(), QProcess::Running);
  first.kill();
  QVERIFY(first.waitForFinished(kEventWaitMs));
}

// A guard held by a process that does not listen (stopped before it could, or not this
// program at all): the second start still ends with 1, after its short try to reach it.
// A folder that cannot be locked at all: the program says so before anything is read or
// written and waits for the user's answer; it does not run without the guard on its own.
void ShellTest::guardThatCannotBeTakenOrReached() {
  QTemporaryDir folder, env;
  QVERIFY(folder.isValid() && env.isValid());
  CopyProgramInto(folder);
  SetMode(env.path(), 0777);
  {
    // This lock never listens for requests, so the second start cannot reach it.
    FolderLock silent;
    QCOMPARE(silent.TryLock(folder.path()), FolderLock::Outcome::Taken);
    QProcess second;
    StartIn(second, folder.path(), env.path(), env.path());
    QVERIFY(second.waitForFinished(kEventWaitMs));
    QCOMPARE(second.exitCode(), 1);
    // The start that gave up created no data folder.
    QVERIFY(!QDir(folder.filePath("KESTOVA_DATA")).exists());
  }
  // May be entered but not read: as another account, or as its owner without root.
  SetMode(folder.path(), geteuid() == 0 ? 0311 : 0300);
  QProcess start;
  // As root, the run switches to the other account so that mode 0311 really keeps it from reading;
  // without root, mode 0300 does the same for the owner.
  StartIn(start, folder.path(), env.path(), env.path(), geteuid() == 0);
  QByteArray said;
  // QTRY re-evaluates the expression, so each try adds the newest output to said until the text
  // appears.
  QTRY_VERIFY_WITH_TIMEOUT((said += start.readAllStandardError()).contains("確かめられません"), kEventWaitMs);
  QVERIFY2(said.contains(QDir::toNativeSeparators(folder.path()).toUtf8()), said.constData());
  // The program is still running, waiting for an answer to its message.
  QCOMPARE(start.state(), QProcess::Running);  // waiting for the answer
  QVERIFY(!QDir(folder.filePath("KESTOVA_DATA")).exists());
  start.kill();
  start.waitForFinished(kEventWaitMs);
  // Makes the folder readable again so QTemporaryDir can remove it.
  SetMode(folder.path(), 0755);
}

// The running instance is known by its folder, not by the folder's path: after a rename
// each start reaches the instance of the folder it starts from (the renamed one, or the one
// of the new folder under the old name); a start through a bind mount reaches the same
// instance; a start that may enter the folder but not read it (another account, mode 0311)
// reaches the instance before it would ask anything, and ends with 1.
void ShellTest::guardKnowsTheInstanceByItsFolder() {
  const bool root = geteuid() == 0;
  QTemporaryDir dir, env;
  QVERIFY(dir.isValid() && env.isValid());
  SetMode(dir.path(), 0755);
  SetMode(env.path(), 0777);
  // A is the program folder, A_old its name after the rename, and bound the mount point for the
  // bind-mount row.
  const QString a = dir.filePath("A"), moved = dir.filePath("A_old"), bound = dir.filePath("bound");
  for (const QString &folder : {a, bound}) QVERIFY(QDir().mkpath(folder));
  QVERIFY(QFile::copy(KESTOVA_EXE, a + "/kestova"));
  SetMode(a, 0755);
  SingleInstanceGuard first(a);
  // This first guard stays held while the folder is renamed.
  QCOMPARE(first.Acquire(), SingleInstanceGuard::Outcome::Guarded);
  QVERIFY(QDir(dir.path()).rename("A", "A_old"));
  QVERIFY(QDir().mkpath(a));
  QVERIFY(QFile::copy(KESTOVA_EXE, a + "/kestova"));
  SetMode(a, 0755);
  SingleInstanceGuard second(a);
  // A new folder under the old path gets a guard of its own, so the rename left nothing that locks
  // the path A.
  QCOMPARE(second.Acquire(), SingleInstanceGuard::Outcome::Guarded);
  QSignalSpy toFirst(&first, &SingleInstanceGuard::activationRequested);
  QSignalSpy toSecond(&second, &SingleInstanceGuard::activationRequested);
  // Runs even when the mount was never made; umount2's result is ignored.
  auto unmount = qScopeGuard([&bound] { umount2(QFile::encodeName(bound).constData(), MNT_DETACH); });

  const struct {
    const char *what;
    QString folder;
    SingleInstanceGuard *reached;
    bool otherAccount;
    std::function<void()> before;
  } starts[] = {
      {"the renamed folder", moved, &first, false, {}},
      {"the new folder under the old name", a, &second, false, {}},
      {"the renamed folder through a bind mount", bound, &first, false,
       [&] {
         QVERIFY(mount(QFile::encodeName(moved).constData(), QFile::encodeName(bound).constData(), nullptr, MS_BIND,
                       nullptr) == 0);
       }},
      {"the renamed folder, not readable to another account", moved, &first, true, [&] { SetMode(moved, 0311); }},
  };
  for (const auto &start : starts) {
    // Rows that use another account or a preparation step (the mount, the 0311 mode) run only as
    // root.
    if ((start.otherAccount || start.before) && !root) {
      qInfo("not as root: the row \"%s\" is left out", start.what);
      continue;
    }
    if (start.before) start.before();
    // A QVERIFY that fails inside a preparation step returns only from its lambda, so the failure
    // is checked here before starting a process.
    if (QTest::currentTestFailed()) return;
    // Request counts before the start; afterwards exactly one spy must have grown by one.
    const int beforeFirst = toFirst.count(), beforeSecond = toSecond.count();
    QProcess process;
    StartIn(process, start.folder, env.path(), env.path(), start.otherAccount);
    QVERIFY2(process.waitForFinished(kEventWaitMs), start.what);
    const QByteArray said = process.readAllStandardError();
    QVERIFY2(process.exitCode() == 1,
             qPrintable(
                 QString("%1: exit code %2, %3").arg(start.what).arg(process.exitCode()).arg(QString::fromUtf8(said))));
    // A start that reaches the instance must end before it asks the question that
    // guardThatCannotBeTakenOrReached expects.
    QVERIFY2(!said.contains("確かめられません"), start.what);
    QSignalSpy &reached = start.reached == &first ? toFirst : toSecond;
    QSignalSpy &other = start.reached == &first ? toSecond : toFirst;
    QTRY_VERIFY2_WITH_TIMEOUT(reached.count() == (start.reached == &first ? beforeFirst : beforeSecond) + 1, start.what,
                              kEventWaitMs);
    // The instance that was not meant to be reached got no request.
    QVERIFY2(other.count() == (start.reached == &first ? beforeSecond : beforeFirst), start.what);
  }
  // Makes A_old readable again for the cleanup.
  SetMode(moved, 0755);
}

// With KESTOVA_SCREENSHOT=<folder>, saves the main window's pages as PNG files for a
// look at the layout and the Japanese texts; otherwise skipped.
void ShellTest::screenshot() {
  const QString out = qEnvironmentVariable("KESTOVA_SCREENSHOT");
  if (out.isEmpty()) QSKIP("KESTOVA_SCREENSHOT not set");
  // A fixed size, so that the images can be compared from run to run.
  Main()->resize(1287, 700);
  Main()->show();
  QTabWidget *pc1 = C<QTabWidget>("PageControl1");
  QTabWidget *pc2 = C<QTabWidget>("PageControl2");
  for (int i = 0; i < pc1->count(); ++i) {
    pc1->setCurrentIndex(i);
    // The settings page is grabbed once for each of its sub-pages, as pageI_J.png; other pages are
    // saved as pageI.png.
    if (pc1->currentWidget() == static_cast<QWidget *>(Main()->Pages().settingsPage)) {
      for (int j = 0; j < pc2->count(); ++j) {
        pc2->setCurrentIndex(j);
        QTest::qWait(50);
        Main()->grab().save(QString("%1/page%2_%3.png").arg(out).arg(i).arg(j));
      }
    } else {
      QTest::qWait(50);
      Main()->grab().save(QString("%1/page%2.png").arg(out).arg(i));
    }
  }
  // Shows the progress panel at a partial value for its own image, then hides it and goes back to
  // the first page.
  Main()->Progress().Show({.endPercent = kProgressShowPanel, .phase = kPhaseLogbookImport});
  Main()->Progress().Show({.stage = 1, .endPercent = 60, .step = 1, .steps = 2, .phase = kPhaseLogbookImport});
  QTest::qWait(50);
  Main()->grab().save(out + "/progress.png");
  Main()->Progress().Show({.stage = 1, .endPercent = kProgressHidePanel, .phase = kProgressLastValue});
  pc1->setCurrentWidget(Main()->Pages().tallyByPlacePage);
}

void ShellTest::closeWaitsForProgressPanel() {
  // Starts a run so that the progress panel is showing.
  Main()->Progress().Show({.endPercent = kProgressShowPanel, .phase = kPhaseTallyStart});
  // close() is refused while the panel is shown, and the window is not marked closed.
  QVERIFY(!Main()->close());
  QVERIFY(!Main()->Closed());
  // Hiding the panel lets the held-back close finish a little later.
  Main()->Progress().Show({.stage = 1, .endPercent = kProgressHidePanel, .phase = kProgressLastValue});
  QTRY_VERIFY_WITH_TIMEOUT(Main()->Closed(), kEventWaitMs);
  // Closing writes the settings file.
  QVERIFY(QFile::exists(SettingsFilePath()));
}

// The start-up installs Qt's Japanese texts: the dialogs of fonts, files and printing,
// and every standard button, speak the program's language.
void ShellTest::qtDialogsSpeakJapanese() {
  // Returns true when the translations were installed.
  QVERIFY(InstallQtTranslations(*qApp));
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("キャンセル"));
  QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QString("開く"));
  QFileDialog files;
  // Qt's own dialog is used in place of the native one, so its child widgets exist and can be
  // found by name.
  files.setOption(QFileDialog::DontUseNativeDialog);
  QCOMPARE(files.findChild<QLabel *>("fileTypeLabel")->text(), QString("ファイルの種類:"));
  QFontDialog font;
  font.setOption(QFontDialog::DontUseNativeDialog);
  QCOMPARE(font.windowTitle(), QString("フォントの選択"));
}

// Creates the application object and runs the ShellTest slots in their declared order.
QTEST_MAIN(ShellTest)
#include "test_shell.moc"
