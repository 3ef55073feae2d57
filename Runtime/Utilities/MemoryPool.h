#pragma once
// A pool of fixed-size blocks for objects allocated and freed often.
#include <cstddef>
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

// A pool of fixed-size blocks taken from the heap a chunk at a time. Blocks are handed out again
// in last-freed-first order; chunks go back to the heap only in DeallocateAll. No lock is taken.
class MemoryPool
{
public:
    // threadCheck and name are not kept. A block size below 4 is raised to 4. A chunk smaller
    // than a block is refused: the pool reports it and never grows.
    MemoryPool(bool threadCheck, const char* name, int blockSize, int chunkSize, MemoryLabel label = kMemPoolAlloc);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate(size_t amount);
    void* Allocate() { return Allocate((size_t)m_BlockSize); }
    void Deallocate(void* block);
    void DeallocateAll();

    int GetBlockSize() const { return m_BlockSize; }
    int GetChunkSize() const { return m_ChunkSize; }
    int GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    bool Grow();

    int m_BlockSize;
    int m_ChunkSize;
    int m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeList;
    bool m_AllowGrowing;
    MemoryLabel m_Label;
    // Distance between blocks: a free block holds the next free block's address, so a block is
    // never smaller than a pointer.
    int m_Stride;
};

// The process-wide pool ("mempoolalloc", 20-byte blocks, 32768 bytes per chunk) that node
// allocators of small sets and lists take single nodes from. Created on first use, destroyed at
// exit; main thread only, like the containers using it.
MemoryPool& GetNodeMemoryPool();
