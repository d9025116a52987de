/*
 * Builds the text of the award or road-station sheet list from QSO rows that carry an award key.
 * The rows, visited in key order, fall into groups of equal key and place-group code, and each
 * group becomes one line: reference, place text, definition code, latest date, days since it, row
 * count, and either a band/mode summary or the operators' calls. PlaceLookup maps a group's
 * prefecture, number and code to a definition row and marks that row worked. It caches one
 * prefecture's sorted look-up list at a time. A heading with the date range and total row count
 * goes before the lines, and the distinct definition rows found are counted.
 */
#include "AwardList.h"

#include "AwardText.h"
#include "BandTable.h"
#include "Cp932.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "TallyItem.h"  // Format
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WidthConvert.h"

#include <QDate>
#include <algorithm>
#include <set>

namespace {

// The address joins the padded name when name, address and parentheses come to at most 41 bytes. A
// 10-byte name with an 8-byte address pads the name to 31 bytes, so the 10-byte "(address)" ends
// at byte 41. A longer pair is joined unpadded. Either result is then padded to 44 bytes.
std::string PlaceText(std::string name, const std::string &address, bool showAddress) {
  if (!address.empty() && showAddress) {
    if (name.size() + address.size() + 2 > 41) {
      name += "(" + address + ")";
    } else {
      name = PadRightBytes(std::move(name), 39 - address.size());
      name += "(" + address + ")";
    }
  }
  return PadRightBytes(std::move(name), 44);
}

// The code of a place group: the operating-place code before its first "-" and "/".
std::string GroupCode(std::string_view extr) {
  // It cuts at the first "-" and then at the first "/" of what is left, so "100105/B-2" gives
  // "100105".
  std::string code(extr);
  const size_t dash = Cp932Find(code, "-");
  if (dash != std::string::npos) code.resize(dash);
  const size_t slash = Cp932Find(code, "/");
  if (slash != std::string::npos) code.resize(slash);
  return code;
}

}  // namespace

std::string FormatPlaceText(const McsvRow &row, const AwardListOptions &options) {
  std::string name = Cp932Encode(row.name);
  if (options.halfWidthNames) name = ToHalfWidth(name);
  return PlaceText(std::move(name), Cp932Encode(row.place), options.showAddress);
}

PlaceLookup::PlaceLookup(DefinitionStore &store) : store_(store) { RestoreRowOrder(store_); }

// The kind digit is 1 for a 4-byte code, 0 for a 6-byte code ending in a digit, and 2 otherwise.
// For prefecture 31, number 12 and code "3112", the key is "31" + "1" + "12", zero-filled to
// "31112000", and wanted is "000012" + key. Entries are built in the same shape, so only an exact
// match, ignoring ASCII case, finds a row.
int PlaceLookup::FindDefinitionRow(int prefecture, int number, std::string_view code) {
  const std::string c(TrimBytes(code));
  int kind = 2;
  if (c.size() == 4)
    kind = 1;
  else if (c.size() == 6 && static_cast<unsigned char>(c[5]) <= '9')
    kind = 0;
  const QString key = Cp932Decode(Format("%02d%d", prefecture, kind) + c.substr(Cp932CutLength(c, 2)))
                          .leftJustified(8, QLatin1Char('0'));
  const QString wanted = QString::fromLatin1(Format("%06d", number)) + key;

  // The list is rebuilt only when the prefecture changes, and prefecture_ starts at 0. Look-ups in
  // key order therefore stay in one prefecture for long runs and reuse the list.
  if (prefecture_ != prefecture) {
    prefecture_ = prefecture;
    entries_.clear();
    if (const PrefIndexSlot *slot = store_.index.Slot(ByNumber, prefecture)) {
      for (const PrefIndexEntry &e : slot->entries) {
        // Index entries that point outside the rows are skipped rather than read.
        if (e.index < 0 || static_cast<size_t>(e.index) >= store_.rows.size()) continue;
        const McsvRow &row = store_.rows[static_cast<size_t>(e.index)];
        entries_.emplace_back(
            row.number.rightJustified(6, QLatin1Char('0')) + row.key.leftJustified(8, QLatin1Char('0')), e.index);
      }
    }
    // stable_sort keeps slot order among equal texts, so lower_bound lands on the first of them.
    // The sort and the search must use the same comparison for the binary search to hold.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const auto &a, const auto &b) { return CompareIgnoringAsciiCase(a.first, b.first) < 0; });
  }
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), wanted, [](const auto &entry, const QString &w) {
    return CompareIgnoringAsciiCase(entry.first, w) < 0;
  });
  // lower_bound only gives the first entry not below wanted, so equality is checked separately.
  if (it == entries_.end() || CompareIgnoringAsciiCase(it->first, wanted) != 0) return -1;
  return it->second;
}

