/*
 * Tests the replace feature of the log list, with rows held as CP932 bytes. Fill builds a numbered
 * store, MarkReplaceTargets checks the rows whose target column matches the old text, and
 * ReplaceMarkedRows then rewrites the checked rows. Its confirm hook answers the question, and it
 * reports a count, a status and any warning. A table-driven suite runs mark then replace for each
 * case, and the expected texts are decoded back and compared as UTF-8. Smaller tests cover the
 * helper functions for target column, button state, status texts and limits. A fixture with a
 * temporary program folder drives RunReplace through the logbook backup and its refusals.
 */
#include "QsoReplace.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "MemTable.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "QsoListView.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every case is written in UTF-8 but the store compares CP932 bytes, so old, new and row texts all
// pass through here before they reach the replace functions.
std::string Sjis(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

// Only Invalidate is counted, because the suite checks that a run redraws the view once when rows
// changed and not at all when it refused.
struct CountingView : QsoListView {
  int invalidates = 0;
  void SetItemCount(int) override {}
  void Invalidate() override { ++invalidates; }
  void Refresh() override {}
};

// A store whose rows hold the given texts (UTF-8) in one column, numbered 1, 2, ...
void Fill(QsoList &store, int column, const std::vector<const char *> &texts) {
  // n is pre-incremented, so the first row gets "      1" both as display number and in NUM,
  // matching the "%7d" form the store uses.
  int n = 0;
  for (const char *text : texts) {
    char num[16];
    std::snprintf(num, sizeof num, "%7d", ++n);
    QsoRow &row = store.AddRow(num);
    row.SetColumn(NUM, num);
    row.SetColumn(column, Sjis(text));
  }
}

// One character per row in row order, '1' for a checked row, so "101" means rows 0 and 2 are
// marked.
std::string Marks(const QsoList &store) {
  std::string marks;
  for (int i = 0; i < store.Count(); ++i) marks += store.IsChecked(i) ? '1' : '0';
  return marks;
}

// Decoded back from CP932 so the checks compare characters, not bytes, against the UTF-8
// expectations.
std::vector<QString> Texts(const QsoList &store, int column) {
  std::vector<QString> texts;
  for (int i = 0; i < store.Count(); ++i) texts.push_back(Cp932Decode(store.GetRow(i).ColumnView(column)));
  return texts;
}

std::vector<QString> Utf8(const std::vector<const char *> &texts) {
  std::vector<QString> out;
  for (const char *text : texts) out.push_back(QString::fromUtf8(text));
  return out;
}

// Whole-column mode with the column taken from the combo item. By the column test below, item 4 is
// FREQ, 5 MODE, 8 QSL and 9 NAME, while -1 or 11 choose no column.
ReplaceOptions FullMatch(int item) {
  ReplaceOptions options;
  options.wholeColumn = true;
  options.anyColumn = true;
  options.columnItem = item;
  return options;
}

// Partial mode ignores the combo: the target is Remarks1 or Remarks2 as remarks1 says, which the
// column test checks with item 9 set.
ReplaceOptions Partial(bool remarks1 = true) {
  ReplaceOptions options;
  options.wholeColumn = false;
  options.placeRemarks1 = remarks1;
  return options;
}

// Cut tail is built on item 4, the frequency column, the only full-match setting for which
// CutTailOffered is true.
ReplaceOptions CutTail() {
  ReplaceOptions options = FullMatch(4);
  options.cutTail = true;
  return options;
}

// Default options apart from the remarks flag, so anyColumn stays off and the place Remarks column
// is the target.
ReplaceOptions PlaceRemarks(bool remarks1) {
  ReplaceOptions options;  // full-match mode, place Remarks column
  options.placeRemarks1 = remarks1;
  return options;
}

// marks is the expected check pattern after marking, and after is the expected column texts once
// the run ends, warnings included.
struct ReplaceCase {
  const char *name;
  ReplaceOptions options;
  int column;  // where the rows hold their texts
  std::vector<const char *> texts;
  const char *oldText;
  const char *newText;
  bool matchEmpty;  // as while "置換文字列ｾｯﾄ" marks
  const char *marks;
  std::vector<const char *> after;
  const char *warning;  // "" = none
};

// Each entry runs the same mark-then-replace path. Entries with a warning expect their texts
// unchanged even though rows were marked, as in ShortColumnRefusesFullWidth with marks "101".
const ReplaceCase kCases[] = {
    {"FullMatchTakesOnlyTheWholeColumn",
     FullMatch(4),
     FREQ,
     {"7", "7.025", "17"},
     "7",
     "7.1",
     false,
     "100",
     {"7.1", "7.025", "17"},
     ""},
    {"PartialReplacesTheFirstOccurrenceOnly",
     Partial(),
     RMK1,
     {"xABABy", "AB", "zz"},
     "AB",
     "C",
     false,
     "110",
     {"xCABy", "C", "zz"},
     ""},
    {"PartialKanjiKeepsTheRestOfTheText",
     Partial(),
     RMK1,
     {"岡山県岡山市", "倉敷市"},
     "岡山",
     "倉敷",
     false,
     "10",
     {"倉敷県岡山市", "倉敷市"},
     ""},
    {"PartialOnRemarks2",
     Partial(false),
     RMK2,
     {"JCC1001", "JCG1001"},
     "JCC",
     "JCG",
     false,
     "10",
     {"JCG1001", "JCG1001"},
     ""},
    {"EmptyOldTextTypedMarksNothing", Partial(), RMK1, {"", "abc"}, "", "X", false, "00", {"", "abc"}, ""},
    {"SetOnAnEmptyColumnMarksTheEmptyRows",
     PlaceRemarks(false),
     RMK2,
     {"", "abc", ""},
     "",
     "NEW",
     true,
     "101",
     {"NEW", "abc", "NEW"},
     ""},
    {"HalfWidthKanaWholeColumn",
     PlaceRemarks(true),
     RMK1,
     {"ｱｲｳ", "ｱｲ", "ｶｷ"},
     "ｱｲ",
     "ｻｼ",
     false,
     "010",
     {"ｱｲｳ", "ｻｼ", "ｶｷ"},
     ""},
    {"HalfWidthKanaPartial", Partial(), RMK1, {"ｱｲｳ", "ｱｲ", "ｶｷ"}, "ｱｲ", "ﾀ", false, "110", {"ﾀｳ", "ﾀ", "ｶｷ"}, ""},
    // "ア" is 0x83 0x41: its second byte is the letter A.
    {"LetterInsideAKatakanaDoesNotMatch", Partial(), RMK1, {"アイ", "BAD"}, "A", "X", false, "01", {"アイ", "BXD"}, ""},
    // "日本" is 93 FA 96 7B; "坙" is FA 96, the bytes across the two characters.
    {"KanjiAcrossTwoCharactersDoesNotMatch",
     Partial(),
     RMK1,
     {"日本", "坙"},
     "坙",
     "X",
     false,
     "01",
     {"日本", "X"},
     ""},
    // "表" is 95 5C; its second byte is the backslash.
    {"BackslashInsideAKanjiDoesNotMatch", Partial(), RMK1, {"表", "a\\b"}, "\\", "/", false, "01", {"表", "a/b"}, ""},
    {"ShortColumnRefusesFullWidth",
     FullMatch(8),
     QSL,
     {"J", "N", "J"},
     "J",
     "Ｊ",
     false,
     "101",
     {"J", "N", "J"},
     "全角文字は利用できません"},
    {"ShortColumnUpperCasesAndKeepsHalfWidthKana",
     FullMatch(5),
     MODE,
     {"SSB", "CW", "SSB"},
     "SSB",
     "cwｶ",
     false,
     "101",
     {"CWｶ", "CW", "CWｶ"},
     ""},
    {"QslTakesThreeAndKeepsTwo", FullMatch(8), QSL, {"J"}, "J", "ABC", false, "1", {"AB"}, ""},
    {"QslOverItsLimit", FullMatch(8), QSL, {"J"}, "J", "ABCD", false, "1", {"J"}, "制限長さを超えています (MAX=3)"},
    {"NameOverTheLogbookField",
     FullMatch(9),
     NAME,
     {"山田"},
     "山田",
     "ABCDEFGHIJKLM",
     false,
     "1",
     {"山田"},
     "制限長さを超えています (MAX=12)"},
    {"CutTailCutsTheFrequencyAfterThePrefix",
     CutTail(),
     FREQ,
     {"7.025", "7.0", "14.0"},
     "7.0",
     "7.0",
     false,
     "110",
     {"7.0", "7.0", "14.0"},
     ""},
    {"NoColumnChosenMarksAndReplacesNothing",
     FullMatch(-1),
     NUM,
     {"      1", "      2"},
     "      1",
     "9",
     false,
     "00",
     {"      1", "      2"},
     "置換する列が選ばれていません。"},
};

class ReplaceScenario : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceScenario, MarksThenReplaces) {
  const ReplaceCase &c = GetParam();
  CountingView view;
  QsoList store(&view);
  Fill(store, c.column, c.texts);

