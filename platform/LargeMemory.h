// Memory for large arrays: a million QSO rows, the columns of a whole logbook, the
// permutations of a sort.
//
// On Linux a large block is a mapping of its own whose size is a whole number of 2 MB
// huge pages (so the kernel places it on a huge-page boundary) and which is advised for
// transparent huge pages: filling it costs one page fault per 2 MB instead of one per
// 4 KB. Each fault is a trip into the kernel (on a virtual machine often into the host
// as well, tens of microseconds), so a 40 MB array costs 20 faults instead of 10,000.
// Freeing the block gives its memory back at once. Small blocks, and every block
// elsewhere and under AddressSanitizer, come from the heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Blocks from this size on are mappings of their own (where the platform has them).
inline constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// `bytes` bytes aligned to 16 at least; never null (throws std::bad_alloc).
void *AllocateLarge(size_t bytes);
// Frees a block of AllocateLarge or GrowLarge; `bytes` is the size it was asked with.
void FreeLarge(void *block, size_t bytes);
// A block of newBytes holding the first oldBytes of `block` (which it replaces; null
// for none). Grows a mapping without copying where the system can move pages.
void *GrowLarge(void *block, size_t oldBytes, size_t newBytes);
// Bytes a block of `bytes` really holds (a mapping is rounded up to whole huge pages):
// a block may grow to this size without moving.
size_t LargeBlockCapacity(size_t bytes);

// An allocator for std::vector and friends that takes large arrays from AllocateLarge.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() noexcept = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U> &) noexcept {}
  T *allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T *>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T *p, size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U> &) const noexcept {
    return true;
  }
};

// A vector whose large arrays take huge pages: for the scratch of sorts and passes over a
// million rows, where faulting in fresh 4 KB pages would cost more than the work.
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
