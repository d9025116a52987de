#include "CallCount.h"

#include "Collate.h"
#include "Cp932.h"
#include "PlaceCode.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyTexts.h"

#include "LargeMemory.h"
#include "ProgressPhase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The call a row is counted under, as a view into `calls`.
std::string_view CountingCallView(std::string_view calls) {
  std::string_view call = TrimBytes(calls);
  // Most calls hold no "/" byte at all; only one that does needs the character walk.
  if (call.find('/') != std::string_view::npos)
    if (const size_t slash = Cp932Find(call, "/"); slash != std::string_view::npos) call = call.substr(0, slash);
  return call.substr(0, Cp932CutLength(call, 16));
}

// The distinct calls of a store, each with its group number: open addressing over
// the calls kept back to back in one buffer (views into the rows would not survive
// the rows growing when QSOS is written).
class CallGroups {
 public:
  explicit CallGroups(size_t expected) {
    size_t size = 1024;
    while (size < expected * 2) size *= 2;
    slots_.assign(size, -1);
    starts_.reserve(expected);
    bytes_.reserve(expected * 8);
  }
  // The group of `call`, a new one when the call is new.
  int GroupOf(std::string_view call) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(call) & mask;; i = (i + 1) & mask) {
      const int g = slots_[i];
      if (g < 0) {
        slots_[i] = static_cast<int>(starts_.size());
        starts_.push_back(bytes_.size());
        bytes_.insert(bytes_.end(), call.begin(), call.end());
        if (starts_.size() * 2 > slots_.size()) Grow();
        return static_cast<int>(starts_.size()) - 1;
      }
      if (Call(g) == call) return g;
    }
  }
  std::string_view Call(int group) const {
    const size_t begin = starts_[static_cast<size_t>(group)];
    const size_t end =
        static_cast<size_t>(group) + 1 < starts_.size() ? starts_[static_cast<size_t>(group) + 1] : bytes_.size();
    return std::string_view(bytes_.data() + begin, end - begin);
  }
  size_t Count() const { return starts_.size(); }

 private:
  static uint64_t Hash(std::string_view call) {
    // Calls are at most 16 bytes: two words and the length.
    uint64_t a = 0, b = 0;
    std::memcpy(&a, call.data(), std::min<size_t>(8, call.size()));
    if (call.size() > 8) std::memcpy(&b, call.data() + 8, call.size() - 8);
    uint64_t h = (a * 0x9E3779B97F4A7C15u) ^ (b + call.size()) * 0xC2B2AE3D27D4EB4Fu;
    return h ^ (h >> 31);
  }
  void Grow() {
    std::vector<int, LargeAllocator<int>> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, -1);
    const size_t mask = slots_.size() - 1;
    for (int g : old) {
      if (g < 0) continue;
      size_t i = Hash(Call(g)) & mask;
      while (slots_[i] >= 0) i = (i + 1) & mask;
      slots_[i] = g;
    }
  }
  // Large arrays for a large store: a million rows can hold half a million calls.
  std::vector<int, LargeAllocator<int>> slots_;
  std::vector<size_t, LargeAllocator<size_t>> starts_;
  std::vector<char, LargeAllocator<char>> bytes_;
};

}  // namespace

std::string CountingCall(std::string_view calls) { return std::string(CountingCallView(calls)); }

int CompareCallRecords(const CallCountRecord &a, const CallCountRecord &b) {
  if (const int c = CompareAnsi(a.call, b.call); c != 0) return c;
  return a.row - b.row;
}

std::string FormatCallCount(int count, std::string_view call, int seq) {
  char number[16];
  std::string text(number, PutInteger(number, count, 5));
  text += ' ';
  text += call;
  if (call.size() < 8) text.append(8 - call.size(), ' ');
  text += ' ';
  text.append(number, PutInteger(number, seq, 5));
  return text;
}

bool InRecordNumberOrder(const QsoList &store) {
  // NUM is "%7d": blanks, then digits, all of one width. For such texts the text order
  // of the store's sort is the number order, so rows already ascending need no sort.
  size_t width = 0;
  long long previous = -1;
  for (const QsoRow &row : store.Rows()) {
    const std::string_view num = row.ColumnView(NUM);
    if (num.empty() || (width != 0 && num.size() != width)) return false;
    width = num.size();
    size_t i = 0;
    while (i < num.size() && num[i] == ' ') ++i;
    if (i == num.size()) return false;
    long long value = 0;
    for (; i < num.size(); ++i) {
      if (num[i] < '0' || num[i] > '9') return false;
      value = value * 10 + (num[i] - '0');
    }
    if (value < previous) return false;
    previous = value;
  }
  return true;
}

void CountQsosPerCall(QsoList &store, const StepHooks &hooks) {
  const int n = store.Count();
  if (n <= 0) return;
  if (!InRecordNumberOrder(store)) store.SortByColumnText(NUM);
  const int stride = ProgressStride(n);
  const auto report = [&](int stage, int end, int i, int step) {
    if (hooks.Reports() && (i % stride == 0 || i == n - 1)) {
      hooks.Progress({.stage = stage, .endPercent = end, .step = i + 1, .steps = n, .phase = stage});
      hooks.Status(TallyProgressStatus(i + 1, n, step));
    }
  };

  // Equal calls are equal byte strings (the comparison is a total order), so a hash
  // table groups them; the running number follows the row order, as the sorted records
  // with their row tie-break give it.
  std::vector<int, LargeAllocator<int>> groupOfRow(static_cast<size_t>(n));
  std::vector<int, LargeAllocator<int>> seqOfRow(static_cast<size_t>(n));
  CallGroups groups(static_cast<size_t>(n) / 2);
  char number[16];
  for (int i = 0; i < n; ++i) {
    report(kPhaseCallGroups, 60, i, 1);
    QsoRow &row = store.EditRow(i);
    row.SetNo(FormatRecordNumber(i + 1, number));
    groupOfRow[static_cast<size_t>(i)] = groups.GroupOf(CountingCallView(row.ColumnView(CALLS)));
  }
  std::vector<int, LargeAllocator<int>> counts(groups.Count());
  for (int i = 0; i < n; ++i) {
    if (i > 0) report(kPhaseCallSequence, 65, i, 2);
    seqOfRow[static_cast<size_t>(i)] = ++counts[static_cast<size_t>(groupOfRow[static_cast<size_t>(i)])];
  }
  char text[64];  // the counts take at most 11 bytes each, the call 16
  for (int i = 0; i < n; ++i) {
    report(kPhaseCallCountTexts, 70, i, 3);
    const int g = groupOfRow[static_cast<size_t>(i)];
    const std::string_view call = groups.Call(g).substr(0, 16);
    // "%5d %-8s %5d", as FormatCallCount writes it
    char *out = PutInteger(text, counts[static_cast<size_t>(g)], 5);
    *out++ = ' ';
    for (char c : call) *out++ = c;
    for (size_t pad = call.size(); pad < 8; ++pad) *out++ = ' ';
    *out++ = ' ';
    out = PutInteger(out, seqOfRow[static_cast<size_t>(i)], 5);
    store.EditRow(i).SetColumn(QSOS, std::string_view(text, static_cast<size_t>(out - text)));
  }
}
