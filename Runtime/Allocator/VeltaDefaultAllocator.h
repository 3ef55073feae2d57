#pragma once
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/PointerOwnershipTable.h"
#include <cstring>
#include "Runtime/Threads/Mutex.h"

// The general allocator behind most labels. Every block carries an 8-byte header (size,
// allocator identifier, alignment) so its size can be read back from the pointer alone, and
// every block is registered in an ownership table so that the owner of any pointer is found
// in constant time.
template<class LLAlloc>
class VeltaDefaultAllocator : public BaseAllocator
{
public:
    explicit VeltaDefaultAllocator(const char* name) : BaseAllocator(name) {}
    ~VeltaDefaultAllocator() override {}

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;
    const void* PointerQuery(const void* p) const override { return p; }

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

    PointerOwnershipTable m_Table;
    Mutex m_Mutex;
};

// The low-level allocator is a template argument so tests can make the system heap fail.
namespace VeltaDefaultAllocatorDetail
{
inline int Log2(size_t a)
{
    int n = 0;
    while (((size_t)1 << n) < a)
        ++n;
    return n;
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

    bool registered;
    {
        Mutex::AutoLock lock(m_Mutex);
        registered = m_Table.Insert(result, m_BookkeepingBytes);
        if (registered)
            RegisterAllocationData(size, a + 7);
    }
    if (!registered)
    {
        L::Free(raw);
        return nullptr;
    }
    return result;
}

template<class L>
void* VeltaDefaultAllocator<L>::Allocate(size_t size, int align)
{
    if (size == 0 || size > kMaxSize || align <= 0 || align > (1 << kMaxAlignLog2))
        return nullptr;
    size_t a = (size_t)align;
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
    {
        Mutex::AutoLock lock(m_Mutex);
        RegisterDeallocationData(size, align + 7);
        m_Table.Remove(p, m_BookkeepingBytes);
    }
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

    {
        Mutex::AutoLock lock(m_Mutex);
        RegisterDeallocationData(oldSize, oldAlign + 7);
        m_Table.Remove(p, m_BookkeepingBytes);
    }

    // The raw block keeps room for the larger of both alignments, so the payload behind the old
    // gap is never cut off by the system reallocation.
    size_t room = a > oldAlign ? a : oldAlign;
    char* raw = static_cast<char*>(L::Realloc(oldRaw, size + room + 7));
    if (raw == nullptr)
    {
        // The old block is untouched: keep it registered so it can still be freed.
        Mutex::AutoLock lock(m_Mutex);
        m_Table.Insert(p, m_BookkeepingBytes);
        RegisterAllocationData(oldSize, oldAlign + 7);
        return nullptr;
    }

    return PlaceBlock(raw, size, a, oldGap, oldSize < size ? oldSize : size);
}

template<class L>
bool VeltaDefaultAllocator<L>::Contains(const void* p)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Table.Contains(p);
}

template<class L>
size_t VeltaDefaultAllocator<L>::GetPtrSize(const void* p) const
{
    return ReadSize(GetHeader(p));
}

typedef VeltaDefaultAllocator<LowLevelAllocator> DefaultLabelAllocator;
extern template class VeltaDefaultAllocator<LowLevelAllocator>;
