/*
 * Combines the calls an allocator must supply with statistics getters that by default read plain
 * counters in the object. The counters move only when a derived class passes a block's sizes to
 * RegisterAllocationData and later the same sizes to RegisterDeallocationData; otherwise it
 * overrides the getters. The counters are neither atomic nor locked, so threads sharing them need
 * a lock around those calls.
 */
#pragma once
// The interface all the engine's allocators implement.
#include <cstddef>
#include <cstdint>

// Abstract base of every allocator; it keeps the statistics the memory overview prints.
class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, int align) = 0;
    // The default moves nothing and returns null, which MemoryManager::Reallocate treats as a
    // failed allocation.
    virtual void* Reallocate(void* p, size_t size, int align) { return nullptr; }
    virtual void Deallocate(void* p) = 0;
    virtual bool Contains(const void* p) = 0;
    virtual bool CheckIntegrity() { return true; }
    virtual size_t GetAllocatedMemorySize() const { return m_RequestedBytes; }
    virtual size_t GetAllocatorSizeTotalUsed() const { return m_RequestedBytes + m_BookkeepingBytes; }
    virtual size_t GetReservedSizeTotal() const { return m_ReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    // The default leaves the array untouched, so the caller has to zero it first.
    virtual void GetFreeBlockCounts(int* counts, int count) {}
    virtual void GetUsedBlockCounts(int* counts, int count) {}
    virtual size_t GetPtrSize(const void* p) const { return 0; }
    virtual const void* PointerQuery(const void* p) const { return nullptr; }
    virtual bool SharedAcrossThreads() const { return true; }
    virtual const char* GetName() const { return m_Name; }
    // Allocators that gather their statistics when read answer these themselves.
    virtual size_t GetBookkeepingBytes() const { return m_BookkeepingBytes; }
    virtual uint32_t GetAllocationCount() const { return m_AllocationCount; }

    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    void RegisterAllocationData(size_t size, size_t overhead);
    void RegisterDeallocationData(size_t size, size_t overhead);

    const char* m_Name;
    int32_t m_Identifier;
    size_t m_RequestedBytes = 0;
    // Neither Register call changes this; a derived class maintains it.
    size_t m_ReservedBytes = 0;
    size_t m_BookkeepingBytes = 0;
    size_t m_PeakRequestedBytes = 0;
    uint32_t m_AllocationCount = 0;
};
