#pragma once
#include <cstddef>
#include <cstdint>

// One bit per 4-byte address, so an allocator can tell in four table reads whether it handed
// out a pointer. The table covers 48-bit user addresses (x86-64 and AArch64 heaps):
//   root    : address bits 47..37, 2048 entries
//   level 2 : bits 36..25, 4096 entries
//   level 3 : bits 24..13, 4096 entries
//   leaf    : 64 words of 32 bits for bits 12..7, bits 6..2 pick the bit
// Every node also counts the addresses registered below it; a node whose count falls to zero
// is freed. Nodes come zeroed from the low-level allocator; their byte sizes (sizeof of the
// node types: 16392, 32776, 32776 and 260 bytes) are the bookkeeping the owner accounts for.
class PointerOwnershipTable
{
public:
    PointerOwnershipTable() {}
    PointerOwnershipTable(const PointerOwnershipTable&) = delete;
    PointerOwnershipTable& operator=(const PointerOwnershipTable&) = delete;

    // Registers p; false when p lies outside the covered range or a node could not be had.
    // bookkeeping grows by the bytes of the nodes created.
    bool Insert(const void* p, size_t& bookkeeping);
    // Unregisters p; bookkeeping shrinks by the bytes of the nodes freed.
    void Remove(const void* p, size_t& bookkeeping);
    bool Contains(const void* p) const;

    static constexpr int kAddressBits = 48;

private:
    struct Leaf { uint32_t bits[64]; uint32_t count; };
    struct Level3 { Leaf* entries[4096]; uint32_t count; };
    struct Level2 { Level3* entries[4096]; uint32_t count; };
    struct Root { Level2* entries[2048]; uint32_t count; };

    Root* m_Root = nullptr;
};
