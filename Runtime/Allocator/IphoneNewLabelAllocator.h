#pragma once
// The allocator behind the "NewDelete" label: the bare system heap.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/PointerOwnershipTable.h"

// The system heap behind the "NewDelete" label, without prefix or statistics. Its blocks are
// recorded in an ownership table: asking the system heap for the size of a pointer it did not
// hand out is undefined, so ownership is never decided that way. The
// table takes no lock, so new and delete do not either.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;

private:
    PointerOwnershipTable m_Table;
};
