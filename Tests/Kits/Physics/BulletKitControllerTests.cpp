// Character controllers on Bullet: kinematic capsules that bodies land on and rays find, resized in
// place, switched out of collisions, and kept in memory of the manager's own allocator.
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// Each test gets a manager built on a counting allocator on top of the base scene. Teardown runs
// in reverse, manager before scene, and the count must be back at zero in between.
class BulletKitControllerTest : public BulletKitTest
{
protected:
    void SetUp() override
    {
        BulletKitTest::SetUp();
        manager = GetBulletPhysicsKitBackend().CreateControllerManager(&controllerAllocator);
        ASSERT_NE(nullptr, manager);
    }
    void TearDown() override
    {
        // Null here when a test released the manager itself or when SetUp failed its assertion, as
        // gtest still runs TearDown then.
        if (manager != nullptr)
            GetBulletPhysicsKitBackend().ReleaseControllerManager(*manager);
        EXPECT_EQ(0, controllerAllocator.live) << "the manager and its controllers go back to their own allocator";
        BulletKitTest::TearDown();
    }
    // Returns what CreateController gave, null for a refused descriptor, so callers check it. The
    // height is the length between the cap centres: y = 1, height 1 and radius 0.5 reach up to 1 +
    // 0.5 + 0.5 = 2.
    PhysicsController* Capsule(double x, double y, double z, float radius = 0.5f, float height = 1.0f)
    {
        PhysicsCapsuleControllerDesc desc;
        desc.position.x = x;
        desc.position.y = y;
        desc.position.z = z;
        desc.radius = radius;
        desc.height = height;
        desc.userData = &tag;
        return manager->CreateController(*scene, desc);
    }
    float Top(PhysicsShape& shape)
    {
        Vector3f low, high;
        shape.GetWorldBounds(low, high);
        return high.y;
    }

    BulletKitCountingAllocator controllerAllocator;
    PhysicsControllerManager* manager = nullptr;
    // Its address serves as the user data; the value is not read.
    int tag = 0;
};
}

TEST_F(BulletKitControllerTest, AControllerIsAKinematicCapsuleThatABodyLandsOnAndARayFinds)
{
    PhysicsController* controller = Capsule(0, 1, 0);
    ASSERT_NE(nullptr, controller);
    EXPECT_GT(controllerAllocator.live, 0) << "the controller lives in the manager's memory";
    EXPECT_EQ(&tag, controller->GetUserData());
    PhysicsActor& actor = controller->GetActor();
    ASSERT_EQ(1, actor.GetShapeCount());
    EXPECT_NE(0u, actor.GetBodyFlags() & kPhysicsBodyKinematic);
    EXPECT_EQ(1u, scene->GetActorCount());
    EXPECT_NEAR(2.0f, Top(*actor.GetShape(0)), 1e-3f) << "radius 0.5 above a centre line of 1";

    // The box's underside has 3.75 - 2 = 1.75 m to fall, about 0.6 s, which leaves 0.4 s of the
    // run for it to settle.
    PhysicsActor* box = Box(Vector3f(0, 4, 0), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    Run(1.0f);
    EXPECT_NEAR(2.25f, box->GetGlobalPosition().y, 0.05f) << "rests on the capsule's top";
    EXPECT_NEAR(1.0f, actor.GetGlobalPosition().y, 1e-6f) << "not pushed down by it";

    // Starts at x = 3 level with the capsule's centre, so the side at x = 0.5 is 2.5 away.
    PhysicsRay ray = {Vector3f(3, 1, 0), Vector3f(-1, 0, 0)};
    PhysicsRaycastHit hit;
    EXPECT_EQ(actor.GetShape(0), scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, 0xFFFFFFFFu, 100.0f, 0));
    EXPECT_NEAR(2.5f, hit.distance, 0.01f) << "at the capsule's side (less Bullet's margin)";

    manager->ReleaseController(*controller);
    EXPECT_EQ(0u, manager->GetControllerCount());
    EXPECT_EQ(1u, scene->GetActorCount()) << "the controller's actor goes with it";
}

