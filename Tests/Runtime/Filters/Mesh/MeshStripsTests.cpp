// Triangle strips: read back as lists, built from small lists, and the sorter and block list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "Runtime/Filters/Mesh/MeshStrips.h"
#include "Runtime/Filters/Mesh/TriangleStripBuilder.h"

namespace
{
typedef std::array<UInt32, 3> Triangle;

// The triangle with its smallest index first, winding kept.
Triangle Canonical(UInt32 a, UInt32 b, UInt32 c)
{
    if (b < a && b < c) return {b, c, a};
    if (c < a && c < b) return {c, a, b};
    return {a, b, c};
}

std::multiset<Triangle> TrianglesOfStrip(const std::vector<UInt32>& strip)
{
    std::vector<UInt16> strip16(strip.begin(), strip.end());
    std::vector<UInt32> list;
    AppendStripAsTriangleList(strip16.data(), (int)strip16.size(), list);
    std::multiset<Triangle> triangles;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    return triangles;
}

std::vector<UInt32> Stripify(const std::vector<UInt32>& triangles)
{
    std::vector<UInt32> strip;
    EXPECT_TRUE(StripifyTriangles(triangles.data(), (int)triangles.size(), strip));
    return strip;
}
}

TEST(Strips, CountAndDestripifySkipDegenerateTriangles)
{
    const UInt16 strip[] = {0, 1, 2, 2, 3};
    EXPECT_EQ(CountTrianglesInStrip(strip, 5), 1);
    EXPECT_EQ(CountTrianglesInStrip(strip, 2), 0);
    EXPECT_EQ(CountTrianglesInStrip(strip, 0), 0);

    const UInt16 quad[] = {0, 1, 2, 3};
    UInt16 list[6];
    DestripifyIndices(quad, 4, list);
    EXPECT_EQ(std::vector<UInt16>(list, list + 6), (std::vector<UInt16>{0, 1, 2, 2, 1, 3}));

    // A dropped degenerate triangle keeps the parity of the next one: k = 3 is odd.
    const UInt16 joined[] = {0, 1, 2, 2, 4, 5};
    std::vector<UInt32> appended = {7};
    AppendStripAsTriangleList(joined, 6, appended);
    EXPECT_EQ(appended, (std::vector<UInt32>{7, 0, 1, 2, 4, 2, 5}));
}

TEST(Strips, BuilderResultsForSmallLists)
{
    struct Case
    {
        std::vector<UInt32> triangles;
        std::vector<UInt32> strip;
    };
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {{0, 1, 2, 7, 7}, {2, 0, 1}},   // trailing indices beyond a multiple of 3 are ignored
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.triangles));
        EXPECT_EQ(Stripify(c.triangles), c.strip);
    }
}

TEST(Strips, TwoTrianglesSharingAnEdgeKeepTheirWinding)
{
    const std::vector<UInt32> triangles = {0, 1, 2, 1, 3, 2};
    const std::vector<UInt32> strip = Stripify(triangles);
    EXPECT_EQ(strip.size(), 4u);
    EXPECT_EQ(TrianglesOfStrip(strip), (std::multiset<Triangle>{Canonical(0, 1, 2), Canonical(1, 3, 2)}));
}

TEST(Strips, AnEdgeOfThreeTrianglesFailsAndLeavesTheOutputAlone)
{
    const std::vector<UInt32> triangles = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    std::vector<UInt32> output = {42};
    EXPECT_FALSE(StripifyTriangles(triangles.data(), 9, output));
    EXPECT_EQ(output, std::vector<UInt32>{42});
    EXPECT_FALSE(StripifyTriangles(triangles.data(), 2, output));
    EXPECT_EQ(output, std::vector<UInt32>{42});
}

TEST(Strips, RadixSorterKeepsItsRanksBetweenSorts)
{
    const UInt32 low[] = {2, 1, 2, 1};
    const UInt32 high[] = {5, 5, 0xFFFFFFFFu, 0};   // -1 sorts first as a signed key
    RadixSorter sorter;
    const UInt32* ranks = sorter.Sort(low, 4, true).Sort(high, 4, true).GetRanks();
    EXPECT_EQ(std::vector<UInt32>(ranks, ranks + 4), (std::vector<UInt32>{2, 3, 1, 0}));
    RadixSorter unsignedSorter;
    ranks = unsignedSorter.Sort(high, 4, false).GetRanks();
    EXPECT_EQ(std::vector<UInt32>(ranks, ranks + 4), (std::vector<UInt32>{3, 0, 1, 2}));
}

TEST(Strips, BlockListCollectsAcrossBlocks)
{
    BlockList list;
    for (UInt32 i = 0; i < 5000; i++)
        list.Add(i * 3);
    ASSERT_EQ(list.GetCount(), 5000u);
    const UInt32* values = list.Collect();
    for (UInt32 i = 0; i < 5000; i++)
        ASSERT_EQ(values[i], i * 3);
}

// Random triangle lists over a small vertex set (so edges are shared, sometimes by three
// triangles, and some triangles are degenerate): whenever the builder succeeds, the strip holds
// exactly the input's non-degenerate triangles, each with its input winding.
TEST(Strips, RandomListsKeepEveryTriangleWithItsWinding)
{
    std::mt19937 random(12345);
    int built = 0;
    for (int round = 0; round < 400; round++)
    {
        const UInt32 vertices = 4 + random() % 40;
        const UInt32 count = 1 + random() % 60;
        std::vector<UInt32> triangles;
        std::multiset<Triangle> expected;
        for (UInt32 t = 0; t < count; t++)
        {
            UInt32 a = random() % vertices, b = random() % vertices, c = random() % vertices;
            if (random() % 8 != 0)   // mostly proper triangles, some degenerate ones
                while (a == b || b == c || a == c)
                {
                    b = random() % vertices;
                    c = random() % vertices;
                }
            triangles.insert(triangles.end(), {a, b, c});
            if (a != b && b != c && a != c)
                expected.insert(Canonical(a, b, c));
        }
        std::vector<UInt32> strip;
        if (!StripifyTriangles(triangles.data(), (int)triangles.size(), strip))
            continue;
        built++;
        ASSERT_EQ(TrianglesOfStrip(strip), expected) << "round " << round;
    }
    EXPECT_GT(built, 100);
}

// A grid of quads: every edge is shared by at most two triangles, so the builder must succeed.
TEST(Strips, AGridBecomesOneStripWithEveryTriangle)
{
    const UInt32 n = 12;
    std::vector<UInt32> triangles;
    std::multiset<Triangle> expected;
    for (UInt32 y = 0; y < n; y++)
        for (UInt32 x = 0; x < n; x++)
        {
            const UInt32 v = y * (n + 1) + x;
            triangles.insert(triangles.end(), {v, v + n + 1, v + 1, v + 1, v + n + 1, v + n + 2});
            expected.insert(Canonical(v, v + n + 1, v + 1));
            expected.insert(Canonical(v + 1, v + n + 1, v + n + 2));
        }
    const std::vector<UInt32> strip = Stripify(triangles);
    EXPECT_EQ(TrianglesOfStrip(strip), expected);
    EXPECT_LT(strip.size(), triangles.size());
}
