// The fixed step's trigger and collision messages: the records the report callbacks collect,
// their ordered delivery, the refusal of immediate destruction meanwhile; and on Bullet a body
// landing on a static box and a body passing through a trigger.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// Feeds trigger and contact reports into a fixed step and checks which messages reach which
// component, and in what order. With the recording kit, a test's onSimulate hook calls the scene's
// report objects in the middle of Simulate; in the two Bullet tests the engine produces the
// reports. A handler registered for box colliders turns each delivered message into one line of
// this list, which the tests then compare. The list, the last collision and the optional hook are
// statics that outlive a test, so SetUp empties the list and the hook. Start must run before the
// bodies are built, because components create their actors and shapes when added.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
// The last collision record heard, copied.
Collision& LastCollision()
{
    // Kept by value, so a test can inspect the record after Simulate has returned and the event
    // queue is empty again. It is not cleared between tests: it holds whatever the latest
    // collision message left.
    static Collision last;
    return last;
}
// Optional hook run from inside the delivery of a message, so a test can act or check state while
// the callbacks are still under way. An empty function means no hook.
std::function<void(Velta::Component&, int)>& OnHeard()
{
    static std::function<void(Velta::Component&, int)> onHeard;
    return onHeard;
}

std::string NameOf(const Object* object)
{
    // The cast is unchecked, so the argument must be a component or null. A null collider yields
    // "null", which is how a contact side without an actor shows up as "A:null".
    const Velta::Component* component = static_cast<const Velta::Component*>(object);
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "null";
}

// "<receiver> <message> <parameter>": the other collider of a trigger; of a collision the side
// (A or B) and, through flipped, the partner's collider.
void RecordMessage(Object* receiver, int messageID, MessageData* data)
{
    // Handlers are registered for the box collider class alone, so the receiver is a component.
    Velta::Component* component = static_cast<Velta::Component*>(receiver);
    std::string line = NameOf(component) + " " + GetMessageHandler().GetMessageName(messageID) + " ";
    // The parameter type decides how the data is read: a collision message carries a pointer to a
    // Collision, the trigger messages carry the other collider.
    if (data->type == kMessageParameterCollision)
    {
        const Collision& collision = *data->GetData<Collision*>();
        LastCollision() = collision;
        // When flipped is set the receiver is side B, so its partner is collider A. For a pair of
        // a and b, a writes "A:b" and b writes "B:a".
        line += collision.flipped ? "B:" + NameOf(collision.colliderA) : "A:" + NameOf(collision.colliderB);
    }
    else
        line += NameOf(data->GetData<Object*>());
    // Recorded before the hook runs, so the line is in the list whatever the hook then does to the
    // receiver.
    Heard().push_back(line);
    if (OnHeard())
        OnHeard()(*component, messageID);
}

template<class T> T& Add(Transform* transform)
{
    std::string error;
    // Goes through AddComponent with the class ID, so the component is attached as the engine does
    // it; a refusal gives its reason in error.
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

class PhysicsMessagesTest : public PhysicsManagerTest
{
protected:
    static void SetUpTestSuite()
    {
        PhysicsManagerTest::SetUpTestSuite();
        // The Bullet fixture inherits this function and googletest runs it for each of the two
        // suites, while the handlers must be registered once in the process.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        // Box colliders hear the physics messages in these tests.
        for (MessageIdentifier* message : {&kTriggerEnter, &kTriggerExit, &kTriggerStay, &kEnterContact, &kExitContact, &kStayContact})
            Velta::GameObject::RegisterMessageHandler(BoxCollider::GetClassIDStatic(), *message, &RecordMessage, message->parameterClassID);
        // Has to follow the loop, so that the registrations made there are included.
        Velta::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        Heard().clear();
        OnHeard() = nullptr;
    }
    void TearDown() override
    {
        // Both hooks may hold lambdas that capture locals of the test body by reference. Those
        // locals are gone by now, so the hooks are dropped before the base class shuts the kit
        // down.
        OnHeard() = nullptr;
        kit.onSimulate = nullptr;
        PhysicsManagerTest::TearDown();
    }
    void Start()
    {
        // Kept out of SetUp so that the Bullet fixture can still change the backend before the kit
        // starts.
        StartKit();
        MakeManager();
    }
    // A body named a with a box collider, a static box b and a static trigger box t.
    struct Scene
    {
        Rigidbody* body;
        BoxCollider* a;
        BoxCollider* b;
        BoxCollider* t;
    };
    // Builds a and b at the origin and t five units above. The overlap does not matter to the
    // recording kit, which reports nothing by itself.
    Scene MakeScene(HierarchyScope& hierarchy)
    {
        Scene scene;
        Transform* a = hierarchy.Make("a");
        scene.a = &Add<BoxCollider>(a);
        // Added after the collider, so the new body takes the existing shape onto its own dynamic
        // actor.
        scene.body = &Add<Rigidbody>(a);
        scene.b = &Add<BoxCollider>(hierarchy.Make("b"));
        Transform* t = hierarchy.Make("t");
        t->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
        scene.t = &Add<BoxCollider>(t);
        scene.t->SetIsTrigger(true);
        // The tests dereference this shape, so it must still exist after the switch to a trigger.
        EXPECT_NE(nullptr, scene.t->GetShape());
        return scene;
    }
    // Sets just the two actors; a test fills in points and forces when it needs them.
    static PhysicsContactPair Pair(PhysicsActor* first, PhysicsActor* second) { return PhysicsContactPair{{first, second}}; }
};

// The engine on the Bullet backend.
class PhysicsMessagesOnBulletTest : public PhysicsMessagesTest
{
protected:
    void SetUp() override
    {
        PhysicsMessagesTest::SetUp();
        // Must come after the base SetUp, which installs the recording kit, and before Start. Null
        // selects Bullet again.
        SetPhysicsKitBackend(nullptr);
    }
};
}

