// Where colliders put their shapes: the rotation of static and attached shapes, the skeletons of
// continuous collision, and what both change in a simulation on the Bullet backend.
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// Adds a T by class ID and resets it to its defaults, which for a box means half sizes of 0.5. The
// tests rely on those defaults wherever they add a box without setting a size.
template<class T> T& Add(Transform* transform)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

// degrees about the z axis.
Quaternionf AboutZ(float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180. For 90 degrees half is about
    // 0.785, and sine and cosine are both 0.7071.
    const float half = degrees * 3.1415927f / 360.0f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// The same rotation (q or -q) within a small angle.
void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, const char* what)
{
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign depends on which of q and -q was chosen. A tolerance of 1e-5 allows about half a
    // degree.
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected, actual)), 1e-5f)
        << what << ": " << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

// The angle of a rotation about z in degrees, brought into [0, 90).
float QuarterTurnRemainder(const Quaternionf& q)
{
    // The rotation about z taken from the quaternion. atan2 gives -180 to 180, so adding 360 keeps
    // the fmod below from seeing a negative angle: -45 becomes 315 and then 45, and 135 becomes
    // 495 and then 45 too.
    const float degrees = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * 180.0f / 3.1415927f;
    return std::fmod(degrees + 360.0f, 90.0f);
}

// SetUp replaces the one of the base without calling it and passes no backend of its own, so these
// tests simulate for real and check positions and hits where the others read a call log.
class ColliderOnBulletTest : public PhysicsManagerTest
{
protected:
    void SetUp() override { SetPhysicsKitBackend(nullptr); }
};
}

// No simulation step runs here: the rotation must already be in the actor when the shape is made.
// Each Transform is therefore turned before its collider is added.
TEST_F(PhysicsManagerTest, StaticShapesTakeTheirTransformsRotationFromTheirFirstFrame)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* wall = hierarchy.Make("wall");
    wall->SetRotation(AboutZ(90.0f));
    BoxCollider& box = Add<BoxCollider>(wall);
    ASSERT_NE(nullptr, box.GetShape());
    ExpectSameRotation(AboutZ(90.0f), box.GetShape()->GetActor().GetGlobalOrientation(), "the box's actor");

    // The capsule's actor is turned on to the kit's Y axis as well.
    const float half = std::sqrt(0.5f);
    const struct
    {
        int direction;
        Quaternionf axis;
    } capsules[] = {
        {0, Quaternionf(0.0f, 0.0f, half, half)}, {1, Quaternionf(1.0f, 0.0f, 0.0f, 0.0f)}, {2, Quaternionf(half, 0.0f, 0.0f, half)}};
    for (const auto& c : capsules)
    {
        Transform* transform = hierarchy.Make("capsule");
        transform->SetRotation(AboutZ(90.0f));
        CapsuleCollider& capsule = Add<CapsuleCollider>(transform);
        capsule.SetDirection(c.direction);
        // Add has already made a shape with the default direction. Cleanup and a new wake build it
        // again from the direction just set.
        capsule.Cleanup();
        capsule.AwakeAfterLoad(0);
        ASSERT_NE(nullptr, capsule.GetShape());
        // The axis turn stands on the right, so it applies in the capsule's own frame before the
        // Transform's rotation. For direction 0 that makes 90 + 90 = 180 degrees about z.
        ExpectSameRotation(AboutZ(90.0f) * c.axis, capsule.GetShape()->GetActor().GetGlobalOrientation(),
                           ("capsule direction " + std::to_string(c.direction)).c_str());
    }
}

