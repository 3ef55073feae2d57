// The memory manager: its allocators in a static area, allocation by label, per-thread
// set-up and the memory overview.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/VeltaDefaultAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
typedef TLSAllocator<StackAllocator> ThreadTempAllocator;

// Adding 15 and clearing the low four bits gives the next multiple of 16: 20 becomes 32, and 32
// stays 32.
constexpr size_t RoundUp16(size_t n) { return (n + 15) & ~(size_t)15; }

// The manager and its six allocators live here; sized from the real object sizes.
constexpr size_t kStaticAreaSize = RoundUp16(sizeof(MemoryManager)) + RoundUp16(sizeof(ThreadTempAllocator)) +
                                   4 * RoundUp16(sizeof(DefaultLabelAllocator)) + RoundUp16(sizeof(IphoneNewLabelAllocator));
// The size has one term for each object placed here, so another allocator in CreateAllocators
// needs another term; without it AllocateFromStaticArea can run out and return null.
alignas(16) char g_StaticArea[kStaticAreaSize];
size_t g_StaticAreaUsed = 0;

MemoryManager* g_MemoryManager = nullptr;

// Placement new builds the object in the static area, so it must never be passed to delete. A full
// area gives null, which the lookups in MemoryManager check for.
template<class T> T* CreateInStaticArea(const char* name)
{
    void* memory = AllocateFromStaticArea(sizeof(T));
    return memory ? new (memory) T(name) : nullptr;
}

// A fixed-size text builder: the out-of-memory report must not allocate.
struct FixedText
{
    char* buffer;
    size_t capacity;
    size_t length;

    // The format is argument 2 because the hidden this pointer counts as argument 1.
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Once only the terminator's place is left, further text is dropped.
        if (length + 1 >= capacity)
            return;
        va_list args;
        va_start(args, format);
        int n = vsnprintf(buffer + length, capacity - length, format, args);
        va_end(args);
        // vsnprintf returns the length the whole text would have had, not what it wrote. With
        // capacity 8192, length 8000 and n 500, the sum 8500 is too large, so length becomes 8191,
        // the place of the terminator.
        if (n > 0)
            length = length + (size_t)n < capacity ? length + (size_t)n : capacity - 1;
    }
};

void WriteMemoryOverview(MemoryManager& manager, FixedText& text, MemoryLabel label)
{
    text.Append("Memory overview\n\n");
    // This is the allocator that serves the label now, so when GetAllocator falls back to the
    // default one, the block table appears under that. A null result, as for a custom label,
    // prints no table.
    BaseAllocator* labelAllocator = manager.GetAllocator(label);
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        BaseAllocator* a = manager.GetAllocatorAt(i);
        if (a == nullptr)
            continue;
        text.Append("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(), a->GetAllocatedMemorySize(),
                    a->GetPeakAllocatedMemorySize(), a->GetReservedSizeTotal());
        if (a != labelAllocator)
            continue;
        text.Append("%-15s|%10s|%10s|\n", "Size", "Num Used", "Num Free");
        // Zeroed because the base versions of the two count getters write nothing; an allocator
        // that does not override them then shows no rows.
        int freeCounts[30] = {};
        int usedCounts[30] = {};
        a->GetFreeBlockCounts(freeCounts, 30);
        a->GetUsedBlockCounts(usedCounts, 30);
        // Row j stands for sizes from 2^j to 2^(j+1) - 1, so j = 4 prints 16-31. Rows with no
        // blocks are left out to keep the report short.
        for (int j = 0; j <= 28; ++j)
            if (freeCounts[j] != 0 || usedCounts[j] != 0)
                text.Append("%7u-%-7u|%10u|%10u|\n", 1u << j, (1u << (j + 1)) - 1, (unsigned)usedCounts[j], (unsigned)freeCounts[j]);
    }
}

constexpr size_t kReportTextSize = 30720;
// Kept per thread, so a failure in one thread does not silence the report of another.
thread_local bool t_ReportingOutOfMemory = false;
}

void* AllocateFromStaticArea(size_t size)
{
    size_t rounded = RoundUp16(size);
    // The used part never exceeds the area, so this subtraction cannot wrap. Rounding each piece
    // to 16 keeps the next one aligned as well.
    if (rounded > kStaticAreaSize - g_StaticAreaUsed)
        return nullptr;
    void* p = g_StaticArea + g_StaticAreaUsed;
    g_StaticAreaUsed += rounded;
    return p;
}

MemoryManager& GetMemoryManager()
{
    // First reached during static initialisation, before any other thread exists.
    if (g_MemoryManager == nullptr)
    {
        void* memory = AllocateFromStaticArea(sizeof(MemoryManager));
        // The pointer is set before CreateAllocators runs, so a nested GetMemoryManager call finds
        // this manager and does not construct a second one.
        g_MemoryManager = new (memory) MemoryManager();
        g_MemoryManager->CreateAllocators();
    }
    return *g_MemoryManager;
}

