#include "AreaTally.h"

#include "BandTable.h"
#include "Collate.h"
#include "Cp932.h"
#include "ModeNames.h"
#include "QsoList.h"
#include "RemarksSearch.h"
#include "WinApi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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

// A date-time text "yyyy/mm/dd hh:mmJ" (at most 19 bytes: DATE2 and TIME2 hold 10 and 8)
// as three big-endian words and its length: integer comparison gives the byte order of
// the texts (a text holds no NUL, so zero padding sorts a prefix first).
struct Stamp {
  uint64_t word[3] = {0, 0, 0};
  uint32_t length = 0;  // 0: none yet

  static Stamp Of(std::string_view date, std::string_view time) {
    Stamp s;
    size_t at = 0;
    const auto put = [&](unsigned char byte) {
      if (at < 24) s.word[at / 8] |= uint64_t(byte) << (56 - 8 * (at % 8));
      ++at;
    };
    for (char c : date) put(static_cast<unsigned char>(c));
    put(' ');
    for (char c : time) put(static_cast<unsigned char>(c));
    s.length = static_cast<uint32_t>(std::min<size_t>(at, 24));
    return s;
  }
  bool operator<(const Stamp &o) const {
    if (word[0] != o.word[0]) return word[0] < o.word[0];
    if (word[1] != o.word[1]) return word[1] < o.word[1];
    if (word[2] != o.word[2]) return word[2] < o.word[2];
    return length < o.length;
  }
  std::string Text() const {
    std::string text(length, '\0');
    for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(word[i / 8] >> (56 - 8 * (i % 8)));
    return text;
  }
};

// The least and the greatest stamp seen.
struct Span {
  Stamp least, greatest;
  void Take(const Stamp &s) {
    if (least.length == 0 || s < least) least = s;
    if (greatest.length == 0 || greatest < s) greatest = s;
  }
};

// The first 16 bytes of a short text as two words, zero-padded (a byte loop: these
// texts are a few bytes, shorter than a call to memcpy is worth).
void LoadHead(std::string_view text, uint64_t head[2]) {
  head[0] = head[1] = 0;
  const size_t n = std::min<size_t>(text.size(), 16);
  for (size_t i = 0; i < n; ++i) head[i / 8] |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * (i % 8));
}

// Mode rows of the MODE texts met so far (a logbook uses a handful of modes); a text
// holds at most 16 bytes, so two words and its length identify it.
class ModeRows {
 public:
  explicit ModeRows(const std::array<std::string, AreaUserModes> &userModes) : userModes_(userModes) {}
  int Of(std::string_view mode) {
    uint64_t head[2];
    if (mode.size() > sizeof head) return AreaModeOf(mode, userModes_);
    LoadHead(mode, head);
    for (const Known &k : known_)
      if (k.head[0] == head[0] && k.head[1] == head[1] && k.length == mode.size()) return k.row;
    const int row = AreaModeOf(mode, userModes_);
    if (known_.size() < 64) known_.push_back(Known{{head[0], head[1]}, mode.size(), row});
    return row;
  }

 private:
  struct Known {
    uint64_t head[2];
    size_t length;
    int row;
  };
  const std::array<std::string, AreaUserModes> &userModes_;
  std::vector<Known> known_;
};

// Calls of the chosen rows with their counts: an open-addressing table that keeps the
// first 16 bytes of each call in its slot, so a lookup compares without reading the
// row the call was first seen in (a million rows are far apart in memory). Lookups
// wait in a short queue while their slots are fetched ahead: the table is far larger
// than the caches, and most calls are met only once or twice.
class CallCounter {
 public:
  explicit CallCounter(size_t expected) {
    size_t capacity = 1024;
    while (capacity < expected * 2) capacity <<= 1;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  void Add(std::string_view call) {
    Pending &p = queue_[queued_ % kQueue];
    if (queued_ >= kQueue) Commit(p);
    p.key = Slot{};
    LoadHead(call, p.key.head);
    p.key.length = static_cast<uint32_t>(call.size());
    p.key.text = call.data();
    p.hash = Hash(p.key);
    __builtin_prefetch(&slots_[p.hash & mask_], 1);
    ++queued_;
  }

  std::vector<AreaCall> Take() {
    for (size_t i = queued_ > kQueue ? queued_ - kQueue : 0; i < queued_; ++i) Commit(queue_[i % kQueue]);
    queued_ = 0;
    std::vector<AreaCall> calls;
    calls.reserve(used_);
    for (const Slot &s : slots_)
      if (s.count > 0) calls.push_back(AreaCall{std::string_view(s.text, s.length), s.count});
    return calls;
  }

 private:
  struct Slot {
    uint64_t head[2];  // the first 16 bytes, zero-padded
    uint32_t length;
    int count;         // 0: free
    const char *text;  // the call as first seen
  };
  struct Pending {
    Slot key;
    uint64_t hash;
  };
  static constexpr size_t kQueue = 16;

  void Commit(const Pending &p) {
    const Slot &key = p.key;
    for (size_t i = p.hash & mask_;; i = (i + 1) & mask_) {
      Slot &s = slots_[i];
      if (s.count == 0) {
        s = key;
        s.count = 1;
        if (++used_ * 2 > slots_.size()) Grow();
        return;
      }
      if (s.length == key.length && s.head[0] == key.head[0] && s.head[1] == key.head[1] &&
          (key.length <= sizeof key.head ||
           std::memcmp(s.text + sizeof key.head, key.text + sizeof key.head, key.length - sizeof key.head) == 0)) {
        ++s.count;
        return;
      }
    }
  }

  static uint64_t Hash(const Slot &s) {
    uint64_t h = (s.head[0] ^ (uint64_t(s.length) << 56)) * 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 29) ^ s.head[1]) * 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 32);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot &s : old) {
      if (s.count == 0) continue;
      size_t i = Hash(s) & mask_;
      while (slots_[i].count != 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  Pending queue_[kQueue];
  size_t queued_ = 0;
};

const QString kBadDateTime = QString::fromUtf8("日時フォーマットが不正です");

// The Remarks-search time of a row (RemarksLocalDateTime); a "U" time that does not
// read adds the message.
QString RemarksLocalTime(std::string_view dateTime, const QTimeZone &zone, std::vector<QString> &messages) {
  bool unread = false;
  QString text = RemarksLocalDateTime(dateTime, zone, &unread);
  if (unread) messages.push_back(kBadDateTime);
  return text;
}

}  // namespace

