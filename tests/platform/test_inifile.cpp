#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>

#include "NotAFile.h"

namespace {

// CP932 bytes checked against Python's cp932 codec.
const char kTokyoChiyoda[] = "\x93\x8c\x8b\x9e\x93\x73\x90\xe7\x91\xe3\x93\x63\x8b\xe6";  // 東京都千代田区
const char kHalfKana[] = "\xc4\xb3\xb7\xae\xb3\x20\xb6\xde";                              // ﾄｳｷｮｳ ｶﾞ
const char kZone[] = "\x83\x5d\x81\x5b\x83\x93";     // ゾーン: its first trail byte is ']'
const char kSoHyoNo[] = "\x83\x5c\x95\x5c\x94\x5c";  // ソ表能: trail bytes are '\'

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path = tmp.filePath("KESTOVA.ini");

  void WriteFile(const std::string &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
  }
  std::string ReadFile() const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray data = file.readAll();
    return std::string(data.constData(), size_t(data.size()));
  }
};

struct ReadCase {
  const char *what;
  std::string file;
  const char *section;
  const char *key;
  const char *def;
  QString expected;
};

TEST_F(IniFileTest, ReadStringRules) {
  const ReadCase cases[] = {
      {"names ignore case", "[Window]\r\nLeft=10\r\n", "WINDOW", "left", "d", "10"},
      {"first key wins", "[A]\nk=1\nK=2\n", "a", "k", "d", "1"},
      {"only the first section of a name is searched", "[A]\nx=1\n[a]\nk=2\n", "A", "k", "d", "d"},
      {"blanks around names and value", "[ A ]\n \tk \t=  v  w \t\n", "A", "k", "d", "v  w"},
      {"double quotes keep inner blanks", "[A]\nk=\" a b \"\n", "A", "k", "d", " a b "},
      {"single quotes", "[A]\nk='x'\n", "A", "k", "d", "x"},
      {"only one pair is stripped", "[A]\nk=\"\"x\"\"\n", "A", "k", "d", "\"x\""},
      {"unmatched quotes stay", "[A]\nk=\"x'\n", "A", "k", "d", "\"x'"},
      {"a lone quote stays", "[A]\nk=\"\n", "A", "k", "d", "\""},
      {"comment line ignored", "[A]\n;k=1\nk=2\n", "A", "k", "d", "2"},
      {"line without '=' ignored", "[A]\nk\nk=3\n", "A", "k", "d", "3"},
      {"empty value is not the default", "[A]\nk=\n", "A", "k", "d", ""},
      {"value may hold '='", "[A]\nk=a=b\n", "A", "k", "d", "a=b"},
      {"missing key: default less trailing blanks", "[A]\nj=1\n", "A", "k", "  d  ", "  d"},
      {"missing section", "[A]\nk=1\n", "B", "k", "d", "d"},
      {"lines before the first section belong to none", "k=1\n[A]\n", "A", "k", "d", "d"},
      {"key in the next section is not found", "[A]\n[B]\nk=1\n", "A", "k", "d", "d"},
      {"CP932 value", std::string("[MY_INFO]\r\nQTH=") + kTokyoChiyoda + "\r\n", "MY_INFO", "QTH", "d",
       QString::fromUtf8("東京都千代田区")},
      {"half-width kana value", std::string("[A]\nk=") + kHalfKana + "\n", "A", "k", "d",
       QString::fromUtf8("ﾄｳｷｮｳ ｶﾞ")},
      {"trail bytes that look like '\\'", std::string("[A]\nk=") + kSoHyoNo + "\n", "A", "k", "d",
       QString::fromUtf8("ソ表能")},
      {"section name whose trail byte is ']'", std::string("[") + kZone + "]\nk=z\n", "ゾーン", "k", "d", "z"},
      {"CR LF file from another program",
       "; written by Notepad\r\n[Other]\r\nhamlog_dir=C:\\Hamlog\\\r\nmitinoeki_mcsv = x.mcsv "
       "\r\n\r\n[Find]\r\nHist=\"a\\r\\nb\"\r\n",
       "other", "hamlog_dir", "d", "C:\\Hamlog\\"},
      {"CR LF file, quoted value", "[Other]\r\n[Find]\r\nHist=\"a\\r\\nb\"\r\n", "Find", "Hist", "d", "a\\r\\nb"},
      {"last line without line break", "[A]\r\nk=end", "A", "k", "d", "end"},
  };
  for (const ReadCase &c : cases) {
    WriteFile(c.file);
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), c.key, c.def), c.expected) << c.what;
  }
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  const IniFile ini(tmp.filePath("none.ini"));
  EXPECT_EQ(ini.ReadString("A", "k", "MYCALL"), "MYCALL");
  EXPECT_EQ(ini.ReadInteger("A", "k", -1), -1);
  EXPECT_TRUE(ini.ReadBool("A", "k", true));
  EXPECT_FALSE(ini.SectionExists("A"));
}

