/*
 * Tests the SPC file maker. Records made of a call, a second field taken from CODE or Remarks1,
 * and a name are merged into one CP932 line per call, "CALL SECOND NAME" ending in CRLF, sorted by
 * call. MakeSpcFile writes these lines to the path returned by the chooseFile hook, first turning
 * the previous file into NAME_SPC.BAK beside it. A failed write, a read-only file, or a folder or
 * other non-file entry under either name ends in Failed with a message naming the path, and every
 * entry is left as it was. The fixture gives each write test its own folder and a separate program
 * folder that must stay empty.
 */
#include "SpcFile.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "ProgramFolder.h"
#include "QsoList.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <string>
#include <vector>

#include "NotAFile.h"

namespace {

// Expected files are written here as UTF-8 and compared as CP932 bytes.
std::string Sjis(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }
QByteArray SjisBytes(const char *utf8) { return QByteArray::fromStdString(Sjis(utf8)); }

struct Qso {
  const char *call;
  const char *code;
  const char *remarks1;
  const char *name;
};

void Fill(QsoList &store, const std::vector<Qso> &qsos) {
  for (const Qso &q : qsos) {
    // Record numbers play no part in the file, so rows are added with an empty one.
    QsoRow &row = store.AddRow("");
    row.SetColumn(CALLS, q.call);
    row.SetColumn(CODE, Sjis(q.code));
    row.SetColumn(RMK1, Sjis(q.remarks1));
    row.SetColumn(NAME, Sjis(q.name));
  }
}

void Write(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  // An ASSERT in a helper returns only from the helper; the calling test goes on but is marked as
  // failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray Read(const QString &path) {
  QFile file(path);
  // A missing file reads as "<missing>", so it cannot pass for an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds hooks whose file choice always returns path, counting each call in *asked when a counter
// is given.
SpcHooks Choose(const QString &path, int *asked = nullptr) {
  SpcHooks hooks;
  hooks.chooseFile = [path, asked]() -> std::optional<QString> {
    if (asked) ++*asked;
    return path;
  };
  return hooks;
}

SpcRecord Record(const char *call, const char *second, const char *name) { return {call, second, name}; }

TEST(SpcFile, RowsOfOneCallGiveOneLineWithTheBestSecond) {
  const struct {
    std::vector<SpcRecord> records;
    const char *line;
  } cases[] = {
      {{Record("JA1A", "1001", "A"), Record("JA1A", "100105", "A")}, "JA1A 100105 A\r\n"},
      {{Record("JA1A", "100105", "A"), Record("JA1A", "1001", "A")}, "JA1A 100105 A\r\n"},
      {{Record("JA1A", "?", "A"), Record("JA1A", "1001", "A")}, "JA1A 1001 A\r\n"},
      {{Record("JA1A", "1002", "A"), Record("JA1A", "1001", "A")}, "JA1A 1001 A\r\n"},
      {{Record("JA1A", "1001", "A"), Record("JA1A", "1001", "")}, "JA1A 1001 \r\n"},
      // Both unknown: ordered among themselves like known seconds.
      {{Record("JA1A", "?", ""), Record("JA1A", "?x", "")}, "JA1A ?x \r\n"},
      // Equal records: the first in store order.
      {{Record("JA1A", "1001", "B"), Record("JA1A", "1001", "A")}, "JA1A 1001 B\r\n"},
  };
  // For two records of one call: a longer code starting with the shorter one wins (100105 over
  // 1001), a known code beats "?", the smaller of two codes wins, an empty name beats a filled
  // one, and on a full tie the first record is kept.
  for (const auto &c : cases) {
    int lines = 0;
    EXPECT_EQ(SpcFileBytes(c.records, &lines), QByteArray(c.line));
    EXPECT_EQ(lines, 1);
  }
}

TEST(SpcFile, CompareIsAStrictWeakOrder) {
  // The mix covers equal and prefix codes, "?", "?x" and empty seconds, records with and without
  // names, other calls, and a call that is a prefix of another.
  const std::vector<SpcRecord> records = {
      Record("JA1A", "1001", "A"), Record("JA1A", "100105", ""), Record("JA1A", "?", ""),    Record("JA1A", "?", "N"),
      Record("JA1A", "?x", "N"),   Record("JA1A", "", "N"),      Record("JA1A", "1002", ""), Record("JA1B", "1", ""),
      Record("JA1", "9", ""),      Record("JA1A", "1001", ""),   Record("JA1A", "10", "X"),  Record("JA1A", "2", "X"),
  };
  // CompareSpcRecords returns a sign; less is its strict-weak-order form, the form standard
  // sorting requires.
  const auto less = [](const SpcRecord &a, const SpcRecord &b) { return CompareSpcRecords(a, b) < 0; };
  // Over all triples: nothing is less than itself, a<b exactly when b>a, less is transitive, and
  // so is equivalence.
  for (const SpcRecord &a : records) {
    EXPECT_FALSE(less(a, a));
    for (const SpcRecord &b : records) {
      EXPECT_EQ(CompareSpcRecords(a, b) < 0, CompareSpcRecords(b, a) > 0) << a.second << " " << b.second;
      for (const SpcRecord &c : records) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c));
        }
        const bool equivAB = !less(a, b) && !less(b, a);
        const bool equivBC = !less(b, c) && !less(c, b);
        if (equivAB && equivBC) {
          EXPECT_TRUE(!less(a, c) && !less(c, a));
        }
      }
    }
  }
}

