// Hinge and spring joints against the recording kit: the descriptors they give, their frames,
// and breaking in the fixed step.
#include <cmath>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Adds a T to the transform's game object and resets it. For a joint the reset also places the
// anchor from the mesh bounds, so a mesh filter has to be there before the joint is added.
template<class T> T& Add(Transform* transform)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

// The forces of the breaks heard so far. It is a function's static because the message handler is
// a free function with no fixture to write to; SetUp clears it so that no test sees another's
// breaks.
std::vector<float>& HeardBreaks()
{
    static std::vector<float> heard;
    return heard;
}

// Reads the message data as a float, which must agree with the kMessageParameterFloat given at
// registration.
void RecordBreak(Object*, int, MessageData* data) { HeardBreaks().push_back(data->GetData<float>()); }

// Sphere colliders hear "OnJointBreak" in these tests.
class JointTest : public PhysicsManagerTest
{
protected:
    static void SetUpTestSuite()
    {
        PhysicsManagerTest::SetUpTestSuite();
        // The Bullet fixture below inherits this function, and GoogleTest calls it once for each
        // suite. The flag keeps the handler from being registered a second time in the same
        // process.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        Velta::GameObject::RegisterMessageHandler(SphereCollider::GetClassIDStatic(), kJointBreak, &RecordBreak, kMessageParameterFloat);
        // Comes after the registration, so that the new handler is among those set up.
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        StartKit();
        HeardBreaks().clear();
    }
    void TearDown() override
    {
        // The hook captures a test's local variables by reference. It is dropped here as well as
        // in the test, since a failed ASSERT leaves the test early.
        kit.onSimulate = nullptr;
        PhysicsManagerTest::TearDown();
    }
    // Makes a game object with a body and then a joint on it, and wakes the joint so that the kit
    // has its descriptor. With no connected body set, the joint is tied to the world.
    template<class T> T& JointOnBody(const char* name)
    {
        Transform* transform = hierarchy.Make(name);
        Add<Rigidbody>(transform);
        T& joint = Add<T>(transform);
        joint.AwakeAfterLoad(0);
        return joint;
    }

    HierarchyScope hierarchy;
};
}

TEST_F(JointTest, HingeLimitsReachTheKitInRadiansInOrderWithTheirBounces)
{
    Velta::HingeJoint& hinge = JointOnBody<Velta::HingeJoint>("hinge");
    // The limits are given the wrong way round on purpose: min 90 is above max -30. The kit must
    // get -30 degrees, or -0.5236 radians, as the low limit with the bounce 0.75 that belongs to
    // it, and 90 degrees, or 1.5708, as the high limit with 0.25.
    hinge.Limits().min = 90.0f;
    hinge.Limits().minBounce = 0.25f;
    hinge.Limits().max = -30.0f;
    hinge.Limits().maxBounce = 0.75f;
    hinge.Motor().targetVelocity = 180.0f;
    hinge.SetUseLimits(true);
    hinge.SetUseMotor(true);
    // Limits() and Motor() hand out references, so writing through them changes the fields alone.
    // Create builds a descriptor from the fields, and the newest one is at the back.
    hinge.Create();
    const PhysicsRevoluteJointDesc& desc = kit.revoluteDescs.back();
    EXPECT_NEAR(-0.5236f, desc.limitLow.value, 1e-4f);
    EXPECT_EQ(0.75f, desc.limitLow.restitution);
    EXPECT_NEAR(1.5708f, desc.limitHigh.value, 1e-4f);
    EXPECT_EQ(0.25f, desc.limitHigh.restitution);
    // The motor speed is converted too: 180 degrees a second is pi radians a second.
    EXPECT_FLOAT_EQ(3.1415927f, desc.motor.velTarget);
    EXPECT_EQ(kPhysicsRevoluteLimitEnabled | kPhysicsRevoluteMotorEnabled, desc.flags);
    EXPECT_EQ(kPhysicsMaxFloat, desc.maxForce) << "an infinite break force never breaks";
    EXPECT_EQ(kPhysicsMaxFloat, desc.maxTorque);
    EXPECT_EQ(&hinge, desc.userData);
    ASSERT_NE(nullptr, desc.actors[0]);
    EXPECT_EQ(nullptr, desc.actors[1]) << "joined to the world";
}

