/*
 * Builds the daily tally. BuildDailyTally walks the QSO store in its current row order, parses
 * each row's place code from the chosen Remarks column and writes the code and its flags back into
 * the row. Consecutive rows of one code and one date form a group whose per-band counts build up
 * in the shared BandTable. EmitGroup turns each closed group into one numbered item and adds its
 * counts to the run state. PlaceNameIndex, built from the QTH master and the road-station lines,
 * supplies the names for FillDailyTallyNames, and AddDailyTallyTotals reads the totals that
 * BuildDailyTally left in the run state.
 */
#include "DailyTally.h"

#include "BandTable.h"
#include "Cp932.h"
#include "MemTable.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WinApi.h"

#include <algorithm>
#include <optional>

namespace {

// Minutes of an "hh:mm" text: characters 1-2 and 4-5 read as numbers.
int MinutesOfTime(std::string_view time) {
  // A part that starts past the end of the text counts as 0. For example, "09:05" gives 9 * 60 + 5
  // = 545.
  const auto part = [&](size_t at) { return at < time.size() ? Strtol32(time.substr(at, 2)) : 0; };
  return part(0) * 60 + part(3);
}

// The open group: `first` and `last` hold the earliest and latest time texts seen for its code and
// date.
struct Group {
  std::string code, date, first, last;
};

// The item number is the list size after the append, so numbering starts at 1. The band counts are
// read from BandTable, so the caller must clear it between groups. For example, a group from
// "10:00" to "10:45" lasts 45 minutes.
void EmitGroup(const Group &group, TallyRunState &state, TallyItems &daily) {
  TallyItem &item = daily.emplace_back();
  item.SetNumber(TcNo, static_cast<double>(daily.size()), TallyFormat::Count6);
  item.SetText(TcCode, group.code);
  item.SetText(TcDate, group.date);
  item.SetText(TcFirst, group.first);
  item.SetText(TcLast, group.last);
  const int first = MinutesOfTime(group.first);
  int last = MinutesOfTime(group.last);
  if (first == last) ++last;  // a single QSO counts one minute
  item.SetDuration(TcTime, last - first);
  int count = 0;
  for (int b = 0; b < BandCount; ++b) {
    const int n = BandTable[b].count;
    count += n;
    state.BandTotals[static_cast<size_t>(b)] += n;
    item.SetNumber(TallyBandColumn + b, n, TallyFormat::Count7OrEmpty);
  }
  item.SetNumber(TcCount, count, TallyFormat::Count7);
  state.TallyTotal += count;
}

// "%04X" of the flags.
std::string FormatFlags(unsigned flags) {
  // The table path always writes exactly four digits, so 0x2A becomes "002A".
  if (flags > 0xFFFF) return Format("%04X", flags);
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string{kHex[(flags >> 12) & 15], kHex[(flags >> 8) & 15], kHex[(flags >> 4) & 15], kHex[flags & 15]};
}

// Number after the "/" of a road-station code: two characters, and a third digit.
std::string StationNumber(std::string_view code, size_t slash) {
  // For example, "/12" gives "12", "/123" gives "123" and "/12A" gives "12".
  std::string number(code.substr(slash + 1, 2));
  if (slash + 3 < code.size() && code[slash + 3] >= '0' && code[slash + 3] <= '9') number += code[slash + 3];
  return number;
}

}  // namespace

// For example, 125 minutes gives "     2:05", with the hours right-aligned in six places.
std::string FormatOperatingTime(int minutes) { return Format("%6d:%02d", minutes / 60, minutes % 60); }