std::string PlaceLookup::LookupAwardPlace(int prefecture, int number, std::string_view code, bool mark,
                                          const AwardListOptions &options) {
  if (prefecture < 1 || prefecture > 47) return {};
  const int i = FindDefinitionRow(prefecture, number, code);
  // An unknown place still yields 44 blanks, so the columns after it stay aligned.
  if (i < 0) return PlaceText({}, {}, options.showAddress);
  McsvRow &row = store_.rows[static_cast<size_t>(i)];
  if (mark) row.worked = 1;
  return FormatPlaceText(row, options);
}

std::string FormatDaysSince(std::string_view date, const QDateTime &tallyTime) {
  // A part that starts beyond the text's end reads as 0, so an empty or short date ends in "   -".
  const auto part = [&](size_t from, size_t length) {
    return from < date.size() ? LeadingDigits(date.substr(from, length)) : 0;
  };
  const int y = part(0, 4), m = part(5, 2), d = part(8, 2);
  if (y + m + d <= 0) return "   -";
  const QDate day(y, m, d);
  if (!day.isValid() || !tallyTime.isValid()) return "   -";
  // daysTo is negative for a date after the tally's day, and it is clamped to 0.
  const long long days = std::max<long long>(0, day.daysTo(tallyTime.date()));
  return Format("%4lld", days);
}

int ListBandOfFrequency(std::string_view freq) { return BandOfRoundedMhz(LeadingDigits(TrimBytes(freq))); }

// The matches are exact and case-sensitive after trimming. Anything else, an empty mode included,
// is class 2.
int ModeClass(std::string_view mode) {
  const std::string_view m = TrimBytes(mode);
  if (m == "CW") return 0;
  if (m == "SSB" || m == "AM" || m == "FM") return 1;
  return 2;
}

bool BuildAwardListText(const QsoList &qsos, DefinitionStore &definitions, const AwardListOptions &options,
                        const TallyRunState &tally, AwardListResult &list, const StepHooks &hooks) {
  std::vector<uint32_t> keyed;
  // The scan stops at the first row without a key, so only a store sorted with its keyed rows
  // first yields all of them.
  for (int r = 0; r < qsos.Count() && qsos.GetRow(r).AwardKey() != 0; ++r) keyed.push_back(static_cast<uint32_t>(r));
  return BuildAwardListText(qsos, keyed, definitions, options, tally, list, hooks);
}

