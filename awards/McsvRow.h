// One award or road-station definition row, as the definition lists show it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

struct McsvRow {
  int64_t worked = 0;     // 0 or 1: a QSO of the last tally was found for the place
  QString awardRef;       // the award reference ("アワード" column)
  QString name;           // 0 名称
  QString code;           // 1 Code
  QString place;          // 2 所在地
  QString row;            // 3 Row
  QString key;            // 4 Key: begins with the two-digit prefecture number
  QString number;         // 5 番号
  QString branch;         // 6 枝番
  QString sortKey;        // 7 Sort Key
  QString sortNumBranch;  // 8 Sort 番枝

  // List columns the program sorts by: `Row` (the rows in their order of numbering, the
  // file's order within a `Key`) and `Key`.
  static constexpr int kRowColumn = 4;
  static constexpr int kKeyColumn = 5;
  // Column i of the definition lists: 0 = award reference, 1..9 = the nine fields.
  const QString &Column(int i) const {
    switch (i) {
      case 0:
        return awardRef;
      case 1:
        return name;
      case 2:
        return code;
      case 3:
        return place;
      case 4:
        return row;
      case 5:
        return key;
      case 6:
        return number;
      case 7:
        return branch;
      case 8:
        return sortKey;
      default:
        return sortNumBranch;
    }
  }
  QString &Column(int i) { return const_cast<QString &>(static_cast<const McsvRow &>(*this).Column(i)); }
};

inline constexpr int McsvListColumnCount = 10;

// The ten list columns in order, as the start-up cache writes a row ("LV004.dat",
// "LV005.dat"); `worked` is not kept.
inline QStringList McsvRowFields(const McsvRow &row) {
  QStringList fields;
  for (int i = 0; i < McsvListColumnCount; ++i) fields << row.Column(i);
  return fields;
}

// A row from cached fields: missing fields empty, further ones ignored, not worked.
inline McsvRow McsvRowFromFields(const QStringList &fields) {
  McsvRow row;
  for (int i = 0; i < McsvListColumnCount && i < fields.size(); ++i) row.Column(i) = fields[i];
  return row;
}
