/*
 * Tests lookups and filtering on an in-memory table of four records. LookupFieldText filters the
 * table, returns a named field of the first match as CP932 bytes, and must leave the table
 * unfiltered with all its records whatever happens, thrown errors included. FilterRecordsInto
 * filters a work table and copies the matches into a result, each call starting again from the
 * whole source.
 */
#include "Cp932.h"
#include "MemTable.h"
#include "TableLookup.h"

#include <gtest/gtest.h>

namespace {

// The second record's CODE is empty, so a filter on '' finds it. The third's QTH holds a literal
// '*' for the NOT LIKE filter to exclude.
void FillMaster(MemTable &table) {
  table.SetFieldDefs({{"CODE", 'C', 6}, {"QTH", 'C', 28}, {"NUM", 'C', 10}});
  table.CreateDataSet();
  table.AppendRecord({QString("3115"), QString::fromUtf8("京都府京都市"), QString("      1")});
  table.AppendRecord({QString(""), QString::fromUtf8("空コード"), QString("      2")});
  table.AppendRecord({QString("3116"), QString::fromUtf8("京都府*郡"), QString("      3")});
  table.AppendRecord({QString("1001"), QString::fromUtf8("札幌市"), QString("      4")});
}

TEST(LookupFieldText, ReturnsTheFieldOfTheFirstMatchAndLeavesNoFilter) {
  MemTable master;
  FillMaster(master);
  const struct {
    const char *filter;
    const char *field;
    const char *expected;  // UTF-8
  } cases[] = {
      {"CODE = '3115'", "QTH", "京都府京都市"},
      {"CODE = ''", "QTH", "空コード"},
      {"CODE LIKE '31%'", "NUM", "      1"},
      {"CODE = '9999'", "QTH", ""},
      {"CODE = '3115'", "", ""},
      {"", "QTH", ""},
  };
  // A LIKE matching two records returns the first in table order. No match, an empty field name or
  // an empty filter give empty text.
  for (const auto &k : cases) {
    EXPECT_EQ(LookupFieldText(&master, std::string_view(k.filter), std::string_view(k.field)),
              Cp932Encode(QString::fromUtf8(k.expected)))
        << k.filter;
    EXPECT_FALSE(master.Filtered());
    EXPECT_TRUE(master.Filter().isEmpty());
    EXPECT_EQ(master.RecordCount(), 4);
  }
}

TEST(LookupFieldText, MissingOrClosedTableGivesEmptyAndBadInputRaises) {
  // A null table, or one that never had a data set, gives empty text without throwing.
  EXPECT_EQ(LookupFieldText(nullptr, QString("CODE = '1'"), QString("QTH")), "");
  MemTable closed;
  EXPECT_EQ(LookupFieldText(&closed, QString("CODE = '1'"), QString("QTH")), "");

  MemTable master;
  FillMaster(master);
  // An unfinished filter and an unknown field both raise MemTableError, and the filter is still
  // cleared afterwards.
  EXPECT_THROW(LookupFieldText(&master, QString("CODE = "), QString("QTH")), MemTableError);
  EXPECT_THROW(LookupFieldText(&master, QString("CODE = '3115'"), QString("NOSUCH")), MemTableError);
  EXPECT_FALSE(master.Filtered());
  EXPECT_TRUE(master.Filter().isEmpty());
}

TEST(FilterRecordsInto, EachFilterStartsFromTheWholeSource) {
  MemTable master, work, result;
  FillMaster(master);
  QString error;

  ASSERT_TRUE(
      FilterRecordsInto(master, work, result, QString::fromUtf8("CODE LIKE '31%' AND NOT (QTH LIKE '%*%')"), &error))
      << error.toStdString();
  ASSERT_EQ(result.RecordCount(), 1);
  EXPECT_EQ(result.TextAt(0, 0), "3115");
  // The work table ends unfiltered with all four records, so the next call starts from the whole
  // set.
  EXPECT_FALSE(work.Filtered());
  EXPECT_EQ(work.RecordCount(), 4);

  ASSERT_TRUE(FilterRecordsInto(master, work, result, "CODE = '1001' OR CODE = '3116'", &error));
  ASSERT_EQ(result.RecordCount(), 2);
  EXPECT_EQ(result.TextAt(0, 0), "3116");  // in the order of the master
  EXPECT_EQ(result.TextAt(1, 0), "1001");

  ASSERT_TRUE(FilterRecordsInto(master, work, result, "CODE = 'none'", &error));
  EXPECT_EQ(result.RecordCount(), 0);
  // An empty result keeps the three field definitions.
  EXPECT_EQ(result.FieldDefs().size(), 3u);

  // A filter that does not parse leaves the last result as it was.
  ASSERT_TRUE(FilterRecordsInto(master, work, result, "CODE = '3115'", &error));
  // The unclosed quote fails to parse, and the one match of the previous call stays in result.
  EXPECT_FALSE(FilterRecordsInto(master, work, result, "CODE = '3115", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(result.RecordCount(), 1);
  EXPECT_FALSE(FilterRecordsInto(master, work, result, "NOSUCH = '1'", &error));
  EXPECT_EQ(result.RecordCount(), 1);
  EXPECT_FALSE(work.Filtered());
}

}  // namespace
