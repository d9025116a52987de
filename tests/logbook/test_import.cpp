// Import of Turbo HAMLOG's logbook and QTH master: the field decoders, the fixture
// files made by our generator, damaged files, and the re-import decision.
#include "HamlogFields.h"
#include "HamlogGen.h"
#include "HamlogImport.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "MemTable.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>

#include "NotAFile.h"

namespace {

// Each int becomes one char, so for example 0x96 gives a single byte with that value.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += char(v);
  return s;
}

// ---- Field decoders ----------------------------------------------------------------

struct DateTimeCase {
  // Four date bytes (century, year within the century, month, day) and two time bytes (hour,
  // minute).
  int century, year, month, day, hour, minute;
  bool utc;
  const char *date2;  // nullptr: not a valid UTC date
  const char *time2;
};

// The high bit of the minute byte marks UTC. A UTC time gains nine hours and may roll the date, as
// in 2023/12/31 23:30U becoming 2024/01/01 08:30J. An invalid UTC date gives no value, while a
// Japan-time date passes through unchecked.
TEST(HamlogFields, DateTimeMovesUtcToJapanTime) {
  const DateTimeCase cases[] = {
      {20, 23, 12, 31, 23, 30, true, "2024/01/01", "08:30J"},  // across the year end
      {20, 24, 3, 15, 7, 5, false, "2024/03/15", "07:05J"},    // Japan time unchanged
      {20, 24, 2, 29, 20, 0, true, "2024/03/01", "05:00J"},    // leap day, month end
      {20, 23, 2, 28, 15, 0, true, "2023/03/01", "00:00J"},    // no leap day
      {20, 24, 6, 1, 3, 45, true, "2024/06/01", "12:45J"},     // same day
      {19, 99, 12, 31, 14, 59, true, "1999/12/31", "23:59J"},  // just before midnight
      {20, 24, 13, 40, 7, 5, false, "2024/13/40", "07:05J"},   // Japan time is not checked
      {20, 24, 13, 1, 1, 0, true, nullptr, nullptr},           // month 13
      {20, 23, 2, 29, 1, 0, true, nullptr, nullptr},           // no such day
      {20, 24, 4, 0, 1, 0, true, nullptr, nullptr},            // day 0
      {20, 24, 4, 1, 24, 0, true, nullptr, nullptr},           // hour 24
      {20, 24, 4, 1, 1, 60, true, nullptr, nullptr},           // minute 60
      {0, 0, 0, 0, 0, 0, true, nullptr, nullptr},              // zero date kept in UTC
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.century << c.year << "/" << c.month << "/" << c.day << " " << c.hour << ":"
                                    << c.minute << (c.utc ? "U" : "J"));
    const std::string date = Bytes({c.century, c.year, c.month, c.day});
    // For example, minute 30 in UTC is stored as 30 | 0x80, which is 0x9E.
    const std::string time = Bytes({c.hour, c.minute | (c.utc ? 0x80 : 0)});
    const auto got = DecodeHamlogDateTime(date, time);
    if (!c.date2) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->date2, c.date2);
    EXPECT_EQ(got->time2, c.time2);
  }
  // The single-field decoder keeps UTC as it is and marks it with a trailing U.
  EXPECT_EQ(DecodeHamlogTime(Bytes({23, 30 | 0x80})), "23:30U");
  EXPECT_EQ(DecodeHamlogDate(Bytes({20, 24, 3, 15})), "2024/03/15");
  // A short field reads as zero bytes.
  EXPECT_EQ(DecodeHamlogDate(Bytes({20, 24})), "2024/00/00");
}

// Judging by the expected values, the key is a band bucket rather than the integer part of the
// text: 28.5 and 29.7 both give 20, 144.12 gives 100, 430 gives 400. Unknown bands such as 5.3 and
// 10368, negative text, non-numeric text and overflowing text all give 0.
TEST(HamlogFields, BandKeyOfFrequencyTexts) {
  const std::pair<const char *, int> cases[] = {
      {"7.025", 7},    {"28.5", 20},
      {"144.12", 100}, {"430", 400},
      {"1295", 1000},  {"2400", 2000},
      {"5760", 5000},  {"10368", 0},
      {"3.535", 3},    {"1.9", 1},
      {"50.2", 50},    {"5.3", 0},
      {"", 0},         {" 21.3", 21},
      {"24.9", 24},    {"29.7", 20},
      {"10.1", 10},    {"18.1", 18},
      {"14", 14},      {"ABC", 0},
      {"-7", 0},       {"99999999999999999999", 0},
  };
  for (const auto &[text, key] : cases) EXPECT_EQ(HamlogBandKey(text), key) << text;
}

// Six bytes hold latitude degrees, minutes and seconds, then longitude degrees, minutes and
// seconds. The high bit of a seconds byte turns N into S or E into W: 0x96 is 0x80 | 22, giving
// S..,22, and 0x9E is 0x80 | 30, giving W..,30.
TEST(HamlogFields, IdoGivesReadablePosition) {
  EXPECT_EQ(DecodeHamlogIdo(Bytes({0, 0xFF, 0xFF, 0, 0, 0})), "");
  EXPECT_EQ(DecodeHamlogIdo(Bytes({35, 41, 0x96, 139, 41, 0x9E})), "S35,41,22 W139,41,30");
  EXPECT_EQ(DecodeHamlogIdo(Bytes({34, 39, 5, 133, 55, 22})), "N34,39,05 E133,55,22");
  // Only both bytes 0xFF mean "unknown".
  EXPECT_EQ(DecodeHamlogIdo(Bytes({1, 0xFF, 0, 2, 3, 4})), "N01,255,00 E002,03,04");
}