// Something else in the file's place is never read (a FIFO would hold the read until a
// writer came, a zero device would never end): it gives the defaults as no file does, and
// a write puts a file in its place, except in a folder's or a link's (whose replacement
// would take the name of what it leads to), which stays and fails every write until it is
// gone.
TEST_F(IniFileTest, AnEntryThatIsNoFileReadsAsNoFileAndIsReplacedByAWrite) {
  for (NotAFileKind kind : AllNotAFileKinds()) {
    const char *name = NotAFileKindName(kind);
    ASSERT_TRUE(MakeNotAFile(path, kind)) << name;
    for (const IniFile::Reading reading : {IniFile::Reading::EveryCall, IniFile::Reading::Once}) {
      IniFile ini(path, reading);
      EXPECT_EQ(ini.ReadString("MY_INFO", "MyCALL", "MYCALL"), "MYCALL") << name;
      EXPECT_EQ(ini.ReadInteger("Window", "Left", -1), -1) << name;
      EXPECT_FALSE(ini.SectionExists("MY_INFO")) << name;
    }
    IniFile ini(path, IniFile::Reading::Once);
    const bool written = ini.WriteSections({{"MY_INFO", {{"MyCALL", "JA1ZZZ"}}}, {"Window", {{"Left", "12"}}}});
    if (kind == NotAFileKind::Folder || kind == NotAFileKind::Device) {
      EXPECT_FALSE(written) << name;
      EXPECT_TRUE(QFileInfo(path).isDir() || QFileInfo(path).isSymLink()) << name;
      // The retry: the entry gone, the write makes the file.
      RemoveEntry(path);
      EXPECT_TRUE(ini.WriteSections({{"MY_INFO", {{"MyCALL", "JA1ZZZ"}}}, {"Window", {{"Left", "12"}}}}));
    } else {
      EXPECT_TRUE(written) << name;
    }
    EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) << name;
    EXPECT_EQ(ReadFile(), "[MY_INFO]\r\nMyCALL=JA1ZZZ\r\n[Window]\r\nLeft=12\r\n") << name;
    EXPECT_EQ(IniFile(path).ReadInteger("Window", "Left", -1), 12) << name;
    EXPECT_FALSE(QFileInfo(ZeroDevice()).isFile());
  }
}

