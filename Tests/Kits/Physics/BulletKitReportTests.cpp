// The Bullet backend's body flags, drag and wake counter, and the trigger and contact reports it
// makes by comparing steps.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Tests/Kits/Physics/BulletKitTestSupport.h"

namespace
{
// A copy of one contact callback that can be read after the step. The actor pointers are kept as
// they are and must not be followed once the actor is released.
struct RecordedContact
{
    PhysicsActor* actors[2];
    uint32_t events;
    Vector3f normalForce;
    std::vector<PhysicsContactPoint> points;
};

class ContactRecorder : public PhysicsContactReport
{
public:
    void OnContactNotify(PhysicsContactPair& pair, uint32_t events) override
    {
        RecordedContact contact{{pair.actors[0], pair.actors[1]}, events, pair.sumNormalForce, {}};
        // The points are copied, so the record does not depend on how long the pair's array lives.
        // A pair that has ended comes with none and leaves the vector empty.
        contact.points.assign(pair.points, pair.points + pair.pointCount);
        reports.push_back(contact);
    }
    std::vector<RecordedContact> reports;
};

class TriggerRecorder : public PhysicsTriggerReport
{
public:
    void OnTrigger(PhysicsShape& trigger, PhysicsShape& other, uint32_t status) override
    {
        // Tests for any bit of the mask, not for all of it, since a trigger may ask for enter
        // alone.
        EXPECT_NE(0u, trigger.GetFlags() & kPhysicsShapeFlagTrigger);
        EXPECT_EQ(0u, other.GetFlags() & kPhysicsShapeFlagTrigger);
        statuses.push_back(status);
    }
    std::vector<uint32_t> statuses;
};

class BulletKitReportTest : public BulletKitTest
{
protected:
    void SetUp() override
    {
        BulletKitTest::SetUp();
        // Set after the base class has made the scene. The recorders are members, so they are
        // still alive while TearDown takes the scene apart.
        scene->SetUserContactReport(&contacts);
        scene->SetUserTriggerReport(&triggers);
    }
    // Static, 10 x 10 wide, with its top face at y = 0, so a resting box has its centre at its own
    // half height.
    PhysicsActor* Ground() { return Box(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(5.0f, 0.5f, 5.0f), 0.0f); }
    // The statuses of the trigger reports with repeats folded: "1 4 2" for enter, stays, leave.
    std::string FoldedStatuses() const
    {
        // Folds neighbouring repeats only: 1 4 4 4 2 becomes "1 4 2", while 1 2 1 2 stays as it is
        // and would show a flickering touch. The number of stays depends on the step count, which
        // the tests need not know.
        std::string folded;
        for (size_t i = 0; i < triggers.statuses.size(); i++)
            if (i == 0 || triggers.statuses[i] != triggers.statuses[i - 1])
                folded += (folded.empty() ? "" : " ") + std::to_string(triggers.statuses[i]);
        return folded;
    }

    ContactRecorder contacts;
    TriggerRecorder triggers;
};
}

