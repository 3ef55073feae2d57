// Rigidbodies: stored settings, mass, freeze bits and collision detection modes.
#include <cmath>
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Reset runs here so that the tests start from the defaults which ABodyWritesItsSettingsInOrder
// spells out, such as mass 1 and angular drag 0.05. The body is made through the caller's
// ObjectScope, so the tests don't delete it themselves.
Rigidbody& MakeBody(ObjectScope& objects)
{
    Rigidbody* body = static_cast<Rigidbody*>(objects.Produce(Rigidbody::GetClassIDStatic()));
    body->Reset();
    return *body;
}

// Takes the mass as four hex bytes, low byte first: 4.0f is 0x40800000 and is passed as "00 00 80
// 40". The settings checked after the read differ from the defaults, so a field that was skipped
// shows up.
std::string BodyBytes(const char* mass)
{
    return std::string("00 00 00 00  00 00 00 00 ") + mass +   // m_GameObject, m_Mass
           " 00 00 00 3F  00 00 80 3E"                         // m_Drag 0.5, m_AngularDrag 0.25
           " 00 01 02 00"                                      // no gravity, kinematic, extrapolate, aligned
           " FF 00 00 00  01 00 00 00";                        // m_Constraints 0xFF, m_CollisionDetection 1
}
}

TEST_F(PhysicsManagerTest, ABodyWritesItsSettingsInOrder)
{
    Rigidbody& body = MakeBody(objects);
    EXPECT_EQ(Hex("00 00 00 00  00 00 00 00"
                  " 00 00 80 3F  00 00 00 00  CD CC 4C 3D"   // mass 1, drag 0, angular drag 0.05
                  " 01 00 00 00"                              // gravity, not kinematic, no interpolation
                  " 00 00 00 00  00 00 00 00"),
              WriteObjectBytes(body));
}

TEST_F(PhysicsManagerTest, ABodyReadsItsSettingsAndKeepsAPositiveMass)
{
    // NaN has its own row because comparisons with it are false: a test like mass <= 0 would let
    // it through.
    const std::pair<const char*, float> masses[] = {
        {"00 00 80 40", 4.0f},                 // 4 stays
        {"00 00 00 00", kRigidbodyMinMass},    // 0
        {"00 00 80 BF", kRigidbodyMinMass},    // -1
        {"00 00 C0 7F", kRigidbodyMinMass},    // NaN
    };
    for (const auto& [bytes, mass] : masses)
    {
        Rigidbody& body = MakeBody(objects);
        const std::string fixture = BodyBytes(bytes);
        // The read has to use up the whole fixture, 32 bytes, so a field of the wrong width fails
        // here.
        EXPECT_EQ(Hex(fixture.c_str()).size(), ReadObjectBytes(body, fixture));
        body.CheckConsistency();
        EXPECT_EQ(mass, body.GetMass()) << bytes;
        EXPECT_EQ(0.5f, body.GetDrag());
        EXPECT_EQ(0.25f, body.GetAngularDrag());
        EXPECT_FALSE(body.GetUseGravity());
        EXPECT_TRUE(body.IsKinematic());
        EXPECT_EQ(2, body.GetInterpolation());
        EXPECT_EQ(1, body.GetCollisionDetectionMode());
    }
}

TEST_F(PhysicsManagerTest, OnlyTheFreezeBitsOfTheConstraintsAreKept)
{
    Rigidbody& body = MakeBody(objects);
    body.SetConstraints(0xFF);
    // Bits 0 and 7 are dropped: 0xFF & 0x7E = 0x7E.
    EXPECT_EQ(0x7E, body.GetConstraints());
    body.SetConstraints(kRigidbodyFreezePositionX);
    body.SetFreezeRotation(true);
    // Freezing the rotation adds the bits 0x70 and leaves the position bit alone: 0x02 | 0x70 =
    // 0x72. Unfreezing takes the same bits out again.
    EXPECT_EQ(0x72, body.GetConstraints());
    body.SetFreezeRotation(false);
    EXPECT_EQ(0x02, body.GetConstraints());
}

TEST_F(PhysicsManagerTest, AnUnchangedCollisionDetectionModeChangesNothing)
{
    Rigidbody& body = MakeBody(objects);
    body.SetCollisionDetectionMode(2);
    EXPECT_EQ(2, body.GetCollisionDetectionMode());
    // The applied mode has to follow the stored one even though this body has no actor.
    EXPECT_EQ(2, body.GetAppliedCollisionDetectionMode());
    body.Reset();
    EXPECT_EQ(0, body.GetCollisionDetectionMode());
    EXPECT_EQ(0, body.GetAppliedCollisionDetectionMode()) << "without an actor the reset goes straight into the fields";
}
