// The "NewDelete" label's allocator over the system heap, with its ownership table.
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
// The system heap aligns to 16 on its own; stronger alignment (over-aligned types) needs the
// aligned entry point.
constexpr int kSystemAlignment = 16;
}

void* IphoneNewLabelAllocator::Allocate(size_t size, int align)
{
    void* p = nullptr;
    if (align > kSystemAlignment)
    {
        if (posix_memalign(&p, (size_t)align, size) != 0)
            p = nullptr;
    }
    else
        p = malloc(size);
    if (p == nullptr)
        return nullptr;
    if (!m_Table.Insert(p))
    {
        free(p);
        return nullptr;
    }
    return p;
}

void* IphoneNewLabelAllocator::Reallocate(void* p, size_t size, int align)
{
    if (p == nullptr)
        return Allocate(size, align);
    void* result;
    if (align > kSystemAlignment)
    {
        // realloc keeps only the system alignment: move by hand.
        result = Allocate(size, align);
        if (result == nullptr)
            return nullptr;
        size_t old = malloc_usable_size(p);
        memcpy(result, p, old < size ? old : size);
        Deallocate(p);
        return result;
    }
    m_Table.Remove(p);
    result = realloc(p, size);
    // On failure the old block is untouched and stays registered.
    m_Table.Insert(result != nullptr ? result : p);
    return result;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    m_Table.Remove(p);
    free(p);
}

bool IphoneNewLabelAllocator::Contains(const void* p)
{
    return m_Table.Contains(p);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return malloc_usable_size(const_cast<void*>(p));
}