TEST_F(PhysicsManagerTest, AShapeOnARotatedChildOfABodyGetsItsRotationAndATurnRePosesIt)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* root = hierarchy.Make("body");
    root->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(root);
    Transform* child = hierarchy.Make("child", root);
    child->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    child->SetLocalRotation(AboutZ(45.0f));
    // Cleared after the body is made, so the log holds what adding the child's collider causes.
    kit.ClearLog();
    BoxCollider& box = Add<BoxCollider>(child);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->GetActor());
    // The position is (1, 0, 0), the child's place relative to the body, and not the world
    // position (1, 2, 0). 0.382683 and 0.92388 are sine and cosine of 22.5, half of the child's 45
    // degrees.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.createShape 0 0.5 0.5 0.5 1 0 0 0 0 0 rotation 0 0 0.382683 0.92388"}),
              kit.Calls("scene2.actor.createShape"))
        << "posed in the body's frame, turned by the child's own rotation";

    // Only a turn of the child, no move: the shape is made again with the new rotation.
    kit.ClearLog();
    child->SetLocalRotation(AboutZ(90.0f));
    // The collider is told of the turn directly, with the rotation flag alone, so a reaction that
    // waited for a position change would fail.
    box.TransformChanged(kRotationChanged);
    // The old shape goes before the new one is made on the same actor. The whole log is compared,
    // so nothing else may happen to the body.
    EXPECT_EQ(std::vector<std::string>(
                  {"scene2.actor.releaseShape", "scene2.actor.createShape 0 0.5 0.5 0.5 1 0 0 0 0 0 rotation 0 0 0.707107 0.707107"}),
              kit.log);
    // Turning the body with its child changes nothing of the shape.
    kit.ClearLog();
    // Root and child turn together, so the child's pose relative to the body stays the same and
    // the shape has no reason to be made again.
    root->SetRotation(AboutZ(60.0f));
    box.TransformChanged(kRotationChanged);
    EXPECT_TRUE(kit.Calls("scene2.actor.releaseShape").empty());
}

