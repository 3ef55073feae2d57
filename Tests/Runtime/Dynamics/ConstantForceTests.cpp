// The constant force: its format, its fixed-step forces on the recording kit and on Bullet.
#include <string>
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Adds a T to the transform's game object and resets it, so the tests start from default values.
// The class ID comes from T, so the cast fits the object made.
template<class T> T& Add(Transform* transform)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

// m_GameObject, m_Enabled (aligned), m_Force, m_RelativeForce, m_Torque, m_RelativeTorque.
const char* const kConstantForceBytes = "00 00 00 00  00 00 00 00  01 00 00 00"
                                        " 00 00 80 3F  00 00 00 40  00 00 40 40"    // (1, 2, 3)
                                        " 00 00 00 00  00 00 80 BF  00 00 00 00"    // (0, -1, 0)
                                        " 00 00 00 3F  00 00 00 00  00 00 00 00"    // (0.5, 0, 0)
                                        " 00 00 00 00  00 00 00 00  00 00 20 41";   // (0, 0, 10)
}

TEST_F(PhysicsManagerTest, AConstantForceWritesAndReadsItsFourVectors)
{
    ConstantForce* force = static_cast<ConstantForce*>(objects.Produce(ConstantForce::GetClassIDStatic()));
    force->Reset();
    force->SetForce(Vector3f(1.0f, 2.0f, 3.0f));
    force->SetRelativeForce(Vector3f(0.0f, -1.0f, 0.0f));
    force->SetTorque(Vector3f(0.5f, 0.0f, 0.0f));
    force->SetRelativeTorque(Vector3f(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(Hex(kConstantForceBytes), WriteObjectBytes(*force));

    ConstantForce* read = static_cast<ConstantForce*>(objects.Produce(ConstantForce::GetClassIDStatic()));
    // Sixty bytes: twelve for the reference and the aligned flag, then four vectors of twelve.
    EXPECT_EQ(Hex(kConstantForceBytes).size(), ReadObjectBytes(*read, kConstantForceBytes));
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), read->GetRelativeForce());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 10.0f), read->GetRelativeTorque());
}

TEST_F(PhysicsManagerTest, AConstantForceAppliesAllFourVectorsEachStepAndNoneToAKinematicBody)
{
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("pushed");
    // Turned a quarter about y: local x is world -z.
    transform->SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    Rigidbody& body = Add<Rigidbody>(transform);
    ConstantForce& force = Add<ConstantForce>(transform);
    // The other three vectors keep the zeros of Reset, yet a step still makes four calls: force,
    // relative force, torque, relative torque.
    force.SetRelativeForce(Vector3f(1.0f, 0.0f, 0.0f));
    kit.ClearLog();
    force.FixedUpdate();
    const std::vector<std::string> calls = kit.Calls("scene2.actor.add");
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("scene2.actor.addForce 0 0 0 0", calls[0]) << "zero vectors are applied too";
    // Finding the text at position 0 means that the line begins with it. The numbers are left out
    // because the turned vector, about (0, 0, -1), carries rounding from the quaternion.
    EXPECT_EQ(0u, calls[1].find("scene2.actor.addForce ")) << calls[1];
    EXPECT_EQ(0u, calls[2].find("scene2.actor.addTorque 0 0 0 0"));
    EXPECT_EQ(0u, calls[3].find("scene2.actor.addTorque "));

    // The prefix "scene2.actor.add" covers forces and torques alike, so the empty result below
    // rules out both.
    body.SetIsKinematic(true);
    kit.ClearLog();
    force.FixedUpdate();
    EXPECT_TRUE(kit.Calls("scene2.actor.add").empty());
}

TEST_F(PhysicsManagerTest, AConstantForceAgainstGravityKeepsTheVerticalVelocityOnBullet)
{
    // A null backend leaves the recording kit out and runs the test on Bullet. It has to be set
    // before StartKit.
    SetPhysicsKitBackend(nullptr);
    StartKit();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("lifted");
    Add<BoxCollider>(transform);
    Rigidbody& body = Add<Rigidbody>(transform);
    ConstantForce& force = Add<ConstantForce>(transform);
    // An upward force that balances gravity on this body, so the starting speed of 1 should last.
    force.SetForce(Vector3f(0.0f, 9.81f, 0.0f));
    body.SetVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 25; i++)
    {
        // A force acts for one step, so it is given again before each Simulate, as the fixed step
        // would do.
        force.FixedUpdate();
        GetPhysicsManagerInterface().Simulate();
    }
    EXPECT_NEAR(1.0f, body.GetVelocity().y, 1e-4f);
    // Moving 0.5 at speed 1 in 25 steps means steps of 0.02 seconds.
    EXPECT_NEAR(0.5f, transform->GetPosition().y, 1e-3f);
    for (int i = 0; i < 25; i++)
        GetPhysicsManagerInterface().Simulate();
    // Half a second of free fall takes about 4.9 off the speed of 1, giving roughly -3.9, well
    // below the bound.
    EXPECT_LT(body.GetVelocity().y, -3.0f) << "without it the body falls";
}
