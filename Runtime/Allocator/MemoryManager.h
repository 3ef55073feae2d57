#pragma once
// The memory manager, which routes every labelled allocation to its allocator, and the
// VELTA_MALLOC, VELTA_NEW and VELTA_DELETE macros.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include "Runtime/Allocator/MemoryLabels.h"

class BaseAllocator;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1
};

void* AllocateWithLabel(size_t size, int align, MemoryLabel label, int options, const char* file, int line);
void* AllocateWithLabelDefaultAlign(size_t size, MemoryLabel label, const char* file, int line);
void* ReallocateWithLabel(void* p, size_t size, int align, MemoryLabel label, int options, const char* file, int line);
void FreeWithLabel(void* p, MemoryLabel label);

#define VELTA_MALLOC(label, size) AllocateWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define VELTA_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define VELTA_MALLOC_NULL(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define VELTA_REALLOC(label, p, size) ReallocateWithLabel((p), (size), 16, (label), 0, __FILE__, __LINE__)
#define VELTA_FREE(label, p) FreeWithLabel((p), (label))

// Placement-constructs an object in labelled memory; VELTA_DELETE destroys it and frees it.
#define VELTA_NEW(type, label) new (AllocateWithLabel(sizeof(type), alignof(type) > 16 ? alignof(type) : 16, (label), 0, __FILE__, __LINE__)) type
template<class T> inline void VeltaDeleteWithLabel(T* p, MemoryLabel label)
{
    if (p == nullptr) return;
    p->~T();
    FreeWithLabel((void*)p, label);
}
#define VELTA_DELETE(p, label) VeltaDeleteWithLabel((p), (label))

class MemoryManager
{
public:
    enum { kMaxAllocators = 16 };

    void* Allocate(size_t size, int align, MemoryLabel label, int options, const char* file, int line);
    void* Reallocate(void* p, size_t size, int align, MemoryLabel label, int options, const char* file, int line);
    void Deallocate(void* p, MemoryLabel label);

    BaseAllocator* GetAllocator(MemoryLabel label);
    BaseAllocator* GetAllocatorContainingPtr(const void* p);
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr; }

    // Create and destroy the calling thread's stack allocator for temporary labels.
    static void ThreadInitialize(size_t size);
    static void ThreadCleanup();

    // Per-frame hook of the frame loop; nothing to do here.
    void FrameMaintenance() {}

    void GetMemoryOverview(std::string& text, MemoryLabel label);
    void ReportOutOfMemory(size_t size, int align, MemoryLabel label, int line, const char* file);

    void CreateAllocators();

private:
    friend MemoryManager& GetMemoryManager();
    BaseAllocator* m_ThreadTempAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_NumAllocators = 0;
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};
};

MemoryManager& GetMemoryManager();

// Hands out memory of the static area that holds the manager and its allocators (sizes rounded
// up to 16); null once the area is used up. No heap is touched before the manager exists.
void* AllocateFromStaticArea(size_t size);
