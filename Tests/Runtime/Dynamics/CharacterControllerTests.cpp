// The character controller: its settings, stored form and kit sizes, and on the recording kit its
// controller, the per-frame update and the hit report.
#include <cmath>
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// Adds a T by its class ID and then calls Reset, so a test starts from the default settings and
// changes only what it is about. A failed add is reported with the text that AddComponent wrote
// into error. The static_cast holds because the class ID is taken from the same T.
template<class T> T& Add(Transform* transform)
{
    std::string error;
    T* component = static_cast<T*>(AddComponent(transform->GetGameObject(), T::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(nullptr, component) << error;
    component->Reset();
    return *component;
}

// Height 2, radius 0.3, slope 45, step 0.3, skin 0.08, min move 0, centre (0, 0, 0).
const char* const kDefaultBytes = "00 00 00 00  00 00 00 00"     // m_GameObject: none
                                  " 00 00 00 40  9A 99 99 3E"    // m_Height 2, m_Radius 0.3
                                  " 00 00 34 42  9A 99 99 3E"    // m_SlopeLimit 45, m_StepOffset 0.3
                                  " 0A D7 A3 3D  00 00 00 00"    // m_SkinWidth 0.08, m_MinMoveDistance 0
                                  " 00 00 00 00  00 00 00 00  00 00 00 00";   // m_Center
}

// Works on one object throughout: its default bytes, then a load over changed run-time settings,
// then its type tree. Each step starts from the state the one before left behind.
TEST_F(PhysicsManagerTest, AControllerStoresItsOwnFieldsWithoutTheColliderPart)
{
    // Produced on its own without a game object, which is why the stored m_GameObject is empty.
    CharacterController* controller = static_cast<CharacterController*>(objects.Produce(CharacterController::GetClassIDStatic()));
    controller->Reset();
    // The whole byte string is compared: 8 bytes of reference, six floats (24) and the centre
    // (12), 44 in all. An added, dropped or reordered field changes the string and fails here.
    EXPECT_EQ(Hex(kDefaultBytes), WriteObjectBytes(*controller));

    // Run-time collider settings neither reach the bytes nor come back from them.
    controller->SetEnabled(false);
    // Both settings are changed before the load. A load that reset them to their defaults, or took
    // them from the stream, would show in the GetEnabled and GetIsTrigger checks below.
    controller->SetIsTrigger(true);
    // Each setting here differs from its default, so a field the load skipped would keep its old
    // value and be noticed. The numbers are exact in binary, which lets the checks below compare
    // with EXPECT_EQ.
    const std::string bytes = "00 00 00 00  00 00 00 00"
                              " 00 00 C0 3F  00 00 00 3F"    // m_Height 1.5, m_Radius 0.5
                              " 00 00 70 42  00 00 80 3E"    // m_SlopeLimit 60, m_StepOffset 0.25
                              " 00 00 00 3E  00 00 80 3F"    // m_SkinWidth 0.125, m_MinMoveDistance 1
                              " 00 00 00 00  00 00 80 3F  00 00 00 C0";   // m_Center (0, 1, -2)
    // The reader must consume exactly as many bytes as were given. A smaller count would mean a
    // stored field was ignored, a larger one that the reader expects more than is stored.
    EXPECT_EQ(Hex(bytes.c_str()).size(), ReadObjectBytes(*controller, bytes));
    EXPECT_EQ(1.5f, controller->GetHeight());
    EXPECT_EQ(0.5f, controller->GetRadius());
    EXPECT_EQ(60.0f, controller->GetSlopeLimit());
    EXPECT_EQ(0.25f, controller->GetStepOffset());
    EXPECT_EQ(0.125f, controller->GetSkinWidth());
    EXPECT_EQ(1.0f, controller->GetMinMoveDistance());
    EXPECT_EQ(Vector3f(0, 1, -2), controller->GetCenter());
    EXPECT_FALSE(controller->GetEnabled());
    EXPECT_TRUE(controller->GetIsTrigger());
    EXPECT_TRUE(controller->GetDetectCollisions());

    // The type tree describes the same layout by name and type, so it has to list the fields in
    // the order of the bytes above.
    TypeTree tree = ObjectTypeTree(*controller);
    EXPECT_EQ("CharacterController", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    // The rows stand in stored order and are matched by position. Five of the floats carry flag
    // 2048; m_MinMoveDistance is a float as well but does not.
    const struct { const char* name; const char* type; UInt32 flags; } rows[] = {
        {"m_GameObject", "PPtr<GameObject>", 0}, {"m_Height", "float", 2048}, {"m_Radius", "float", 2048},
        {"m_SlopeLimit", "float", 2048}, {"m_StepOffset", "float", 2048}, {"m_SkinWidth", "float", 2048},
        {"m_MinMoveDistance", "float", 0}, {"m_Center", "Vector3f", 0}};
    // Fatal on a mismatch, because the loop below indexes rows by the child's position and has no
    // bound of its own.
    ASSERT_EQ(8u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(rows[i].name, child.m_Name);
        EXPECT_EQ(rows[i].type, child.m_Type) << rows[i].name;
        // The mask leaves just the 2048 bit, so other flags on a child do not matter to this test.
        EXPECT_EQ(rows[i].flags, child.m_MetaFlag & 2048u) << rows[i].name;
        i++;
    }
}

// The kit takes a radius and the height between the two caps. The radius is the setting times the
// larger of |scale.x| and |scale.z|; the height is the setting times |scale.y|, less twice the
// scaled radius. Neither falls below 1e-5.
TEST_F(PhysicsManagerTest, AControllerIsSizedByTheScaleAndStaysUpright)
{
    StartKit();
    HierarchyScope hierarchy;
    struct Case
    {
        Vector3f scale;
        float radius, height, kitRadius, kitHeight;
    };
    // Second row: 0.3 * 3 = 0.9, and 2 * 1 - 2 * 0.9 = 0.2. Third row: the height is 1 * 2 - 2 *
    // 0.5 = 1. Fourth row: 1 - 2 = -1, which is raised to 1e-5.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0.3f, 2.0f, 0.3f, 1.4f},
        {Vector3f(2, 1, 3), 0.3f, 2.0f, 0.9f, 0.2f},      // the wider of X and Z
        {Vector3f(-1, -2, 1), 0.5f, 1.0f, 0.5f, 1.0f},     // mirrored axes count by size
        {Vector3f(1, 1, 1), 1.0f, 1.0f, 1.0f, 1e-5f},      // shorter than its caps
        {Vector3f(0, 0, 0), 0.3f, 2.0f, 1e-5f, 1e-5f},
    };
    for (const Case& c : cases)
    {
        // A new object for each case, so no scale or size is carried over from the case before.
        Transform* transform = hierarchy.Make("walker");
        transform->SetLocalScale(c.scale);
        CharacterController& controller = Add<CharacterController>(transform);
        controller.SetRadius(c.radius);
        controller.SetHeight(c.height);
        // The tolerance is ten times smaller than the 1e-5 floor, so a size of plain zero would
        // fail in the last case.
        EXPECT_NEAR(c.kitRadius, controller.GetScaledRadius(), 1e-6f) << c.scale.x << " " << c.scale.y;
        EXPECT_NEAR(c.kitHeight, controller.GetScaledHeight(), 1e-6f) << c.scale.x << " " << c.scale.y;
    }

    Transform* turned = hierarchy.Make("turned");
    // This quaternion is a turn of 90 degrees about z. A size taken from the turned axes would
    // confuse height and width, so the default 0.3 and 2 - 0.6 = 1.4 must come out unchanged.
    turned->SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    CharacterController& upright = Add<CharacterController>(turned);
    EXPECT_NEAR(0.3f, upright.GetScaledRadius(), 1e-6f) << "a rotation leaves the capsule as it is";
    EXPECT_NEAR(1.4f, upright.GetScaledHeight(), 1e-6f);
    EXPECT_EQ(0.08f, upright.GetSkinWidth());
    EXPECT_EQ(0.3f, upright.GetStepOffset());

    // The kit wants the slope limit as a cosine. Beyond 90 degrees the cosine turns negative, and
    // it is held at 0: 120 degrees would give -0.5 but yields 0, the same as 90.
    const struct { float degrees, cosine; } slopes[] = {{45, 0.70710678f}, {0, 1}, {90, 0}, {120, 0}};
    for (const auto& slope : slopes)
    {
        upright.SetSlopeLimit(slope.degrees);
        EXPECT_NEAR(slope.cosine, upright.GetKitSlopeLimit(), 1e-6f) << slope.degrees;
    }
}

// ResetFromAttachedData takes radius and height from the mesh on the same game object. The mesh
// filter is therefore added and given its mesh before the fit is asked for.
TEST_F(PhysicsManagerTest, FittingAControllerUsesTheMeshBoundsAndKeepsTheCentre)
{
    HierarchyScope hierarchy;
    Transform* fitted = hierarchy.Make("fitted");
    Mesh* mesh = static_cast<Mesh*>(objects.Produce(Mesh::GetClassIDStatic()));
    // The bounds lie about y = 1, while the controller's centre is set to y = 0.25 below. The two
    // differ so that a fit which took over the centre of the bounds would be caught.
    mesh->SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    Add<MeshFilter>(fitted).SetSharedMesh(PPtr<Mesh>(mesh));
    CharacterController& controller = Add<CharacterController>(fitted);
    controller.SetCenter(Vector3f(0, 0.25f, 0));
    controller.ResetFromAttachedData();
    EXPECT_EQ(0.5f, controller.GetRadius());
    EXPECT_EQ(4.0f, controller.GetHeight());
    EXPECT_EQ(Vector3f(0, 0.25f, 0), controller.GetCenter());

    CharacterController& bare = Add<CharacterController>(hierarchy.Make("bare"));
    // Without a mesh the fit still writes a size: the radius moves from its default 0.3 to 0.5.
    // The height of 2 equals the default, so the radius is what proves that something was set.
    bare.ResetFromAttachedData();
    EXPECT_EQ(0.5f, bare.GetRadius());
    EXPECT_EQ(2.0f, bare.GetHeight());
}

// --- The kit controller, the per-frame update and the hit report ---------------------------------

namespace
{
// The list is shared by the message handler, a plain function that cannot capture a fixture, and
// the tests that read it. It keeps the names in order of delivery.
std::vector<std::string>& HeardHits()
{
    // Lives for the whole process, so names from an earlier test would remain if SetUp did not
    // clear them.
    static std::vector<std::string> heard;
    return heard;
}

// Notes who received the message, not what was hit: the name is that of the receiver's game
// object. The cast relies on the handler being registered for a component class.
void RecordHit(Object* receiver, int, MessageData*) { HeardHits().push_back(static_cast<Velta::Component*>(receiver)->GetName()); }

// Sphere colliders hear "OnControllerColliderHit" in these tests.
class ControllerTest : public PhysicsManagerTest
{
protected:
    // Hides the static function of the base class, so it has to call it itself. The rest registers
    // process-wide handlers and must run once, even when the test runner repeats the suite; the
    // static flag sees to that.
    static void SetUpTestSuite()
    {
        PhysicsManagerTest::SetUpTestSuite();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        Collider::PostInitializeClass();
        // Registered for SphereCollider alone. A test decides whether a game object can hear hits
        // by giving it a sphere collider or leaving it out.
        Velta::GameObject::RegisterMessageHandler(SphereCollider::GetClassIDStatic(), kControllerColliderHit, &RecordHit,
                                                  kMessageParameterScriptObject);
        Velta::GameObject::InitializeMessageHandlers();
    }
    // The kit is started here, so the tests of this fixture find the controller manager in place.
    // The base goes first because StartKit builds on what it sets up.
    void SetUp() override
    {
        PhysicsManagerTest::SetUp();
        StartKit();
        HeardHits().clear();
    }
    // The callbacks capture locals of the test body by reference, and those are gone by now. The
    // callback is dropped before the base tears down, so nothing can run it any more.
    void TearDown() override
    {
        kit.onUpdateControllers = nullptr;
        PhysicsManagerTest::TearDown();
    }
    // Position first, then AwakeAfterLoad, so the kit controller is made at that position and
    // needs no move afterwards.
    CharacterController& Walker(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Transform* transform = hierarchy.Make(name);
        transform->SetPosition(position);
        CharacterController& controller = Add<CharacterController>(transform);
        controller.AwakeAfterLoad(0);
        return controller;
    }
    // The recording kit's name of the controller made last.
    std::string Latest() const { return "controller" + std::to_string(kit.controllerNumber); }
    // The kit's controller positions are doubles, unlike the float vectors of the Transform.
    static PhysicsExtendedVec3 At(double x, double y, double z)
    {
        PhysicsExtendedVec3 position;
        position.x = x;
        position.y = y;
        position.z = z;
        return position;
    }

    // A member and not a local, so the game objects Walker makes stay in this scope for the whole
    // test.
    HierarchyScope hierarchy;
};

Transform& TransformOf(Collider& collider) { return *collider.GetGameObject().QueryComponent<Transform>(); }
}

// Follows the manager from start-up through CleanupClass to the destruction of a component that
// outlives it.
TEST_F(ControllerTest, StartUpMakesTheManagerOnItsOwnAllocatorAndShutDownReleasesItFirst)
{
    EXPECT_EQ(std::vector<std::string>{"createControllerManager allocator"}, kit.Calls("createControllerManager"));
    ASSERT_NE(nullptr, kit.controllerAllocator);
    EXPECT_NE(kit.allocator, kit.controllerAllocator) << "not the engine's physics allocator";
    EXPECT_EQ(kit.controllerManager, CharacterController::GetControllerManager());

    CharacterController& controller = Walker("walker");
    ASSERT_NE(nullptr, controller.GetController());
    kit.ClearLog();
    PhysicsManager::CleanupClass();
    ASSERT_FALSE(kit.log.empty());
    // The first entry of the log is checked, not just its presence: the release has to come before
    // whatever else the shutdown does.
    EXPECT_EQ("releaseControllerManager", kit.log[0]) << "while the scene its controllers stand in exists";
    EXPECT_EQ(nullptr, CharacterController::GetControllerManager());
    // The component still exists here, so its pointers must have been cleared, or they would name
    // objects that went with the manager.
    EXPECT_EQ(nullptr, controller.GetController()) << "the manager took its controllers along";
    EXPECT_EQ(nullptr, controller.GetShape());
    kit.ClearLog();
    // Destroying the component after shutdown must not ask the released manager to give back a
    // controller.
    DestroyObjectImmediate(&controller.GetGameObject());
    EXPECT_TRUE(kit.Calls("controllerManager").empty());
}

// Scale, layer, centre and collision setting all differ from the defaults, so each one can be
// recognised in the kit's log or on the shape.
TEST_F(ControllerTest, AControllerIsMadeFromTheSettingsAtTheWorldCentreWithItsShapeMarkedAsThisCollider)
{
    Transform* transform = hierarchy.Make("walker");
    transform->SetPosition(Vector3f(1, 2, 3));
    transform->SetLocalScale(Vector3f(2, 1, 3));
    transform->GetGameObject().SetLayer(9);
    CharacterController& controller = Add<CharacterController>(transform);
    controller.SetCenter(Vector3f(0, 1, 0));
    controller.SetDetectCollisions(false);
    kit.ClearLog();
    controller.AwakeAfterLoad(0);
    const std::vector<std::string> made = kit.Calls("controllerManager.create");
    ASSERT_EQ(1u, made.size());
    // The position is the Transform's (1, 2, 3) plus the scaled centre (0, 1 * 1, 0). 0.707107 is
    // the cosine of the 45 degree limit, and 0.9 and 0.2 are the scaled radius 0.3 * 3 and height
    // 2 - 1.8.
    EXPECT_EQ("controllerManager.createController scene2 1 3 3 0.707107 0.08 0.3 2 0.9 0.2 callback", made[0]);
    // Switching detection off is a separate call on the finished controller, and it is the sole
    // call made on it.
    EXPECT_EQ(std::vector<std::string>{Latest() + ".setCollision 0"}, kit.Calls(Latest()));
    ASSERT_NE(nullptr, controller.GetController());
    EXPECT_EQ(&controller, controller.GetController()->GetUserData());
    ASSERT_EQ(controller.GetController()->GetActor().GetShape(0), controller.GetShape());
    EXPECT_EQ(&controller, controller.GetShape()->GetUserData()) << "contacts and ray casts find the component";
    EXPECT_EQ(9, controller.GetShape()->GetGroup());
    // The shape has an actor, but it belongs to the controller and not to a Rigidbody component.
    EXPECT_EQ(nullptr, controller.GetRigidbody());
    EXPECT_EQ(CharacterController::GetHitReport(), kit.controllerDescs.back().callback);

    // A second wake makes it again; refused, the component keeps nothing.
    kit.ClearLog();
    kit.refuseControllers = true;
    const std::string before = Latest();
    controller.AwakeAfterLoad(0);
    // The old controller is released before a new one is requested, so the refusal leaves the
    // component with neither.
    EXPECT_EQ("controllerManager.releaseController " + before, kit.Calls("controllerManager")[0]);
    EXPECT_EQ(nullptr, controller.GetController());
    EXPECT_EQ(nullptr, controller.GetShape());
    kit.ClearLog();
    CharacterController::UpdateControllers();
    EXPECT_EQ(std::vector<std::string>{"controllerManager.updateControllers"}, kit.log) << "no longer listed";
}

TEST_F(ControllerTest, ADisabledControllerIsMadeAndReleasedAtOnceAndEnablingMakesItAgain)
{
    Transform* transform = hierarchy.Make("walker");
    CharacterController& controller = Add<CharacterController>(transform);
    controller.SetEnabled(false);
    kit.ClearLog();
    // The wake makes the controller whatever the enabled state and then gives it back. Both log
    // lines are expected, in this order.
    controller.AwakeAfterLoad(0);
    EXPECT_EQ((std::vector<std::string>{"controllerManager.createController scene2 0 0 0 0.707107 0.08 0.3 2 0.3 1.4 callback",
                                        "controllerManager.releaseController " + Latest()}),
              kit.Calls("controllerManager"));
    EXPECT_EQ(nullptr, controller.GetController());
    controller.SetEnabled(true);
    EXPECT_NE(nullptr, controller.GetController());
    EXPECT_EQ(1u, kit.controllers.size());
    // Deactivating the game object releases the controller just as disabling the component does,
    // though the component itself stays enabled.
    controller.GetGameObject().SetActiveRecursively(false);
    EXPECT_EQ(nullptr, controller.GetController());
    EXPECT_TRUE(kit.controllers.empty());
}

TEST_F(ControllerTest, MovesTeleportScalesResizeAndRotationsNeverReachTheController)
{
    CharacterController& controller = Walker("walker");
    Transform& transform = TransformOf(controller);
    controller.SetCenter(Vector3f(0, 1, 0));
    kit.ClearLog();
    transform.SetPosition(Vector3f(4, 0, 0));
    const std::string name = Latest();
    // The new position (4, 0, 0) plus the centre (0, 1, 0). The whole log is compared, so a plain
    // move must not resend the size.
    EXPECT_EQ(std::vector<std::string>{name + ".setPosition 4 1 0"}, kit.log);
    kit.ClearLog();
    // The turn would also swing the centre offset about the Transform, yet no setPosition goes out
    // either.
    transform.SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    EXPECT_TRUE(kit.log.empty()) << "the capsule stays upright";
    transform.SetLocalRotation(Quaternionf::identity());
    kit.ClearLog();
    transform.SetLocalScale(Vector3f(2, 1, 3));
    // The calls are picked by name here, so a scale change may send other calls too.
    EXPECT_EQ(std::vector<std::string>{name + ".setRadius 0.9"}, kit.Calls(name + ".setRadius"));
    EXPECT_EQ(std::vector<std::string>{name + ".setHeight 0.2"}, kit.Calls(name + ".setHeight"));
    kit.ClearLog();
    controller.SetHeight(4.0f);
    // 4 * 1 - 2 * 0.9 = 2.2. The radius is sent again with the height although it did not change.
    EXPECT_EQ((std::vector<std::string>{name + ".setRadius 0.9", name + ".setHeight 2.2"}), kit.log);

    // The bounds ignore the height: a cube of half size radius x the largest scale.
    const AABB bounds = controller.GetBounds();
    EXPECT_EQ(Vector3f(4, 1, 0), bounds.m_Center);
    EXPECT_NEAR(0.9f, bounds.m_Extent.x, 1e-6f);
    EXPECT_EQ(bounds.m_Extent.x, bounds.m_Extent.y);
    EXPECT_EQ(bounds.m_Extent.x, bounds.m_Extent.z);
}

TEST_F(ControllerTest, TheUpdatePutsEachTransformWhereItsControllerStandsWithoutTellingTheControllers)
{
    CharacterController& first = Walker("first");
    const std::string firstName = Latest();
    CharacterController& second = Walker("second", Vector3f(10, 0, 0));
    Transform& scaled = TransformOf(second);
    scaled.SetLocalScale(Vector3f(1, 2, 1));
    scaled.SetLocalRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    second.SetCenter(Vector3f(0, 1, 0));
    MakeManager();
    // Plays the part of the kit's own movement: the controllers change place during the update,
    // behind the Transforms' backs.
    kit.onUpdateControllers = [&]() {
        first.GetController()->SetPosition(At(1, 2, 3));
        second.GetController()->SetPosition(At(5, 5, 5));
    };
    kit.ClearLog();
    GetPhysicsManagerInterface().UpdateCharacterControllers();
    // One update call and the two SetPosition calls of the callback. Writing the Transforms back
    // normally tells the controllers, which would add more entries here.
    EXPECT_EQ(3u, kit.log.size()) << "the update and the two moves it made, nothing after: " << kit.log.back();
    EXPECT_EQ(Vector3f(1, 2, 3), TransformOf(first).GetPosition());
    const Vector3f at = scaled.GetPosition();
    EXPECT_NEAR(5.0f, at.x, 1e-5f);
    // The centre (0, 1, 0) scaled by 2 lies 2 above the Transform, so a controller at y = 5 puts
    // the Transform at y = 3. The turn about y leaves that offset alone.
    EXPECT_NEAR(3.0f, at.y, 1e-5f) << "the centre, scaled by 2, lands on the controller";
    EXPECT_NEAR(5.0f, at.z, 1e-5f);
    EXPECT_NEAR(std::sqrt(0.5f), scaled.GetRotation().y, 1e-6f) << "not turned";

    // Transform changes reach the controllers again afterwards.
    kit.onUpdateControllers = nullptr;
    kit.ClearLog();
    // The update holds back Transform changes just for its own duration; a later move must reach
    // the controller as usual.
    TransformOf(first).SetPosition(Vector3f(0, 0, 0));
    EXPECT_EQ(std::vector<std::string>{firstName + ".setPosition 0 0 0"}, kit.log);
}

TEST_F(ControllerTest, HitsGoToGameObjectsThatHandleThemAndTheQueueIsEmptiedEveryFrame)
{
    CharacterController& walker = Walker("walker");
    // The sphere collider makes walker a receiver of the hit message. The object named deaf gets
    // none and so has no handler.
    Add<SphereCollider>(&TransformOf(walker));
    CharacterController& deaf = Walker("deaf");
    Transform* wallTransform = hierarchy.Make("wall");
    BoxCollider& wall = Add<BoxCollider>(wallTransform);
    wall.AwakeAfterLoad(0);
    ASSERT_NE(nullptr, wall.GetShape());

    // Four reports, two queued. The same pair hit twice counts twice, the hit by deaf is dropped
    // for want of a handler, and the controller-to-controller hit adds nothing even though walker
    // has one.
    kit.onUpdateControllers = [&]() {
        const Vector3f point(0, 1, 2), normal(0, 0, -1), direction(0, 0, 1);
        EXPECT_EQ(0, kit.ReportShapeHit(*walker.GetController(), *wall.GetShape(), point, normal, direction, 0.5f));
        EXPECT_EQ(0, kit.ReportShapeHit(*walker.GetController(), *wall.GetShape(), point, normal, direction, 0.25f));
        EXPECT_EQ(0, kit.ReportShapeHit(*deaf.GetController(), *wall.GetShape(), point, normal, direction, 0.5f));
        EXPECT_EQ(0, kit.ReportControllerHit(*walker.GetController(), *deaf.GetController()));
        // Checked inside the update, where the hits still wait: they are delivered after the kit
        // has finished moving.
        EXPECT_EQ(2u, CharacterController::GetQueuedHitCount()) << "only game objects that handle the message queue hits";
    };
    CharacterController::UpdateControllers();
    EXPECT_EQ((std::vector<std::string>{"walker", "walker"}), HeardHits());
    EXPECT_EQ(0u, CharacterController::GetQueuedHitCount());

    // A collider gone before the delivery is skipped, and the queue is still emptied.
    HeardHits().clear();
    kit.onUpdateControllers = [&]() {
        kit.ReportShapeHit(*walker.GetController(), *wall.GetShape(), Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), 1.0f);
        // The hit is queued first and its collider destroyed afterwards, so the delivery meets an
        // entry whose collider no longer exists.
        DestroyObjectImmediate(&wall);
    };
    CharacterController::UpdateControllers();
    EXPECT_TRUE(HeardHits().empty());
    EXPECT_EQ(0u, CharacterController::GetQueuedHitCount());

    // Without updates nothing piles up beyond one frame.
    kit.onUpdateControllers = nullptr;
    for (int frame = 0; frame < 3; frame++)
    {
        // Reported outside an update, so the hit waits for the next one. A count of 1 in each
        // round shows that the round before left nothing behind. The shape of deaf is the target,
        // as the wall is gone.
        kit.ReportShapeHit(*walker.GetController(), *deaf.GetShape(), Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), 1.0f);
        EXPECT_EQ(1u, CharacterController::GetQueuedHitCount());
        CharacterController::UpdateControllers();
        EXPECT_EQ(0u, CharacterController::GetQueuedHitCount());
    }
    EXPECT_EQ(3u, HeardHits().size());
}
