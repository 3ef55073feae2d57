#pragma once
// The per-thread last-in first-out allocator behind the temporary memory labels.
#include "Runtime/Allocator/BaseAllocator.h"

// Per-thread allocator of the temporary labels: one fixed block handed out front to back and
// released last-in first-out. A block freed out of order is marked and reclaimed once the
// allocations above it are gone; requests that do not fit spill into the heap under
// "TempOverflow".
class StackAllocator : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int align) override;
    void* Reallocate(void* p, size_t size, int align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    size_t GetPtrSize(const void* p) const override;

    // Every allocation is preceded by this header. Pointers are full-width, so on a 64-bit
    // machine the header takes 24 bytes; that is the bookkeeping recorded per allocation.
    struct Header
    {
        uint64_t sizeAndFreed;  // bit 0: freed; bits 1 and up: the requested size
        char* previousTop;      // the top when this allocation was made
        char* regionStart;      // start of header and payload (the heap's pointer when spilled)
    };
    static constexpr size_t kHeaderSize = sizeof(Header);

    char* GetTop() const { return m_Top; }
    const char* GetBlock() const { return m_Block; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    static Header* GetHeader(const void* p) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(p)) - kHeaderSize); }
    static size_t SizeOf(const void* p) { return (size_t)(GetHeader(p)->sizeAndFreed >> 1); }
    static bool IsFreed(const void* p) { return (GetHeader(p)->sizeAndFreed & 1) != 0; }
    bool InBlock(const void* p) const { return p >= m_Block && p < m_Block + m_BlockSize; }
    void* ReallocateByCopy(void* p, size_t size, int align);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
};