bool BuildAwardListText(const QsoList &qsos, const std::vector<uint32_t> &keyed, DefinitionStore &definitions,
                        const AwardListOptions &options, const TallyRunState &tally, AwardListResult &list,
                        const StepHooks &hooks) {
  const int n = qsos.Count();
  if (n == 0) return false;
  const int m = static_cast<int>(keyed.size());
  const bool award = definitions.kind == DefinitionKind::Award;
  const bool jcluster = tally.JClusterMode;
  PlaceLookup lookup(definitions);
  std::set<int> found;

  // first and last take the smallest and largest DATE2 by bytes, which is date order for
  // "yyyy/mm/dd". groupDate, operators, groupRows and counts describe the group being collected,
  // and groupKey and groupCode name it.
  std::string first, last, lines, operators, groupDate, groupCode, code;
  std::string_view codeOf;  // the EXTR text `code` was cut from
  int total = 0, groupRows = 0, seen = 0;
  int32_t groupKey = 0, key = 0;
  int counts[3][BandCount] = {};
  static const std::string statusFormat = ShiftJisText(" 集計中...  %8d／%-8d   しばらくお待ちください  ( 1/2 )");
  const int stride = ProgressStride(n);
  // The row counts below are this build's own; the text the tally showed comes back.
  const std::string statusBefore = hooks.CurrentStatus();

  // Writes the group named by groupKey and groupCode and zeroes the band counts; the caller clears
  // operators and groupRows. A key of 310012 gives prefecture 31 and number 12. FindDefinitionRow
  // repeats the look-up that LookupAwardPlace just made, hitting the same cached list, to get the
  // row's code and record the row in found.
  const auto writeGroup = [&] {
    std::string summary;
    for (int b = 0; b < BandCount; ++b) {
      if (counts[0][b] == 0 && counts[1][b] == 0 && counts[2][b] == 0) continue;
      if (!summary.empty()) summary += ",";
      // Only bands with any QSO appear. A band with 2 CW, 1 phone and 0 other QSOs shows as
      // "title(2/1/0)".
      summary += Format("%s(%d/%d/%d)", BandTitles[b], counts[0][b], counts[1][b], counts[2][b]);
    }
    for (auto &mode : counts) std::fill(std::begin(mode), std::end(mode), 0);
    const int p = groupKey / 10000, number = groupKey % 10000;
    const std::string name = lookup.LookupAwardPlace(p, number, groupCode, true, options);
    const int i = p >= 1 && p <= 47 ? lookup.FindDefinitionRow(p, number, groupCode) : -1;
    if (i >= 0) found.insert(i);
    const std::string rowCode = i < 0 ? std::string() : Cp932Encode(definitions.rows[static_cast<size_t>(i)].code);
    // The days since the group's last QSO, the date of its last row.
    const std::string daysText = FormatDaysSince(groupDate, tally.TallyTime);
    const std::string reference =
        PadRightBytes(award ? Format("%s-%03d ", options.awardSymbol.c_str(), number) : Format("RS-%02d ", number), 8);
    const std::string lastColumn(TrimRightBytes(jcluster ? operators : summary));
    lines += Format("%s%s%-6s   %s   %s   %4d   %s\r\n", reference.c_str(), name.c_str(), rowCode.c_str(),
                    groupDate.c_str(), daysText.c_str(), groupRows, lastColumn.c_str());
  };

  // The keyed rows in award-key order, then the end: every group of equal key and code
  // becomes one line.
  const int phase = award ? kPhaseAwardSheetSecond : kPhaseRoadStationSheetSecond;
  // r runs one past the last keyed row. The pass with r == m reports the end and flushes the final
  // group.
  for (int r = 0; r <= m; ++r) {
    if ((r + 1) % stride == 0 || r == m) {
      hooks.Progress({.stage = phase, .endPercent = award ? 90 : 95, .step = r + 1, .steps = n, .phase = phase});
      hooks.Status(Format(statusFormat.c_str(), r, n));
    }
    if (r < m) {
      const QsoRow &row = qsos.GetRow(static_cast<int>(keyed[static_cast<size_t>(r)]));
      key = static_cast<int32_t>(row.AwardKey());
      // Rows of one place follow each other with one code: cut it once.
      if (r == 0 || row.ColumnView(EXTR) != codeOf) {
        codeOf = row.ColumnView(EXTR);
        code = GroupCode(codeOf);
      }
    }
    // The first row names the first group, so it never counts as a change of group.
    if (seen == 0) {
      groupKey = key;
      groupCode = code;
    }
    ++seen;
    // A change of key or code closes the group. A row with key 0, or the end, closes it and stops
    // the loop. groupKey still names the old group here, because it is updated only after a row is
    // added.
    if (groupKey != key || groupCode != code || key == 0 || r == m) {
      // groupKey is 0 only when there are no rows or the first row has no key, and nothing is
      // written then.
      if (groupKey != 0) writeGroup();
      total += groupRows;
      operators.clear();
      groupRows = 0;
      if (key == 0 || r == m) break;
    }
    const QsoRow &row = qsos.GetRow(static_cast<int>(keyed[static_cast<size_t>(r)]));
    const std::string_view date = row.ColumnView(DATE2);
    if (first.empty() || first > date) first = date;
    if (last.empty() || last < date) last = date;
    groupDate = date;
    if (jcluster) {
      const bool cw = options.cwMark && TrimBytes(row.ColumnView(MODE)) == "CW";
      // Each call is prepended, padded to 11 bytes behind "*" (CW with cwMark) or a blank, so the
      // group's latest row comes first.
      operators = PadRightBytes((cw ? "*" : " ") + std::string(row.ColumnView(CALLS)), 11) + operators;
    } else {
      ++counts[ModeClass(row.ColumnView(MODE))][ListBandOfFrequency(row.ColumnView(FREQ))];
    }
    ++groupRows;
    groupKey = key;
    groupCode = code;
  }

  static const std::string awardHeading =
      ShiftJisText("%s%10s ～ %10s  ( %7d )   JCC/JCG  最新年月日   過日 %6s   %s\r\n\r\n");
  static const std::string roadHeading =
      ShiftJisText("\r\n道の駅      %10s ～ %10s  ( %7d )   JCC/JCG  最新年月日   過日 %6s   %s\r\n\r\n");
  // In J-Cluster mode the last column holds operators' calls instead of the band summary, and the
  // titles follow that.
  const std::string countTitle = ShiftJisText(jcluster ? "  回数" : "交信数");
  const std::string lastTitle = ShiftJisText(jcluster ? "運用局コールサイン" : "周波数(CW/PHONE/他)");
  const std::string heading =
      award ? Format(awardHeading.c_str(), PadRightBytes(options.awardSymbol, 12).c_str(), first.c_str(), last.c_str(),
                     total, countTitle.c_str(), lastTitle.c_str())
            : Format(roadHeading.c_str(), first.c_str(), last.c_str(), total, countTitle.c_str(), lastTitle.c_str());
  list.text = heading + lines + "\r\n";
  // Groups that resolve to one definition row count once.
  list.foundPlaces = static_cast<int>(found.size());
  // Puts back the status shown before this build, but only when the hooks can report a current
  // status.
  if (hooks.currentStatus) hooks.Status(statusBefore);
  return true;
}
