// The dynamic array: growth, outside memory, editing, byte views and resizing.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// An empty array has no capacity. Growth happens only when the array is full, at the first,
// second, third and fifth append, giving 1, 2, 4 and 8.
TEST(DynamicArray, SingleAppendsDoubleTheCapacityFromOne)
{
    dynamic_array<int> a(kMemDefault);
    EXPECT_EQ(0u, a.capacity());
    std::vector<size_t> capacities;
    for (int i = 0; i < 8; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    EXPECT_EQ((std::vector<size_t>{ 1, 2, 4, 4, 8, 8, 8, 8 }), capacities);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i, a[i]);
    EXPECT_EQ(kMemDefault, a.get_memory_label());
}

TEST(DynamicArray, ExternalMemoryIsCopiedOnGrowthAndNeverFreed)
{
    int outside[4] = { 10, 20, 30, 40 };
    {
        dynamic_array<int> a;
        // Wraps three of the four elements. The fourth lies just past the end and shows whether an
        // append writes into the outside memory.
        a.assign_external(outside, outside + 3);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(3u, a.size());
        EXPECT_EQ(3u, a.capacity()) << "the not-owned bit is not part of the capacity";
        EXPECT_EQ(outside, a.data());

        a.reserve(2);   // already enough: stays outside
        EXPECT_EQ(outside, a.data());

        a.push_back(99);
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(outside, a.data());
        // Growing from outside memory doubles the wrapped capacity, 3 to 6, just as for owned
        // memory.
        EXPECT_EQ(6u, a.capacity());
        EXPECT_EQ((std::vector<int>{ 10, 20, 30, 99 }), std::vector<int>(a.begin(), a.end()));
    }
    EXPECT_EQ(40, outside[3]) << "growth must not write into the outside memory";

    // clear_dealloc and destruction of a wrapping array leave the outside memory alone; a
    // free of stack memory would abort the process here.
    dynamic_array<int> b;
    b.assign_external(outside, outside + 4);
    // Returns the array to its empty, owning state, so later growth starts with memory of its own.
    b.clear_dealloc();
    EXPECT_EQ(nullptr, b.data());
    EXPECT_EQ(0u, b.capacity());
    EXPECT_TRUE(b.owns_data());
    dynamic_array<int> c;
    // Still wraps the outside memory when the test ends, which puts the destructor to the test.
    c.assign_external(outside, outside + 4);
}

TEST(DynamicArray, EditingOperationsKeepOrder)
{
    dynamic_array<int> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(i);
    // From 0 1 2 3 4, the insertion gives 0 1 100 2 3 4 and the erasure 1 100 2 3 4. The range 7 8
    // then goes at the end.
    a.insert(a.begin() + 2, 100);
    a.erase(a.begin());
    const int more[] = { 7, 8 };
    a.insert(a.end(), more, more + 2);
    EXPECT_EQ((std::vector<int>{ 1, 100, 2, 3, 4, 7, 8 }), std::vector<int>(a.begin(), a.end()));
    // The argument refers into the array's own storage, so its value must survive any move of that
    // storage during the append.
    a.push_back(a[0]);   // an element of the array itself
    EXPECT_EQ(1, a.back());

    dynamic_array<int> copy(a);
    dynamic_array<int> moved(std::move(copy));
    EXPECT_EQ(0u, copy.size());
    EXPECT_EQ(a.size(), moved.size());
    // Grows from 8 elements to 10. Only the two new ones, at 8 and 9, receive -1.
    moved.resize_initialized(10, -1);
    EXPECT_EQ(-1, moved[9]);
    moved.swap(a);
    EXPECT_EQ(10u, a.size());
}

