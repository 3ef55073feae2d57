// The stack allocator: front-to-back allocation, out-of-order frees, spill to the heap.
#include "Runtime/Allocator/StackAllocator.h"
#include <cstring>
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Works only for a power of two: 24 aligned to 16 gives 32.
inline uintptr_t AlignUp(uintptr_t x, size_t a) { return (x + (a - 1)) & ~(uintptr_t)(a - 1); }
const char* const kStackAllocatorFile = "Runtime/Allocator/StackAllocator";
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    // With a size of zero the range test in Allocate cannot succeed, so each request goes to the
    // heap.
    if (m_Block == nullptr)
        m_BlockSize = 0;
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    // Only the block goes back; spilled allocations still alive stay allocated.
    LowLevelAllocator::Free(m_Block);
}

// With the block at 0x1000, 100 bytes at alignment 16 take h = 32 and total = 144. The payload
// starts at 0x1020, and the next region at 0x1090.
void* StackAllocator::Allocate(size_t size, int align)
{
    if (align <= 0)
        align = 16;
    size_t a = (size_t)align;
    // Keeps the size below 2^62, so the shift that makes room for the freed bit loses nothing and
    // the sums below do not wrap.
    if (size > ((uint64_t)-1 >> 2))
        return nullptr;
    // When the top has spilled, this end lies in the heap, so the next request normally spills
    // too, even if the block has room.
    uintptr_t end = m_Top ? (uintptr_t)m_Top + SizeOf(m_Top) : (uintptr_t)m_Block;
    uintptr_t start = AlignUp(end, a);
    size_t h = AlignUp(kHeaderSize, a);
    size_t total = AlignUp(size + h, a);
    uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;

    char* region;
    // The comparison is strict, so a request that would fill the block exactly spills. Testing
    // start first keeps the subtraction from wrapping.
    if (start >= (uintptr_t)m_Block && start < blockEnd && total < blockEnd - start)
        region = reinterpret_cast<char*>(start);
    else
    {
        region = static_cast<char*>(AllocateWithLabel(total, align, kMemTempOverflow, 0, kStackAllocatorFile, 54));
        if (region == nullptr)
            return nullptr;
    }
    char* p = region + h;
    Header* header = GetHeader(p);
    header->sizeAndFreed = (uint64_t)size << 1;
    header->previousTop = m_Top;
    header->regionStart = region;
    m_Top = p;
    RegisterAllocationData(size, kHeaderSize);
    return p;
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* p = static_cast<char*>(ptr);
    // A block already marked was counted when it was marked, so it is not counted again.
    if (!IsFreed(p))
        RegisterDeallocationData(SizeOf(p), kHeaderSize);
    // With A, B and C allocated in turn, freeing B only marks it; freeing C then releases C and B
    // and leaves A on top.
    if (p != m_Top)
    {
        GetHeader(p)->sizeAndFreed |= 1;
        return;
    }
    // Release the top and every lazily freed allocation right under it.
    while (true)
    {
        Header* header = GetHeader(p);
        // Read before the region is freed, because the header lies inside it.
        m_Top = header->previousTop;
        if (!InBlock(p))
            FreeWithLabel(header->regionStart, kMemTempOverflow);
        if (m_Top == nullptr || !IsFreed(m_Top))
            break;
        p = m_Top;
    }
}

// The new block becomes the top, so the old one is only marked and is reclaimed after it. If the
// allocation fails, the old block is untouched.
void* StackAllocator::ReallocateByCopy(void* p, size_t size, int align)
{
    void* result = Allocate(size, align);
    if (result == nullptr)
        return nullptr;
    size_t old = SizeOf(p);
    memcpy(result, p, old < size ? old : size);
    Deallocate(p);
    return result;
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align <= 0)
        align = 16;
    size_t a = (size_t)align;
    char* p = static_cast<char*>(ptr);
    size_t oldSize = SizeOf(p);
    uintptr_t blockEnd = (uintptr_t)m_Block + m_BlockSize;

    if (InBlock(p))
    {
        if (p == m_Top && ((uintptr_t)p % a) == 0)
        {
            uintptr_t oldEnd = AlignUp((uintptr_t)p + oldSize, a);
            // The top resizes without moving. For p = 0x1020, an old size of 100 and a block end
            // of 0x1400, oldEnd is 0x1090 and sizes below 100 + 880 = 980 fit.
            if (oldEnd <= blockEnd && size < oldSize + (blockEnd - oldEnd))
            {
                Header* header = GetHeader(p);
                header->sizeAndFreed = ((uint64_t)size << 1) | (header->sizeAndFreed & 1);
                RegisterDeallocationData(oldSize, kHeaderSize);
                RegisterAllocationData(size, kHeaderSize);
                return p;
            }
        }
        return ReallocateByCopy(p, size, align);
    }

    // Spilled: grow the heap region in place when the header room stays the same.
    Header* header = GetHeader(p);
    size_t h = AlignUp(kHeaderSize, a);
    // Reallocation keeps bytes relative to the region start, so the payload offset must not
    // change. Going from alignment 16 to 64 raises it from 32 to 64 and needs a copy.
    if ((size_t)(p - header->regionStart) != h)
        return ReallocateByCopy(p, size, align);
    char* region = static_cast<char*>(ReallocateWithLabel(header->regionStart, AlignUp(size + h, a), align, kMemTempOverflow, 0, kStackAllocatorFile, 98));
    if (region == nullptr)
        return nullptr;
    char* q = region + h;
    Header* newHeader = GetHeader(q);
    // previousTop came across with the region's contents, so it is not written again. From here on
    // p serves only as an address to compare.
    newHeader->sizeAndFreed = (uint64_t)size << 1;
    newHeader->regionStart = region;
    if (p == m_Top)
        m_Top = q;
    else
    {
        char* walk = m_Top;
        bool found = false;
        // The entry above still links to the old address and must be redirected. Spilled entries
        // sit above those in the block, so the walk can stop at the first block entry.
        while (walk != nullptr && !InBlock(walk))
        {
            Header* wh = GetHeader(walk);
            if (wh->previousTop == p)
            {
                wh->previousTop = q;
                found = true;
                break;
            }
            walk = wh->previousTop;
        }
        if (!found)
            LogReport("Allocation no found in temp allocation list", 0, kStackAllocatorFile, 223, kLogModeFatal, 0);
    }
    RegisterDeallocationData(oldSize, kHeaderSize);
    RegisterAllocationData(size, kHeaderSize);
    return q;
}

// Any address inside the block matches while something is allocated, but a spilled allocation
// matches only by its exact payload pointer.
bool StackAllocator::Contains(const void* p)
{
    if (m_Top == nullptr)
        return false;
    if (InBlock(p))
        return true;
    for (char* walk = m_Top; walk != nullptr && !InBlock(walk); walk = GetHeader(walk)->previousTop)
        if (walk == p)
            return true;
    return false;
}

// Reads the header in front of p, so p must come from this allocator. The result is the requested
// size, without header or padding.
size_t StackAllocator::GetPtrSize(const void* p) const
{
    return SizeOf(p);
}
