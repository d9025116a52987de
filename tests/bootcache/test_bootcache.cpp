#include "BootCache.h"

#include "Cp932.h"
#include "IniFile.h"
#include "MemTable.h"
#include "QsoList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <thread>

#include "NotAFile.h"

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
  // File by file in order, though the files are read side by side.
  std::vector<std::pair<int, bool>> inOrder;
  for (int file = 0; file < 11; ++file) inOrder.insert(inOrder.end(), {{file, false}, {file, true}});
  EXPECT_EQ(calls, inOrder);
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

namespace {

QByteArray Bytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every cache file with its bytes and last-write time, and the settings file.
std::map<QString, std::pair<QByteArray, QDateTime>> CacheSnapshot(const QString &folder, const QString &ini) {
  std::map<QString, std::pair<QByteArray, QDateTime>> files;
  for (const BootCacheFile &f : BootCacheFiles) {
    const QString path = QDir(folder).filePath(f.name);
    files[path] = {Bytes(path), QFileInfo(path).lastModified()};
  }
  files[ini] = {Bytes(ini), QFileInfo(ini).lastModified()};
  return files;
}

// A cache saved from other copies of the logbook than those in the data folder now holds
// another logbook's results: it is refused, as is a cache that records no copies.
TEST_F(BootCacheTest, ACacheOfOtherCopiesIsRefused) {
  const BootCacheSources x{"20240101000000_100", "20240101000000_7"}, y{"20240102000000_120", "20240101000000_7"};
  Sample saved;
  saved.content.sources = x;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
  EXPECT_EQ(IniFile(ini_).ReadString("DumpFiles", "HAMLOG.hdb", ""), x.logbook);

  struct Case {
    BootCacheSources now;
    BootCacheLoadResult expected;
  };
  for (const Case &c : {Case{x, BootCacheLoadResult::Loaded}, Case{y, BootCacheLoadResult::Invalid},
                        Case{{"0", "0"}, BootCacheLoadResult::Invalid}}) {
    Sample loaded;
    loaded.content.sources = c.now;
    BootCacheExtras extras;
    EXPECT_EQ(Load(loaded, extras), c.expected) << c.now.logbook.toStdString();
  }
  IniFile(ini_).WriteString("DumpFiles", "HAMLOG.hdb", "");  // a cache that records nothing
  Sample loaded;
  loaded.content.sources = x;
  BootCacheExtras extras;
  EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid);
}

// A save given the state of the last load or save writes only what changed since, and
// nothing at all when nothing did; the files it leaves are those a full save writes.
TEST_F(BootCacheTest, ASaveWritesOnlyWhatChanged) {
  Sample saved;
  saved.content.sources = {"20240101000000_100", "0"};
  BootCacheState state;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {5, false}, &state));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a rewrite shows in the times

  // Loaded again (a restart), and closed with nothing changed: not a byte written.
  Sample loaded;
  loaded.content.sources = saved.content.sources;
  BootCacheExtras extras;
  BootCacheState loadState;
  ASSERT_EQ(LoadBootCache(folder_, ini_, loaded.content, extras, {}, &loadState), BootCacheLoadResult::Loaded);
  const auto before = CacheSnapshot(folder_, ini_);
  ASSERT_TRUE(SaveBootCache(folder_, ini_, loaded.content, extras, &loadState));
  EXPECT_TRUE(CacheSnapshot(folder_, ini_) == before);

  struct Change {
    const char *what;
    std::function<void(Sample &)> change;
    std::vector<const char *> written;
  };
  const Change changes[] = {
      // Reading the rows of a store that may be written (the window's lists and look-ups
      // do) is no change.
      {"QSO rows read",
       [](Sample &s) {
         for (int i = 0; i < s.store.Count(); ++i) (void)s.store.GetRow(i).ColumnView(CALLS);
       },
       {}},
      {"daily tally", [](Sample &s) { s.content.dailyTally.push_back({"new"}); }, {"LV001.dat"}},
      {"award sheet", [](Sample &s) { s.content.awardSheetText += "x"; }, {"LV008.dat"}},
      {"QSO row", [](Sample &s) { s.store.EditRow(0).SetColumn(RMK1, "edited"); }, {"LV002.dat"}},
      {"QSO order", [](Sample &s) { s.store.SortByHeaderColumn(10000 + 6); }, {"LV002.dat"}},
      {"log table", [](Sample &s) { s.log.AppendRecord({"new"}); }, {"LV010.dat"}},
      {"master emptied", [](Sample &s) { s.master.EmptyDataSet(); }, {"LV011.dat"}},
      {"copies",
       [](Sample &s) { s.content.sources.logbook = "20240103000000_100"; },
       {"LV001.dat", "LV002.dat", "LV003.dat", "LV004.dat", "LV005.dat", "LV006.dat", "LV007.dat", "LV008.dat",
        "LV009.dat", "LV010.dat"}},
  };
  for (const Change &c : changes) {
    const auto old = CacheSnapshot(folder_, ini_);
    c.change(loaded);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(SaveBootCache(folder_, ini_, loaded.content, extras, &loadState)) << c.what;
    const auto now = CacheSnapshot(folder_, ini_);
    for (const BootCacheFile &f : BootCacheFiles) {
      const QString path = File(f.name);
      const bool written = std::find_if(c.written.begin(), c.written.end(), [&](const char *n) {
                             return QLatin1String(n) == QLatin1String(f.name);
                           }) != c.written.end();
      if (!written) {
        EXPECT_TRUE(now.at(path) == old.at(path)) << c.what << ": " << f.name << " was written";
      } else if (QFile::exists(path)) {
        EXPECT_NE(now.at(path).second, old.at(path).second) << c.what << ": " << f.name;
      }
    }
    // What the partial save left is what a full save of the same content writes.
    QTemporaryDir full;
    const QString fullFolder = full.filePath("KESTOVA_BOOT");
    ASSERT_TRUE(SaveBootCache(fullFolder, full.filePath("KESTOVA.ini"), loaded.content, extras));
    for (const BootCacheFile &f : BootCacheFiles)
      EXPECT_EQ(Bytes(File(f.name)), Bytes(QDir(fullFolder).filePath(f.name))) << c.what << ": " << f.name;
    Sample again;
    again.content.sources = loaded.content.sources;
    BootCacheExtras againExtras;
    EXPECT_EQ(Load(again, againExtras),
              loaded.master.RecordCount() ? BootCacheLoadResult::Loaded : BootCacheLoadResult::Invalid)
        << c.what;
  }

  // A file changed behind the program's back is written again, though its content did not.
  FillTable(loaded.master, 2, "M");
  ASSERT_TRUE(SaveBootCache(folder_, ini_, loaded.content, extras, &loadState));
  ReplaceAndRestamp("LV003.dat", "other\r\n");
  ASSERT_TRUE(SaveBootCache(folder_, ini_, loaded.content, extras, &loadState));
  EXPECT_EQ(Bytes(File("LV003.dat")), CsvDumpBytes(loaded.content.placeTally));
}

