// Collision meshes: what reaches cooking, scaling, empty meshes and cooking once.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Dynamics/nxmemorystream.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"

namespace
{
// Runs the mesh tests on a started recording kit with its start-up calls cleared, so a test can
// compare the whole log from its first line. Meshes are built from plain arrays, and what reached
// cooking is read back from kit.cooked.
class CollisionMeshDataTest : public PhysicsManagerTest
{
protected:
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        StartKit();
        kit.ClearLog();
    }
    Mesh& NewMesh(const std::vector<Vector3f>& positions, const std::vector<UInt16>& indices, bool strip = false)
    {
        Mesh& mesh = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
        mesh.SetVertices(positions.data(), positions.size());
        const UInt32 flags = kSetTrianglesUInt16Source | (strip ? kSetTrianglesStrip : 0);
        // The source is sixteen-bit in both cases; the strip flag decides whether the indices are
        // read as a list or as a strip.
        EXPECT_TRUE(mesh.SetTriangles(indices.data(), (UInt32)indices.size(), 0, flags));
        return mesh;
    }
    // A unit square in the xz plane made of two triangles. The scale test reads its corner 2, (1,
    // 0, 1), where x and z both show a scale but y, being 0, does not.
    Mesh& Quad() { return NewMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)}, {0, 2, 1, 0, 3, 2}); }
    static Matrix4x4f Scale(const Vector3f& scale)
    {
        Matrix4x4f matrix;
        matrix.SetScale(scale);
        return matrix;
    }
    bool Cook(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int type)
    {
        // The cooked stream is dropped when this returns. The tests look at the result, the log
        // and kit.cooked instead.
        MemoryStream stream(nullptr, 0);
        return CookCollisionMesh(mesh, convex, matrix, type, stream);
    }
};
}

