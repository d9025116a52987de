/*
 * Adds and removes placeholder rows for places not yet operated. ChosenPrefectures merges the
 * prefecture list with the number typed in Edit24. For each chosen prefecture, AddPlaceholderRows
 * appends one row per QTH-master place code, taken from the callback. When road stations are
 * distinguished, it also appends one row per road-station line of that prefecture. All these rows
 * carry NeverOperatedDate, and RemovePlaceholderRows later drops them from the data part while
 * keeping the last two rows.
 */
#include "NotOperated.h"

#include "Cp932.h"
#include "MemTable.h"
#include "PlaceCode.h"
#include "WinApi.h"

int PrefectureOfPattern(std::string_view prefecturePattern, bool firstTwoOnly) {
  // Cp932CutLength keeps the cut from splitting a two-byte character. Example: "31*" reads 31
  // either way, while "12345" read whole gives 12345 and so 0.
  const int p =
      Strtol32(firstTwoOnly ? prefecturePattern.substr(0, Cp932CutLength(prefecturePattern, 2)) : prefecturePattern);
  return p >= 1 && p <= 47 ? p : 0;
}

std::vector<int> ChosenPrefectures(const NotOperatedChoice &choice, bool patternFirstTwoOnly) {
  std::vector<int> out;
  const int edit = choice.byEdit ? PrefectureOfPattern(choice.prefecturePattern, patternFirstTwoOnly) : 0;
  for (int p = 1; p <= 47; ++p) {
    // A selection shorter than p counts as not chosen there; any character but '0' chooses. The
    // single pass from 1 to 47 yields each prefecture once, ascending, even when both the list and
    // the edit name it.
    const bool listed = choice.byList && static_cast<size_t>(p) <= choice.selection.size() &&
                        choice.selection[static_cast<size_t>(p) - 1] != '0';
    if (listed || p == edit) out.push_back(p);
  }
  return out;
}

std::string PlaceFilterText(int prefecture) {
  // For 31 this gives "CODE LIKE '31%' AND NOT (QTH LIKE '%*%') AND NOT (QTH LIKE '%" followed by
  // 郡 in CP932 and "') ".
  return Format("CODE LIKE '%02d%%' AND NOT (QTH LIKE '%%*%%') AND NOT (QTH LIKE '%%", prefecture) +
         Cp932Encode(QStringLiteral(u"郡")) + "') ";
}

std::vector<std::string> QthMasterPlaceCodes(const MemTable *qthMaster, int prefecture) {
  std::vector<std::string> codes;
  // A null or inactive master yields no codes.
  if (!qthMaster || !qthMaster->Active()) return codes;
  const int codeField = qthMaster->FieldIndex(QStringLiteral("CODE"));
  const int qthField = qthMaster->FieldIndex(QStringLiteral("QTH"));
  if (codeField < 0 || qthField < 0) return codes;
  const QString pref = QString::asprintf("%02d", prefecture);
  // Every record of the master, whatever filter the DB monitor set on it.
  const int records = qthMaster->StoredRecordCount();
  for (int r = 0; r < records; ++r) {
    const QString code = qthMaster->StoredTextAt(r, codeField);
    if (!code.startsWith(pref)) continue;
    // Names are compared as text, so a kanji is never mistaken for part of another.
    const QString qth = qthMaster->StoredTextAt(r, qthField);
    if (qth.contains(u'*')) continue;
    QStringView name(qth);
    while (!name.isEmpty() && name.back().unicode() <= 0x20) name.chop(1);
    if (name.endsWith(u'郡')) continue;
    const std::string bytes = Cp932Encode(code);
    const std::string_view trimmed = TrimBytes(bytes);
    // A mismatch here ends the whole scan instead of skipping the record, so later records are not
    // gathered.
    if (trimmed.substr(0, 2) != pref.toLatin1().constData()) break;
    codes.emplace_back(trimmed);
  }
  return codes;
}

std::string RoadStationPlaceholderCode(std::string_view rawLine, std::string_view pref) {
  const std::string_view line = TrimBytes(rawLine);
  if (line.size() < 4 || line.substr(2, 2) != pref) return {};
  const size_t c1 = Cp932Find(line, ",");
  if (c1 == std::string_view::npos || c1 < 2) return {};
  // The number is the two bytes before the first comma. For prefecture "01", a digit 1-9 just
  // before them makes it three, e.g. "123".
  std::string_view number = line.substr(c1 - 2, 2);
  if (pref == "01" && c1 >= 3 && line[c1 - 3] >= '1' && line[c1 - 3] <= '9') number = line.substr(c1 - 3, 3);
  const size_t c2 = Cp932Find(line, ",", c1 + 1);
  if (c2 == std::string_view::npos) return {};
  const size_t c3 = Cp932Find(line, ",", c2 + 1);
  if (c3 == std::string_view::npos) return {};
  // The code is the third comma field, then "/" and the number; the c1 < 2 check keeps the substr
  // in range.
  return std::string(line.substr(c2 + 1, c3 - c2 - 1)) + "/" + std::string(number);
}

void AddPlaceholderRows(TallyItems &daily, const NotOperatedChoice &choice,
                        const std::function<std::vector<std::string>(int prefecture)> &placeCodes,
                        const std::vector<std::string> &roadStationLines) {
  if (!choice.byList && !choice.byEdit) return;
  const auto add = [&](std::string code) {
    TallyItem &item = daily.emplace_back();
    // The row number is the size after appending, e.g. 11 when ten rows were there.
    item.SetNumber(TcNo, static_cast<double>(daily.size()), TallyFormat::Count6);
    item.SetText(TcCode, std::move(code));
    item.SetText(TcDate, std::string(NeverOperatedDate));
  };
  for (int p : ChosenPrefectures(choice, true)) {
    if (placeCodes)
      for (std::string &code : placeCodes(p)) add(std::move(code));
    if (choice.roadStations) {
      const std::string pref = Format("%02d", p);
      for (const std::string &line : roadStationLines)
        if (std::string code = RoadStationPlaceholderCode(line, pref); !code.empty()) add(std::move(code));
    }
  }
}

void RemovePlaceholderRows(TallyItems &daily) {
  // With fewer than two rows, size - 2 would wrap around.
  if (daily.size() < 2) return;
  const size_t data = daily.size() - 2;
  size_t kept = 0;
  // Compacts in place and keeps the order of the kept rows; the erase then closes the gap, so the
  // blank and total rows follow directly.
  for (size_t i = 0; i < data; ++i)
    if (daily[i].Text(TcDate) != NeverOperatedDate) {
      if (kept != i) daily[kept] = std::move(daily[i]);
      ++kept;
    }
  daily.erase(daily.begin() + static_cast<std::ptrdiff_t>(kept), daily.begin() + static_cast<std::ptrdiff_t>(data));
  // Row size - 3 is the last data row. Example: 5 kept rows plus 2 closing rows give size 7, so
  // the total row takes row 4's date; at least one data row must remain.
  if (daily.size() >= 3) daily.back().cells[TcDate] = daily[daily.size() - 3].cells[TcDate];  // the whole cell
}
