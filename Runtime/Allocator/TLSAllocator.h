#pragma once
// The allocator that forwards to the calling thread's own allocator.
#include "Runtime/Allocator/BaseAllocator.h"

// Selects the calling thread's allocator for the temporary labels. Threads that never called
// MemoryManager::ThreadInitialize have none.
template<class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPtrSize(const void* p) const override;
    bool SharedAcrossThreads() const override { return false; }

    static UnderlyingAllocator* GetCurrentAllocator();
    static void SetCurrentAllocator(UnderlyingAllocator* allocator);
};
