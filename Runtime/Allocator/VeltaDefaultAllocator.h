#pragma once
// The general-purpose allocator behind most memory labels.
#include "Runtime/Allocator/AllocationCounters.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/PointerOwnershipTable.h"
#include <cstring>
#include <type_traits>
#include "Runtime/Threads/Mutex.h"

// The general allocator behind most labels. Every block carries an 8-byte header (size,
// allocator identifier, alignment) so its size can be read back from the pointer alone, and
// every block is registered in an ownership table so that the owner of any pointer is found
// in constant time. Neither allocating nor freeing takes a lock: the ownership table changes
// with atomic operations and the statistics are counted per thread and summed when read.
// Small blocks of the default alignment are kept per thread by size class when freed and
// handed out again without a system call; a kept block stays in the table, its header marked
// free, so it is owned by nobody and counted nowhere until it is handed out again.
template<class LLAlloc>
class VeltaDefaultAllocator : public BaseAllocator
{
public:
    explicit VeltaDefaultAllocator(const char* name) : BaseAllocator(name) { m_Counters.SetCacheRelease(ReleaseCachedBlock, this); }
    ~VeltaDefaultAllocator() override { m_Counters.ReleaseAllCaches(); }

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;
    const void* PointerQuery(const void* p) const override { return p; }
    size_t GetAllocatedMemorySize() const override { return m_Counters.Gather().requested; }
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetPeakAllocatedMemorySize() const override { return m_Counters.Gather().peak; }
    size_t GetBookkeepingBytes() const override { return m_Counters.Gather().overhead + m_Table.GetNodeBytes(IsLiveBlock); }
    uint32_t GetAllocationCount() const override { return m_Counters.Gather().count; }

    // Sizes are kept in 31 header bits; larger requests are refused.
    static constexpr size_t kMaxSize = 0x7FFFFFFF;
    static constexpr int kMaxAlignLog2 = 15;

private:
    struct Header { uint16_t sizeLowAndGap; uint16_t sizeHigh; uint16_t identifier; uint16_t alignAndMagic; };
    static_assert(sizeof(Header) == 8, "block header is four 16-bit words");

    static Header* GetHeader(const void* p) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(Header)); }
    static size_t ReadSize(const Header* h) { return (size_t)(h->sizeLowAndGap >> 1) | ((size_t)h->sizeHigh << 15); }
    static size_t ReadGap(const Header* h);
    static int ReadAlignLog2(const Header* h) { return h->alignAndMagic & 0xF; }
    void WriteHeader(char* raw, size_t gap, size_t size, int alignLog2);
    void* PlaceBlock(char* raw, size_t size, size_t a, size_t oldGap, size_t keepBytes);

    // Per-thread free blocks: raw blocks of exactly these sizes with the default alignment.
#if defined(VELTA_SANITIZE)
    static constexpr bool kCaches = false;
#else
    static constexpr bool kCaches = std::is_same<LLAlloc, LowLevelAllocator>::value;
#endif
    static constexpr int kCacheAlignLog2 = 4;
    static constexpr uint32_t kCacheDepth = 128;
    static constexpr size_t kSmallestCacheClass = 64;
    static constexpr size_t kLargestCacheClass = kSmallestCacheClass << (AllocationCounters::ThreadValues::kCacheClasses - 1);
    static int CacheClass(size_t rawSize) { return rawSize <= kSmallestCacheClass ? 0 : 64 - __builtin_clzll((unsigned long long)(rawSize - 1)) - 6; }
    // Magic of a kept block's header: not 0x0DF, so the block is not owned.
    static constexpr uint16_t kLiveMagic = 0x0DF << 4;
    static constexpr uint16_t kFreeMagic = 0x0FD << 4;
    static uint16_t LoadMagic(const Header* h) { return (uint16_t)(__atomic_load_n(&h->alignAndMagic, __ATOMIC_ACQUIRE) & 0xFFF0); }
    static bool IsLiveBlock(uintptr_t address) { return LoadMagic(GetHeader(reinterpret_cast<const void*>(address))) == kLiveMagic; }
    static void ReleaseCachedBlock(void* self, void* block);

    PointerOwnershipTable m_Table;
    AllocationCounters m_Counters;
    // Kept for the allocator's own use; the allocation path no longer needs it.
    Mutex m_Mutex;
};

