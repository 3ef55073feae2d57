// Joints in the Bullet kit: hinge limits, and joints that break under their break force.
#include <cmath>
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// Keeps what a break reported, for the test to look at after the step.
class BreakRecorder : public PhysicsUserNotify
{
public:
    bool OnJointBreak(float impulse, PhysicsJoint& joint) override
    {
        impulses.push_back(impulse);
        // Read out during the callback, because agreeing to the break lets the scene release the
        // joint.
        userData = joint.GetUserData();
        // True agrees to the release; the test then finds no joint left in the scene.
        return true;
    }
    void OnWake(PhysicsActor**, uint32_t) override {}
    void OnSleep(PhysicsActor**, uint32_t) override {}
    std::vector<float> impulses;
    void* userData = nullptr;
};

// A body at (1, 0, 0) hinged to the world at the origin about Z: gravity swings it down.
template<class Desc> void HingeToWorld(Desc& desc, PhysicsActor* body)
{
    // The second actor is left unset, which stands for the world, so the second anchor is in world
    // coordinates. The first anchor is in the body's frame: (-1, 0, 0) from a body at (1, 0, 0) is
    // the origin.
    desc.actors[0] = body;
    desc.localAnchor[0] = Vector3f(-1, 0, 0);
    desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 0, 1);
    desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
}

// Zero at the start, -pi/2 when hanging straight down. Measured from the Z axis, so it fits both
// hinges whatever their z.
float Angle(PhysicsActor* body) { return std::atan2(body->GetGlobalPosition().y, body->GetGlobalPosition().x); }
}

TEST_F(BulletKitTest, AHingeSwingsAboutItsAxisAndStopsAtItsLimits)
{
    PhysicsActor* free = Box(Vector3f(1, 0, 0), Vector3f(0.1f, 0.1f, 0.1f), 1.0f);
    PhysicsRevoluteJointDesc freeDesc;
    HingeToWorld(freeDesc, free);
    ASSERT_NE(nullptr, scene->CreateJoint(freeDesc));

    PhysicsActor* limited = Box(Vector3f(1, 0, 5), Vector3f(0.1f, 0.1f, 0.1f), 1.0f);
    PhysicsRevoluteJointDesc desc;
    HingeToWorld(desc, limited);
    // Moves the world anchor along to z = 5, level with this body, so that the two hinges swing
    // well apart.
    desc.localAnchor[1] = Vector3f(0, 0, 5);
    desc.limitLow.value = -0.5f;
    desc.limitHigh.value = 0.5f;
    desc.flags = kPhysicsRevoluteLimitEnabled;
    PhysicsJoint* joint = scene->CreateJoint(desc);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(2u, scene->GetJointCount());

    // A free pendulum swings on past the bottom, so the lowest angle over the 2 s is kept instead
    // of the last one.
    float lowest = 0.0f;
    for (int step = 0; step < 100; step++)
    {
        Run(kStep);
        lowest = std::min(lowest, Angle(free));
        EXPECT_NEAR(1.0f, std::hypot(free->GetGlobalPosition().x, free->GetGlobalPosition().y), 0.02f) << "kept at the anchor's distance";
        EXPECT_NEAR(0.0f, free->GetGlobalPosition().z, 0.02f);
    }
    EXPECT_LT(lowest, -1.4f) << "swung down freely";
    // Gravity turns the body towards negative angles, so it ends at the low limit.
    EXPECT_NEAR(-0.5f, Angle(limited), 0.05f) << "held at a limit";

    PhysicsRevoluteJointDesc saved;
    joint->SaveToDesc(saved);
    EXPECT_EQ(kPhysicsRevoluteLimitEnabled, saved.flags);
    EXPECT_EQ(0.5f, saved.limitHigh.value);
}

TEST_F(BulletKitTest, AJointLoadedAboveItsBreakForceBreaksAndIsReleasedWhenTheNotifyAgrees)
{
    BreakRecorder recorder;
    scene->SetUserNotify(&recorder);
    // The body starts at the full distance of 1 from the world's origin, so the joint carries its
    // weight of 9.81 N without a jerk.
    PhysicsActor* hanging = Box(Vector3f(0, -1, 0), Vector3f(0.1f, 0.1f, 0.1f), 1.0f);
    PhysicsDistanceJointDesc desc;
    desc.actors[0] = hanging;
    desc.maxDistance = 1.0f;
    desc.flags = kPhysicsDistanceMaxEnabled | kPhysicsDistanceMinEnabled;
    desc.maxForce = 100.0f;
    int tag = 0;
    desc.userData = &tag;
    ASSERT_NE(nullptr, scene->CreateJoint(desc));
    Run(0.5f);
    EXPECT_TRUE(recorder.impulses.empty()) << "its weight is below the limit";
    EXPECT_NEAR(-1.0f, hanging->GetGlobalPosition().y, 0.05f) << "held at the maximum distance";

    // Twenty times the break force, so the joint cannot hold whatever the weight adds.
    hanging->AddForce(Vector3f(0, -2000, 0), kPhysicsForce);
    Run(kStep);
    Run(kStep);
    ASSERT_EQ(1u, recorder.impulses.size());
    EXPECT_GT(recorder.impulses[0], 100.0f);
    EXPECT_EQ(&tag, recorder.userData);
    EXPECT_EQ(0u, scene->GetJointCount());
    // The 2000 N have already given the body speed, so the test compares the gain in velocity, not
    // the velocity itself.
    const float before = hanging->GetLinearVelocity().y;
    // The expected gain of 4.905 m/s is 25 steps of fall. One step more or less is 0.196 m/s, well
    // outside the tolerance.
    Run(0.5f - kStep / 2);
    EXPECT_NEAR(-9.81f * 0.5f, hanging->GetLinearVelocity().y - before, 0.05f) << "falls freely once the joint is gone";
    // The recorder is a local and the scene outlives the test body, so the scene must let go of it
    // here.
    scene->SetUserNotify(nullptr);
}
