// The pointer ownership table: nodes created on demand, lock-free, bits set and cleared.
#include "Runtime/Allocator/PointerOwnershipTable.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

namespace
{
// An address is cut into four indexes and a bit number: 0x2000002084 gives root entry 1, level 2
// entry 0, level 3 entry 1, word 1 and bit 1.
inline uintptr_t RootIndex(uintptr_t a) { return (a >> 37) & 2047; }
inline uintptr_t Level2Index(uintptr_t a) { return (a >> 25) & 4095; }
inline uintptr_t Level3Index(uintptr_t a) { return (a >> 13) & 4095; }
inline uintptr_t WordIndex(uintptr_t a) { return (a >> 7) & 63; }
// The two lowest address bits are dropped, so addresses 0x84 to 0x87 share one bit.
inline uint32_t BitMask(uintptr_t a) { return 1u << ((a >> 2) & 31); }

// Returns the node in slot, creating it when missing; a thread that loses the race to publish
// its node frees it and takes the winner's.
template<class T> T* GetOrCreate(std::atomic<T*>& slot)
{
    T* node = slot.load(std::memory_order_acquire);
    if (node != nullptr)
        return node;
    // No constructor runs on the node; the zero fill gives it null children and clear bits before
    // other threads can see it.
    T* fresh = static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
    if (fresh == nullptr)
        return nullptr;
    // On failure the exchange stores the winner's pointer in node. The strong form matters: a
    // spurious failure would leave node null and look like a lack of memory.
    if (slot.compare_exchange_strong(node, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    LowLevelAllocator::Free(fresh);
    return node;
}

// The acquire pairs with the release in GetOrCreate's exchange, so a reader that sees a node also
// sees its zeroed contents.
template<class T> T* Load(const std::atomic<T*>& slot) { return slot.load(std::memory_order_acquire); }
}

// Children go before the node that points to them. Nothing here holds off other threads, so none
// may still be using the table.
PointerOwnershipTable::~PointerOwnershipTable()
{
    Root* root = m_Root.load();
    if (root == nullptr)
        return;
    for (auto& e2 : root->entries)
    {
        Level2* l2 = e2.load();
        if (l2 == nullptr)
            continue;
        for (auto& e3 : l2->entries)
        {
            Level3* l3 = e3.load();
            if (l3 == nullptr)
                continue;
            for (auto& leaf : l3->entries)
                LowLevelAllocator::Free(leaf.load());
            LowLevelAllocator::Free(l3);
        }
        LowLevelAllocator::Free(l2);
    }
    LowLevelAllocator::Free(root);
}

bool PointerOwnershipTable::Insert(const void* p)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // RootIndex masks its result, so without this test address 2^48 would land on root entry 0 and
    // pass for address 0.
    if ((a >> kAddressBits) != 0)
        return false;
    Root* root = GetOrCreate(m_Root);
    Level2* l2 = root ? GetOrCreate(root->entries[RootIndex(a)]) : nullptr;
    Level3* l3 = l2 ? GetOrCreate(l2->entries[Level2Index(a)]) : nullptr;
    Leaf* leaf = l3 ? GetOrCreate(l3->entries[Level3Index(a)]) : nullptr;
    if (leaf == nullptr)
        return false;
    // The word is shared by 32 neighbouring slots, so the atomic or keeps bits that other threads
    // set meanwhile. Inserting twice leaves one bit, which a single Remove clears.
    leaf->bits[WordIndex(a)].fetch_or(BitMask(a), std::memory_order_acq_rel);
    return true;
}

// Walks with Load rather than GetOrCreate, so removing an address that was never registered
// creates no nodes.
void PointerOwnershipTable::Remove(const void* p)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if ((a >> kAddressBits) != 0)
        return;
    Root* root = Load(m_Root);
    Level2* l2 = root ? Load(root->entries[RootIndex(a)]) : nullptr;
    Level3* l3 = l2 ? Load(l2->entries[Level2Index(a)]) : nullptr;
    Leaf* leaf = l3 ? Load(l3->entries[Level3Index(a)]) : nullptr;
    if (leaf != nullptr)
        leaf->bits[WordIndex(a)].fetch_and(~BitMask(a), std::memory_order_acq_rel);
}

bool PointerOwnershipTable::Contains(const void* p) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if ((a >> kAddressBits) != 0)
        return false;
    const Root* root = Load(m_Root);
    const Level2* l2 = root ? Load(root->entries[RootIndex(a)]) : nullptr;
    const Level3* l3 = l2 ? Load(l2->entries[Level2Index(a)]) : nullptr;
    const Leaf* leaf = l3 ? Load(l3->entries[Level3Index(a)]) : nullptr;
    return leaf != nullptr && (leaf->bits[WordIndex(a)].load(std::memory_order_acquire) & BitMask(a)) != 0;
}

namespace
{
bool AnyCounted(uint32_t word, uintptr_t wordAddress, PointerOwnershipTable::AddressFilter counts)
{
    if (word == 0)
        return false;
    if (counts == nullptr)
        return true;
    // The low seven bits of wordAddress are zero, so the bit number can be or-ed in: bit 5 stands
    // for wordAddress + 20.
    for (int bit = 0; bit < 32; ++bit)
        if ((word & (1u << bit)) != 0 && counts(wordAddress | ((uintptr_t)bit << 2)))
            return true;
    return false;
}
}

// Sums from the leaves up, and a parent counts only when something below it did. One registered
// address gives 260 + 32776 + 32776 + 16392 = 82204 bytes.
size_t PointerOwnershipTable::GetNodeBytes(AddressFilter counts) const
{
    const Root* root = Load(m_Root);
    if (root == nullptr)
        return 0;
    size_t bytes = 0;
    for (uintptr_t i = 0; i < 2048; ++i)
    {
        const Level2* l2 = Load(root->entries[i]);
        if (l2 == nullptr)
            continue;
        size_t level2Bytes = 0;
        for (uintptr_t j = 0; j < 4096; ++j)
        {
            const Level3* l3 = Load(l2->entries[j]);
            if (l3 == nullptr)
                continue;
            size_t level3Bytes = 0;
            for (uintptr_t k = 0; k < 4096; ++k)
            {
                const Leaf* leaf = Load(l3->entries[k]);
                if (leaf == nullptr)
                    continue;
                // The shifts undo the index functions to rebuild the address; the break keeps a
                // leaf from counting once per word.
                for (uintptr_t w = 0; w < 64; ++w)
                    if (AnyCounted(leaf->bits[w].load(std::memory_order_relaxed), (i << 37) | (j << 25) | (k << 13) | (w << 7), counts))
                    {
                        level3Bytes += sizeof(Leaf);
                        break;
                    }
            }
            if (level3Bytes != 0)
                level2Bytes += level3Bytes + sizeof(Level3);
        }
        if (level2Bytes != 0)
            bytes += level2Bytes + sizeof(Level2);
    }
    return bytes != 0 ? bytes + sizeof(Root) : 0;
}
