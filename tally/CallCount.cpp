#include "CallCount.h"

#include "Collate.h"
#include "Cp932.h"
#include "PlaceCode.h"
#include "QsoList.h"
#include "TallyItem.h"
#include "TallyTexts.h"

#include <unordered_map>
#include <vector>

std::string CountingCall(std::string_view calls) {
  std::string_view call = TrimBytes(calls);
  if (const size_t slash = Cp932Find(call, "/"); slash != std::string_view::npos) call = call.substr(0, slash);
  return Cp932Cut(call, 16);
}

int CompareCallRecords(const CallCountRecord &a, const CallCountRecord &b) {
  if (const int c = CompareAnsi(a.call, b.call); c != 0) return c;
  return a.row - b.row;
}

std::string FormatCallCount(int count, std::string_view call, int seq) {
  return Format("%5d %-8.*s %5d", count, static_cast<int>(call.size()), call.data(), seq);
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

void CountQsosPerCall(QsoList &store, const TallyHooks &hooks) {
  const int n = store.Count();
  if (n <= 0) return;
  if (!InRecordNumberOrder(store)) store.SortByColumnText(NUM);
  const int stride = ProgressStride(n);
  const auto report = [&](int stage, int end, int i, int step) {
    if (hooks.Reports() && (i % stride == 0 || i == n - 1)) {
      hooks.Progress(stage, end, i + 1, n, stage);
      hooks.Status(TallyProgressStatus(i + 1, n, step));
    }
  };

  // Equal calls are equal byte strings (the comparison is a total order), so a hash
  // map groups them; the running number follows the row order, as the sorted records
  // with their row tie-break give it.
  std::vector<int> groupOfRow(static_cast<size_t>(n));
  std::vector<int> seqOfRow(static_cast<size_t>(n));
  std::vector<std::string> calls;
  std::vector<int> counts;
  std::unordered_map<std::string, int> groupOfCall;
  groupOfCall.reserve(static_cast<size_t>(n) / 4 + 16);
  for (int i = 0; i < n; ++i) {
    report(91, 60, i, 1);
    QsoRow &row = store.GetRow(i);
    row.SetNo(Format("%7d", i + 1));
    std::string call = CountingCall(row.ColumnView(CALLS));
    auto [it, added] = groupOfCall.try_emplace(std::move(call), static_cast<int>(calls.size()));
    if (added) {
      calls.push_back(it->first);
      counts.push_back(0);
    }
    groupOfRow[static_cast<size_t>(i)] = it->second;
  }
  for (int i = 0; i < n; ++i) {
    if (i > 0) report(92, 65, i, 2);
    seqOfRow[static_cast<size_t>(i)] = ++counts[static_cast<size_t>(groupOfRow[static_cast<size_t>(i)])];
  }
  for (int i = 0; i < n; ++i) {
    report(93, 70, i, 3);
    const size_t g = static_cast<size_t>(groupOfRow[static_cast<size_t>(i)]);
    store.GetRow(i).SetColumn(QSOS, FormatCallCount(counts[g], calls[g], seqOfRow[static_cast<size_t>(i)]));
  }
}
