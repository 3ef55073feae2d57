#pragma once
// Scratch arrays for the rest of a function: on the stack when small, else temporary memory.
#include <alloca.h>
#include <cstddef>
#include <cstdint>
#include "Runtime/Allocator/MemoryManager.h"

// Scratch arrays: count elements of type for the rest of the calling function. Up to 1999 bytes
// (element bytes plus 15 for alignment) live in the caller's stack frame; from 2000 bytes on
// they come from the temporary variant of the caller's label and are freed when the scope ends.
// The array starts at the first multiple of 16 of the memory obtained.
struct ScratchArrayOwner
{
    void* memory = nullptr;
    MemoryLabel label;
    explicit ScratchArrayOwner(MemoryLabel area) : label(IsTemporaryLabel(area) ? area : GetTemporaryLabel(area)) {}
    ~ScratchArrayOwner() { FreeWithLabel(memory, label); }
    ScratchArrayOwner(const ScratchArrayOwner&) = delete;
    ScratchArrayOwner& operator=(const ScratchArrayOwner&) = delete;
};

enum { kScratchArrayStackLimit = 1999 };

inline bool ScratchArrayNeedsHeap(size_t count, size_t elementSize)
{
    return count != 0 && (count > ((size_t)-1 - 15) / elementSize || count * elementSize + 15 > kScratchArrayStackLimit);
}

inline void* AlignScratch16(void* p) { return p ? reinterpret_cast<void*>(((uintptr_t)p + 15) & ~(uintptr_t)15) : nullptr; }

#define ALLOC_TEMP(ptr, type, count, area) \
    ScratchArrayOwner ptr##ScratchOwner(area); \
    do { \
        size_t scratchCount_ = (size_t)(count); \
        void* scratch_ = nullptr; \
        if (ScratchArrayNeedsHeap(scratchCount_, sizeof(type))) \
            scratch_ = ptr##ScratchOwner.memory = (scratchCount_ > ((size_t)-1 - 15) / sizeof(type)) ? nullptr : \
                AllocateWithLabel(scratchCount_ * sizeof(type) + 15, 16, ptr##ScratchOwner.label, 0, __FILE__, __LINE__); \
        else if (scratchCount_ != 0) \
            scratch_ = alloca(scratchCount_ * sizeof(type) + 15); \
        ptr = static_cast<type*>(AlignScratch16(scratch_)); \
    } while (0)
