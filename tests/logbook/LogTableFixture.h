// A small imported-logbook table for the query tests: the fields of the logbook in the
// order the import gives them, rows written as field -> text (missing fields null).
#pragma once

#include "MemTable.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <vector>

inline const std::vector<QString> &LogTableFieldNames() {
  static const std::vector<QString> names = {"CALLS", "IGN",   "DATE", "TIME",  "CODE",  "GL",    "QSL",
                                             "FLAG",  "HIS",   "MY",   "FREQ",  "MODE",  "NAME",  "QTH",
                                             "RMK1",  "RMK2",  "NUM",  "DATE2", "TIME2", "INDX1", "INDX2",
                                             "INDX3", "FREQ2", "EXTR", "QSOS",  "CLAS",  "RMK1U", "RMK2U"};
  return names;
}

using FixtureRow = std::map<QString, QString>;

// Fills `table` with the given field order and rows. RMK1U / RMK2U are derived from
// RMK1 / RMK2 (ASCII upper case is all the fixtures need) unless given.
inline void FillLogTable(MemTable &table, const std::vector<QString> &fieldNames, const std::vector<FixtureRow> &rows) {
  std::vector<MemField> defs;
  for (const QString &name : fieldNames) defs.push_back({name, 'C', 0});
  table.SetFieldDefs(defs);
  table.CreateDataSet();
  for (FixtureRow row : rows) {
    if (!row.count("RMK1U") && row.count("RMK1")) row["RMK1U"] = row["RMK1"].toUpper();
    if (!row.count("RMK2U") && row.count("RMK2")) row["RMK2U"] = row["RMK2"].toUpper();
    std::vector<QVariant> values;
    for (const QString &name : fieldNames) {
      auto it = row.find(name);
      values.push_back(it == row.end() ? QVariant() : QVariant(it->second));
    }
    table.AppendRecord(values);
  }
}

inline void FillLogTable(MemTable &table, const std::vector<FixtureRow> &rows) {
  FillLogTable(table, LogTableFieldNames(), rows);
}