// Settings kept in a file elsewhere through a link at the name are read there and written
// there, whole, and the link stays; the file the link leads to is not made anew beside
// it. A read-only file behind the link is refused as one at the name is.
TEST_F(IniFileTest, ALinkToAFileIsWrittenWhereItLeads) {
  QTemporaryDir elsewhere;
  const QString target = elsewhere.filePath(QStringLiteral("shared.ini"));
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MY_INFO]\r\nMyCALL=JA1AAA\r\n");
  }
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
  IniFile ini(path, IniFile::Reading::Once);
  EXPECT_EQ(ini.ReadString("MY_INFO", "MyCALL", ""), "JA1AAA");
  EXPECT_TRUE(ini.WriteSections({{"MY_INFO", {{"MyCALL", "JA1ZZZ"}}}}));
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  EXPECT_EQ(IniFile(target).ReadString("MY_INFO", "MyCALL", ""), "JA1ZZZ");
  EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("shared.ini")});

  ASSERT_TRUE(QFile(target).setPermissions(QFileDevice::ReadOwner));
  EXPECT_FALSE(ini.WriteSections({{"MY_INFO", {{"MyCALL", "JA1YYY"}}}}));
  EXPECT_EQ(IniFile(target).ReadString("MY_INFO", "MyCALL", ""), "JA1ZZZ");
  EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// ReadString cuts as the run time's buffer does; ReadLongString, for a value this program
// alone reads, takes the line whole, by the same rules otherwise.
TEST_F(IniFileTest, LongValueIsCutTo2047Characters) {
  WriteFile("[Find]\nHist=" + std::string(3000, 'a') + "\nQuoted= \"" + std::string(2999, 'b') + "\" \n");
  EXPECT_EQ(IniFile(path).ReadString("Find", "Hist", "").size(), 2047);
  EXPECT_EQ(IniFile(path).ReadLongString("Find", "Hist", ""), QString(3000, QLatin1Char('a')));
  EXPECT_EQ(IniFile(path).ReadLongString("Find", "Quoted", ""), QString(2999, QLatin1Char('b')));
  EXPECT_EQ(IniFile(path).ReadLongString("Find", "Missing", QString(3000, QLatin1Char('c')) + "  "),
            QString(3000, QLatin1Char('c')));
}

struct IntCase {
  const char *value;
  int def;
  int expected;
};

TEST_F(IniFileTest, ReadIntegerRules) {
  const IntCase cases[] = {
      {"42", -1, 42},
      {"-5", -1, -5},
      {"+7", -1, 7},
      {"0x10", -1, 16},
      {"0X1f", -1, 31},
      {"$10", -1, 16},
      {"0xFFFFFFFF", 0, -1},  // hex fills all 32 bits
      {"0x100000000", 7, 7},
      {"0x", 7, 7},
      {"yes", 7, 7},
      {"", 7, 7},
      {"12ab", 7, 7},
      {"1.5", 7, 7},
      {"\"42\"", 7, 42},  // quotes go before the number is read
      {"2147483647", 7, INT_MAX},
      {"2147483648", 7, 7},  // out of range gives the default, no saturation
      {"-2147483648", 7, INT_MIN},
  };
  for (const IntCase &c : cases) {
    WriteFile(std::string("[A]\nk=") + c.value + "\n");
    EXPECT_EQ(IniFile(path).ReadInteger("A", "k", c.def), c.expected) << c.value;
  }
}

TEST_F(IniFileTest, ReadInt64AndBool) {
  WriteFile(
      "[Date]\nDate3=-631152000\nBig=9223372036854775807\nOver=9223372036854775808\nHex=0x10\n"
      "[B]\nTwo=2\nZero=0\nYes=yes\nEmpty=\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadInt64("Date", "Date3", 0), -631152000);
  EXPECT_EQ(ini.ReadInt64("Date", "Big", 0), LLONG_MAX);
  EXPECT_EQ(ini.ReadInt64("Date", "Over", 5), 5);
  EXPECT_EQ(ini.ReadInt64("Date", "Hex", 0), 16);
  EXPECT_TRUE(ini.ReadBool("B", "Two", false));
  EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
  EXPECT_FALSE(ini.ReadBool("B", "Yes", false));
  EXPECT_TRUE(ini.ReadBool("B", "Yes", true));
  EXPECT_TRUE(ini.ReadBool("B", "Empty", true));
}

TEST_F(IniFileTest, ReadSectionListsKeysInFileOrder) {
  WriteFile("[DumpFiles]\r\nLV001.dat=20240101_5\r\n;note\r\nLastRecNum=3\r\nbare\r\n[Empty]\r\n");
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadSection("dumpfiles"), QStringList({"LV001.dat", "LastRecNum"}));
  EXPECT_TRUE(ini.SectionExists("DumpFiles"));
  EXPECT_FALSE(ini.SectionExists("Empty"));  // a section without keys counts as absent
}

