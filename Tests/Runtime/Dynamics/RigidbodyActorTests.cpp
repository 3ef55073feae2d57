// A body's actor in the kit and the colliders that put their shapes on it.
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"

namespace
{
// Follows the ties between a body, its actor in the kit and the shapes of its colliders: who
// creates and releases what, how a Transform change reaches the actor, and how a step's pose comes
// back. Most tests use the recording kit: they clear its log just before an action and compare the
// calls as text. That kit does not simulate motion, so tests place actors by hand between steps.
// The Bullet tests cover falling, resting and inertia. The kit is started before components are
// added, because adding one already creates its actor or shape.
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
    // Replaces the base SetUp without calling it, so the recording kit is never installed and its
    // log stays unused in these tests.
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
    // The actor's user data leads back to a Rigidbody, so null marks a static actor that belongs
    // to no body.
    EXPECT_EQ(nullptr, box.GetShape()->GetActor().GetUserData()) << "alone, on a static actor of its own";
    Rigidbody& body = Add<Rigidbody>(transform);
    ASSERT_NE(nullptr, body.GetActor());
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->GetActor()) << "a new body takes the collider onto its actor";
    body.SetMass(2.0f);
    // Takes the actor away while both components stay, which is the state before loading finishes.
    // The awake calls below then rebuild it in a chosen order.
    body.ReleaseActor();
    kit.ClearLog();

    // The collider wakes first on purpose. It finds a body without an actor and must not make a
    // static one of its own, which would have to be replaced a moment later.
    box.AwakeAfterLoad(0);
    EXPECT_EQ(nullptr, box.GetShape()) << "a collider under a body waits for the body's actor";
    EXPECT_TRUE(kit.Calls("scene2.createActor").empty());
    // The body creates its actor and then collects the shape of the collider that was waiting.
    body.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, body.GetActor());
    EXPECT_TRUE(body.GetActor()->IsDynamic());
    EXPECT_EQ(&body, body.GetActor()->GetUserData());
    // The mass of 2, then the Transform's position (1, 2, 3).
    EXPECT_EQ(std::vector<std::string>({"scene2.createActor 2 1 2 3 0 0"}), kit.Calls("scene2.createActor"));
    // A size of 1 is passed as half extents of 0.5, followed by the centre (0, 1, 0). The body's
    // own position is not part of it.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.createShape 0 0.5 0.5 0.5 0 1 0 0 0 0"}), kit.Calls("scene2.actor.createShape"))
        << "posed at its centre in the body's frame";
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(body.GetActor(), &box.GetShape()->GetActor());

    kit.ClearLog();
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.25f);
    // A dynamic actor needs a mass above zero, so 0 is raised to 1e-07 before it reaches the kit.
    body.SetMass(0.0f);
    EXPECT_EQ(std::vector<std::string>(
                  {"scene2.actor.setLinearDamping 0.5", "scene2.actor.setAngularDamping 0.25", "scene2.actor.setMass 1e-07"}),
              kit.Calls("scene2.actor.set"));

    kit.ClearLog();
    // Cleaning up a collider gives back its shape alone; the actor belongs to the body.
    box.Cleanup();
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape"}), kit.log) << "the body keeps its actor";
    // Puts the shape back, so that the release below has one to deal with.
    box.CreateIfNeeded();
    kit.ClearLog();
    body.ReleaseActor();
    EXPECT_EQ(nullptr, body.GetActor());
    EXPECT_EQ(nullptr, box.GetShape()) << "no collider keeps a shape of a released actor";
    // Shapes go before the actor. In the other order the collider would be left holding a shape of
    // an actor that no longer exists.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape", "scene2.releaseActor"}), kit.log);
}