// A save that fails leaves no cache behind that a start could take, and names the file.
TEST_F(BootCacheTest, AFailedSaveRemovesTheCacheAndNamesTheFile) {
  Sample saved;
  BootCacheState state;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}, &state));
  struct Case {
    const char *name;
    QString blocked;  // made read-only: the file that cannot be written
  };
  for (const Case &c : {Case{"QSO rows", File("LV002.dat")}, Case{"settings file", ini_}}) {
    ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}, &state)) << c.name;
    saved.store.AddRow("      9");  // something to write into every file named
    ASSERT_TRUE(QFile::setPermissions(c.blocked, QFileDevice::ReadOwner));
    QString failed;
    EXPECT_FALSE(SaveBootCache(folder_, ini_, saved.content, {}, &state, &failed)) << c.name;
    EXPECT_EQ(failed, c.blocked) << c.name;
    for (const BootCacheFile &f : BootCacheFiles) EXPECT_FALSE(QFile::exists(File(f.name))) << c.name << " " << f.name;
    QFile::setPermissions(c.blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Sample loaded;
    BootCacheExtras extras;
    EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid) << c.name;
  }
}

// Every cache file swapped for something that is no file: the load refuses the cache
// without reading anything (a FIFO's open would wait for a writer, a zero device would never
// end) and leaves the content alone. A save puts files in the place of a FIFO, a socket
// or a link to a device (the QSO rows and the tables are written into their files in
// place, and into a FIFO they would wait once its buffer is full; a link is replaced
// itself, never written through); a folder is not replaced, the save names the first and
// leaves no cache, and once they are gone a save is whole again. Each retry loads.
TEST_F(BootCacheTest, EntriesThatAreNoFileAreNeverReadNorWrittenInto) {
  Sample saved;
  for (int i = 0; i < 5000; ++i) saved.store.AddRow(std::to_string(i + 10));  // more than a pipe holds
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
    std::vector<std::unique_ptr<OpenWatch>> watches;
    for (const BootCacheFile &f : BootCacheFiles) {
      ASSERT_TRUE(MakeNotAFile(File(f.name), kind)) << f.name;
      watches.push_back(std::make_unique<OpenWatch>(File(f.name)));
    }
    Sample loaded;
    BootCacheExtras extras;
    EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Invalid);
    EXPECT_EQ(loaded.store.Count(), 3);

    const bool replaceable = kind != NotAFileKind::Folder;
    QString failed;
    EXPECT_EQ(SaveBootCache(folder_, ini_, saved.content, {}, nullptr, &failed), replaceable);
    for (auto &watch : watches) EXPECT_FALSE(watch->Opened());
    if (!replaceable) {
      EXPECT_EQ(failed, File(BootCacheFiles[0].name));
      for (const BootCacheFile &f : BootCacheFiles) RemoveEntry(File(f.name));
      ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
    }
    for (const BootCacheFile &f : BootCacheFiles)
      EXPECT_TRUE(QFileInfo(File(f.name)).isFile() && !QFileInfo(File(f.name)).isSymLink()) << f.name;
    EXPECT_FALSE(QFileInfo(ZeroDevice()).isFile());
    ASSERT_EQ(Load(loaded, extras), BootCacheLoadResult::Loaded);
    EXPECT_EQ(loaded.store.Count(), saved.store.Count());
    EXPECT_EQ(loaded.content.dailyTally, saved.content.dailyTally);
  }
}

