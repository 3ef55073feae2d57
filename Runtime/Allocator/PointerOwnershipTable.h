#pragma once
// The table that tells an allocator whether it handed out a pointer.
#include <atomic>
#include <cstddef>
#include <cstdint>

// One bit per 4-byte address, so an allocator can tell in four table reads whether it handed
// out a pointer. The table covers 48-bit user addresses (x86-64 and AArch64 heaps):
//   root    : address bits 47..37, 2048 entries
//   level 2 : bits 36..25, 4096 entries
//   level 3 : bits 24..13, 4096 entries
//   leaf    : 64 words of 32 bits for bits 12..7, bits 6..2 pick the bit
// Any thread may insert, remove and look up at once without a lock: nodes are published with a
// compare-and-swap and bits change with atomic and/or. A node that empties stays in place until
// the table goes, so a lookup never reads a freed node; the bookkeeping it stands for (sizeof of
// the node types: 16392, 32776, 32776 and 260 bytes per node that covers a registered address)
// is counted when read, from the bits.
class PointerOwnershipTable
{
public:
    PointerOwnershipTable() {}
    ~PointerOwnershipTable();
    PointerOwnershipTable(const PointerOwnershipTable&) = delete;
    PointerOwnershipTable& operator=(const PointerOwnershipTable&) = delete;

    // Registers p; false when p lies outside the covered range or a node could not be had.
    bool Insert(const void* p);
    void Remove(const void* p);
    bool Contains(const void* p) const;
    // Bytes of the nodes that cover at least one registered address; with a filter, only the
    // addresses it accepts count.
    typedef bool (*AddressFilter)(uintptr_t address);
    size_t GetNodeBytes(AddressFilter counts = nullptr) const;

    static constexpr int kAddressBits = 48;

private:
    struct Leaf { std::atomic<uint32_t> bits[64]; uint32_t count; };
    struct Level3 { std::atomic<Leaf*> entries[4096]; uint32_t count; };
    struct Level2 { std::atomic<Level3*> entries[4096]; uint32_t count; };
    struct Root { std::atomic<Level2*> entries[2048]; uint32_t count; };

    std::atomic<Root*> m_Root{nullptr};
};