// The low-level allocator is a template argument so tests can make the system heap fail.
namespace VeltaDefaultAllocatorDetail
{
// Alignments are powers of two.
inline int Log2(size_t a)
{
    return a <= 1 ? 0 : 64 - __builtin_clzll((unsigned long long)(a - 1));
}
}

template<class L>
size_t VeltaDefaultAllocator<L>::ReadGap(const Header* h)
{
    if ((h->sizeLowAndGap & 1) == 0)
        return 0;
    return reinterpret_cast<const uint16_t*>(h)[-1];
}

template<class L>
void VeltaDefaultAllocator<L>::WriteHeader(char* raw, size_t gap, size_t size, int alignLog2)
{
    Header* h = reinterpret_cast<Header*>(raw + gap);
    h->sizeLowAndGap = (uint16_t)(((size & 0x7FFF) << 1) | (gap != 0 ? 1 : 0));
    h->sizeHigh = (uint16_t)(size >> 15);
    h->identifier = (uint16_t)(m_Identifier & 0xFFFF);
    h->alignAndMagic = (uint16_t)((alignLog2 & 0xF) | (0x0DF << 4));
    if (gap != 0)
        reinterpret_cast<uint16_t*>(h)[-1] = (uint16_t)gap;
}

// Lays the header and payload out in a raw block and registers the result. A payload of
// keepBytes that sits behind oldGap is moved behind the new gap.
template<class L>
void* VeltaDefaultAllocator<L>::PlaceBlock(char* raw, size_t size, size_t a, size_t oldGap, size_t keepBytes)
{
    // Low-level blocks are 16-byte aligned, so a gap is either 0 or at least 8 bytes and always
    // leaves room for its 16-bit length.
    size_t gap = (a - 1) - (((uintptr_t)raw + 7) & (a - 1));
    if (gap != oldGap && keepBytes != 0)
        memmove(raw + gap + sizeof(Header), raw + oldGap + sizeof(Header), keepBytes);
    char* result = raw + gap + sizeof(Header);
    WriteHeader(raw, gap, size, VeltaDefaultAllocatorDetail::Log2(a));

    if (!m_Table.Insert(result))
    {
        L::Free(raw);
        return nullptr;
    }
    m_Counters.Add(size, a + 7);
    return result;
}

template<class L>
void VeltaDefaultAllocator<L>::ReleaseCachedBlock(void* self, void* block)
{
    VeltaDefaultAllocator& a = *static_cast<VeltaDefaultAllocator*>(self);
    Header* h = GetHeader(block);
    a.m_Table.Remove(block);
    L::Free(reinterpret_cast<char*>(h) - ReadGap(h));
}

template<class L>
void* VeltaDefaultAllocator<L>::Allocate(size_t size, int align)
{
    if (size == 0 || size > kMaxSize || align <= 0 || align > (1 << kMaxAlignLog2))
        return nullptr;
    size_t a = (size_t)align;
    if (kCaches && align == (1 << kCacheAlignLog2) && size + a + 7 <= kLargestCacheClass)
    {
        if (AllocationCounters::ThreadValues* v = m_Counters.CurrentValues())
        {
            int c = CacheClass(size + a + 7);
            char* result = static_cast<char*>(v->cached[c]);
            if (result != nullptr)
            {
                v->cached[c] = *reinterpret_cast<void**>(result);
                --v->cachedCount[c];
                Header* h = GetHeader(result);
                size_t gap = ReadGap(h);
                WriteHeader(reinterpret_cast<char*>(h) - gap, gap, size, kCacheAlignLog2);
            }
            else
            {
                char* raw = static_cast<char*>(L::Malloc(kSmallestCacheClass << c));
                if (raw == nullptr)
                    return nullptr;
                size_t gap = (a - 1) - (((uintptr_t)raw + 7) & (a - 1));
                result = raw + gap + sizeof(Header);
                WriteHeader(raw, gap, size, kCacheAlignLog2);
                if (!m_Table.Insert(result))
                {
                    L::Free(raw);
                    return nullptr;
                }
            }
            m_Counters.Add(*v, size, a + 7);
            return result;
        }
    }
    char* raw = static_cast<char*>(L::Malloc(size + a + 7));
    if (raw == nullptr)
        return nullptr;
    return PlaceBlock(raw, size, a, 0, 0);
}

