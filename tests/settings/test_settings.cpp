// The settings file as one typed value: every key read and written, missing and
// damaged values, Shift-JIS text, the exact bytes of a save, and failed saves.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <map>

#include "Cp932.h"
#include "IniFile.h"
#include "Settings.h"
#include "SettingsSamples.h"

namespace {

QByteArray ReadBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file from UTF-8 text: stored in Shift-JIS, lines ended by CR LF.
void WriteIni(const QString &path, const QString &text) {
  const std::string bytes = Cp932Encode(QString(text).replace(QLatin1String("\n"), QLatin1String("\r\n")));
  WriteBytes(path, QByteArray::fromStdString(bytes));
}

// "Section/Key" -> the value as it stands in the file (first of duplicates).
std::map<QString, QString> RawKeys(const QString &path) {
  std::map<QString, QString> out;
  QString section;
  for (QString line : Cp932Decode(ReadBytes(path).toStdString()).split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
    } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
      out.emplace(section + QLatin1Char('/') + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
  }
  return out;
}

// The keys whose stored texts differ between two values ("" when none do): the
// settings compared key by key, with names in the failure message.
std::string Differences(const Settings &a, const Settings &b) {
  QTemporaryDir dir;
  IniFile fa(dir.filePath("a.ini")), fb(dir.filePath("b.ini"));
  if (!WriteSettingsFile(fa, a) || !WriteSettingsFile(fb, b)) return "not written";
  const auto ka = RawKeys(fa.FileName()), kb = RawKeys(fb.FileName());
  QStringList out;
  for (const auto &[key, value] : ka)
    if (!kb.count(key) || kb.at(key) != value) out << key + ": " + value + " / " + (kb.count(key) ? kb.at(key) : "-");
  return out.join(QLatin1String("; ")).toStdString();
}

QString S(const char *utf8) { return QString::fromUtf8(utf8); }
std::string Sjis(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

// The typed defaults with the values only a caller has (now, the program folder).
Settings WithRunTimeValues(Settings s) {
  s.window.main = {0, 60, 800, 632};
  s.date.periodEnd = QDateTime(QDate(2024, 5, 3), QTime(12, 34, 56));
  s.date.periodStart = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
  s.other.hamlogFolder = "C:\\HAMLOG\\";
  return s;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const char *name = "KESTOVA.ini") const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
  const Settings changed = EveryKeyChanged();
  IniFile ini(Path());
  ASSERT_TRUE(WriteSettingsFile(ini, changed));
  Settings expected = changed;
  expected.find.qslOtherMark = Settings().find.qslOtherMark;                    // written, never read
  expected.replace.recalcAfterReplace = Settings().replace.recalcAfterReplace;  // the same
  const Settings read = ReadSettings(ini, Settings());
  EXPECT_EQ(Differences(read, expected), "");
  EXPECT_TRUE(read == expected);

  // Every key of the file holds a value other than a save of the defaults writes.
  IniFile defaults(Path("defaults.ini"));
  ASSERT_TRUE(WriteSettingsFile(defaults, WithRunTimeValues(Settings())));
  const auto keys = RawKeys(Path()), defaultKeys = RawKeys(Path("defaults.ini"));
  EXPECT_EQ(keys.size(), defaultKeys.size());
  for (const auto &[key, value] : defaultKeys) {
    ASSERT_TRUE(keys.count(key)) << qPrintable(key);
    EXPECT_NE(keys.at(key), value) << qPrintable(key);
  }
}

// A missing file or key keeps the caller's current value, except the keys with a fixed
// default, which take Settings{}'s.
TEST_F(SettingsFileTest, MissingKeysKeepCurrentOrFixedDefaults) {
  const Settings current = EveryKeyChanged();
  Settings expected = current;
  const Settings d;
  expected.date.startUpStart = d.date.startUpStart;
  expected.item = d.item;
  expected.find.startButtonShows = d.find.startButtonShows;
  expected.find.freeWordMatch = d.find.freeWordMatch;
  expected.find.searchHistory = d.find.searchHistory;
  expected.replace.recalcAfterReplace = d.replace.recalcAfterReplace;
  expected.replace.chosenColumn = d.replace.chosenColumn;
  expected.display.checkedPrefecturesFirst = d.display.checkedPrefecturesFirst;
  expected.other.rankingDepth = d.other.rankingDepth;
  expected.other.roadStationFile = d.other.roadStationFile;
  expected.fonts = d.fonts;
  expected.sendRemarks.remarksTemplate = " %%Q%%";  // a text default loses its trailing blanks

  const Settings fromMissingFile = ReadSettings(IniFile(Path("missing.ini")), current);
  EXPECT_EQ(Differences(fromMissingFile, expected), "");
  EXPECT_TRUE(fromMissingFile == expected);
  WriteIni(Path(), "[DumpFiles]\nLastRecNum=42\n[Window]\n[Find]\nUnknown=1\n");
  EXPECT_TRUE(ReadSettings(IniFile(Path()), current) == expected);
  const Settings fresh = WithRunTimeValues(Settings());
  EXPECT_TRUE(ReadSettings(IniFile(Path()), fresh) == fresh);
}

struct DamagedCase {
  const char *section, *key, *stored;  // stored: UTF-8, written as Shift-JIS
  std::function<bool(const Settings &)> holds;
};

TEST_F(SettingsFileTest, DamagedAndOddValuesReadByTheRules) {
  const Settings d;
  const QDateTime now(QDate(2025, 6, 7), QTime(8, 9, 10));
  Settings current;
  current.date.periodEnd = current.date.periodStart = now;
  current.window.main = {10, 20, 300, 400};
  current.find.startButtonShows = StartButtonShows::Neither;
  const std::vector<DamagedCase> cases = {
      // Numbers: hexadecimal, text where a number belongs, out of range.
      {"Window", "Left", "abc", [](auto &s) { return s.window.main.left == 10; }},
      {"Window", "Top", "0x20", [](auto &s) { return s.window.main.top == 32; }},
      {"Window", "Split1", "0xFF", [](auto &s) { return s.window.dbMonitorSplit == 255; }},
      {"Window", "Width", "99999999999", [](auto &s) { return s.window.main.width == 300; }},
      {"Printer", "PaperSize", "\"12\"", [](auto &s) { return s.printer.paperSize == 12; }},
      {"Font_0", "Color", "0xFFFFFFFF", [](auto &s) { return s.fonts[0].Color == -1; }},
      {"Font_0", "Charset", "0x180", [](auto &s) { return s.fonts[0].Charset == 128; }},
      {"Font_1", "TateYoko", "257", [](auto &s) { return s.fonts[1].TateYoko == 1; }},
      {"Font_1", "Sise", "yes", [&](auto &s) { return s.fonts[1].Size == d.fonts[1].Size; }},
      // Booleans: any nonzero integer is true, other text the default.
      {"Band", "ALL", "yes", [](auto &s) { return s.band.all; }},
      {"Band", "F7", "2", [](auto &s) { return s.band.bands[2]; }},
      {"Find", "ALL", "", [](auto &s) { return s.find.everything; }},
      // Combo indexes outside their lists select nothing.
      {"Replace", "Item", "11", [](auto &s) { return s.replace.chosenColumn == -1; }},
      {"Replace", "Item", "-5", [](auto &s) { return s.replace.chosenColumn == -1; }},
      {"Other", "QSORANKING", "0x9", [](auto &s) { return s.other.rankingDepth == 9; }},
      {"Other", "ColorEditTabN", "14", [](auto &s) { return s.other.colourTabWidth == -1; }},
      // Choices.
      {"Item", "Select", "remarks1", [](auto &s) { return s.item.placeCodeColumn == RemarksColumn::Remarks2; }},
      {"Item", "Select", "'Remarks1'", [](auto &s) { return s.item.placeCodeColumn == RemarksColumn::Remarks1; }},
      {"Find", "Sel1", "0", [](auto &s) { return s.find.freeWordMatch[0] == FreeWordMatch::Excluded; }},
      {"Find", "Sel2", "x", [](auto &s) { return s.find.freeWordMatch[1] == FreeWordMatch::Excluded; }},
      {"Find", "Sel3", "\"2\"", [](auto &s) { return s.find.freeWordMatch[2] == FreeWordMatch::All; }},
      {"Find", "StartBtnMenu", "5", [](auto &s) { return s.find.startButtonShows == StartButtonShows::Neither; }},
      {"Find", "StartBtnMenu", "0x2", [](auto &s) { return s.find.startButtonShows == StartButtonShows::DailyTally; }},
      {"CallPickup", "FormSel", "7", [](auto &s) { return s.callPickup.layout == CallListLayout::Lines; }},
      {"CallPickup", "FormSel", "2", [](auto &s) { return s.callPickup.layout == CallListLayout::Comma5; }},
      // Texts: trims, quotes, fill-ins, cuts.
      {"MY_INFO", "MyCALL", "\"  JA1ZZZ \"", [](auto &s) { return s.myInfo.myCall == "JA1ZZZ"; }},
      {"Find", "Str1", "' 東京 '", [](auto &s) { return s.find.freeWords[0] == S(" 東京 "); }},
      {"Find", "RecNum1", "", [](auto &s) { return s.find.firstRecord == "1"; }},
      {"Find", "RecNum2", "\"\"", [](auto &s) { return s.find.lastRecord == "9999999"; }},
      {"Display", "Sel", " 1010 ",
       [](auto &s) { return s.display.prefectureSelection == "1010" + std::string(43, '0'); }},
      {"Display", "Sel", "11111111112222222222333333333344444444445555555555",
       [](auto &s) { return s.display.prefectureSelection == "11111111112222222222333333333344444444445555555"; }},
      {"Other", "hamlog_dir", "\" C:\\Hamlog\\ \"", [](auto &s) { return s.other.hamlogFolder == "C:\\Hamlog\\"; }},
      {"Other", "mitinoeki_mcsv", "D:\\defs\\道の駅2.mcsv",
       [](auto &s) { return s.other.roadStationFile == Sjis("道の駅2.mcsv"); }},
      {"Other", "mitinoeki_mcsv", "C:rs.mcsv", [](auto &s) { return s.other.roadStationFile == "rs.mcsv"; }},
      {"Other", "HTML_LMARGIN", "\" body{} \"", [](auto &s) { return s.other.pdfMarginStyle == " body{} "; }},
      {"SendRmks", "Script", "\" %%Q%% \"", [](auto &s) { return s.sendRemarks.remarksTemplate == " %%Q%% "; }},
      {"Find", "Hist", "\"a\\r\\nb\\q\\\\\"", [](auto &s) { return s.find.searchHistory == "a\r\nb\"\\"; }},
      {"Find", "Hist", "a\\r\\n\"b\"", [](auto &s) { return s.find.searchHistory == "a\r\nb"; }},
      // Dates, and the keys that are written but never read.
      {"Date", "Date3", "-631152000",
       [](auto &s) { return s.date.startUpStart == QDateTime(QDate(1950, 1, 1), QTime(0, 0)); }},
      {"Date", "Date1", "x", [&](auto &s) { return s.date.periodEnd == now; }},
      {"Replace", "ReCalc", "1", [](auto &s) { return !s.replace.recalcAfterReplace; }},
      {"Find", "SendQSL2", "Z", [](auto &s) { return s.find.qslOtherMark.isEmpty(); }},
  };
  for (const DamagedCase &c : cases) {
    WriteIni(Path(), S("[%1]\n%2=%3\n").arg(QLatin1String(c.section), QLatin1String(c.key), S(c.stored)));
    EXPECT_TRUE(c.holds(ReadSettings(IniFile(Path()), current))) << c.section << "/" << c.key << "=" << c.stored;
  }
}

TEST(StartUpPeriod, StartAndEndFollowTheStartUpBoxes) {
  const QDateTime now(QDate(2025, 6, 7), QTime(8, 9, 10, 500));
  const QDateTime end = IniSecondsToDateTime(86400), start = IniSecondsToDateTime(-86400),
                  date3 = IniSecondsToDateTime(0);
  struct Case {
    bool setsStart, endsToday, startsToday;
    QDateTime shownEnd, shownStart;
  };
  for (const Case &c :
       {Case{false, false, true, end, start}, Case{true, false, false, end, date3}, Case{true, false, true, end, now},
        Case{false, true, false, now, start}, Case{true, true, true, now, now}}) {
    DateSettings d{end, start, date3, c.setsStart, c.endsToday, c.startsToday};
    ApplyStartUpPeriod(d, now);
    EXPECT_EQ(d.periodEnd, c.shownEnd) << c.setsStart << c.endsToday << c.startsToday;
    EXPECT_EQ(d.periodStart, c.shownStart) << c.setsStart << c.endsToday << c.startsToday;
  }
  // Seconds of the local time as if it were UTC; fractions dropped.
  EXPECT_EQ(DateTimeToIniSeconds(QDateTime(QDate(1950, 1, 1), QTime(0, 0))), -631152000);
  EXPECT_EQ(IniSecondsToDateTime(DateTimeToIniSeconds(now)), QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
}

// Kanji and half-width kana come back byte for byte: read, written again, the same file.
TEST_F(SettingsFileTest, ShiftJisTextRoundTripsByteExact) {
  Settings changed = EveryKeyChanged();
  changed.find.qslOtherMark.clear();  // the keys that are never read keep their defaults
  changed.replace.recalcAfterReplace = false;
  IniFile ini(Path());
  ASSERT_TRUE(WriteSettingsFile(ini, changed));
  const QByteArray first = ReadBytes(Path());
  ASSERT_TRUE(first.contains(QByteArray::fromStdString(Sjis("Str2=ｶﾞｲﾄﾞ\r\n"))));
  ASSERT_TRUE(first.contains(QByteArray::fromStdString(Sjis("hamlog_dir=C:\\ハムログ\\\r\n"))));
  const Settings read = ReadSettings(ini, Settings());
  EXPECT_EQ(read.other.awardFile, QString::fromUtf8("D:\\定義\\JCC.mcsv"));
  EXPECT_EQ(read.sendRemarks.lastRemarks, S("#1234 東京都 ｱｲｳ"));
  ASSERT_TRUE(WriteSettingsFile(ini, read));
  EXPECT_EQ(ReadBytes(Path()), first);
}

// A fresh file: every key in the order of a save, each section once, CR LF.
TEST_F(SettingsFileTest, FreshFileIsExactlyTheGoldenFile) {
  IniFile ini(Path());
  ASSERT_TRUE(WriteSettingsFile(ini, WithRunTimeValues(Settings())));
  EXPECT_EQ(ReadBytes(Path()), ReadBytes(KESTOVA_SETTINGS_GOLDEN "/fresh.ini"));
  EXPECT_FALSE(QFile::exists(Path() + ".saving"));
}

// An existing file of odd layout (comments, blanks, lower-case names, duplicate keys, LF
// lines, [DumpFiles] first, a section of its own) keeps every line it had; only values
// change and missing keys are added to their sections.
TEST_F(SettingsFileTest, ExistingFileKeepsItsLayoutAndDumpFiles) {
  const QByteArray before = ReadBytes(KESTOVA_SETTINGS_GOLDEN "/existing.ini");
  WriteBytes(Path(), before);
  IniFile ini(Path());
  Settings s = ReadSettings(ini, Settings());
  s.window.main = {0, 32, 800, 600};  // the window as it stood at the save
  ASSERT_TRUE(WriteSettingsFile(ini, s));
  const QByteArray after = ReadBytes(Path());
  EXPECT_EQ(after, ReadBytes(KESTOVA_SETTINGS_GOLDEN "/existing-saved.ini"));
  EXPECT_TRUE(after.startsWith(before.left(before.indexOf("[my_info]"))));
  EXPECT_EQ(IniFile(Path()).ReadInteger("DumpFiles", "LastRecNum", 0), 42);
}

// A save that would change nothing leaves the file as it is (every close saves); a
// changed key replaces it.
TEST_F(SettingsFileTest, ASaveThatChangesNothingWritesNothing) {
  auto inode = [this] {
    struct stat st {};
    return ::stat(QFile::encodeName(Path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  IniFile ini(Path());
  Settings s = EveryKeyChanged();
  ASSERT_TRUE(WriteSettingsFile(ini, s));
  const QByteArray saved = ReadBytes(Path());
  const ino_t first = inode();
  ASSERT_NE(first, ino_t(0));

  ASSERT_TRUE(WriteSettingsFile(ini, s));
  EXPECT_EQ(inode(), first) << "an unchanged save replaced the file";
  EXPECT_EQ(ReadBytes(Path()), saved);

  s.myInfo.myCall = "JA1NEW";
  ASSERT_TRUE(WriteSettingsFile(ini, s));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(ini.ReadString("MY_INFO", "MyCALL", ""), "JA1NEW");
}

// Writes `s` over the file in a child whose files may not grow past `limit` bytes (a
// full disk, for root too): the child's exit code is 0 when the save failed.
int SaveUnderFileSizeLimit(const QString &path, const Settings &s, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limited{limit, limit};
    setrlimit(RLIMIT_FSIZE, &limited);
    IniFile ini(path);
    _exit(WriteSettingsFile(ini, s) ? 1 : 0);
  }
  int status = 0;
  if (child == -1 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The old file stays whole whenever the save fails, and no working copy is left.
TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile) {
  QString old = "[MY_INFO]\nMyCALL=JA1OLD\n[DumpFiles]\n";
  for (int i = 1; i <= 30; ++i) old += QString::asprintf("LV%03d.dat=20240503120000_%d\n", i, 1000 * i);
  WriteIni(Path(), old);
  const QByteArray before = ReadBytes(Path());
  ASSERT_GT(before.size(), 400);
  const Settings s = EveryKeyChanged();

  // The disk takes no more than part of the old file.
  EXPECT_EQ(SaveUnderFileSizeLimit(Path(), s, rlim_t(before.size() / 2)), 0) << "the save reported success";
  EXPECT_EQ(ReadBytes(Path()), before);
  EXPECT_FALSE(QFile::exists(Path() + ".saving"));

  // The working copy cannot be made.
  ASSERT_TRUE(QDir().mkpath(Path() + ".saving/blocked"));
  IniFile ini(Path());
  EXPECT_FALSE(WriteSettingsFile(ini, s));
  EXPECT_EQ(ReadBytes(Path()), before);
  ASSERT_TRUE(QDir(Path() + ".saving").removeRecursively());

  // The folder is missing.
  IniFile nowhere(dir_.filePath("missing/KESTOVA.ini"));
  EXPECT_FALSE(WriteSettingsFile(nowhere, s));
  EXPECT_FALSE(QFile::exists(nowhere.FileName()));

  // And the same save succeeds once nothing is in the way.
  EXPECT_TRUE(WriteSettingsFile(ini, s));
  EXPECT_EQ(ini.ReadString("MY_INFO", "MyCALL", ""), "JA1ZZZ");
  EXPECT_EQ(ini.ReadString("DumpFiles", "LV030.dat", ""), "20240503120000_30000");
}

// The disk fills up while the new keys go in: the old file must stay whole.
TEST_F(SettingsFileTest, WriteFailingPartWayKeepsTheOldFile) {
  WriteIni(Path(), "[MY_INFO]\nMyCALL=JA1OLD\n[DumpFiles]\nLastRecNum=7\n");
  const QByteArray before = ReadBytes(Path());
  EXPECT_EQ(SaveUnderFileSizeLimit(Path(), EveryKeyChanged(), 1000), 0) << "the save reported success";
  EXPECT_EQ(ReadBytes(Path()), before);
  EXPECT_FALSE(QFile::exists(Path() + ".saving"));
}

}  // namespace
