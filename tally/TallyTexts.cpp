#include "TallyTexts.h"

#include "Cp932.h"
#include "TallyItem.h"

std::string ShiftJisText(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

std::string TallyProgressStatus(int row, int rows, int step) {
  static const std::string head = ShiftJisText(" 集計中...  %8d／%-8d   しばらくお待ちください  ( ");
  return Format(head.c_str(), row, rows) + Format("%d/4 )", step);
}

std::string TallyDoneStatus(int qsoRows, int dailyRows) {
  static const std::string format = ShiftJisText(" 集計完了   %8d／%-8d    運用地別日計 %-6d");
  return Format(format.c_str(), qsoRows, qsoRows, dailyRows);
}
