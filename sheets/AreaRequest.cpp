/*
 * Fills the title, date and place keys and the two labels of an AreaSheetInput, either from a
 * tally-list row or from a QSO row of the Remarks search; both paths add the J-Cluster marker
 * right after the bracketed title and before the labels are set.
 */
#include "AreaRequest.h"

#include "Cp932.h"
#include "QsoRow.h"
#include "TallyItem.h"

namespace {

std::string Trimmed(const std::string &cell) { return std::string(TrimBytes(cell)); }

void AppendJCluster(bool jclusterMode, AreaSheetInput &input) {
  if (jclusterMode) input.title += "   J-Cluster";
}

}  // namespace

void SetAreaKeysFromTallyRow(const TallyItem &row, bool tallyByPlace, bool jclusterMode, AreaSheetInput &input) {
  // With tallyByPlace the date key stays empty, so no date narrows the rows.
  input.dateKey = tallyByPlace ? std::string() : Trimmed(row.Text(TcDate));
  // The trimmed caption, not a column, marks the totals row, and that row's place key is
  // AreaTotalKey itself.
  if (TrimBytes(row.Caption()) == AreaTotalKey) {
    input.placeKey = std::string(AreaTotalKey);
    input.title = "KESTOVA [ TOTAL ]";
  } else {
    input.placeKey = Trimmed(row.Text(TcCode));
    input.title = "KESTOVA [ " + input.placeKey + " " + Trimmed(row.Text(TcName)) + " ]";
  }
  AppendJCluster(jclusterMode, input);
  input.label1 = Trimmed(row.Text(TcTime));
  input.label2 = Trimmed(row.Text(TcRate));
}

void SetAreaKeysFromRemarksRow(const QsoRow &row, const QString &remarksSearchText, std::string_view myCall,
                               bool jclusterMode, AreaSheetInput &input) {
  input.dateKey = std::string(TrimBytes(row.ColumnView(DATE2)));
  input.placeKey = std::string(TrimBytes(row.ColumnView(NUM))) + "$$$_1_$$$";
  // The search text is compared as Shift-JIS bytes: "%JA%" yields "JA", while a text with a single
  // "%" stays whole.
  std::string word = Cp932Encode(remarksSearchText);
  if (const size_t first = Cp932Find(word, "%"); first != std::string::npos) {
    if (const size_t second = Cp932Find(word, "%", first + 1); second != std::string::npos)
      word = word.substr(first + 1, second - first - 1);
  }
  if (!myCall.empty() && !word.empty() && word[0] != '/' && word[0] != ' ') word.insert(0, " ");
  input.title = "KESTOVA [ " + std::string(myCall) + std::string(TrimRightBytes(word)) + " ]";
  AppendJCluster(jclusterMode, input);
  input.label1 = "hh:mm?";
  input.label2 = "QSOsH?";
}