  // The returned count must equal the number of '1's in marks, so "110" expects 2.
  const int count = MarkReplaceTargets(store, c.options, Sjis(c.oldText), c.matchEmpty);
  EXPECT_EQ(Marks(store), c.marks);
  EXPECT_EQ(count, static_cast<int>(std::count(c.marks, c.marks + std::strlen(c.marks), '1')));

  // asked stays -1 unless the confirm hook runs, which lets the success branch prove the question
  // was put.
  int asked = -1;
  ReplaceRunHooks hooks;
  hooks.confirm = [&](const QString &question) {
    asked = count;
    // The question must quote the marked count as "(n 件)", e.g. "(2 件)" for
    // PartialReplacesTheFirstOccurrenceOnly.
    EXPECT_TRUE(question.contains(QStringLiteral("(%1 件)").arg(count))) << question.toStdString();
    return true;
  };
  const ReplaceRunResult result = ReplaceMarkedRows(store, c.options, Sjis(c.oldText), Sjis(c.newText), {}, hooks);
  EXPECT_EQ(Texts(store, c.column), Utf8(c.after));
  EXPECT_EQ(result.warning, QString::fromUtf8(c.warning));
  EXPECT_EQ(Marks(store), c.marks) << "the run leaves the marks as they were";
  // A non-empty warning means a refusal: status repeats the warning, no row changes and the view
  // is never invalidated.
  if (*c.warning) {
    EXPECT_EQ(result.status, QString::fromUtf8(c.warning));
    EXPECT_EQ(result.changed, 0);
    EXPECT_EQ(view.invalidates, 0);
  } else {
    EXPECT_EQ(asked, count);
    EXPECT_EQ(result.changed, count);
    // A run over zero marked rows, such as EmptyOldTextTypedMarksNothing, must not invalidate the
    // view.
    EXPECT_EQ(view.invalidates, count > 0 ? 1 : 0);
  }
}