TEST_F(BulletKitReportTest, BodyFlagsTurnOffGravityFreezeAxesAndMakeAKinematicBody)
{
    PhysicsActor* floating = Box(Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    floating->RaiseBodyFlag(kPhysicsBodyDisableGravity | kPhysicsBodyFrozenPositionX);
    EXPECT_EQ(kPhysicsBodyDisableGravity | kPhysicsBodyFrozenPositionX, floating->GetBodyFlags());
    // The change of 2 m/s along z carries the body about 1 m in 0.5 s, which shows that it moves
    // at all while x stays put.
    floating->AddForce(Vector3f(3.0f, 0.0f, 2.0f), kPhysicsVelocityChange);
    Run(0.5f);
    EXPECT_NEAR(5.0f, floating->GetGlobalPosition().y, 1e-4f) << "no gravity";
    EXPECT_NEAR(0.0f, floating->GetGlobalPosition().x, 1e-4f) << "x frozen";
    EXPECT_GT(floating->GetGlobalPosition().z, 0.9f);
    floating->ClearBodyFlag(kPhysicsBodyDisableGravity);
    // Gravity alone gives about 0.2 m of fall in 0.2 s, from 5 to about 4.8.
    Run(0.2f);
    EXPECT_LT(floating->GetGlobalPosition().y, 4.9f) << "falls again";

    // A kinematic body ignores gravity and forces, reaches its target over one step and pushes
    // a dynamic box in its way.
    PhysicsActorDesc desc;
    desc.mass = 1.0f;
    desc.bodyFlags = kPhysicsBodyKinematic | kPhysicsBodyDisableGravity;
    desc.position = Vector3f(10.0f, 0.0f, 0.0f);
    desc.shapeCount = 1;
    PhysicsActor* pusher = scene->CreateActor(desc);
    ASSERT_NE(nullptr, pusher);
    // The box's near face is at 10.7 and the pusher's, half a unit from its centre, at 10.5. The
    // gap of 0.2 keeps them apart until the pusher starts to move.
    PhysicsActor* pushed = Box(Vector3f(11.2f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    pushed->RaiseBodyFlag(kPhysicsBodyDisableGravity);
    pusher->AddForce(Vector3f(0.0f, 100.0f, 0.0f), kPhysicsVelocityChange);
    Run(0.2f);
    EXPECT_EQ(Vector3f(10.0f, 0.0f, 0.0f), pusher->GetGlobalPosition());
    for (int i = 1; i <= 10; i++)
    {
        // A new target before every step: 0.05 in 0.02 s is 2.5 m/s. At the end the pusher's face
        // is at 11, so the box's centre must have gone to about 11.5 or beyond.
        pusher->MoveGlobalPosition(Vector3f(10.0f + 0.05f * i, 0.0f, 0.0f));
        Run(kStep);
    }
    EXPECT_NEAR(10.5f, pusher->GetGlobalPosition().x, 1e-5f);
    EXPECT_GT(pushed->GetGlobalPosition().x, 11.35f) << "pushed away";
    EXPECT_GT(pushed->GetLinearVelocity().x, 0.5f);
    EXPECT_TRUE(stream.errors.empty());
}

TEST_F(BulletKitReportTest, DragAboveOneSlowsABodyWithoutStoppingIt)
{
    scene->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsActor* box = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    box->SetLinearDamping(10.0f);
    box->SetAngularDamping(10.0f);
    // Bullet clamps its own damping to 0..1, so a value of 10 has to be kept and applied apart
    // from it.
    EXPECT_EQ(10.0f, box->GetLinearDamping());
    box->SetLinearVelocity(Vector3f(6.0f, 0.0f, 0.0f));
    box->SetAngularVelocity(Vector3f(0.0f, 6.0f, 0.0f));
    // The result tells two formulas apart: dividing by 1.2 gives 5, while multiplying by 1 - 10 x
    // 0.02 would give 4.8.
    Run(kStep);
    EXPECT_NEAR(6.0f / 1.2f, box->GetLinearVelocity().x, 1e-4f) << "one step of drag 10: 1 / (1 + 10 x 0.02)";
    EXPECT_NEAR(6.0f / 1.2f, box->GetAngularVelocity().y, 1e-4f);
    // Five more steps divide by 1.2 each time: 5 / 1.2^5 is about 2, inside the bounds below.
    Run(0.1f);
    EXPECT_GT(box->GetLinearVelocity().x, 0.5f);
    EXPECT_LT(box->GetLinearVelocity().x, 2.5f);
}

TEST_F(BulletKitReportTest, AWokenBodyAtRestSleepsAgainAfterTheWakeCounter)
{
    Ground();
    // Placed exactly on the ground, so nothing but the sleep timing decides when it falls asleep.
    PhysicsActor* box = Box(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Run(1.0f);
    ASSERT_TRUE(box->IsSleeping());
    box->WakeUp();
    Run(0.3f);
    EXPECT_FALSE(box->IsSleeping()) << "still within the 0.4 s";
    // Now 0.6 s after WakeUp, past the counter.
    Run(0.3f);
    EXPECT_TRUE(box->IsSleeping());
}

TEST_F(BulletKitReportTest, ABodyLandingOnTheGroundIsReportedAsItsGroupsAsk)
{
    PhysicsActor* ground = Ground();
    PhysicsActor* box = Box(Vector3f(0.0f, 1.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 2.0f);
    // The box falls 1 m in about 0.45 s and then rests, so the pair does touch during this run.
    Run(1.0f);
    EXPECT_TRUE(contacts.reports.empty()) << "group 0 with group 0 asks for nothing";
    // Lifts the box off and steps once while the groups still ask for nothing. The old touch ends
    // unreported, and the next landing counts as a new start.
    box->SetGlobalPosition(Vector3f(0.0f, 1.5f, 0.0f));
    Run(kStep);

    // Set for both orders of the groups, so the reports do not hang on which of the two actors
    // comes first in the pair.
    scene->SetActorGroupPairFlags(1, 0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    scene->SetActorGroupPairFlags(0, 1, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    box->SetGroup(1);
    Run(1.0f);
    ASSERT_FALSE(contacts.reports.empty());
    int enters = 0;
    for (const RecordedContact& report : contacts.reports)
        enters += (report.events & kPhysicsNotifyOnStartTouch) != 0;
    EXPECT_EQ(1, enters) << "once on landing";
    const RecordedContact& first = contacts.reports.front();
    EXPECT_EQ(kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnTouch, first.events) << "the first touch also continues";

    // At rest: the ground holds the box up with its weight; normals point to the first actor.
    const RecordedContact& resting = contacts.reports.back();
    EXPECT_EQ(kPhysicsNotifyOnTouch, resting.events);
    const bool boxFirst = resting.actors[0] == box;
    EXPECT_EQ(boxFirst ? ground : box, resting.actors[1]);
    // The order of the pair is left open here, so the sign of force and normal follows the side
    // the box is on.
    const float up = boxFirst ? 1.0f : -1.0f;
    // 2 kg x 9.81 = 19.6 N, upwards when the box is first and downwards when it is second.
    EXPECT_NEAR(2.0f * 9.81f * up, resting.normalForce.y, 2.0f);
    ASSERT_FALSE(resting.points.empty());
    for (const PhysicsContactPoint& point : resting.points)
    {
        EXPECT_NEAR(up, point.normal.y, 1e-3f);
        EXPECT_EQ(resting.actors[0]->GetShape(0), point.shapes[0]);
        EXPECT_EQ(resting.actors[1]->GetShape(0), point.shapes[1]);
        EXPECT_NEAR(0.0f, point.point.y, 0.05f);
    }

    contacts.reports.clear();
    // Without gravity the box stays where it is put, so the single step sees nothing but the touch
    // ending.
    box->RaiseBodyFlag(kPhysicsBodyDisableGravity);
    box->SetGlobalPosition(Vector3f(0.0f, 4.0f, 0.0f));
    Run(kStep);
    ASSERT_EQ(1u, contacts.reports.size());
    EXPECT_EQ(kPhysicsNotifyOnEndTouch, contacts.reports[0].events);
    EXPECT_TRUE(contacts.reports[0].points.empty());

    // Only enter and leave asked: no stays. A released actor ends no pair.
    scene->SetActorGroupPairFlags(1, 0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch);
    scene->SetActorGroupPairFlags(0, 1, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch);
    box->ClearBodyFlag(kPhysicsBodyDisableGravity);
    contacts.reports.clear();
    // The fall of 3.5 m takes about 0.85 s. The box then lies on the ground for the rest of the
    // run, and those steps must add no report.
    Run(1.5f);
    ASSERT_EQ(1u, contacts.reports.size());
    EXPECT_EQ(kPhysicsNotifyOnStartTouch, contacts.reports[0].events);
    // Released while still touching, so a wrongly reported end would raise the count to 2.
    scene->ReleaseActor(*box);
    Run(kStep);
    EXPECT_EQ(1u, contacts.reports.size());
}

TEST_F(BulletKitReportTest, ReleasingATouchingBodyKeepsTheOthersTouchesAndANewBodyStartsItsOwn)
{
    // The reports remember the pairs of the step before: a body released between two steps takes
    // its pairs with it and leaves the others' as they were, and a body made afterwards (which may
    // take the released one's memory) starts touching anew.
    scene->SetActorGroupPairFlags(0, 0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    PhysicsActor* ground = Ground();
    std::vector<PhysicsActor*> boxes;
    for (int i = 0; i < 4; i++)
        boxes.push_back(Box(Vector3f(-3.0f + 2.0f * (float)i, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f));
    Run(0.5f);
    contacts.reports.clear();
    // Takes the box at x = -1, from the middle of the row, so the pairs that remain lie on both
    // sides of it.
    scene->ReleaseActor(*boxes[1]);
    Run(kStep);
    // Three pairs that merely continue: no end for the released box, and no second start for the
    // others.
    ASSERT_EQ(3u, contacts.reports.size());
    for (const RecordedContact& report : contacts.reports)
    {
        EXPECT_EQ(kPhysicsNotifyOnTouch, report.events);
        EXPECT_TRUE(report.actors[0] == ground || report.actors[1] == ground);
    }

    contacts.reports.clear();
    // Takes the very place of the released box, so neither its position nor a reused address may
    // make it pass for the old one.
    PhysicsActor* added = Box(Vector3f(-1.0f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Run(kStep);
    ASSERT_EQ(4u, contacts.reports.size());
    int starts = 0;
    for (const RecordedContact& report : contacts.reports)
    {
        const bool isAdded = report.actors[0] == added || report.actors[1] == added;
        EXPECT_EQ(isAdded ? kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnTouch : kPhysicsNotifyOnTouch, report.events);
        starts += isAdded;
    }
    EXPECT_EQ(1, starts);
}

TEST_F(BulletKitReportTest, ABodyPassingThroughATriggerEntersStaysAndLeaves)
{
    PhysicsActorDesc desc;
    desc.shapeCount = 1;
    // Half sizes, so the zone spans y from -0.5 to 0.5. The box starts well above it and is far
    // below it after 1.5 s.
    desc.shapes[0].dimensions = Vector3f(2.0f, 0.5f, 2.0f);
    desc.shapes[0].flags = kPhysicsShapeFlagTrigger;
    PhysicsActor* trigger = scene->CreateActor(desc);
    ASSERT_NE(nullptr, trigger);
    PhysicsActor* ball = Box(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    ball->SetGroup(1);
    // The groups ask for every contact notification, so the empty contact list below comes from
    // the shape being a trigger.
    scene->SetActorGroupPairFlags(1, 0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    Run(1.5f);
    EXPECT_LT(ball->GetGlobalPosition().y, -2.0f) << "triggers hold nothing up";
    EXPECT_EQ("1 4 2", FoldedStatuses());
    EXPECT_TRUE(contacts.reports.empty()) << "a trigger makes no contacts";

    // Only the statuses the trigger's flags ask for; a shape released inside leaves unreported.
    triggers.statuses.clear();
    trigger->GetShape(0)->SetFlags(kPhysicsShapeFlagTriggerOnEnter);
    // Starts the same fall again. The speed from the first one is zeroed, or the box would begin
    // at nearly 15 m/s.
    ball->SetGlobalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    ball->SetLinearVelocity(Vector3f(0.0f, 0.0f, 0.0f));
    Run(1.5f);
    EXPECT_EQ("1", FoldedStatuses());
    triggers.statuses.clear();
    trigger->GetShape(0)->SetFlags(kPhysicsShapeFlagTrigger);
    // The last run left the box far below, so putting it in the middle of the zone counts as
    // entering. Without gravity it then stays inside.
    ball->SetGlobalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    ball->RaiseBodyFlag(kPhysicsBodyDisableGravity);
    ball->SetLinearVelocity(Vector3f(0.0f, 0.0f, 0.0f));
    Run(0.1f);
    EXPECT_EQ("1 4", FoldedStatuses());
    triggers.statuses.clear();
    // Releases the body's only shape and leaves the actor in the scene, so the pair goes away
    // through the shape, not through the actor.
    ball->ReleaseShape(*ball->GetShape(0));
    Run(0.1f);
    EXPECT_TRUE(triggers.statuses.empty());
}

// A trigger meets only the layers the group table lets its own layer meet: the level's sensors
// answer the player's body and not the opponents passing through them.
TEST_F(BulletKitReportTest, ATriggerReportsOnlyTheShapesWhoseGroupsItsGroupMeets)
{
    PhysicsActorDesc desc;
    desc.shapeCount = 1;
    desc.shapes[0].dimensions = Vector3f(2.0f, 0.5f, 2.0f);
    desc.shapes[0].flags = kPhysicsShapeFlagTrigger;
    // This is the shape's collision group, which SetGroupCollisionFlag works on. The actor's
    // group, which picks the contact notifications, is a separate setting.
    desc.shapes[0].group = 3;
    ASSERT_NE(nullptr, scene->CreateActor(desc));
    PhysicsActor* kept = Box(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    kept->GetShape(0)->SetGroup(1);
    // One unit beside the other box, so the two do not touch, and both fall through the zone,
    // which reaches 2 to each side.
    PhysicsActor* met = Box(Vector3f(1.0f, 2.0f, 0.0f), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    met->GetShape(0)->SetGroup(2);
    // Switches off one pair of groups. Group 2 with group 3 keeps its default and still meets.
    scene->SetGroupCollisionFlag(1, 3, false);
    std::vector<PhysicsShape*> others;
    // A local class cannot use the test's local variables, so it reaches the list through a
    // pointer set before the report is handed to the scene.
    struct Others : PhysicsTriggerReport
    {
        std::vector<PhysicsShape*>* seen;
        void OnTrigger(PhysicsShape&, PhysicsShape& other, uint32_t status) override
        {
            // Counts entering alone; the stays of the following steps would list the same shape
            // again and again.
            if (status == kPhysicsShapeFlagTriggerOnEnter)
                seen->push_back(&other);
        }
    } report;
    report.seen = &others;
    scene->SetUserTriggerReport(&report);
    Run(1.5f);
    ASSERT_EQ(1u, others.size());
    EXPECT_EQ(met->GetShape(0), others[0]);
    EXPECT_LT(kept->GetGlobalPosition().y, -2.0f) << "the kept body falls through as before";
}

TEST_F(BulletKitReportTest, ABodyAsleepInsideATriggerKeepsStaying)
{
    Ground();
    PhysicsActorDesc desc;
    desc.shapeCount = 1;
    desc.shapes[0].dimensions = Vector3f(1.0f, 1.0f, 1.0f);
    desc.shapes[0].flags = kPhysicsShapeFlagTrigger;
    desc.position = Vector3f(0.0f, 0.5f, 0.0f);
    ASSERT_NE(nullptr, scene->CreateActor(desc));
    // Falls 0.25 onto the ground and comes to rest wholly inside the zone, which reaches from -0.5
    // to 1.5.
    PhysicsActor* box = Box(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.25f, 0.25f, 0.25f), 1.0f);
    Run(2.0f);
    ASSERT_TRUE(box->IsSleeping());
    // Cleared once the box sleeps, so the stays seen next were all made while nothing moved.
    triggers.statuses.clear();
    Run(0.2f);
    EXPECT_EQ("4", FoldedStatuses());
}

// A kinematic body's trigger reports the static shapes it is moved through (a wheel's contact
// probe riding over a ramp), while a kinematic body's solid shape touches no static one.
TEST_F(BulletKitReportTest, AKinematicTriggerMeetsStaticShapesAndAKinematicSolidDoesNot)
{
    PhysicsActor* ramp = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.5f, 1.0f), 0.0f);
    ramp->SetGroup(1);
    PhysicsActorDesc desc;
    desc.mass = 1.0f;
    desc.bodyFlags = kPhysicsBodyKinematic | kPhysicsBodyDisableGravity;
    desc.position = Vector3f(-3.0f, 0.0f, 0.0f);
    desc.shapeCount = 1;
    desc.shapes[0].dimensions = Vector3f(0.2f, 0.2f, 0.2f);
    PhysicsActor* solid = scene->CreateActor(desc);
    // The same descriptor again with the trigger flag added, so the flag is the one difference
    // between solid and probe when they are made.
    desc.shapes[0].flags = kPhysicsShapeFlagTrigger;
    PhysicsActor* probe = scene->CreateActor(desc);
    ASSERT_NE(nullptr, solid);
    ASSERT_NE(nullptr, probe);
    solid->SetGroup(1);
    // Ramp and solid are both in group 1, and this pair asks for everything. The empty contact
    // list therefore cannot come from missing flags.
    scene->SetActorGroupPairFlags(1, 1, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    for (int i = 1; i <= 60; i++)
    {
        // From -2.9 to 3 in steps of 0.1. The probe overlaps the ramp while its centre is between
        // -1.2 and 1.2, about 24 steps, so there are stays between enter and leave.
        const Vector3f at(-3.0f + 0.1f * i, 0.0f, 0.0f);
        probe->MoveGlobalPosition(at);
        // Half a unit to the side is still over the ramp, but leaves 0.1 between solid and probe,
        // so the probe does not report the solid.
        solid->MoveGlobalPosition(at + Vector3f(0.0f, 0.0f, 0.5f));
        Run(kStep);
    }
    EXPECT_EQ("1 4 2", FoldedStatuses()) << "in over the ramp's near side, out past its far side";
    EXPECT_TRUE(contacts.reports.empty()) << "kinematic and static bodies touch nothing";
    EXPECT_TRUE(stream.errors.empty());
}

TEST_F(BulletKitReportTest, TriggerShapesCarryNoMass)
{
    PhysicsActorDesc desc;
    desc.mass = 2.0f;
    desc.shapeCount = 1;
    desc.shapes[0].dimensions = Vector3f(5.0f, 5.0f, 5.0f);
    desc.shapes[0].flags = kPhysicsShapeFlagTrigger;
    PhysicsActor* actor = scene->CreateActor(desc);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), actor->GetMassSpaceInertiaTensor()) << "only a trigger: the unit inertia";
    EXPECT_EQ(2.0f, actor->GetMass());
    // Clearing the flag makes the shape solid, and the inertia must be worked out again from it
    // without the actor being rebuilt.
    actor->GetShape(0)->SetFlags(0);
    const Vector3f solid = actor->GetMassSpaceInertiaTensor();
    // Mass / 12 x (height² + depth²) with edges of 10: 2 / 12 x (100 + 100) = 33.3.
    EXPECT_NEAR(2.0f / 12.0f * 200.0f, solid.x, 0.5f) << "a box of 10 around its centre";
    PhysicsShapeDesc zone;
    // Ten times the size of the solid box, so counting it by mistake would change the inertia far
    // beyond the tolerance.
    zone.dimensions = Vector3f(50.0f, 50.0f, 50.0f);
    zone.flags = kPhysicsShapeFlagTriggerOnEnter;
    ASSERT_NE(nullptr, actor->CreateShape(zone));
    EXPECT_NEAR(solid.x, actor->GetMassSpaceInertiaTensor().x, 1e-3f) << "a trigger added leaves the inertia";
}

TEST_F(BulletKitReportTest, AnActorsOwnAngularLimitReplacesTheSdks)
{
    scene->SetGravity(Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsActor* limited = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    PhysicsActor* free = Box(Vector3f(5.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    // Without damping, the limit is the one thing that can slow the spin.
    limited->SetAngularDamping(0.0f);
    free->SetAngularDamping(0.0f);
    // -1 means that the actor has no limit of its own.
    EXPECT_EQ(-1.0f, limited->GetMaxAngularVelocity());
    limited->SetMaxAngularVelocity(2.0f);
    free->SetMaxAngularVelocity(50.0f);
    // Both get the same 20 rad/s: above the first one's limit of 2 and below the second one's of
    // 50.
    limited->SetAngularVelocity(Vector3f(0.0f, 20.0f, 0.0f));
    free->SetAngularVelocity(Vector3f(0.0f, 20.0f, 0.0f));
    Run(kStep);
    EXPECT_NEAR(2.0f, limited->GetAngularVelocity().y, 1e-4f);
    EXPECT_NEAR(20.0f, free->GetAngularVelocity().y, 1e-3f) << "above the SDK's 7";
}

TEST_F(BulletKitReportTest, TheCentreOfMassLiesInTheSolidShapesWhileTheActorKeepsItsFrame)
{
    Ground();
    // A box 2 to the side of the actor's origin: with the centre at the origin it would topple.
    PhysicsActorDesc desc;
    desc.mass = 1.0f;
    desc.position = Vector3f(0.0f, 1.0f, 0.0f);
    desc.shapeCount = 1;
    desc.shapes[0].localPosition = Vector3f(2.0f, 0.0f, 0.0f);
    PhysicsActor* body = scene->CreateActor(desc);
    ASSERT_NE(nullptr, body);
    EXPECT_NEAR(2.0f, body->GetCMassLocalPosition().x, 1e-5f);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), body->GetGlobalPosition()) << "the actor's frame, not the centre's";
    // The actor's origin starts at 1 and the box reaches 0.5 below it, so it falls 0.5 and has
    // plenty of time left to tip over if the centre were wrong.
    Run(2.0f);
    EXPECT_NEAR(0.5f, body->GetGlobalPosition().y, 0.06f) << "rests flat";
    EXPECT_NEAR(0.0f, body->GetGlobalPosition().x, 0.05f);
    EXPECT_NEAR(1.0f, std::fabs(body->GetGlobalOrientation().w), 1e-3f) << "without turning";
    // Aimed at x = 2, where the local offset puts the shape. Only dynamic shapes are asked for, so
    // the ground cannot answer, and the top is expected at 0.5 + 0.5 = 1.
    const PhysicsRay down{Vector3f(2.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)};
    PhysicsRaycastHit hit;
    ASSERT_NE(nullptr, scene->RaycastClosestShape(down, kPhysicsDynamicShapes, hit, 0xFFFFFFFF, 100.0f, 0));
    EXPECT_NEAR(1.0f, hit.worldImpact.y, 0.06f) << "the shape is where the actor's frame puts it";

    // Turning about the actor's origin carries the shape around it; a set centre stays set.
    body->SetGlobalOrientation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    EXPECT_NEAR(0.0f, body->GetGlobalPosition().x, 0.05f);
    body->SetCMassOffsetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsShapeDesc more;
    more.localPosition = Vector3f(-2.0f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, body->CreateShape(more));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), body->GetCMassLocalPosition());
}

// A body holding a lone centred shape pairs with the ground without a compound; with a second
// shape it goes back into one, and out again when that shape goes. Its side of the reports, its
// rest and its group's notifications stay the same throughout.
TEST_F(BulletKitReportTest, ABodyKeepsItsSideOfTheReportsWhateverShapesItHolds)
{
    PhysicsActor* ground = Ground();
    PhysicsActor* box = Box(Vector3f(0.0f, 0.55f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    scene->SetActorGroupPairFlags(1, 0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    scene->SetActorGroupPairFlags(0, 1, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch);
    box->SetGroup(1);
    // Runs the same checks for each set of shapes on reports made since the call. An ASSERT in
    // here leaves the lambda, not the test, so the later stages still run.
    auto restsFirstInItsReports = [&](const char* what) {
        contacts.reports.clear();
        Run(0.5f);
        ASSERT_FALSE(contacts.reports.empty()) << what;
        for (const RecordedContact& report : contacts.reports)
        {
            EXPECT_EQ(box, report.actors[0]) << what << ": the body entered the scene after the ground";
            EXPECT_EQ(ground, report.actors[1]) << what;
        }
        const RecordedContact& resting = contacts.reports.back();
        EXPECT_EQ(kPhysicsNotifyOnTouch, resting.events) << what;
        EXPECT_NEAR(9.81f, resting.normalForce.y, 1.0f) << what << ": the ground holds the body up";
        for (const PhysicsContactPoint& point : resting.points)
        {
            // Holds with the second shape as well: the sphere reaches 0.2 below the body's centre
            // and the box 0.5, so only the box meets the ground.
            EXPECT_EQ(box->GetShape(0), point.shapes[0]) << what;
            EXPECT_EQ(ground->GetShape(0), point.shapes[1]) << what;
        }
        EXPECT_NEAR(0.5f, box->GetGlobalPosition().y, 0.06f) << what;
    };
    restsFirstInItsReports("a lone shape");

    PhysicsShapeDesc inner;
    inner.type = kPhysicsShapeSphere;
    inner.dimensions = Vector3f(0.2f, 0.0f, 0.0f);
    // Offset by 0.2 with a radius of 0.2, the sphere ends at 0.4 and stays inside the box, so the
    // outer form does not change.
    inner.localPosition = Vector3f(0.2f, 0.0f, 0.0f);
    PhysicsShape* added = box->CreateShape(inner);
    ASSERT_NE(nullptr, added);
    restsFirstInItsReports("two shapes");
    // Removes the shape added last, so shape 0 is still the box that the checks compare with.
    box->ReleaseShape(*added);
    restsFirstInItsReports("a lone shape again");
}
