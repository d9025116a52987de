/*
 * Builds the tally by operating place from the daily tally's rows and closes it with its totals.
 * BuildPlaceTally groups the daily rows by their trimmed code, in order of first appearance, then
 * writes one row per code in the order of SortPlaceTallyCodes, summing minutes, counts and the 16
 * band columns, counting distinct dates and keeping the latest one. AddPlaceTallyTotals runs on
 * that same list afterwards: it fills each row's rate and days since, then appends the blank row
 * and the total row. CutCharacters cuts the cells to 14, 128 and 10 Shift-JIS characters without
 * splitting a character.
 */
#include "PlaceTally.h"

#include "Collate.h"
#include "Cp932.h"
#include "DailyTally.h"
#include "PlaceCode.h"
#include "PlaceOrder.h"
#include "TallyRunState.h"
#include "WinApi.h"

#include <array>
#include <climits>
#include <unordered_map>
#include <unordered_set>

namespace {

// PlaceTallyRecord: the figures of one daily row.
struct PlaceTallyRecord {
  std::string name;
  std::string date;
  int minutes = 0;
  int count = 0;
  std::array<int, 16> bands{};
};

// Minutes of an operating-time cell: its hours times 60 plus the minutes after the
// ':' (a cell without ':' counts its leading number as hours).
int MinutesOfCell(const TallyItem &item, int column) {
  int hours = 0, minutes = 0;
  // A cell that TimeParts cannot split is read as whole hours, so "3" gives 180 minutes.
  if (!item.TimeParts(column, hours, minutes)) return static_cast<int>(item.Integer(column)) * 60;
  return hours * 60 + minutes;
}

}  // namespace