TEST_F(JointTest, SpringDistancesReachTheKitInOrderWhateverTheirFieldsSay)
{
    Velta::SpringJoint& spring = JointOnBody<Velta::SpringJoint>("spring");
    // A copy, taken again after each change, because a change gives the kit another descriptor and
    // the back then holds a different one. These first values are the defaults.
    PhysicsDistanceJointDesc desc = kit.distanceDescs.back();
    EXPECT_EQ(0.5f, desc.maxDistance);
    EXPECT_EQ(0.0f, desc.minDistance);
    EXPECT_EQ(2.0f, desc.spring.spring);
    EXPECT_EQ(0.2f, desc.spring.damper);
    EXPECT_EQ(kPhysicsDistanceMinEnabled | kPhysicsDistanceMaxEnabled | kPhysicsDistanceSpringEnabled, desc.flags);

    // After both calls the fields say minimum 1 and maximum 0. The kit gets them in order, 0 to 1,
    // and gets the same when Create builds the joint anew.
    spring.SetMinDistance(1.0f);
    spring.SetMaxDistance(0.0f);
    desc = kit.distanceDescs.back();
    EXPECT_EQ(1.0f, desc.maxDistance);
    EXPECT_EQ(0.0f, desc.minDistance);
    spring.Create();
    desc = kit.distanceDescs.back();
    EXPECT_EQ(1.0f, desc.maxDistance);
    EXPECT_EQ(0.0f, desc.minDistance) << "never a minimum above the maximum";
    // The setter reaches the kit by itself, with no Create after it.
    spring.SetDamper(0.5f);
    EXPECT_EQ(0.5f, kit.distanceDescs.back().spring.damper);
}

TEST_F(JointTest, TheFramesAreTheAnchorAndAxisInEachBodysFrameAndTheWorlds)
{
    Transform* own = hierarchy.Make("own");
    own->SetLocalPosition(Vector3f(1, 2, 3));
    own->SetLocalScale(Vector3f(2, 2, 2));
    Add<Rigidbody>(own);
    Transform* other = hierarchy.Make("other");
    other->SetLocalPosition(Vector3f(1, 0, 0));
    Rigidbody& otherBody = Add<Rigidbody>(other);
    Velta::HingeJoint& hinge = Add<Velta::HingeJoint>(own);
    hinge.SetAnchor(Vector3f(0, 1, 0));
    hinge.SetAxis(Vector3f(0, 0, 2));
    hinge.SetConnectedBody(&otherBody);
    // The anchor (0, 1, 0) at scale 2 and position (1, 2, 3) is (1, 4, 3) in the world. Seen from
    // the own body without scale that is (0, 2, 0), and from the other body at (1, 0, 0) it is (0,
    // 4, 3).
    const PhysicsRevoluteJointDesc& desc = kit.revoluteDescs.back();
    EXPECT_EQ(Vector3f(0, 2, 0), desc.localAnchor[0]) << "scaled into world space, then back without scale";
    EXPECT_EQ(Vector3f(0, 4, 3), desc.localAnchor[1]);
    // The axis (0, 0, 2) is made a unit. The normal is (0, -1, 0) x (0, 0, 2) = (-2, 0, 0), made a
    // unit as well.
    EXPECT_EQ(Vector3f(0, 0, 1), desc.localAxis[0]);
    EXPECT_EQ(Vector3f(-1, 0, 0), desc.localNormal[0]) << "(-anchor) x axis, made a unit";
    EXPECT_EQ(otherBody.GetActor(), desc.actors[1]);

    // A later anchor reaches the kit joint through a save and a load; an inactive one only stores it.
    hinge.SetAnchor(Vector3f(0, 0, 0));
    // Asks for the newest descriptor again, as desc refers to the one from before this change.
    EXPECT_EQ(Vector3f(0, 0, 0), kit.revoluteDescs.back().localAnchor[0]);
    own->GetGameObject().Deactivate(0);
    // The number of descriptors before the change. An inactive joint must not add to it.
    const size_t loads = kit.revoluteDescs.size();
    hinge.SetAnchor(Vector3f(5, 5, 5));
    EXPECT_EQ(loads, kit.revoluteDescs.size());
    EXPECT_EQ(Vector3f(5, 5, 5), hinge.GetAnchor());
}

