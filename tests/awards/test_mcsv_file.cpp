// Definition files: which lines become rows, how a line is parsed, and that a file
// that cannot be read changes nothing.
#include "AwardFixtures.h"
#include "AwardState.h"
#include "DataFolder.h"
#include "McsvFile.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "NotAFile.h"

namespace {

struct ExpectedRow {
  const char *award, *key, *number, *branch, *row, *sortKey, *sortNumBranch;
};

void ExpectRows(const std::vector<McsvRow> &rows, const std::vector<ExpectedRow> &expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const McsvRow &r = rows[i];
    const ExpectedRow &e = expected[i];
    EXPECT_EQ(r.awardRef, QString::fromUtf8(e.award)) << i;
    EXPECT_EQ(r.key, QString::fromUtf8(e.key)) << i;
    EXPECT_EQ(r.number, QString::fromUtf8(e.number)) << i;
    EXPECT_EQ(r.branch, QString::fromUtf8(e.branch)) << i;
    EXPECT_EQ(r.row, QString::fromUtf8(e.row)) << i;
    EXPECT_EQ(r.sortKey, QString::fromUtf8(e.sortKey)) << i;
    EXPECT_EQ(r.sortNumBranch, QString::fromUtf8(e.sortNumBranch)) << i;
    EXPECT_EQ(r.worked, 0) << i;
  }
}

class DefinitionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ProgramFolder::Set(dir.path());
    awardPath = dir.filePath("parks.mcsv");
    ASSERT_TRUE(WriteBytes(awardPath, AwardFileBytes()));
    ASSERT_TRUE(WriteBytes(ProgramFolder::OwnPath("KESTOVA_DATA/" + roadName), RoadStationFileBytes()));
  }
  void TearDown() override { ProgramFolder::Set(QString()); }

  QTemporaryDir dir;
  QString awardPath;
  QString roadName = QStringLiteral("道の駅.mcsv");
  DefinitionSheetState state;
};

TEST_F(DefinitionFiles, AwardFileGivesNumberedIndexedRowsOfItsSymbolOnly) {
  const AwardLoadResult result = LoadAwardDefinitions(state.awards, awardPath, "PK");
  ASSERT_EQ(result.status, DefinitionLoadResult::Loaded) << result.message.toStdString();
  EXPECT_TRUE(result.singleAwardAllowed);
  EXPECT_EQ(result.symbol, "PK");
  // Key order; the row without a code has prefecture 0 and no ranks.
  ExpectRows(state.awards.rows, {
                                    {"PK-0008", "002", "0008", "00", "00000000", "", ""},
                                    {"PK-0001", "31101", "0001", "00", "00000001", "00000000", "00000000"},
                                    {"PK-0004", "31101", "0004", "00", "00000002", "00000001", "00000003"},
                                    {"PK-0002", "31102", "0002", "00", "00000003", "00000002", "00000001"},
                                    {"PK-0003", "31103", "0003", "00", "00000004", "00000003", "00000002"},
                                    {"PK-0006", "35101", "0006", "00", "00000005", "00000000", "00000000"},
                                });
  EXPECT_EQ(state.awards.sortColumn, 4);
  // The prefecture goes from the reference and the address, not from names; "--" in a
  // name stays.
  EXPECT_EQ(state.awards.rows[1].place, QStringLiteral("岡山市北区"));
  EXPECT_EQ(state.awards.rows[2].name, QStringLiteral("岡山県民の森"));
  EXPECT_EQ(state.awards.rows[3].name, QStringLiteral("鷲羽山--展望台"));
  EXPECT_EQ(state.awards.lines, (std::vector<std::string>{
                                    S("PK-0001,後楽園,3101,岡山県岡山市北区"),
                                    S("PK-0002,鷲羽山--展望台,3102,岡山県倉敷市下津井"),
                                    S("PK-0003,吉備路,3103,岡山県津山市"),
                                    S("PK-0004,岡山県民の森,3101,岡山県岡山市北区"),
                                    S("PK-0006,平和公園,3501,広島県広島市"),
                                    S("PK-0008"),
                                }));
  const PrefIndexSlot *byKey = state.awards.index.Slot(ByKey, 31);
  ASSERT_NE(byKey, nullptr);
  ASSERT_EQ(byKey->count, 4);
  std::vector<int> indexes;
  for (const PrefIndexEntry &e : byKey->entries) indexes.push_back(e.index);
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4}));
  indexes.clear();
  for (const PrefIndexEntry &e : state.awards.index.Slot(ByNumber, 31)->entries) indexes.push_back(e.index);
  EXPECT_EQ(indexes, (std::vector<int>{1, 3, 4, 2}));
}