TEST(SpcFile, GoldenFileFromTheStoreWithCodes) {
  QsoList store(nullptr);
  // JA5CCC's "10 01" loses its blank. JA1ABC's empty code counts as unknown and loses to both
  // known codes. JA4BBB's two equal codes keep the empty name.
  Fill(store, {
                  {"JA1ABC", "1001", "", "山田"},
                  {"JA1ABC", "100105", "", "山田"},
                  {"JA1ABC", "", "", ""},
                  {"JA2XYZ", "", "", "鈴木"},
                  {"JA2XYZ", "2001", "", "鈴木"},
                  {"JA3AAA", "3002", "", "佐藤"},
                  {"JA3AAA", "3001", "", ""},
                  {"JA4BBB", "4001", "", "田中"},
                  {"JA4BBB", "4001", "", ""},
                  {"JA5CCC", "10 01", "", ""},
                  // 30 letters and a kanji that would end at byte 32: the name keeps 30 bytes.
                  {"7K1DDD", "", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD漢字"},
              });
  int lines = 0;
  // Lines sort by call bytes, so 7K1DDD comes before the JA calls; with no code, its second is
  // "?".
  EXPECT_EQ(SpcFileBytes(SpcRecordsFromStore(store, SpcSecondColumn::Code), &lines),
            SjisBytes("7K1DDD ? ABCDEFGHIJKLMNOPQRSTUVWXYZABCD\r\n"
                      "JA1ABC 100105 山田\r\n"
                      "JA2XYZ 2001 鈴木\r\n"
                      "JA3AAA 3001 \r\n"
                      "JA4BBB 4001 \r\n"
                      "JA5CCC 1001 \r\n"));
  // lines counts calls, not rows: 11 rows give 6 lines.
  EXPECT_EQ(lines, 6);
}

TEST(SpcFile, GoldenFileFromTheStoreWithRemarks1) {
  QsoList store(nullptr);
  // From Remarks1 the first ten bytes are taken, a character that would cross byte 10 is dropped,
  // and then half-width blanks are removed. So "  AB CD  EF GH" keeps "  AB CD  E", written as
  // ABCDE, and "A BCDEFGH漢" keeps nine bytes because the kanji would end at byte 11. Empty Remarks
  // give "?".
  Fill(store, {
                  {"JA1AAA", "", "123456789漢字", ""},   // nine bytes and a kanji: the kanji goes
                  {"JA1BBB", "", "  AB CD  EF GH", ""},  // the first ten bytes, without blanks
                  {"JA1CCC", "", "", ""},
                  {"JA1DDD", "", "ＡＢ　ＣＤＥ", ""},  // a full-width blank stays
                  {"JA1EEE", "", "A BCDEFGH漢", ""},   // never half a kanji
                  {"JA1FFF", "", "ｱｲｳｴｵｶｷｸｹｺｻｼ", ""},
              });
  EXPECT_EQ(SpcFileBytes(SpcRecordsFromStore(store, SpcSecondColumn::Remarks1)), SjisBytes("JA1AAA 123456789 \r\n"
                                                                                           "JA1BBB ABCDE \r\n"
                                                                                           "JA1CCC ? \r\n"
                                                                                           "JA1DDD ＡＢ　ＣＤ \r\n"
                                                                                           "JA1EEE ABCDEFGH \r\n"
                                                                                           "JA1FFF ｱｲｳｴｵｶｷｸｹｺ \r\n"));
}

class SpcWriteTest : public ::testing::Test {
 protected:
  // Output goes into dir_, and program_ becomes the program folder so a test can check that
  // nothing is written there; TearDown clears it for the tests that follow.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(program_.isValid());
    ProgramFolder::Set(program_.path());
    Fill(store_, {{"JA1ABC", "1001", "", "山田"}, {"JA2XYZ", "2001", "", ""}});
  }
  void TearDown() override { ProgramFolder::Set(QString()); }

  QString Path(const QString &name) const { return dir_.filePath(name); }
  QStringList Entries() const {
    // Hidden and system entries are listed too, so a leftover temporary or backup file is seen.
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }

  QTemporaryDir dir_;
  QTemporaryDir program_;
  QsoList store_{nullptr};
};