TEST_F(CollisionMeshDataTest, TrianglesReachCookingAsWeldedListsOfSixteenBitIndices)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0), e(2, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<UInt16> indices;
        bool strip;
        size_t pointCount;
        std::vector<UInt16> cooked;
    };
    // In the strip of five the triangles are 0 1 2, then 1 2 3 turned into 2 1 3 to keep the
    // winding, then 2 3 4. In the degenerate strip 0 1 1 and 1 1 2 are dropped; 1 2 3 is third, so
    // it is not swapped, and as the sole survivor it is cooked twice. Its point 0 is still passed
    // on, hence four points. In the last case vertex 3 equals vertex 0, so 3 2 1 becomes 0 2 1.
    const Case cases[] = {
        {"one triangle, cooked twice", {a, b, c}, {0, 1, 2}, false, 3, {0, 1, 2, 0, 1, 2}},
        {"strip of five, every second triangle's first two swapped",
         {a, b, c, d, e},
         {0, 1, 2, 3, 4},
         true,
         5,
         {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {"degenerate strip triangles dropped", {a, b, c, d}, {0, 1, 1, 2, 3}, true, 4, {1, 2, 3, 1, 2, 3}},
        {"equal positions welded", {a, b, c, a}, {0, 1, 2, 3, 2, 1}, false, 3, {0, 1, 2, 0, 2, 1}},
    };
    for (const Case& test : cases)
    {
        Mesh& mesh = NewMesh(test.positions, test.indices, test.strip);
        // SetTriangles and SetVertices ran before this, so the log compared below holds just the
        // cooking.
        kit.ClearLog();
        EXPECT_TRUE(Cook(mesh, false, Scale(Vector3f(1, 1, 1)), kCollisionNoScale)) << test.name;
        // The first two numbers are the points after welding and the triangles after dropping and
        // doubling: six cooked indices make 2.
        const std::vector<std::string> expected = {"cookTriangleMesh " + std::to_string(test.pointCount) + " " +
                                                   std::to_string(test.cooked.size() / 3) + " 12 6 2"};
        EXPECT_EQ(expected, kit.log) << test.name;
        EXPECT_EQ(test.cooked, kit.cooked.indices) << test.name;
        EXPECT_EQ(test.pointCount, kit.cooked.points.size()) << test.name;
    }
}

TEST_F(CollisionMeshDataTest, ScaleTransformsThePositionsAndANegativeOneFlipsTheNormals)
{
    Mesh& mesh = Quad();
    EXPECT_TRUE(Cook(mesh, false, Scale(Vector3f(2, 2, 2)), kCollisionUniformScale));
    EXPECT_EQ(Vector3f(2, 0, 2), kit.cooked.points[2]);
    EXPECT_EQ(kPhysicsMesh16BitIndices, kit.cooked.flags);

    // Mirroring one axis turns the triangles inside out, which the flip flag makes up for. Corner
    // (1, 0, 1) becomes (1, 0, 3).
    EXPECT_TRUE(Cook(mesh, false, Scale(Vector3f(1, -1, 3)), kCollisionNonUniformScale | kCollisionNegativeScale));
    EXPECT_EQ(Vector3f(1, 0, 3), kit.cooked.points[2]);
    EXPECT_EQ(kPhysicsMesh16BitIndices | kPhysicsMeshFlipNormals, kit.cooked.flags);

    // The matrix is used only when the type says the transform is scaled; a hull has no winding.
    kit.ClearLog();
    EXPECT_TRUE(Cook(mesh, true, Scale(Vector3f(5, 5, 5)), kCollisionNoScale | kCollisionNegativeScale));
    // A hull is cooked from its points alone: four points and no triangles.
    EXPECT_EQ(std::vector<std::string>{"cookConvexMesh 4 0 12 0 4"}, kit.log);
    EXPECT_EQ(Vector3f(1, 0, 1), kit.cooked.points[2]);
}

TEST_F(CollisionMeshDataTest, AMeshWithoutVerticesCooksNothing)
{
    Mesh& mesh = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    // One element each in both arrays, to show that a failed extraction leaves the caller's arrays
    // at the size they had.
    std::vector<Vector3f> positions(1, Vector3f(9, 9, 9));
    std::vector<UInt16> indices(1, 7);
    std::vector<SInt32> remap;
    EXPECT_FALSE(ExtractCollisionMeshData(mesh, positions, indices, remap));
    EXPECT_EQ(1u, positions.size());
    EXPECT_EQ(1u, indices.size());
    EXPECT_TRUE(CreateCollisionMesh(mesh, false, Scale(Vector3f(1, 1, 1)), kCollisionNoScale).IsNull());
    EXPECT_EQ(nullptr, mesh.GetSharedNxTriangleMesh());
    // Neither request may get as far as cooking, let alone creating a mesh.
    EXPECT_TRUE(kit.log.empty());
}

TEST_F(CollisionMeshDataTest, SharedMeshesAreCookedOnceAndAgainOnlyAfterARequestThatMadeNone)
{
    Mesh& mesh = Quad();
    // A refused cook leaves the slot empty, so the next request tries again. That is why the log
    // below has two triangle cooks but a single create.
    kit.refuseMeshCooking = true;
    EXPECT_EQ(nullptr, mesh.GetSharedNxTriangleMesh());
    kit.refuseMeshCooking = false;
    PhysicsTriangleMesh* shared = mesh.GetSharedNxTriangleMesh();
    ASSERT_NE(nullptr, shared);
    // The filled slot is returned as it is; a third cook would show in the log below.
    EXPECT_EQ(shared, mesh.GetSharedNxTriangleMesh());
    ASSERT_NE(nullptr, mesh.GetSharedNxConvexMesh());
    EXPECT_EQ((std::vector<std::string>{"cookTriangleMesh 4 2 12 6 2", "cookTriangleMesh 4 2 12 6 2", "sdk.createTriangleMesh stream mesh1",
                                        "cookConvexMesh 4 0 12 0 4", "sdk.createConvexMesh stream mesh2"}),
              kit.log);

    // Editing the positions leaves the shared meshes alive but stale; destroying the mesh releases them.
    EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale());
    const Vector3f moved[] = {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    mesh.SetVertices(moved, 4);
    EXPECT_TRUE(mesh.GetCollisionMeshData().IsStale());
    // Being stale does not cause a new cook here: the same mesh is still handed out after the
    // edit.
    EXPECT_EQ(shared, mesh.GetSharedNxTriangleMesh());
    kit.ClearLog();
    objects.Destroy(&mesh);
    EXPECT_EQ((std::vector<std::string>{"sdk.releaseTriangleMesh mesh1", "sdk.releaseConvexMesh mesh2"}), kit.log);
    // Nothing is left alive, so each mesh that was created has been released.
    EXPECT_EQ(0, kit.liveMeshes);
}

TEST_F(CollisionMeshDataTest, EditingAMeshWithoutKitMeshesDoesNotMakeItStale)
{
    Mesh& mesh = Quad();
    const Vector3f moved[] = {Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
    mesh.SetVertices(moved, 4);
    // Staleness concerns meshes made from older positions. This one was never asked for a shared
    // mesh, so nothing can be out of date.
    EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale());
}

TEST_F(CollisionMeshDataTest, UsageFlagsSixPrecookBothKindsAndTheMainThreadStepMakesTheKitMeshes)
{
    Mesh& mesh = Quad();
    mesh.SetMeshUsageFlags(kMeshUsageConvexCollision | kMeshUsageTriangleCollision);
    kit.ClearLog();
    // The threaded step goes as far as cooked streams and makes no call on the SDK. Creating the
    // meshes is left to AwakeAfterLoad, which takes the streams and empties them.
    mesh.AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    EXPECT_EQ((std::vector<std::string>{"cookTriangleMesh 4 2 12 6 2", "cookConvexMesh 4 0 12 0 4"}), kit.log);
    EXPECT_TRUE(mesh.GetCollisionMeshData().HasCookedStreams());
    // GetTriangleMesh looks at the slot without cooking. GetSharedNxTriangleMesh would have filled
    // it.
    EXPECT_EQ(nullptr, mesh.GetCollisionMeshData().GetTriangleMesh());

    kit.ClearLog();
    mesh.AwakeAfterLoad(kAwakeFromLoadThreaded);
    EXPECT_EQ((std::vector<std::string>{"sdk.createTriangleMesh stream mesh1", "sdk.createConvexMesh stream mesh2"}), kit.log);
    EXPECT_FALSE(mesh.GetCollisionMeshData().HasCookedStreams());
    EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale()) << "loaded from a file";
    kit.ClearLog();
    EXPECT_NE(nullptr, mesh.GetSharedNxTriangleMesh());
    EXPECT_NE(nullptr, mesh.GetSharedNxConvexMesh());
    EXPECT_TRUE(kit.log.empty()) << "never cooked again";
}

