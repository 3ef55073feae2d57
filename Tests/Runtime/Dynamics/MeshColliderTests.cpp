// Mesh colliders against the recording kit: which kit meshes are cooked, shared and released.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
template<class T> T& Add(Transform* transform)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

// Transform changes are handed to the colliders by the tests (as the other collider tests do);
// the mesh's destruction reaches them through the registered handler.
class MeshColliderTest : public PhysicsManagerTest
{
protected:
    static void SetUpTestSuite()
    {
        PhysicsManagerTest::SetUpTestSuite();
        // gtest can run the suite set-up again in one process, as with --gtest_repeat; the flag
        // keeps the handlers from being registered a second time.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        MeshCollider::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        StartKit();
        mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
        // Four faces of a tetrahedron. Point 2 is (1, 0, 1), and the tests below look at that
        // point in the kit's last cooked mesh to see which scale or vertices went into it.
        const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 1, 1)};
        const UInt16 triangles[] = {0, 2, 1, 0, 3, 2, 0, 1, 3, 1, 2, 3};
        mesh->SetVertices(points, 4);
        mesh->SetTriangles(triangles, 12, 0, kSetTrianglesUInt16Source);
        kit.ClearLog();
    }
    MeshCollider& Collider(const char* name, const Vector3f& scale = Vector3f(1, 1, 1), Transform* parent = nullptr)
    {
        Transform* transform = hierarchy.Make(name, parent);
        // The scale is set before the collider exists, so its first cook already uses it and no
        // TransformChanged has to be passed on.
        transform->SetLocalScale(scale);
        MeshCollider& collider = Add<MeshCollider>(transform);
        collider.SetSharedMesh(PPtr<Mesh>(mesh));
        return collider;
    }
    size_t Cooks() const { return kit.Calls("cookTriangleMesh").size() + kit.Calls("cookConvexMesh").size(); }

    HierarchyScope hierarchy;
    Mesh* mesh = nullptr;
};
}

TEST_F(MeshColliderTest, UnscaledCollidersShareOneKitMeshThatOutlivesThem)
{
    MeshCollider& first = Collider("first");
    MeshCollider& second = Collider("second");
    ASSERT_NE(nullptr, first.GetShape());
    ASSERT_NE(nullptr, second.GetShape());
    EXPECT_TRUE(first.IsSharedPhysicsMesh());
    EXPECT_EQ(mesh->GetInstanceID(), first.GetMeshInUse());
    EXPECT_EQ(1u, Cooks());
    // In these entries the 3 stands for a triangle mesh, which becomes 4 after SetConvex(true),
    // and the last number is the smooth sphere setting. Both shapes name mesh1, the one mesh that
    // was cooked.
    EXPECT_EQ((std::vector<std::string>{"scene2.createActor.shape 3 0.5 0.5 0.5 0 0 0 0 0 0 mesh1 0",
                                        "scene2.createActor.shape 3 0.5 0.5 0.5 0 0 0 0 0 0 mesh1 0"}),
              kit.Calls("scene2.createActor.shape"));
    EXPECT_EQ(2u, mesh->GetObjectUserCount());

    // The kit mesh belongs to the Mesh, not to the collider that caused the cook: destroying first
    // takes one user off the Mesh and releases no kit mesh.
    DestroyObjectImmediate(&first.GetGameObject());
    EXPECT_TRUE(kit.Calls("sdk.release").empty());
    EXPECT_NE(nullptr, second.GetShape());
    EXPECT_EQ(1u, mesh->GetObjectUserCount());
}

TEST_F(MeshColliderTest, AScaledColliderCooksAMeshOfItsOwnAndReleasesItForTheSharedOneWhenUnscaled)
{
    // The unscaled collider comes first so that the shared mesh is mesh1 and the scaled collider's
    // own is mesh2. The scale is cooked into the points: (1, 0, 1) becomes (2, 0, 2).
    MeshCollider& shared = Collider("shared");
    MeshCollider& scaled = Collider("scaled", Vector3f(2, 2, 2));
    EXPECT_FALSE(scaled.IsSharedPhysicsMesh());
    EXPECT_EQ(Vector3f(2, 0, 2), kit.cooked.points[2]);
    EXPECT_EQ(1u, kit.Calls("scene2.createActor.shape 3 0.5 0.5 0.5 0 0 0 0 0 0 mesh2 0").size());

    kit.ClearLog();
    scaled.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    // Without this call the collider would not hear of the new scale. It then goes back to the
    // cooked mesh1 and gives up mesh2, which nothing else uses.
    scaled.TransformChanged(kScaleChanged);
    EXPECT_TRUE(scaled.IsSharedPhysicsMesh());
    EXPECT_EQ(0u, Cooks());
    EXPECT_EQ(std::vector<std::string>{"sdk.releaseTriangleMesh mesh2"}, kit.Calls("sdk.release"));
    EXPECT_EQ(1u, kit.Calls("scene2.createActor.shape 3 0.5 0.5 0.5 0 0 0 0 0 0 mesh1 0").size());
    EXPECT_TRUE(shared.IsSharedPhysicsMesh());
}