// Each case builds a body with one collider under discrete collision, switches to continuous, and
// finally cleans the collider up. The kit's log and its skeleton list show what each step did.
TEST_F(PhysicsManagerTest, ContinuousCollisionGivesEachShapeAHalfSizeSkeletonReleasedWithIt)
{
    StartKit();
    HierarchyScope hierarchy;
    // Off the origin for all three colliders. The expected first vertices contain no trace of it,
    // because skeleton points are relative to the shape.
    const Vector3f center(1.0f, 0.0f, 0.0f);
    const struct
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // get the Transform and centre as arguments.
        Collider* (*make)(Transform* transform, const Vector3f& center);
        uint32_t points, triangles;
        Vector3f first;   // vertex 0
    } cases[] = {
        {"box of size (2, 4, 6), halved, about the shape's origin",
         [](Transform* t, const Vector3f& c) -> Collider* {
             // Size (2, 4, 6) has half sizes (1, 2, 3), and halving those again gives (0.5, 1,
             // 1.5), the amounts seen in the first vertex. Eight corners and two triangles on each
             // of six faces make 8 and 12.
             BoxCollider& box = Add<BoxCollider>(t);
             box.SetSize(Vector3f(2.0f, 4.0f, 6.0f));
             box.SetCenter(c);
             return &box;
         },
         8, 12, Vector3f(0.5f, -1.0f, -1.5f)},
        {"sphere of radius 1, halved, about the shape's origin",
         [](Transform* t, const Vector3f& c) -> Collider* {
             // Radius 1 halved puts the first vertex 0.5 below the origin. Six points and eight
             // triangles are the counts of an octahedron.
             SphereCollider& sphere = Add<SphereCollider>(t);
             sphere.SetRadius(1.0f);
             sphere.SetCenter(c);
             return &sphere;
         },
         6, 8, Vector3f(0.0f, -0.5f, 0.0f)},
        {"capsule of radius 1 and height 4, halved, not moved",
         [](Transform* t, const Vector3f& c) -> Collider* {
             CapsuleCollider& capsule = Add<CapsuleCollider>(t);
             capsule.SetRadius(1.0f);
             capsule.SetHeight(4.0f);
             capsule.SetCenter(c);
             return &capsule;
         },
         10, 16, Vector3f(0.0f, -1.5f, 0.0f)},
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Transform* transform = hierarchy.Make("body");
        // A scale of 3 that the skeleton must not show. If it were applied, the first vertex would
        // come out three times as far from the origin.
        transform->SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
        Rigidbody& body = Add<Rigidbody>(transform);
        Collider* collider = c.make(transform, center);
        ASSERT_NE(nullptr, collider->GetShape());
        EXPECT_EQ(nullptr, collider->GetShape()->GetCCDSkeleton()) << "discrete collision has no skeleton";

        kit.ClearLog();
        // Emptied for each case, so that index 0 below is the skeleton of this case and not of an
        // earlier one.
        kit.skeletons.clear();
        body.SetCollisionDetectionMode(1);
        // The kit numbers its skeletons across all cases, so the counter lives outside the loop
        // and goes up once per case.
        const std::string name = "skeleton" + std::to_string(++number);
        EXPECT_EQ(std::vector<std::string>(
                      {"sdk.createCCDSkeleton " + std::to_string(c.points) + " " + std::to_string(c.triangles) + " 12 12 0 " + name}),
                  kit.Calls("sdk.createCCDSkeleton"));
        ASSERT_EQ(1u, kit.skeletons.size());
        EXPECT_EQ(c.first, kit.skeletons[0].points[0]) << "the unscaled size, whatever the Transform's scale";
        ASSERT_NE(nullptr, collider->GetShape()->GetCCDSkeleton());
        const std::vector<std::string> shapes = kit.Calls("scene2.actor.createShape");
        ASSERT_EQ(1u, shapes.size());
        // The skeleton's name is the last word of the shape's log line, and rfind cuts from the
        // space before it. This ties the shape to the skeleton just made, not merely to some
        // skeleton.
        EXPECT_EQ(" " + name, shapes[0].substr(shapes[0].rfind(' '))) << "the shape carries it";
        // The leading space keeps the search from matching 8192 as the tail of a longer number.
        EXPECT_EQ(std::string::npos, shapes[0].find(" 8192")) << "mode 1 is continuous against static shapes only";

        kit.ClearLog();
        collider->Cleanup();
        // The shape refers to the skeleton for as long as it exists, so the order of the two
        // releases is part of the check.
        EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape", "sdk.releaseCCDSkeleton " + name}), kit.log)
            << "the skeleton goes after its shape";
        EXPECT_EQ(0, kit.liveSkeletons);
    }
}

// A box of size (4, 1, 1) turned by 90 degrees reaches 0.5 along x and 2 along y. The two rays
// pick spots where the turned and the unturned box give different answers.
TEST_F(ColliderOnBulletTest, ARayMeetsTheTurnedFaceOfARotatedStaticBox)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* wall = hierarchy.Make("wall");
    wall->SetRotation(AboutZ(90.0f));
    Add<BoxCollider>(wall).SetSize(Vector3f(4.0f, 1.0f, 1.0f));
    PhysicsManager& manager = MakeManager();
    RaycastHit hit;
    ASSERT_TRUE(manager.Raycast(Ray{Vector3f(5.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f)}, 10.0f, hit, 0xFFFFFFFF));
    // From x = 5 to the turned face at x = 0.5 is 4.5. The unturned box would end at x = 2 and
    // give 3.
    EXPECT_NEAR(4.5f, hit.distance, 1e-3f) << "the box's long side stands along y";
    EXPECT_NEAR(1.0f, hit.normal.x, 1e-4f);
    // Falls along z at y = 1.5. The turned box reaches up to y = 2 and is hit; an unturned one
    // ends at 0.5 and would be missed.
    EXPECT_TRUE(manager.Raycast(Ray{Vector3f(0.0f, 1.5f, 5.0f), Vector3f(0.0f, 0.0f, -1.0f)}, 10.0f, hit, 0xFFFFFFFF))
        << "nor is it still lying along x";
}

