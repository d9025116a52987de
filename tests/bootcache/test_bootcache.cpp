#include "BootCache.h"

#include "Cp932.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>

namespace {

void FillTable(MemTable &table, int rows, const QString &prefix) {
  table.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 28}, {"FREQ", 'N', 10}});
  table.CreateDataSet();
  for (int i = 0; i < rows; ++i)
    table.AppendRecord({prefix + QString::number(i), QString::fromUtf8("京都府,\"市\""), QVariant(7.025 + i)});
  table.AppendRecord({QVariant(), QString(), QVariant()});
}

void ExpectSameTable(MemTable &a, MemTable &b) {
  ASSERT_EQ(a.RecordCount(), b.RecordCount());
  ASSERT_EQ(a.FieldCount(), b.FieldCount());
  for (int r = 0; r < a.RecordCount(); ++r)
    for (int f = 0; f < a.FieldCount(); ++f) {
      EXPECT_EQ(a.IsNullAt(r, f), b.IsNullAt(r, f));
      EXPECT_EQ(a.TextAt(r, f), b.TextAt(r, f));
    }
}

// Everything a cache holds, with the texts that are hard to write and read back.
struct Sample {
  QsoList store{nullptr};
  MemTable log, master;
  BootCacheContent content;

  Sample() {
    content.dailyTally = {
        {"     1", "2024/01/01", "100101", QString::fromUtf8("札幌市"), "3", ""},
        {"a,b", "say \"hi\"", "\"quoted\"", "line\r\nbreak", "", "lf\nonly"},
        {""},
        {"", "", ""},
    };
    content.placeTally = {{"1", "JCC", "1001"}, {"    計", "", "12"}};
    content.roadStationRows = {{"RS", QString::fromUtf8("道の駅 たかはた"), "06", QString::fromUtf8("山形県"), "1",
                                "06001", "1", "0", "k", "s"}};
    content.awardRows = {};
    content.roadStationText = QString::fromUtf8("行1\n行2,\"x\"\n");
    content.awardText = "";
    content.awardSheetText = "\n";
    content.areaSheetText = QString::fromUtf8("エリア集計\n  JA1 5");
    for (int i = 0; i < 3; ++i) {
      QsoRow &row = store.AddRow(("      " + std::to_string(i + 1)).c_str());
      row.SetColumn(CALLS, "JA1AA" + std::to_string(i));
      row.SetColumn(RMK2, Cp932Encode(QString::fromUtf8("移動 JCC1001")));
      row.SetAwardKey(10001 + i);
      row.SetCheckedFlag(i == 1);
    }
    FillTable(log, 5, "L");
    FillTable(master, 3, "M");
    content.qsoStore = &store;
    content.logTable = &log;
    content.masterTable = &master;
  }
};

class BootCacheTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.filePath("KESTOVA_DATA/KESTOVA_BOOT");
    ini_ = dir_.filePath("KESTOVA_DATA/KESTOVA.ini");
  }
  QString File(const char *name) const { return QDir(folder_).filePath(name); }

  // Loads into a fresh content; the store and tables of `into` receive the data.
  BootCacheLoadResult Load(Sample &into, BootCacheExtras &extras) {
    into.content.dailyTally.clear();
    into.content.placeTally.clear();
    into.content.roadStationRows.clear();
    into.content.roadStationText.clear();
    into.content.areaSheetText.clear();
    into.content.awardSheetText.clear();
    return LoadBootCache(folder_, ini_, into.content, extras);
  }
  // Rewrites a cache file and stores its new stamp, as if the save had written it.
  void ReplaceAndRestamp(const char *name, const QByteArray &bytes) {
    QFile f(File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    IniFile(ini_).WriteString("DumpFiles", name, BootCacheStamp(File(name)));
  }

  QTemporaryDir dir_;
  QString folder_, ini_;
};