void BuildDailyTally(QsoList &store, const DailyTallyOptions &options, TallyRunState &state, TallyItems &daily,
                     const StepHooks &hooks) {
  // Every output is reset here because groups count into BandTable and EmitGroup adds into the run
  // state totals.
  daily.clear();
  state.BandTotals.fill(0);
  state.TallyTotal = 0;
  ClearBandCounts();

  const int parsedColumn = options.remarks1 ? RMK1 : RMK2;
  const int otherColumn = options.remarks1 ? RMK2 : RMK1;
  const int n = store.Count();
  const int stride = ProgressStride(n);
  Group group;
  bool started = false;
  // The code of a row depends on its Remarks alone (and on the other column in
  // J-Cluster mode); the rows of one operation repeat them, so a row like the one
  // before it takes that row's code.
  std::string lastParsed, lastOther, lastFreq;
  PlaceCode code;
  std::string flags;
  int band = OtherBand;
  bool parsedOnce = false, bandOnce = false;

  for (int i = 0; i < n; ++i) {
    if (hooks.Reports() && (i % stride == 0 || i == n - 1)) {
      hooks.Progress({.stage = kPhaseSheets, .endPercent = 80, .step = i + 1, .steps = n, .phase = kPhaseSheets});
      hooks.Status(TallyProgressStatus(i, n, 4));
    }
    QsoRow &row = store.EditRow(i);
    const std::string_view parsed = row.ColumnView(parsedColumn);
    // Outside J-Cluster mode this is empty, so a change in the other column alone does not cause a
    // new parse, even though the other column is still passed to ParsePlaceCode.
    const std::string_view other = options.code.jclusterMode ? row.ColumnView(otherColumn) : std::string_view();
    if (!parsedOnce || parsed != lastParsed || other != lastOther) {
      code = ParsePlaceCode(parsed, row.ColumnView(otherColumn), options.code);
      flags = FormatFlags(code.flags);
      lastParsed.assign(parsed);
      lastOther.assign(other);
      parsedOnce = true;
    }
    // These counts are per row, not per distinct code.
    if (code.roadStation()) ++state.RoadStationRefCount;
    if (code.award()) ++state.AwardRefCount;
    if (code.contest()) state.ContestCodesSeen = true;
    row.SetColumn(EXTR, code.code);  // cut to the column's 18 bytes; the list keeps it whole
    row.SetColumn(CLAS, flags);

    // The band is cached in the same way as the code, because consecutive rows usually share a
    // frequency.
    if (const std::string_view freq = row.ColumnView(FREQ); !bandOnce || freq != lastFreq) {
      band = BandOfFrequency(freq);
      lastFreq.assign(freq);
      bandOnce = true;
    }
    const std::string_view date = row.ColumnView(DATE2);
    const std::string_view time = row.ColumnView(TIME2);
    if (!started) {
      group = Group{code.code, std::string(date), std::string(time), std::string(time)};
      started = true;
    }
    // Rows are not sorted here, so the same code on the same date that is interrupted by another
    // code makes two groups. The times are compared as text, and fixed-width "hh:mm" texts sort in
    // time order.
    if (code.code == group.code && date == group.date) {
      ++BandTable[band].count;
      if (group.first.empty() || std::string_view(group.first) > time) group.first = time;
      if (group.last.empty() || std::string_view(group.last) < time) group.last = time;
    } else {
      // The group is emitted with the counts gathered so far, and the table is cleared before the
      // current row starts the next group.
      EmitGroup(group, state, daily);
      ClearBandCounts();
      ++BandTable[band].count;
      group = Group{code.code, std::string(date), std::string(time), std::string(time)};
    }
  }
  // Every group opened by a row holds at least one count, so `pending` is zero only for an empty
  // store, which then yields no items.
  int pending = 0;
  for (int b = 0; b < BandCount; ++b) pending += BandTable[b].count;
  if (pending > 0) EmitGroup(group, state, daily);
}

PlaceNameIndex::PlaceNameIndex(const MemTable *qthMaster, const std::vector<std::string> &roadStationLines) {
  // Every record of the master, whatever filter the DB monitor set on it.
  if (qthMaster && qthMaster->Active()) {
    const int codeField = qthMaster->FieldIndex(QStringLiteral("CODE"));
    const int qthField = qthMaster->FieldIndex(QStringLiteral("QTH"));
    if (codeField >= 0 && qthField >= 0) {
      const int records = qthMaster->StoredRecordCount();
      qthNames_.reserve(static_cast<size_t>(records));
      for (int r = 0; r < records; ++r)
        AddQthRecord(Cp932Encode(qthMaster->StoredTextAt(r, codeField)),
                     Cp932Encode(qthMaster->StoredTextAt(r, qthField)));
    }
  }
  for (const std::string &line : roadStationLines) AddRoadStationLine(line);
}

void PlaceNameIndex::AddQthRecord(std::string_view code, std::string_view qth) {
  // try_emplace keeps the first record of a code, so later duplicates are ignored.
  qthNames_.try_emplace(std::string(TrimRightBytes(code)), std::string(TrimRightBytes(qth)));
}

void PlaceNameIndex::AddRoadStationLine(std::string_view raw) {
  const std::string_view line = TrimBytes(raw);
  const size_t dash = Cp932Find(line, "-");
  // A line needs a "-" and at least 4 bytes. Its key is bytes 2-3, then "|", then 2 or 3 bytes
  // after the dash. For example, bytes "12" and "345" after the dash give the keys "12|34" and
  // "12|345", and the first line to claim a key keeps it.
  if (dash == std::string_view::npos || line.size() < 4) return;
  const size_t index = lines_.size();
  lines_.emplace_back(line);
  const std::string prefecture(line.substr(2, 2));
  for (size_t len : {size_t{2}, size_t{3}})
    lineByKey_.try_emplace(prefecture + '|' + std::string(line.substr(dash + 1, len)), index);
}

std::string_view PlaceNameIndex::QthName(std::string_view code) const {
  const auto it = qthNames_.find(std::string(code));
  // An unknown code gives an empty view.
  return it == qthNames_.end() ? std::string_view() : std::string_view(it->second);
}