TEST_F(MeshColliderTest, AfterTheVerticesChangeNewCollidersCookTheirOwnAndEarlierOnesKeepTheShared)
{
    MeshCollider& earlier = Collider("earlier");
    const Vector3f moved[] = {Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(3, 0, 3), Vector3f(0, 3, 3)};
    // mesh1 was cooked from the old points, so a collider made from now on cannot take it. The two
    // cooks are mesh1 for the earlier collider and one from the moved points for the later.
    mesh->SetVertices(moved, 4);
    MeshCollider& later = Collider("later");
    EXPECT_FALSE(later.IsSharedPhysicsMesh());
    EXPECT_EQ(Vector3f(3, 0, 3), kit.cooked.points[2]);
    EXPECT_TRUE(earlier.IsSharedPhysicsMesh());
    EXPECT_NE(nullptr, earlier.GetShape());
    EXPECT_EQ(2u, Cooks());
}

TEST_F(MeshColliderTest, PrecookedMeshesServeUnscaledCollidersWithoutCooking)
{
    // With both usage flags set, the after-load steps leave a triangle and a convex kit mesh
    // ready; clearing the log drops the calls that made them. The hull takes its mesh while still
    // a triangle collider, and SetConvex then moves it to mesh2, still without a cook.
    mesh->SetMeshUsageFlags(kMeshUsageConvexCollision | kMeshUsageTriangleCollision);
    mesh->AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    mesh->AwakeAfterLoad(kAwakeFromLoadThreaded);
    kit.ClearLog();
    MeshCollider& triangles = Collider("triangles");
    MeshCollider& hull = Collider("hull");
    hull.SetConvex(true);
    EXPECT_EQ(0u, Cooks());
    EXPECT_NE(nullptr, triangles.GetShape());
    EXPECT_EQ(1u, kit.Calls("scene2.createActor.shape 4 0.5 0.5 0.5 0 0 0 0 0 0 mesh2 0").size());
}

TEST_F(MeshColliderTest, DestroyingTheMeshReleasesEveryShapeMadeFromIt)
{
    MeshCollider& first = Collider("first");
    MeshCollider& scaled = Collider("scaled", Vector3f(1, 2, 1));
    kit.ClearLog();
    objects.Destroy(mesh);
    EXPECT_EQ(nullptr, first.GetShape());
    EXPECT_EQ(nullptr, scaled.GetShape());
    // The whole log is compared, so the order counts: both actors go before the kit meshes their
    // shapes use, and the scaled collider's own mesh2 goes before the shared mesh1.
    EXPECT_EQ((std::vector<std::string>{"scene2.releaseActor", "scene2.releaseActor", "sdk.releaseTriangleMesh mesh2",
                                        "sdk.releaseTriangleMesh mesh1"}),
              kit.log);
}

TEST_F(MeshColliderTest, ReparentingUnderAnotherBodyMakesTheShapeAgainWithoutCooking)
{
    Transform* a = hierarchy.Make("a");
    Transform* b = hierarchy.Make("b");
    Add<Rigidbody>(a);
    Rigidbody& bodyB = Add<Rigidbody>(b);
    MeshCollider& collider = Collider("child", Vector3f(2, 2, 2), a);
    collider.SetConvex(true);
    ASSERT_NE(nullptr, collider.GetShape());
    kit.ClearLog();
    // A shape belongs to the actor of the body above it, so a new parent body means a new shape.
    // Neither parent was given a scale, so the mesh cooked for a scale of 2 still fits and is used
    // again.
    collider.GetGameObject().QueryComponent<Transform>()->SetParent(b);
    collider.TransformChanged(kParentingChanged);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(bodyB.GetActor(), &collider.GetShape()->GetActor());
    EXPECT_EQ(0u, Cooks());
    EXPECT_TRUE(kit.Calls("sdk.release").empty());
}