void MemoryManager::CreateAllocators()
{
    m_NumAllocators = 0;
    for (BaseAllocator*& a : m_Allocators)
        a = nullptr;
    for (BaseAllocator*& a : m_LabelAllocators)
        a = nullptr;

    // Registered first, so GetAllocatorContainingPtr asks it first.
    m_ThreadTempAllocator = CreateInStaticArea<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    m_Allocators[m_NumAllocators++] = m_ThreadTempAllocator;

    BaseAllocator* defaultAllocator = CreateInStaticArea<DefaultLabelAllocator>("ALLOC_DEFAULT");
    m_Allocators[m_NumAllocators++] = defaultAllocator;
    // The order matters from here on: every area label gets the default allocator first, and the
    // blocks below overwrite single entries. kMemTexture, for example, is set here and then moved
    // to ALLOC_GFX.
    for (MemoryLabel l = 0; l < kMemLabelAreaCount; ++l)
        m_LabelAllocators[l] = defaultAllocator;
    // Starts at the separator, so label 73 is mapped too and no entry of the table stays
    // unassigned.
    for (MemoryLabel l = kMemLabelSeperator; l < kMemLabelCount; ++l)
        m_LabelAllocators[l] = m_ThreadTempAllocator;

    BaseAllocator* newDelete = CreateInStaticArea<IphoneNewLabelAllocator>("IOS new_delete");
    m_Allocators[m_NumAllocators++] = newDelete;
    // Only the area label moves; kMemNewDeleteTemp keeps the thread's temporary allocator, and the
    // same holds for the labels reassigned below.
    m_LabelAllocators[kMemNewDelete] = newDelete;

    BaseAllocator* gameObject = CreateInStaticArea<DefaultLabelAllocator>("ALLOC_GAMEOBJECT");
    m_Allocators[m_NumAllocators++] = gameObject;
    m_LabelAllocators[kMemBaseObject] = gameObject;

    BaseAllocator* gfx = CreateInStaticArea<DefaultLabelAllocator>("ALLOC_GFX");
    m_Allocators[m_NumAllocators++] = gfx;
    for (MemoryLabel l : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[l] = gfx;

    BaseAllocator* profiler = CreateInStaticArea<DefaultLabelAllocator>("ALLOC_PROFILER");
    m_Allocators[m_NumAllocators++] = profiler;
    for (MemoryLabel l : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[l] = profiler;
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label)
{
    // Labels from 147 on are custom labels; no custom allocators are registered here.
    if (label < 0 || label >= kMemLabelCount)
        return nullptr;
    BaseAllocator* a = m_LabelAllocators[label];
    if (a != m_ThreadTempAllocator)
        return a;
    // The temporary allocator is used only while it reports reserved memory; otherwise the label
    // goes to the default allocator. The answer for one label can therefore change between
    // allocating and freeing a block, so Reallocate and Deallocate check Contains before they rely
    // on it.
    if (a != nullptr && a->GetReservedSizeTotal() != 0)
        return a;
    return m_LabelAllocators[kMemDefault];
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* p)
{
    // Asks the allocators one by one in the order of registration, which is why callers try the
    // label's own allocator before coming here.
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i] != nullptr && m_Allocators[i]->Contains(p))
            return m_Allocators[i];
    return nullptr;
}

