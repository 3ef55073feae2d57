// The memory pool: growth by chunks, refusals and the free order.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
std::string g_Console;
void Capture(const char* text) { g_Console += text; }

struct MemoryPoolFixture : ::testing::Test
{
    void SetUp() override { g_Console.clear(); SetConsoleSink(Capture); }
    void TearDown() override { SetConsoleSink(nullptr); }
};
}

TEST_F(MemoryPoolFixture, GrowsOneChunkOfBlocksAtATime)
{
    // 0x8000 is 32768 bytes, and 32768 / 56 gives 585 whole blocks with 8 bytes left over. No
    // chunk exists until the first Allocate.
    MemoryPool pool(false, "mempoolalloc", 56, 0x8000, kMemPoolAlloc);
    EXPECT_EQ(585, pool.GetBlocksPerChunk());
    EXPECT_EQ(0u, pool.GetChunkCount());
    std::set<char*> blocks;
    for (int i = 0; i < 585; ++i)
    {
        char* block = static_cast<char*>(pool.Allocate(56));
        ASSERT_NE(nullptr, block);
        // Fills the block to its end, so any bookkeeping the pool kept inside a block in use would
        // be overwritten and upset the later allocations.
        memset(block, 0xAB, 56);
        blocks.insert(block);
    }
    EXPECT_EQ(1u, pool.GetChunkCount());
    EXPECT_EQ(585u, blocks.size());
    char* previous = nullptr;
    // The set is ordered by address, so comparing each block with the one before it is enough to
    // find any overlap.
    for (char* block : blocks)
    {
        if (previous)
        {
            EXPECT_GE(block - previous, 56) << "blocks overlap";
        }
        previous = block;
    }
    // Even one byte takes a whole block, and as the 586th it needs a second chunk.
    EXPECT_NE(nullptr, pool.Allocate(1));
    EXPECT_EQ(2u, pool.GetChunkCount());

    // This frees the chunks although all the blocks are still handed out, so the pointers kept in
    // the set must not be used afterwards. The pool itself can grow again.
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetChunkCount());
    EXPECT_NE(nullptr, pool.Allocate(56));
    EXPECT_EQ("", g_Console);
}

TEST_F(MemoryPoolFixture, TooLargeRequestIsReportedAndChangesNothing)
{
    // Two refusals are expected: 17 bytes from blocks of 16, and 5 bytes from the tiny pool below.
    ExpectReport tooLarge("requested larger amount than block size!", 2);
    MemoryPool pool(true, "IntermediateRenderer", 16, 0x10000, kMemPoolAlloc);
    EXPECT_EQ(nullptr, pool.Allocate(17));
    EXPECT_EQ("requested larger amount than block size! requested: 17, blocksize: 16\n \n"
              "(Filename: Runtime/Utilities/MemoryPool Line: 123)\n\n", g_Console);
    // The size is checked before the pool grows, so a refused request leaves no chunk behind.
    EXPECT_EQ(0u, pool.GetChunkCount());

    MemoryPool tiny(false, "mempoolalloc", 2, 0x8000, kMemPoolAlloc);
    // A block size of 2 is raised to 4, so 4 bytes fit and 5 are the first to be refused.
    EXPECT_EQ(4, tiny.GetBlockSize());
    EXPECT_NE(nullptr, tiny.Allocate(4));
    EXPECT_EQ(nullptr, tiny.Allocate(5));
}

TEST_F(MemoryPoolFixture, FreedBlocksComeBackLastFreedFirst)
{
    MemoryPool pool(false, "mempoolalloc", 24, 0x1000, kMemPoolAlloc);
    void* a = pool.Allocate(24);
    void* b = pool.Allocate(24);
    // Freeing null does nothing and must not get into the order of the free list.
    pool.Deallocate(nullptr);
    pool.Deallocate(a);
    pool.Deallocate(b);
    EXPECT_EQ(b, pool.Allocate(24));
    EXPECT_EQ(a, pool.Allocate(24));
    EXPECT_EQ(1u, pool.GetChunkCount());
}

TEST_F(MemoryPoolFixture, ChunkSmallerThanABlockIsRefused)
{
    ExpectReport refused("MemoryPool chunk size 32 is smaller than its block size 64", 1);
    // Not one block of 64 fits in 32 bytes. The constructor reports this, and later requests get
    // null, even one for 8 bytes.
    MemoryPool pool(false, "mempoolalloc", 64, 32, kMemPoolAlloc);
    EXPECT_NE(std::string::npos, g_Console.find("MemoryPool chunk size 32 is smaller than its block size 64"));
    EXPECT_EQ(nullptr, pool.Allocate(8));
    EXPECT_EQ(0u, pool.GetChunkCount());
}
