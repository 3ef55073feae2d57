// Allocator identifiers and the statistics every allocator records.
#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
// Allocator identifiers count up from 16, one per allocator constructed.
int32_t g_NextAllocatorIdentifier = 16;
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(g_NextAllocatorIdentifier++)
{
}

void BaseAllocator::RegisterAllocationData(size_t size, size_t overhead)
{
    m_RequestedBytes += size;
    m_BookkeepingBytes += overhead;
    if (m_RequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_RequestedBytes;
    ++m_AllocationCount;
}

void BaseAllocator::RegisterDeallocationData(size_t size, size_t overhead)
{
    m_RequestedBytes -= size;
    m_BookkeepingBytes -= overhead;
    --m_AllocationCount;
}