TEST_F(RigidbodyOnBulletTest, ABoxBodyFallsOntoAStaticBoxAndComesToRest)
{
    StartKit();
    PhysicsScene* scene = PhysicsManager::GetScene();
    ASSERT_NE(nullptr, scene);
    // This test makes no manager, so gravity is set on the scene directly.
    scene->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    HierarchyScope hierarchy;
    Transform* ground = hierarchy.Make("ground");
    ground->SetLocalPosition(Vector3f(0.0f, -0.5f, 0.0f));
    // The scale stretches the unit box to 10 x 1 x 10; with its centre at -0.5 the top lies at y =
    // 0.
    ground->SetLocalScale(Vector3f(10.0f, 1.0f, 10.0f));
    Add<BoxCollider>(ground).AwakeAfterLoad(0);

    Transform* falling = hierarchy.Make("box");
    falling->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    BoxCollider& box = Add<BoxCollider>(falling);
    Rigidbody& body = Add<Rigidbody>(falling);
    body.AwakeAfterLoad(0);
    box.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, body.GetActor());
    // Both components were set up when added and awakened again since, yet the shape is on the
    // actor once.
    ASSERT_EQ(1, body.GetActor()->GetShapeCount());
    // Three seconds of fixed steps through the seam the frame loop calls.
    for (int step = 0; step < 150; step++)
        GetPhysicsManagerInterface().Simulate();
    // Half the height of the unit box above the ground's top. The tolerance leaves room for the
    // solver's small penetration.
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
    Transform* moved = hierarchy.Make("moved");
    Rigidbody& moving = Add<Rigidbody>(awake);
    Add<Rigidbody>(asleep).GetActor()->PutToSleep();
    Rigidbody& held = Add<Rigidbody>(kinematic);
    // Dropped and created again after the switch, so this actor is kinematic from the start and
    // has never been given a move target.
    held.ReleaseActor();
    held.SetIsKinematic(true);
    held.Create();
    Rigidbody& carried = Add<Rigidbody>(moved);
    carried.SetIsKinematic(true);
    // The one difference from the kinematic body above: a requested target makes the step write
    // the reached pose back to the Transform.
    carried.MovePosition(Vector3f(0.0f, 2.0f, 0.0f));
    // Actor poses are changed without touching the Transforms, so whatever a Transform shows after
    // the step was copied by it.
    for (Rigidbody* body : {&moving, &held})
        body->GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // The sleeping actor is displaced too, or its unchanged Transform would prove nothing.
    asleep->GetGameObject().QueryComponent<Rigidbody>()->GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    moving.GetActor()->SetGlobalOrientation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    kit.ClearLog();

    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(std::vector<std::string>({"scene1.flushCaches", "scene2.simulate 0.02", "scene2.flushStream", "scene2.fetchResults 1 1"}),
              kit.log);
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), awake->GetPosition());
    // A quaternion and its negative are the same rotation, so the sign of y is left open.
    EXPECT_NEAR(1.0f, std::fabs(awake->GetRotation().y), 1e-6f);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), asleep->GetPosition()) << "sleeping bodies are not copied";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), kinematic->GetPosition())
        << "a kinematic body made from its Transform keeps the Transform's pose";
    EXPECT_EQ(Vector3f(0.0f, 2.0f, 0.0f), moved->GetPosition()) << "one moved to a target is written back";

    // The body component remains but has no actor, so the step must pass it over rather than read
    // a pose.
    moving.ReleaseActor();
    awake->SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), awake->GetPosition()) << "a body without an actor is left alone";
}

namespace
{
// A time manager with a fixed step of 0.02 s and the frame 0.03 s after the latest step.
class RigidbodyInterpolationTest : public PhysicsManagerTest
{
protected:
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        time = ObjectCast<TimeManager>(objects.Produce(TimeManager::GetClassIDStatic()));
        SetManagerInContext(kTimeManagerSlot, time);
        // The step length and the clock are what the interpolation is computed from. At 0.03 s
        // with a step of 0.02 s the ratio is 1.5, above one on purpose, so that clamping can be
        // seen.
        time->SetFixedTimestep(0.02f);
        time->ResetTime();
        time->SetTime(0.03);
        StartKit();
    }
    void TearDown() override
    {
        // The time manager was produced by the fixture's objects member, which goes away after
        // TearDown, so the slot must not keep pointing at it.
        SetManagerInContext(kTimeManagerSlot, nullptr);
        PhysicsManagerTest::TearDown();
    }
    // Mode 1 interpolates and mode 2 extrapolates; with either one the body must have its record
    // at once.
    Rigidbody& Body(HierarchyScope& hierarchy, const char* name, UInt8 mode)
    {
        Rigidbody& body = Add<Rigidbody>(hierarchy.Make(name));
        body.SetInterpolation(mode);
        EXPECT_TRUE(body.HasInterpolationRecord());
        return body;
    }
    TimeManager* time = nullptr;
};
}