// Text ends at the first NUL, and ASCII blanks and control bytes are trimmed from both ends.
// Blanks inside the text and a trailing full-width blank in Shift-JIS are kept.
TEST(HamlogFields, FieldBytesCutAtNulAndTrimmed) {
  const std::pair<std::string, std::string> cases[] = {
      {"  JA1ABC   ", "JA1ABC"},
      {std::string("ABC\0XYZ", 7), "ABC"},
      {std::string("AB \0\0\0", 6), "AB"},
      {"\t\r\nX\x1f", "X"},
      {Sjis("メモ　"), Sjis("メモ　")},  // a full-width blank stays
      {"", ""},
      // Long padding, blanks inside and control bytes among the padding.
      {std::string(24, ' '), ""},
      {"  CQ" + std::string(13, ' ') + "\t" + std::string(8, ' '), "CQ"},
      {"A" + std::string(7, ' ') + "B" + std::string(16, ' '), "A       B"},
      {std::string(9, ' ') + "Z", "Z"},
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(HamlogFieldBytes(in), out) << in;
}

// ---- Reading files ---------------------------------------------------------------

// Keeps what the import hands out.
class VectorSink : public HamlogTableSink {
 public:
  // fields come from Begin. begun lets the damage tests prove that Begin was never called.
  std::vector<MemField> fields;
  std::vector<std::vector<QVariant>> rows;
  bool begun = false;
  void Begin(const std::vector<MemField> &f, int) override {
    begun = true;
    fields = f;
  }
  // Text cells become QStrings decoded from UTF-8, numbers become double variants, and any other
  // kind becomes a null variant.
  void Row(const std::vector<HamlogCell> &cells) override {
    std::vector<QVariant> row;
    for (const HamlogCell &c : cells) {
      if (c.kind == HamlogCell::Text)
        row.emplace_back(QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size())));
      else if (c.kind == HamlogCell::Number)
        row.emplace_back(c.number);
      else
        row.emplace_back();
    }
    rows.push_back(std::move(row));
  }
  void End() override {}

  // Linear search by field name; returns -1 when no field has that name.
  int Index(const char *name) const {
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == QLatin1String(name)) return int(i);
    return -1;
  }
  // An unknown name gives a null variant, but a row index past the end throws from at().
  QVariant Value(size_t row, const char *name) const {
    const int i = Index(name);
    return i < 0 ? QVariant() : rows.at(row).at(size_t(i));
  }
  QString Text(size_t row, const char *name) const { return Value(row, name).toString(); }
};

class HamlogFiles : public testing::Test {
 protected:
  QTemporaryDir dir;

  // Writes the bytes as a file in the temporary folder and returns its path; writing the same name
  // again overwrites it.
  QString Write(const QString &name, const std::string &bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
  }

  // Builds a dBase image from the fixture QSOs, laid out with the given field definitions.
  static std::string Logbook(const std::vector<DbfFieldDef> &fields = DefaultLogbookFields()) {
    std::vector<DbfRecordBytes> records;
    for (const auto &q : FixtureQsos()) records.push_back(QsoRecord(q, fields));
    return BuildDbfImage(fields, records);
  }

  static std::string Master() {
    const auto fields = DefaultMasterFields();
    std::vector<DbfRecordBytes> records;
    for (const auto &p : FixturePlaces()) records.push_back(PlaceRecord(p, fields));
    return BuildDbfImage(fields, records);
  }

  // Always reads from in.dbf, under the display name HAMLOG.test that the error messages begin
  // with.
  bool Read(HamlogImportMode mode, const std::string &bytes, VectorSink *sink, QString *error) {
    const QString path = Write(QStringLiteral("in.dbf"), bytes);
    return ReadHamlogTable(mode, path, QStringLiteral("HAMLOG.test"), *sink, {}, error);
  }
};

struct LogRow {
  const char *num, *calls, *date2, *time2, *freq, *freq2, *rmk2;
};

