#pragma once
// The lowest allocator layer: the system heap with a size prefix.
#include <cstddef>

// The system heap with a 16-byte prefix in front of every block; the prefix holds the size.
class LowLevelAllocator
{
public:
    enum { kPrefixSize = 16 };
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* p, size_t size);
    static void Free(void* p);
    static size_t GetSize(const void* p);
};
