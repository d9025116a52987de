#include "AreaTally.h"

#include "Collate.h"
#include "Cp932.h"
#include "DateTimeText.h"
#include "ModeNames.h"
#include "QsoList.h"
#include "WinApi.h"

#include <cstring>

namespace {

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// sscanf's %d: white space, an optional sign, at least one digit.
bool ScanInt(std::string_view text, size_t &pos, int &value) {
  while (pos < text.size() && IsCSpace(text[pos])) ++pos;
  size_t p = pos;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  if (p >= text.size() || text[p] < '0' || text[p] > '9') return false;
  long long v = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
    if (v < 10000000000LL) v = v * 10 + (text[p] - '0');
  if (negative) v = -v;
  value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
  pos = p;
  return true;
}

// The place key as EXTR holds it: the column keeps 18 bytes of a longer code.
std::string KeyAsStored(std::string_view key) {
  return Cp932Cut(key, static_cast<size_t>(QsoColumnCapacity[EXTR] - 2));
}

// Blanks and control characters off both ends, as the platform's Trim does.
QString TrimControls(const QString &text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

int LeadingNumber(const QString &text) { return Strtol32(TrimControls(text).toLatin1().toStdString(), 10); }

// Keeps the least and the greatest text seen.
void TakeTime(std::string_view text, std::string &least, std::string &greatest) {
  if (least.empty() || std::string_view(least) > text) least.assign(text);
  if (greatest.empty() || std::string_view(greatest) < text) greatest.assign(text);
}

// Calls of the chosen rows with their counts: an open-addressing table keyed by the
// call's bytes. A call sign is a few bytes; the table keeps the views and a hash.
class CallCounter {
public:
  explicit CallCounter(size_t expected) {
    size_t capacity = 64;
    while (capacity < expected * 2) capacity <<= 1;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  void Add(std::string_view call) {
    const uint64_t h = Hash(call);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot &s = slots_[i];
      if (s.index < 0) {
        s.hash = h;
        s.index = static_cast<int>(calls_.size());
        calls_.push_back(AreaCall{call, 1});
        if (calls_.size() * 2 > slots_.size()) Grow();
        return;
      }
      if (s.hash == h) {
        AreaCall &c = calls_[static_cast<size_t>(s.index)];
        if (c.call == call) {
          ++c.count;
          return;
        }
      }
    }
  }

  std::vector<AreaCall> Take() { return std::move(calls_); }

private:
  struct Slot {
    uint64_t hash = 0;
    int index = -1;
  };

  static uint64_t Hash(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
      h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot &s : old) {
      if (s.index < 0) continue;
      size_t i = s.hash & mask_;
      while (slots_[i].index >= 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  std::vector<AreaCall> calls_;
};

const QString kBadDateTime = QString::fromUtf8("日時フォーマットが不正です");

// The Remarks-search time of a row: local "yyyy/mm/dd hh:nn:ss". A "U" time is read,
// taken as UTC and shown in the machine's zone; a "J" time keeps its digits.
QString RemarksLocalTime(std::string_view dateTime, const QTimeZone &zone, std::vector<QString> &messages) {
  QString text = Cp932Decode(dateTime);
  const bool utc = text.contains(QLatin1Char('U'));
  text.chop(1);
  text += QLatin1String(":00");
  if (!utc) return text;
  const std::optional<QDateTime> read = TryParseDateTimeText(text);
  if (!read) {
    messages.push_back(kBadDateTime);
    return text;
  }
  const QDateTime asUtc(read->date(), read->time(), Qt::UTC);
  return asUtc.toTimeZone(zone).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

}  // namespace

int AreaBandOfFrequency(std::string_view freq) {
  int f = Strtol32(freq, 10);
  if (f >= 1000) f = f / 1000 * 1000;
  else if (f >= 100) f = f / 100 * 100;
  else if (f >= 28) f = f / 10 * 10;
  switch (f) {
    case 1: return 0;
    case 3: return 1;
    case 7: return 2;
    case 10: return 3;
    case 14: return 4;
    case 18: return 5;
    case 21: return 6;
    case 24: return 7;
    case 20: return 8;
    case 50: return 9;
    case 100: return 10;
    case 400: return 11;
    case 1000: return 12;
    case 2000: return 13;
    case 5000: return 14;
    default: return 15;
  }
}

int AreaModeOf(std::string_view mode, const std::array<std::string, AreaUserModes> &userModes) {
  const std::string_view m = TrimBytes(mode);
  for (int i = 0; i < FixedModeCount; ++i)
    if (m == ModeNames[i]) return i;
  for (int i = 0; i < AreaUserModes; ++i)
    if (m == userModes[static_cast<size_t>(i)]) return AreaFirstUserMode + i;
  return AreaOtherMode;
}

int AreaColumnOfCall(std::string_view call) {
  const std::string_view p = call.substr(0, 2);
  const auto between = [&](std::string_view low, std::string_view high) { return p >= low && p <= high; };
  const bool japanese = p == "JA" || p == "JD" || between("JE", "JS") || between("7J", "7N") || between("8J", "8N");
  if (!japanese) return AreaDxColumn;
  if (Cp932Contains(call, "/0")) return 0;
  if (Cp932Contains(call, "/JD1") || Cp932Contains(call, "/1")) return 1;
  for (char d = '2'; d <= '9'; ++d) {
    const char suffix[3] = {'/', d, '\0'};
    if (Cp932Contains(call, suffix)) return d - '0';
  }
  if (between("7K", "7N")) return 1;
  if (call.size() >= 3 && call[2] >= '0' && call[2] <= '9') return call[2] - '0';
  return AreaDxColumn;
}

std::string AreaModeLabel(std::string_view editText) {
  size_t end = 0;
  for (int chars = 0; chars < 4 && end < editText.size(); ++chars) {
    const size_t step = Cp932CharLength(editText, end);
    if (end + step > editText.size()) break;
    end += step;
  }
  return Cp932Cut(editText.substr(0, end), 7);
}

void AreaSheetInput::SetUserModes(const std::array<QString, AreaUserModes> &editTexts) {
  for (size_t i = 0; i < editTexts.size(); ++i) {
    const std::string bytes = Cp932Encode(editTexts[i]);
    userModes[i] = std::string(TrimBytes(bytes));
    userModeLabels[i] = AreaModeLabel(bytes);
  }
}

bool ReadCallCount(std::string_view qsos, int &count, std::string_view &call, int &seq) {
  size_t pos = 0;
  if (!ScanInt(qsos, pos, count)) return false;
  while (pos < qsos.size() && IsCSpace(qsos[pos])) ++pos;
  const size_t start = pos;
  while (pos < qsos.size() && !IsCSpace(qsos[pos])) ++pos;
  if (pos == start) return false;
  call = qsos.substr(start, pos - start);
  return ScanInt(qsos, pos, seq);
}

AreaCounts CountAreaRows(const QsoList &store, const AreaSheetInput &input) {
  AreaCounts out;
  const AreaRemarksSearch &rs = input.remarks;
  const bool all = input.placeKey == AreaTotalKey;
  const std::string key = KeyAsStored(input.placeKey);
  const int remarksColumn = rs.remarks1 ? RMK1 : RMK2;
  const int popupNo = rs.active ? LeadingNumber(rs.popupRecNo) : 0;
  const int n = store.Count();
  CallCounter counter(static_cast<size_t>(n) / 4 + 16);
  char dateTime[64];

  for (int i = 0; i < n; ++i) {
    const QsoRow &row = store.GetRow(i);
    if (!all && !rs.active) {
      if (row.ColumnView(EXTR) != key) continue;
      if (!input.dateKey.empty() && row.ColumnView(DATE2) != input.dateKey) continue;
    }
    const std::string_view date = row.ColumnView(DATE2), time = row.ColumnView(TIME2);
    // DATE2 and TIME2 hold 10 and 8 bytes at most.
    std::memcpy(dateTime, date.data(), date.size());
    dateTime[date.size()] = ' ';
    std::memcpy(dateTime + date.size() + 1, time.data(), time.size());
    const std::string_view stamp(dateTime, date.size() + 1 + time.size());

    int count = 0, seq = 0;
    std::string_view call;
    const bool readable = ReadCallCount(row.ColumnView(QSOS), count, call, seq);
    if (rs.active) {
      const QString remarks = TrimControls(Cp932Decode(row.ColumnView(remarksColumn)));
      if (!(rs.substring ? remarks.contains(rs.text) : remarks == rs.text)) continue;
      if (popupNo > Strtol32(TrimBytes(row.ColumnView(NUM)), 10)) continue;
      if (readable && rs.collectColourCalls) out.colourCalls.push_back(Cp932Decode(call.substr(0, call.find('/'))));
      const QString local = RemarksLocalTime(stamp, rs.zone, out.messages);
      if (out.remarksFirst.isEmpty() || out.remarksLast.isEmpty()) {
        out.remarksFirst = out.remarksLast = local;
      } else {
        if (CompareWide(out.remarksFirst, local) > 0) out.remarksFirst = local;
        if (CompareWide(out.remarksLast, local) < 0) out.remarksLast = local;
      }
    }
    ++out.chosenRows;
    if (readable) counter.Add(call);
    TakeTime(stamp, out.first, out.last);

    const int band = AreaBandOfFrequency(row.ColumnView(FREQ));
    const int mode = AreaModeOf(row.ColumnView(MODE), input.userModes);
    const int area = AreaColumnOfCall(row.ColumnView(CALLS));
    auto &cell = out.grid[static_cast<size_t>(band)][static_cast<size_t>(mode)];
    ++cell[static_cast<size_t>(area)];
    ++cell[AreaTotalColumn];
    ++out.columnTotals[static_cast<size_t>(area)];
    ++out.columnTotals[AreaTotalColumn];
    TakeTime(stamp, out.cellFirst[static_cast<size_t>(band)][static_cast<size_t>(mode)],
             out.cellLast[static_cast<size_t>(band)][static_cast<size_t>(mode)]);
  }
  out.calls = counter.Take();
  return out;
}