TEST_F(BulletKitControllerTest, ResizingKeepsTheShapeTeleportingMovesTheActorAndTheSwitchLetsBodiesThrough)
{
    PhysicsController* controller = Capsule(0, 1, 0);
    ASSERT_NE(nullptr, controller);
    PhysicsShape* shape = controller->GetActor().GetShape(0);
    // A second address, unlike the controller's tag, shows that the shape's own user data survives
    // the resizing.
    int owner = 0;
    shape->SetUserData(&owner);
    ASSERT_TRUE(controller->SetRadius(1.0f));
    ASSERT_TRUE(controller->SetHeight(2.0f));
    EXPECT_EQ(shape, controller->GetActor().GetShape(0)) << "the same shape object, new geometry";
    EXPECT_EQ(&owner, shape->GetUserData());
    // The centre stays at y = 1: half the height of 2 and the radius of 1 above it make 3.
    EXPECT_NEAR(3.0f, Top(*shape), 1e-3f);
    EXPECT_FALSE(controller->SetRadius(0.0f));
    EXPECT_FALSE(controller->SetHeight(-1.0f));
    EXPECT_EQ(2u, stream.errors.size()) << "bad sizes are reported";
    stream.errors.clear();

    PhysicsExtendedVec3 target;
    target.x = 10.0;
    target.y = 1.0;
    ASSERT_TRUE(controller->SetPosition(target));
    manager->UpdateControllers();
    EXPECT_EQ(Vector3f(10, 1, 0), controller->GetActor().GetGlobalPosition());
    EXPECT_EQ(10.0, controller->GetPosition().x);

    // The box starts above the capsule's top at 3 and falls about 11 m in 1.5 s, far below the
    // capsule's bottom at -1. It is then out of the way of the ray cast down from y = 6.
    controller->SetCollision(false);
    PhysicsActor* box = Box(Vector3f(10, 4.5f, 0), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    Run(1.5f);
    EXPECT_LT(box->GetGlobalPosition().y, -1.0f) << "fell through a capsule that collides with nothing";
    PhysicsRay ray = {Vector3f(10, 6, 0), Vector3f(0, -1, 0)};
    PhysicsRaycastHit hit;
    EXPECT_EQ(shape, scene->RaycastClosestShape(ray, kPhysicsAllShapes, hit, 0xFFFFFFFFu, 100.0f, 0)) << "rays still find it";

    controller->SetCollision(true);
    // The fall left the box at nearly 15 m/s, so its velocity is zeroed along with the move. It
    // then comes to rest at 3 + 0.25.
    box->SetGlobalPosition(Vector3f(10, 5, 0));
    box->SetLinearVelocity(Vector3f(0, 0, 0));
    Run(1.0f);
    EXPECT_NEAR(3.25f, box->GetGlobalPosition().y, 0.05f) << "lands again once the switch is on";
}

TEST_F(BulletKitControllerTest, DescriptorsThatMakeNoCapsuleAreRefusedAndTheManagerReleasesWhatIsLeft)
{
    EXPECT_EQ(nullptr, Capsule(0, 0, 0, 0.0f, 1.0f));
    EXPECT_EQ(nullptr, Capsule(0, 0, 0, 0.5f, 0.0f));
    PhysicsCapsuleControllerDesc steep;
    // These sizes are the ones Capsule() uses by default and gets accepted, which leaves the slope
    // limit as the reason for the refusal.
    steep.radius = 0.5f;
    steep.height = 1.0f;
    steep.slopeLimit = 1.5f;
    EXPECT_EQ(nullptr, manager->CreateController(*scene, steep));
    EXPECT_EQ(3u, stream.errors.size());
    stream.errors.clear();
    EXPECT_EQ(0u, scene->GetActorCount());

    ASSERT_NE(nullptr, Capsule(0, 0, 0));
    ASSERT_NE(nullptr, Capsule(5, 0, 0));
    EXPECT_EQ(2u, manager->GetControllerCount());
    // Both controllers are still alive here. The manager has to take their actors out of the
    // scene, and TearDown's allocator count shows whether their memory came back too.
    GetBulletPhysicsKitBackend().ReleaseControllerManager(*manager);
    // Keeps TearDown from releasing the manager a second time.
    manager = nullptr;
    EXPECT_EQ(0u, scene->GetActorCount());
    EXPECT_EQ(nullptr, GetBulletPhysicsKitBackend().CreateControllerManager(nullptr));
}
