#pragma once
// Shared by the vertex buffer files.
#include <cstdint>

#include "Runtime/Allocator/MemoryManager.h"

namespace VBOGLESDetail {
const int kClientCopyAlign = 32;
const uint64_t kMaxBufferBytes = 0x7FFFFFFFu; // statistics count in 32 bits

// Grows (or first allocates) a streaming buffer; null when bytes is above the
// limit or no memory can be had (the old block then stays).
inline void *GrowBuffer(void *buffer, uint64_t bytes, int align) {
  if (bytes > kMaxBufferBytes)
    return nullptr;
  return ReallocateWithLabel(buffer, (size_t)bytes, align, kMemDynamicGeometry,
                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                             __LINE__);
}
} // namespace VBOGLESDetail
