// A body's actor in the kit and the colliders that put their shapes on it.
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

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

// The engine on the Bullet backend.
class RigidbodyOnBulletTest : public PhysicsManagerTest
{
protected:
    void SetUp() override { SetPhysicsKitBackend(nullptr); }
};
}

TEST_F(PhysicsManagerTest, ABodyGetsADynamicActorAndItsCollidersShapesGoOnIt)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("body");
    transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    BoxCollider& box = Add<BoxCollider>(transform);
    box.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(nullptr, box.GetShape()->GetActor().GetUserData()) << "alone, on a static actor of its own";
    Rigidbody& body = Add<Rigidbody>(transform);
    ASSERT_NE(nullptr, body.GetActor());
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->GetActor()) << "a new body takes the collider onto its actor";
    body.SetMass(2.0f);
    body.ReleaseActor();
    kit.ClearLog();

    box.AwakeAfterLoad(0);
    EXPECT_EQ(nullptr, box.GetShape()) << "a collider under a body waits for the body's actor";
    EXPECT_TRUE(kit.Calls("scene2.createActor").empty());
    body.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, body.GetActor());
    EXPECT_TRUE(body.GetActor()->IsDynamic());
    EXPECT_EQ(&body, body.GetActor()->GetUserData());
    EXPECT_EQ(std::vector<std::string>({"scene2.createActor 2 1 2 3 0 0"}), kit.Calls("scene2.createActor"));
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.createShape 0 0.5 0.5 0.5 0 1 0 0 0 0"}), kit.Calls("scene2.actor.createShape"))
        << "posed at its centre in the body's frame";
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->GetActor());

    kit.ClearLog();
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.25f);
    body.SetMass(0.0f);
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.setLinearDamping 0.5", "scene2.actor.setAngularDamping 0.25",
                                        "scene2.actor.setMass 1e-07"}),
              kit.Calls("scene2.actor.set"));

    kit.ClearLog();
    box.Cleanup();
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape"}), kit.log) << "the body keeps its actor";
    box.CreateIfNeeded();
    kit.ClearLog();
    body.ReleaseActor();
    EXPECT_EQ(nullptr, body.GetActor());
    EXPECT_EQ(nullptr, box.GetShape()) << "no collider keeps a shape of a released actor";
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape", "scene2.releaseActor"}), kit.log);
}

TEST_F(RigidbodyOnBulletTest, ABoxBodyFallsOntoAStaticBoxAndComesToRest)
{
    StartKit();
    PhysicsScene* scene = PhysicsManager::GetScene();
    ASSERT_NE(nullptr, scene);
    scene->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    HierarchyScope hierarchy;
    Transform* ground = hierarchy.Make("ground");
    ground->SetLocalPosition(Vector3f(0.0f, -0.5f, 0.0f));
    ground->SetLocalScale(Vector3f(10.0f, 1.0f, 10.0f));
    Add<BoxCollider>(ground).AwakeAfterLoad(0);

    Transform* falling = hierarchy.Make("box");
    falling->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    BoxCollider& box = Add<BoxCollider>(falling);
    Rigidbody& body = Add<Rigidbody>(falling);
    body.AwakeAfterLoad(0);
    box.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, body.GetActor());
    ASSERT_EQ(1, body.GetActor()->GetShapeCount());
    // Three seconds of fixed steps through the seam the frame loop calls.
    for (int step = 0; step < 150; step++)
        GetPhysicsManagerInterface().Simulate();
    EXPECT_NEAR(0.5f, body.GetActor()->GetGlobalPosition().y, 0.06f);
    EXPECT_NEAR(0.0f, body.GetActor()->GetLinearVelocity().y, 0.05f);
    EXPECT_NEAR(0.5f, falling->GetPosition().y, 0.06f) << "the Transform follows the body";
    EXPECT_NEAR(0.0f, falling->GetPosition().x, 1e-3f);
}

TEST_F(PhysicsManagerTest, AFixedStepAdvancesTheSceneAndMovesAwakeBodiesToTheirActors)
{
    GetPhysicsManagerInterface().Simulate();   // no kit: nothing to step
    StartKit();
    HierarchyScope hierarchy;
    Transform* awake = hierarchy.Make("awake");
    Transform* asleep = hierarchy.Make("asleep");
    Transform* kinematic = hierarchy.Make("kinematic");
    Rigidbody& moving = Add<Rigidbody>(awake);
    Add<Rigidbody>(asleep).GetActor()->PutToSleep();
    Rigidbody& held = Add<Rigidbody>(kinematic);
    held.SetIsKinematic(true);
    for (Rigidbody* body : {&moving, &held})
        body->GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    asleep->GetGameObject().QueryComponent<Rigidbody>()->GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    moving.GetActor()->SetGlobalOrientation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    kit.ClearLog();

    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(std::vector<std::string>({"scene2.simulate 0.02", "scene2.flushStream", "scene2.fetchResults 1 1"}), kit.log);
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), awake->GetPosition());
    EXPECT_NEAR(1.0f, std::fabs(awake->GetRotation().y), 1e-6f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), asleep->GetPosition()) << "sleeping bodies are not copied";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), kinematic->GetPosition()) << "kinematic bodies are moved by their Transform";

    moving.ReleaseActor();
    awake->SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), awake->GetPosition()) << "a body without an actor is left alone";
}
