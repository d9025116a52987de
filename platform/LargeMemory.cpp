/*
 * Hands out memory blocks by size: where mapping is built in (Linux without the address
 * sanitizer), a request of kLargeBlockBytes or more gets an anonymous mapping rounded up to whole
 * kLargeBlockBytes and advised toward huge pages, and smaller ones come from malloc. The path is
 * chosen from the byte count alone, so FreeLarge and GrowLarge must be given the same count the
 * block was made with; a mapping is unmapped by its rounded size.
 */
#include "LargeMemory.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define LARGE_MEMORY_MMAP 1
#include <sys/mman.h>
#endif

namespace {

// Heap blocks: aligned to 16 like operator new.
void *HeapBlock(size_t bytes) {
  // malloc(0) may return null, which would read as a failure here, so a zero request asks for one
  // byte.
  void *p = std::malloc(bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

#ifdef LARGE_MEMORY_MMAP
size_t HugeRound(size_t bytes) { return (bytes + kLargeBlockBytes - 1) & ~(kLargeBlockBytes - 1); }

void Advise(void *block, size_t bytes) {
  madvise(block, bytes, MADV_HUGEPAGE);  // advice only: without it the block still works
}
#endif

}  // namespace

size_t LargeBlockCapacity(size_t bytes) {
#ifdef LARGE_MEMORY_MMAP
  if (bytes >= kLargeBlockBytes) return HugeRound(bytes);
#endif
  return bytes;
}

void *AllocateLarge(size_t bytes) {
#ifdef LARGE_MEMORY_MMAP
  if (bytes >= kLargeBlockBytes) {
    // Keeps HugeRound's addition from wrapping past the largest size_t to a tiny size.
    if (bytes > static_cast<size_t>(-1) - kLargeBlockBytes) throw std::bad_alloc();
    const size_t size = HugeRound(bytes);
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Advise(p, size);
    return p;
  }
#endif
  return HeapBlock(bytes);
}

void FreeLarge(void *block, size_t bytes) {
  if (!block) return;
#ifdef LARGE_MEMORY_MMAP
  if (bytes >= kLargeBlockBytes) {
    munmap(block, HugeRound(bytes));
    return;
  }
#else
  (void)bytes;  // heap blocks know their size
#endif
  std::free(block);
}

void *GrowLarge(void *block, size_t oldBytes, size_t newBytes) {
  if (!block) return AllocateLarge(newBytes);
#ifdef LARGE_MEMORY_MMAP
  if (oldBytes >= kLargeBlockBytes && newBytes >= kLargeBlockBytes) {
    // An equal rounded size means the mapping already covers newBytes, so the block is kept as it
    // is.
    if (HugeRound(newBytes) == HugeRound(oldBytes)) return block;
    // The pages move (or the mapping grows in place); nothing is copied.
    void *p = mremap(block, HugeRound(oldBytes), HugeRound(newBytes), MREMAP_MAYMOVE);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Advise(p, HugeRound(newBytes));
    return p;
  }
  // One side mapped and the other on the heap cannot be resized into each other: a new block takes
  // the shorter length's bytes.
  if (oldBytes >= kLargeBlockBytes || newBytes >= kLargeBlockBytes) {
    void *p = AllocateLarge(newBytes);
    std::memcpy(p, block, oldBytes < newBytes ? oldBytes : newBytes);
    FreeLarge(block, oldBytes);
    return p;
  }
#else
  (void)oldBytes;
#endif
  void *p = std::realloc(block, newBytes ? newBytes : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
