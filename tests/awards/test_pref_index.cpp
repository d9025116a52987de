// Per-prefecture indexes: row numbers and ranks, the two slot orders, and that a user
// sort of a definition list never makes a reader take the wrong row.
#include "AwardFixtures.h"
#include "AwardList.h"
#include "AwardSheet.h"
#include "AwardState.h"
#include "McsvFile.h"

#include <gtest/gtest.h>

namespace {

DefinitionStore StoreOf(DefinitionKind kind, std::initializer_list<const char *> lines) {
  DefinitionStore store(kind);
  for (const char *line : lines) store.rows.push_back(ParseDefinitionLine(S(line), store.rows.size()));
  IndexStore(store, false);
  return store;
}

std::vector<QString> Names(const DefinitionStore &store, int order, int prefecture) {
  std::vector<QString> names;
  for (const PrefIndexEntry &e : store.index.Slot(order, prefecture)->entries)
    names.push_back(store.rows[static_cast<size_t>(e.index)].name);
  return names;
}

TEST(PrefIndex, SlotsOrderByKeyAndByNumberNumerically) {
  const DefinitionStore store = StoreOf(DefinitionKind::RoadStation, {
                                                                         "RS13-10,ten,1301,x",
                                                                         "RS13-9,nine,1302,x",
                                                                         "RS13-9,nine again,1302,x",
                                                                         "RS13-11,eleven,13001A,x",
                                                                         "RS13-1234567,long,1303,x",
                                                                         "RS01-5,north,0101,x",
                                                                     });
  // Key order: 0101; then 1301, 1302 (twice, load order kept), 1303, 13001A (kind 2).
  std::vector<QString> rows;
  for (const McsvRow &r : store.rows) rows.push_back(r.name + "=" + r.row);
  EXPECT_EQ(rows, (std::vector<QString>{"north=0000000", "ten=0000001", "nine=0000002", "nine again=0000003",
                                        "long=0000004", "eleven=0000005"}));
  EXPECT_EQ(Names(store, ByKey, 13), (std::vector<QString>{"ten", "nine", "nine again", "long", "eleven"}));
  // 9 before 10 before 11 (padded to six digits); seven digits are not padded and the
  // equal rows keep the smaller row index first.
  EXPECT_EQ(Names(store, ByNumber, 13), (std::vector<QString>{"nine", "nine again", "ten", "eleven", "long"}));
  EXPECT_EQ(store.rows[3].sortNumBranch, QStringLiteral("00000001"));
  EXPECT_EQ(store.rows[0].sortKey, QStringLiteral("00000000"));
  EXPECT_EQ(store.index.Slot(ByKey, 13)->count, 5);
  EXPECT_EQ(store.index.Slot(ByKey, 0), nullptr);
  EXPECT_EQ(store.index.Slot(ByKey, 48), nullptr);
}

TEST(PrefIndex, ReindexingGivesTheSameNumbersAndClearingTwiceIsHarmless) {
  DefinitionSheetState state;
  state.awards = StoreOf(DefinitionKind::Award, {"PK-3,c,3103,x", "PK-1,a,3101,x", "PK-2,b,3102,x"});
  std::vector<QStringList> before;
  for (const McsvRow &r : state.awards.rows) before.push_back(McsvRowFields(r));
  IndexDefinitions(state, DefinitionKind::Award, false);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(McsvRowFields(state.awards.rows[i]), before[i]);
  EXPECT_EQ(state.awards.rows[0].row, QStringLiteral("00000000"));  // eight digits for awards
  ClearPrefectureIndexes(state, DefinitionKind::Award);
  ClearPrefectureIndexes(state, DefinitionKind::Award);
  ClearPrefectureIndexes(state, static_cast<DefinitionKind>(2));  // no such kind
  EXPECT_EQ(state.awards.index.Slot(ByKey, 31)->count, 0);
  EXPECT_TRUE(state.awards.index.Slot(ByNumber, 31)->entries.empty());
}

// Clicking the 番号 header sorts within each prefecture; the readers of the index put
// the rows back first, so they name the rows they indexed.
TEST(PrefIndex, ReadersAreRightAfterTheListWasSortedByAnotherColumn) {
  DefinitionSheetState state;
  state.awards =
      StoreOf(DefinitionKind::Award, {"PK-0003,c,3101,x", "PK-0001,a,3102,x", "PK-0002,b,3103,x", "PK-0009,z,1301,x"});
  state.awards.sortColumn = 6;  // list column of 番号
  ASSERT_TRUE(ResortAwardList(state));
  std::vector<QString> shown;
  for (const McsvRow &r : state.awards.rows) shown.push_back(r.name);
  EXPECT_EQ(shown, (std::vector<QString>{"z", "a", "b", "c"}));  // prefecture first, then the number text

  // The look-up finds place 3 of code 3101 as "c", not the row now at its old index.
  PlaceLookup lookup(state.awards);
  const int i = lookup.FindDefinitionRow(31, 3, "3101");
  ASSERT_GE(i, 0);
  EXPECT_EQ(state.awards.rows[static_cast<size_t>(i)].name, QStringLiteral("c"));

  // Unworked places after another sort by 名称 descending order of the file.
  state.awards.sortColumn = 1;
  ResortAwardList(state);
  state.awards.rows[0].worked = 1;  // "z" of prefecture 13 (rows now 13 first)
  for (McsvRow &r : state.awards.rows)
    if (r.name == "b") r.worked = 1;
  AwardListOptions options;
  options.showAddress = false;
  AppendUnworkedPlaces(state, 31, options);
  EXPECT_EQ(state.unworkedAwardText, S("PK-003  c                                           3101     ----/--/--\r\n"
                                       "PK-001  a                                           3102     ----/--/--\r\n"));

  // Resetting the worked flags of a prefecture reaches exactly its rows.
  state.awards.sortColumn = 6;
  ResortAwardList(state);
  NotOperatedChoice choice;
  choice.byEdit = true;
  choice.prefecturePattern = "31*";
  ResetWorkedFlags(state, choice);
  for (const McsvRow &r : state.awards.rows) EXPECT_EQ(r.worked, r.name == "z" ? 1 : 0) << r.name.toStdString();
}

}  // namespace
