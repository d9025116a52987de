/*
 * Builds the area tally sheet as lines of Shift-JIS bytes. BuildAreaTally counts the store's rows
 * through CountAreaRows and then appends, in order, the title and period lines, the band-by-mode
 * table of JA0–JA9 and DX counts, the time span of each cell for one day at one place, the
 * histogram of how often calls repeat, and the call ranking. RankCalls orders calls by count and
 * then by the locale's collation, using a byte-order shortcut that is checked once. AreaSheetText
 * joins the lines and decodes them to Unicode only at the end.
 */
#include "AreaSheet.h"

#include "BandTable.h"
#include "Collate.h"
#include "Cp932.h"
#include "DateTimeText.h"
#include "ModeNames.h"
#include "QsoList.h"
#include "TallyItem.h"   // Format
#include "TallyTexts.h"  // ShiftJisText

#include <QDate>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Counts the decimal digits of the magnitude, widened to long long so that negating INT_MIN cannot
// overflow; 0 gives 1 and -450 gives 3.
int Digits(int value) {
  int d = 1;
  for (long long v = value < 0 ? -static_cast<long long>(value) : value; v >= 10; v /= 10) ++d;
  return d;
}

// Right-aligns the text in a field of width bytes; the precision bounds the read because a
// string_view need not end in NUL, and text longer than width is kept whole.
std::string Padded(int width, std::string_view text) {
  return Format("%*.*s", width, static_cast<int>(text.size()), text.data());
}

// Modes below FixedModeCount take the built-in names, modes up to AreaOtherMode take the user's
// labels counted from AreaFirstUserMode, and every other mode shows "--".
std::string ModeLabel(int mode, const AreaSheetInput &input) {
  if (mode < FixedModeCount) return ModeNames[mode];
  if (mode < AreaOtherMode) return input.userModeLabels[static_cast<size_t>(mode - AreaFirstUserMode)];
  return "--";
}

// The ten-byte row head: the band title left-aligned in six bytes, then the mode label in four.
std::string CellHead(int band, int mode, const AreaSheetInput &input) {
  const std::string label = ModeLabel(mode, input);
  return Format("%-6s%-4s", BandTitles[band], label.c_str());
}

// "yyyy/mm/dd hh:mm?" read at its fixed places; false for an impossible date or time.
bool ReadStamp(std::string_view text, long long &minutes, int &hour, int &minute) {
  // A field may begin with blanks, but it must hold at least one digit and nothing other than
  // digits after them; the separators between fields are not checked.
  const auto field = [&](size_t pos, size_t len, int &value) {
    if (pos + len > text.size()) return false;
    size_t i = pos, end = pos + len;
    while (i < end && text[i] == ' ') ++i;
    if (i == end) return false;
    int v = 0;
    for (; i < end; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      v = v * 10 + (text[i] - '0');
    }
    value = v;
    return true;
  };
  int y = 0, mo = 0, d = 0;
  if (!field(0, 4, y) || !field(5, 2, mo) || !field(8, 2, d) || !field(11, 2, hour) || !field(14, 2, minute))
    return false;
  const QDate date(y, mo, d);
  if (!date.isValid() || y < 1 || hour > 23 || minute > 59) return false;
  // Minutes counted from the Julian epoch, so two stamps subtract correctly across months and
  // years; a time of 14:07 adds 847 to the day's base.
  minutes = date.toJulianDay() * 1440 + hour * 60 + minute;
  return true;
}

