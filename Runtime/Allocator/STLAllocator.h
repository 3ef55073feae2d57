#pragma once
// The labelled allocator adaptor of the engine's standard containers.
#include <cstddef>
#include <limits>
#include <new>
#include "Runtime/Allocator/MemoryManager.h"

// Allocator adaptor of the engine's standard containers: every element block is taken under the
// adaptor's label.
template<class T, MemoryLabel Label = kMemSTL>
class STLAllocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U> struct rebind { typedef STLAllocator<U, Label> other; };

    STLAllocator() noexcept {}
    template<class U> STLAllocator(const STLAllocator<U, Label>&) noexcept {}

    T* allocate(size_t n)
    {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void* p = AllocateWithLabel(n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, Label, 0, "Runtime/Allocator/STLAllocator", 54);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, Label); }

    template<class U> bool operator==(const STLAllocator<U, Label>&) const noexcept { return true; }
    template<class U> bool operator!=(const STLAllocator<U, Label>&) const noexcept { return false; }
};