TEST_F(DefinitionFiles, RoadStationFileKeepsItsLastLineWithoutLineEnd) {
  const DefinitionLoadResult result = LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName));
  ASSERT_EQ(result.status, DefinitionLoadResult::Loaded) << result.message.toStdString();
  ExpectRows(state.roadStations.rows, {
                                          {"□31岡山県-001", "31101", "001", "00", "0000000", "00000000", "00000000"},
                                          {"□31岡山県-002", "31102", "002", "00", "0000001", "00000001", "00000001"},
                                          {"RS31-012a", "31105", "012", "0A", "0000002", "00000002", "00000002"},
                                      });
  EXPECT_EQ(state.roadStations.rows[0].place, QStringLiteral("岡山市北区"));
  EXPECT_EQ(state.roadStations.lines.back(), S("RS31-012a,道の駅 かさおか,3105,岡山県笠岡市"));
}

// A file that cannot be read, or holds nothing usable, leaves rows, lines and index as
// they were; only a read failure has a message, and it never becomes a row.
TEST_F(DefinitionFiles, UnusableFilesChangeNothing) {
  ASSERT_EQ(LoadAwardDefinitions(state.awards, awardPath, "PK").status, DefinitionLoadResult::Loaded);
  ASSERT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName)).status,
            DefinitionLoadResult::Loaded);
  const std::vector<std::string> awardLines = state.awards.lines, roadLines = state.roadStations.lines;
  const std::vector<QStringList> awardRows = [&] {
    std::vector<QStringList> rows;
    for (const McsvRow &r : state.awards.rows) rows.push_back(McsvRowFields(r));
    return rows;
  }();

  ASSERT_TRUE(WriteBytes(dir.filePath("empty.mcsv"), ""));
  ASSERT_TRUE(WriteBytes(dir.filePath("other.mcsv"), FileBytes({"YU-0001,x,3101,y", "header"})));
  QDir().mkpath(dir.filePath("folder.mcsv"));
  const struct {
    const char *file;
    DefinitionLoadResult::Status status;
    const char *messageEnd;
  } cases[] = {
      {"missing.mcsv", DefinitionLoadResult::Failed, " が見つかりません"},
      {"folder.mcsv", DefinitionLoadResult::Failed, " が見つかりません"},
      {"empty.mcsv", DefinitionLoadResult::NoDefinitions, nullptr},
      {"other.mcsv", DefinitionLoadResult::NoDefinitions, nullptr},
  };
  for (const auto &c : cases) {
    const AwardLoadResult award = LoadAwardDefinitions(state.awards, dir.filePath(c.file), "PK");
    EXPECT_EQ(award.status, c.status) << c.file;
    if (c.status == DefinitionLoadResult::Failed) {
      EXPECT_TRUE(award.message.endsWith(QString::fromUtf8(c.messageEnd))) << c.file;
    } else {
      EXPECT_TRUE(award.message.isEmpty()) << c.file;
    }
    EXPECT_FALSE(award.singleAwardAllowed) << c.file;
    ASSERT_EQ(state.awards.rows.size(), awardRows.size()) << c.file;
    for (size_t i = 0; i < awardRows.size(); ++i) EXPECT_EQ(McsvRowFields(state.awards.rows[i]), awardRows[i]);
    EXPECT_EQ(state.awards.lines, awardLines) << c.file;
    EXPECT_EQ(state.awards.index.Slot(ByKey, 31)->count, 4) << c.file;

    QFile::copy(dir.filePath(c.file), ProgramFolder::OwnPath(QStringLiteral("KESTOVA_DATA/") + c.file));
    const DefinitionLoadResult road =
        LoadRoadStationDefinitions(state.roadStations, DataFolder::File(QString::fromUtf8(c.file)));
    EXPECT_EQ(road.status, c.status) << c.file;
    EXPECT_EQ(state.roadStations.rows.size(), 3u) << c.file;
    EXPECT_EQ(state.roadStations.lines, roadLines) << c.file;
  }
  const DefinitionLoadResult missing = LoadRoadStationDefinitions(state.roadStations, DataFolder::File("missing.mcsv"));
  EXPECT_EQ(missing.message,
            QDir::toNativeSeparators("KESTOVA_DATA/missing.mcsv") + QStringLiteral(" が見つかりません"));
  EXPECT_EQ(LoadAwardDefinitions(state.awards, "  ", "PK").status, DefinitionLoadResult::NotConfigured);
}