TEST_F(PhysicsMessagesTest, TriggersThenCollisionsReachBothSidesInOrder)
{
    Start();
    HierarchyScope hierarchy;
    Scene scene = MakeScene(hierarchy);
    PhysicsActor* bodyActor = scene.body->GetActor();
    // b has no Rigidbody, so its static actor can be reached through the shape alone.
    PhysicsActor* staticActor = &scene.b->GetShape()->GetActor();
    // Runs inside Simulate in place of an engine, at the moment when real reports would arrive.
    kit.onSimulate = [&](PhysicsScene& kitScene) {
        // Reported in this order: a collision, a trigger, an empty side.
        PhysicsContactPoint points[2];
        points[0].shapes[0] = scene.a->GetShape();
        points[0].shapes[1] = scene.b->GetShape();
        points[0].normal = Vector3f(0.0f, 1.0f, 0.0f);
        // The second point names its first shape alone, so a contact list with a missing shape
        // goes through the delivery too.
        points[1].shapes[0] = scene.a->GetShape();
        points[1].point = Vector3f(1.0f, 2.0f, 3.0f);
        PhysicsContactPair pair = Pair(bodyActor, staticActor);
        pair.points = points;
        pair.pointCount = 2;
        pair.sumNormalForce = Vector3f(0.0f, 9.81f, 0.0f);
        // One notification carrying two flags is queued as one event and split on delivery: enter
        // to both sides, then stay to both sides.
        kitScene.GetUserContactReport()->OnContactNotify(pair, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnTouch);
        kitScene.GetUserTriggerReport()->OnTrigger(*scene.t->GetShape(), *scene.a->GetShape(), kPhysicsTriggerEnter);
        kitScene.GetUserTriggerReport()->OnTrigger(*scene.t->GetShape(), *scene.b->GetShape(), kPhysicsTriggerStay);
        kitScene.GetUserTriggerReport()->OnTrigger(*scene.t->GetShape(), *scene.a->GetShape(), kPhysicsTriggerLeave);
        // A pair with one null actor and no points. The side that exists still gets its exit
        // message, with no partner collider.
        PhysicsContactPair lonely = Pair(bodyActor, nullptr);
        kitScene.GetUserContactReport()->OnContactNotify(lonely, kPhysicsNotifyOnEndTouch);
        // Two contact notifications and three trigger reports make five events. They are still
        // queued here, since nothing is delivered while the scene simulates.
        EXPECT_EQ(5u, PhysicsManager::GetQueuedEventCount());
    };
    // Checked at each delivered message: immediate destruction is blocked for the whole delivery,
    // not just around collisions.
    OnHeard() = [](Velta::Component&, int) { EXPECT_TRUE(IsImmediateDestructionDisallowed()); };
    GetPhysicsManagerInterface().Simulate();
    // Eleven lines: three triggers to two sides give six, the first contact gives enter and stay
    // to two sides, four more, and the one-sided exit gives one.
    EXPECT_EQ(std::vector<std::string>({"t OnTriggerEnter a", "a OnTriggerEnter t", "t OnTriggerStay b", "b OnTriggerStay t",
                                        "t OnTriggerExit a", "a OnTriggerExit t", "a OnCollisionEnter A:b", "b OnCollisionEnter B:a",
                                        "a OnCollisionStay A:b", "b OnCollisionStay B:a", "a OnCollisionExit A:null"}),
              Heard())
        << "triggers first; enter to A, enter to B, stay to A, stay to B; a side without body or collider hears nothing";
    EXPECT_EQ(0u, PhysicsManager::GetQueuedEventCount());
    EXPECT_FALSE(IsImmediateDestructionDisallowed());
}

