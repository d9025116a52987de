// The sheet's summary, its wrap pass, and the single-award file.
#include "AwardFixtures.h"
#include "AwardRun.h"
#include "AwardSheet.h"
#include "McsvFile.h"
#include "QsoList.h"
#include "SingleAwardFile.h"
#include "TallyRunState.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "NotAFile.h"

namespace {

// Each space is two bytes, so n spaces take 2n bytes: 44 of them are 88.
std::string FullWidthSpaces(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\x81\x40";
  return s;
}

// The percent shown is the whole part of the ratio: 3/8 = 37.5 shows 37, 2/3 shows 66 and 1/200 =
// 0.5 shows 0. A kind whose total is 0 shows 0%.
TEST(SheetSummary, PercentagesRoundHalfUpAndEmptyKindsShowZero) {
  SheetCounts c;
  c.awardWorked = 3;
  c.awardTotal = 8;
  c.roadStationWorked = 2;
  c.roadStationTotal = 3;
  EXPECT_EQ(SheetSummary("PK", c), "PK:3/8(37%)/RS:2/3(66%)/JCCG:0/0(0%)");
  // Going by the output, the six counts are award, road station and JCCG, each worked then total.
  // The symbol is printed as given, whether one character or two.
  c = SheetCounts{1, 1, 0, 0, 1, 200};
  EXPECT_EQ(SheetSummary("P", c), "P:1/1(100%)/RS:0/0(0%)/JCCG:1/200(0%)");
}

// Going by the cases, the three options in brace order turn on wrapping, address breaks and
// J-Cluster marks; {} behaves as wrapping and address breaks on.
struct WrapCase {
  const char *what;
  std::vector<std::string> lines;
  WrapOptions options;
  std::vector<std::string> expected;
};

// Lines are cut at 144 bytes and continuations get 44 spaces (88 bytes), leaving 56 bytes each, so
// 300 bytes split as 144 + 56 + 56 + 44.
std::vector<WrapCase> WrapCases() {
  const std::string a144(144, 'A'), x100(100, 'X'), y50(50, 'Y');
  const std::string header = S("運用地別    2024/05/01 ～ 2024/05/02  (       3 )");
  // The line is 8 bytes of reference and blanks, 40 of name and 8 for the parenthesised town. A
  // break after it puts "3101" on a line indented by 26 spaces (52 bytes).
  const std::string address = "PK-001  " + std::string(40, 'N') + S("(岡山市)");  // ")" at byte 56
  // Eight bytes of code and 142 of text make 150 bytes. After the 運用地別 header it splits as 144 + 6
  // behind a 47-space (94-byte) indent.
  const std::string sectionLine = "3101    " + std::string(142, 'S');
  const std::string ind44 = FullWidthSpaces(44), ind47 = FullWidthSpaces(47), ind26 = FullWidthSpaces(26);
  // A comma before byte 144 moves the break to just after it (101 bytes, then 50); a blank does
  // not, so 100 + 1 + 10 + 1 + 32 bytes fill the 144. A two-byte kanji that would end at byte 145
  // moves whole to the next line, leaving 143.
  return {
      {"144 bytes stay", {a144}, {}, {a144}},
      {"145 bytes are cut at 144", {a144 + "B"}, {}, {a144, ind44 + "B"}},
      {"after the last comma before byte 144", {x100 + "," + y50}, {}, {x100 + ",", ind44 + y50}},
      {"a blank before the comma: at 144",
       {x100 + "," + std::string(10, 'Y') + " " + std::string(40, 'Z')},
       {},
       {x100 + "," + std::string(10, 'Y') + " " + std::string(32, 'Z'), ind44 + std::string(8, 'Z')}},
      {"never inside a character", {std::string(143, 'A') + S("山B")}, {}, {std::string(143, 'A'), ind44 + S("山B")}},
      {"continuations are cut again",
       {std::string(300, 'A')},
       {},
       {a144, ind44 + std::string(56, 'A'), ind44 + std::string(56, 'A'), ind44 + std::string(44, 'A')}},
      {"no cut without wrapping", {a144 + "B"}, {false, true, false}, {a144 + "B"}},
      {"address break", {address + "   3101"}, {}, {address, ind26 + "3101"}},
      {"no address break when addresses are off", {address + "   3101"}, {true, false, false}, {address + "   3101"}},
      {"section lines cut at 144 with their own indent",
       {header, sectionLine},
       {},
       {header, sectionLine.substr(0, 144), ind47 + std::string(6, 'S')}},
      {"without wrapping the section stays, lines before it still break",
       {address + " x", header, sectionLine},
       {false, true, false},
       {address, ind26 + "x", header, sectionLine}},
      {"J-Cluster: a CW mark stays with its call sign",
       {std::string(143, 'C') + "*JA1AAA"},
       {true, true, true},
       {std::string(143, 'C'), ind44 + "*JA1AAA"}},
      {"J-Cluster: a blank mark becomes the continuation's lead",
       {std::string(143, 'C') + " JA1AAA"},
       {true, true, true},
       {std::string(143, 'C'), ind44 + " JA1AAA"}},
  };
}

// Each case is a copy, wrapped in place and compared with its expected lines; its text names it on
// failure.
TEST(WrapSheetLines, BreaksAndCuts) {
  for (WrapCase c : WrapCases()) {
    WrapSheetLines(c.lines, c.options);
    EXPECT_EQ(c.lines, c.expected) << c.what;
  }
}

// An award of a one-character symbol counts in the summary, and its single-award file
// names it.
TEST(AwardSheetSymbol, OneCharacterSymbolCounts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("p.mcsv");
  // Two lines of symbol P and one of PK: the PK line does not load under P, so 2 rows load.
  ASSERT_TRUE(WriteBytes(path, FileBytes({"P-0001,a,3101,x", "P-0002,b,3101,x", "PK-0003,c,3101,x"})));
  DefinitionSheetState state;
  ASSERT_EQ(LoadAwardDefinitions(state.awards, path, "P").rows, 2);

  AwardSheetOptions options;
  options.list.awardSymbol = "P";
  options.section.on = false;
  options.notOperated.byEdit = true;
  options.notOperated.prefecturePattern = "31*";
  options.periodFrom = options.periodTo = QDate(2024, 5, 1);
  TallyRunState tally;
  tally.TallyTime = QDateTime(QDate(2024, 5, 2), QTime(0, 0));
  tally.AwardRefCount = 1;
  QsoList qsos(nullptr);
  // The QSO is built directly, without a logbook query, with RMK2 naming P-1.
  QsoRow &row = qsos.AddRow("      1");
  row.SetColumn(RMK2, "JCC3101 P-1");
  row.SetColumn(EXTR, "3101");
  row.SetColumn(CLAS, "0010");
  row.SetColumn(DATE2, "2024/05/01");
  PrepareDefinitionsForTally(state, options.notOperated);
  RunAwardPasses(qsos, state, tally, options, {});
  const AwardSheet sheet = BuildAwardSheet(state, options, {}, {}, qsos, tally);
  // The summary is the last 34 bytes of the first line. P-0001 is worked of 2, and no road
  // stations or places were given, so both show 0/0.
  EXPECT_EQ(sheet.lines[0].substr(sheet.lines[0].size() - 34), "P:1/2(50%)/RS:0/0(0%)/JCCG:0/0(0%)");

  // The written file's name carries P, so loading it with PK still yields symbol P and the two
  // rows.
  const SingleAwardWrite write = WriteSingleAwardFile(path, "P");
  ASSERT_TRUE(write.ok);
  EXPECT_EQ(LoadAwardDefinitions(state.awards, write.path, "PK").symbol, "P");
  EXPECT_EQ(state.awards.rows.size(), 2u);
}

// Each test starts from a fresh parks.mcsv in its own temporary folder.
class SingleAward : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    awardPath = dir.filePath("parks.mcsv");
    ASSERT_TRUE(WriteBytes(awardPath, AwardFileBytes()));
  }
  QByteArray Read(const QString &path) {
    QFile f(path);
    // An unopenable file reads as "<missing>", so a comparison fails with a visible value rather
    // than an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
  QString awardPath;
};