TEST_F(RigidbodyInterpolationTest, InterpolationClampsTToOneWhileExtrapolationUsesTheWholeElapsedTime)
{
    HierarchyScope hierarchy;
    Rigidbody& interpolated = Body(hierarchy, "interpolated", 1);
    Rigidbody& extrapolated = Body(hierarchy, "extrapolated", 2);
    Rigidbody& teleported = Body(hierarchy, "teleported", 1);
    Rigidbody& asleep = Body(hierarchy, "asleep", 2);
    Rigidbody& plain = Add<Rigidbody>(hierarchy.Make("plain"));
    EXPECT_FALSE(plain.HasInterpolationRecord());

    // No step has run yet, so the records hold no previous pose to start from.
    GetPhysicsManagerInterface().InterpolateRigidbodies();
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), extrapolated.GetGameObject().QueryComponent<Transform>()->GetPosition())
        << "a new record is skipped until the next step";

    GetPhysicsManagerInterface().Simulate();   // the recording kit moves nothing: previous poses at 0
    // Plays the part of the engine's movement: the previous pose stays at 0 and the current one
    // becomes x = 1.
    for (Rigidbody* body : {&interpolated, &extrapolated, &teleported, &asleep})
        body->GetActor()->SetGlobalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    extrapolated.SetVelocity(Vector3f(0.0f, 10.0f, 0.0f));
    extrapolated.SetAngularVelocity(Vector3f(0.0f, 0.0f, 3.1415927f));
    asleep.SetVelocity(Vector3f(0.0f, 10.0f, 0.0f));
    // Has the same velocity as the extrapolated body and would show y = 0.3 if sleep were ignored.
    asleep.Sleep();
    teleported.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    GetPhysicsManagerInterface().InterpolateRigidbodies();

    auto position = [](Rigidbody& body) { return body.GetGameObject().QueryComponent<Transform>()->GetPosition(); };
    // Unclamped, the ratio of 1.5 would carry the body past its actor to x = 1.5.
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), position(interpolated)) << "t = 0.03 / 0.02 clamped to 1";
    // Extrapolation starts at the actor's pose, hence x = 1, and adds 10 x 0.03 = 0.3 in y.
    EXPECT_NEAR(0.3f, position(extrapolated).y, 1e-5f) << "0.03 x velocity";
    EXPECT_NEAR(1.0f, position(extrapolated).x, 1e-6f);
    const Quaternionf turned = extrapolated.GetGameObject().QueryComponent<Transform>()->GetRotation();
    // The z of a quaternion about z is the sine of half the angle: pi x 0.03 is about 0.094 rad,
    // so z is about 0.047.
    EXPECT_NEAR(std::sin(3.1415927f * 0.03f * 0.5f), turned.z, 1e-5f) << "turned by the angular velocity over 0.03 s";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), position(teleported)) << "a teleported body is not interpolated that frame";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), position(asleep)) << "sleeping bodies are neither copied nor interpolated";

    // Halfway between the poses of the step.
    GetPhysicsManagerInterface().Simulate();
    // The second step took x = 1 as the previous pose. With the clock at 0.01 the ratio is 0.5, so
    // the expected value is 1 + 0.5 x (3 - 1) = 2.
    interpolated.GetActor()->SetGlobalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    time->SetTime(0.01);
    GetPhysicsManagerInterface().InterpolateRigidbodies();
    EXPECT_NEAR(2.0f, position(interpolated).x, 1e-5f);
    // Interpolated poses are for display. Before the next steps the Transform has to be back at
    // the true pose, here x = 3 instead of 2.
    GetPhysicsManagerInterface().ResetInterpolatedTransforms();
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), position(interpolated)) << "back to the actor's pose before new steps";

    interpolated.SetInterpolation(0);
    EXPECT_FALSE(interpolated.HasInterpolationRecord());
    // The record also goes with the actor, although this body's mode was not changed.
    extrapolated.ReleaseActor();
    EXPECT_FALSE(extrapolated.HasInterpolationRecord());
}

TEST_F(PhysicsManagerTest, BodiesAreCopiedParentsFirstAndTooDeepOnesReportedAtEachSort)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* top = hierarchy.Make("top");
    Transform* at = top;
    // Seventy levels below top exceed the depth that the ordering can handle.
    for (int i = 0; i < 70; i++)
        at = hierarchy.Make("level", at);
    Rigidbody* deep = nullptr;
    {
        // Adding the body sorts the bodies once and reports once; creating it again below sorts
        // and reports again, so the report is not limited to the first time.
        ExpectReport tooDeep("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 1);
        deep = &Add<Rigidbody>(at);
    }
    {
        ExpectReport again("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 1);
        deep->Create();
    }
    // Added after the deep body, so plain creation order would copy the child first.
    Rigidbody& parent = Add<Rigidbody>(top);
    // The child body is copied after its parent, whose move must not shift it afterwards.
    parent.GetActor()->SetGlobalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    // Both are world positions. If the child were written first, moving the parent up by 1
    // afterwards would carry it to y = 6.
    deep->GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), at->GetPosition());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), top->GetPosition());
}

