// The pool behind the job's objects: blocks never overlap, freed blocks are
// used again, chunks whose blocks are all freed go back, and only a pool
// that outgrows its first chunk asks for huge pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BlockPool.h"

namespace {

TEST(BlockPool, BlocksAreAlignedDistinctAndKeepTheirContents) {
    // 1000 is not a multiple of 16, so where that is the strictest alignment the pool must round
    // its blocks up, for example to 1008 bytes.
    core::BlockPool pool(1000);
    EXPECT_EQ(pool.blockSize() % alignof(std::max_align_t), 0u);
    const size_t count = 3 * core::BlockPool::kChunkSize / pool.blockSize(); // spans several chunks
    std::vector<char*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* b = static_cast<char*>(pool.allocate());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
        // The mask keeps the value in 0 to 127, so comparing it as char does not depend on char
        // being signed: block 130 is filled with 2.
        std::memset(b, int(i & 0x7F), pool.blockSize());
        blocks.push_back(b);
    }
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(blocks[i][0], char(i & 0x7F)) << i;
    // In address order, neighbours at least one block size apart prove that no two blocks overlap.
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
    // The same address comes back, so blocks still lists each live block once and the loop below
    // frees none twice.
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

// The VmFlags line of the mapping that holds address, from /proc/self/smaps.
std::string mappingFlags(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        // A mapping starts with a line such as 7f00-7f10 in hex. Detail lines fail this parse,
        // even AnonHugePages, which yields A and then n but no second number; inside therefore
        // holds until the next range, whose end is exclusive.
        if (head >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    // An empty string contains neither flag, so the checks that use this result fail.
    return {};
}

TEST(BlockPool, OnlyChunksAfterTheFirstAskForHugePages) {
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) GTEST_SKIP() << "no huge pages here";
    core::BlockPool pool(4096);
    const size_t perChunk = core::BlockPool::kChunkSize / pool.blockSize();
    std::vector<void*> blocks;
    for (size_t i = 0; i < perChunk + 1; ++i) // the chunk's header takes one block's room
        blocks.push_back(pool.allocate());
    // With just one chunk, both addresses below would lie in the same mapping.
    ASSERT_EQ(pool.chunkCount(), 2u);
    const std::string first = mappingFlags(blocks.front());
    const std::string second = mappingFlags(blocks.back());
    // The kernel lists the flags as two-letter codes: nh for advice against huge pages, hg for
    // advice in favour.
    EXPECT_NE(first.find(" nh"), std::string::npos) << "a pool's first chunk stays in small pages: " << first;
    EXPECT_NE(second.find(" hg"), std::string::npos) << "later chunks ask for huge pages: " << second;
    for (void* b : blocks)
        pool.deallocate(b);
}

} // namespace