// A definition file that is no file is one that cannot be opened: a FIFO (whose open
// would wait for a writer), a link to a zero device (whose read would never end), a folder, a
// socket. The message says so as for a missing file, the rows stay, and the FIFO is never
// opened; a good file put there afterwards loads.
TEST_F(DefinitionFiles, EntriesThatAreNoFileAreNotFound) {
  ASSERT_EQ(LoadAwardDefinitions(state.awards, awardPath, "PK").status, DefinitionLoadResult::Loaded);
  ASSERT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName)).status,
            DefinitionLoadResult::Loaded);
  const QString roadPath = DataFolder::File(roadName).Path();
  const std::string retry = FileBytes({"PK-0009,x,3101,y", "RS31-009,z,3101,w"});
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    ASSERT_TRUE(MakeNotAFile(awardPath, kind));
    ASSERT_TRUE(MakeNotAFile(roadPath, kind));
    OpenWatch awardWatch(awardPath), roadWatch(roadPath);

    const AwardLoadResult award = LoadAwardDefinitions(state.awards, awardPath, "PK");
    EXPECT_EQ(award.status, DefinitionLoadResult::Failed);
    EXPECT_EQ(award.message, QDir::toNativeSeparators(awardPath) + QStringLiteral(" が見つかりません"));
    EXPECT_EQ(state.awards.rows.size(), 6u);
    const DefinitionLoadResult road = LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName));
    EXPECT_EQ(road.status, DefinitionLoadResult::Failed);
    EXPECT_EQ(road.message, QDir::toNativeSeparators(QStringLiteral("KESTOVA_DATA/") + roadName) +
                                QStringLiteral(" が見つかりません"));
    EXPECT_EQ(state.roadStations.rows.size(), 3u);
    EXPECT_FALSE(awardWatch.Opened() || roadWatch.Opened());
  }
  RemoveEntry(awardPath);
  RemoveEntry(roadPath);
  ASSERT_TRUE(WriteBytes(awardPath, retry));
  ASSERT_TRUE(WriteBytes(roadPath, retry));
  EXPECT_EQ(LoadAwardDefinitions(state.awards, awardPath, "PK").status, DefinitionLoadResult::Loaded);
  EXPECT_EQ(state.awards.rows.size(), 1u);
  EXPECT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName)).status,
            DefinitionLoadResult::Loaded);
  EXPECT_EQ(state.roadStations.rows.size(), 1u);
}

// A definition file that opens but cannot be read whole says how the read ended, as the
// user sees it: an error while reading, or fewer bytes than the file's length. Files of
// the kernel's sysfs do both for real (ReadOfSystemFile); each is named by a link, as a
// user may choose any file. Neither read changes the rows, and a good file after them is
// read whole.
TEST_F(DefinitionFiles, AFileReadInPartSaysHowTheReadEnded) {
  ASSERT_EQ(LoadAwardDefinitions(state.awards, awardPath, "PK").status, DefinitionLoadResult::Loaded);
  ASSERT_EQ(LoadRoadStationDefinitions(state.roadStations, DataFolder::File(roadName)).status,
            DefinitionLoadResult::Loaded);
  const struct {
    const char *target;
    SystemRead read;
    const char *roadMessage, *awardMessage;  // after the shown name; %1 is the award file's name
  } cases[] = {
      {"/sys/class/net/lo/speed", SystemRead::Error, " 読み込みエラー(1)", " 読み込みエラー1(%1)"},
      {"/sys/devices/system/cpu/online", SystemRead::Short, " 読み込みエラー(2)", " 読み込みエラー2(%1)"},
  };
  int tried = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    if (ReadOfSystemFile(c.target) != c.read) continue;  // this system's kernel reads it otherwise
    ++tried;
    const QString name = QFileInfo(QString::fromLatin1(c.target)).fileName() + QStringLiteral(".mcsv");
    const QString award = dir.filePath(name);
    ASSERT_TRUE(QFile::link(QString::fromLatin1(c.target), award));
    const QString shown = QDir::toNativeSeparators(award);
    const AwardLoadResult awardRead = LoadAwardDefinitions(state.awards, award, "PK");
    EXPECT_EQ(awardRead.status, DefinitionLoadResult::Failed);
    EXPECT_EQ(awardRead.message, shown + QString::fromUtf8(c.awardMessage).arg(shown));
    EXPECT_EQ(state.awards.rows.size(), 6u);

    ASSERT_TRUE(
        QFile::link(QString::fromLatin1(c.target), ProgramFolder::OwnPath(QStringLiteral("KESTOVA_DATA/") + name)));
    const DefinitionLoadResult road = LoadRoadStationDefinitions(state.roadStations, DataFolder::File(name));
    EXPECT_EQ(road.status, DefinitionLoadResult::Failed);
    EXPECT_EQ(road.message,
              QDir::toNativeSeparators(QStringLiteral("KESTOVA_DATA/") + name) + QString::fromUtf8(c.roadMessage));
    EXPECT_EQ(state.roadStations.rows.size(), 3u);
  }
  if (tried == 0) GTEST_SKIP() << "no file of the system reads in part here";
  // The next read of a good file is whole again.
  EXPECT_EQ(LoadAwardDefinitions(state.awards, awardPath, "PK").status, DefinitionLoadResult::Loaded);
}