TEST_F(HamlogFiles, FixtureLogbookDecodes) {
  const std::string file = Logbook();
  // One deletion-flag byte plus the 16 field widths, 203 bytes in all. The header is a 32-byte
  // file header, 16 descriptors of 32 bytes and one terminator byte, 545 bytes, so record 15
  // starts at 545 + 14 × 203 = 3387.
  const size_t recordLength = 1 + 12 + 1 + 4 + 2 + 6 + 6 + 3 + 2 + 3 + 3 + 7 + 5 + 12 + 28 + 54 + 54;
  ASSERT_EQ(file.at(32 + 32 * 16 + 1 + 14 * recordLength), '*') << "record 15 is marked deleted";
  VectorSink sink;
  QString error;
  // The record marked deleted still comes out as a row: the expected table below has all 20
  // records.
  ASSERT_TRUE(Read(HamlogImportMode::Logbook, file, &sink, &error)) << error.toStdString();

  // The file's 16 fields in file order, then the added ones.
  const char *order[] = {"CALLS", "IGN",   "DATE",  "TIME", "CODE", "GL",   "QSL",   "FLAG",  "HIS",   "MY",
                         "FREQ",  "MODE",  "NAME",  "QTH",  "RMK1", "RMK2", "NUM",   "DATE2", "TIME2", "INDX1",
                         "INDX2", "INDX3", "FREQ2", "EXTR", "QSOS", "CLAS", "RMK1U", "RMK2U"};
  ASSERT_EQ(sink.fields.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(sink.fields[i].name, QLatin1String(order[i]));
  // The added upper-case Remarks column takes its width from the file's own RMK1 field.
  EXPECT_EQ(sink.fields[sink.Index("RMK1U")].size, 54);  // the file's RMK1 width
  EXPECT_EQ(sink.fields[sink.Index("QSOS")].size, 30);

  // NUM is the record number right-aligned to width 7; FREQ2 is the band key of FREQ, as in the
  // band key test above.
  const LogRow expected[] = {
      {"      1", "W6ABC", "2024/01/01", "08:30J", "14.050", "14", "JCC3101"},
      {"      2", "JA1ABC", "2024/03/15", "07:05J", "7.025", "7", "JCC3101 RS01"},
      {"      3", "JH2XYZ", "2024/03/15", "07:08J", "28.5", "20", "JCC3101"},
      {"      4", "JR3QRP", "2024/03/15", "07:10J", "144.12", "100", "JCG31005A"},
      {"      5", "7K1ABC", "2024/03/15", "07:12J", "430", "400", "JCG31005A"},
      {"      6", "7L2DEF", "2024/03/15", "07:15J", "1295", "1000", "#31008/B"},
      {"      7", "7M3GHI", "2024/03/15", "07:20J", "2400", "2000", "#31008B"},
      {"      8", "7N4JKL", "2024/03/15", "07:21J", "5760", "5000", "#3101"},
      {"      9", "JD1BAA", "2024/03/16", "09:00J", "10368", "0", "JCC3102"},
      {"     10", "JA5AAA", "2024/03/16", "09:03J", "3.535", "3", "JCC3102 CONTEST"},
      {"     11", "JA6BBB", "2024/03/16", "09:04J", "1.9", "1", "JCC3102 ｺﾝﾃｽﾄ"},
      {"     12", "JA7CCC", "2024/03/16", "09:06J", "50.2", "50", "JCC3102 RS02"},
      {"     13", "JA8DDD", "2024/03/16", "09:09J", "5.3", "0", "JCC3102"},
      {"     14", "JA9EEE", "2024/03/16", "09:12J", "", "0", "JCC3102"},
      {"     15", "JA0FFF", "2024/03/16", "09:15J", "7.025", "7", "JCC3102"},  // deleted
      {"     16", "JE1GGG", "2024/03/17", "10:00J", "7.130", "7", "JCC3103 test"},
      {"     17", "JF2HHH", "2024/03/17", "10:05J", "21.050", "21", "JCC3103　"},
      {"     18", "VK2DX", "2024/03/01", "05:00J", "21.074", "21", "JCC3104"},
      {"     19", "DL1ABC", "2024/06/01", "12:45J", "18.100", "18", "JCC3104"},
      {"     20", "JG3III", "2024/06/01", "13:00J", "433.00", "400", "JCC3104"},
  };
  ASSERT_EQ(sink.rows.size(), std::size(expected));
  for (size_t r = 0; r < std::size(expected); ++r) {
    const LogRow &e = expected[r];
    SCOPED_TRACE(e.calls);
    EXPECT_EQ(sink.Text(r, "NUM"), QLatin1String(e.num));
    EXPECT_EQ(sink.Text(r, "CALLS"), QLatin1String(e.calls));
    EXPECT_EQ(sink.Text(r, "DATE2"), QLatin1String(e.date2));
    EXPECT_EQ(sink.Text(r, "TIME2"), QLatin1String(e.time2));
    EXPECT_EQ(sink.Text(r, "FREQ"), QLatin1String(e.freq));
    EXPECT_EQ(sink.Text(r, "FREQ2"), QLatin1String(e.freq2));
    EXPECT_EQ(sink.Text(r, "RMK2"), QString::fromUtf8(e.rmk2));
    // The binary fields' own columns hold empty text, not null; so do the columns
    // the tally fills later.
    for (const char *empty : {"DATE", "TIME", "EXTR", "QSOS", "CLAS"}) {
      EXPECT_TRUE(sink.Value(r, empty).isValid()) << empty;
      EXPECT_EQ(sink.Text(r, empty), QString()) << empty;
    }
    // The index columns start as zero.
    for (const char *zero : {"INDX1", "INDX2", "INDX3"}) EXPECT_EQ(sink.Text(r, zero), QStringLiteral("0"));
  }

  // Remarks: decoded from Shift-JIS (trail bytes '\\' and 'e' intact), upper case for
  // Latin letters only, full-width ones included.
  EXPECT_EQ(sink.Text(15, "RMK1"), QStringLiteral("ソフト表示テスト fb ｑｓｌ"));
  // Katakana stays as it is; the Latin letters, both half-width fb and full-width ｑｓｌ, become
  // upper case.
  EXPECT_EQ(sink.Text(15, "RMK1U"), QStringLiteral("ソフト表示テスト FB ＱＳＬ"));
  EXPECT_EQ(sink.Text(15, "RMK2U"), QStringLiteral("JCC3103 TEST"));
  // Half-width katakana is left unchanged by the upper-casing.
  EXPECT_EQ(sink.Text(10, "RMK2U"), QStringLiteral("JCC3102 ｺﾝﾃｽﾄ"));
  // Trimming: blanks go, a trailing full-width blank stays, text ends at a NUL.
  EXPECT_EQ(sink.Text(16, "RMK1"), QStringLiteral("note"));
  EXPECT_EQ(sink.Text(16, "NAME"), QStringLiteral("ABC"));
  // A field holding only padding reads as empty text.
  EXPECT_EQ(sink.Text(13, "HIS"), QString());
  EXPECT_EQ(sink.Text(19, "IGN"), QStringLiteral("4"));
}

TEST_F(HamlogFiles, FieldWidthsComeFromTheFile) {
  // Another installation: wider call signs and Remarks of 200 bytes (a length byte of
  // 128 or more is a valid unsigned length), the frequency as a dBase number, an extra
  // field unknown to us.
  auto fields = DefaultLogbookFields();
  for (auto &f : fields) {
    // Field widths and types are changed here, so every field's offset in a record differs from
    // the default layout.
    if (f.name == "CALLS") f.length = 15;
    if (f.name == "RMK2") f.length = 200;
    if (f.name == "FREQ") f.type = 'N';
  }
  // A width of 130 needs the length byte to be read as unsigned.
  fields.push_back({"EXTRA", 'C', 130});
  auto qsos = FixtureQsos();
  // The Remarks are 8 + 180 + 3 = 191 bytes, which is longer than the default width of 54 but fits
  // in 200.
  qsos[0].rmk2 = "JCC3101 " + std::string(180, 'x') + "END";
  std::vector<DbfRecordBytes> records;
  for (const auto &q : qsos) {
    records.push_back(QsoRecord(q, fields));
    // The last field is EXTRA, the one added above.
    records.back().fields.back() = "extra text";
  }
  VectorSink sink;
  QString error;
  ASSERT_TRUE(Read(HamlogImportMode::Logbook, BuildDbfImage(fields, records), &sink, &error)) << error.toStdString();
  ASSERT_EQ(sink.rows.size(), qsos.size());
  EXPECT_EQ(sink.fields[sink.Index("RMK2U")].size, 200);
  EXPECT_EQ(sink.Text(0, "RMK2"), QString::fromStdString(qsos[0].rmk2));
  // The upper-case copy keeps all 191 characters, so it is neither cut to the default width nor
  // padded.
  EXPECT_EQ(sink.Text(0, "RMK2U").size(), 191);
  EXPECT_EQ(sink.Text(1, "CALLS"), QStringLiteral("JA1ABC"));
  // The last record's time still decodes, so the offsets follow the file's layout and not the
  // default.
  EXPECT_EQ(sink.Text(19, "TIME2"), QStringLiteral("13:00J"));
  // A numeric field holds the number; an empty text is null. The band key still comes
  // from the text.
  EXPECT_EQ(sink.fields[sink.Index("FREQ")].type, 'N');
  EXPECT_EQ(sink.Value(1, "FREQ").toDouble(), 7.025);
  // Record 14 has an empty frequency.
  EXPECT_FALSE(sink.Value(13, "FREQ").isValid());
  // Record 3's text 28.5 gives band key 20 even though the column is numeric.
  EXPECT_EQ(sink.Text(2, "FREQ2"), QStringLiteral("20"));
  // A field outside the column names is a table field but stays null.
  EXPECT_EQ(sink.fields[sink.Index("EXTRA")].size, 130);
  EXPECT_FALSE(sink.Value(0, "EXTRA").isValid());
}

TEST_F(HamlogFiles, FixtureMasterDecodes) {
  VectorSink sink;
  QString error;
  ASSERT_TRUE(Read(HamlogImportMode::Master, Master(), &sink, &error)) << error.toStdString();
  const char *order[] = {"CODE", "QTH", "FLG", "HED",  "ERIA", "CFM",  "WKD",
                         "IDO",  "NUM", "NE",  "INF1", "INF2", "INF3", "INF4"};
  ASSERT_EQ(sink.fields.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(sink.fields[i].name, QLatin1String(order[i]));

  const auto places = FixturePlaces();
  ASSERT_EQ(sink.rows.size(), places.size());
  for (size_t r = 0; r < places.size(); ++r) {
    EXPECT_EQ(sink.Text(r, "CODE"), QString::fromStdString(places[r].code));
    // The place names are decoded from CP932.
    EXPECT_EQ(sink.Text(r, "QTH"), Cp932Decode(places[r].qth));
    // NUM is the 1-based record position right-aligned to width 7, so row 0 gives "      1".
    EXPECT_EQ(sink.Text(r, "NUM"), QStringLiteral("%1").arg(r + 1, 7));
    // The raw position column holds empty, non-null text; the readable position goes into NE.
    EXPECT_TRUE(sink.Value(r, "IDO").isValid());
    EXPECT_EQ(sink.Text(r, "IDO"), QString());
    for (const char *inf : {"INF1", "INF2", "INF3", "INF4"}) EXPECT_EQ(sink.Text(r, inf), QStringLiteral("0"));
  }
  // The district, the abolished place, the unknown position, the south-west bits.
  EXPECT_EQ(sink.Text(3, "QTH"), QStringLiteral("苫田郡"));
  EXPECT_EQ(sink.Text(5, "QTH"), QStringLiteral("*御津郡"));
  EXPECT_EQ(sink.Text(6, "CODE"), QStringLiteral("3104"));
  // The unknown position gives empty text in NE.
  EXPECT_EQ(sink.Text(6, "NE"), QString());
  EXPECT_EQ(sink.Text(7, "NE"), QStringLiteral("S35,41,22 W139,41,30"));
  EXPECT_TRUE(sink.Text(0, "NE").startsWith(QStringLiteral("N34,39,")));
}

TEST_F(HamlogFiles, DemoFolderIsDeterministicAndImports) {
  const auto readAll = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  HamlogDemoOptions options;  // a year, about 3000 QSOs
  QString error;
  const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
  ASSERT_TRUE(WriteDemoFolder(a, options, &error)) << error.toStdString();
  ASSERT_TRUE(WriteDemoFolder(b, options, &error)) << error.toStdString();
  const QString hdb = QStringLiteral("/HAMLOG.hdb");
  // The same options give the same bytes.
  EXPECT_EQ(readAll(a + hdb), readAll(b + hdb));
  options.seed = 2;
  ASSERT_TRUE(WriteDemoFolder(b, options, &error)) << error.toStdString();
  // A different seed gives a different file.
  EXPECT_NE(readAll(a + hdb), readAll(b + hdb));
  EXPECT_TRUE(QFileInfo::exists(a + QStringLiteral("/道の駅.mcsv")));

  VectorSink log, master;
  // The .hdb name doubles as the display name used in error messages.
  ASSERT_TRUE(ReadHamlogTable(HamlogImportMode::Logbook, a + hdb, hdb, log, {}, &error)) << error.toStdString();
  EXPECT_EQ(log.rows.size(), 3000u);
  ASSERT_TRUE(ReadHamlogTable(HamlogImportMode::Master, a + QStringLiteral("/HAMLOG.mst"), hdb, master, {}, &error));
  EXPECT_EQ(master.rows.size(), DemoPlaces().size());
}

// The import into the table decodes the fields side by side on threads, each into
// its own column; it must give exactly the table that the record-by-record read
// gives, in the default layout, in another installation's layout and for the master,
// on files large enough to be shared out.
TEST_F(HamlogFiles, TableReadByColumnsMatchesTheRecordByRecordRead) {
  // Large enough for the read to be shared out across threads.
  constexpr int kRecords = 40000;
  auto otherLog = DefaultLogbookFields();
  for (auto &f : otherLog) {
    if (f.name == "CALLS") f.length = 15;
    if (f.name == "RMK2") f.length = 200;
    if (f.name == "FREQ") f.type = 'N';
  }
  otherLog.push_back({"EXTRA", 'C', 130});
  const auto logbook = [&](const std::vector<DbfFieldDef> &fields) {
    // Generated QSOs with the fixture's hard cases (UTC year end, odd frequencies,
    // Shift-JIS Remarks with trail bytes '\' and 'e', a deleted record) among them.
    HamlogDemoOptions options;
    options.qsoCount = kRecords;
    HamlogQsoGenerator generator(options);
    const std::vector<HamlogQso> fixture = FixtureQsos();
    std::vector<DbfRecordBytes> records;
    HamlogQso q;
    for (int i = 0; generator.Next(&q); ++i) {
      // Every 97th record starting at i = 5 is a fixture QSO, taken in turn: i = 5 gives
      // fixture[0] and i = 102 gives fixture[1]. This spreads the fixture's hard cases through the
      // file.
      records.push_back(QsoRecord(i % 97 == 5 ? fixture[size_t(i / 97) % fixture.size()] : q, fields));
      if (fields.back().name == "EXTRA") records.back().fields.back() = "extra text";
    }
    return BuildDbfImage(fields, records);
  };
  const auto master = [] {
    // The demo places are followed by the fixture places, repeated in turn until there are 40000
    // records.
    std::vector<HamlogPlace> places = DemoPlaces();
    for (const HamlogPlace &p : FixturePlaces()) places.push_back(p);
    const auto fields = DefaultMasterFields();
    std::vector<DbfRecordBytes> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(PlaceRecord(places[size_t(i) % places.size()], fields));
    return BuildDbfImage(fields, records);
  };
  const struct {
    const char *what;
    HamlogImportMode mode;
    std::string file;
  } cases[] = {
      {"default logbook", HamlogImportMode::Logbook, logbook(DefaultLogbookFields())},
      {"other layout", HamlogImportMode::Logbook, logbook(otherLog)},
      {"master", HamlogImportMode::Master, master()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Write(QStringLiteral("in.dbf"), c.file);
    QString error;
    // expected is filled by the record-by-record read through a sink; table is filled by the
    // column read that is being checked.
    MemTable expected, table;
    MemTableSink sink(expected);
    ASSERT_TRUE(ReadHamlogTable(c.mode, path, QStringLiteral("HAMLOG.test"), sink, {}, &error)) << error.toStdString();

    // A table with rows and a filter of its own before: both go.
    table.SetFieldDefs({{"OLD", 'C', 4}});
    table.CreateDataSet();
    table.AppendRecord({QStringLiteral("old")});
    table.SetFilter(QStringLiteral("OLD = 'x'"));
    table.SetFiltered(true);
    // Progress steps must rise strictly, and the last step and the step count must both equal the
    // record count.
    int lastStep = 0, lastSteps = 0;
    bool touched = false;
    ASSERT_TRUE(ReadHamlogTableInto(
        c.mode, path, QStringLiteral("HAMLOG.test"), table,
        [&](int step, int steps) {
          EXPECT_GT(step, lastStep);
          lastStep = step;
          lastSteps = steps;
        },
        &error, &touched))
        << error.toStdString();
    EXPECT_TRUE(touched);
    EXPECT_EQ(lastStep, kRecords);
    EXPECT_EQ(lastSteps, kRecords);
    // The old filter is gone, so every imported row is visible.
    EXPECT_FALSE(table.Filtered());

    ASSERT_EQ(table.FieldCount(), expected.FieldCount());
    for (int f = 0; f < table.FieldCount(); ++f) {
      EXPECT_EQ(table.FieldDefs()[size_t(f)].name, expected.FieldDefs()[size_t(f)].name);
      EXPECT_EQ(table.FieldDefs()[size_t(f)].type, expected.FieldDefs()[size_t(f)].type);
      EXPECT_EQ(table.FieldDefs()[size_t(f)].size, expected.FieldDefs()[size_t(f)].size);
    }
    ASSERT_EQ(table.RecordCount(), kRecords);
    ASSERT_EQ(expected.RecordCount(), kRecords);
    // A progress callback that throws stops the read without leaving threads behind:
    // the exception comes out, and the table is whole or empty.
    MemTable thrown;
    EXPECT_THROW(ReadHamlogTableInto(
                     c.mode, path, QStringLiteral("HAMLOG.test"), thrown,
                     [](int, int) { throw std::runtime_error("stop"); }, &error),
                 std::runtime_error);
    // A partial table would fail this check; only all rows or none pass.
    EXPECT_TRUE(thrown.RecordCount() == 0 || thrown.RecordCount() == kRecords) << thrown.RecordCount();

    // Only the first ten mismatches are reported, so a broken decoder cannot flood the output.
    int mismatches = 0;
    for (int r = 0; r < kRecords && mismatches < 10; ++r)
      for (int f = 0; f < table.FieldCount(); ++f)
        if (table.ValueAt(r, f) != expected.ValueAt(r, f)) {
          ++mismatches;
          ADD_FAILURE() << "record " << r << " field " << table.FieldDefs()[size_t(f)].name.toStdString() << ": "
                        << table.TextAt(r, f).toStdString() << " / " << expected.TextAt(r, f).toStdString();
        }
  }
}

// ---- Damaged files -----------------------------------------------------------------

struct DamageCase {
  const char *what;
  HamlogImportMode mode;
  // Maps the good logbook image to a damaged one; some cases ignore their input and return a file
  // built on its own.
  std::function<std::string(std::string)> damage;
  const char *reason;  // part of the message
};

// Writes the count little-endian into header bytes 4 to 7. A negative count is stored in two's
// complement, so -5 becomes FB FF FF FF.
std::string SetCount(std::string s, int32_t count) {
  for (int i = 0; i < 4; ++i) s[size_t(4 + i)] = char((uint32_t(count) >> (8 * i)) & 0xFF);
  return s;
}

TEST_F(HamlogFiles, DamagedFilesGiveAClearMessage) {
  const std::string log = Logbook();
  const size_t headerEnd = 32 + 32 * 16 + 1;
  const int recordLength = 1 + 12 + 1 + 4 + 2 + 6 + 6 + 3 + 2 + 3 + 3 + 7 + 5 + 12 + 28 + 54 + 54;

  // Pads the layout to 29 fields, one more than the limit of 28 the message names.
  auto tooManyFields = [] {
    std::vector<DbfFieldDef> fields = DefaultLogbookFields();
    for (int i = 0; fields.size() < 29; ++i) fields.push_back({"X" + std::to_string(i), 'C', 1});
    return BuildDbfImage(fields, {});
  }();
  auto badUtcDate = [] {
    auto qsos = FixtureQsos();
    // Record 5 becomes a UTC date of February 30. The error names the record 1-based and shows the
    // date as stored.
    qsos[4].utc = true;
    qsos[4].month = 2;
    qsos[4].day = 30;
    const auto fields = DefaultLogbookFields();
    std::vector<DbfRecordBytes> records;
    for (const auto &q : qsos) records.push_back(QsoRecord(q, fields));
    return BuildDbfImage(fields, records);
  }();
  auto missingField = [] {
    auto fields = DefaultLogbookFields();
    // Removing index 3 drops TIME from the layout.
    fields.erase(fields.begin() + 3);  // TIME
    return BuildDbfImage(fields, {});
  }();

  using enum HamlogImportMode;
  // descriptor cut ends inside the fourth descriptor; no terminator ends just before the
  // terminator byte. Cutting the last record by 5 bytes leaves 19 whole records of 20, and a count
  // of 0x7FFFFFFF must be reported as too large for the file.
  const DamageCase cases[] = {
      {"empty file", Logbook, [](std::string) { return std::string(); }, "ﾍｯﾀﾞｰが途中で切れています"},
      {"header cut", Logbook, [](std::string s) { return s.substr(0, 20); }, "ﾍｯﾀﾞｰが途中で切れています"},
      {"descriptor cut", Logbook, [](std::string s) { return s.substr(0, 32 + 32 * 3 + 10); },
       "ﾍｯﾀﾞｰが途中で切れています"},
      {"no terminator", Logbook, [](std::string s) { return s.substr(0, 32 + 32 * 16); }, "ﾍｯﾀﾞｰが途中で切れています"},
      {"count larger than the file", Logbook, [](std::string s) { return SetCount(s, 21); },
       "ﾚｺｰﾄﾞ数 21 件に対してﾌｧｲﾙが短すぎます (20 件分)"},
      {"last record cut", Logbook,
       [&](std::string s) { return s.substr(0, headerEnd + size_t(recordLength) * 20 - 5); }, "(19 件分)"},
      {"huge count", Logbook, [](std::string s) { return SetCount(s, 0x7FFFFFFF); }, "ﾌｧｲﾙが短すぎます"},
      {"negative count", Logbook, [](std::string s) { return SetCount(s, -5); }, "ﾚｺｰﾄﾞ数 (-5) が正しくありません"},
      {"too many fields", Logbook, [&](std::string) { return tooManyFields; }, "項目数が 28 を超えています"},
      {"too many master fields", Master,
       [](std::string) {
         auto f = DefaultMasterFields();
         for (int i = 0; f.size() < 14; ++i) f.push_back({"Y" + std::to_string(i), 'C', 2});
         return BuildDbfImage(f, {});
       },
       "項目数が 13 を超えています"},
      {"bad UTC date", Logbook, [&](std::string) { return badUtcDate; },
       "ﾚｺｰﾄﾞ 5 の日時 2024/02/30 07:12U が正しくありません"},
      {"missing field", Logbook, [&](std::string) { return missingField; }, "項目 TIME がありません"},
      {"field named like an added one", Master,
       [](std::string) {
         auto f = DefaultMasterFields();
         f.push_back({"ne", 'C', 4});
         return BuildDbfImage(f, {});
       },
       "項目 NE が重複しています"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    VectorSink sink;
    QString error;
    EXPECT_FALSE(Read(c.mode, c.damage(log), &sink, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("HAMLOG.test のﾌｧｲﾙが読み込めません。"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    // A damaged file is refused before Begin, so the sink never starts a table.
    EXPECT_FALSE(sink.begun) << "the table must not be touched";

    // The same file straight into a table: refused before the old rows go.
    MemTable table;
    table.SetFieldDefs({{"OLD", 'C', 4}});
    table.CreateDataSet();
    table.AppendRecord({QStringLiteral("old")});
    // touched starts as true, so the check below proves that the read set it to false.
    bool touched = true;
    QString intoError;
    EXPECT_FALSE(ReadHamlogTableInto(c.mode, Write(QStringLiteral("in.dbf"), c.damage(log)),
                                     QStringLiteral("HAMLOG.test"), table, {}, &intoError, &touched));
    // The direct read gives the same message as the read through the sink.
    EXPECT_EQ(intoError, error);
    EXPECT_FALSE(touched);
    EXPECT_EQ(table.RecordCount(), 1);
  }

  // A record count smaller than the file is fine: the rest is not read.
  VectorSink sink;
  QString error;
  // A count of 3 makes the read stop after the third record even though 20 follow.
  EXPECT_TRUE(Read(HamlogImportMode::Logbook, SetCount(log, 3), &sink, &error));
  EXPECT_EQ(sink.rows.size(), 3u);
}

// ---- The import into the memory table -------------------------------------------

class HamlogImportTable : public testing::Test {
 protected:
  QTemporaryDir dir;
  QString data;

  // Points the program folder at the temporary folder and writes the fixture copies into its data
  // folder, where the import looks for them. TearDown resets the program folder.
  void SetUp() override {
    ProgramFolder::Set(dir.path());
    data = dir.filePath(QStringLiteral("KESTOVA_DATA"));
    QString error;
    ASSERT_TRUE(WriteFixtureFolder(data, &error)) << error.toStdString();
  }
  void TearDown() override { ProgramFolder::Set(QString()); }
};

TEST_F(HamlogImportTable, ImportsOnlyWhenTheCopyChanged) {
  MemTable log, master;
  int lastStep = 0, lastSteps = 0;
  const auto progress = [&](int step, int steps) {
    EXPECT_GT(step, lastStep);
    lastStep = step;
    lastSteps = steps;
  };
  EXPECT_TRUE(HamlogImportNeeded(HamlogImportMode::Logbook, log));  // closed table
  // The first import reads all 20 records and reports progress up to 20 of 20.
  HamlogImportResult r = ImportHamlogTable(HamlogImportMode::Logbook, log, progress);
  ASSERT_EQ(r.status, HamlogImportStatus::Imported) << r.message.toStdString();
  EXPECT_EQ(r.rows, 20);
  EXPECT_EQ(lastStep, 20);
  EXPECT_EQ(lastSteps, 20);
  // The import leaves a working file in the data folder.
  EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(QStringLiteral("hamlog.dbf"))));
  ASSERT_TRUE(log.First());
  EXPECT_EQ(log.Text(QStringLiteral("DATE2")), QStringLiteral("2024/01/01"));
  EXPECT_EQ(log.Text(QStringLiteral("TIME2")), QStringLiteral("08:30J"));
  EXPECT_EQ(log.Text(QStringLiteral("NUM")), QStringLiteral("      1"));

  r = ImportHamlogTable(HamlogImportMode::Master, master);
  ASSERT_EQ(r.status, HamlogImportStatus::Imported) << r.message.toStdString();
  EXPECT_EQ(master.RecordCount(), 8);

  // Unchanged copy: nothing is read.
  EXPECT_FALSE(HamlogImportNeeded(HamlogImportMode::Logbook, log));
  EXPECT_EQ(ImportHamlogTable(HamlogImportMode::Logbook, log).status, HamlogImportStatus::Unchanged);
  // An out-of-range mode value also reports Unchanged.
  EXPECT_EQ(ImportHamlogTable(static_cast<HamlogImportMode>(7), log).status, HamlogImportStatus::Unchanged);

  // A copy edited in place on the same day (same size, a later second) is read again.
  {
    const QString copy = HamlogImportPaths(HamlogImportMode::Logbook).copy;
    const QString remarks = log.Text(QStringLiteral("RMK2")).trimmed();
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Changes one byte of the first record's Remarks in the raw file, so the file size stays the
    // same.
    const qsizetype at = bytes.indexOf(remarks.toLatin1());
    ASSERT_GE(at, 0);
    bytes[at] = 'X';
    // The time is saved before rewriting and then set two seconds later, so only the modification
    // time marks the change.
    const QDateTime written = QFileInfo(copy).lastModified();
    file.seek(0);
    file.write(bytes);
    file.close();
    // The file is opened again because setting the file time needs an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(HamlogImportNeeded(HamlogImportMode::Logbook, log));
    ASSERT_EQ(ImportHamlogTable(HamlogImportMode::Logbook, log).status, HamlogImportStatus::Imported);
    ASSERT_TRUE(log.First());
    EXPECT_EQ(log.Text(QStringLiteral("RMK2")).trimmed(), QLatin1Char('X') + remarks.mid(1));
  }

  // An emptied table is read again.
  log.EmptyDataSet();
  EXPECT_TRUE(HamlogImportNeeded(HamlogImportMode::Logbook, log));
  EXPECT_EQ(ImportHamlogTable(HamlogImportMode::Logbook, log).status, HamlogImportStatus::Imported);
  EXPECT_EQ(log.RecordCount(), 20);
}

TEST_F(HamlogImportTable, DamagedCopyKeepsTheRowsAndIsReportedAgain) {
  MemTable log;
  ASSERT_EQ(ImportHamlogTable(HamlogImportMode::Logbook, log).status, HamlogImportStatus::Imported);

  // A new copy that ends inside its last record (the header claims more than it holds).
  const QString copy = QDir(data).filePath(QStringLiteral("HAMLOG.hdb"));
  QFile f(copy);
  // Dropping 50 bytes cuts into the last record while the header still claims 20 records.
  ASSERT_TRUE(f.resize(f.size() - 50));

  // Trying twice shows the failure is reported on every import and not only the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HamlogImportResult r = ImportHamlogTable(HamlogImportMode::Logbook, log);
    ASSERT_EQ(r.status, HamlogImportStatus::Failed);
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(copy))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("ﾚｺｰﾄﾞ数 20 件"))) << r.message.toStdString();
    EXPECT_EQ(log.RecordCount(), 20) << "the previous rows stay";
    // rows reports the 20 rows the table still holds.
    EXPECT_EQ(r.rows, 20);
  }
}

// A copy that is no file counts as missing, and a working copy that is no file cannot be
// made; neither is opened (a FIFO would hold the open until a writer came, a zero device would
// never end). The working copy's entry goes with the failure, and the next import reads.
TEST_F(HamlogImportTable, CopiesThatAreNoFileAreNotRead) {
  const QString copy = QDir(data).filePath(QStringLiteral("HAMLOG.mst"));
  const QString work = QDir(data).filePath(QStringLiteral("hammst.dbf"));
  // The copy's bytes are kept so the loop can put a real file back after each kind.
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    ASSERT_TRUE(MakeNotAFile(copy, kind));
    MemTable master;
    HamlogImportResult r = ImportHamlogTable(HamlogImportMode::Master, master);
    EXPECT_EQ(r.status, HamlogImportStatus::CopyMissing);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("複製済みのHamlog.hdbまたはHamlog.mstのﾌｧｲﾙが見つかりません。")));
    // A missing copy leaves the table closed.
    EXPECT_FALSE(master.Active());

    RemoveEntry(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(MakeNotAFile(work, kind));
    // The import must never open the working entry; watch.Opened() is checked after the failed
    // import.
    OpenWatch watch(work);
    r = ImportHamlogTable(HamlogImportMode::Master, master);
    EXPECT_EQ(r.status, HamlogImportStatus::Failed);
    EXPECT_TRUE(
        r.message.contains(QStringLiteral("作業用ﾌｧｲﾙ %1 が作成できません。").arg(QDir::toNativeSeparators(work))))
        << r.message.toStdString();
    EXPECT_FALSE(master.Active());
    EXPECT_FALSE(watch.Opened());
    // After the failure, the entry at the working file's name is gone unless it is a folder.
    EXPECT_EQ(QFileInfo::exists(work) || QFileInfo(work).isSymLink(), kind == NotAFileKind::Folder);
    if (kind == NotAFileKind::Folder) RemoveEntry(work);  // a folder is the user's to remove
    // With the entry out of the way, the next import succeeds and reads the 8 places.
    r = ImportHamlogTable(HamlogImportMode::Master, master);
    ASSERT_EQ(r.status, HamlogImportStatus::Imported) << r.message.toStdString();
    EXPECT_EQ(master.RecordCount(), 8);
  }
}

// A copy that is truly absent gives the same CopyMissing status and message as a copy that is not
// a file.
TEST_F(HamlogImportTable, MissingCopyIsReported) {
  MemTable master;
  ASSERT_TRUE(QFile::remove(QDir(data).filePath(QStringLiteral("HAMLOG.mst"))));
  const HamlogImportResult r = ImportHamlogTable(HamlogImportMode::Master, master);
  EXPECT_EQ(r.status, HamlogImportStatus::CopyMissing);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("複製済みのHamlog.hdbまたはHamlog.mstのﾌｧｲﾙが見つかりません。")));
  EXPECT_FALSE(master.Active());
}

}  // namespace
