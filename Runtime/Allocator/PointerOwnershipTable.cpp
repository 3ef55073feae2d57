#include "Runtime/Allocator/PointerOwnershipTable.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

namespace
{
inline uintptr_t RootIndex(uintptr_t a) { return (a >> 37) & 2047; }
inline uintptr_t Level2Index(uintptr_t a) { return (a >> 25) & 4095; }
inline uintptr_t Level3Index(uintptr_t a) { return (a >> 13) & 4095; }
inline uintptr_t WordIndex(uintptr_t a) { return (a >> 7) & 63; }
inline uint32_t BitMask(uintptr_t a) { return 1u << ((a >> 2) & 31); }

template<class T> T* NewNode(size_t& bookkeeping)
{
    T* node = static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
    if (node != nullptr)
        bookkeeping += sizeof(T);
    return node;
}

template<class T> void FreeNode(T* node, size_t& bookkeeping)
{
    LowLevelAllocator::Free(node);
    bookkeeping -= sizeof(T);
}
}

bool PointerOwnershipTable::Insert(const void* p, size_t& bookkeeping)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if ((a >> kAddressBits) != 0)
        return false;
    if (m_Root == nullptr && (m_Root = NewNode<Root>(bookkeeping)) == nullptr)
        return false;
    Level2*& l2 = m_Root->entries[RootIndex(a)];
    bool newL2 = l2 == nullptr;
    if (newL2 && (l2 = NewNode<Level2>(bookkeeping)) == nullptr)
        return false;
    Level3*& l3 = l2->entries[Level2Index(a)];
    bool newL3 = l3 == nullptr;
    if (newL3 && (l3 = NewNode<Level3>(bookkeeping)) == nullptr)
    {
        if (newL2) { FreeNode(l2, bookkeeping); l2 = nullptr; }
        return false;
    }
    Leaf*& leaf = l3->entries[Level3Index(a)];
    if (leaf == nullptr && (leaf = NewNode<Leaf>(bookkeeping)) == nullptr)
    {
        if (newL3) { FreeNode(l3, bookkeeping); l3 = nullptr; }
        if (newL2) { FreeNode(l2, bookkeeping); l2 = nullptr; }
        return false;
    }
    uint32_t& word = leaf->bits[WordIndex(a)];
    uint32_t mask = BitMask(a);
    if (word & mask)
        return true;
    word |= mask;
    ++leaf->count;
    ++l3->count;
    ++l2->count;
    ++m_Root->count;
    return true;
}

void PointerOwnershipTable::Remove(const void* p, size_t& bookkeeping)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if ((a >> kAddressBits) != 0 || m_Root == nullptr)
        return;
    Level2*& l2 = m_Root->entries[RootIndex(a)];
    if (l2 == nullptr)
        return;
    Level3*& l3 = l2->entries[Level2Index(a)];
    if (l3 == nullptr)
        return;
    Leaf*& leaf = l3->entries[Level3Index(a)];
    if (leaf == nullptr)
        return;
    uint32_t& word = leaf->bits[WordIndex(a)];
    uint32_t mask = BitMask(a);
    if ((word & mask) == 0)
        return;
    word &= ~mask;
    if (--leaf->count == 0) { FreeNode(leaf, bookkeeping); leaf = nullptr; }
    if (--l3->count == 0) { FreeNode(l3, bookkeeping); l3 = nullptr; }
    if (--l2->count == 0) { FreeNode(l2, bookkeeping); l2 = nullptr; }
    if (--m_Root->count == 0) { FreeNode(m_Root, bookkeeping); m_Root = nullptr; }
}

bool PointerOwnershipTable::Contains(const void* p) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if ((a >> kAddressBits) != 0 || m_Root == nullptr)
        return false;
    const Level2* l2 = m_Root->entries[RootIndex(a)];
    if (l2 == nullptr)
        return false;
    const Level3* l3 = l2->entries[Level2Index(a)];
    if (l3 == nullptr)
        return false;
    const Leaf* leaf = l3->entries[Level3Index(a)];
    if (leaf == nullptr)
        return false;
    return (leaf->bits[WordIndex(a)] & BitMask(a)) != 0;
}