// Each case is reported under its name field, so those names have to stay unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(Table, ReplaceScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReplaceCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(QsoReplace, TargetColumnOfEveryComboItemAndThePlaceRemarks) {
  const int expected[] = {RMK1, RMK2, HIS, MY, FREQ, MODE, CODE, GL, QSL, NAME, QTH};
  // Items 0 to 10 map in combo order onto the eleven columns listed in expected.
  for (int item = 0; item < 11; ++item) EXPECT_EQ(ReplaceTargetColumn(FullMatch(item)), expected[item]) << item;
  EXPECT_EQ(ReplaceTargetColumn(FullMatch(-1)), -1);
  EXPECT_EQ(ReplaceTargetColumn(FullMatch(11)), -1);
  // Outside "任意列を置換" or in partial mode the place Remarks column counts, whatever the combo says.
  ReplaceOptions options = FullMatch(-1);
  options.anyColumn = false;
  options.placeRemarks1 = false;
  EXPECT_EQ(ReplaceTargetColumn(options), RMK2);
  options = Partial(true);
  options.anyColumn = true;
  options.columnItem = 9;
  EXPECT_EQ(ReplaceTargetColumn(options), RMK1);
}

TEST(QsoReplace, TheRunReplacesTheRowsMarkedWhenItWasAskedFor) {
  QsoList store(nullptr);
  Fill(store, RMK1, {"JCC1001", "JCC1001", "JCC1002"});
  const ReplaceOptions options = PlaceRemarks(true);
  ASSERT_EQ(MarkReplaceTargets(store, options, "JCC1001", false), 2);
  ReplaceRunHooks hooks;
  // A "全選択解除" and a marking of other rows while the question is shown.
  hooks.confirm = [&](const QString &) {
    // Rows 0 and 1 are unmarked inside the question, yet both are still replaced, so the run works
    // on the marks as they stood when it asked.
    UncheckAllRows(store);
    store.Check(2);
    return true;
  };
  const ReplaceRunResult result = ReplaceMarkedRows(store, options, "JCC1001", "JCC1003", {}, hooks);
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(Texts(store, RMK1), Utf8({"JCC1003", "JCC1003", "JCC1002"}));
}