TEST_F(PhysicsManagerTest, ColliderHandlersRePoseMoveAndReLayerTheirShapes)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* first = hierarchy.Make("first");
    Transform* second = hierarchy.Make("second");
    second->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Rigidbody& firstBody = Add<Rigidbody>(first);
    Rigidbody& secondBody = Add<Rigidbody>(second);
    // The child has no body of its own, so its collider uses the nearest one above it, on first.
    Transform* child = hierarchy.Make("child", first);
    child->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    BoxCollider& box = Add<BoxCollider>(child);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(firstBody.GetActor(), &box.GetShape()->GetActor());

    // Moving the body's object with the child changes nothing of the shape.
    kit.ClearLog();
    first->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    // The handlers are called by hand here, in the order body, then collider.
    firstBody.TransformChanged(kPositionChanged);
    box.TransformChanged(kPositionChanged);
    // The child moved in the world but not relative to the body, so its collider must not rebuild
    // the shape.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.setGlobalPosition 0 3 0"}), kit.log);

    // Moving the child re-poses its shape on the body.
    kit.ClearLog();
    child->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    box.TransformChanged(kPositionChanged);
    // A shape's pose on its actor is fixed at creation, so a new offset means releasing it and
    // creating another at (0, 2, 0).
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape", "scene2.actor.createShape 0 0.5 0.5 0.5 0 2 0 0 0 0"}), kit.log);

    // Under another body the shape moves there.
    child->SetParent(second);
    box.TransformChanged(kParentingChanged);
    ASSERT_NE(nullptr, box.GetShape());
    EXPECT_EQ(secondBody.GetActor(), &box.GetShape()->GetActor());
    // The old body must lose the shape, or it would go on colliding in both places.
    EXPECT_EQ(0, firstBody.GetActor()->GetShapeCount());

    // A new size builds the shape again; the same size changes nothing.
    kit.ClearLog();
    box.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    box.SetSize(Vector3f(2.0f, 2.0f, 2.0f));
    // Half extents of 1 from the size of 2. The offset follows from keeping the world position on
    // reparenting: the child stands at (0, 3 + 2, 0) and second at (10, 0, 0), which gives (-10,
    // 5, 0). The second SetSize adds no calls.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.releaseShape", "scene2.actor.createShape 0 1 1 1 -10 5 0 0 0 0"}),
              kit.Calls("scene2.actor."));

    child->GetGameObject().SetLayer(5);
    // The layer is handed to the kit as the shape's group, so a change has to be passed on.
    box.LayersChanged();
    EXPECT_EQ(5, box.GetShape()->GetGroup());

    // A static collider's own actor follows its Transform.
    Transform* fixed = hierarchy.Make("fixed");
    BoxCollider& wall = Add<BoxCollider>(fixed);
    kit.ClearLog();
    fixed->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    wall.TransformChanged(kPositionChanged);
    // Here the actor itself moves and the shape stays as it is, unlike a collider offset on a
    // body.
    EXPECT_EQ(Vector3f(4.0f, 0.0f, 0.0f), wall.GetShape()->GetActor().GetGlobalPosition());
    EXPECT_TRUE(kit.Calls("scene2.actor.releaseShape").empty());

    // While the fixed step writes poses, colliders ignore the moves.
    PhysicsManager& manager = MakeManager();
    // Poses written by the step come from the actors, so sending them back through the handlers
    // would be circular. With the messages off the wall's actor stays at 4 while its Transform
    // goes to 5.
    manager.SetTransformMessageEnabled(false);
    fixed->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    wall.TransformChanged(kPositionChanged);
    EXPECT_EQ(Vector3f(4.0f, 0.0f, 0.0f), wall.GetShape()->GetActor().GetGlobalPosition());
    manager.SetTransformMessageEnabled(true);
}

