// Buffers come from the physics label with 16-byte alignment, as the kit's own blocks do. A read
// is bounded by the bytes stored, not by the capacity: the bytes past them were never written.
#include "Runtime/Dynamics/nxmemorystream.h"

#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const UInt32 kGrowth = 4096;
}

MemoryStream::MemoryStream(UInt8* buffer, UInt32 size) : m_OwnsBuffer(buffer == nullptr), m_Capacity(size), m_Buffer(buffer)
{
    if (buffer == nullptr)
        m_Buffer = static_cast<UInt8*>(VELTA_MALLOC_ALIGNED(kMemPhysics, size, 16));
    else
        m_Size = size;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        VELTA_FREE(kMemPhysics, m_Buffer);
}

bool MemoryStream::ReadBuffer(void* destination, UInt32 count)
{
    if ((UInt64)m_ReadPosition + count > m_Size)
        return false;
    if (count != 0)
        memcpy(destination, m_Buffer + m_ReadPosition, count);
    m_ReadPosition += count;
    return true;
}

void MemoryStream::StoreBuffer(const void* source, UInt32 count)
{
    if ((UInt64)m_Size + count >= m_Capacity)
    {
        const UInt64 growth = count < kGrowth + 1 ? kGrowth : 2 * (UInt64)count;
        const UInt64 capacity = m_Capacity + growth;
        if (capacity > 0xFFFFFFFFu)
            return;   // past what the 32-bit counts can address: the block is dropped
        UInt8* grown = static_cast<UInt8*>(VELTA_MALLOC_ALIGNED(kMemPhysics, (size_t)capacity, 16));
        if (m_Size != 0)
            memcpy(grown, m_Buffer, m_Size);
        if (m_OwnsBuffer)
            VELTA_FREE(kMemPhysics, m_Buffer);
        m_Buffer = grown;
        m_OwnsBuffer = true;
        m_Capacity = (UInt32)capacity;
    }
    if (count != 0)
        memcpy(m_Buffer + m_Size, source, count);
    m_Size += count;
}