TEST(QsoReplace, RowsNoLongerHoldingTheOldTextArePassedOverAndStayMarked) {
  QsoList store(nullptr);
  Fill(store, RMK1, {"JCC1001", "JCC1001"});
  const ReplaceOptions options = PlaceRemarks(true);
  MarkReplaceTargets(store, options, "JCC1001", false);
  EXPECT_EQ(ReplaceMarkedRows(store, options, "JCC1001", "JCC1003").changed, 2);
  // The rows are still marked but now hold JCC1003, so the second run counts both as passed over,
  // changes none and leaves the marks "11".
  const ReplaceRunResult again = ReplaceMarkedRows(store, options, "JCC1001", "JCC1004");
  EXPECT_EQ(again.changed, 0);
  EXPECT_EQ(again.passedOver, 2);
  EXPECT_EQ(Marks(store), "11");
  UncheckAllRows(store);
  // With nothing marked no row changes, even though both rows hold the old text.
  EXPECT_EQ(ReplaceMarkedRows(store, options, "JCC1003", "JCC1004").changed, 0);
}

TEST(QsoReplace, PartialModeCutsAtTheRemarksLimitOnACharacterBoundary) {
  QsoList store(nullptr);
  // "AB" and 24 kanji: 50 bytes.
  Fill(store, RMK1, {"AB岡山県岡山市北区岡山県岡山市北区岡山県岡山市北区"});
  const ReplaceOptions options = Partial();
  MarkReplaceTargets(store, options, "AB", false);
  ReplaceFieldLimits limits;
  limits.rmk1 = 54;
  // "ABCDEFG" and 48 bytes make 55: the last kanji would straddle byte 54, so it goes.
  ReplaceMarkedRows(store, options, "AB", "ABCDEFG", limits);
  const std::string_view text = store.GetRow(0).ColumnView(RMK1);
  // 53 bytes are "ABCDEFG" (7) plus 23 two-byte kanji (46), one byte short of the 54 limit.
  EXPECT_EQ(text.size(), 53u);
  EXPECT_EQ(Cp932Decode(text), QString::fromUtf8("ABCDEFG岡山県岡山市北区岡山県岡山市北区岡山県岡山市北"));
}

TEST(QsoReplace, MarkingWithCheckedFirstBringsTheMarkedRowsUp) {
  QsoList store(nullptr);
  Fill(store, RMK1, {"a", "X", "b", "X"});
  store.SetCheckedFirst(true);
  EXPECT_EQ(MarkReplaceTargets(store, PlaceRemarks(true), "X", false), 2);
  // With checked-first set, marking also reorders the rows: both "X" rows move to the top and the
  // others keep their order "a", "b".
  EXPECT_EQ(Marks(store), "1100");
  EXPECT_EQ(Texts(store, RMK1), Utf8({"X", "X", "a", "b"}));
}