TEST_F(BootCacheTest, SaveThenLoadGivesBackEverything) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {1234, true}));

  Sample loaded;
  loaded.store.Clear();
  loaded.log.Close();
  loaded.master.Close();
  std::vector<std::pair<int, bool>> calls;
  BootCacheExtras extras;
  ASSERT_EQ(LoadBootCache(folder_, ini_, loaded.content, extras,
                          [&](int file, bool done) {
                            calls.push_back({file, done});
                          }),
            BootCacheLoadResult::Loaded);
  EXPECT_EQ(calls.size(), 22u);
  EXPECT_EQ(extras.lastRecNum, 1234);
  EXPECT_TRUE(extras.appendMode);

  EXPECT_EQ(loaded.content.dailyTally, saved.content.dailyTally);
  EXPECT_EQ(loaded.content.placeTally, saved.content.placeTally);
  EXPECT_EQ(loaded.content.roadStationRows, saved.content.roadStationRows);
  EXPECT_EQ(loaded.content.awardRows, saved.content.awardRows);
  EXPECT_EQ(loaded.content.roadStationText, saved.content.roadStationText);
  EXPECT_EQ(loaded.content.awardText, saved.content.awardText);
  EXPECT_EQ(loaded.content.awardSheetText, saved.content.awardSheetText);
  EXPECT_EQ(loaded.content.areaSheetText, saved.content.areaSheetText);

  ASSERT_EQ(loaded.store.Count(), saved.store.Count());
  for (int i = 0; i < saved.store.Count(); ++i) {
    const QsoRow &a = saved.store.GetRow(i), &b = loaded.store.GetRow(i);
    EXPECT_STREQ(a.GetNo(), b.GetNo());
    for (int c = 0; c < QsoColumnCount; ++c) EXPECT_STREQ(a.GetColumn(c), b.GetColumn(c));
    EXPECT_EQ(a.AwardKey(), b.AwardKey());
    EXPECT_EQ(a.Checked(), b.Checked());
  }
  ExpectSameTable(saved.log, loaded.log);
  ExpectSameTable(saved.master, loaded.master);
}

TEST_F(BootCacheTest, CsvFieldsAreUnquotedExactlyOnce) {
  const std::vector<QStringList> rows = {{"\"x\"", "\"\"", "\"", "a\"\"b", "\","}};
  EXPECT_EQ(CsvDumpBytes(rows), QByteArray(R"("""x""","""""","""","a""""b",""",")") + "\r\n");
  EXPECT_EQ(ParseCsvDump(CsvDumpBytes(rows)), rows);
  for (const char *bad : {"\"open\r\n", "\"a\"b\r\n", "a\"b\r\n"}) EXPECT_FALSE(ParseCsvDump(bad).has_value()) << bad;
  EXPECT_EQ(ParseCsvDump("").value().size(), 0u);
}

// The CSV rules read one character at a time, as plainly as they are stated: the model
// the parser is held to.
std::optional<std::vector<QStringList>> ParseCsvModel(const QString &text) {
  std::vector<QStringList> rows;
  QStringList fields;
  QString field;
  bool inQuotes = false, afterQuote = false, rowStarted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (inQuotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += c;
        ++i;
      } else {
        inQuotes = false;
        afterQuote = true;
      }
    } else if (c == ',') {
      fields << field;
      field.clear();
      afterQuote = false;
      rowStarted = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      fields << field;
      rows.push_back(fields);
      fields.clear();
      field.clear();
      afterQuote = rowStarted = false;
    } else if (c == '"') {
      if (!field.isEmpty() || afterQuote) return std::nullopt;
      inQuotes = rowStarted = true;
    } else {
      if (afterQuote) return std::nullopt;
      field += c;
      rowStarted = true;
    }
  }
  if (inQuotes) return std::nullopt;
  if (rowStarted || afterQuote) {
    fields << field;
    rows.push_back(fields);
  }
  return rows;
}