TEST_F(PhysicsMessagesTest, ACollisionRecordNamesBodiesCollidersForcesVelocityAndPoints)
{
    Start();
    HierarchyScope hierarchy;
    Scene scene = MakeScene(hierarchy);
    // Gives the relative velocity a value to be computed from; the other actor is static.
    scene.body->GetActor()->SetLinearVelocity(Vector3f(0.0f, -3.0f, 1.0f));
    PhysicsActor* staticActor = &scene.b->GetShape()->GetActor();
    kit.onSimulate = [&](PhysicsScene& kitScene) {
        PhysicsContactPoint point;
        point.shapes[0] = scene.b->GetShape();
        point.shapes[1] = nullptr;   // released
        point.point = Vector3f(1.0f, 2.0f, 3.0f);
        point.normal = Vector3f(0.0f, -1.0f, 0.0f);
        // The static actor comes first, so b is side A although a is the one with a body.
        PhysicsContactPair pair = Pair(staticActor, scene.body->GetActor());
        pair.points = &point;
        pair.pointCount = 1;
        pair.sumNormalForce = Vector3f(0.0f, -9.81f, 0.0f);
        pair.sumFrictionForce = Vector3f(0.5f, 0.0f, 0.0f);
        kitScene.GetUserContactReport()->OnContactNotify(pair, kPhysicsNotifyOnStartTouch);
    };
    GetPhysicsManagerInterface().Simulate();
    // Two messages were sent, to b and then to a, so this is the record as a received it, with
    // flipped set.
    const Collision& copy = LastCollision();
    EXPECT_EQ(std::vector<std::string>({"b OnCollisionEnter A:a", "a OnCollisionEnter B:b"}), Heard())
        << "the static side hears through its collider";
    EXPECT_TRUE(copy.flipped);
    // A and B keep the order of the pair in the flipped record: b stays collider A and has no
    // body, a stays collider B. Forces and normals are not negated for side B either, so a handler
    // has to look at flipped itself.
    EXPECT_EQ(nullptr, copy.rigidbodyA);
    EXPECT_EQ(scene.body, copy.rigidbodyB);
    EXPECT_EQ(scene.b, copy.colliderA);
    EXPECT_EQ(scene.a, copy.colliderB);
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), copy.normalForce);
    EXPECT_EQ(Vector3f(0.5f, 0.0f, 0.0f), copy.frictionForce);
    // Velocity of A minus velocity of B: (0, 0, 0) - (0, -3, 1) = (0, 3, -1).
    EXPECT_EQ(Vector3f(0.0f, 3.0f, -1.0f), copy.relativeVelocity) << "a static actor counts as standing still";
    ASSERT_EQ(1u, copy.contacts.size());
    EXPECT_EQ(scene.b, copy.contacts[0].thisCollider);
    // The released shape leaves the point without its other collider, while colliderB above is
    // still found.
    EXPECT_EQ(nullptr, copy.contacts[0].otherCollider);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), copy.contacts[0].point);
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), copy.contacts[0].normal);
}

