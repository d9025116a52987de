/*
 * Builds a tally's per-place text: for each place code, the last QSO date, the days since it, the
 * QSO count, and either the operators' calls or the number of days and per-band sums. The QSO list
 * is first gathered into a map from normalized code to dates, count and operators. The place rows
 * are then walked in running-number order; each is looked up in the map and, in the band form,
 * matched against the daily rows. A header with the overall date range and total comes first.
 */
#include "PlaceSection.h"

#include "AwardList.h"  // FormatDaysSince
#include "AwardText.h"
#include "BandTable.h"
#include "Cp932.h"
#include "PlaceOrder.h"
#include "ProgressPhase.h"
#include "QsoList.h"
#include "TallyTexts.h"
#include "WidthConvert.h"
#include "WinApi.h"

#include <unordered_map>

namespace {

struct NormalizedCode {
  std::string code;
  bool suffixCut = false;
};

// Trimmed, cut before a "/" that is not the first character, without "-T".
NormalizedCode NormalizeCode(std::string_view cell) {
  NormalizedCode n{std::string(TrimBytes(cell)), false};
  const size_t slash = Cp932Find(n.code, "/");
  if (slash != std::string::npos && slash > 0) {
    n.code.resize(slash);
    n.suffixCut = true;
  }
  ReplaceAllCp932(n.code, "-T", "");
  return n;
}

struct PlaceQsos {
  std::string first, last;
  int count = 0;
  std::string operators;
};

std::string PlaceName(std::string_view cell, bool suffixCut) {
  std::string name(TrimBytes(cell));
  if (name == "{nill}") name.clear();
  ReplaceAllCp932(name, " ( ", "(");
  ReplaceAllCp932(name, " )", ")");
  ReplaceAllCp932(name, "\x81\x40", " ");  // full-width space
  // After a suffix was cut, a name with a "(" before its first ")" is cut before its last "(":
  // "Name (A) (B)" gives "Name (A)".
  if (suffixCut) {
    const size_t open = Cp932Find(name, "("), close = Cp932Find(name, ")");
    if (open != std::string::npos && close != std::string::npos && open < close) {
      size_t lastOpen = open;
      for (size_t at = open; at != std::string::npos; at = Cp932Find(name, "(", at + 1)) lastOpen = at;
      name = std::string(TrimBytes(std::string_view(name).substr(0, lastOpen)));
    }
  }
  return name;
}

}  // namespace

