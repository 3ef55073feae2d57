// Temporary stand-in until the allocators land: plain aligned system allocations.
#include "Runtime/Allocator/MemoryManager.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

static const char* const kNames[] = {
#define N(name) #name,
    VELTA_MEMORY_LABELS(N)
#undef N
};
const char* GetMemoryLabelName(MemoryLabel label)
{
    static char temp[kMemLabelAreaCount][48];
    if (label < 0 || label >= kMemLabelCount) return nullptr;
    if (label < kMemLabelAreaCount) return kNames[label];
    if (label == kMemLabelSeperator) return "MemLabelSeperator";
    char* t = temp[label - kMemTempLabelFirst];
    if (!t[0]) { strcpy(t, kNames[label - kMemTempLabelFirst]); strcat(t, "Temp"); }
    return t;
}
void* AllocateWithLabel(size_t size, int align, MemoryLabel, int, const char*, int)
{
    if (size == 0) return nullptr;
    if (align < 16) align = 16;
    return memalign(align, size);
}
void* AllocateWithLabelDefaultAlign(size_t size, MemoryLabel label, const char* file, int line) { return AllocateWithLabel(size, 16, label, 0, file, line); }
void* ReallocateWithLabel(void* p, size_t size, int, MemoryLabel, int, const char*, int) { return realloc(p, size); }
void FreeWithLabel(void* p, MemoryLabel) { free(p); }
void MemoryManager::ThreadInitialize(size_t) {}
void MemoryManager::ThreadCleanup() {}
MemoryManager& GetMemoryManager() { static MemoryManager m; return m; }
void MemoryManager::GetMemoryOverview(std::string& text, MemoryLabel) { text += "Memory overview\n\n"; }
