// The paths the user chooses, kept in the Shift-JIS settings file: each comes back as
// chosen, whatever its characters, while the file stays Shift-JIS and its main keys say
// what another reader has always seen; a main key changed by another hand wins; a path
// that cannot be kept is named; a path in a program folder whose name Shift-JIS cannot
// spell still leads into that folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "Cp932.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "Settings.h"
#include "SettingsPath.h"

namespace {

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

QByteArray ReadBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The [Other] and [Window] keys as another reader of the Shift-JIS file sees them.
std::map<QString, QString> StoredPathKeys(const QString &path) {
  std::map<QString, QString> keys;
  const IniFile ini(path);
  for (const QString &section : {QStringLiteral("Other"), QStringLiteral("Window")})
    for (const QString &key : ini.ReadSection(section)) keys[key] = ini.ReadString(section, key, QString());
  return keys;
}

class ChosenPaths : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Ini() const { return dir_.filePath("KESTOVA.ini"); }
  QTemporaryDir dir_;
};

// Every name comes back as chosen: the main key holds its Shift-JIS form, and a companion
// is there exactly when that form does not bring it back.
TEST_F(ChosenPaths, EveryNameComesBackAsChosen) {
  const struct {
    const char *name;
    bool companion;
  } cases[] = {
      {"運用〜ログ", true},   // U+301C, read back as U+FF5E
      {"minus−sign", true},   // U+2212, read back as U+FF0D
      {"bar‖", true},         // U+2016
      {"yen¥", true},         // U+00A5, written as "\"
      {"emoji😀", true},       // no Shift-JIS at all: "?"
      {"한글", true},         // Hangul
      {"café", true},         // é
      {"運用～ログ", false},  // U+FF5E comes back by itself
      {"ﾊﾑﾛｸﾞ 漢字", false},
      {"plain", false},
      {"per%cent", false},  // "%" is plain in the main key
      {"blank and \"quotes\"", false},
      {"line\nbreak", true},
      {"tab\there", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = S("/data/") + S(c.name) + S("/");
    const QString file = S("/defs/") + S(c.name) + S("/award.mcsv");
    const QString png = S("/png/") + S(c.name);
    Settings chosen;
    chosen.other.hamlogFolder = folder;
    chosen.other.awardFile = file;
    chosen.window.lastPngFolder = png;
    QFile::remove(Ini());
    IniFile ini(Ini());
    ASSERT_TRUE(WriteSettingsFile(ini, chosen));

    const std::map<QString, QString> keys = StoredPathKeys(Ini());
    for (const auto &[key, path] :
         {std::pair{QStringLiteral("hamlog_dir"), folder}, std::pair{QStringLiteral("csvFile_PK"), file},
          std::pair{QStringLiteral("A_ImageDir"), png}}) {
      SCOPED_TRACE(key.toStdString());
      EXPECT_EQ(keys.at(key), ShiftJisFormOfPath(path));
      EXPECT_EQ(keys.count(PathCompanionKey(key)), c.companion ? 1u : 0u);
    }
    // The file is Shift-JIS through and through: its bytes decode and encode again to
    // themselves.
    const QByteArray bytes = ReadBytes(Ini());
    EXPECT_EQ(Cp932Encode(Cp932Decode(bytes.toStdString())), bytes.toStdString());

    const Settings read = ReadSettings(IniFile(Ini()), Settings());
    EXPECT_EQ(read.other.hamlogFolder, folder);
    EXPECT_EQ(read.other.awardFile, file);
    EXPECT_EQ(read.window.lastPngFolder, png);
  }
  // What the file does to the ends of a value (blanks and one pair of quotes go) is kept
  // from the path as well.
  for (const QString &whole : {S(" /data/x/ "), S("\"/data/x/\""), S("'/png'")}) {
    SCOPED_TRACE(whole.toStdString());
    Settings chosen;
    chosen.other.hamlogFolder = whole;
    IniFile ini(Ini());
    ASSERT_TRUE(WriteSettingsFile(ini, chosen));
    EXPECT_EQ(StoredPathKeys(Ini()).count("hamlog_dir_UTF8"), 1u);
    EXPECT_EQ(ReadSettings(IniFile(Ini()), Settings()).other.hamlogFolder, whole);
  }
}

// In sequence: a path kept with its companion; the main key then set by another program
// (or by hand), which wins; a damaged companion, which the main key outlives; and a save of
// a path that comes back by itself, which takes the stale companion away and leaves the
// rest of the file as it was.
TEST_F(ChosenPaths, AMainKeyOfAnotherHandWinsAndAStaleCompanionGoes) {
  const QString chosen = S("/data/運用〜ログ/");
  Settings s;
  s.other.hamlogFolder = chosen;
  IniFile ini(Ini());
  ASSERT_TRUE(WriteSettingsFile(ini, s));
  ASSERT_TRUE(IniFile(Ini()).WriteString("Other", "note", "kept"));
  EXPECT_EQ(ReadSettings(IniFile(Ini()), Settings()).other.hamlogFolder, chosen);

  const struct {
    const char *what;
    QString key, value;  // written into the file by another hand
    QString readBack;
  } steps[] = {
      {"the main key set by another program", "hamlog_dir", S("C:\\Hamlog\\"), S("C:\\Hamlog\\")},
      {"the main key set back to the companion's form", "hamlog_dir", ShiftJisFormOfPath(chosen), chosen},
      {"a damaged escape in the companion", "hamlog_dir_UTF8", S("/data/運用%E3%80%9ログ/"),
       ShiftJisFormOfPath(chosen)},
      {"a companion that is no UTF-8", "hamlog_dir_UTF8", S("/data/運用%E3%80ログ/"), ShiftJisFormOfPath(chosen)},
      {"the companion whole again", "hamlog_dir_UTF8", ExactPathText(chosen), chosen},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(IniFile(Ini()).WriteString("Other", step.key, step.value));
    EXPECT_EQ(ReadSettings(IniFile(Ini()), Settings()).other.hamlogFolder, step.readBack);
  }

  s.other.hamlogFolder = S("/data/運用～ログ/");
  ASSERT_TRUE(WriteSettingsFile(ini, s));
  const std::map<QString, QString> keys = StoredPathKeys(Ini());
  EXPECT_EQ(keys.count("hamlog_dir_UTF8"), 0u);
  EXPECT_EQ(keys.at("note"), "kept");
  EXPECT_EQ(ReadSettings(IniFile(Ini()), Settings()).other.hamlogFolder, s.other.hamlogFolder);
}

QString Repeated(const char *utf8, int times) { return S(utf8).repeated(times); }

// A long path whose companion is longer than a value of the file (each emoji is twelve
// characters there) comes back as chosen, up to the longest path the main key holds
// whole: 2047 characters as the user counts them.
TEST_F(ChosenPaths, ALongPathComesBackWithItsLongCompanion) {
  const QString longest = S("/") + Repeated("😀", 2046);
  for (const QString &path : {S("/data/") + Repeated("😀", 180) + S("/"), S("/data/") + Repeated("〜", 400), longest}) {
    SCOPED_TRACE(path.size());
    ASSERT_EQ(PathNotKeptText(path), QString());
    Settings chosen;
    chosen.other.hamlogFolder = path;
    QFile::remove(Ini());
    IniFile ini(Ini());
    ASSERT_TRUE(WriteSettingsFile(ini, chosen));
    EXPECT_GT(ExactPathText(path).size(), IniFile::kMaxValueLength);
    EXPECT_EQ(StoredPathKeys(Ini()).at("hamlog_dir"), ShiftJisFormOfPath(path));
    EXPECT_EQ(ReadSettings(IniFile(Ini()), Settings()).other.hamlogFolder, path);
  }
}

// Only a path that truly cannot be kept is refused, with words that name what cannot: a
// character, or a length counted as the user counts it.
TEST(ChosenPathRefusal, NamesWhatCannotBeKept) {
  const struct {
    const char *what;
    QString path;
    QString named;  // a part of the message; empty: no message
  } cases[] = {
      {"an emoji", S("/data/😀/"), QString()},
      {"a wave dash", S("/data/運用〜ログ/"), QString()},
      {"half a surrogate pair", S("/data/") + QChar(0xD83D) + S("x/"), S("U+D83D")},
      {"180 emoji, long once escaped", S("/data/") + Repeated("😀", 180) + S("/"), QString()},
      {"long but kept by its Shift-JIS form", S("/data/") + QString(1500, QChar(0x3042)), QString()},
      {"2048 characters of emoji", S("/") + Repeated("😀", 2047), S("（2048 文字、2047 文字まで）")},
      {"2048 plain characters", S("/") + QString(2047, QLatin1Char('a')), S("（2048 文字、2047 文字まで）")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = PathNotKeptText(c.path);
    if (c.named.isEmpty()) {
      EXPECT_EQ(text, QString());
    } else {
      EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
    }
  }
}

// A settings file that names the program folder in its Shift-JIS form (written by another
// program, or by an earlier release) leads into the program folder although the folder's
// name does not come back from Shift-JIS; a folder that stands under that form wins.
TEST(SettingsPathInProgramFolder, TheShiftJisFormOfTheFolderLeadsIntoIt) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const struct { const char *name; } folders[] = {{"デモ〜波"}, {"minus−sign"}, {"emoji😀"}};
  for (const auto &f : folders) {
    SCOPED_TRACE(f.name);
    const QString program = root.filePath(S(f.name));
    ASSERT_TRUE(QDir().mkpath(program + "/DemoHamlog"));
    ProgramFolder::Set(program);
    const QString spelled = ShiftJisFormOfPath(program);
    ASSERT_NE(spelled, program);
    const HeldPath folder = HeldPathFromSettings(spelled + "/DemoHamlog/");
    EXPECT_TRUE(folder.InProgramFolder());
    EXPECT_EQ(folder.Path(), program + "/DemoHamlog/");
    EXPECT_EQ(HeldPathFromSettings(spelled + "/").Path(), program + "/");
    EXPECT_FALSE(HeldPathFromSettings(spelled + "x/DemoHamlog/").InProgramFolder());

    ASSERT_TRUE(QDir().mkpath(spelled + "/DemoHamlog"));
    EXPECT_EQ(HeldPathFromSettings(spelled + "/DemoHamlog/").Path(), spelled + "/DemoHamlog/");
    ProgramFolder::Set(QString());
  }
}

}  // namespace
