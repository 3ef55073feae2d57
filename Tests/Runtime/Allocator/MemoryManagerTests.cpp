// The memory manager: label names, routing to allocators, temporary labels, out of memory,
// the overview, and scratch arrays.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/TestSupport/ConsoleCapture.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
const char* AllocatorNameOf(MemoryLabel label)
{
    BaseAllocator* a = GetMemoryManager().GetAllocator(label);
    return a ? a->GetName() : "(none)";
}

// Shared by the log callback and the test that registers it. The callback is a plain function
// pointer and has no other place to leave its results, so a test must clear the vector before it
// registers RecordType.
std::vector<LogType> g_CallbackTypes;
void RecordType(const char*, const char*, LogType type) { g_CallbackTypes.push_back(type); }
}

// A temporary label is its plain label plus 74, and its name is the plain name with "Temp"
// appended: 34 is TempOverflow, so 74 + 34 = 108 is TempOverflowTemp. Label 73 sits between the
// two halves as a separator with a name of its own. The last valid label is 72 + 74 = 146.
TEST(MemoryLabels, NamesAndTemporaryVariants)
{
    struct Case { MemoryLabel label; const char* name; };
    const Case cases[] = {
        {0, "Default"}, {2, "NewDelete"}, {34, "TempOverflow"}, {72, "PS3RSXBuffers"}, {73, "MemLabelSeperator"},
        {74, "DefaultTemp"}, {74 + 34, "TempOverflowTemp"}, {146, "PS3RSXBuffersTemp"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMemoryLabelName(c.label)) << c.label;
    // One past the last label and one before the first: the lookup has to refuse both ends instead
    // of indexing outside its names.
    EXPECT_EQ(nullptr, GetMemoryLabelName(147));
    EXPECT_EQ(nullptr, GetMemoryLabelName(-1));
    EXPECT_EQ(29, kMemBaseObject);
    EXPECT_EQ(29 + 74, kMemBaseObjectTemp);
    EXPECT_EQ(147, kMemLabelCount);
}

// Pins the order of the allocators as well as their names, because the memory overview tested
// further down prints them in this order. The count is asserted first so that the loop does not
// ask for an index that does not exist.
TEST(MemoryManager, AllocatorListAndLabelRouting)
{
    MemoryManager& mm = GetMemoryManager();
    ASSERT_EQ(6, mm.GetAllocatorCount());
    const char* expectedOrder[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(expectedOrder[i], mm.GetAllocatorAt(i)->GetName());

    struct Case { MemoryLabel label; const char* allocator; };
    // The rows pair neighbours that go different ways, such as kMemTexture to the graphics
    // allocator and kMemTextureCache to the default one. The separator label is already served by
    // the thread's temporary allocator, like the labels after it. Labels outside 0 to 146 have no
    // allocator at all.
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"}, {kMemSTL, "ALLOC_DEFAULT"}, {kMemPS3RSXBuffers, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"}, {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"}, {kMemVertexData, "ALLOC_GFX"}, {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"}, {kMemBatchedGeometry, "ALLOC_GFX"}, {kMemTexture, "ALLOC_GFX"},
        {kMemTextureCache, "ALLOC_DEFAULT"}, {kMemParticles, "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER"}, {kMemMemoryProfiler, "ALLOC_PROFILER"}, {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemDefaultTemp, "ALLOC_TEMP_THREAD"}, {kMemTextureTemp, "ALLOC_TEMP_THREAD"}, {kMemLabelSeperator, "ALLOC_TEMP_THREAD"},
        {147, "(none)"}, {200, "(none)"}, {-3, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, AllocatorNameOf(c.label)) << c.label;
}

// The main thread has a stack block for temporary memory, but a thread started here by hand has
// none. Routing then has to fall back to the default allocator, for the lookup as well as for the
// allocation.
TEST(MemoryManager, TemporaryLabelsOnAThreadWithoutStackComeFromDefault)
{
    const char* name = nullptr;
    bool owned = false;
    // The thread only records what it saw, and the expectations run after join(), when name and
    // owned are no longer being written. The block is also freed on the thread that allocated it.
    std::thread([&] {
        name = AllocatorNameOf(kMemDefaultTemp);
        void* p = AllocateWithLabel(64, 16, kMemDefaultTemp, 0, __FILE__, __LINE__);
        // Ownership is asked while the block is still live, since a freed pointer is no longer
        // registered.
        owned = GetMemoryManager().GetAllocator(kMemDefault)->Contains(p);
        FreeWithLabel(p, kMemDefaultTemp);
    }).join();
    EXPECT_STREQ("ALLOC_DEFAULT", name);
    EXPECT_TRUE(owned);
}

// The two entry points treat zero differently: a labelled request for 0 bytes yields null, while
// operator new must return a real block, which here has at least 4 usable bytes. Freeing null is
// accepted.
TEST(MemoryManager, SizeZero)
{
    EXPECT_EQ(nullptr, AllocateWithLabel(0, 16, kMemDefault, 0, __FILE__, __LINE__));
    if (!VELTA_OVERRIDE_NEW)
        GTEST_SKIP() << "global new is not routed through the memory manager in this build";
    // Called as functions: new-expressions may be elided by the compiler.
    volatile char* p = static_cast<char*>(::operator new(0));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemNewDelete)->Contains((void*)p));
    EXPECT_GE(GetMemoryManager().GetAllocator(kMemNewDelete)->GetPtrSize((void*)p), 4u);  // a usable 4-byte block
    ::operator delete((void*)p);
    FreeWithLabel(nullptr, kMemDefault);
}