TEST(QsoReplace, ButtonStatusAndLabelTexts) {
  ReplaceOptions options;
  // The button needs at least one marked row, differing texts and inhibit off, unless cut tail is
  // set.
  EXPECT_FALSE(ReplaceButtonEnabled(0, "a", "b", options));
  EXPECT_TRUE(ReplaceButtonEnabled(1, "a", "b", options));
  EXPECT_FALSE(ReplaceButtonEnabled(1, "a", "a", options));
  options.inhibit = true;
  EXPECT_FALSE(ReplaceButtonEnabled(1, "a", "b", options));
  options.cutTail = true;  // the cut tail writes the old text itself
  EXPECT_TRUE(ReplaceButtonEnabled(1, "7.0", "7.0", options));

  // The target count is appended to the given status, and a hint follows when no column is chosen.
  EXPECT_EQ(ReplaceTargetStatus(QStringLiteral(" 集計完了"), 3, PlaceRemarks(true)),
            QStringLiteral(" 集計完了   置換対象件数 3"));
  EXPECT_EQ(ReplaceTargetStatus(QString(), 0, FullMatch(-1)),
            QStringLiteral("   置換対象件数 0   (置換する列が選ばれていません)"));

  EXPECT_EQ(ReformatTargetLabel(false, true, 1), QStringLiteral("Remarks2整形"));
  EXPECT_EQ(ReformatTargetLabel(false, false, 0), QStringLiteral("Remarks1整形"));
  EXPECT_EQ(ReformatTargetLabel(true, true, 0), QStringLiteral("Remarks2整形"));
  EXPECT_EQ(ReformatTargetLabel(true, false, 1), QStringLiteral("Remarks1整形"));

  EXPECT_TRUE(CutTailOffered(FullMatch(4)));
  EXPECT_FALSE(CutTailOffered(FullMatch(5)));
  ReplaceOptions partialFreq = FullMatch(4);
  partialFreq.wholeColumn = false;
  EXPECT_FALSE(CutTailOffered(partialFreq));

  // The cases cover a plain point, a point near the bottom-right of a 1920×1040 screen that comes
  // back as (1720, 840), and a point above the top that comes back as (20, 20).
  EXPECT_EQ(ReplaceConfirmPosition({100, 50}, {300, 20}, {1920, 1040}), QPoint(250, 170));
  EXPECT_EQ(ReplaceConfirmPosition({1800, 1000}, {300, 20}, {1920, 1040}), QPoint(1720, 840));
  EXPECT_EQ(ReplaceConfirmPosition({0, -200}, {100, 0}, {1920, 1040}), QPoint(20, 20));
}

TEST(QsoReplace, SourceTextAndClearing) {
  QsoList store(nullptr);
  Fill(store, RMK2, {"JCC1001"});
  store.EditRow(0).SetColumn(RMK1, "R1");
  store.EditRow(0).SetAwardKey(330001);
  store.Check(0);
  // The source text follows the place Remarks flag, and with no column chosen it is empty.
  EXPECT_EQ(ReplaceSourceText(store.GetRow(0), PlaceRemarks(false)), "JCC1001");
  EXPECT_EQ(ReplaceSourceText(store.GetRow(0), PlaceRemarks(true)), "R1");
  EXPECT_EQ(ReplaceSourceText(store.GetRow(0), FullMatch(-1)), "");
  // Clearing removes both the check mark and the award key of every row.
  ClearMarksAndAwardKeys(store);
  EXPECT_FALSE(store.IsChecked(0));
  EXPECT_EQ(store.GetRow(0).AwardKey(), 0);
}

TEST(QsoReplace, LimitsFollowTheImportedLogbookFields) {
  const ReplaceFieldLimits limits = ReplaceLimitsFromFields(
      {{QStringLiteral("CALLS"), 'C', 12}, {QStringLiteral("rmk1"), 'C', 40}, {QStringLiteral("NAME"), 'C', 20}});
  // The lower-case field name "rmk1" still sets the Remarks1 limit to 40. Remarks2, absent from
  // the list, keeps 54, and CODE is 6 whatever the fields say.
  EXPECT_EQ(limits.rmk1, 40);
  EXPECT_EQ(limits.name, 20);
  EXPECT_EQ(limits.rmk2, 54);
  EXPECT_EQ(ReplaceColumnLimit(CODE, limits), 6);
  EXPECT_EQ(ReplaceColumnLimit(NUM, limits), 0);
}

// "置換" with the program folder of a test: the backup of the logbook copy, the refusals
// and the texts that say what was (and was not) changed.
class RunReplaceTest : public ::testing::Test {
 protected:
  // SetUp creates the data folder but no logbook copy, so each test decides whether the copy
  // exists. Row 0 ends up marked for JCC1001.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    QDir().mkpath(dir_.filePath("KESTOVA_DATA"));
    Fill(store_, RMK1, {"JCC1001", "JCC1002"});
    MarkReplaceTargets(store_, options_, "JCC1001", false);
  }
  // The program folder is reset so later tests keep no path into the directory dir_ removes.
  void TearDown() override { ProgramFolder::Set(QString()); }

  static void Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray Read(const QString &path) {
    QFile file(path);
    // A missing file reads as "<missing>", so a comparison against expected contents fails instead
    // of passing as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QString Logbook() const { return dir_.filePath("KESTOVA_DATA/HAMLOG.hdb"); }
  QString Backup() const { return dir_.filePath("KESTOVA_DATA/KESTOVA_BAK/HAMLOG.hdb"); }

  QTemporaryDir dir_;
  QsoList store_{nullptr};
  ReplaceOptions options_ = PlaceRemarks(true);
};

