/*
 * Hands out 8-byte-aligned blocks by moving `next_` through the newest chunk, and starts a new
 * chunk when a block does not fit. Each chunk comes from one of three sources: memory carved from
 * freed heap for small requests, a large block for big ones, or `new[]`. The chunk keeps its kind
 * so that `Release` frees it the matching way. `heapRoom_` is asked of the heap once, counted
 * down, and reset by `Release`. `Swap` backs both moves, and `Adopt` merges two chunk lists.
 */
#include "ChunkArena.h"

#include "LargeMemory.h"

#include <algorithm>
#include <new>
#include <utility>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
// Heap reuse needs `mallinfo2`, which glibc has from 2.33; other builds take the plain path.
#define CHUNK_ARENA_HEAP_REUSE 1
#include <malloc.h>
#include <cstdlib>
#endif
#endif

namespace {

// New-memory chunks double from 256 KiB: 256K, 512K, 1M and so on, reaching 32 MiB after seven
// doublings.
constexpr size_t kFirstChunk = size_t{256} << 10;  // small lists stay small
constexpr size_t kLargestChunk = size_t{32} << 20;
#ifdef CHUNK_ARENA_HEAP_REUSE
// Heap memory that was freed (an SQLite database closed, a list refilled) stays
// resident: while the heap holds enough of it, chunks of this size (below the
// allocator's own mapping threshold) are carved from it instead of new pages.
constexpr size_t kHeapChunk = size_t{64} << 10;
constexpr size_t kHeapKeep = size_t{4} << 20;  // left free for everything else

// Example: with 10 MiB free in the heap this gives 6 MiB, which is room for 96 chunks of 64 KiB.
size_t HeapRoom() {
  const struct mallinfo2 info = mallinfo2();
  return info.fordblks > kHeapKeep ? info.fordblks - kHeapKeep : 0;
}
#endif

}  // namespace

ChunkArena::ChunkArena(ChunkArena &&other) noexcept { Swap(other); }

ChunkArena &ChunkArena::operator=(ChunkArena &&other) noexcept {
  if (this != &other) {
    Release();
    Swap(other);
  }
  return *this;
}

void ChunkArena::Swap(ChunkArena &other) noexcept {
  chunks_.swap(other.chunks_);
  std::swap(next_, other.next_);
  std::swap(left_, other.left_);
  std::swap(heapChunks_, other.heapChunks_);
  std::swap(lastNewSize_, other.lastNewSize_);
  std::swap(heapRoom_, other.heapRoom_);
}

char *ChunkArena::Allocate(size_t bytes) {
  // Rounds up to a multiple of 8: a request for 13 bytes takes 16.
  bytes = (bytes + 7) & ~size_t{7};
  // Whatever room the current chunk still has is abandoned once a new chunk starts.
  if (bytes > left_) NewChunk(bytes);
  char *block = next_;
  next_ += bytes;
  left_ -= bytes;
  return block;
}

void ChunkArena::NewChunk(size_t atLeast) {
  // Each chunk of new memory doubles the last one, up to the largest size.
  size_t size = lastNewSize_ == 0 ? kFirstChunk : std::min(lastNewSize_ * 2, kLargestChunk);
  // Example: the first request, of 300000 bytes, gets max(262144, 303104) = 303104 bytes.
  size = std::max(size, (atLeast + 4095) & ~size_t{4095});
  // Reserving first means `push_back` cannot throw after the memory is obtained, which would lose
  // the chunk.
  chunks_.reserve(chunks_.size() + 1);
  Chunk chunk{nullptr, size, Chunk::Array};
#ifdef CHUNK_ARENA_HEAP_REUSE
  // Only the first small request since construction or `Release` asks the heap.
  if (atLeast <= kHeapChunk && heapRoom_ == static_cast<size_t>(-1)) heapRoom_ = HeapRoom();
  if (atLeast <= kHeapChunk && heapRoom_ >= kHeapChunk) {
    heapRoom_ -= kHeapChunk;
    if (void *p = std::malloc(kHeapChunk)) {
      chunk.data = static_cast<char *>(p);
      chunk.size = kHeapChunk;
      chunk.kind = Chunk::Heap;
      ++heapChunks_;
    }
  }
#endif
  if (!chunk.data && size >= kLargeBlockBytes) {
    // The chunk records the capacity `LargeBlockCapacity` reports, and `Release` passes that size
    // to `FreeLarge`.
    chunk.size = size = LargeBlockCapacity(size);
    chunk.data = static_cast<char *>(AllocateLarge(size));
    chunk.kind = Chunk::Mapped;
  }
  if (!chunk.data) chunk.data = new char[size];
  if (chunk.kind != Chunk::Heap) lastNewSize_ = chunk.size;
  chunks_.push_back(chunk);
  next_ = chunk.data;
  left_ = chunk.size;
}

void ChunkArena::Release() {
  for (const Chunk &chunk : chunks_) {
    switch (chunk.kind) {
      case Chunk::Mapped:
        FreeLarge(chunk.data, chunk.size);
        break;
      case Chunk::Heap:
#ifdef CHUNK_ARENA_HEAP_REUSE
        std::free(chunk.data);
#endif
        break;
      case Chunk::Array:
        delete[] chunk.data;
        break;
    }
  }
  heapChunks_ = 0;
  lastNewSize_ = 0;
  // SIZE_MAX makes the next small chunk ask the heap again.
  heapRoom_ = static_cast<size_t>(-1);
  chunks_.clear();
  next_ = nullptr;
  left_ = 0;
}

void ChunkArena::Adopt(ChunkArena &&other) {
  if (&other == this || other.chunks_.empty()) return;
  if (chunks_.empty()) {
    Swap(other);
    return;
  }
  // Keep allocating from whichever newest chunk has more room left.
  chunks_.reserve(chunks_.size() + other.chunks_.size());
  // The chunk `next_` points into must stay last. Example: 100 bytes left here and 5000 in `other`
  // means `other`'s chunks go last; otherwise they go in before this arena's newest chunk.
  if (other.left_ > left_) {
    chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
    next_ = other.next_;
    left_ = other.left_;
  } else {
    chunks_.insert(chunks_.end() - 1, other.chunks_.begin(), other.chunks_.end());
  }
  heapChunks_ += other.heapChunks_;
  // Taking the larger size keeps later chunks doubling from the bigger of the two.
  lastNewSize_ = std::max(lastNewSize_, other.lastNewSize_);
  other.chunks_.clear();
  other.next_ = nullptr;
  other.left_ = 0;
  other.heapChunks_ = 0;
  other.lastNewSize_ = 0;
  other.heapRoom_ = static_cast<size_t>(-1);
}

size_t ChunkArena::ReservedBytes() const {
  size_t total = 0;
  for (const Chunk &chunk : chunks_) total += chunk.size;
  return total;
}