TEST_F(CollisionMeshDataTest, APrecookThatFailedLeavesAStreamTheSDKMakesNothingOf)
{
    Mesh& mesh = Quad();
    mesh.SetMeshUsageFlags(kMeshUsageTriangleCollision);
    kit.refuseMeshCooking = true;
    mesh.AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    kit.refuseMeshCooking = false;
    // A refused cook still counts as a stream, so the main thread step goes on to the SDK, gets
    // null back and leaves the slot empty.
    EXPECT_TRUE(mesh.GetCollisionMeshData().HasCookedStreams());
    kit.ClearLog();
    mesh.AwakeAfterLoad(kAwakeFromLoadThreaded);
    EXPECT_EQ(std::vector<std::string>{"sdk.createTriangleMesh stream null"}, kit.log);
    EXPECT_EQ(nullptr, mesh.GetCollisionMeshData().GetTriangleMesh());
}

TEST_F(CollisionMeshDataTest, AMeshDestroyedBetweenTheTwoLoadStepsFreesItsStreamsAsStreams)
{
    Mesh& mesh = Quad();
    mesh.SetMeshUsageFlags(kMeshUsageConvexCollision | kMeshUsageTriangleCollision);
    // After this step the mesh holds streams but no kit meshes. Destroying it now must free them
    // as streams; treating them as kit meshes would put release calls in the log.
    mesh.AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    kit.ClearLog();
    objects.Destroy(&mesh);
    EXPECT_TRUE(kit.log.empty()) << "no kit mesh existed to release";
}

TEST_F(CollisionMeshDataTest, FilledSlotsOfAMeshNotLoadedFromAFileAreStale)
{
    Mesh& mesh = Quad();
    ASSERT_NE(nullptr, mesh.GetSharedNxTriangleMesh());
    // The load mode decides: a load on the main thread leaves a filled slot current, while a data
    // copy marks it stale, since its mesh was cooked before the copy.
    mesh.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_FALSE(mesh.GetCollisionMeshData().IsStale());
    mesh.AwakeAfterLoad(kAwakeFromDataCopy);
    EXPECT_TRUE(mesh.GetCollisionMeshData().IsStale());
}
