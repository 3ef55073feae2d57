// The stack allocator: out-of-order frees, spills, growing in place and reallocation.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Tests/TestSupport/ConsoleCapture.h"

namespace
{
// The allocator that receives spilled blocks. It belongs to the global memory manager and not to
// the stack under test, so the tests compare its count before and after.
BaseAllocator* Overflow() { return GetMemoryManager().GetAllocator(kMemTempOverflow); }
}

// Freeing a block below the top just marks it. Its size leaves the statistics at once, but its
// space comes back when the blocks above it are gone. Here 32 + 48 + 16 = 96 bytes drop to 48 when
// b is freed, while c stays on top.
TEST(StackAllocator, LazyFreesAreReclaimedWhenTheTopGoes)
{
    StackAllocator s(4096, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(4096u, s.GetReservedSizeTotal());
    void* a = s.Allocate(32, 16);
    void* b = s.Allocate(48, 16);
    void* c = s.Allocate(16, 16);
    EXPECT_EQ(96u, s.GetAllocatedMemorySize());
    EXPECT_EQ(3 * StackAllocator::kHeaderSize, s.GetBookkeepingBytes());
    s.Deallocate(b);
    EXPECT_EQ(c, s.GetTop());
    EXPECT_EQ(48u, s.GetAllocatedMemorySize());
    // Freeing c also pops b, which was already marked, so the top falls two blocks back to a and
    // 32 bytes remain.
    s.Deallocate(c);
    EXPECT_EQ(a, s.GetTop());
    EXPECT_EQ(32u, s.GetAllocatedMemorySize());
    // The space of b and c is reused.
    void* d = s.Allocate(48, 16);
    // The same address proves that the room of both popped blocks was really reclaimed and not
    // just taken out of the statistics.
    EXPECT_EQ(b, d);
    s.Deallocate(d);
    s.Deallocate(a);
    EXPECT_EQ(nullptr, s.GetTop());
    EXPECT_EQ(0u, s.GetAllocatedMemorySize());
    EXPECT_EQ(0u, s.GetBookkeepingBytes());
}

// 100 bytes fit the block of 1024, 2000 do not. The spilled block comes from the heap but stays
// part of the same chain, so Contains, GetPtrSize and GetTop treat it like the others.
TEST(StackAllocator, RequestsThatDoNotFitSpillUnderTempOverflow)
{
    StackAllocator s(1024, "ALLOC_TEMP_THREAD");
    uint32_t overflowBefore = Overflow()->GetAllocationCount();
    char* inBlock = static_cast<char*>(s.Allocate(100, 16));
    char* spilled = static_cast<char*>(s.Allocate(2000, 16));
    ASSERT_NE(nullptr, spilled);
    EXPECT_TRUE(inBlock >= s.GetBlock() && inBlock < s.GetBlock() + 1024);
    EXPECT_FALSE(spilled >= s.GetBlock() && spilled < s.GetBlock() + 1024);
    EXPECT_EQ(overflowBefore + 1, Overflow()->GetAllocationCount());
    EXPECT_TRUE(s.Contains(spilled));
    EXPECT_EQ(2000u, s.GetPtrSize(spilled));
    // Once the top has spilled, the next request follows it into the heap.
    char* next = static_cast<char*>(s.Allocate(8, 16));
    EXPECT_FALSE(next >= s.GetBlock() && next < s.GetBlock() + 1024);
    // Freed from the top down, so both heap blocks are returned right away and the overflow count
    // is back to its start before the block in the stack goes.
    s.Deallocate(next);
    s.Deallocate(spilled);
    EXPECT_EQ(overflowBefore, Overflow()->GetAllocationCount());
    EXPECT_FALSE(s.Contains(spilled));
    EXPECT_EQ(inBlock, s.GetTop());
    s.Deallocate(inBlock);
}

// Ownership inside the block is a range check: offset 1000 counts as contained although the live
// block covers just 16 bytes. With nothing allocated the same kind of address is refused.
TEST(StackAllocator, ContainsAnyAddressInsideTheBlockWhileSomethingIsLive)
{
    StackAllocator s(1024, "ALLOC_TEMP_THREAD");
    EXPECT_FALSE(s.Contains(s.GetBlock() + 10));
    void* a = s.Allocate(16, 16);
    EXPECT_TRUE(s.Contains(s.GetBlock() + 1000));
    EXPECT_TRUE(s.Contains(s.GetBlock()));
    int local;
    EXPECT_FALSE(s.Contains(&local));
    s.Deallocate(a);
}

// The top can grow where it is because nothing lies behind it. A lower block cannot: its contents
// are copied to a new top and the old place is freed lazily.
TEST(StackAllocator, GrowingTheTopInPlaceAndMovingALowerBlock)
{
    StackAllocator s(1024, "ALLOC_TEMP_THREAD");
    char* low = static_cast<char*>(s.Allocate(32, 16));
    memset(low, 'L', 32);
    char* top = static_cast<char*>(s.Allocate(64, 16));
    memset(top, 'T', 64);
    EXPECT_EQ(top, s.Reallocate(top, 256, 16));
    EXPECT_EQ(256u, s.GetPtrSize(top));
    // The 64 bytes of the old size are replaced, not added to: 32 + 256 = 288.
    EXPECT_EQ(32u + 256u, s.GetAllocatedMemorySize());
    EXPECT_EQ('T', top[63]);

    char* moved = static_cast<char*>(s.Reallocate(low, 64, 16));
    ASSERT_NE(low, moved);
    EXPECT_EQ(moved, s.GetTop());
    EXPECT_EQ(0, memcmp(moved, "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL", 32));
    // The moved block counts with its new 64 bytes and the old 32 bytes are gone from the total,
    // although their space is still held under top.
    EXPECT_EQ(64u + 256u, s.GetAllocatedMemorySize());
    s.Deallocate(moved);
    EXPECT_EQ(top, s.GetTop());  // low was freed lazily under top
    s.Deallocate(top);
    // Freeing top also pops the marked block beneath it, so the stack is empty without another
    // call for low.
    EXPECT_EQ(nullptr, s.GetTop());

    // Growing past the end of the block moves the top into the heap.
    char* big = static_cast<char*>(s.Allocate(512, 16));
    memset(big, 'B', 512);
    // 4000 bytes exceed the whole block of 1024, so the contents have to move. Byte 511 is the
    // last one of the old size and shows that the copy was complete.
    char* bigger = static_cast<char*>(s.Reallocate(big, 4000, 16));
    ASSERT_NE(nullptr, bigger);
    EXPECT_FALSE(bigger >= s.GetBlock() && bigger < s.GetBlock() + 1024);
    EXPECT_EQ('B', bigger[511]);
    s.Deallocate(bigger);
    EXPECT_EQ(nullptr, s.GetTop());
    EXPECT_EQ(0u, s.GetAllocatedMemorySize());
}

// With a block of 256 bytes both requests spill. Growing the lower one may move it in the heap, so
// the link that b holds to the block beneath it has to follow to the new address.
TEST(StackAllocator, ReallocatingASpilledBlockBelowTheTopRelinksTheChain)
{
    StackAllocator s(256, "ALLOC_TEMP_THREAD");
    uint32_t overflowBefore = Overflow()->GetAllocationCount();
    char* a = static_cast<char*>(s.Allocate(1000, 16));  // spilled
    char* b = static_cast<char*>(s.Allocate(1000, 16));  // spilled, on top
    memset(a, 'a', 1000);
    ConsoleCapture console;
    char* a2 = static_cast<char*>(s.Reallocate(a, 100000, 16));
    ASSERT_NE(nullptr, a2);
    // An empty console means that the reallocation was carried out without a report.
    EXPECT_EQ("", console.str());
    EXPECT_EQ('a', a2[999]);
    EXPECT_TRUE(s.Contains(a2));
    s.Deallocate(b);
    // Popping b walks its link downwards. Arriving at a2 shows that the link was updated; a stale
    // one would lead to the old address of a.
    EXPECT_EQ(a2, s.GetTop());
    s.Deallocate(a2);
    EXPECT_EQ(nullptr, s.GetTop());
    EXPECT_EQ(overflowBefore, Overflow()->GetAllocationCount());
}
