// The fixed-size block pool: chunks, the free list, and the shared pool of list nodes.
#include "Runtime/Utilities/MemoryPool.h"

#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kPoolFile = "Runtime/Utilities/MemoryPool";

// Blocks may sit at any byte offset, so the link word is copied rather than dereferenced.
inline void* NextOf(void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}
inline void SetNext(void* block, void* next) { memcpy(block, &next, sizeof(next)); }
}

// m_BlockSize is the largest request accepted, m_Stride the distance between blocks. A free block
// stores the list link in its own bytes, so the stride is at least a pointer wide: with 8-byte
// pointers, a block size of 4 gives a stride of 8.
MemoryPool::MemoryPool(bool, const char*, int blockSize, int chunkSize, MemoryLabel label)
    : m_BlockSize(blockSize < 4 ? 4 : blockSize)
    , m_ChunkSize(chunkSize)
    , m_BlocksPerChunk(0)
    , m_Chunks(label)
    , m_FreeList(nullptr)
    , m_AllowGrowing(true)
    , m_Label(label)
    , m_Stride(m_BlockSize < (int)sizeof(void*) ? (int)sizeof(void*) : m_BlockSize)
{
    // With no room for one block, Grow would compute a last block index of -1 and write in front
    // of the chunk, so growing is turned off here.
    if (m_ChunkSize < m_Stride)
    {
        LogReportString(Format("MemoryPool chunk size %d is smaller than its block size %d", chunkSize, m_BlockSize), 0, kPoolFile, __LINE__, kLogModeError, 0);
        m_AllowGrowing = false;
        return;
    }
    m_BlocksPerChunk = m_ChunkSize / m_Stride;
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
    m_Chunks.clear_dealloc();
}

bool MemoryPool::Grow()
{
    char* chunk = static_cast<char*>(AllocateWithLabel((size_t)m_ChunkSize, 16, m_Label, 0, kPoolFile, 81));
    if (chunk == nullptr)
    {
        LogReportString("out of memory!", 0, kPoolFile, 104, kLogModeError, 0);
        return false;
    }
    size_t before = m_Chunks.size();
    m_Chunks.push_back(chunk);
    // An unchanged size means the chunk was not recorded. It is released before any of its blocks
    // enter the free list, so nothing is left pointing into it.
    if (m_Chunks.size() == before)
    {
        FreeWithLabel(chunk, m_Label);
        LogReportString("out of memory!", 0, kPoolFile, 104, kLogModeError, 0);
        return false;
    }
    // Thread the blocks in address order; the last one points to the former first free block.
    for (int i = 0; i < m_BlocksPerChunk - 1; ++i)
        SetNext(chunk + (size_t)i * m_Stride, chunk + (size_t)(i + 1) * m_Stride);
    SetNext(chunk + (size_t)(m_BlocksPerChunk - 1) * m_Stride, m_FreeList);
    m_FreeList = chunk;
    return true;
}

void* MemoryPool::Allocate(size_t amount)
{
    // Checked against the block size, not the stride, so spare bytes from widening are not
    // offered.
    if (amount > (size_t)m_BlockSize)
    {
        LogReportString(Format("requested larger amount than block size! requested: %d, blocksize: %d", (int)amount, m_BlockSize), 0, kPoolFile, 123, kLogModeError, 0);
        return nullptr;
    }
    if (m_FreeList == nullptr && (!m_AllowGrowing || !Grow()))
        return nullptr;
    // The block freed last is handed out first. Its leading bytes still hold the old link, so
    // callers must not expect zeroed memory.
    void* block = m_FreeList;
    m_FreeList = NextOf(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the start of the block. The block must come from this pool and not be
    // free already: freeing the head twice would link it to itself.
    SetNext(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (size_t i = 0; i < m_Chunks.size(); ++i)
        FreeWithLabel(m_Chunks[i], m_Label);
    m_Chunks.clear();
    // Blocks still in use went with their chunks, and the list pointed into them. Once it is null,
    // the next Allocate grows the pool afresh.
    m_FreeList = nullptr;
}

MemoryPool& GetNodeMemoryPool()
{
    // Built on the first call. With a stride of 20, each 32768-byte chunk yields 1638 blocks and
    // leaves 8 bytes unused.
    static MemoryPool pool(true, "mempoolalloc", 20, 32 * 1024);
    return pool;
}