TEST_F(SpcWriteTest, PickupModeWritesItsListAlsoWithoutQsoRows) {
  QsoList empty(nullptr);
  SpcRequest request;
  request.pickupMode = true;
  // Duplicates and the empty call are dropped and the call over 30 bytes is cut, leaving three
  // lines, each with "?" as its second and no name.
  request.pickupCalls = {"JA1ABC", "7K1XYZ", "JA1ABC", "", "JA1ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
  // An empty store does not stop pickup mode from writing its list.
  const SpcResult result = MakeSpcFile(empty, request, Choose(Path("Dralo.SPC")));
  EXPECT_EQ(result.outcome, SpcOutcome::Written);
  EXPECT_EQ(result.lines, 3);
  EXPECT_EQ(Read(Path("Dralo.SPC")), QByteArray("7K1XYZ ? \r\n"
                                                "JA1ABC ? \r\n"
                                                "JA1ABCDEFGHIJKLMNOPQRSTUVWXYZ0 ? \r\n"));
}

TEST_F(SpcWriteTest, NothingToWriteAndCancel) {
  int asked = 0;
  SpcRequest pickup;
  pickup.pickupMode = true;
  // A list of only empty calls ends with EmptyList and a message.
  pickup.pickupCalls = {"", ""};
  SpcResult result = MakeSpcFile(store_, pickup, Choose(Path("Dralo.SPC"), &asked));
  EXPECT_EQ(result.outcome, SpcOutcome::EmptyList);
  EXPECT_EQ(result.message, QStringLiteral("\nｺｰﾙｻｲﾝのﾘｽﾄが空のため、SPCﾌｧｲﾙは作成しません。"));

  QsoList empty(nullptr);
  // Without pickup, an empty store gives Nothing with no message. asked stays 0, so neither case
  // opened the dialog.
  result = MakeSpcFile(empty, SpcRequest(), Choose(Path("Dralo.SPC"), &asked));
  EXPECT_EQ(result.outcome, SpcOutcome::Nothing);
  EXPECT_TRUE(result.message.isEmpty());
  EXPECT_EQ(asked, 0);

  SpcHooks cancel;
  // A dialog closed without a name cancels, and nothing is created.
  cancel.chooseFile = [] { return std::optional<QString>(); };
  EXPECT_EQ(MakeSpcFile(store_, SpcRequest(), cancel).outcome, SpcOutcome::Cancelled);
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(SpcWriteTest, ThePreviousFileBecomesTheBackupBesideIt) {
  Write(Path("Dralo.SPC"), "OLD1 ? \r\n");
  // An older backup is replaced, not kept.
  Write(Path("Dralo_SPC.BAK"), "OLDEST ? \r\n");
  SpcRequest request;
  SpcResult result = MakeSpcFile(store_, request, Choose(Path("Dralo.SPC")));
  ASSERT_EQ(result.outcome, SpcOutcome::Written) << result.message.toStdString();
  EXPECT_EQ(Read(Path("Dralo.SPC")), SjisBytes("JA1ABC 1001 山田\r\nJA2XYZ 2001 \r\n"));
  EXPECT_EQ(Read(Path("Dralo_SPC.BAK")), "OLD1 ? \r\n");
  EXPECT_EQ(Entries(), QStringList({"Dralo.SPC", "Dralo_SPC.BAK"}));
  EXPECT_TRUE(QDir(program_.path()).isEmpty()) << "nothing goes into the program folder";

  // Names are case-insensitive: "dralo.spc" replaces the file and its backup.
  request.second = SpcSecondColumn::Remarks1;
  // The name differs only in case; the existing file must be replaced and backed up, and no third
  // entry may appear.
  result = MakeSpcFile(store_, request, Choose(Path("dralo.spc")));
  ASSERT_EQ(result.outcome, SpcOutcome::Written) << result.message.toStdString();
  // Remarks1 is empty in both rows, so both seconds are "?".
  EXPECT_EQ(Read(Path("Dralo.SPC")), SjisBytes("JA1ABC ? 山田\r\nJA2XYZ ? \r\n"));
  EXPECT_EQ(Read(Path("Dralo_SPC.BAK")), SjisBytes("JA1ABC 1001 山田\r\nJA2XYZ 2001 \r\n"));
  EXPECT_EQ(Entries().size(), 2);
}

// The test may run as root, for whom a read-only folder is no obstacle. A file-size
// limit (RLIMIT_FSIZE) stops every write past it for root too: the write fails with
// EFBIG (SIGXFSZ ignored), as on a full disk.
TEST_F(SpcWriteTest, AFailedWriteKeepsThePreviousFileByteForByte) {
  const QByteArray previous = SjisBytes("JA1OLD 1001 山田\r\n");
  Write(Path("Dralo.SPC"), previous);
  QsoList big(nullptr);
  // Each line such as "JA11000 1001 \r\n" is 15 bytes, so 500 lines come to about 7500 bytes, far
  // past the 1024-byte limit set below.
  for (int i = 0; i < 500; ++i) {
    QsoRow &row = big.AddRow("");
    row.SetColumn(CALLS, "JA1" + std::to_string(1000 + i));
    row.SetColumn(CODE, "1001");
  }

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit limited = old;
  limited.rlim_cur = 1024;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const SpcResult result = MakeSpcFile(big, SpcRequest(), Choose(Path("Dralo.SPC")));
  // The limit and the handler are restored before any check, so a failing check cannot leave them
  // in place for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  // The previous file must be unchanged, and neither a backup nor a temporary file may remain.
  EXPECT_EQ(result.outcome, SpcOutcome::Failed);
  EXPECT_TRUE(result.message.startsWith(QStringLiteral("SPCﾌｧｲﾙの書き込みに失敗しました。\n")))
      << result.message.toStdString();
  EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(Path("Dralo.SPC"))));
  EXPECT_EQ(Read(Path("Dralo.SPC")), previous);
  EXPECT_EQ(Entries(), QStringList({"Dralo.SPC"})) << "no backup and no temporary file left";
}