TEST_F(ColliderOnBulletTest, ABodyWhoseChildBoxIsTurnedRestsOnTheChildsFace)
{
    StartKit();
    PhysicsManager::GetScene()->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    HierarchyScope hierarchy;
    Transform* ground = hierarchy.Make("ground");
    // Half the box's thickness of 1 below zero, so the top of the ground is at y = 0.
    ground->SetLocalPosition(Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(ground).SetSize(Vector3f(20.0f, 1.0f, 20.0f));

    // Turned a little, so that the child's edge does not balance.
    Transform* root = hierarchy.Make("body");
    // Starts above the ground and falls. The child's box has a half size of 0.5, so even its
    // corners are clear of the ground at the start.
    root->SetPosition(Vector3f(0.0f, 1.5f, 0.0f));
    root->SetRotation(AboutZ(5.0f));
    Rigidbody& body = Add<Rigidbody>(root);
    Transform* child = hierarchy.Make("child", root);
    child->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    child->SetLocalRotation(AboutZ(45.0f));
    Add<BoxCollider>(child);
    // The child has no body of its own, so its box must have become the one shape of the parent's
    // actor.
    ASSERT_EQ(1, body.GetActor()->GetShapeCount());
    for (int step = 0; step < 250; step++)
        GetPhysicsManagerInterface().Simulate();
    // Any of four faces may end up on the ground, so the angle is taken modulo 90. With the child
    // turned by 45 degrees, a flat face leaves the body at 45; if that turn were lost, the body
    // would come to rest near 0 or 90.
    EXPECT_NEAR(45.0f, QuarterTurnRemainder(body.GetActor()->GetGlobalOrientation()), 1.0f)
        << "the body stands turned by 45 degrees, the child's face on the ground";
    // A unit box lying flat has its centre 0.5 above the ground. Together with the vertical speed
    // near zero, this shows that the body has settled and is not still rolling.
    EXPECT_NEAR(0.5f, body.GetActor()->GetGlobalPosition().y, 0.05f);
    EXPECT_NEAR(0.0f, body.GetActor()->GetLinearVelocity().y, 0.05f);
}

// The sphere's centre lifts it 1.5 above its body; the wall stands where the sphere flies, its
// top 1 above it, so a sweep from anywhere but the sphere would pass over it.
TEST_F(ColliderOnBulletTest, AFastSmallSphereStopsAtAThinWallOnlyWithContinuousCollision)
{
    // Mode 0 is the control: without continuous collision the ball has to get through, or the
    // stops in the other cases would prove nothing. Modes 1 and 2 run with the sphere on its
    // body's origin and again 1.5 above it.
    const struct
    {
        SInt32 mode;
        float lift;
        bool stops;
    } cases[] = {{0, 0.0f, false}, {1, 0.0f, true}, {2, 0.0f, true}, {1, 1.5f, true}, {2, 1.5f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.lift);
        StartKit();
        {
            // The inner block ends the hierarchy before CleanupClass takes the scene down, and the
            // next case starts the kit afresh.
            HierarchyScope hierarchy;
            Transform* wall = hierarchy.Make("wall");
            // With a lift of 1.5 the wall spans y from 0.5 to 2.5, while the body itself travels
            // along y = 0.
            wall->SetPosition(Vector3f(1.0f, c.lift, 0.0f));
            Add<BoxCollider>(wall).SetSize(Vector3f(0.05f, 2.0f, 2.0f));

            Transform* ball = hierarchy.Make("ball");
            SphereCollider& sphere = Add<SphereCollider>(ball);
            sphere.SetRadius(0.05f);
            sphere.SetCenter(Vector3f(0.0f, c.lift, 0.0f));
            Rigidbody& body = Add<Rigidbody>(ball);
            // Without gravity the ball keeps its height and meets the wall at the middle.
            body.SetUseGravity(false);
            body.SetCollisionDetectionMode(c.mode);
            body.SetVelocity(Vector3f(100.0f, 0.0f, 0.0f));
            for (int step = 0; step < 10; step++)
                GetPhysicsManagerInterface().Simulate();
            const float x = body.GetActor()->GetGlobalPosition().x;
            if (c.stops)
            {
                // The wall is 0.05 thick, so its near face is at x = 0.975. The sphere's centre
                // has no x offset, so the body's x is the sphere's, and with a radius of 0.05 it
                // should stop near 0.925.
                EXPECT_LT(x, 1.0f - 0.025f) << "in front of the wall";
                EXPECT_GT(x, 0.8f);
                EXPECT_LT(body.GetActor()->GetLinearVelocity().x, 1.0f);
            }
            else
                EXPECT_GT(x, 5.0f) << "through the wall between two steps";
        }
        PhysicsManager::CleanupClass();
    }
}

// A box without a material on a 20 degree slope: the manager gives the scene's colliders without
// a material their friction (0.6, above tan 20 = 0.36), whether the body holds its lone box
// directly or a compound of two halves; without a manager the scene's own material has none.
TEST_F(ColliderOnBulletTest, ABoxWithoutAMaterialHoldsOnASlopeByTheManagersFriction)
{
    const struct
    {
        const char* name;
        bool manager;
        bool halves;
        bool holds;
    } cases[] = {{"lone box", true, false, true}, {"two halves", true, true, true}, {"no manager", false, false, false}};
    const float slope = 20.0f;
    const float radians = slope * 3.1415927f / 180.0f;
    // The y axis turned by the slope, so it stands square on the ground's top face. The start
    // position and the measured movement are both taken along it.
    const Vector3f normal(-std::sin(radians), std::cos(radians), 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartKit();
        // Made before the colliders exist. The "no manager" case skips it and serves as the
        // control: the same box has to slide there.
        if (c.manager)
            MakeManager();
        PhysicsManager::GetScene()->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
        {
            HierarchyScope hierarchy;
            Transform* ground = hierarchy.Make("ground");
            ground->SetRotation(AboutZ(slope));
            Add<BoxCollider>(ground).SetSize(Vector3f(20.0f, 1.0f, 20.0f));

            Transform* box = hierarchy.Make("box");
            // The ground's top is 0.5 from its centre and the box's half size is another 0.5, so
            // the box rests at 1.0 along the normal. The extra 0.005 starts it just clear of the
            // surface.
            box->SetPosition(normal * 1.005f);
            box->SetRotation(AboutZ(slope));
            Rigidbody& body = Add<Rigidbody>(box);
            if (c.halves)
                for (float y : {-0.25f, 0.25f})
                {
                    // Two boxes of height 0.5 at y -0.25 and 0.25 fill the same unit cube as the
                    // lone box, so both cases differ just in the number of shapes.
                    Transform* half = hierarchy.Make("half", box);
                    half->SetLocalPosition(Vector3f(0.0f, y, 0.0f));
                    half->SetLocalRotation(Quaternionf::identity());
                    Add<BoxCollider>(half).SetSize(Vector3f(1.0f, 0.5f, 1.0f));
                }
            else
                Add<BoxCollider>(box);
            ASSERT_EQ(c.halves ? 2 : 1, body.GetActor()->GetShapeCount());
            for (int step = 0; step < 100; step++)
                GetPhysicsManagerInterface().Simulate();
            // Measured from the resting place and not from the start, so the small drop on to the
            // slope does not count as movement. Holding allows 0.02; sliding has to exceed 1.
            const Vector3f moved = body.GetActor()->GetGlobalPosition() - normal * 1.0f;
            if (c.holds)
                EXPECT_LT(Magnitude(moved), 0.02f) << moved.x << " " << moved.y;
            else
                EXPECT_GT(Magnitude(moved), 1.0f) << "slid down the slope";
        }
        // Takes the manager out of its slot before the kit is shut down. Otherwise the last case,
        // which is meant to have none, would still find the one from the case before.
        SetManagerInContext(kPhysicsManagerSlot, nullptr);
        PhysicsManager::CleanupClass();
    }
}