const std::string *PlaceNameIndex::RoadStationLine(std::string_view prefecture, std::string_view number) const {
  if (prefecture.size() != 2) return nullptr;
  const auto it = lineByKey_.find(std::string(prefecture) + '|' + std::string(number));
  return it == lineByKey_.end() ? nullptr : &lines_[it->second];
}

// In contest mode a bare "-T" means no code, and otherwise the text from "-T" on is dropped. A
// base that the master lacks still gives an empty name rather than nothing. With a "/", the
// road-station field between the first and second comma of the matched line, cut to 255 bytes, is
// appended as " ( field )". A line without a comma gives " (  )".
std::optional<std::string> DailyTallyName(std::string_view codeCell, bool contestMode, const PlaceNameIndex &names) {
  std::string_view code = TrimBytes(codeCell);
  if (contestMode) {
    if (code == "-T")
      code = {};
    else if (const size_t t = Cp932Find(code, "-T"); t != std::string_view::npos)
      code = code.substr(0, t);
  }
  if (code.empty()) return std::nullopt;
  const size_t slash = Cp932Find(code, "/");
  const std::string_view base = slash == std::string_view::npos ? code : code.substr(0, slash);
  if (base.empty()) return std::nullopt;
  std::string name(names.QthName(base));
  if (slash != std::string_view::npos) {
    const std::string number = StationNumber(code, slash);
    if (const std::string *line = names.RoadStationLine(code.substr(0, 2), number)) {
      const std::string_view cut(line->data(), Cp932CutLength(*line, 255));
      name += " ( ";
      if (const size_t c1 = Cp932Find(cut, ","); c1 != std::string_view::npos) {
        const size_t c2 = Cp932Find(cut, ",", c1 + 1);
        name += cut.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
      }
      name += " )";
    }
  }
  return name;
}

void FillDailyTallyNames(TallyItems &daily, bool contestMode, const PlaceNameIndex &names, const StepHooks &hooks) {
  // Every row of a code gets the same name: look each code up once.
  std::unordered_map<std::string, std::optional<std::string>> done;
  size_t i = 0;
  for (TallyItem &item : daily) {
    if (++i % 256 == 0) hooks.ProcessMessages();
    const std::string code = item.Text(TcCode);
    auto it = done.find(code);
    if (it == done.end()) it = done.emplace(code, DailyTallyName(code, contestMode, names)).first;
    if (it->second) item.SetText(TcName, *it->second);  // a row without a usable code stays as it is
  }
}

double QsoRate(long long count, long long hours, long long minutes) {
  // This is QSOs per hour. For example, 30 QSOs in 0:45 give 30 / 0.75 = 40.
  return count / ((hours * 60.0 + minutes) / 60.0);
}

void FillTotalCounts(TallyItem &total, const TallyRunState &state, long long hours, long long minutes) {
  total.SetTime(TcTime, hours, static_cast<int>(minutes));  // minutes are below 60 by now
  total.SetNumber(TcCount, state.TallyTotal, TallyFormat::Count7);
  // Each of the 16 band columns is written, including zero counts, unlike the group rows.
  for (int b = 0; b < 16; ++b)
    total.SetNumber(TallyBandColumn + b, state.BandTotals[static_cast<size_t>(b)], TallyFormat::Count7);
}

void AddDailyTallyTotals(TallyItems &daily, const TallyRunState &state, const StepHooks &hooks) {
  // Only the group rows, captured before the blank row is appended, are summed.
  const size_t rows = daily.size();
  daily.emplace_back();  // the blank row
  TallyItem total;
  total.SetText(TcNo, std::string(TotalRowCaption));

  long long hours = 0, minutes = 0;
  for (size_t r = 0; r < rows; ++r) {
    if (r % 256 == 255) hooks.ProcessMessages();
    TallyItem &item = daily[r];
    int h = 0, m = 0;
    // Rows with an unreadable or zero time add no time and get no rate, but their QSOs stay in
    // TallyTotal.
    if (!item.TimeParts(TcTime, h, m) || (h == 0 && m == 0)) continue;
    hours += h;
    minutes += m;
    item.SetNumber(TcRate, QsoRate(item.Integer(TcCount), h, m), TallyFormat::Rate);
  }
  // The minutes are carried into hours. For example, 1:50 and 0:20 sum to 1 hour and 70 minutes,
  // which becomes 2:10.
  hours += minutes / 60;
  minutes %= 60;
  if (hours != 0 || minutes != 0) total.SetNumber(TcRate, QsoRate(state.TallyTotal, hours, minutes), TallyFormat::Rate);
  FillTotalCounts(total, state, hours, minutes);
  daily.push_back(std::move(total));
}