void* MemoryManager::Allocate(size_t size, int align, MemoryLabel label, int options, const char* file, int line)
{
    // An empty request is not a failure: it returns null without a report.
    if (size == 0)
        return nullptr;
    BaseAllocator* a = GetAllocator(label);
    // A label without an allocator takes the same path as a failed allocation, report included.
    void* p = a ? a->Allocate(size, align) : nullptr;
    if (p == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return p;
}

void* MemoryManager::Reallocate(void* p, size_t size, int align, MemoryLabel label, int options, const char* file, int line)
{
    BaseAllocator* a = GetAllocator(label);
    // The owner of the block decides, not the label: a block that came from another allocator is
    // resized there and stays there. A null p has no owner and goes to the label's allocator.
    if (p != nullptr && (a == nullptr || !a->Contains(p)))
    {
        a = GetAllocatorContainingPtr(p);
        // A block that no allocator claims is taken to come from the system heap; Deallocate makes
        // the same assumption when it calls free.
        if (a == nullptr)
            return realloc(p, size);
    }
    void* result = a ? a->Reallocate(p, size, align) : nullptr;
    if (result == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return result;
}

void MemoryManager::Deallocate(void* p, MemoryLabel label)
{
    if (p == nullptr)
        return;
    BaseAllocator* a = GetAllocator(label);
    // The label only says where to look first. A block freed under a different label than it was
    // allocated with is still found by the search below.
    if (a != nullptr && a->Contains(p))
    {
        a->Deallocate(p);
        return;
    }
    a = GetAllocatorContainingPtr(p);
    if (a != nullptr)
        a->Deallocate(p);
    else
        free(p);
}

void MemoryManager::ThreadInitialize(size_t size)
{
    GetMemoryManager();
    // A second call on the same thread keeps the existing stack, whatever size it asks for.
    if (ThreadTempAllocator::GetCurrentAllocator() != nullptr)
        return;
    ThreadTempAllocator::SetCurrentAllocator(new StackAllocator(size, "ALLOC_TEMP_THREAD"));
}

void MemoryManager::ThreadCleanup()
{
    StackAllocator* a = ThreadTempAllocator::GetCurrentAllocator();
    if (a == nullptr)
        return;
    // The thread's pointer is cleared before the delete, so nothing that runs during destruction
    // can reach the dying stack through it. Temporary blocks of this thread must no longer be in
    // use.
    ThreadTempAllocator::SetCurrentAllocator(nullptr);
    delete a;
}

void MemoryManager::GetMemoryOverview(std::string& text, MemoryLabel label)
{
    // The listing is finished in this buffer before the string grows, so an allocation made by the
    // append does not show in the figures. At most 8191 characters are added, after whatever text
    // already holds.
    char buffer[8192];
    FixedText fixed = {buffer, sizeof(buffer), 0};
    buffer[0] = 0;
    WriteMemoryOverview(*this, fixed, label);
    text.append(buffer, fixed.length);
}

void MemoryManager::ReportOutOfMemory(size_t size, int align, MemoryLabel label, int line, const char* file)
{
    // A failure while this thread is already reporting one is not reported again.
    if (t_ReportingOutOfMemory)
        return;
    // Set before the lock is taken: a nested failure on this thread returns above and neither
    // waits for the mutex it already holds nor overwrites the text being built.
    t_ReportingOutOfMemory = true;

    // The text is built in a buffer that exists already: the heap is the thing that failed.
    static Mutex s_ReportMutex;
    // Static because 30 KB could overflow the stack of a small thread. All threads share it, hence
    // the mutex.
    static char s_ReportText[kReportTextSize];
    {
        // Held until the text has been printed and logged, since both calls read the shared
        // buffer.
        Mutex::AutoLock lock(s_ReportMutex);
        FixedText text = {s_ReportText, sizeof(s_ReportText), 0};
        s_ReportText[0] = 0;
        const char* labelName = GetMemoryLabelName(label);
        text.Append("Could not allocate memory: System out of memory!\n");
        text.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, align, labelName ? labelName : "Custom");
        text.Append("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        WriteMemoryOverview(*this, text, label);
        // Passed as an argument, not as the format, so a percent sign in a file name is printed as
        // it is.
        PrintConsole("%s", s_ReportText);
        LogReport(s_ReportText, 0, "Runtime/Allocator/MemoryManager", 611, kLogModeFatal, 0, 0);
    }
    t_ReportingOutOfMemory = false;
}

void* AllocateWithLabel(size_t size, int align, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, align, label, options, file, line);
}

// Always asks for 16-byte alignment, and with options 0 a failure is reported.
void* AllocateWithLabelDefaultAlign(size_t size, MemoryLabel label, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, 16, label, 0, file, line);
}

void* ReallocateWithLabel(void* p, size_t size, int align, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(p, size, align, label, options, file, line);
}

void FreeWithLabel(void* p, MemoryLabel label)
{
    // Returning here keeps a null free from constructing the manager.
    if (p == nullptr)
        return;
    GetMemoryManager().Deallocate(p, label);
}

#if VELTA_OVERRIDE_NEW
// Global new and delete go through the manager under "NewDelete". A throwing new never returns
// null: after the out-of-memory report it throws.
namespace
{
inline void* NewWithLabel(size_t size, size_t align, const char* file, int options)
{
    // Allocate returns null for size 0, but operator new must give a real pointer even then, so an
    // empty request becomes 4 bytes.
    return AllocateWithLabel(size == 0 ? 4 : size, (int)align, kMemNewDelete, options, file, 0);
}
inline void* ThrowingNew(size_t size, size_t align, const char* file)
{
    void* p = NewWithLabel(size, align, file, 0);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
}

void* operator new(size_t size) { return ThrowingNew(size, 16, "Overloaded New"); }
void* operator new[](size_t size) { return ThrowingNew(size, 16, "Overloaded New[]"); }
// The nothrow forms hand the null back to the caller, but options 0 means the failure is still
// reported first.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewWithLabel(size, 16, "Overloaded New", 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewWithLabel(size, 16, "Overloaded New[]", 0); }
void* operator new(size_t size, std::align_val_t al) { return ThrowingNew(size, (size_t)al, "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t al) { return ThrowingNew(size, (size_t)al, "Overloaded New[]"); }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept { return NewWithLabel(size, (size_t)al, "Overloaded New", 0); }
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t&) noexcept { return NewWithLabel(size, (size_t)al, "Overloaded New[]", 0); }

// Every form of delete ends in the same call. Size and alignment can be ignored because the owner
// is found from the pointer, and free accepts blocks from both malloc and posix_memalign.
void operator delete(void* p) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, size_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, size_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FreeWithLabel(p, kMemNewDelete); }
#endif