int AreaBandOfFrequency(std::string_view freq) { return BandOfRoundedMhz(Strtol32(freq, 10)); }

int AreaModeOf(std::string_view mode, const std::array<std::string, AreaUserModes> &userModes) {
  const std::string_view m = TrimBytes(mode);
  for (int i = 0; i < FixedModeCount; ++i)
    if (m == ModeNames[i]) return i;
  for (int i = 0; i < AreaUserModes; ++i)
    if (m == userModes[static_cast<size_t>(i)]) return AreaFirstUserMode + i;
  return AreaOtherMode;
}

int AreaColumnOfCall(std::string_view call) {
  // The first two bytes as one number compare as the two-byte texts do.
  if (call.size() < 2) return AreaDxColumn;  // shorter than every bound
  const unsigned p = static_cast<unsigned char>(call[0]) << 8 | static_cast<unsigned char>(call[1]);
  const auto two = [](char a, char b) { return static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b); };
  const auto between = [&](unsigned low, unsigned high) { return p >= low && p <= high; };
  const bool japanese = p == two('J', 'A') || p == two('J', 'D') || between(two('J', 'E'), two('J', 'S')) ||
                        between(two('7', 'J'), two('7', 'N')) || between(two('8', 'J'), two('8', 'N'));
  if (!japanese) return AreaDxColumn;
  // The suffixes "/0" ... "/9" and "/JD1", looked for in this order. A "/" byte is never
  // part of a two-byte character, nor is the digit or "J" after it, so one byte scan
  // finds exactly what a character-wise search finds.
  unsigned suffixes = 0;  // bit d: "/d" occurs
  for (size_t i = call.find('/'); i != std::string_view::npos; i = call.find('/', i + 1)) {
    const std::string_view rest = call.substr(i + 1);
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') suffixes |= 1u << (rest[0] - '0');
    if (rest.substr(0, 3) == "JD1") suffixes |= 1u << 1;
  }
  for (int d = 0; d <= 9; ++d)
    if (suffixes & (1u << d)) return d;
  if (between(two('7', 'K'), two('7', 'N'))) return 1;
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
  ModeRows modes(input.userModes);
  Span overall;
  std::array<std::array<Span, AreaModeRows>, AreaBandRows> cells;

  for (int i = 0; i < n; ++i) {
    const QsoRow &row = store.GetRow(i);
    if (!all && !rs.active) {
      if (row.ColumnView(EXTR) != key) continue;
      if (!input.dateKey.empty() && row.ColumnView(DATE2) != input.dateKey) continue;
    }
    const Stamp stamp = Stamp::Of(row.ColumnView(DATE2), row.ColumnView(TIME2));
    int count = 0, seq = 0;
    std::string_view call;
    const bool readable = ReadCallCount(row.ColumnView(QSOS), count, call, seq);
    if (rs.active) {
      const QString remarks = TrimControls(Cp932Decode(row.ColumnView(remarksColumn)));
      if (!(rs.substring ? remarks.contains(rs.text) : remarks == rs.text)) continue;
      if (popupNo > Strtol32(TrimBytes(row.ColumnView(NUM)), 10)) continue;
      if (readable && rs.collectColourCalls) out.colourCalls.push_back(Cp932Decode(call.substr(0, call.find('/'))));
      const QString local = RemarksLocalTime(stamp.Text(), rs.zone, out.messages);
      if (out.remarksFirst.isEmpty() || out.remarksLast.isEmpty()) {
        out.remarksFirst = out.remarksLast = local;
      } else {
        if (CompareWide(out.remarksFirst, local) > 0) out.remarksFirst = local;
        if (CompareWide(out.remarksLast, local) < 0) out.remarksLast = local;
      }
    }
    ++out.chosenRows;
    if (readable) counter.Add(call);
    overall.Take(stamp);

    const size_t band = static_cast<size_t>(AreaBandOfFrequency(row.ColumnView(FREQ)));
    const size_t mode = static_cast<size_t>(modes.Of(TrimBytes(row.ColumnView(MODE))));
    const size_t area = static_cast<size_t>(AreaColumnOfCall(row.ColumnView(CALLS)));
    auto &cell = out.grid[band][mode];
    ++cell[area];
    ++cell[AreaTotalColumn];
    ++out.columnTotals[area];
    ++out.columnTotals[AreaTotalColumn];
    cells[band][mode].Take(stamp);
  }
  const auto text = [](const Stamp &s) { return s.length == 0 ? std::string() : s.Text(); };
  out.first = text(overall.least);
  out.last = text(overall.greatest);
  for (size_t b = 0; b < AreaBandRows; ++b) {
    for (size_t m = 0; m < AreaModeRows; ++m) {
      out.cellFirst[b][m] = text(cells[b][m].least);
      out.cellLast[b][m] = text(cells[b][m].greatest);
    }
  }
  out.calls = counter.Take();
  return out;
}