TEST_F(PhysicsMessagesTest, DestroyingAtOnceInsideACallbackIsRefused)
{
    Start();
    HierarchyScope hierarchy;
    Scene scene = MakeScene(hierarchy);
    kit.onSimulate = [&](PhysicsScene& kitScene) {
        PhysicsContactPair pair = Pair(scene.body->GetActor(), &scene.b->GetShape()->GetActor());
        kitScene.GetUserContactReport()->OnContactNotify(pair, kPhysicsNotifyOnStartTouch);
    };
    // The hook tries to destroy the object that is receiving the message, the worst moment for it
    // to vanish.
    OnHeard() = [](Velta::Component& receiver, int) { DestroyObjectImmediate(&receiver.GetGameObject()); };
    {
        // The enter message goes to a and to b and each attempt is refused with its own report,
        // hence the count of 2. The scope closes right after the step, so the reports must come
        // from within it.
        ExpectReport refused(
            "Destroying object immediately is not permitted during physics trigger and contact callbacks. You must use Destroy "
            "instead.",
            2);
        GetPhysicsManagerInterface().Simulate();
    }
    // The refusal does not cut the delivery short: b hears its message after the attempt on a.
    EXPECT_EQ(2u, Heard().size());
    EXPECT_NE(nullptr, scene.a->GetGameObjectPtr()) << "both survive";
    EXPECT_NE(nullptr, scene.b->GetGameObjectPtr());
    EXPECT_FALSE(IsImmediateDestructionDisallowed());
}

TEST_F(PhysicsMessagesTest, ReportsOfAZeroStepAreDropped)
{
    Start();
    HierarchyScope hierarchy;
    Scene scene = MakeScene(hierarchy);
    kit.onSimulate = [&](PhysicsScene& kitScene) {
        kitScene.GetUserTriggerReport()->OnTrigger(*scene.t->GetShape(), *scene.a->GetShape(), kPhysicsTriggerEnter);
    };
    kit.ClearLog();
    // The scene is stepped with 0 seconds and its results fetched, so the hook does run and its
    // report is collected, but no message follows.
    GetPhysicsManagerInterface().SimulateZeroStep();
    EXPECT_EQ(std::vector<std::string>({"scene2.simulate 0", "scene2.flushStream", "scene2.fetchResults 1 1"}), kit.log);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(0u, PhysicsManager::GetQueuedEventCount()) << "no record outlives its step";
    // Without the hook the next full step has no reports of its own, so a line heard there could
    // come only from a record left over from the zero step.
    kit.onSimulate = nullptr;
    GetPhysicsManagerInterface().Simulate();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PhysicsMessagesTest, BodiesMirrorGravityKinematicConstraintsAndGroupsIntoTheirActors)
{
    Start();
    HierarchyScope hierarchy;
    Transform* transform = hierarchy.Make("body");
    Rigidbody& body = Add<Rigidbody>(transform);
    body.SetUseGravity(false);
    body.SetIsKinematic(true);
    body.SetConstraints(0xFF);
    // The fields are set first and the actor dropped, so Create has to build the flags from the
    // stored values rather than from setter calls.
    body.ReleaseActor();
    kit.ClearLog();
    body.Create();
    ASSERT_NE(nullptr, body.GetActor());
    // Of the constraints 0xFF the bits of 0x7E arrive; the lowest and the highest bit do not.
    EXPECT_EQ(kPhysicsBodyDisableGravity | kPhysicsBodyKinematic | 0x7Eu, body.GetActor()->GetBodyFlags())
        << "a new actor takes the fields";

    kit.ClearLog();
    body.SetUseGravity(true);
    body.SetIsKinematic(false);
    body.SetConstraints(2);
    body.SetFreezeRotation(true);
    // Constraints are replaced as a whole: all six bits (126) are cleared, then the wanted ones
    // raised. SetConstraints(2) raises 2; freezing rotation adds 0x70 to it, giving 0x72, which is
    // 114.
    EXPECT_EQ(std::vector<std::string>({"scene2.actor.clearBodyFlag 1", "scene2.actor.wakeUp", "scene2.actor.clearBodyFlag 128",
                                        "scene2.actor.clearBodyFlag 126", "scene2.actor.raiseBodyFlag 2", "scene2.actor.clearBodyFlag 126",
                                        "scene2.actor.raiseBodyFlag 114"}),
              kit.log);
    EXPECT_EQ(0x72, body.GetConstraints());
    EXPECT_FALSE(body.IsKinematic());
    // Raised on the actor behind the body's back, to tell the actor's flag apart from a stored
    // field.
    body.GetActor()->RaiseBodyFlag(kPhysicsBodyKinematic);
    EXPECT_TRUE(body.IsKinematic()) << "read from the actor";

    // The group follows from what the scripts listen to: stay gives 2 with or without enter and
    // exit, enter and exit alone give 1, neither gives 0.
    const struct
    {
        uint32_t mask;
        uint16_t group;
    } groups[] = {
        {kSupportsCollisionStay, 2}, {kSupportsCollisionEnterExit, 1}, {kSupportsCollisionStay | kSupportsCollisionEnterExit, 2}, {0, 0}};
    for (const auto& c : groups)
    {
        body.SupportedMessagesDidChange(c.mask);
        EXPECT_EQ(c.group, body.GetActor()->GetGroup()) << c.mask;
    }
    BoxCollider& alone = Add<BoxCollider>(hierarchy.Make("static"));
    alone.SupportedMessagesDidChange(kSupportsCollisionEnterExit);
    EXPECT_EQ(1, alone.GetShape()->GetActor().GetGroup()) << "a static collider's own actor follows its scripts too";
}

