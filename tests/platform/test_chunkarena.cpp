#include "ChunkArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Block {
  char *data;
  size_t size;
  unsigned char fill;
};

// Hands out blocks of many sizes (one larger than any chunk), writes each whole and
// checks afterwards that none was overwritten by another.
void FillAndCheck(ChunkArena &arena, std::vector<Block> &blocks, int count, unsigned seed) {
  for (int i = 0; i < count; ++i) {
    size_t size = 1 + (seed + static_cast<unsigned>(i) * 7919u) % 1500u;
    if (i == count / 2) size = size_t{40} << 20;  // larger than the largest chunk
    char *p = arena.Allocate(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    const auto fill = static_cast<unsigned char>(seed + static_cast<unsigned>(i));
    std::memset(p, fill, size);
    blocks.push_back({p, size, fill});
  }
}

void ExpectWhole(const std::vector<Block> &blocks) {
  for (const Block &b : blocks) {
    bool whole = true;
    for (size_t k = 0; k < b.size && whole; ++k) whole = static_cast<unsigned char>(b.data[k]) == b.fill;
    ASSERT_TRUE(whole) << "block of " << b.size << " bytes";
  }
}

}  // namespace

TEST(ChunkArena, BlocksStayApartThroughGrowthAdoptionAndRelease) {
  // Run once on a fresh heap and once after much heap memory was freed, which the
  // arena may reuse for its chunks.
  for (bool freedHeap : {false, true}) {
    std::vector<void *> held;
    if (freedHeap) {
      for (int i = 0; i < 512; ++i) held.push_back(std::malloc(48 << 10));
      for (size_t i = 0; i + 1 < held.size(); ++i) std::free(held[i]);
      held.erase(held.begin(), held.end() - 1);  // the last one keeps the space in the heap
    }
    ChunkArena arena, other;
    std::vector<Block> blocks;
    FillAndCheck(arena, blocks, 40000, 1);
    FillAndCheck(other, blocks, 3000, 2);
    ExpectWhole(blocks);
    const size_t both = arena.ReservedBytes() + other.ReservedBytes();
    arena.Adopt(std::move(other));
    EXPECT_EQ(other.ReservedBytes(), 0u);
    EXPECT_EQ(arena.ReservedBytes(), both);
    FillAndCheck(arena, blocks, 2000, 3);  // allocating goes on after the adoption
    ExpectWhole(blocks);

    ChunkArena moved(std::move(arena));
    EXPECT_EQ(arena.ReservedBytes(), 0u);
    ExpectWhole(blocks);
    moved.Release();
    EXPECT_EQ(moved.ReservedBytes(), 0u);
    blocks.clear();
    FillAndCheck(moved, blocks, 100, 4);  // usable again after a release
    ExpectWhole(blocks);
    for (void *p : held) std::free(p);
  }
}
