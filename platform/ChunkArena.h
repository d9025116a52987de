// A bump allocator for many small blocks that all die together: the texts of a
// million list rows come from a few big chunks instead of a million heap blocks.
//
// Blocks are never freed one by one; Release() (or the destructor) frees every
// chunk at once. The big chunks are large blocks (LargeMemory.h), so filling them
// costs a few hundred page faults instead of tens of thousands; freed heap memory
// that is still resident is used first (glibc).
#pragma once

#include <cstddef>
#include <vector>

class ChunkArena {
 public:
  ChunkArena() = default;
  ChunkArena(const ChunkArena &) = delete;
  ChunkArena &operator=(const ChunkArena &) = delete;
  ChunkArena(ChunkArena &&other) noexcept;
  ChunkArena &operator=(ChunkArena &&other) noexcept;
  ~ChunkArena() { Release(); }

  // `bytes` bytes aligned to 8, valid until Release(); never null (throws
  // std::bad_alloc when memory runs out).
  char *Allocate(size_t bytes);
  // Frees every chunk: every block handed out before is gone.
  void Release();
  // Takes over all chunks of `other` (which ends empty); blocks of both stay valid.
  void Adopt(ChunkArena &&other);
  void Swap(ChunkArena &other) noexcept;

  // Bytes of all chunks (for tests and benchmarks).
  size_t ReservedBytes() const;

 private:
  struct Chunk {
    char *data;
    size_t size;
    enum Kind : unsigned char { Array, Mapped, Heap } kind;
  };
  void NewChunk(size_t atLeast);

  std::vector<Chunk> chunks_;
  char *next_ = nullptr;  // free room of the newest chunk
  size_t left_ = 0;
  size_t heapChunks_ = 0;   // chunks carved from freed heap memory
  size_t lastNewSize_ = 0;  // size of the last chunk of new memory (0: none yet)
  // Free heap bytes the arena may still carve chunks from: asked of the heap once
  // (SIZE_MAX: not yet), then counted down. Asking for every chunk walks all free
  // lists of the heap each time, which cost a second per million rows.
  size_t heapRoom_ = static_cast<size_t>(-1);
};