TEST(DynamicArray, ByteViewBecomesAnOwnedCopyWhenReserved)
{
    UInt8 image[5] = {1, 2, 3, 4, 5};
    dynamic_array<UInt8> view(kMemAudioData);
    view.assign_external(image, image + 5);
    // Ten exceeds the five bytes in view, so they are copied into owned memory of exactly the
    // requested capacity. The memory label given at construction is kept.
    view.reserve(10);
    EXPECT_TRUE(view.owns_data());
    EXPECT_NE(image, view.data());
    EXPECT_EQ(10u, view.capacity());
    EXPECT_EQ((std::vector<UInt8>{1, 2, 3, 4, 5}), std::vector<UInt8>(view.begin(), view.end()));
    EXPECT_EQ(kMemAudioData, view.get_memory_label());

    // Clearing a view frees nothing (a free of stack memory would abort here).
    dynamic_array<UInt8> other;
    other.assign_external(image, image + 5);
    other.clear_dealloc();
    EXPECT_EQ(nullptr, other.data());
    EXPECT_EQ(5, image[4]);
}

// clear depends on the element type: for UInt8 it gives the memory back and the capacity drops to
// 0, while for int only the size drops and the same block stays for reuse.
TEST(DynamicArray, ClearingABytesArrayFreesItsMemoryWhileOtherArraysKeepTheirs)
{
    dynamic_array<UInt8> bytes(kMemAudioData);
    bytes.resize_initialized(100, 7);
    bytes.clear();
    EXPECT_EQ(nullptr, bytes.data());
    EXPECT_EQ(0u, bytes.size());
    EXPECT_EQ(0u, bytes.capacity());
    EXPECT_TRUE(bytes.owns_data());
    EXPECT_EQ(kMemAudioData, bytes.get_memory_label());
    // The cleared array has no memory left, so this append has to allocate again.
    bytes.push_back(1);
    EXPECT_EQ(1u, bytes.size());

    // A view of memory owned elsewhere frees nothing (a free of stack memory would abort here).
    UInt8 image[5] = {1, 2, 3, 4, 5};
    dynamic_array<UInt8> view;
    view.assign_external(image, image + 5);
    view.clear();
    EXPECT_EQ(nullptr, view.data());
    EXPECT_EQ(0u, view.capacity());
    EXPECT_EQ(5, image[4]);

    dynamic_array<int> ints;
    ints.resize_initialized(10, 0);
    // Kept to show that clear leaves the int array on the same block, not on a new one of equal
    // capacity.
    int* before = ints.data();
    ints.clear();
    EXPECT_EQ(0u, ints.size());
    EXPECT_EQ(10u, ints.capacity());
    EXPECT_EQ(before, ints.data());
}

TEST(DynamicArray, ResizeGrowsExactlyUnlessDoublingIsAsked)
{
    // Every case starts at capacity 100. With doubling, 150 gets 200, but 250 is more than 200 and
    // gets exactly 250; without doubling, 150 gets exactly 150.
    struct Case
    {
        bool doubling;
        size_t request;
        size_t capacity;
    } cases[] = {
        {true, 150, 200},
        {false, 150, 150},
        {true, 250, 250},   // beyond twice the old capacity: the request itself
        {true, 80, 100},    // within the capacity: no growth
    };
    for (const Case& c : cases)
    {
        dynamic_array<UInt8> a;
        a.reserve(100);
        a.resize_uninitialized(c.request, c.doubling);
        EXPECT_EQ(c.request, a.size());
        EXPECT_EQ(c.capacity, a.capacity()) << c.request << (c.doubling ? " doubling" : "");

        dynamic_array<UInt8> b;
        b.reserve(100);
        // Three known elements come first, so the next resize must fill from index 3 on and leave
        // b[2] at 7. Both the first and the last filled element are checked.
        b.resize_initialized(3, 7);
        b.resize_initialized(c.request, 0xAB, c.doubling);
        EXPECT_EQ(c.capacity, b.capacity());
        EXPECT_EQ(7, b[2]);
        EXPECT_EQ(0xAB, b[3]);
        EXPECT_EQ(0xAB, b[c.request - 1]);
    }
}