TEST_F(PhysicsMessagesOnBulletTest, ABodyLandingOnAStaticBoxHearsOneEnterOnEachSide)
{
    Start();
    HierarchyScope hierarchy;
    Transform* ground = hierarchy.Make("b");
    // Centre at -0.5 and height 1 put the top face at y = 0, so a unit box at rest has its centre
    // at 0.5.
    ground->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(ground).SetSize(Vector3f(10.0f, 1.0f, 10.0f));
    Transform* falling = hierarchy.Make("a");
    falling->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    Add<BoxCollider>(falling);
    Rigidbody& body = Add<Rigidbody>(falling);
    // Box colliders here have a handler and no script, so the test states by hand what is listened
    // to. Without stay, the many steps of resting contact add no lines.
    body.SupportedMessagesDidChange(kSupportsCollisionEnterExit);
    // The box falls 0.5 before touching, about 0.32 s or 16 steps of 0.02 s; the remaining steps
    // let it settle.
    for (int i = 0; i < 100; i++)
        GetPhysicsManagerInterface().Simulate();
    // Sorted so that the check does not depend on which side hears first. The letters still demand
    // that a is side A.
    std::vector<std::string> sorted = Heard();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<std::string>({"a OnCollisionEnter A:b", "b OnCollisionEnter B:a"}), sorted) << "no stays asked";
    EXPECT_NEAR(0.5f, falling->GetPosition().y, 0.06f) << "at rest on the box";

    Heard().clear();
    // Lifts the box clear of the ground in one move, so a single step is enough to end the
    // contact.
    body.GetActor()->SetGlobalPosition(Vector3f(0.0f, 5.0f, 0.0f));
    GetPhysicsManagerInterface().Simulate();
    sorted = Heard();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<std::string>({"a OnCollisionExit A:b", "b OnCollisionExit B:a"}), sorted);
}

TEST_F(PhysicsMessagesOnBulletTest, ABodyPassingThroughATriggerGivesEnterStayAndExitToBoth)
{
    Start();
    HierarchyScope hierarchy;
    Transform* zone = hierarchy.Make("t");
    BoxCollider& trigger = Add<BoxCollider>(zone);
    trigger.SetSize(Vector3f(4.0f, 1.0f, 4.0f));
    trigger.SetIsTrigger(true);
    Transform* falling = hierarchy.Make("a");
    falling->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    Add<BoxCollider>(falling).SetSize(Vector3f(0.5f, 0.5f, 0.5f));
    Add<Rigidbody>(falling);
    // The trigger spans y from -0.5 to 0.5 and the box has half size 0.25, so they overlap while
    // its centre is between 0.75 and -0.75. Falling from 2, that is roughly from step 25 to step
    // 37; 75 steps leave it far below.
    for (int i = 0; i < 75; i++)
        GetPhysicsManagerInterface().Simulate();
    EXPECT_LT(falling->GetPosition().y, -2.0f);
    // Each report is two lines, trigger side first; repeated stays folded into one.
    std::vector<std::string> folded;
    const std::vector<std::string>& heard = Heard();
    // The loop below reads lines in pairs, so an odd count must stop the test here.
    ASSERT_EQ(0u, heard.size() % 2);
    // The second line from the end is the trigger side of the last pair kept. A pair is added when
    // its trigger line differs from that, so any run of "t OnTriggerStay a" shrinks to one, while
    // a second enter after a stay would still show.
    for (size_t i = 0; i < heard.size(); i += 2)
        if (folded.empty() || folded[folded.size() - 2] != heard[i])
            folded.insert(folded.end(), {heard[i], heard[i + 1]});
    EXPECT_EQ(std::vector<std::string>({"t OnTriggerEnter a", "a OnTriggerEnter t", "t OnTriggerStay a", "a OnTriggerStay t",
                                        "t OnTriggerExit a", "a OnTriggerExit t"}),
              folded);
}
