// QSO rows of a fuzz input: one line per row, TAB between the columns of kFuzzColumns;
// NUM and the display number are the row's number. The texts are taken as bytes, so a
// row may hold anything a damaged logbook or cache could give the store.
#pragma once

#include "FuzzUtil.h"
#include "QsoList.h"

#include <QString>
#include <array>

inline constexpr std::array<int, 12> kFuzzColumns = {DATE2, TIME2, CALLS, FREQ, MODE, RMK1,
                                                     RMK2,  NAME,  EXTR,  QSOS, CODE, QTH};
inline constexpr int kFuzzMaxRows = 200;

inline void FillFuzzStore(QsoList &store, std::string_view text) {
  store.Clear();
  int number = 0;
  for (std::string_view line : SplitBy(text, '\n')) {
    if (number >= kFuzzMaxRows) break;
    if (line.empty()) continue;
    ++number;
    const std::string no = QString::asprintf("%7d", number).toStdString();
    QsoRow &row = store.AddRow(no);
    row.SetColumn(NUM, no);
    const std::vector<std::string_view> fields = SplitBy(line, '\t');
    for (size_t i = 0; i < fields.size() && i < kFuzzColumns.size(); ++i) row.SetColumn(kFuzzColumns[i], fields[i]);
  }
}
