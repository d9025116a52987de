#include "TallyTexts.h"

#include "Cp932.h"
#include "TallyItem.h"

std::string ShiftJisText(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

std::string TallyProgressStatus(int row, int rows, int step) {
  static const std::string head = ShiftJisText(" 集計中...  %8d／%-8d   しばらくお待ちください  ( ");
  return Format(head.c_str(), row, rows) + Format("%d/4 )", step);
}

QString TallyClosingText(const TallyClosing &closing, TallyStage stage) {
  // The three words are equally wide (ten bytes in Shift-JIS), so the counts stay in
  // their columns whatever the stage.
  QString word;
  switch (stage) {
    case TallyStage::Counted:
      word = QStringLiteral("集計完了  ");
      break;
    case TallyStage::SheetsBuilding:
      word = QStringLiteral("集計表作成");
      break;
    case TallyStage::AllDone:
      word = QStringLiteral("すべて完了");
      break;
  }
  return QStringLiteral(" %1 %2／%3    運用地別日計 %4")
      .arg(word)
      .arg(closing.rows, 8)
      .arg(closing.ofRows, -8)
      .arg(closing.dailyRows, -6);
}
