// The thread-local choice of the temporary labels' stack allocator.
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"

namespace
{
// The thread-local key: plain static TLS, no destructor; threads clean up explicitly.
thread_local StackAllocator* t_StackAllocator = nullptr;
}

// These specializations tie the template to the thread-local pointer and must precede the explicit
// instantiation below, which uses them.
template<> StackAllocator* TLSAllocator<StackAllocator>::GetCurrentAllocator() { return t_StackAllocator; }
// Replaces the pointer without destroying the previous allocator, which stays the caller's to
// release.
template<> void TLSAllocator<StackAllocator>::SetCurrentAllocator(StackAllocator* a) { t_StackAllocator = a; }

// A thread with no allocator set gets null here, the same result as a failed allocation.
template<class U> void* TLSAllocator<U>::Allocate(size_t size, int align)
{
    U* a = GetCurrentAllocator();
    return a ? a->Allocate(size, align) : nullptr;
}

template<class U> void* TLSAllocator<U>::Reallocate(void* p, size_t size, int align)
{
    U* a = GetCurrentAllocator();
    return a ? a->Reallocate(p, size, align) : nullptr;
}

// The lookup goes by the calling thread, not by the pointer, so a block must be freed on the
// thread that allocated it.
template<class U> void TLSAllocator<U>::Deallocate(void* p)
{
    if (U* a = GetCurrentAllocator())
        a->Deallocate(p);
}

template<class U> bool TLSAllocator<U>::Contains(const void* p)
{
    U* a = GetCurrentAllocator();
    return a ? a->Contains(p) : false;
}

// Covers the calling thread's allocator alone, not a sum over threads.
template<class U> size_t TLSAllocator<U>::GetAllocatedMemorySize() const
{
    U* a = GetCurrentAllocator();
    return a ? a->GetAllocatedMemorySize() : 0;
}

template<class U> size_t TLSAllocator<U>::GetAllocatorSizeTotalUsed() const
{
    U* a = GetCurrentAllocator();
    return a ? a->GetAllocatorSizeTotalUsed() : 0;
}

template<class U> size_t TLSAllocator<U>::GetReservedSizeTotal() const
{
    U* a = GetCurrentAllocator();
    return a ? a->GetReservedSizeTotal() : 0;
}

template<class U> size_t TLSAllocator<U>::GetPtrSize(const void* p) const
{
    U* a = GetCurrentAllocator();
    return a ? a->GetPtrSize(p) : 0;
}

// The member bodies live in this source file, so this line emits them for other files to link
// against.
template class TLSAllocator<StackAllocator>;
