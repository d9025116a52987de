// The fixed-width clipboard text of the result lists, against golden texts: byte widths
// of CP932 (a full-width character takes two), quotes doubled, every row written as the
// list holds it (the blank and total rows too, wherever they stand), CR LF line ends.
#include "TableCopyText.h"

#include "Cp932.h"
#include "QsoList.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>

namespace {

std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

std::vector<std::string> Captions(std::initializer_list<const char *> names) {
  std::vector<std::string> out;
  for (const char *n : names) out.push_back(S(n));
  return out;
}

std::vector<std::string> PlaceCaptions() {
  return Captions({"No",  "コード", "運用地", "QSOs/h", "最終年月日", "過日", "日数", "運用時間", "交信数",
                   "1.9", "3.5",    "7",      "10",     "14",         "18",   "21",   "24",       "28",
                   "50",  "144",    "430",    "1200",   "2400",       "5600", "他"});
}

std::vector<std::string> Row(std::initializer_list<const char *> cells) {
  std::vector<std::string> row;
  for (const char *c : cells) row.push_back(S(c));
  row.resize(TallyCopyColumnCount);
  return row;
}

// A golden text: tests/logbook/golden/<name>, kept in UTF-8 (an editor shows full-width
// characters two columns wide, as CP932 counts them), with CR LF line ends.
std::string Golden(const char *name) {
  QFile file(QStringLiteral(KESTOVA_GOLDEN_DIR "/") + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return Cp932Encode(QString::fromUtf8(file.readAll()));
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; start < text.size(); start = end + 2) {
    end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(TableCopy, DoubleQuotesDoublesEveryQuoteAndKeepsTwoByteCharacters) {
  EXPECT_EQ(DoubleQuotes(""), "");
  EXPECT_EQ(DoubleQuotes("\""), "\"\"");
  EXPECT_EQ(DoubleQuotes("a\"b\"\""), "a\"\"b\"\"\"\"");
  EXPECT_EQ(DoubleQuotes(S("表\"ソ")), S("表\"\"ソ"));  // trail bytes 0x5C and 0x5C stay single
}

TEST(TableCopy, TallyTableWritesEveryRowWhereverTheClosingRowsStand) {
  // The rows as a sort may leave them: the blank row not next-to-last, and a place whose
  // name holds double quotes.
  std::vector<std::vector<std::string>> rows = {
      Row({"     2", "1001", "北海道 札幌市", "  12.50", "2024/05/01", "    30", "     3", "    4:00", "     50", "",
           "", "     20", "", "     30"}),
      Row({}),
      Row({"     1", "3101-T", "千葉市 \"道の駅\" 前",
           "",       "",       "",
           "",       "",       "",
           "",       "",       "",
           "",       "",       "",
           "",       "",       "",
           "",       "",       "",
           "",       "",       "",
           " "}),
      Row({"    計", "", "", "  11.00", "2024/04/01", "    31", "     6", "    9:05", "    100", "", "", "     40", "",
           "     60"}),
  };
  const std::string text = TallyTableText(PlaceCaptions(), rows);
  EXPECT_EQ(text, Golden("tally_table.txt"));
  // A header and a line per row, each of 296 bytes before its CR LF, nothing after the last.
  ASSERT_EQ(Lines(text).size(), rows.size() + 1);
  for (const std::string &line : Lines(text)) EXPECT_EQ(line.size(), 296u) << line;
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(TableCopy, QsoTableQuotesRemarksNameAndQth) {
  QsoList store(nullptr);
  QsoRow &a = store.AddRow("      1");
  const char *texts[] = {"     12",
                         "59 #1001 \"P\"",
                         "#1001",
                         "2024/05/01",
                         "10:00J",
                         "JA1ABC",
                         "599",
                         "599",
                         "7.025",
                         "CW",
                         "1001",
                         "QM05",
                         "J",
                         "山田 太郎",
                         "札幌市",
                         "1001",
                         "    2 JA1ABC       1  ",
                         "0000"};
  for (int c = 0; c < 18; ++c) a.SetColumn(c, S(texts[c]));
  QsoRow &b = store.AddRow("      2");
  b.SetColumn(RMK1, "   ");
  b.SetColumn(RMK2, S("  先頭の空白 "));
  b.SetColumn(NAME, S("ああああああああああ"));
  b.SetColumn(QTH, S("\"QTH\""));
  const std::vector<std::string> captions =
      Captions({"No", "RecNo", "Remarks1", "Remarks2", "Date", "Time", "Call", "His", "My", "Freq", "Mode", "Code",
                "G.L", "QSL", "Name", "QTH", "抽出", "交信数 CALL     回目", "分類"});
  const std::string text = QsoTableText(captions, store);
  EXPECT_EQ(text, Golden("qso_table.txt"));
  // A row with empty count and class columns takes 336 bytes with its CR LF.
  EXPECT_EQ(Lines(text).at(2).size(), 334u);
}

}  // namespace