TEST_F(BootCacheTest, CsvParserFollowsTheCharacterRules) {
  std::mt19937 random(41);
  const QString pieces[] = {"a", "札", ",", "\"", "\"\"", "\r\n", "\r", "\n", " ", "x,y"};
  for (int run = 0; run < 3000; ++run) {
    QString text;
    const int length = std::uniform_int_distribution<int>(0, 12)(random);
    for (int k = 0; k < length; ++k) text += pieces[std::uniform_int_distribution<int>(0, 9)(random)];
    EXPECT_EQ(ParseCsvDump(text.toUtf8()), ParseCsvModel(text)) << text.toStdString();
  }
  // Rows as the lists write them read back whole.
  std::vector<QStringList> rows;
  for (int r = 0; r < 200; ++r)
    rows.push_back({QString::number(r), r % 3 ? "" : "a,\"b\"", QString::fromUtf8("運用地"), "", "\r\n"});
  EXPECT_EQ(ParseCsvDump(CsvDumpBytes(rows)), rows);
  EXPECT_FALSE(ParseCsvDump(QByteArray("\xFF\xFE,a")).has_value());  // not UTF-8
}

// A text that begins with U+FEFF keeps it: only the text dump's own mark is dropped.
TEST_F(BootCacheTest, LeadingByteOrderMarkCharacterIsText) {
  const QString bom(QChar(0xFEFF));
  const std::vector<QStringList> rows = {{bom + "3101", bom}, {bom}};
  EXPECT_EQ(ParseCsvDump(CsvDumpBytes(rows)), rows);
  for (const QString &text : {bom, bom + "line 1\nline 2", bom + bom})
    EXPECT_EQ(ParseTextDump(TextDumpBytes(text)), text);
}

TEST_F(BootCacheTest, EmptyTableWritesNoFileAndInvalidatesTheNextLoad) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
  ASSERT_TRUE(QFile::exists(File("LV011.dat")));

  saved.master.EmptyDataSet();
  saved.store.Clear();
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
  EXPECT_FALSE(QFile::exists(File("LV011.dat")));  // the old file must not pass as current
  EXPECT_EQ(IniFile(ini_).ReadString("DumpFiles", "LV011.dat", ""), "0");
  EXPECT_EQ(QFileInfo(File("LV002.dat")).size(), 0);

  Sample loaded;
  BootCacheExtras extras;
  EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid);
}

// A second save writes the large files into the old ones: a smaller store and table
// must leave no bytes of the larger ones behind.
TEST_F(BootCacheTest, SavingOverAnOlderCacheLeavesNothingOfIt) {
  Sample big;
  for (int i = 0; i < 40; ++i) big.store.AddRow("      9").SetColumn(RMK1, std::string(200, 'x'));
  FillTable(big.log, 300, "BIG");
  ASSERT_TRUE(SaveBootCache(folder_, ini_, big.content, {}));

  Sample small;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, small.content, {}));
  EXPECT_EQ(QFileInfo(File("LV002.dat")).size(), 3 * static_cast<qint64>(QsoRowRecordSize));

  Sample loaded;
  BootCacheExtras extras;
  ASSERT_EQ(Load(loaded, extras), BootCacheLoadResult::Loaded);
  ASSERT_EQ(loaded.store.Count(), 3);
  EXPECT_STREQ(loaded.store.GetRow(2).GetColumn(CALLS), "JA1AA2");
  ExpectSameTable(small.log, loaded.log);
}