// A file nobody may write to (0444, Windows' read-only attribute) is not replaced, also
// when the program runs as root, whom the system lets write anything: the mode bits
// decide, as for the PNG picture and the program's other writers. Nothing is backed up;
// once writable again it is written.
TEST_F(SpcWriteTest, AReadOnlyFileIsNotReplaced) {
  const QString chosen = Path("Dralo.SPC");
  const QByteArray previous = "JA1OLD ? \r\n";
  Write(chosen, previous);
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // 0444: no write bit for anyone.
  ASSERT_TRUE(QFile::setPermissions(chosen, readOnly));
  const SpcResult result = MakeSpcFile(store_, SpcRequest(), Choose(chosen));
  EXPECT_EQ(result.outcome, SpcOutcome::Failed);
  // The message names the file with native separators and says that it is read-only.
  EXPECT_EQ(result.message, QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1\n(読み取り専用のﾌｧｲﾙです)")
                                .arg(QDir::toNativeSeparators(chosen)));
  EXPECT_EQ(Read(chosen), previous);
  // The mode is left as it was, with no write bit added.
  EXPECT_FALSE(QFileInfo(chosen).permissions() &
               (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
  EXPECT_EQ(Entries(), QStringList({"Dralo.SPC"}));

  // 0604: the new file keeps it.
  ASSERT_TRUE(QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  // Once the file is writable the write goes through and the old text becomes the backup; the
  // masked bits must show exactly owner write and others read, as before.
  ASSERT_EQ(MakeSpcFile(store_, SpcRequest(), Choose(chosen)).outcome, SpcOutcome::Written);
  EXPECT_EQ(Read(Path("Dralo_SPC.BAK")), previous);
  EXPECT_EQ(QFileInfo(chosen).permissions() & (QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                               QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther),
            QFileDevice::WriteOwner | QFileDevice::ReadOther);
}

TEST_F(SpcWriteTest, FailuresToCreateOrBackUpNameTheFileAndChangeNothing) {
  // The chosen name is a folder.
  QDir().mkpath(Path("Dralo.SPC"));
  // The folder stays a folder, and the message names it.
  SpcResult result = MakeSpcFile(store_, SpcRequest(), Choose(Path("Dralo.SPC")));
  EXPECT_EQ(result.outcome, SpcOutcome::Failed);
  EXPECT_TRUE(result.message.startsWith(QStringLiteral("SPCﾌｧｲﾙを作成できません。\n")));
  EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(Path("Dralo.SPC"))));
  EXPECT_TRUE(QFileInfo(Path("Dralo.SPC")).isDir());

  // The folder does not exist.
  result = MakeSpcFile(store_, SpcRequest(), Choose(Path("missing/Dralo.SPC")));
  EXPECT_EQ(result.outcome, SpcOutcome::Failed);
  EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(Path("missing/Dralo.SPC"))));

  // The backup's name is taken by a folder: the previous file stays as it was.
  const QByteArray previous = "JA1OLD ? \r\n";
  Write(Path("Contest.SPC"), previous);
  // A folder in the backup's place makes the backup fail before the old file is touched.
  QDir().mkpath(Path("Contest_SPC.BAK"));
  result = MakeSpcFile(store_, SpcRequest(), Choose(Path("Contest.SPC")));
  EXPECT_EQ(result.outcome, SpcOutcome::Failed);
  EXPECT_TRUE(result.message.startsWith(QStringLiteral("SPCﾌｧｲﾙのﾊﾞｯｸｱｯﾌﾟを作成できません。\n")));
  EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(Path("Contest_SPC.BAK"))));
  EXPECT_EQ(Read(Path("Contest.SPC")), previous);
  // The three entries are the Dralo.SPC folder, Contest.SPC and the Contest_SPC.BAK folder, so no
  // new file was left behind.
  EXPECT_EQ(Entries().size(), 3) << Entries().join(' ').toStdString();
}

