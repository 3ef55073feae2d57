// The size-prefixed system heap that the other allocators get their memory from.
#include "Runtime/Allocator/LowLevelAllocator.h"
#include <cstdlib>
#include <cstring>

void* LowLevelAllocator::Malloc(size_t size)
{
    // The sum with the prefix must not wrap: with a 64-bit size_t, 2^64 - 8 plus 16 would come out
    // as 8, too small even for the prefix.
    if (size > (size_t)-1 - kPrefixSize)
        return nullptr;
    char* raw = static_cast<char*>(malloc(size + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    *reinterpret_cast<size_t*>(raw) = size;
    return raw + kPrefixSize;
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing the limit tests the product without computing it, since count * size could itself
    // wrap. The zero test keeps the division defined.
    if (size != 0 && count > ((size_t)-1 - kPrefixSize) / size)
        return nullptr;
    size_t total = count * size;
    char* raw = static_cast<char*>(calloc(1, total + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    *reinterpret_cast<size_t*>(raw) = total;
    return raw + kPrefixSize;
}

void* LowLevelAllocator::Realloc(void* p, size_t size)
{
    if (p == nullptr)
        return Malloc(size);
    if (size > (size_t)-1 - kPrefixSize)
        return nullptr;
    // realloc needs the address the system heap gave out, one prefix below p. On failure the old
    // block and its stored size stay valid.
    char* raw = static_cast<char*>(realloc(static_cast<char*>(p) - kPrefixSize, size + kPrefixSize));
    if (raw == nullptr)
        return nullptr;
    *reinterpret_cast<size_t*>(raw) = size;
    return raw + kPrefixSize;
}

void LowLevelAllocator::Free(void* p)
{
    if (p == nullptr)
        return;
    free(static_cast<char*>(p) - kPrefixSize);
}

size_t LowLevelAllocator::GetSize(const void* p)
{
    return *reinterpret_cast<const size_t*>(static_cast<const char*>(p) - kPrefixSize);
}