// The time span of one cell; false when its texts hold an impossible date or time.
bool SpanLine(int band, int mode, const AreaCounts &counts, const AreaSheetInput &input, std::string &line,
              QString &error) {
  const std::string &least = counts.cellFirst[static_cast<size_t>(band)][static_cast<size_t>(mode)];
  const std::string &greatest = counts.cellLast[static_cast<size_t>(band)][static_cast<size_t>(mode)];
  line.clear();
  // A missing first or last text, or one that begins with a blank, gives no span line and no
  // error.
  if (least.empty() || greatest.empty() || least[0] == ' ' || greatest[0] == ' ') return true;
  long long from = 0, to = 0;
  int h1 = 0, m1 = 0, h2 = 0, m2 = 0;
  const bool leastRead = ReadStamp(least, from, h1, m1);
  if (!leastRead || !ReadStamp(greatest, to, h2, m2)) {
    // The message quotes whichever text failed to read, and the first one when both fail.
    error = QStringLiteral("'%1' is not a valid date and time").arg(Cp932Decode(leastRead ? greatest : least));
    return false;
  }
  // Whole days of the difference are dropped; a span within one minute counts one.
  const long long inDay = std::llabs(to - from) % 1440;
  // A span from 23:50 to 00:20 of the next day is 30 minutes and shows QRV= 0:30; a span of 25 h
  // 10 min shows 1:10.
  const int hours = static_cast<int>(inDay / 60);
  int minutes = static_cast<int>(inDay % 60);
  if (hours == 0 && minutes == 0) minutes = 1;
  const int total = counts.grid[static_cast<size_t>(band)][static_cast<size_t>(mode)][AreaTotalColumn];
  line =
      CellHead(band, mode, input) + Format("  %02d:%02dJ - %02d:%02dJ  QRV=%2d:%02d", h1, m1, h2, m2, hours, minutes);
  // The rate needs at least two QSOs: 12 QSOs over 0:30 give 12*60/30 = 24.00.
  if (total > 1)
    line += Format(input.jclusterMode ? "  QRVs/h=%6.2f" : "  QSOs/h=%6.2f", total * 60.0 / (hours * 60 + minutes));
  return true;
}

// A call of digits and capital letters only, as nearly every call sign is.
bool IsPlainCall(std::string_view call) {
  // An empty call counts as plain.
  for (char c : call)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// Whether the locale's order (CompareAnsi) puts such calls in byte order: every one of
// the 36 characters has a primary weight of its own, digits before letters, so two
// such calls differ first where their bytes differ. Checked once against the collator;
// when it does not hold, every comparison goes to the collator.
bool PlainCallsSortByBytes() {
  // Each adjacent pair must compare in order, a longer call beginning with the lower character
  // must still sort first (so later characters never outweigh the first difference), and a prefix
  // must come before its extensions; the static is computed on the first call only.
  static const bool holds = [] {
    std::string previous;
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
      const std::string one(1, c);
      if (!previous.empty() && (CompareAnsi(previous, one) >= 0 || CompareAnsi(previous + "Z", one + "0") >= 0))
        return false;
      previous = one;
    }
    return CompareAnsi("JA1", "JA1A") < 0;
  }();
  return holds;
}

void ReplaceAll(std::string &text, std::string_view from, const std::string &to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // replaced again.
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

// Fills the placeholders of the span line from the Remarks-search times.
void FillRemarksSpan(const AreaCounts &counts, std::vector<std::string> &lines, std::vector<QString> &messages) {
  const std::optional<QDateTime> first = TryParseDateTimeText(counts.remarksFirst);
  // The last time is read only when the first one was; if either fails, one message is added and
  // the span falls back to one minute.
  const std::optional<QDateTime> last = first ? TryParseDateTimeText(counts.remarksLast) : std::nullopt;
  long long minutes = 0;
  if (first && last) {
    minutes = std::llabs(first->secsTo(*last)) / 60;
  } else {
    messages.push_back(QString::fromUtf8("日時フォーマットが不正です(2)"));
  }
  if (minutes == 0) minutes = 1;
  // Only the second line, the period line built with the placeholder labels, is edited.
  if (lines.size() < 2) return;
  // Rows per hour over the span: 30 chosen rows over 90 minutes give 01:30 and 20.00, with the
  // rate's padding trimmed before it is inserted.
  const std::string rate = Format("%7.2f", counts.chosenRows / (static_cast<double>(minutes) / 60.0));
  ReplaceAll(lines[1], "hh:mm?", Format("%02lld:%02lld", minutes / 60, minutes % 60));
  ReplaceAll(lines[1], "QSOsH?", std::string(TrimBytes(rate)));
}

}  // namespace

