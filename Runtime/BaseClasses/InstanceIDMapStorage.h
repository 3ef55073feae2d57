#pragma once
// The instance-ID map itself, for the code that walks it. Lookups go through InstanceIDMap.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <sparsehash/dense_hash_map>
#include "Runtime/Allocator/MemoryManager.h"

class Object;

// Robert Jenkins' 32-bit integer mix.
struct InstanceIDHashFunctor
{
    size_t operator()(int32_t key) const
    {
        uint32_t a = (uint32_t)key;
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }
};

// The hash table's buckets live under the label STL.
template<class T>
class InstanceIDMapAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U> struct rebind { typedef InstanceIDMapAllocator<U> other; };

    InstanceIDMapAllocator() {}
    template<class U> InstanceIDMapAllocator(const InstanceIDMapAllocator<U>&) {}

    pointer allocate(size_type n)
    {
        if (n > max_size())
            throw std::bad_alloc();
        void* p = AllocateWithLabel(n * sizeof(T), alignof(T) > 16 ? (int)alignof(T) : 16, kMemSTL, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<pointer>(p);
    }
    void deallocate(pointer p, size_type) { FreeWithLabel(p, kMemSTL); }
    size_type max_size() const { return std::numeric_limits<size_type>::max() / sizeof(T); }
    bool operator==(const InstanceIDMapAllocator&) const { return true; }
    bool operator!=(const InstanceIDMapAllocator&) const { return false; }
};

typedef google::dense_hash_map<int32_t, Object*, InstanceIDHashFunctor, std::equal_to<int32_t>,
                               InstanceIDMapAllocator<std::pair<const int32_t, Object*> > > InstanceIDMap;

constexpr int32_t kInstanceIDMapEmptyKey = -1;
constexpr int32_t kInstanceIDMapDeletedKey = -2;
constexpr size_t kInstanceIDMapMinimumBuckets = 0x20000;
// Constructing the map for this many items gives it 131072 buckets: growth starts only after
// 65536 live objects.
constexpr size_t kInstanceIDMapExpectedItems = kInstanceIDMapMinimumBuckets / 2 - 1;

// Sets the empty and deleted keys and turns shrinking off, so that erasing never brings the
// table below its initial size.
template<class Map> void ConfigureInstanceIDMap(Map& map)
{
    map.set_empty_key(kInstanceIDMapEmptyKey);
    map.set_deleted_key(kInstanceIDMapDeletedKey);
    map.min_load_factor(0.0f);
}

namespace InstanceIDMapDetail
{
// The map, read in place by PPtr's inline dereference. Use GetInstanceIDMap elsewhere.
extern InstanceIDMap* g_Map;
}

// Null before InitializeAllClasses and after CallCleanupClassFunctions.
InstanceIDMap* GetInstanceIDMap();
// Creates the map when it does not exist yet.
InstanceIDMap& EnsureInstanceIDMap();
void DestroyInstanceIDMap();
// Erases the object's entry when the map holds this very object under its ID. No lock.
void EraseFromInstanceIDMap(Object* object);