// A chosen name that holds something else than a file is the user's: a folder cannot be
// written over, and a FIFO, a socket or a device (also behind a link) is neither read,
// written into nor replaced; the message says that the chosen name is no file, never
// that the backup failed. Each is left as it is, and the retry over a file writes it and
// keeps the file as the backup.
TEST_F(SpcWriteTest, AChosenNameThatIsNoFileIsLeftAlone) {
  const QString chosen = Path("Dralo.SPC");
  // Runs one refused attempt. A folder gets its own message and any other entry the not-a-file
  // message, never a backup one. The chosen name stays the only entry, and the watch must see no
  // open of it.
  const auto refused = [&](bool folder) {
    OpenWatch watch(chosen);
    const SpcResult result = MakeSpcFile(store_, SpcRequest(), Choose(chosen));
    EXPECT_EQ(result.outcome, SpcOutcome::Failed);
    const QString expected = folder ? QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1\n(同じ名前のﾌｫﾙﾀﾞがあります)")
                                    : QStringLiteral("SPCﾌｧｲﾙを作成できません。\n%1\nはﾌｧｲﾙではありません（");
    EXPECT_TRUE(result.message.startsWith(expected.arg(QDir::toNativeSeparators(chosen))))
        << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ")));
    EXPECT_EQ(Entries(), QStringList({"Dralo.SPC"}));
    EXPECT_FALSE(watch.Opened());
  };
  // Each kind is made under the chosen name and refused, and the name must still not be a regular
  // file afterwards.
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    ASSERT_TRUE(MakeNotAFile(chosen, kind));
    refused(kind == NotAFileKind::Folder);
    EXPECT_FALSE(QFileInfo(chosen).isFile());
  }
  // These entries go through the same refusal and must report themselves unchanged; the null
  // device is skipped when it cannot be made.
  for (UserEntryKind kind : AllUserEntryKinds()) {
    SCOPED_TRACE(UserEntryKindName(kind));
    UserEntry entry(chosen, kind);
    if (!entry.Made()) {
      ASSERT_EQ(kind, UserEntryKind::NullDevice) << entry.Why().toStdString();
      continue;  // a device node needs root
    }
    refused(false);
    EXPECT_TRUE(entry.Unchanged());
  }
  // With the entry gone and a plain file in its place, the write succeeds and the file's old text
  // becomes the backup.
  RemoveEntry(chosen);
  Write(chosen, "OLD1 ? \r\n");
  ASSERT_EQ(MakeSpcFile(store_, SpcRequest(), Choose(chosen)).outcome, SpcOutcome::Written);
  EXPECT_EQ(Read(Path("Dralo_SPC.BAK")), "OLD1 ? \r\n");
  EXPECT_EQ(Read(chosen), SjisBytes("JA1ABC 1001 山田\r\nJA2XYZ 2001 \r\n"));
}