struct WriteCase {
  const char *what;
  std::string before;
  const char *section;
  const char *key;
  const char *value;
  std::string after;
};

TEST_F(IniFileTest, WriteStringRules) {
  const WriteCase cases[] = {
      {"in place, other bytes and line endings kept, key keeps its spelling",
       "; c\n[Window]\r\nLeft = 10 \r\nTop=5\n\n[Other]\r\nx=1", "WINDOW", "LEFT", "99",
       "; c\n[Window]\r\nLeft = 99\r\nTop=5\n\n[Other]\r\nx=1"},
      {"in place, empty value", "[A]\nk=\nj=1\n", "A", "k", "v", "[A]\nk=v\nj=1\n"},
      {"in place, first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
      {"appended after the last line of its section, before the blank line",
       "[Window]\r\nLeft=1\r\n\r\n[Other]\r\nx=1\r\n", "Window", "Top", "2",
       "[Window]\r\nLeft=1\r\nTop=2\r\n\r\n[Other]\r\nx=1\r\n"},
      {"appended to the last section without a final line break", "[A]\r\nk=1", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
      {"appended to an empty section", "[A]\r\n[B]\r\n", "A", "k", "1", "[A]\r\nk=1\r\n[B]\r\n"},
      {"missing section appended at the end", "[A]\r\nk=1\r\n", "DumpFiles", "LV001.dat", "20240305_5",
       "[A]\r\nk=1\r\n[DumpFiles]\r\nLV001.dat=20240305_5\r\n"},
      {"missing section after a last line without line break", "[A]\nk=1", "B", "j", "2", "[A]\nk=1\r\n[B]\r\nj=2\r\n"},
      {"missing section after a last line ending in a lone CR: the CR stays the line's end", "[A]\r\nk=1\r", "B", "j",
       "2", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
      {"appended to the last section ending in a lone CR", "[A]\r\nk=1\r", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
      {"new file", "", "MY_INFO", "MyCALL", "JA1ZZZ", "[MY_INFO]\r\nMyCALL=JA1ZZZ\r\n"},
      {"CP932 value", "[A]\r\n", "A", "QTH", "東京都千代田区", std::string("[A]\r\nQTH=") + kTokyoChiyoda + "\r\n"},
      {"line breaks in a value never add lines", "", "Find", "Hist", "a\r\n[X]\nb=1", "[Find]\r\nHist=a  [X] b=1\r\n"},
      {"quoted value written as given", "", "SendRmks", "Script", "\" JCC %s \"",
       "[SendRmks]\r\nScript=\" JCC %s \"\r\n"},
  };
  for (const WriteCase &c : cases) {
    if (c.before.empty())
      QFile::remove(path);
    else
      WriteFile(c.before);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, QString::fromUtf8(c.value))) << c.what;
    EXPECT_EQ(ReadFile(), c.after) << c.what;
  }
}

TEST_F(IniFileTest, WrittenValuesReadBack) {
  IniFile ini(path);
  ASSERT_TRUE(ini.WriteString("SendRmks", "Script", "\" JCC \""));
  ASSERT_TRUE(ini.WriteString("Other", "csvFile_PK", QString::fromUtf8("C:\\データ\\ソ表能.mcsv")));
  ASSERT_TRUE(ini.WriteInteger("Window", "Left", -32));
  ASSERT_TRUE(ini.WriteInt64("Date", "Date3", -631152000));
  ASSERT_TRUE(ini.WriteBool("Band", "B1", true));
  ASSERT_TRUE(ini.WriteBool("Band", "B2", false));
  ASSERT_TRUE(ini.WriteString("Window", "Left", "12"));

  const IniFile again(path);
  EXPECT_EQ(again.ReadString("SendRmks", "Script", ""), " JCC ");
  EXPECT_EQ(again.ReadString("Other", "csvFile_PK", ""), QString::fromUtf8("C:\\データ\\ソ表能.mcsv"));
  EXPECT_EQ(again.ReadInteger("Window", "Left", 0), 12);
  EXPECT_EQ(again.ReadInt64("Date", "Date3", 0), -631152000);
  EXPECT_TRUE(again.ReadBool("Band", "B1", false));
  EXPECT_FALSE(again.ReadBool("Band", "B2", true));
  EXPECT_EQ(again.ReadSection("Window"), QStringList({"Left"}));
}

TEST_F(IniFileTest, EraseSectionRemovesOnlyItsLines) {
  WriteFile("[A]\r\nk=1\r\n[DumpFiles]\r\nLV001.dat=0\r\n\r\n[B]\nj=2\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.EraseSection("dumpfiles"));
  EXPECT_EQ(ReadFile(), "[A]\r\nk=1\r\n[B]\nj=2\n");
  ASSERT_TRUE(ini.EraseSection("missing"));
  EXPECT_EQ(ReadFile(), "[A]\r\nk=1\r\n[B]\nj=2\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  const std::string before = "[Window]\r\nLeft=10\r\n";
  WriteFile(before);

  // The folder is missing: its "parent" is a regular file (root may write anywhere else).
  IniFile noFolder(path + "/KESTOVA.ini");
  EXPECT_FALSE(noFolder.WriteString("Window", "Left", "1"));
  EXPECT_EQ(noFolder.WriteErrorText(), QDir::toNativeSeparators(path + "/KESTOVA.ini") + " に書き込めません");

  // A read-only file is not replaced.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  IniFile readOnly(path);
  EXPECT_FALSE(readOnly.WriteString("Window", "Left", "1"));
  EXPECT_FALSE(readOnly.WriteString("New", "k", "1"));
  EXPECT_TRUE(readOnly.WriteString("window", "left", "10"));  // no change: nothing to write
  EXPECT_EQ(ReadFile(), before);
  EXPECT_EQ(readOnly.ReadInteger("Window", "Left", 0), 10);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);  // no temporary left behind
}

}  // namespace

namespace {

// Several values in one write leave the same file as the writes one by one.
TEST_F(IniFileTest, WriteStringsEqualsTheSingleWrites) {
  const std::string starts[] = {
      "", "[DumpFiles]\r\nLV001.dat=0\r\nlv002.DAT = old \r\n\r\n[Other]\r\nx=1\r\n",
      "[Other]\r\nx=1",  // no line break at the end, no section yet
  };
  const std::vector<std::pair<QString, QString>> values = {
      {"LV001.dat", "20240101120000_10"},
      {"LV002.dat", ""},
      {"LV003.dat", "a\r\nb"},
      {"LastRecNum", "0"},
      {"LV001.dat", "again"},
      {"AppendMode", QString("1") + QChar(0) + "x"},
  };
  for (const std::string &start : starts) {
    WriteFile(start);
    IniFile ini(path);
    for (const auto &[key, value] : values) ASSERT_TRUE(ini.WriteString("DumpFiles", key, value));
    const std::string single = ReadFile();
    WriteFile(start);
    ASSERT_TRUE(ini.WriteStrings("DumpFiles", values));
    EXPECT_EQ(ReadFile(), single) << start;
  }
}

}  // namespace

namespace {

// Reading once: the file is read when the object is made; later changes by others are
// not seen, its own writes are, and every write leaves the bytes an object that reads
// afresh leaves.
TEST_F(IniFileTest, ReadingOnceKeepsItsCopyInStepWithItsOwnWrites) {
  const std::string start = "[DumpFiles]\r\nLV001.dat=1\r\n\r\n[Other]\r\nx=1\r\n";
  const std::function<bool(IniFile &)> writes[] = {
      [](IniFile &ini) { return ini.WriteString("DumpFiles", "LV001.dat", "2"); },
      [](IniFile &ini) {
        return ini.WriteStrings("DumpFiles", {{"LV002.dat", "3"}, {"LastRecNum", "9"}});
      },
      [](IniFile &ini) {
        return ini.WriteSections({{"Other", {{"x", "4"}}}, {"New", {{"k", "v"}}}});
      },
      [](IniFile &ini) { return ini.EraseSection("Other"); },
      [](IniFile &ini) { return ini.WriteInteger("Window", "Left", -3); },
  };
  WriteFile(start);
  IniFile afresh(path);
  std::vector<std::string> expected;
  for (const auto &write : writes) {
    ASSERT_TRUE(write(afresh));
    expected.push_back(ReadFile());
  }

  WriteFile(start);
  IniFile once(path, IniFile::Reading::Once);
  for (size_t i = 0; i < std::size(writes); ++i) {
    ASSERT_TRUE(writes[i](once)) << i;
    EXPECT_EQ(ReadFile(), expected[i]) << i;
  }
  EXPECT_EQ(once.ReadString("DumpFiles", "LastRecNum", ""), "9");
  EXPECT_EQ(once.ReadInteger("Window", "Left", 0), -3);
  EXPECT_EQ(once.ReadSection("Other"), QStringList());

  // Another writer's change after the read: the copy does not see it, an object that
  // reads afresh does.
  WriteFile("[Window]\r\nLeft=7\r\n");
  EXPECT_EQ(once.ReadInteger("Window", "Left", 0), -3);
  EXPECT_EQ(IniFile(path).ReadInteger("Window", "Left", 0), 7);

  // A file that does not exist yet reads as empty and is made by the first write.
  QFile::remove(path);
  IniFile fresh(path, IniFile::Reading::Once);
  EXPECT_EQ(fresh.ReadString("A", "k", "none"), "none");
  ASSERT_TRUE(fresh.WriteString("A", "k", "1"));
  EXPECT_EQ(ReadFile(), "[A]\r\nk=1\r\n");
  EXPECT_EQ(fresh.ReadInteger("A", "k", 0), 1);
}

// Several sections in one write, through a working copy: the bytes of the writes one by
// one, no copy left behind; a copy that cannot be made fails the write with the file
// whole, and a write that changes nothing needs no copy.
TEST_F(IniFileTest, WriteSectionsThroughAWorkingCopy) {
  const std::string start = "[Other]\r\nx=1\r\n[DumpFiles]\r\nLV001.dat=0\r\n";
  const std::vector<std::pair<QString, IniFile::Values>> sections = {
      {"MY_INFO", {{"MyCALL", "JA1ZZZ"}}},
      {"Other", {{"x", "2"}, {"y", "3"}}},
      {"MY_INFO", {{"MyCALL", "JA1YYY"}}},
  };
  WriteFile(start);
  IniFile single(path);
  for (const auto &[section, values] : sections) ASSERT_TRUE(single.WriteStrings(section, values));
  const std::string expected = ReadFile();

  const QString work = path + ".saving";
  for (const IniFile::Reading reading : {IniFile::Reading::EveryCall, IniFile::Reading::Once}) {
    WriteFile(start);
    QFile leftOver(work);
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));  // as a killed write leaves it
    leftOver.close();
    IniFile ini(path, reading);
    ASSERT_TRUE(ini.WriteSections(sections, work));
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_FALSE(QFile::exists(work));

    WriteFile(start);
    ASSERT_TRUE(QDir().mkpath(work + "/blocked"));
    IniFile blocked(path, reading);
    EXPECT_FALSE(blocked.WriteSections(sections, work));
    EXPECT_EQ(ReadFile(), start);
    EXPECT_TRUE(blocked.WriteSections({{"Other", {{"x", "1"}}}}, work));  // no change
    EXPECT_EQ(ReadFile(), start);
    ASSERT_TRUE(QDir(work).removeRecursively());
  }
}

}  // namespace