TEST_F(SingleAward, WritesTheLinesOfThePickedFile) {
  // An earlier load of another file must not matter: the picked file is read.
  const SingleAwardWrite write = WriteSingleAwardFile(awardPath, "PK ");
  ASSERT_TRUE(write.ok) << write.message.toStdString();
  // The trailing blank of "PK " is not in the name: the file is KESTOVA_PK_ plus the source's
  // name, in the same folder.
  EXPECT_EQ(write.path, dir.filePath("KESTOVA_PK_parks.mcsv"));
  // The header comes first, then the PK lines, each with CR LF, and one more CR LF at the end.
  const std::string expected =
      S("アワード,名称,Code,所在地\r\n"
        "PK-0001,後楽園,3101,岡山県岡山市北区\r\n"
        "PK-0002,鷲羽山--展望台,3102,岡山県倉敷市下津井\r\n"
        "PK-0003,吉備路,3103,岡山県津山市\r\n"
        "PK-0004,岡山県民の森,3101,岡山県岡山市北区\r\n"
        "PK-0006,平和公園,3501,広島県広島市\r\n"
        "PK-0008\r\n"
        "\r\n");
  EXPECT_EQ(Read(write.path).toStdString(), expected);

  // Loaded as award file it gives the same rows under its own symbol.
  DefinitionStore store(DefinitionKind::Award);
  const AwardLoadResult load = LoadAwardDefinitions(store, write.path, "YU");
  EXPECT_EQ(load.symbol, "PK");
  EXPECT_EQ(store.rows.size(), 6u);
  // The symbol comes from the file name, not from the "YU" passed in, and a single-award file
  // allows no further single-award file.
  EXPECT_FALSE(load.singleAwardAllowed);

  // No line of the symbol: the header and two line ends.
  const SingleAwardWrite other = WriteSingleAwardFile(awardPath, "ZZ");
  ASSERT_TRUE(other.ok);
  EXPECT_EQ(Read(other.path).toStdString(), S("アワード,名称,Code,所在地\r\n\r\n"));
}