std::vector<RankedCall> RankCalls(const std::vector<AreaCall> &calls, int limit) {
  // Ranks follow from the counts alone, so only the calls that will be listed are
  // sorted by name: those whose rank (1 + calls with more QSOs) is within the limit.
  int threshold = 0;
  // With no limit, or with a limit at least the number of calls, the threshold stays 0 and every
  // call is listed.
  if (limit > 0) {
    std::vector<int> counts;
    counts.reserve(calls.size());
    for (const AreaCall &c : calls) counts.push_back(c.count);
    if (static_cast<size_t>(limit) < counts.size()) {
      // The count of the call at position `limit` (0-based limit - 1) bounds the list.
      std::nth_element(counts.begin(), counts.begin() + (limit - 1), counts.end(), std::greater<int>());
      // Ties at the boundary are all kept: counts 9, 7, 7, 5 with limit 2 give threshold 7 and
      // three calls.
      threshold = counts[static_cast<size_t>(limit - 1)];
    }
  }
  std::vector<RankedCall> ranked;
  for (const AreaCall &c : calls)
    if (c.count >= threshold) ranked.push_back(RankedCall{c.call, c.count, 0});
  // The sort works on copies of the first 16 bytes (big-endian, so comparing the words
  // compares the bytes): the calls themselves lie in rows scattered over the store.
  struct Item {
    uint64_t head[2];
    uint32_t index;
    bool plain;
  };
  std::vector<Item> items(ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i) {
    const std::string_view call = ranked[i].call;
    Item &item = items[i];
    item.head[0] = item.head[1] = 0;
    for (size_t b = 0; b < call.size() && b < 16; ++b)
      item.head[b / 8] |= uint64_t(static_cast<unsigned char>(call[b])) << (56 - 8 * (b % 8));
    item.index = static_cast<uint32_t>(i);
    item.plain = IsPlainCall(call);
  }
  // Two plain calls are compared by bytes only when the collator was found to agree, so mixing the
  // two ways of comparing keeps a single order.
  const bool bytesWill = PlainCallsSortByBytes();
  std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
    const RankedCall &x = ranked[a.index], &y = ranked[b.index];
    if (x.count != y.count) return x.count > y.count;
    if (bytesWill && a.plain && b.plain) {
      if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
      if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
      return x.call < y.call;  // equal in 16 bytes: rare
    }
    return CompareAnsi(x.call, y.call) < 0;
  });
  std::vector<RankedCall> sorted(ranked.size());
  // The items carry indexes, so the sorted order is applied to the ranked entries in one pass
  // after the sort.
  for (size_t i = 0; i < items.size(); ++i) sorted[i] = ranked[items[i].index];
  ranked = std::move(sorted);
  for (size_t i = 0; i < ranked.size(); ++i)
    ranked[i].rank = i > 0 && ranked[i].count == ranked[i - 1].count ? ranked[i - 1].rank : static_cast<int>(i) + 1;
  return ranked;
}

std::array<int, 101> RepeatHistogram(const std::vector<AreaCall> &calls) {
  std::array<int, 101> h{};
  // The index is the QSO count itself; every count of 100 or more lands in the last slot.
  for (const AreaCall &c : calls) ++h[c.count < 100 ? static_cast<size_t>(c.count) : 100];
  return h;
}

void AppendBandTableLines(const AreaCounts &counts, const AreaSheetInput &input, std::vector<std::string> &lines) {
  std::array<int, AreaColumns> widths{};
  for (size_t c = 0; c < AreaColumns; ++c)
    widths[c] = std::max(c == AreaTotalColumn ? 6 : 4, Digits(counts.columnTotals[c]) + 1);
  static const char *const heads[AreaColumns] = {"JA0", "JA1", "JA2", "JA3", "JA4", "JA5",
                                                 "JA6", "JA7", "JA8", "JA9", " DX", "TOTAL"};
  std::string header = "FREQ  MODE";
  for (size_t c = 0; c < AreaColumns; ++c) header += Padded(widths[c], heads[c]);
  lines.push_back(std::move(header));
  for (int b = 0; b < AreaBandRows; ++b) {
    for (int m = 0; m < AreaModeRows; ++m) {
      const auto &cell = counts.grid[static_cast<size_t>(b)][static_cast<size_t>(m)];
      // A band and mode pair with no QSOs gets no row.
      if (cell[AreaTotalColumn] <= 0) continue;
      std::string line = CellHead(b, m, input);
      for (size_t c = 0; c < AreaColumns; ++c) line += Format("%*d", widths[c], cell[c]);
      lines.push_back(std::move(line));
    }
  }
}