// A save that stops at a large file leaves that file's stamp withdrawn: whatever the
// file holds now, the next start does not take it for the cache.
TEST_F(BootCacheTest, ASaveThatStopsLeavesTheCacheInvalid) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
  // The QSO rows can no longer be written.
  ASSERT_TRUE(QFile::setPermissions(File("LV002.dat"), QFileDevice::ReadOwner));
  EXPECT_FALSE(SaveBootCache(folder_, ini_, saved.content, {}));
  EXPECT_EQ(IniFile(ini_).ReadString("DumpFiles", "LV002.dat", ""), "0");
  EXPECT_EQ(IniFile(ini_).ReadString("DumpFiles", "LV010.dat", ""), "0");

  Sample loaded;
  BootCacheExtras extras;
  EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid);
  QFile::setPermissions(File("LV002.dat"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

struct DamageCase {
  const char *name;
  std::function<void(BootCacheTest &)> damage;
  BootCacheLoadResult expected;
};

// gtest prints a case by its name instead of its bytes.
void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class BootCacheDamageTest : public BootCacheTest, public ::testing::WithParamInterface<DamageCase> {};

const DamageCase kDamageCases[] = {
    {"MissingFile", [](BootCacheTest &t) { QFile::remove(t.File("LV006.dat")); }, BootCacheLoadResult::Invalid},
    {"WrongStamp", [](BootCacheTest &t) { IniFile(t.ini_).WriteString("DumpFiles", "LV003.dat", "20240101000000_10"); },
     BootCacheLoadResult::Invalid},
    {"MissingKeys", [](BootCacheTest &t) { IniFile(t.ini_).EraseSection("DumpFiles"); }, BootCacheLoadResult::Invalid},
    {"SameSizeOtherDay",
     [](BootCacheTest &t) {
       QFile f(t.File("LV003.dat"));
       ASSERT_TRUE(f.open(QIODevice::ReadWrite));
       f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addDays(-1), QFileDevice::FileModificationTime);
     },
     BootCacheLoadResult::Invalid},
    {"SameSizeSameDayOtherTime",
     [](BootCacheTest &t) {
       QFile f(t.File("LV001.dat"));
       ASSERT_TRUE(f.open(QIODevice::ReadWrite));
       f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-2), QFileDevice::FileModificationTime);
     },
     BootCacheLoadResult::Invalid},
    {"TruncatedRecordsRestamped",
     [](BootCacheTest &t) {
       QFile f(t.File("LV002.dat"));
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       const QByteArray bytes = f.readAll();
       f.close();
       t.ReplaceAndRestamp("LV002.dat", bytes.left(bytes.size() - 100));
     },
     BootCacheLoadResult::Damaged},
    {"TruncatedCsvRestamped", [](BootCacheTest &t) { t.ReplaceAndRestamp("LV001.dat", "a,\"b,c\r\n"); },
     BootCacheLoadResult::Damaged},
    {"TextWithoutEndRestamped",
     [](BootCacheTest &t) {
       t.ReplaceAndRestamp("LV008.dat",
                           "\xEF\xBB\xBF"
                           "abc");
     },
     BootCacheLoadResult::Damaged},
    {"ForeignTableRestamped", [](BootCacheTest &t) { t.ReplaceAndRestamp("LV010.dat", "not a table at all"); },
     BootCacheLoadResult::Damaged},
};

TEST_P(BootCacheDamageTest, IsReportedAndNeverFatal) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {77, true}));
  GetParam().damage(*this);

  Sample loaded;
  BootCacheExtras extras;
  EXPECT_EQ(Load(loaded, extras), GetParam().expected);
  if (GetParam().expected == BootCacheLoadResult::Invalid) {
    // Nothing was read: the views stay as the caller had them.
    EXPECT_TRUE(loaded.content.dailyTally.empty());
    EXPECT_EQ(loaded.store.Count(), 3);
  }
  if (std::string(GetParam().name) != "MissingKeys") {
    EXPECT_EQ(extras.lastRecNum, 77);
    EXPECT_TRUE(extras.appendMode);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BootCacheDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BootCacheTest, DeleteRemovesTheFilesAndKeepsTheStamps) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
  DeleteBootCache(folder_);
  for (const BootCacheFile &f : BootCacheFiles) EXPECT_FALSE(QFile::exists(File(f.name))) << f.name;
  EXPECT_NE(IniFile(ini_).ReadString("DumpFiles", "LV001.dat", ""), "");
  Sample loaded;
  BootCacheExtras extras;
  EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid);
}

}  // namespace