// A single-award file names its symbol: the two characters after "KESTOVA_", or one
// when a "_" follows it.
TEST_F(DefinitionFiles, SingleAwardFileNamesItsSymbol) {
  ASSERT_TRUE(WriteBytes(dir.filePath("KESTOVA_PK_parks.mcsv"), AwardFileBytes()));
  const AwardLoadResult result = LoadAwardDefinitions(state.awards, dir.filePath("KESTOVA_PK_parks.mcsv"), "YU");
  EXPECT_EQ(result.status, DefinitionLoadResult::Loaded);
  EXPECT_EQ(result.symbol, "PK");
  EXPECT_FALSE(result.singleAwardAllowed);
  EXPECT_EQ(state.awards.rows.size(), 6u);
  EXPECT_EQ(SymbolOfSingleAwardName("kestova_yu_x.mcsv"), "YU");
  EXPECT_EQ(SymbolOfSingleAwardName("KESTOVA_P_x.mcsv"), "P");
  EXPECT_EQ(SymbolOfSingleAwardName("KESTOVA.mcsv"), "");
  EXPECT_EQ(SymbolOfSingleAwardName("parks.mcsv"), "");
}

TEST(ParseDefinitionLine, FieldsKeyNumberAndBranch) {
  const struct {
    const char *line;
    const char *name, *code, *place, *key, *number, *branch;
  } cases[] = {
      {"RS01-123,道の駅 a,010101,北海道札幌市", "道の駅 a", "010101", "札幌市", "0100101", "123", "00"},
      {"PK-0012,x,31005A,岡山県苫田郡", "x", "31005A", "苫田郡", "312005A", "0012", "00"},
      {"PK-0012b,x,3101,", "x", "3101", "", "31101", "0012", "0B"},
      // Letters p-z give the at sign and A-J (byte AND 0x4F).
      {"PK-0012p,x,3101,", "x", "3101", "", "31101", "0012", "0@"},
      {"PK-31-0012,x,3101,", "x", "3101", "", "31101", "31", "0012"},
      {"PK 0012,x,,", "x", "", "", "002", "", ""},  // blanks go before "-" splits
      {"PK0012", "", "", "", "002", "", ""},
      {"PK-1,x,4801,y", "x", "4801", "y", "00101", "1", "00"},
      // Cut at 30 bytes, never inside the kanji that straddles byte 30.
      {"PK-01234567890123456789012345山,x,3101,", "x", "3101", "", "31101", "01234567890123456789012345", "00"},
  };
  for (const auto &c : cases) {
    const McsvRow row = ParseDefinitionLine(S(c.line), 7);
    EXPECT_EQ(row.name, QString::fromUtf8(c.name)) << c.line;
    EXPECT_EQ(row.code, QString::fromUtf8(c.code)) << c.line;
    EXPECT_EQ(row.place, QString::fromUtf8(c.place)) << c.line;
    EXPECT_EQ(row.key, QString::fromUtf8(c.key)) << c.line;
    EXPECT_EQ(row.number, QString::fromUtf8(c.number)) << c.line;
    EXPECT_EQ(row.branch, QString::fromUtf8(c.branch)) << c.line;
    EXPECT_EQ(row.row, QStringLiteral("0000007")) << c.line;
  }
}

// The award rewrite touches only the reference: symbol + "-" + prefecture name and
// "--" elsewhere in a line stay as written.
TEST(SelectAwardLines, RewritesTheReferenceFieldOnly) {
  const std::string bytes = FileBytes(
      {"PK-岡山県-12,PK-岡山県の森--北,3101,岡山県--岡山市", "PK-岡山県12a,x,3101,y", "PK-北海道-0001,x,0101,y"},
      false);
  EXPECT_EQ(SelectAwardLines(bytes, " PK "), (std::vector<std::string>{S("PK-12,PK-岡山県の森--北,3101,岡山県--岡山市"),
                                                                       S("PK-12a,x,3101,y"), S("PK-0001,x,0101,y")}));
}

// CR bytes go anywhere in a road-station line; a lone CR ends no line.
TEST(SelectRoadStationLines, DropsCarriageReturnsAnywhere) {
  EXPECT_EQ(SelectRoadStationLines("RS01-1,a\r,0101,b\r\nRS01-2,c,0101,d\rRS01-3\n"),
            (std::vector<std::string>{"RS01-1,a,0101,b", "RS01-2,c,0101,dRS01-3"}));
}

TEST(RawLines, RoundTripThroughTheMemoText) {
  const std::vector<std::string> lines{S("□31岡山県-001,道の駅 みやま,3101,岡山市"), "", "RS31-2,b,3102,c"};
  EXPECT_EQ(RawLinesFromText(RawLinesText(lines)), lines);
  EXPECT_TRUE(RawLinesFromText(QString()).empty());
  EXPECT_EQ(RawLinesFromText(QStringLiteral("a\r\nb\r\n")), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