void AppendHistogramLines(const std::array<int, 101> &histogram, int maxCount, std::vector<std::string> &lines) {
  std::array<int, 11> widths{};
  int greatest = 0;
  for (int c = 0; c < 10; ++c) {
    int m = 0;
    // Columns are the units digit of a count and rows its tens, so each column's width comes from
    // its largest entry over all ten rows.
    for (int i = c; i < 100; i += 10) m = std::max(m, histogram[static_cast<size_t>(i)]);
    greatest = std::max(greatest, m);
    widths[static_cast<size_t>(c)] = std::max(5, Digits(m) + 1);
  }
  widths[10] = std::max(6, Digits(greatest) + 1);

  lines.emplace_back();
  // The "+0" head is one byte narrower because "QSOs " is one byte longer than the row label "00
  // ".
  std::string header = "QSOs " + Padded(widths[0] - 1, "+0");
  for (int c = 1; c < 10; ++c) header += Padded(widths[static_cast<size_t>(c)], Format("+%d", c));
  header += Padded(widths[10] + 1, " TOTAL");
  lines.push_back(std::move(header));

  // Rows stop at the tens of the largest count: a largest count of 23 prints the rows 00, 10 and
  // 20.
  for (int r = 0; r < 10 && maxCount >= 10 * r; ++r) {
    std::string line = Format("%02d  ", 10 * r);
    int sum = 0;
    for (int c = 0; c < 10; ++c) {
      const int v = histogram[static_cast<size_t>(10 * r + c)];
      sum += v;
      // An empty slot shows "-" rather than 0.
      line += Padded(widths[static_cast<size_t>(c)], v == 0 ? std::string("-") : std::to_string(v));
    }
    line += Padded(widths[10] + 1, std::to_string(sum));
    lines.push_back(std::move(line));
  }
  if (maxCount >= 100) {
    // The label is converted to Shift-JIS once, since every sheet line is held in those bytes.
    static const std::string head = ShiftJisText("100～   -");
    std::string line = head;
    for (int c = 1; c < 10; ++c) line += Padded(widths[static_cast<size_t>(c)], "-");
    line += Padded(widths[10] + 1, std::to_string(histogram[100]));
    lines.push_back(std::move(line));
  }
}

void AppendRankingLines(const std::vector<RankedCall> &ranked, bool jclusterMode, std::vector<std::string> &lines) {
  lines.emplace_back();
  if (jclusterMode) {
    // In J-Cluster mode each call gets a line of its own with its own rank.
    lines.emplace_back("TOP     QRVs      CALL");
    for (const RankedCall &r : ranked)
      lines.push_back(Format("%-5d %5d      %.*s", r.rank, r.count, static_cast<int>(r.call.size()), r.call.data()));
    return;
  }
  lines.emplace_back("TOP  QSOs  CALL");
  // Up to five calls of one count per line, each padded to a multiple of ten bytes.
  for (size_t i = 0; i < ranked.size();) {
    std::string calls;
    size_t j = i;
    for (; j < ranked.size() && j < i + 5 && ranked[j].count == ranked[i].count; ++j) {
      calls.append(ranked[j].call);
      while (calls.size() % 10 != 0) calls += ' ';
    }
    // A count with seven calls takes two lines; both show the same rank, because calls of one
    // count share it.
    lines.push_back(Format("%-3d%5d   ", ranked[i].rank, ranked[i].count) + calls);
    i = j;
  }
}