TEST_F(RunReplaceTest, AMissingLogbookCopyStopsTheReplace) {
  bool backupDone = false;
  // With no logbook copy the backup fails, so the run stops before any row changes and backupDone
  // stays false.
  const ReplaceRunResult result = RunReplace(store_, options_, "JCC1001", "JCC1003", false, backupDone);
  EXPECT_FALSE(result.ran);
  EXPECT_FALSE(backupDone);
  EXPECT_EQ(result.status, QStringLiteral(" 「KESTOVA_DATA\\HAMLOG.hdb」バックアップ失敗のため置換を中止しました。"));
  EXPECT_EQ(Texts(store_, RMK1), Utf8({"JCC1001", "JCC1002"}));
}

TEST_F(RunReplaceTest, OneBackupPerLoadAndTheLogbookCopyIsNeverWritten) {
  Write(Logbook(), "first");
  bool backupDone = false;
  // backupDone is passed by reference between runs. The first run copies the logbook to the backup
  // folder and sets it, and the second run sees it set and makes no new copy.
  ReplaceRunResult result = RunReplace(store_, options_, "JCC1001", "JCC1003", false, backupDone);
  EXPECT_TRUE(result.ran);
  EXPECT_TRUE(backupDone);
  EXPECT_EQ(Read(Backup()), "first");
  EXPECT_EQ(result.status,
            QStringLiteral(" 置換終了   件数 1   (交信ﾃﾞｰﾀｰ一覧の行だけを変更しました。ﾛｸﾞﾌｧｲﾙには書き込んでいません。"
                           "再集計するとﾛｸﾞを読み直すため、置換は元に戻ります)"));
  // The replace changes only the list rows, and the logbook copy keeps its contents after both
  // runs.
  EXPECT_EQ(Read(Logbook()), "first");

  Write(Logbook(), "second");
  MarkReplaceTargets(store_, options_, "JCC1003", false);
  result = RunReplace(store_, options_, "JCC1003", "JCC1004", false, backupDone);
  EXPECT_EQ(result.changed, 1);
  EXPECT_EQ(Read(Backup()), "first") << "no second backup until the next load";
  EXPECT_EQ(Read(Logbook()), "second");
}

TEST_F(RunReplaceTest, RefusalsAndCancelChangeNothing) {
  Write(Logbook(), "log");
  bool backupDone = false;
  ReplaceOptions inhibit = options_;
  inhibit.inhibit = true;
  // Inhibit, a true fifth argument and a missing column each refuse before any backup, so
  // backupDone stays false and no backup file appears.
  EXPECT_FALSE(RunReplace(store_, inhibit, "JCC1001", "X", false, backupDone).ran);
  EXPECT_FALSE(RunReplace(store_, options_, "JCC1001", "X", true, backupDone).ran);
  const ReplaceRunResult noColumn = RunReplace(store_, FullMatch(-1), "JCC1001", "X", false, backupDone);
  EXPECT_EQ(noColumn.warning, QStringLiteral("置換する列が選ばれていません。"));
  EXPECT_FALSE(backupDone);
  EXPECT_FALSE(QFile::exists(Backup()));

  ReplaceRunHooks cancel;
  cancel.confirm = [](const QString &) { return false; };
  // A false answer from confirm stops the run with its own status and leaves both rows as they
  // were.
  const ReplaceRunResult cancelled = RunReplace(store_, options_, "JCC1001", "X", false, backupDone, {}, cancel);
  EXPECT_FALSE(cancelled.ran);
  EXPECT_EQ(cancelled.status, QStringLiteral(" 置換を中止しました"));
  EXPECT_EQ(Texts(store_, RMK1), Utf8({"JCC1001", "JCC1002"}));
}

}  // namespace
