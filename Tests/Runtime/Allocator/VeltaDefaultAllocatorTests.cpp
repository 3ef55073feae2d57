// The default allocator: block headers, statistics, ownership and reallocation.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Allocator/VeltaDefaultAllocator.h"

namespace
{
// Sizes of the ownership table's nodes from root to leaf (see PointerOwnershipTable.h).
const size_t kFullPathNodeBytes = (2048 * 8 + 8) + (4096 * 8 + 8) + (4096 * 8 + 8) + (64 * 4 + 4);

// Stands in for the low-level allocator behind the template and can be told to fail reallocations.
// Malloc and Free pass straight through, so blocks stay real and can be released after a simulated
// failure.
struct FailingLowLevel
{
    static bool failRealloc;
    static void* Malloc(size_t n) { return LowLevelAllocator::Malloc(n); }
    static void* Realloc(void* p, size_t n) { return failRealloc ? nullptr : LowLevelAllocator::Realloc(p, n); }
    static void Free(void* p) { LowLevelAllocator::Free(p); }
};
bool FailingLowLevel::failRealloc = false;

// The header is the 8 bytes directly before the payload, read as four 16-bit words: two for the
// size, then the low half of the allocator's identifier, then a word with alignment data and a
// fixed pattern.
const uint16_t* HeaderWords(const void* p) { return reinterpret_cast<const uint16_t*>(static_cast<const char*>(p) - 8); }
}

// Runs one block through its whole life in a fresh allocator, so the exact statistics are known.
// The peak keeps the 100 bytes after the free while the current values return to 0.
TEST(VeltaDefaultAllocator, AlignedBlockStatisticsAndTableNodes)
{
    DefaultLabelAllocator a("TEST");
    void* p = a.Allocate(100, 64);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, (uintptr_t)p % 64);
    EXPECT_EQ(100u, a.GetPtrSize(p));
    EXPECT_EQ(100u, a.GetAllocatedMemorySize());
    // The 71 bytes are the 8-byte header and up to 63 bytes of gap for an alignment of 64. The
    // first pointer also creates one node on each level of the ownership table: 16392 + 32776 +
    // 32776 + 260 = 82204 bytes.
    EXPECT_EQ(71u + kFullPathNodeBytes, a.GetBookkeepingBytes());
    EXPECT_EQ(a.GetAllocatorSizeTotalUsed(), 100u + 71u + kFullPathNodeBytes);
    const uint16_t* h = HeaderWords(p);
    EXPECT_EQ((uint16_t)(a.GetIdentifier() & 0xFFFF), h[2]);
    EXPECT_EQ(6 | (0x0DF << 4), h[3]);
    a.Deallocate(p);
    EXPECT_EQ(0u, a.GetAllocatedMemorySize());
    // Zero here means that the table nodes were released together with the last pointer in them.
    EXPECT_EQ(0u, a.GetBookkeepingBytes());
    EXPECT_EQ(100u, a.GetPeakAllocatedMemorySize());
    EXPECT_EQ(0u, a.GetAllocationCount());
}

// The low 15 bits of the size sit above bit 0 of the first word and the rest in the second. 40000
// is 1 * 32768 + 7232, so the words hold 7232 and 1. With 15 + 16 = 31 bits, the first size that
// cannot be stored is 2 to the power of 31, and it is refused with null.
TEST(VeltaDefaultAllocator, LargeSizeIsSplitOverTwoHeaderWords)
{
    DefaultLabelAllocator a("TEST");
    void* p = a.Allocate(40000, 16);
    ASSERT_NE(nullptr, p);
    const uint16_t* h = HeaderWords(p);
    EXPECT_EQ((40000 & 0x7FFF), h[0] >> 1);
    EXPECT_EQ(40000 >> 15, h[1]);
    EXPECT_EQ(40000u, a.GetPtrSize(p));
    a.Deallocate(p);
    EXPECT_EQ(nullptr, a.Allocate((size_t)1 << 31, 16));  // does not fit the header
}

// Unlike the stack allocator, this one knows exact block starts. Addresses inside a live block,
// blocks of another instance and memory it did not allocate are refused, and a freed pointer is
// forgotten.
TEST(VeltaDefaultAllocator, ContainsOnlyTheBlockStart)
{
    DefaultLabelAllocator a("TEST");
    DefaultLabelAllocator other("OTHER");
    char* p = static_cast<char*>(a.Allocate(64, 16));
    EXPECT_TRUE(a.Contains(p));
    EXPECT_FALSE(a.Contains(p + 4));
    EXPECT_FALSE(a.Contains(p + 8));
    EXPECT_FALSE(other.Contains(p));
    int local;
    EXPECT_FALSE(a.Contains(&local));
    a.Deallocate(p);
    EXPECT_FALSE(a.Contains(p));
}

TEST(VeltaDefaultAllocator, ReallocateKeepsPayloadAcrossGapChanges)
{
    DefaultLabelAllocator a("TEST");
    unsigned char pattern[300];
    // Neighbouring bytes differ by 7, so a payload that arrives shifted by a few bytes does not
    // compare equal.
    for (int i = 0; i < 300; ++i)
        pattern[i] = (unsigned char)(i * 7 + 3);
    void* p = a.Allocate(300, 16);
    memcpy(p, pattern, 300);
    // Alternate alignments so the gap in front of the header changes between calls.
    const int aligns[] = {64, 16, 128, 4, 32, 256, 16};
    size_t size = 300;
    for (int align : aligns)
    {
        // The size grows from 340 to 580 over the seven steps, so the first 300 bytes have to
        // survive in each of them.
        size += 40;
        p = a.Reallocate(p, size, align);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, (uintptr_t)p % align);
        EXPECT_EQ(0, memcmp(p, pattern, 300)) << "align " << align;
        EXPECT_EQ(size, a.GetPtrSize(p));
        EXPECT_TRUE(a.Contains(p));
    }
    // Shrinking to a smaller alignment than the block had must not cut the payload off.
    p = a.Reallocate(p, 200, 256);
    // The payload may lie far into a block aligned to 256. It has to be brought forward before the
    // raw block shrinks, or its end would fall outside the new size.
    p = a.Reallocate(p, 150, 4);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, memcmp(p, pattern, 150));
    a.Deallocate(p);
    EXPECT_EQ(0u, a.GetAllocatedMemorySize());
    EXPECT_EQ(0u, a.GetBookkeepingBytes());
}

// A failed reallocation leaves the old block valid, as realloc does. The caller still owns it, so
// its registration, size and count have to be as before, or the later free would not find its
// owner.
TEST(VeltaDefaultAllocator, FailedReallocationKeepsTheOldBlockRegistered)
{
    VeltaDefaultAllocator<FailingLowLevel> a("TEST");
    void* p = a.Allocate(64, 16);
    memset(p, 0x5A, 64);
    FailingLowLevel::failRealloc = true;
    EXPECT_EQ(nullptr, a.Reallocate(p, 4096, 16));
    // The switch is static and shared by all allocators built on this type, so it is reset as soon
    // as the failure has been provoked.
    FailingLowLevel::failRealloc = false;
    EXPECT_TRUE(a.Contains(p));
    EXPECT_EQ(64u, a.GetAllocatedMemorySize());
    EXPECT_EQ(1u, a.GetAllocationCount());
    EXPECT_EQ(0x5A, static_cast<unsigned char*>(p)[63]);
    a.Deallocate(p);
    EXPECT_EQ(0u, a.GetAllocationCount());
    EXPECT_EQ(0u, a.GetBookkeepingBytes());
}