// The backup's name beside a chosen file holds something that is no file: it is the
// user's too, left as it is, and the message names it as no file; the SPC file stays.
TEST_F(SpcWriteTest, ABackupNameThatIsNoFileIsLeftAlone) {
  const QString chosen = Path("Dralo.SPC");
  const QString backup = Path("Dralo_SPC.BAK");
  Write(chosen, "OLD1 ? \r\n");
  // Each kind in turn sits at the backup name while the chosen file exists.
  for (UserEntryKind kind : AllUserEntryKinds()) {
    SCOPED_TRACE(UserEntryKindName(kind));
    UserEntry entry(backup, kind);
    if (!entry.Made()) {
      ASSERT_EQ(kind, UserEntryKind::NullDevice) << entry.Why().toStdString();
      continue;
    }
    // The failure names the backup path as no file, while the SPC file keeps its old text and both
    // names remain.
    const SpcResult result = MakeSpcFile(store_, SpcRequest(), Choose(chosen));
    EXPECT_EQ(result.outcome, SpcOutcome::Failed);
    EXPECT_TRUE(
        result.message.startsWith(QStringLiteral("SPCﾌｧｲﾙのﾊﾞｯｸｱｯﾌﾟを作成できません。\n%1\nはﾌｧｲﾙではありません（")
                                      .arg(QDir::toNativeSeparators(backup))))
        << result.message.toStdString();
    EXPECT_EQ(Read(chosen), "OLD1 ? \r\n");
    EXPECT_TRUE(entry.Unchanged());
    EXPECT_EQ(Entries(), QStringList({"Dralo.SPC", "Dralo_SPC.BAK"}));
  }
}

TEST(SpcFileNames, BackupNameAndDialog) {
  // Only the last suffix is replaced: "my.contest.spc" gives "my.contest_SPC.BAK", in capitals
  // whatever the case of the chosen name.
  EXPECT_EQ(QFileInfo(SpcBackupPath("/tmp/x/Dralo.SPC")).fileName(), QStringLiteral("Dralo_SPC.BAK"));
  EXPECT_EQ(QFileInfo(SpcBackupPath("/tmp/x/my.contest.spc")).fileName(), QStringLiteral("my.contest_SPC.BAK"));
  EXPECT_EQ(SpcDefaultFileName(), QStringLiteral("Dralo.SPC"));
  EXPECT_EQ(SpcDialogTitle(), QStringLiteral("Dralo.SPCﾌｧｲﾙ作成"));
}

}  // namespace
