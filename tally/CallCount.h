// Per-call counting: the QSO store in record-number order, every row numbered, and
// column QSOS = "%5d %-8s %5d": the QSOs of this tally with the row's call sign, the
// call, and which of them the row is (in row order).
#pragma once

#include "StepHooks.h"

#include <string>
#include <string_view>

class QsoList;

// CallCountRecord: one QSO row of the counting.
struct CallCountRecord {
  int row = 0;       // index in the QsoList
  std::string call;  // see CountingCall
  int count = 0;     // rows with this call (valid in a group's first record)
  int seq = 0;       // running number among the rows of the call, from 1
};

// The call a row is counted under: CALLS trimmed, the part before the first "/",
// at most 16 bytes (never half a character).
std::string CountingCall(std::string_view calls);

// lstrcmpA of the calls, then the row: a total order, so equal calls keep row order.
int CompareCallRecords(const CallCountRecord &a, const CallCountRecord &b);

// QSOS text of a row.
std::string FormatCallCount(int count, std::string_view call, int seq);

// True when the rows already stand in record-number order (NUM ascending).
bool InRecordNumberOrder(const QsoList &store);

// Sorts the store by NUM (record-number order), numbers the rows "%7d" and writes
// every row's QSOS. Expects at least one row (does nothing on an empty store).
void CountQsosPerCall(QsoList &store, const StepHooks &hooks = {});