TEST_F(PhysicsManagerTest, AKinematicBodyFollowsItsTransformThroughMoveTargets)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("kinematic");
    Rigidbody& body = Add<Rigidbody>(transform);
    body.SetIsKinematic(true);
    kit.ClearLog();
    transform->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    body.TransformChanged(kPositionChanged);
    // An ordinary move places the actor at once and also sets the same pose as its target.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.setGlobalPosition 1 0 0", "scene2.actor.moveGlobalPosition 1 0 0"}), kit.log);
    kit.ClearLog();
    transform->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    // The extra bit 16 in the mask marks the move as animated. The actor is then not placed
    // directly but travels to the target during the step.
    body.TransformChanged(kPositionChanged | 16);
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.moveGlobalPosition 2 0 0"}), kit.log) << "an animated move is only a target";

    // The Transform holds the pose: the step does not write the actor's pose back.
    body.GetActor()->SetGlobalPosition(Vector3f(7.0f, 0.0f, 0.0f));
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(Vector3f(2.0f, 0.0f, 0.0f), transform->GetPosition());
    // A target from MovePosition is written back after the step, whereas the targets from
    // TransformChanged above were not, since there the Transform already held the pose.
    body.MovePosition(Vector3f(3.0f, 0.0f, 0.0f));
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), transform->GetPosition()) << "a moved body's reached pose is written back";
}

TEST_F(PhysicsManagerTest, ACollisionModeChangeRebuildsEachShapeOnceAndAnUnchangedOneNothing)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("body");
    Add<BoxCollider>(transform);
    // One collider on the body's own object and one on a child, so the rebuild has to reach the
    // whole hierarchy.
    Add<BoxCollider>(hierarchy.Make("child", transform));
    Rigidbody& body = Add<Rigidbody>(transform);
    ASSERT_EQ(2, body.GetActor()->GetShapeCount());
    kit.ClearLog();
    // Mode 0 is what the body already has; rebuilding shapes for it would be wasted work.
    body.SetCollisionDetectionMode(0);
    EXPECT_TRUE(kit.log.empty());
    body.SetCollisionDetectionMode(2);
    // Two releases and two creations for two colliders: none is rebuilt twice, and none is missed.
    EXPECT_EQ(2u, kit.Calls("scene2.actor.releaseShape").size());
    const std::vector<std::string> created = kit.Calls("scene2.actor.createShape");
    ASSERT_EQ(2u, created.size());
    for (const std::string& line : created)
        EXPECT_NE(std::string::npos, line.find(" 8192")) << "continuous against dynamic bodies: " << line;
}

TEST_F(PhysicsManagerTest, DeactivatingAndReactivatingABodyKeepsItsMotionAndColliders)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("body");
    Add<BoxCollider>(transform);
    Add<BoxCollider>(hierarchy.Make("child", transform));
    Rigidbody& body = Add<Rigidbody>(transform);
    // Nonzero values, so that an actor newly created at rest could not pass the checks below.
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    Velta::GameObject& gameObject = transform->GetGameObject();
    // Deactivation releases the actor, which holds the motion, so the body has to keep both
    // velocities until it gets a new one.
    gameObject.Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, body.GetActor());
    gameObject.Activate();
    ASSERT_NE(nullptr, body.GetActor());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), body.GetVelocity());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), body.GetAngularVelocity());
    // The child's collider is on another object and must find its way back to the new actor as
    // well.
    EXPECT_EQ(2, body.GetActor()->GetShapeCount()) << "both colliders back on the body";
}

TEST_F(RigidbodyOnBulletTest, ABodyWhoseOnlyColliderIsATriggerHasItsMassAndTheUnitInertia)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("zone");
    BoxCollider& box = Add<BoxCollider>(transform);
    box.SetSize(Vector3f(4.0f, 4.0f, 4.0f));
    box.SetIsTrigger(true);
    Rigidbody& body = Add<Rigidbody>(transform);
    body.SetMass(3.0f);
    EXPECT_EQ(3.0f, body.GetActor()->GetMass());
    // A trigger adds no mass distribution, so there is no shape to compute the inertia from and
    // the unit tensor stands in. The mass is still the body's 3.
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), body.GetActor()->GetMassSpaceInertiaTensor());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), body.GetActor()->GetGlobalPosition()) << "the centre stays at the body's origin";
    box.SetIsTrigger(false);
    // For a solid cube of side 4 and mass 3 the inertia is 3 / 12 x (16 + 16) = 8, well above the
    // bound of 5, while the unit tensor would stay at 1.
    EXPECT_GT(body.GetActor()->GetMassSpaceInertiaTensor().x, 5.0f) << "a solid box weighs in again";
}