PlaceSection BuildPlaceSection(const TallyItems &placeRows, const TallyItems &daily, const QsoList &qsos,
                               const PlaceSectionOptions &options, bool jclusterMode, const QDateTime &tallyTime,
                               const StepHooks &hooks) {
  PlaceSection section;
  if (!options.on) return section;

  TallyItems places = placeRows;
  // A copy is sorted, so the caller's rows keep their order.
  SortTallyItems(places, 0, TallySortFlags{});  // running number, ascending

  // The QSO rows of every code, from the last row to the first. Rows of one operation
  // stand together and carry the same code: the place of the row before serves again.
  std::unordered_map<std::string, PlaceQsos> byCode;
  std::string_view lastCell;
  PlaceQsos *lastPlace = nullptr;
  for (int i = qsos.Count() - 1; i >= 0; --i) {
    const QsoRow &row = qsos.GetRow(i);
    const std::string_view cell = row.ColumnView(EXTR);
    // Only a change of the raw cell costs a normalization and a lookup; pointers to unordered_map
    // elements stay valid as the map grows.
    if (lastPlace == nullptr || cell != lastCell) {
      lastPlace = &byCode[NormalizeCode(cell).code];
      lastCell = cell;
    }
    PlaceQsos &q = *lastPlace;
    const std::string_view date = TrimBytes(row.ColumnView(DATE2));
    // Dates compare as strings, which orders them when they share one fixed-width layout.
    if (q.count == 0) {
      q.first = q.last = date;
    } else if (date < q.first) {
      q.first = date;
    } else if (date > q.last) {
      q.last = date;
    }
    if (jclusterMode) {
      std::string call(TrimBytes(row.ColumnView(CALLS)));
      ReplaceAllCp932(call, "/QRP", "");
      const bool cw = options.cwMark && TrimBytes(row.ColumnView(MODE)) == "CW";
      // Each operator takes 11 bytes, led by "*" for CW when cwMark is set.
      q.operators += PadRightBytes((cw ? "*" : " ") + call, 11);
    }
    ++q.count;
  }

  std::vector<std::string> lines;
  std::string earliest, latest, previous;
  long long total = 0;
  // The last two place rows, and below them the last two daily rows, are left out; with two place
  // rows or fewer, no line is written.
  const int rows = static_cast<int>(places.size()) - 2;
  for (int r = 0; r < rows; ++r) {
    hooks.Progress(
        {.stage = kPhasePlaceSheet, .endPercent = 98, .step = r + 1, .steps = rows, .phase = kPhasePlaceSheet});
    const TallyItem &item = places[static_cast<size_t>(r)];
    const NormalizedCode code = NormalizeCode(item.Text(TcCode));
    // The rows are in running-number order, so only a repeat of the code just before is skipped.
    if (code.code == previous) continue;
    previous = code.code;
    std::string name = PlaceName(item.Text(TcName), code.suffixCut);

    const auto found = byCode.find(code.code);
    const PlaceQsos none;
    const PlaceQsos &q = found != byCode.end() ? found->second : none;
    const std::string operators(TrimRightBytes(q.operators));
    total += q.count;
    const std::string countText = q.count ? std::to_string(q.count) : std::string();
    if (q.count > 0) {
      // The first place with QSOs seeds the range; later ones only widen it.
      if (earliest.empty() && latest.empty()) {
        earliest = q.first;
        latest = q.last;
      } else {
        if (q.first < earliest) earliest = q.first;
        if (q.last > latest) latest = q.last;
      }
    }
    const std::string lastDate = q.count ? q.last : std::string("----/--/--");
    const std::string days = q.count ? FormatDaysSince(q.last, tallyTime) : std::string();

    const std::string_view head = std::string_view(code.code).substr(0, 2);
    // Only codes starting 01 to 47 count toward places and worked.
    if (head.size() == 2 && head >= "01" && head <= "47") {
      ++section.places;
      if (q.count > 0) ++section.worked;
    }

    if (jclusterMode) {
      lines.push_back(Format("%-6s  %-44s         %10s %6s %6s   %s", code.code.c_str(), name.c_str(), lastDate.c_str(),
                             days.c_str(), countText.c_str(), operators.c_str()));
      continue;
    }
    std::array<long long, BandCount> sums{};
    int dayCount = 0;
    // A daily code matches when its first code-length-plus-one bytes, cut without splitting a
    // character and trimmed, equal the code or the code plus "/" or "-". For "1301", the heads
    // "1301 ", "1301/" and "1301-" match, but "13012" does not.
    const size_t width = code.code.size() + 1;
    for (size_t d = 0; d + 2 < daily.size(); ++d) {
      const std::string dayCode = daily[d].Text(TcCode);
      const std::string_view headOfDay = TrimBytes(std::string_view(dayCode).substr(0, Cp932CutLength(dayCode, width)));
      if (headOfDay != code.code && headOfDay != code.code + "/" && headOfDay != code.code + "-") continue;
      ++dayCount;
      for (int b = 0; b < BandCount; ++b)
        sums[static_cast<size_t>(b)] += LeadingDigits(TrimBytes(daily[d].Text(TallyBandColumn + b)));
    }
    long long all = 0;
    // Taken before hidden bands fold into OtherBand, so it covers every band.
    for (long long s : sums) all += s;
    for (int b = 0; b < OtherBand; ++b)
      if (!options.bands[static_cast<size_t>(b)]) sums[OtherBand] += sums[static_cast<size_t>(b)];
    std::string cells;
    for (int b = 0; b < BandCount; ++b) {
      if (!options.bands[static_cast<size_t>(b)]) continue;
      const long long s = sums[static_cast<size_t>(b)];
      // A zero sum prints as blanks when zeroAsBlank is set or all the place's bands sum to zero;
      // each shown band takes seven columns.
      cells += s != 0 || (!options.zeroAsBlank && all > 0) ? Format("%7lld", s) : std::string(7, ' ');
    }
    if (options.halfWidthNames) name = ToHalfWidth(name);
    const std::string dayText = dayCount ? std::to_string(dayCount) : std::string();
    const std::string line = Format("%-6s  %-51s  %10s %6s %6s%6s  %s", code.code.c_str(), name.c_str(),
                                    lastDate.c_str(), days.c_str(), countText.c_str(), dayText.c_str(), cells.c_str());
    lines.emplace_back(TrimRightBytes(line));
  }

  std::string header;
  if (jclusterMode) {
    static const std::string format = ShiftJisText(
        "運用地別    %10s ～ %10s  ( %7lld )            最新年月日   過日   回数   運用局コールサイン\r\n");
    header = Format(format.c_str(), earliest.c_str(), latest.c_str(), total);
  } else {
    std::string titles;
    for (int b = 0; b < BandCount; ++b)
      if (options.bands[static_cast<size_t>(b)]) titles += Format("%7s", BandTitles[b]);
    static const std::string format =
        ShiftJisText("運用地別    %10s ～ %10s  ( %7lld )            最新年月日   過日 交信数  日数  %s\r\n");
    header =
        Format(format.c_str(), earliest.c_str(), latest.c_str(), total, std::string(TrimRightBytes(titles)).c_str());
  }
  // The header already ends its line, so this adds a blank line before the places.
  section.text = header + "\r\n";
  for (const std::string &line : lines) section.text += line + "\r\n";
  return section;
}