template<class L>
void VeltaDefaultAllocator<L>::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    Header* h = GetHeader(p);
    size_t size = ReadSize(h);
    size_t gap = ReadGap(h);
    size_t align = (size_t)1 << ReadAlignLog2(h);
    if (kCaches && ReadAlignLog2(h) == kCacheAlignLog2)
    {
        size_t rawSize = LowLevelAllocator::GetSize(reinterpret_cast<char*>(h) - gap);
        int c = CacheClass(rawSize);
        AllocationCounters::ThreadValues* v;
        if (rawSize <= kLargestCacheClass && (kSmallestCacheClass << c) == rawSize && (v = m_Counters.CurrentValues()) != nullptr
            && v->cachedCount[c] < kCacheDepth)
        {
            __atomic_store_n(&h->alignAndMagic, (uint16_t)(kFreeMagic | kCacheAlignLog2), __ATOMIC_RELEASE);
            *reinterpret_cast<void**>(p) = v->cached[c];
            v->cached[c] = p;
            ++v->cachedCount[c];
            m_Counters.Release(*v, size, align + 7);
            return;
        }
    }
    m_Table.Remove(p);
    m_Counters.Release(size, align + 7);
    L::Free(reinterpret_cast<char*>(h) - gap);
}

template<class L>
void* VeltaDefaultAllocator<L>::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);
    if (size == 0 || size > kMaxSize || align <= 0 || align > (1 << kMaxAlignLog2))
        return nullptr;
    Header* h = GetHeader(p);
    size_t oldSize = ReadSize(h);
    size_t oldGap = ReadGap(h);
    size_t oldAlign = (size_t)1 << ReadAlignLog2(h);
    char* oldRaw = reinterpret_cast<char*>(h) - oldGap;
    size_t a = (size_t)align;

    m_Table.Remove(p);
    m_Counters.Release(oldSize, oldAlign + 7);

    // The raw block keeps room for the larger of both alignments, so the payload behind the old
    // gap is never cut off by the system reallocation.
    size_t room = a > oldAlign ? a : oldAlign;
    char* raw = static_cast<char*>(L::Realloc(oldRaw, size + room + 7));
    if (raw == nullptr)
    {
        // The old block is untouched: keep it registered so it can still be freed.
        m_Table.Insert(p);
        m_Counters.Add(oldSize, oldAlign + 7);
        return nullptr;
    }

    return PlaceBlock(raw, size, a, oldGap, oldSize < size ? oldSize : size);
}

template<class L>
bool VeltaDefaultAllocator<L>::Contains(const void* p)
{
    // A registered block's memory is this allocator's, so its header can be read.
    return m_Table.Contains(p) && LoadMagic(GetHeader(p)) == kLiveMagic;
}

template<class L>
size_t VeltaDefaultAllocator<L>::GetAllocatorSizeTotalUsed() const
{
    AllocationCounters::Totals t = m_Counters.Gather();
    return t.requested + t.overhead + m_Table.GetNodeBytes(IsLiveBlock);
}

template<class L>
size_t VeltaDefaultAllocator<L>::GetPtrSize(const void* p) const
{
    return ReadSize(GetHeader(p));
}

typedef VeltaDefaultAllocator<LowLevelAllocator> DefaultLabelAllocator;
extern template class VeltaDefaultAllocator<LowLevelAllocator>;
