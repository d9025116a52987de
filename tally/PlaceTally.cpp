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

int MinutesOfCell(std::string_view cell) {
  int minutes = Strtol32(cell) * 60;
  if (const size_t colon = cell.find(':'); colon != std::string_view::npos)
    minutes += Strtol32(cell.substr(colon + 1, 2));
  return minutes;
}

}  // namespace

std::string_view CutCharacters(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t chars = 0; i < text.size() && chars < count; ++chars)
    i += (IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  return text.substr(0, i);
}

void BuildPlaceTally(const TallyItems &daily, bool contestMode, TallyItems &places) {
  const long long n = static_cast<long long>(daily.size()) - 2;
  if (n <= 0) return;

  // Group the daily rows by code, keeping the codes' first appearance for ties.
  std::unordered_map<std::string, std::vector<PlaceTallyRecord>> byCode;
  std::vector<std::string> codes;
  for (long long i = 0; i < n; ++i) {
    const TallyItem &item = daily[static_cast<size_t>(i)];
    std::string code(TrimRightBytes(CutCharacters(item.cells[TcCode], 14)));
    PlaceTallyRecord record;
    record.name = std::string(TrimRightBytes(CutCharacters(item.cells[TcName], 128)));
    record.date = std::string(CutCharacters(item.cells[TcDate], 10));
    record.minutes = MinutesOfCell(item.cells[TcTime]);
    record.count = Strtol32(item.cells[TcCount]);
    for (int b = 0; b < 16; ++b)
      record.bands[static_cast<size_t>(b)] = Strtol32(item.cells[static_cast<size_t>(TallyBandColumn + b)]);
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
      if (record.date == NeverOperatedDate) continue;
      dates.insert(record.date);
      if (CompareAnsi(latest, record.date) < 0) latest = record.date;
      minutes += record.minutes;
      count += record.count;
      for (size_t b = 0; b < 16; ++b) bands[b] += record.bands[b];
    }
    const int days = static_cast<int>(dates.size());
    TallyItem item;
    item.cells[TcNo] = Format("%6d", static_cast<int>(places.size()) + 1);
    item.cells[TcCode] = code;
    item.cells[TcName] = records.back().name;  // the last row of the code names it
    item.cells[TcDate] = latest;
    item.cells[TcDays] = days > 0 ? Format("%6d", days) : std::string(6, ' ');
    item.cells[TcTime] = minutes > 0 ? FormatOperatingTime(minutes) : std::string(9, ' ');
    item.cells[TcCount] = count > 0 ? Format("%7d", count) : std::string(7, ' ');
    for (size_t b = 0; b < 16; ++b)
      if (bands[b] != 0) item.cells[TallyBandColumn + b] = Format("%7d", bands[b]);
    places.push_back(std::move(item));
  }
}

void AddPlaceTallyTotals(TallyItems &places, const TallyRunState &state, const QDate &today) {
  const size_t rows = places.size();
  places.emplace_back();  // the blank row
  TallyItem total;
  total.cells[TcNo] = std::string(TotalRowCaption);

  long long hours = 0, minutes = 0;
  long long sumDays = 0;
  long long smallest = LLONG_MAX;
  std::string smallestDate;
  for (size_t r = 0; r < rows; ++r) {
    TallyItem &item = places[r];
    if (int h = 0, m = 0; ReadOperatingTime(item.cells[TcTime], h, m)) {
      hours += h;
      minutes += m;
      item.cells[TcRate] = (h == 0 && m == 0) ? std::string() : QsoRate(Strtol32(item.cells[TcCount]), h, m);
    }
    sumDays += Strtol32(item.cells[TcDays]);

    const std::string_view date = item.cells[TcDate];
    const auto part = [&](size_t at, size_t len) { return at < date.size() ? Strtol32(date.substr(at, len)) : 0; };
    const int y = part(0, 4), mo = part(5, 2), d = part(8, 2);
    if (static_cast<uint16_t>(y) + static_cast<uint16_t>(mo) + static_cast<uint16_t>(d) > 0) {
      const QDate day(y, mo, d);
      if (!day.isValid()) continue;  // cannot come from the daily tally; left without "過日"
      const long long k = day.daysTo(today);
      if (k < smallest) {
        smallest = k;
        smallestDate = std::string(date);
      }
      item.cells[TcSince] = Format("%6lld", k < 0 ? 0 : k);
    }
  }
  hours += minutes / 60;
  minutes %= 60;
  const double totalHours = (hours * 60.0 + minutes) / 60.0;
  total.cells[TcRate] = Format("%7.2f", (hours != 0 || minutes != 0) ? state.TallyTotal / totalHours : 0.0);
  total.cells[TcDate] = smallestDate;
  total.cells[TcSince] = Format("%6lld", smallest == LLONG_MAX || smallest < 0 ? 0 : smallest);
  total.cells[TcDays] = Format("%6lld", sumDays);
  FillTotalCounts(total, state, hours, minutes);
  places.push_back(std::move(total));
}