// The files are read side by side, the large ones in parts: a damaged file stops the
// load while the QSO rows and the log table may still be read. The whole cache is
// refused, nothing of the files after the damaged one reaches the content, and the load
// returns only when every read is over (the sanitizer build sees a read that outlives
// it). The same cache made whole again loads completely.
TEST_F(BootCacheTest, ADamagedFileStopsTheLoadWhileTheLargeFilesAreRead) {
  Sample saved;
  constexpr int kRows = 20000;  // several parts of the QSO rows, a log table of MBs
  for (int i = 0; i < kRows; ++i) saved.store.AddRow(std::to_string(i + 10)).SetColumn(RMK1, "JCC" + std::to_string(i));
  FillTable(saved.log, kRows, "L");
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));

  // What the content holds after the load stopped: the files before the damaged one.
  struct Case {
    const char *file;
    QByteArray damaged;
    int qsoRows, logRecords;
  };
  const Case cases[] = {
      {"LV001.dat", "a,\"b,c\r\n", 3, 6},                  // read alone, done before the large files
      {"LV004.dat", "x\"y\r\n", kRows + 3, 6},             // read with the other small files
      {"LV011.dat", "not a table", kRows + 3, kRows + 1},  // taken after the large files
  };
  for (const Case &c : cases) {
    const QByteArray whole = Bytes(File(c.file));
    ReplaceAndRestamp(c.file, c.damaged);
    Sample loaded;
    BootCacheExtras extras;
    EXPECT_EQ(Load(loaded, extras), BootCacheLoadResult::Damaged) << c.file;
    EXPECT_EQ(loaded.store.Count(), c.qsoRows) << c.file;
    EXPECT_EQ(loaded.log.RecordCount(), c.logRecords) << c.file;
    EXPECT_EQ(loaded.master.RecordCount(), 4) << c.file;

    ReplaceAndRestamp(c.file, whole);
    Sample again;
    ASSERT_EQ(Load(again, extras), BootCacheLoadResult::Loaded) << c.file;
    EXPECT_EQ(again.content.dailyTally, saved.content.dailyTally);
    EXPECT_EQ(again.store.Count(), kRows + 3);
    ExpectSameTable(saved.log, again.log);
    ExpectSameTable(saved.master, again.master);
  }
}

// A load begun and never finished (the start-up ended by an error in between) waits for
// its reads as it goes and leaves the content as it was; the cache still loads.
TEST_F(BootCacheTest, ALoadNeverFinishedLeavesTheContentAlone) {
  Sample saved;
  ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {42, false}));
  Sample loaded;
  loaded.store.Clear();
  loaded.content.dailyTally.clear();
  BootCacheExtras extras;
  { BootCacheLoad begun(folder_, ini_, loaded.content, extras); }
  EXPECT_EQ(extras.lastRecNum, 42);
  EXPECT_EQ(loaded.store.Count(), 0);
  EXPECT_TRUE(loaded.content.dailyTally.empty());
  EXPECT_EQ(LoadBootCache(folder_, ini_, loaded.content, extras), BootCacheLoadResult::Loaded);
  EXPECT_EQ(loaded.store.Count(), 3);
}

// A sheet is stored as its lines: the file ends as the sheet does, and reads back whole.
TEST_F(BootCacheTest, SheetTextsAreStoredAsTheirLines) {
  const QByteArray bom("\xEF\xBB\xBF");
  struct Case {
    QString sheet;
    QByteArray file;
  };
  for (const Case &c : {Case{"a\n\n", bom + "a\r\n\r\n"}, Case{"a\nb\n", bom + "a\r\nb\r\n"}, Case{"", bom}}) {
    Sample saved;
    saved.content.awardSheetText = SheetTextForCache(c.sheet);
    ASSERT_TRUE(SaveBootCache(folder_, ini_, saved.content, {}));
    EXPECT_EQ(Bytes(File("LV008.dat")), c.file);
    Sample loaded;
    BootCacheExtras extras;
    ASSERT_EQ(Load(loaded, extras), BootCacheLoadResult::Loaded);
    EXPECT_EQ(SheetTextFromCache(loaded.content.awardSheetText), c.sheet);
  }
}

}  // namespace
