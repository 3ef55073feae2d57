// Welding vertices of equal positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Filters/Mesh/WeldVertices.h"

TEST(WeldVertices, EqualPositionsBecomeOneInOrderOfFirstAppearance)
{
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    std::vector<UInt16> indices = {2, 3, 0};
    std::vector<SInt32> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions, (std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(remap, (std::vector<SInt32>{0, 1, 0, 1}));
    EXPECT_EQ(indices, (std::vector<UInt16>{0, 1, 0}));
}

TEST(WeldVertices, DistinctOrNoPositionsChangeNothing)
{
    std::vector<Vector3f> positions = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0.5f}, {1, 1, 1}};
    const std::vector<Vector3f> before = positions;
    std::vector<UInt16> indices = {3, 2, 1, 0};
    std::vector<SInt32> remap = {9};
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions, before);
    EXPECT_EQ(indices, (std::vector<UInt16>{3, 2, 1, 0}));
    EXPECT_EQ(remap, (std::vector<SInt32>{0, 1, 2, 3}));

    std::vector<Vector3f> none;
    EXPECT_FALSE(WeldVertices(none, indices, remap));
    EXPECT_TRUE(remap.empty());
}

// Signed zeros are equal coordinates: they merge whatever the table size, since they share a
// bucket rather than relying on a collision.
TEST(WeldVertices, SignedZerosAlwaysMerge)
{
    for (int count : {2, 3, 4, 17, 64})
    {
        std::vector<Vector3f> positions(count);
        for (int i = 0; i < count; i++)
            positions[i] = Vector3f(i < 2 ? (i == 0 ? 0.0f : -0.0f) : (float)i, 1, -0.0f);
        std::vector<UInt16> indices = {1};
        std::vector<SInt32> remap;
        EXPECT_TRUE(WeldVertices(positions, indices, remap)) << count;
        EXPECT_EQ(remap[1], 0) << count;
        EXPECT_EQ(indices[0], 0) << count;
    }
}

// Many vertices on a small lattice (so buckets hold long chains and collide): the k-th distinct
// position in input order gets index k, and every vertex maps to its own position.
TEST(WeldVertices, ALatticeWithRepeatsKeepsFirstAppearances)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < 3000; i++)
        positions.push_back(Vector3f((float)(i * 7 % 13), (float)(i * 3 % 5), (float)(i % 11) * 0.5f));
    const std::vector<Vector3f> input = positions;
    std::vector<UInt16> indices;
    for (int i = 0; i < 3000; i++)
        indices.push_back((UInt16)(2999 - i));
    std::vector<SInt32> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));

    std::vector<Vector3f> firsts;
    for (const Vector3f& p : input)
        if (std::find(firsts.begin(), firsts.end(), p) == firsts.end())
            firsts.push_back(p);
    EXPECT_EQ(positions, firsts);
    for (int i = 0; i < 3000; i++)
    {
        ASSERT_EQ(positions[remap[i]], input[i]);
        ASSERT_EQ(indices[i], remap[2999 - i]);
    }
}