TEST_F(JointTest, ResetPutsTheAnchorAtTheTopCentreOfTheMeshBounds)
{
    Transform* transform = hierarchy.Make("fitted");
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    // Centre (3, 0.5, 0) and extent (1, 1, 1), so the top is at 0.5 + 1 = 1.5. The anchor takes
    // that height, while its x stays 0 although the centre is at 3.
    mesh->SetBounds(AABB(Vector3f(3, 0.5f, 0), Vector3f(1, 1, 1)));
    // The mesh has to be in place before the joint is added, because the reset inside Add reads
    // its bounds.
    Add<MeshFilter>(transform).SetSharedMesh(PPtr<Mesh>(mesh));
    Add<Rigidbody>(transform);
    Velta::SpringJoint& spring = Add<Velta::SpringJoint>(transform);
    EXPECT_EQ(Vector3f(0, 1.5f, 0), spring.GetAnchor());
    EXPECT_EQ(Vector3f(1, 0, 0), spring.GetAxis());
    EXPECT_EQ(0.5f, spring.GetMaxDistance());
}

TEST_F(JointTest, ABrokenJointHearsOnJointBreakAndIsGoneInTheSameStep)
{
    Transform* transform = hierarchy.Make("breaking");
    Add<SphereCollider>(transform);
    Add<Rigidbody>(transform);
    Velta::HingeJoint& hinge = Add<Velta::HingeJoint>(transform);
    hinge.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, hinge.GetKitJoint());
    // The ID and the kit joint are kept now, because the component is destroyed during the step
    // and can then be looked up by ID alone.
    const SInt32 id = hinge.GetInstanceID();
    PhysicsJoint* kitJoint = hinge.GetKitJoint();
    PhysicsManager::SetupCallbacks();
    // Breaks the joint from inside the simulation, as the kit would. The break is reported, the
    // message sent and the component destroyed before Simulate returns.
    kit.onSimulate = [&](PhysicsScene& scene) { kit.BreakJoint(scene, *kitJoint, 7.5f); };
    GetPhysicsManagerInterface().Simulate();
    EXPECT_EQ(std::vector<float>{7.5f}, HeardBreaks());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
    // The kit has already let go of the broken joint, so destroying the component must not release
    // it a second time.
    EXPECT_EQ(1u, kit.Calls("scene2.releaseJoint").size()) << "released once, by the kit";
    HeardBreaks().clear();
    // The hook would break a joint that no longer exists, so it goes before the second step.
    kit.onSimulate = nullptr;
    GetPhysicsManagerInterface().Simulate();
    EXPECT_TRUE(HeardBreaks().empty()) << "never reported again";
}

TEST_F(JointTest, ABrokenJointOnAnInactiveObjectGoesWithoutTheMessage)
{
    Transform* transform = hierarchy.Make("inactive");
    Add<SphereCollider>(transform);
    Add<Rigidbody>(transform);
    Velta::SpringJoint& spring = Add<Velta::SpringJoint>(transform);
    const SInt32 id = spring.GetInstanceID();
    // The break waits in the queue until DispatchQueuedEvents. The object is made inactive in
    // between, so its state at dispatch decides whether the message is sent, and the joint is
    // destroyed either way.
    PhysicsManager::QueueJointBreak(3.0f, spring);
    transform->GetGameObject().Deactivate(0);
    PhysicsManager::DispatchQueuedEvents();
    EXPECT_TRUE(HeardBreaks().empty());
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
}

namespace
{
// Runs the joint tests on Bullet. Its SetUp does not call the one it overrides, which would start
// the kit before the backend is changed, so it clears the heard breaks itself. The handler
// registration and TearDown are inherited.
class JointOnBulletTest : public JointTest
{
protected:
    void SetUp() override
    {
        SetPhysicsKitBackend(nullptr);
        StartKit();
        HeardBreaks().clear();
    }
};
}

