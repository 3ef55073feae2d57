// Small shared helpers: ASCII case, byte swaps, shared objects and the node pool.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/EndianHelper.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/Word.h"

TEST(SharedHelpers, StringToLowerChangesOnlyAsciiCapitals)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"MP3", "mp3"},
        {"Sound.WAV", "sound.wav"},
        {"\xC3\x84rger", "\xC3\x84rger"},   // a two-byte UTF-8 letter stays as it is
        {"@[`{", "@[`{"},                   // the neighbours of the letter ranges
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringToLower(c.in), c.out) << c.in;
}

TEST(SharedHelpers, SwapEndianBytesReversesFourBytes)
{
    const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    uint32_t value;
    // Copying the bytes both ways makes the check about their order in memory, so it holds on a
    // machine of either byte order.
    memcpy(&value, bytes, 4);
    SwapEndianBytes(value);
    uint8_t swapped[4];
    memcpy(swapped, &value, 4);
    EXPECT_EQ(swapped[0], 0x44);
    EXPECT_EQ(swapped[1], 0x33);
    EXPECT_EQ(swapped[2], 0x22);
    EXPECT_EQ(swapped[3], 0x11);
}

namespace
{
// Reports its own destruction through a counter held by reference, because the object cannot be
// asked once it is gone. The counter must outlive it.
struct Counted : ThreadSharedObject
{
    explicit Counted(std::atomic<int>& deleted) : m_Deleted(deleted) {}
    ~Counted() override { m_Deleted++; }
    std::atomic<int>& m_Deleted;
};
}

TEST(SharedHelpers, ThreadSharedObjectIsDeletedByTheLastRelease)
{
    std::atomic<int> deleted(0);
    Counted* object = new Counted(deleted);
    // A new object starts with one reference. Adding 4 * 1000 makes 4001, and the threads give
    // back exactly 4000 of them, so one remains after the joins.
    const int kThreads = 4, kPerThread = 1000;
    for (int i = 0; i < kThreads * kPerThread; i++)
        object->Retain();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([object] { for (int i = 0; i < kPerThread; i++) object->Release(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(deleted.load(), 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    // This gives up the creator's own reference and deletes the object, so the pointer must not be
    // used after it.
    object->Release();
    EXPECT_EQ(deleted.load(), 1);
}

TEST(SharedHelpers, NodeMemoryPoolIsOneProcessWidePool)
{
    MemoryPool& pool = GetNodeMemoryPool();
    // Both calls must return the same object, since a node taken through one call may be given
    // back through another.
    EXPECT_EQ(&pool, &GetNodeMemoryPool());
    EXPECT_EQ(pool.GetBlockSize(), 20);
    EXPECT_EQ(pool.GetChunkSize(), 32768);
    void* node = pool.Allocate();
    ASSERT_NE(node, nullptr);
    pool.Deallocate(node);
    EXPECT_EQ(pool.Allocate(), node);   // last freed, first handed out
    // The pool outlives this test, so the block is given back and not left in use.
    pool.Deallocate(node);
}