void AppendRemarksRankingLines(const std::vector<RankedCall> &ranked, int limit, bool jclusterMode,
                               std::vector<std::string> &lines) {
  lines.emplace_back(" ");
  lines.emplace_back(jclusterMode ? "TOP     QRVs      CALL" : "TOP  QSOs  CALL");
  // Unlike RankCalls, which keeps ties at the boundary, this list is cut at exactly `limit`
  // entries.
  const size_t n = limit > 0 ? std::min(ranked.size(), static_cast<size_t>(limit)) : ranked.size();
  for (size_t i = 0; i < n;) {
    // One count: its calls in lines closed at 50 bytes or more.
    std::vector<std::string> group;
    std::string open;
    size_t j = i;
    for (; j < n && ranked[j].count == ranked[i].count; ++j) {
      open.append(ranked[j].call);
      while (open.size() % 10 != 0) open += ' ';
      // A line closes once it reaches 50 bytes: five calls of up to ten bytes each, or fewer
      // longer ones, since a 12-byte call takes 20.
      if (open.size() >= 50) group.push_back(std::move(open)), open.clear();
    }
    if (!open.empty()) group.push_back(std::move(open));
    // The rank of a count: 1 + the entries before its first one.
    for (const std::string &line : group)
      lines.push_back(Format("%-3d%5d   ", static_cast<int>(i) + 1, ranked[i].count) +
                      std::string(TrimRightBytes(line)));
    i = j;
  }
}

AreaSheet BuildAreaTally(const QsoList &store, const AreaSheetInput &input) {
  AreaSheet sheet;
  // An empty store returns a sheet with built false and no lines.
  if (store.Count() == 0) return sheet;
  AreaCounts counts = CountAreaRows(store, input);
  sheet.built = true;
  sheet.messages = std::move(counts.messages);
  sheet.colourCalls = std::move(counts.colourCalls);
  std::vector<std::string> &lines = sheet.lines;

  lines.push_back(input.title);
  lines.push_back(counts.first + " - " + counts.last + " QRV=" + input.label1 +
                  (input.jclusterMode ? " QRVs/h=" : " QSOs/h=") + input.label2);
  const size_t tableStart = lines.size();
  AppendBandTableLines(counts, input, lines);
  // Only the band rows are counted, without the table's header line.
  const size_t tableLines = lines.size() - tableStart - 1;

  // Span lines are added only for one day at one place, and only when the table has more than one
  // band and mode row.
  if (tableLines > 1 && input.placeKey != AreaTotalKey && !input.dateKey.empty()) {
    lines.emplace_back();
    std::string line;
    for (int b = 0; b < AreaBandRows; ++b) {
      for (int m = 0; m < AreaModeRows; ++m) {
        if (counts.grid[static_cast<size_t>(b)][static_cast<size_t>(m)][AreaTotalColumn] <= 0) continue;
        // An impossible stamp stops the sheet here: the lines so far remain, error is set, and no
        // histogram or ranking follows.
        if (!SpanLine(b, m, counts, input, line, sheet.error)) return sheet;
        if (!line.empty()) lines.push_back(line);
      }
    }
  }

  const std::array<int, 101> histogram = RepeatHistogram(counts.calls);
  int maxCount = 0;
  // The largest count decides how many histogram rows appear.
  for (const AreaCall &c : counts.calls) maxCount = std::max(maxCount, c.count);
  AppendHistogramLines(histogram, maxCount, lines);

  const std::vector<RankedCall> ranked = RankCalls(counts.calls, input.rankingLimit);
  if (input.remarks.active) {
    AppendRemarksRankingLines(ranked, input.rankingLimit, input.jclusterMode, lines);
    // The ranking lines are appended first; filling the span then edits only the second line.
    FillRemarksSpan(counts, lines, sheet.messages);
  } else {
    AppendRankingLines(ranked, input.jclusterMode, lines);
  }
  return sheet;
}

QString AreaSheetText(const std::vector<std::string> &lines) {
  std::string all;
  size_t size = 0;
  // Each line and its newline are counted so the joined text is allocated once; the last line also
  // ends with a newline.
  for (const std::string &line : lines) size += line.size() + 1;
  all.reserve(size);
  for (const std::string &line : lines) {
    all += line;
    all += '\n';
  }
  // The whole text is decoded in a single pass.
  return Cp932Decode(all);
}