// The award file read again for the single-award file, after something that is no file
// took its place: the read error names it and nothing is written, the FIFO never opened;
// a file put back is read.
TEST_F(SingleAward, AnAwardFileThatIsNoFileIsNotRead) {
  const QString target = dir.filePath("KESTOVA_PK_parks.mcsv");
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    // Each kind of non-file is put at the award file's path; OpenWatch reports whether anything
    // opened it.
    ASSERT_TRUE(MakeNotAFile(awardPath, kind));
    OpenWatch watch(awardPath);
    const SingleAwardWrite write = WriteSingleAwardFile(awardPath, "PK");
    EXPECT_FALSE(write.ok);
    // The read error names the path between full-width spaces, and no target file is created.
    EXPECT_EQ(write.message, QStringLiteral("\n　　　　ファイル読込みエラー　　　　\n\n　　　　%1\n\n").arg(awardPath));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(watch.Opened());
  }
  // Once a real file is back, the same call succeeds and writes the target.
  RemoveEntry(awardPath);
  ASSERT_TRUE(WriteBytes(awardPath, AwardFileBytes()));
  EXPECT_TRUE(WriteSingleAwardFile(awardPath, "PK").ok);
  EXPECT_TRUE(QFileInfo(target).isFile());
}

// The single-award file's name beside the user's award file holds something that is no
// file (a device node, a FIFO a program reads, a socket): it is the user's, left as it
// is, and the message says that the name is no file.
TEST_F(SingleAward, ATargetThatIsNoFileIsLeftAsItIs) {
  const QString target = dir.filePath("KESTOVA_PK_parks.mcsv");
  for (UserEntryKind kind : AllUserEntryKinds()) {
    SCOPED_TRACE(UserEntryKindName(kind));
    UserEntry entry(target, kind);
    // Only the null device may fail to be made, since it needs root; any other kind failing stops
    // the test.
    if (!entry.Made()) {
      ASSERT_EQ(kind, UserEntryKind::NullDevice) << entry.Why().toStdString();
      continue;  // a device node needs root
    }
    const SingleAwardWrite write = WriteSingleAwardFile(awardPath, "PK");
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(write.message.contains(QStringLiteral("ファイル作成エラー")));
    EXPECT_TRUE(write.message.contains(QStringLiteral("%1\nはﾌｧｲﾙではありません（").arg(target)))
        << write.message.toStdString();
    // Besides failing with the "is no file" text, the write leaves the user's entry as it was.
    EXPECT_TRUE(entry.Unchanged());
  }
}

TEST_F(SingleAward, AFailedWriteKeepsTheExistingFile) {
  const QString target = dir.filePath("KESTOVA_PK_parks.mcsv");
  ASSERT_TRUE(WriteBytes(target, "the user's own bytes"));
  // A read-only target makes the write fail, and the user's bytes must still be there afterwards;
  // owner write is given back before the read.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  const SingleAwardWrite write = WriteSingleAwardFile(awardPath, "PK");
  EXPECT_FALSE(write.ok);
  EXPECT_TRUE(write.message.contains(QStringLiteral("ファイル作成エラー"))) << write.message.toStdString();
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(Read(target), QByteArray("the user's own bytes"));

  // A source that does not exist fails and creates no KESTOVA_PK_gone.mcsv.
  const SingleAwardWrite missing = WriteSingleAwardFile(dir.filePath("gone.mcsv"), "PK");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("KESTOVA_PK_gone.mcsv")));
}

}  // namespace