TEST_F(MeshColliderTest, ANewColliderTakesItsMeshFiltersMeshAndSmoothSpheresReachTheShape)
{
    Transform* transform = hierarchy.Make("filtered");
    MeshFilter& filter = Add<MeshFilter>(transform);
    // The filter holds the mesh before the collider is added, since the collider picks it up
    // within Add. Without a filter it ends with instance ID 0 and no shape, as bare shows.
    filter.SetSharedMesh(PPtr<Mesh>(mesh));
    MeshCollider& collider = Add<MeshCollider>(transform);
    EXPECT_EQ(mesh->GetInstanceID(), collider.GetSharedMesh().GetInstanceID());
    ASSERT_NE(nullptr, collider.GetShape());
    collider.SetSmoothSphereCollisions(true);
    EXPECT_EQ(1u, kit.Calls("scene2.createActor.shape 3 0.5 0.5 0.5 0 0 0 0 0 0 mesh1 1").size());

    MeshCollider& bare = Add<MeshCollider>(hierarchy.Make("bare"));
    EXPECT_EQ(0, bare.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, bare.GetShape());
}

TEST_F(MeshColliderTest, TheStoredFormIsTheColliderPartThenTheFlagsThenTheMesh)
{
    MeshCollider& collider = *static_cast<MeshCollider*>(objects.Produce(MeshCollider::GetClassIDStatic()));
    const std::string bytes = "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"
                              " 00 01 00 00"                 // not a trigger, enabled
                              " 01 01 00 00"                 // smooth sphere collisions, convex, aligned
                              " 00 00 00 00  00 00 00 00";   // m_Mesh: none
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(collider, bytes));
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_TRUE(collider.GetSmoothSphereCollisions());
    EXPECT_EQ(Hex(bytes.c_str()), WriteObjectBytes(collider));
}

namespace
{
class MeshColliderOnBulletTest : public PhysicsManagerTest
{
protected:
    // The base SetUp is not called: with a null backend the test steps real bodies instead of
    // reading a log.
    void SetUp() override { SetPhysicsKitBackend(nullptr); }
};
}

TEST_F(MeshColliderOnBulletTest, ABoxFallsOntoAScaledMeshColliderPlaneAndRestsThere)
{
    StartKit();
    PhysicsManager::GetScene()->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    Mesh& plane = *static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    const Vector3f points[] = {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(1, 0, 1), Vector3f(-1, 0, 1)};
    const UInt16 triangles[] = {0, 2, 1, 0, 3, 2};
    plane.SetVertices(points, 4);
    plane.SetTriangles(triangles, 6, 0, kSetTrianglesUInt16Source);

    HierarchyScope hierarchy;
    Transform* ground = hierarchy.Make("ground");
    ground->SetLocalScale(Vector3f(5.0f, 1.0f, 5.0f));
    MeshCollider& floor = Add<MeshCollider>(ground);
    floor.SetSharedMesh(PPtr<Mesh>(&plane));
    ASSERT_NE(nullptr, floor.GetShape());
    EXPECT_FALSE(floor.IsSharedPhysicsMesh());

    Transform* falling = hierarchy.Make("box");
    falling->SetLocalPosition(Vector3f(3.0f, 2.0f, 0.0f));   // beyond the unscaled plane's edge
    Add<BoxCollider>(falling);
    Rigidbody& body = Add<Rigidbody>(falling);
    body.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, body.GetActor());
    // Free fall over the 1.5 units down to rest takes sqrt(2 x 1.5 / 9.81), about 0.55 seconds;
    // the steps have to cover that and the settling.
    for (int step = 0; step < 150; step++)
        GetPhysicsManagerInterface().Simulate();
    // The plane is at y = 0, so the box's centre rests at half its height. The transform is
    // checked too, since the simulated pose has to be written back to it.
    EXPECT_NEAR(0.5f, body.GetActor()->GetGlobalPosition().y, 0.06f);
    EXPECT_NEAR(0.5f, falling->GetPosition().y, 0.06f);
}

TEST_F(MeshColliderTest, AColliderWhoseShapeMatchesItsSettingsMakesNothingAgain)
{
    MeshCollider& collider = Collider("loaded");
    ASSERT_NE(nullptr, collider.GetShape());
    kit.ClearLog();
    collider.SetSharedMesh(PPtr<Mesh>(mesh));
    collider.AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    EXPECT_TRUE(kit.log.empty()) << "the mesh in use, the settings the shape was made with";
    collider.SetConvex(true);
    EXPECT_EQ(1u, kit.Calls("scene2.createActor.shape 4").size());
}
