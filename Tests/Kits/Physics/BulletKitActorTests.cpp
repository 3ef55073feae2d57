// The Bullet backend's dynamic actors: mass and damping, forces, pose, sleep and added shapes.
#include <gtest/gtest.h>
#include <cmath>
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// Drives single actors through the physics interface and compares what they report with values
// worked out by hand. The tests create actors in the fixture's scene, change them, advance time
// with Run where motion matters, then read back state or cast rays. Refused input has to leave the
// old value in place and add an error to the shared stream, so the error counts build up within a
// test. Box takes a centre, half extents and a mass, where mass 0 makes a static actor.
class BulletKitActorTest : public BulletKitTest
{
protected:
    // A box of mass 2 floating in a scene without gravity.
    PhysicsActor* FloatingBox()
    {
        scene->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
        return Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 2.0f);
    }
};
}

TEST_F(BulletKitActorTest, MassAndDampingAreKeptAndInvalidValuesRefused)
{
    PhysicsActorDesc desc;
    desc.mass = 3.0f;
    desc.linearDamping = 0.25f;
    desc.angularDamping = 0.5f;
    desc.shapeCount = 1;
    PhysicsActor* actor = scene->CreateActor(desc);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(3.0f, actor->GetMass());
    EXPECT_FLOAT_EQ(0.25f, actor->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.5f, actor->GetAngularDamping());

    actor->SetMass(5.0f);
    // 1 and 0 are the ends of the accepted damping range, and both must pass without an error.
    actor->SetLinearDamping(1.0f);
    actor->SetAngularDamping(0.0f);
    EXPECT_EQ(5.0f, actor->GetMass());
    EXPECT_FLOAT_EQ(1.0f, actor->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.0f, actor->GetAngularDamping());
    EXPECT_TRUE(stream.errors.empty());

    // NAN and INFINITY need a check of their own: NAN fails every ordered comparison, and INFINITY
    // is greater than zero.
    const float refused[] = {0.0f, -1.0f, NAN, INFINITY};
    for (float value : refused)
    {
        actor->SetMass(value);
        EXPECT_EQ(5.0f, actor->GetMass()) << value;
    }
    actor->SetLinearDamping(-0.5f);
    actor->SetAngularDamping(NAN);
    EXPECT_FLOAT_EQ(1.0f, actor->GetLinearDamping());
    EXPECT_FLOAT_EQ(0.0f, actor->GetAngularDamping());
    // Four masses and two dampings were refused, one error each. The valid calls before them added
    // none.
    EXPECT_EQ(6u, stream.errors.size());
    for (const std::string& error : stream.errors)
        EXPECT_EQ(0u, error.find("201 ")) << error;

    // Zero is a valid mass when an actor is created, as it makes it static, yet SetMass refuses it
    // on a dynamic one.
    PhysicsActor* ground = Box(Vector3f(0.0f, -5.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(0.0f, ground->GetMass()) << "a static actor has no mass";
}

TEST_F(BulletKitActorTest, ForceModesChangeTheVelocityByTheirRule)
{
    // Mass 2, one step of kStep: (the vector, its mode, the velocity after one step).
    struct Case
    {
        // Force and impulse are divided by the mass, the other two are not; force and acceleration
        // are scaled by the step, the other two are not. With mass 2 and amount 10, an impulse
        // gives 5 and a velocity change gives 10.
        PhysicsForceMode mode;
        float amount;
        float velocity;
    };
    const Case cases[] = {
        {kPhysicsForce, 10.0f, 10.0f / 2.0f * kStep},
        {kPhysicsAcceleration, 10.0f, 10.0f * kStep},
        {kPhysicsImpulse, 10.0f, 10.0f / 2.0f},
        {kPhysicsVelocityChange, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        // A new box for each mode, so that it starts at rest and velocities from the previous mode
        // don't add up.
        PhysicsActor* box = FloatingBox();
        box->AddForce(Vector3f(c.amount, 0.0f, 0.0f), c.mode);
        // The force row expects the gain of a full kStep, so half a step passed to Run has to come
        // out as one whole step.
        Run(kStep * 0.5f);
        EXPECT_NEAR(c.velocity, box->GetLinearVelocity().x, 1e-4f) << c.mode;
        box->AddTorque(Vector3f(0.0f, c.amount, 0.0f), c.mode);
        Run(kStep * 0.5f);
        // Just the direction is checked, since the amount for force and impulse also depends on
        // the box's inertia.
        EXPECT_GT(box->GetAngularVelocity().y, 0.0f) << c.mode;
        // All the boxes are made at the origin; one left behind would overlap the next and push
        // it.
        scene->ReleaseActor(*box);
    }
}

TEST_F(BulletKitActorTest, TheRotationIsKeptNormalizedAndAnInvalidOneRefused)
{
    PhysicsActor* box = FloatingBox();
    // 45 degrees about z, given at twice the unit length.
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f);
    // A quaternion holds half the angle: 22.5 degrees is 0.3926991 radians, so s is about 0.383
    // and c about 0.924. Doubled they have length 2, and normalizing must bring back s and c.
    box->SetGlobalOrientation(Quaternionf(0.0f, 0.0f, 2.0f * s, 2.0f * c));
    const Quaternionf r = box->GetGlobalOrientation();
    EXPECT_NEAR(0.0f, r.x, 1e-6f);
    EXPECT_NEAR(0.0f, r.y, 1e-6f);
    EXPECT_NEAR(s, r.z, 1e-6f);
    EXPECT_NEAR(c, r.w, 1e-6f);
    // A zero quaternion has no direction to normalize, and dividing by its length would fill the
    // pose with NAN.
    box->SetGlobalOrientation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    box->SetGlobalOrientation(Quaternionf(NAN, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(2u, stream.errors.size());
    EXPECT_NEAR(r.z, box->GetGlobalOrientation().z, 1e-6f);

    // A box turned 45 degrees about z stands on an edge: a ray down from above meets it higher.
    const PhysicsRay down{Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)};
    PhysicsRaycastHit hit;
    ASSERT_NE(nullptr, scene->RaycastClosestShape(down, kPhysicsAllShapes, hit, 0xFFFFFFFF, 100.0f, 0));
    // The edge is half a diagonal above the centre, 0.5 * sqrt(2) = 0.707, where an unturned box
    // would be met at 0.5. No step has run since the turn, so rays must see a new pose at once.
    EXPECT_NEAR(std::sqrt(0.5f), hit.worldImpact.y, 1e-3f);

    box->SetAngularVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(1.0f, box->GetAngularVelocity().y, 1e-6f);
}

TEST_F(BulletKitActorTest, ARestingBodyFallsAsleepAndWakesWhenPushed)
{
    // The ground's centre is half a unit down and its half height is 0.5, so its top lies at y = 0
    // and the box comes to rest with its centre at 0.5.
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f);
    PhysicsActor* box = Box(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    EXPECT_FALSE(box->IsSleeping());
    Run(5.0f);
    EXPECT_TRUE(box->IsSleeping()) << "at rest long enough";
    box->AddForce(Vector3f(0.0f, 5.0f, 0.0f), kPhysicsVelocityChange);
    // Checked before any step: AddForce itself has to wake the body, or the push would be lost on
    // a sleeping one.
    EXPECT_FALSE(box->IsSleeping());
    Run(kStep);
    EXPECT_GT(box->GetGlobalPosition().y, 0.55f);

    box->PutToSleep();
    EXPECT_TRUE(box->IsSleeping());
    const float y = box->GetGlobalPosition().y;
    Run(0.5f);
    // Compared exactly, because a sleeping body is not moved at all; even one step of gravity
    // would change the value.
    EXPECT_EQ(y, box->GetGlobalPosition().y) << "a sleeping body stays where it is, even in the air";
    box->WakeUp();
    Run(0.5f);
    // Holds only if sleep cleared the upward velocity from the push. At about 5 units a second and
    // earth-like gravity, the box would otherwise be more than a unit higher after half a second.
    EXPECT_LT(box->GetGlobalPosition().y, y);
}

TEST_F(BulletKitActorTest, ShapesAddedToAnActorMoveWithItAndCanBeReleased)
{
    Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f);
    PhysicsActor* body = Box(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    PhysicsShapeDesc side;
    side.type = kPhysicsShapeSphere;
    side.dimensions = Vector3f(0.5f, 0.0f, 0.0f);
    // Relative to the actor: the sphere hangs 2 units to the side at the same height. Its radius
    // equals the box's half height, so both shapes touch the ground together and the body stays
    // level.
    side.localPosition = Vector3f(2.0f, 0.0f, 0.0f);
    side.group = 3;
    PhysicsShape* added = body->CreateShape(side);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(body, &added->GetActor());
    EXPECT_EQ(2, body->GetShapeCount());
    EXPECT_EQ(3, added->GetGroup());

    Run(3.0f);
    const PhysicsRay down{Vector3f(2.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)};
    PhysicsRaycastHit hit;
    // The last group argument is a mask of bits, so group 3 is asked for as 1 << 3. The static
    // ground under the ray is left out by the dynamic filter.
    EXPECT_EQ(added, scene->RaycastClosestShape(down, kPhysicsDynamicShapes, hit, 1u << 3, 100.0f, 0));
    EXPECT_NEAR(0.5f, body->GetGlobalPosition().y, 0.06f) << "the body with both shapes rests on the ground";

    // The pointer in added is dead after this call and must not be used again; the same ray now
    // finds nothing at x = 2.
    body->ReleaseShape(*added);
    EXPECT_EQ(1, body->GetShapeCount());
    EXPECT_EQ(nullptr, scene->RaycastClosestShape(down, kPhysicsDynamicShapes, hit, 1u << 3, 100.0f, 0));

    PhysicsShapeDesc mesh;
    mesh.type = kPhysicsShapeTriangleMesh;
    EXPECT_EQ(nullptr, body->CreateShape(mesh)) << "no triangle meshes on dynamic actors";
    PhysicsShapeDesc endless;
    endless.dimensions = Vector3f(INFINITY, 1.0f, 1.0f);
    EXPECT_EQ(nullptr, body->CreateShape(endless));
    PhysicsShapeDesc inverted;
    inverted.dimensions = Vector3f(1.0f, -1.0f, 1.0f);
    EXPECT_EQ(nullptr, body->CreateShape(inverted));
    // One error for each of the three refused shapes, and none of them may leave a half-added
    // shape on the body.
    EXPECT_EQ(3u, stream.errors.size());
    EXPECT_EQ(1, body->GetShapeCount());
}

// A box without depth, as the interface fits to its widgets, is a shape rays meet from both sides.
TEST_F(BulletKitActorTest, AFlatBoxIsAShapeThatRaysHit)
{
    PhysicsActor* flat = Box(Vector3f(0.0f, 0.0f, 2.0f), Vector3f(1.0f, 0.5f, 0.0f), 0.0f);
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ(1, flat->GetShapeCount());
    // A half extent of zero is accepted without an error, unlike the negative and infinite ones
    // refused above.
    EXPECT_TRUE(stream.errors.empty());
    PhysicsRaycastHit hit;
    const PhysicsRay forward{Vector3f(0.5f, 0.25f, -5.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    ASSERT_NE(nullptr, scene->RaycastClosestShape(forward, kPhysicsAllShapes, hit, 0xFFFFFFFFu, 100.0f, 0));
    // From z = -5 to the box at z = 2 is 7, and the ray back from z = 9 is 7 as well. Any
    // thickness added to the flat side would shorten both distances.
    EXPECT_NEAR(7.0f, hit.distance, 1e-3f);
    const PhysicsRay back{Vector3f(0.5f, 0.25f, 9.0f), Vector3f(0.0f, 0.0f, -1.0f)};
    ASSERT_NE(nullptr, scene->RaycastClosestShape(back, kPhysicsAllShapes, hit, 0xFFFFFFFFu, 100.0f, 0));
    EXPECT_NEAR(7.0f, hit.distance, 1e-3f);
    const PhysicsRay beside{Vector3f(1.5f, 0.25f, -5.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    // The box reaches to x = 1, so a ray at 1.5 must miss; being flat must not make it an endless
    // plane.
    EXPECT_EQ(nullptr, scene->RaycastClosestShape(beside, kPhysicsAllShapes, hit, 0xFFFFFFFFu, 100.0f, 0));
}
