// Revision numbers of the program's stores of rows (the memory tables, the QSO list):
// each store counts its changes from a base of its own, 2^40 apart, so that no two
// stores -- one made where another was, or a table and the QSO list -- ever show the
// same revision.
#pragma once

#include <atomic>
#include <cstdint>

// The base of a store made now.
inline uint64_t NewRevisionBase() {
  static std::atomic<uint64_t> stores{0};
  return (stores.fetch_add(1) + 1) << 40;
}