std::string_view CutCharacters(std::string_view text, size_t count) {
  size_t i = 0;
  // A lead byte with a trail byte after it is one character of two bytes; a lead byte that ends
  // the text counts as a single byte, so a cut never runs past the end.
  for (size_t chars = 0; i < text.size() && chars < count; ++chars)
    i += (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  return text.substr(0, i);
}

void BuildPlaceTally(const TallyItems &daily, bool contestMode, TallyItems &places) {
  // The last two daily rows are the blank row and the total row and are left out; with two rows or
  // fewer nothing is appended and `places` is unchanged.
  const long long n = static_cast<long long>(daily.size()) - 2;
  if (n <= 0) return;

  // Group the daily rows by code, keeping the codes' first appearance for ties.
  std::unordered_map<std::string, std::vector<PlaceTallyRecord>> byCode;
  std::vector<std::string> codes;
  for (long long i = 0; i < n; ++i) {
    const TallyItem &item = daily[static_cast<size_t>(i)];
    std::string code(TrimRightBytes(CutCharacters(item.Text(TcCode), 14)));
    PlaceTallyRecord record;
    record.name = std::string(TrimRightBytes(CutCharacters(item.Text(TcName), 128)));
    record.date = std::string(CutCharacters(item.Text(TcDate), 10));
    record.minutes = MinutesOfCell(item, TcTime);
    record.count = static_cast<int>(item.Integer(TcCount));
    for (int b = 0; b < 16; ++b)
      record.bands[static_cast<size_t>(b)] = static_cast<int>(item.Integer(TallyBandColumn + b));
    // try_emplace adds each code to `codes` only once, on its first row; SortPlaceTallyCodes is
    // stable, so codes that compare equal keep this order.
    auto [it, added] = byCode.try_emplace(code);
    if (added) codes.push_back(code);
    it->second.push_back(std::move(record));
  }

  for (const std::string &code : SortPlaceTallyCodes(std::move(codes), contestMode)) {
    const std::vector<PlaceTallyRecord> &records = byCode.at(code);
    std::unordered_set<std::string> dates;
    std::string latest;
    int minutes = 0, count = 0;
    std::array<int, 16> bands{};
    for (const PlaceTallyRecord &record : records) {
      // A never-operated row still creates the code's row but adds no figures, so a code with only
      // such rows gets 0 days, an empty latest date and a blank time.
      if (record.date == NeverOperatedDate) continue;
      dates.insert(record.date);
      if (CompareAnsi(latest, record.date) < 0) latest = record.date;
      minutes += record.minutes;
      count += record.count;
      for (size_t b = 0; b < 16; ++b) bands[b] += record.bands[b];
    }
    const int days = static_cast<int>(dates.size());
    TallyItem &item = places.emplace_back();
    // The running number is the row's 1-based place in `places`, so rows already in the list shift
    // it.
    item.SetNumber(TcNo, static_cast<double>(places.size()), TallyFormat::Count6);
    item.SetText(TcCode, code);
    item.SetText(TcName, records.back().name);  // the last row of the code names it
    item.SetText(TcDate, latest);
    item.SetNumber(TcDays, days, TallyFormat::Count6OrBlanks);
    if (minutes > 0)
      item.SetDuration(TcTime, minutes);
    else
      item.SetText(TcTime, std::string(9, ' '));  // never operated: no time
    item.SetNumber(TcCount, count, TallyFormat::Count7OrBlanks);
    for (int b = 0; b < 16; ++b)
      item.SetNumber(TallyBandColumn + b, bands[static_cast<size_t>(b)], TallyFormat::Count7OrEmpty);
  }
}

// `rows` is taken before the blank row is appended, so the loop visits only the data rows.
void AddPlaceTallyTotals(TallyItems &places, const TallyRunState &state, const QDate &today) {
  const size_t rows = places.size();
  places.emplace_back();  // the blank row
  TallyItem total;
  total.SetText(TcNo, std::string(TotalRowCaption));

  long long hours = 0, minutes = 0;
  long long sumDays = 0;
  long long smallest = LLONG_MAX;
  std::string smallestDate;
  for (size_t r = 0; r < rows; ++r) {
    TallyItem &item = places[r];
    if (int h = 0, m = 0; item.TimeParts(TcTime, h, m)) {
      hours += h;
      minutes += m;
      // A time of 0:00 leaves the rate empty rather than dividing by zero.
      if (h == 0 && m == 0)
        item.SetText(TcRate, std::string());
      else
        item.SetNumber(TcRate, QsoRate(item.Integer(TcCount), h, m), TallyFormat::Rate);
    }
    sumDays += item.Integer(TcDays);

    const std::string dateText = item.Text(TcDate);
    const std::string_view date = dateText;
    // Parts beyond the end of the text read as 0, so an empty date gives 0, 0, 0 and sets no days
    // since.
    const auto part = [&](size_t at, size_t len) { return at < date.size() ? Strtol32(date.substr(at, len)) : 0; };
    const int y = part(0, 4), mo = part(5, 2), d = part(8, 2);
    if (static_cast<uint16_t>(y) + static_cast<uint16_t>(mo) + static_cast<uint16_t>(d) > 0) {
      const QDate day(y, mo, d);
      if (!day.isValid()) continue;  // cannot come from the daily tally; left without "過日"
      // k counts days from the row's date to `today`; the smallest k is the most recent date,
      // which the total row shows. A future date writes 0 into the row but keeps its negative k
      // for the comparison.
      const long long k = day.daysTo(today);
      if (k < smallest) {
        smallest = k;
        smallestDate = std::string(date);
      }
      item.SetNumber(TcSince, static_cast<double>(k < 0 ? 0 : k), TallyFormat::Count6);
    }
  }
  // Carries whole hours out of the summed minutes: 2 hours and 130 minutes become 4:10.
  hours += minutes / 60;
  minutes %= 60;
  const double totalHours = (hours * 60.0 + minutes) / 60.0;
  // The rate uses hours with their fraction: 100 QSOs over 4:10 gives 100 / 4.1667 = 24.0.
  total.SetNumber(TcRate, (hours != 0 || minutes != 0) ? state.TallyTotal / totalHours : 0.0, TallyFormat::Rate);
  total.SetText(TcDate, smallestDate);
  total.SetNumber(TcSince, static_cast<double>(smallest == LLONG_MAX || smallest < 0 ? 0 : smallest),
                  TallyFormat::Count6);
  total.SetNumber(TcDays, static_cast<double>(sumDays), TallyFormat::Count6);
  FillTotalCounts(total, state, hours, minutes);
  places.push_back(std::move(total));
}