TEST_F(JointOnBulletTest, AHingeLoadedPastItsBreakForceBreaksInTheStepAndItsComponentGoes)
{
    PhysicsManager::GetScene()->SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    PhysicsManager::SetupCallbacks();
    Transform* transform = hierarchy.Make("hanging");
    transform->SetLocalPosition(Vector3f(0, -1, 0));
    Add<SphereCollider>(transform);
    Rigidbody& body = Add<Rigidbody>(transform);
    body.AwakeAfterLoad(0);
    Velta::HingeJoint& hinge = Add<Velta::HingeJoint>(transform);
    // One unit above a body at y -1 puts the anchor at the world's origin, and with no connected
    // body the sphere hangs from that fixed point.
    hinge.SetAnchor(Vector3f(0, 1, 0));
    hinge.SetBreakForce(1.0f);   // below the body's weight
    hinge.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, hinge.GetKitJoint());
    const SInt32 id = hinge.GetInstanceID();
    // Stops at the first break heard, and after five steps at the latest, so a joint that holds
    // fails the test instead of looping on.
    for (int step = 0; step < 5 && HeardBreaks().empty(); step++)
        GetPhysicsManagerInterface().Simulate();
    ASSERT_EQ(1u, HeardBreaks().size());
    // The message carries the force that broke the joint, which must lie above the limit of 1.
    EXPECT_GT(HeardBreaks()[0], 1.0f);
    EXPECT_EQ(nullptr, LookupObjectByInstanceID(id));
    EXPECT_EQ(0u, PhysicsManager::GetScene()->GetJointCount());
}

TEST_F(JointTest, TheStoredFormsAreTheHeadTheJointsOwnFieldsAndTheBreakLimits)
{
    Velta::SpringJoint& spring = *static_cast<Velta::SpringJoint*>(objects.Produce(Velta::SpringJoint::GetClassIDStatic()));
    // A spring joint stores no axis: the anchor is followed directly by the spring's own fields.
    // Infinity is stored as the float 0x7F800000, bytes 00 00 80 7F.
    const std::string springBytes = "00 00 00 00  00 00 00 00"                 // m_GameObject: none
                                    " 00 00 00 00  00 00 00 00"                // m_ConnectedBody: none
                                    " 00 00 00 00  00 00 80 3F  00 00 00 00"   // m_Anchor (0, 1, 0)
                                    " 00 00 A0 40  00 00 00 3F"                // m_Spring 5, m_Damper 0.5
                                    " 00 00 80 3F  00 00 00 40"                // m_MinDistance 1, m_MaxDistance 2
                                    " 00 00 80 7F  00 00 20 41";               // m_BreakForce infinity, m_BreakTorque 10
    EXPECT_EQ(Hex(springBytes.c_str()).size(), ReadObjectBytes(spring, springBytes));
    EXPECT_EQ(Vector3f(0, 1, 0), spring.GetAnchor());
    EXPECT_EQ(5.0f, spring.GetSpring());
    EXPECT_EQ(2.0f, spring.GetMaxDistance());
    EXPECT_TRUE(std::isinf(spring.GetBreakForce()));
    EXPECT_EQ(10.0f, spring.GetBreakTorque());
    // Writing gives back the same 52 bytes, so reading lost nothing, the infinite break force
    // included.
    EXPECT_EQ(Hex(springBytes.c_str()), WriteObjectBytes(spring));

    Velta::HingeJoint& hinge = *static_cast<Velta::HingeJoint*>(objects.Produce(Velta::HingeJoint::GetClassIDStatic()));
    hinge.SetUseMotor(true);
    hinge.Motor().freeSpin = 1;
    hinge.Limits().min = -30.0f;
    hinge.Limits().maxBounce = 0.5f;
    // Fields not set above show their defaults, such as the axis (1, 0, 0) and the two infinite
    // break limits at the end. Each of the three flags takes four bytes because of the alignment.
    const std::string hingeBytes = "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00"    // m_GameObject, m_ConnectedBody
                                   " 00 00 00 00  00 00 00 00  00 00 00 00"                // m_Anchor
                                   " 00 00 80 3F  00 00 00 00  00 00 00 00"                // m_Axis (1, 0, 0)
                                   " 00 00 00 00"                                          // m_UseSpring, aligned
                                   " 00 00 00 00  00 00 00 00  00 00 00 00"                // m_Spring
                                   " 01 00 00 00"                                          // m_UseMotor
                                   " 00 00 00 00  00 00 00 00  01 00 00 00"                // m_Motor, freeSpin 1
                                   " 00 00 00 00"                                          // m_UseLimits
                                   " 00 00 F0 C1  00 00 00 00  00 00 00 00  00 00 00 3F"   // min, max, minBounce, maxBounce
                                   " 00 00 80 7F  00 00 80 7F";
    EXPECT_EQ(Hex(hingeBytes.c_str()), WriteObjectBytes(hinge));
}
