// The pool behind the job's objects: blocks never overlap, freed blocks are
// used again, and chunks whose blocks are all freed go back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/BlockPool.h"

namespace {

TEST(BlockPool, BlocksAreAlignedDistinctAndKeepTheirContents) {
    core::BlockPool pool(1000);
    EXPECT_EQ(pool.blockSize() % alignof(std::max_align_t), 0u);
    const size_t count = 3 * core::BlockPool::kChunkSize / pool.blockSize(); // spans several chunks
    std::vector<char*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* b = static_cast<char*>(pool.allocate());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
        std::memset(b, int(i & 0x7F), pool.blockSize());
        blocks.push_back(b);
    }
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(blocks[i][0], char(i & 0x7F)) << i;
    std::vector<char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(size_t(sorted[i] - sorted[i - 1]), pool.blockSize());
    for (char* b : blocks)
        pool.deallocate(b);
}

TEST(BlockPool, FreedBlocksAreUsedAgainAndEmptyChunksGoBack) {
    core::BlockPool pool(1208);
    const size_t perChunk = core::BlockPool::kChunkSize / pool.blockSize();
    std::vector<void*> blocks;
    for (size_t i = 0; i < 4 * perChunk; ++i)
        blocks.push_back(pool.allocate());
    const size_t full = pool.chunkCount();
    EXPECT_GE(full, 4u);

    void* middle = blocks[blocks.size() / 2];
    pool.deallocate(middle);
    EXPECT_EQ(pool.allocate(), middle) << "a freed block is the next one given";

    for (void* b : blocks)
        pool.deallocate(b);
    EXPECT_EQ(pool.chunkCount(), 1u) << "one empty chunk is kept for the next objects";

    // The kept chunk serves again from its start.
    std::vector<void*> again;
    for (size_t i = 0; i < 10; ++i)
        again.push_back(pool.allocate());
    EXPECT_EQ(pool.chunkCount(), 1u);
    for (void* b : again)
        pool.deallocate(b);
}

} // namespace