// The label given to a free or a reallocation is a hint. If that label's allocator does not own
// the pointer, the owner is looked up and used, so its statistics stay right. The count going back
// to its starting value proves that the graphics allocator did the free.
TEST(MemoryManager, FreeingUnderTheWrongLabelFreesThroughTheOwner)
{
    MemoryManager& mm = GetMemoryManager();
    BaseAllocator* gfx = mm.GetAllocator(kMemGeometry);
    // Counts are compared with a starting value because this allocator is shared by the whole
    // process and may already hold blocks.
    uint32_t before = gfx->GetAllocationCount();
    void* p = AllocateWithLabel(256, 16, kMemGeometry, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(before + 1, gfx->GetAllocationCount());
    EXPECT_EQ(gfx, mm.GetAllocatorContainingPtr(p));
    EXPECT_FALSE(mm.GetAllocator(kMemNewDelete)->Contains(p));
    FreeWithLabel(p, kMemNewDelete);
    EXPECT_EQ(before, gfx->GetAllocationCount());

    // A block of the plain system heap that no allocator handed out goes back to the system.
    void* plain = malloc(48);
    EXPECT_EQ(nullptr, mm.GetAllocatorContainingPtr(plain));
    FreeWithLabel(plain, kMemDefault);

    // Reallocating under the wrong label keeps the owner too.
    void* q = AllocateWithLabel(32, 16, kMemBaseObject, 0, __FILE__, __LINE__);
    // The literal has 31 characters, so its terminating zero makes up the 32nd byte and the copy
    // fills the block exactly.
    memcpy(q, "0123456789abcdef0123456789abcde", 32);
    q = ReallocateWithLabel(q, 4096, 16, kMemDefault, 0, __FILE__, __LINE__);
    // The block was requested under kMemBaseObject and grown under kMemDefault. It must still
    // belong to the first label's allocator, or the last free would go to the wrong place.
    EXPECT_EQ(mm.GetAllocator(kMemBaseObject), mm.GetAllocatorContainingPtr(q));
    EXPECT_EQ(0, memcmp(q, "0123456789abcdef0123456789abcde", 32));
    FreeWithLabel(q, kMemBaseObject);
}

// Covers four outcomes of a request that cannot be met: a full report, silence when the caller
// asked for null, a report for a label without an allocator, and an exception from the throwing
// forms of new.
TEST(MemoryManager, OutOfMemoryIsReportedAndReturnsNull)
{
    // 2 to the power of 46 is 70368744177664, the number of bytes that the expected text below
    // names.
    const size_t huge = (size_t)1 << 46;
    // Once per failed request, each form of new included (how many depends on the new override).
    ExpectReport outOfMemory("Could not allocate memory: System out of memory!");
    ConsoleCapture console;
    // Clear first, then register, so the count checked below covers just the reports of this test.
    g_CallbackTypes.clear();
    RegisterLogCallback(&RecordType, false);

    // The file and line are fixed literals instead of __FILE__ and __LINE__, so the whole start of
    // the report can be compared as text.
    EXPECT_EQ(nullptr, AllocateWithLabel(huge, 32, kMemAudio, 0, "Runtime/Audio/AudioClip.cpp", 321));
    std::string text = console.str();
    const char* expectedStart =
        "Could not allocate memory: System out of memory!\n"
        "Trying to allocate: 70368744177664B with 32 alignment. MemoryLabel: Audio\n"
        "Allocation happend at: Line:321 in Runtime/Audio/AudioClip.cpp\n"
        "Memory overview\n\n"
        "\n[ ALLOC_TEMP_THREAD ] used: ";
    // A position of 0 means that the report begins with this text; finding it further on would
    // mean that something else was printed first.
    EXPECT_EQ(0u, text.find(expectedStart)) << text;
    EXPECT_NE(std::string::npos, text.find("\n[ ALLOC_DEFAULT ] used: "));
    // The size header follows the line of the allocator that serves the label.
    size_t defaultLine = text.find("[ ALLOC_DEFAULT ]");
    size_t header = text.find("Size           |  Num Used|  Num Free|\n");
    size_t nextLine = text.find("[ IOS new_delete ]");
    // A missing size header is caught too: find() then gives npos, the largest size_t, which is
    // not below nextLine.
    EXPECT_TRUE(defaultLine < header && header < nextLine);
    // Printed once as is, then reported through the central report (mode 0x8011, log type 0).
    EXPECT_NE(std::string::npos, text.find("(Filename: Runtime/Allocator/MemoryManager Line: 611)"));
    // The text reaches the console twice but the callback once, so the raw print does not go
    // through the callback.
    ASSERT_EQ(1u, g_CallbackTypes.size());
    EXPECT_EQ(kLogTypeError, g_CallbackTypes[0]);

    // Empty the capture first, otherwise the report of the previous request would still be in it
    // and the check for silence would fail.
    console.clear();
    EXPECT_EQ(nullptr, AllocateWithLabel(huge, 16, kMemAudio, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    EXPECT_EQ("", console.str());

    // A custom label has no allocator; its report names "Custom".
    EXPECT_EQ(nullptr, AllocateWithLabel(16, 16, 200, 0, "x.cpp", 1));
    EXPECT_NE(std::string::npos, console.str().find("MemoryLabel: Custom\n"));

    // Unregister before the early return below, so that later tests do not run with this callback
    // in builds without the override.
    RegisterLogCallback(nullptr, false);
    if (!VELTA_OVERRIDE_NEW)
        return;
    // A throwing new never yields null.
    EXPECT_THROW((void)::operator new[](huge), std::bad_alloc);
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    // The nothrow form reports the same condition through its result, so here null is the right
    // answer.
    EXPECT_EQ(nullptr, ::operator new(huge, std::nothrow));
    RegisterLogCallback(nullptr, false);
}

// kMemTexture is served by ALLOC_GFX, so the size table has to appear after that allocator's line.
// For the label of the previous test it followed ALLOC_DEFAULT.
TEST(MemoryManager, OverviewListsEveryAllocator)
{
    std::string text;
    GetMemoryManager().GetMemoryOverview(text, kMemTexture);
    EXPECT_EQ(0u, text.find("Memory overview\n\n\n[ ALLOC_TEMP_THREAD ] used: "));
    // 262144 bytes are 256 KiB.
    EXPECT_NE(std::string::npos, text.find("reserved: 262144B \n"));  // the main thread's stack block
    size_t gfx = text.find("[ ALLOC_GFX ]");
    size_t header = text.find("Size           |");
    EXPECT_TRUE(gfx != std::string::npos && header > gfx);
}

// ALLOC_TEMP adds 15 bytes to the request so that the result can be moved up to a 16-byte
// boundary, and compares the padded size with the limit. With 4-byte ints, 496 elements still fit
// on the program stack and 497 go to the temporary allocator.
TEST(TempMemory, ScratchArraysUpTo1999BytesLiveOnTheStack)
{
    BaseAllocator* temp = GetMemoryManager().GetAllocator(kMemDefaultTemp);
    ASSERT_STREQ("ALLOC_TEMP_THREAD", temp->GetName());
    size_t before = temp->GetAllocatedMemorySize();
    {
        int* small;
        ALLOC_TEMP(small, int, 496, kMemDefault);  // 1984 + 15 = 1999
        ASSERT_NE(nullptr, small);
        EXPECT_EQ(0u, (uintptr_t)small % 16);
        small[495] = 1;
        // An unchanged total shows that the small array did not touch the temporary allocator.
        EXPECT_EQ(before, temp->GetAllocatedMemorySize());

        int* large;
        ALLOC_TEMP(large, int, 497, kMemDefault);  // 1988 + 15 = 2003
        ASSERT_NE(nullptr, large);
        EXPECT_EQ(0u, (uintptr_t)large % 16);
        large[496] = 1;
        // The statistics grow by the padded size of 2003 bytes, not by the 1988 bytes that were
        // asked for.
        EXPECT_EQ(before + 2003, temp->GetAllocatedMemorySize());

        int* none;
        // Zero elements give null and no allocation, so callers must not write to the result
        // without a count check.
        ALLOC_TEMP(none, int, 0, kMemDefault);
        EXPECT_EQ(nullptr, none);
    }
    EXPECT_EQ(before, temp->GetAllocatedMemorySize());
}
