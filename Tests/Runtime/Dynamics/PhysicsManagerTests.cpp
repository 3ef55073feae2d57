// The physics manager over the recording kit: start-up, refusals, settings, defaults and the
// transform messages.
#include "Tests/TestSupport/ExpectedReports.h"
#include <algorithm>
#include <cmath>
#include "Tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The calls are matched as text and in this order. Both scenes are created with the same values,
// but gravity and timing go to scene2 alone, the one that becomes the active scene.
const std::vector<std::string> kStartupCalls = {
    "createSDK 0x02080300 65536 256 2048 0 0x80000000 128 0xFFFFFFFF allocator stream",
    "initCooking null stream",
    "sdk.setParameter 98 0",
    "sdk.createScene scene1 0 0 0 0.0166667 8 0",
    "sdk.createScene scene2 0 0 0 0.0166667 8 0",
    "scene2.setGravity 0 -9.81 0",
    "scene2.setTiming 1 8 1",
};
}

TEST_F(PhysicsManagerTest, StartUpMakesTheSDKTheInactiveSceneAndTheSceneInOrder)
{
    StartKit();
    // Guards the iterators below: a shorter log must end the test before begin() plus the expected
    // count runs past its end.
    ASSERT_GE(kit.log.size(), kStartupCalls.size());
    EXPECT_EQ(kStartupCalls, std::vector<std::string>(kit.log.begin(), kit.log.begin() + (long)kStartupCalls.size()));
    EXPECT_EQ(kit.scenes[0], PhysicsManager::GetInactiveScene());
    EXPECT_EQ(kit.scenes[1], PhysicsManager::GetScene());

    const std::vector<std::string> rest(kit.log.begin() + (long)kStartupCalls.size(), kit.log.end());
    // The 13 calls are 9 for the ordered pairs of three actor groups, 1 collision flag, 2
    // materials and the controller manager. The two materials take indices 1 and 2 beside the
    // scene's material 0, so the first PhysicMaterial gets 3.
    ASSERT_EQ(13u, rest.size());
    EXPECT_EQ("scene2.setActorGroupPairFlags 0 0 0", rest[0]);
    EXPECT_EQ("scene2.setGroupCollisionFlag 3 3 0", rest[9]);
    EXPECT_EQ("scene2.createMaterial 0 0 0 0 0 1 0 0 0 0 0", rest[10]);
    EXPECT_EQ("scene2.createMaterial 0 0 0 0 0 1 0 0 16 0 0", rest[11]) << "the second kit material has flag 0x10";
    EXPECT_EQ("createControllerManager allocator", rest[12]) << "the controller manager comes last";

    // Each ordered pair of the three actor groups carries the OR of their flags 0, 6 and 14.
    const uint32_t flags[3] = {0, 6, 14};
    for (uint16_t a = 0; a < 3; a++)
        for (uint16_t b = 0; b < 3; b++)
            EXPECT_EQ(flags[a] | flags[b], PhysicsManager::GetScene()->GetActorGroupPairFlags(a, b)) << a << "," << b;
}

TEST_F(PhysicsManagerTest, ARefusedSDKStopsStartUpAndLeavesEveryKitPathInert)
{
    ExpectReport expected("Couldn't load physics");
    // Must be set before StartKit, which makes the calls that can be refused. createSDK is then
    // the single entry in the log, and the same count at the end shows that nothing below reached
    // the kit.
    kit.refuseSDK = true;
    ReportCapture reports;
    StartKit();
    EXPECT_NE(std::string::npos, reports.GetText().find("Couldn't load physics"));
    ASSERT_EQ(1u, reports.GetModes().size());
    EXPECT_EQ((uint32_t)kLogModeFatal, reports.GetModes()[0]);
    EXPECT_EQ(1u, kit.log.size()) << "no cooking, parameter 98 or scene after a refused SDK";
    EXPECT_EQ(nullptr, PhysicsManager::GetScene());

    PhysicsManager& manager = MakeManager();
    manager.Reset();
    manager.AwakeAfterLoad(0);
    manager.SetSleepVelocity(3.0f);
    manager.SetSolverIterationCount(50);
    manager.RecreateScene();
    // Without an SDK the setter's 50 is not taken and 6, the default, is still read; the
    // penetration getter answers 1 instead of the 0.01 that a running kit is given.
    EXPECT_EQ(6, manager.GetSolverIterationCount());
    EXPECT_EQ(1.0f, manager.GetMinPenetrationForPenalty());
    RaycastHit hit;
    EXPECT_FALSE(manager.Raycast(Ray{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 10.0f, hit, 0xFFFFFFFF));
    EXPECT_FALSE(manager.RaycastAny(Ray{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, 10.0f, 0xFFFFFFFF));
    PhysicMaterial& material = MakeMaterial();
    material.AwakeAfterLoad(0);
    EXPECT_EQ(-1, material.GetMaterialIndex());
    EXPECT_EQ(1u, kit.log.size());
}

TEST_F(PhysicsManagerTest, RefusedCookingIsReportedWithATrailingSpaceAndStartUpGoesOn)
{
    ExpectReport expected("Couldn't load physics");
    kit.refuseCooking = true;
    ReportCapture reports;
    StartKit();
    EXPECT_NE(std::string::npos, reports.GetText().find("Couldn't load physics \n")) << reports.GetText();
    ASSERT_EQ(1u, reports.GetModes().size());
    EXPECT_EQ((uint32_t)kLogModeFatal, reports.GetModes()[0]);
    // Unlike a refused SDK, refused cooking is fatal only in the report: the scenes are still
    // made.
    EXPECT_NE(nullptr, PhysicsManager::GetScene());
}

TEST_F(PhysicsManagerTest, KitHeldSettingsAreStoredInTheKitsOwnForm)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    struct Case
    {
        void (PhysicsManager::*set)(float);
        float (PhysicsManager::*get)() const;
        int parameter;
        float value, stored;
    };
    // The kit holds the two sleep velocities squared, 0.15 as 0.0225 and 0.5 as 0.25, and the
    // bounce threshold negated, 2 as -2; the last two rows pass unchanged. Setter and getter must
    // convert in opposite directions, so each row checks the kit's value and the value read back.
    const Case cases[] = {
        {&PhysicsManager::SetSleepVelocity, &PhysicsManager::GetSleepVelocity, 2, 0.15f, 0.0225f},
        {&PhysicsManager::SetSleepAngularVelocity, &PhysicsManager::GetSleepAngularVelocity, 3, 0.5f, 0.25f},
        {&PhysicsManager::SetBounceThreshold, &PhysicsManager::GetBounceThreshold, 4, 2.0f, -2.0f},
        {&PhysicsManager::SetMaxAngularVelocity, &PhysicsManager::GetMaxAngularVelocity, 7, 7.5f, 7.5f},
        {&PhysicsManager::SetMinPenetrationForPenalty, &PhysicsManager::GetMinPenetrationForPenalty, 1, 0.05f, 0.05f},
    };
    for (const Case& c : cases)
    {
        (manager.*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.stored, Parameter(c.parameter)) << c.parameter;
        EXPECT_FLOAT_EQ(c.value, (manager.*c.get)()) << c.parameter;
    }
    // Counts are held between 1 and 100: 0 and -3 become 1, 250 becomes 100, and the two limits
    // stay as they are.
    const std::pair<SInt32, SInt32> iterations[] = {{0, 1}, {-3, 1}, {1, 1}, {42, 42}, {100, 100}, {250, 100}};
    for (const auto& [given, kept] : iterations)
    {
        manager.SetSolverIterationCount(given);
        EXPECT_EQ(kept, manager.GetSolverIterationCount()) << given;
    }
}

TEST_F(PhysicsManagerTest, TheConstructorAndResetSetTheirDefaults)
{
    StartKit();
    kit.ClearLog();
    PhysicsManager& manager = MakeManager();
    const std::vector<std::string> first(kit.log.begin(), kit.log.begin() + 3);
    EXPECT_EQ((std::vector<std::string>{"sdk.setParameter 1 0.01", "sdk.setParameter 8 1", "sdk.setParameter 73 0.01"}), first);
    EXPECT_FALSE(manager.GetColliderClasses().empty());

    // These three values are moved off their defaults first, so a Reset that did nothing would
    // fail below.
    manager.SetSolverIterationCount(20);
    manager.SetMinPenetrationForPenalty(0.5f);
    manager.SetLayerCollisionMatrix(std::vector<UInt32>(32, 0));
    manager.Reset();
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), manager.GetGravity());
    EXPECT_EQ(std::vector<UInt32>(32, 0xFFFFFFFFu), manager.GetLayerCollisionMatrix());
    EXPECT_EQ(6, manager.GetSolverIterationCount());
    EXPECT_FLOAT_EQ(0.01f, Parameter(1));
}

// The colliders' and bodies' own handlers in the global matrix.
class TransformMessageSwitchTest : public PhysicsManagerTest
{
protected:
    // The classes register their handlers before InitializeMessageHandlers runs;
    // HasMessageCallback below depends on both steps.
    static void SetUpTestSuite()
    {
        PhysicsManagerTest::SetUpTestSuite();
        Collider::PostInitializeClass();
        Rigidbody::PostInitializeClass();
        Velta::GameObject::InitializeMessageHandlers();
    }
};

TEST_F(TransformMessageSwitchTest, TurnsTheMessageOffAndOnForEveryColliderClassOnly)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    const MessageHandler& handler = GetMessageHandler();
    const int message = kTransformChanged.messageID;
    const std::vector<int>& colliders = manager.GetColliderClasses();
    EXPECT_NE(colliders.end(), std::find(colliders.begin(), colliders.end(), BoxCollider::GetClassIDStatic()));
    // Checked with ASSERT before anything is switched: if a class had no callback to begin with,
    // finding none after the switch would prove nothing.
    for (int classID : colliders)
        ASSERT_TRUE(handler.HasMessageCallback(classID, message)) << ClassIDToString(classID);

    manager.SetTransformMessageEnabled(false);
    EXPECT_FALSE(manager.IsTransformMessageEnabled());
    for (int classID : colliders)
        EXPECT_FALSE(handler.HasMessageCallback(classID, message)) << ClassIDToString(classID);
    // A body is no collider: it still hears its moves.
    EXPECT_TRUE(handler.HasMessageCallback(Rigidbody::GetClassIDStatic(), message));

    // The handler matrix is global, so switching the message on again also leaves it as the test
    // found it.
    manager.SetTransformMessageEnabled(true);
    EXPECT_TRUE(manager.IsTransformMessageEnabled());
    for (int classID : colliders)
        EXPECT_TRUE(handler.HasMessageCallback(classID, message)) << ClassIDToString(classID);
}

TEST_F(PhysicsManagerTest, OnlyTheUpperTriangleOfTheLayerMatrixIsApplied)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    std::vector<UInt32> words(32, 0xFFFFFFFFu);
    // Word i, bit j stands for the layer pair (i, j). This clears (5, 3), below the diagonal,
    // which is not applied, so layers 3 and 5 still collide.
    words[5] &= ~(1u << 3);
    kit.ClearLog();
    manager.SetLayerCollisionMatrix(words);
    // 32 x 33 / 2 = 528: one call for each pair, a layer's pair with itself included.
    EXPECT_EQ(528u, kit.Calls("scene2.setGroupCollisionFlag").size()) << "i from 0 to 31, j from i to 31";
    EXPECT_TRUE(PhysicsManager::GetScene()->GetGroupCollisionFlag(3, 5));

    // The same pair above the diagonal does count, and clearing (3, 5) switches the collision off
    // in both orders.
    words[3] &= ~(1u << 5);
    manager.SetLayerCollisionMatrix(words);
    EXPECT_FALSE(PhysicsManager::GetScene()->GetGroupCollisionFlag(3, 5));
    EXPECT_FALSE(PhysicsManager::GetScene()->GetGroupCollisionFlag(5, 3));
}

TEST_F(PhysicsManagerTest, WithoutADefaultMaterialMaterialZeroHasFriction06)
{
    StartKit();
    MakeManager();
    PhysicsMaterialDesc zero;
    PhysicsManager::GetScene()->GetMaterialFromIndex(0)->SaveToDesc(zero);
    EXPECT_FLOAT_EQ(0.6f, zero.dynamicFriction);
    EXPECT_FLOAT_EQ(0.6f, zero.staticFriction);
    EXPECT_FLOAT_EQ(0.0f, zero.restitution);
}

TEST_F(PhysicsManagerTest, ADefaultMaterialIsMirroredIntoMaterialZero)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    PhysicMaterial& material = MakeMaterial();
    material.dynamicFriction = 0.1f;
    material.staticFriction = 0.2f;
    material.bounciness = 0.3f;
    material.AwakeAfterLoad(0);
    // Material 0 gets a copy of the values, so a later change to the default's fields reaches it
    // through AwakeAfterLoad and not by itself.
    manager.SetDefaultMaterial(&material);
    EXPECT_EQ(&material, manager.GetDefaultMaterialObject());
    PhysicsMaterialDesc zero;
    PhysicsManager::GetScene()->GetMaterialFromIndex(0)->SaveToDesc(zero);
    EXPECT_FLOAT_EQ(0.1f, zero.dynamicFriction);
    EXPECT_FLOAT_EQ(0.2f, zero.staticFriction);
    EXPECT_FLOAT_EQ(0.3f, zero.restitution);

    // The default's next after-load step mirrors its new values.
    material.staticFriction = 0.9f;
    material.AwakeAfterLoad(0);
    PhysicsManager::GetScene()->GetMaterialFromIndex(0)->SaveToDesc(zero);
    EXPECT_FLOAT_EQ(0.9f, zero.staticFriction);
}

TEST_F(PhysicsManagerTest, RayCastsPassTheLargestFloatForInfinityAndAMissKeepsTheHit)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    const Ray ray{Vector3f(1, 2, 3), Vector3f(0, -1, 0)};
    RaycastHit hit;
    // The 77 is a marker: a miss must leave the caller's hit as it was, with its distance and its
    // null collider.
    hit.distance = 77.0f;
    kit.ClearLog();
    // INFINITY reaches the kit as the largest finite float, 3.40282e+38, and the mask 0x10 as 16.
    EXPECT_FALSE(manager.Raycast(ray, INFINITY, hit, 0x10));
    EXPECT_FALSE(manager.RaycastAny(ray, INFINITY, 0x10));
    EXPECT_EQ((std::vector<std::string>{"scene2.raycastClosestShape 1 2 3 0 -1 0 3 16 3.40282e+38 4294967295",
                                        "scene2.raycastAnyShape 1 2 3 0 -1 0 3 16 3.40282e+38"}),
              kit.log);
    EXPECT_EQ(77.0f, hit.distance);
    EXPECT_EQ(nullptr, hit.collider);

    // A hit comes back with the shape's user data as its collider.
    struct Shape : PhysicsShape
    {
        PhysicsActor& GetActor() const override { return *(PhysicsActor*)nullptr; }
        uint16_t GetGroup() const override { return 4; }
        void SetGroup(uint16_t) override {}
        uint16_t GetMaterial() const override { return 0; }
        void SetMaterial(uint16_t) override {}
        uint32_t GetFlags() const override { return 0; }
        void SetFlags(uint32_t) override {}
        void* GetUserData() const override { return userData; }
        void SetUserData(void* data) override { userData = data; }
        void GetWorldBounds(Vector3f&, Vector3f&) const override {}
        PhysicsCCDSkeleton* GetCCDSkeleton() const override { return nullptr; }
        void* userData = nullptr;
    } shape;
    // Any address would do here: Raycast passes the shape's user data on as hit.collider, and the
    // test compares the pointer without using what it points to.
    shape.userData = &manager;
    // With a shape in nextHit the recording kit answers casts with a hit; until now there was
    // none, so both casts missed.
    kit.nextHit.shape = &shape;
    kit.nextHit.worldImpact = Vector3f(1, 0, 3);
    kit.nextHit.worldNormal = Vector3f(0, 1, 0);
    kit.nextHit.faceID = 9;
    kit.nextHit.distance = 2.0f;
    kit.nextHit.u = 0.25f;
    kit.nextHit.v = 0.5f;
    ASSERT_TRUE(manager.Raycast(ray, 5.0f, hit, 0x10));
    EXPECT_EQ(Vector3f(1, 0, 3), hit.point);
    EXPECT_EQ(Vector3f(0, 1, 0), hit.normal);
    EXPECT_EQ(9u, hit.triangleIndex);
    EXPECT_EQ(2.0f, hit.distance);
    EXPECT_EQ(0.25f, hit.u);
    EXPECT_EQ(0.5f, hit.v);
    EXPECT_EQ(&manager, hit.collider);
    EXPECT_TRUE(manager.RaycastAny(ray, 5.0f, 0x10));
}

TEST_F(PhysicsManagerTest, RecreateSceneWaitsWhileAnythingLivesInTheScene)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    // Each count is raised alone and put back to 0, so each one by itself has to hold up the new
    // scene.
    uint32_t* counts[] = {&kit.actorCount, &kit.staticShapeCount, &kit.jointCount};
    for (uint32_t* count : counts)
    {
        *count = 1;
        kit.ClearLog();
        manager.RecreateScene();
        // gtest evaluates the streamed message when the check fails, so front() is never called on
        // an empty log.
        EXPECT_TRUE(kit.log.empty()) << kit.log.front();
        EXPECT_EQ(kit.scenes[1], PhysicsManager::GetScene());
        *count = 0;
    }
}

TEST_F(PhysicsManagerTest, RecreateSceneGivesEveryMaterialANewKitMaterialAndItsAfterLoadStep)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    PhysicMaterial& material = MakeMaterial();
    material.dynamicFriction = 0.7f;
    material.AwakeAfterLoad(0);
    const SInt32 before = material.GetMaterialIndex();
    // Indices 0 to 2 belong to the scene and start-up, so a PhysicMaterial starts at 3.
    ASSERT_GE(before, 3);
    std::vector<UInt32> words(32, 0xFFFFFFFFu);
    // Layer 0 is switched off against every layer, which lets the (0, 0) flag in the new scene
    // show that the matrix was applied there.
    words[0] = 0;
    manager.SetLayerCollisionMatrix(words);

    kit.ClearLog();
    manager.RecreateScene();
    EXPECT_EQ(kit.scenes[2], PhysicsManager::GetScene());
    EXPECT_EQ(kit.scenes[0], PhysicsManager::GetInactiveScene()) << "the inactive scene stays";
    const std::vector<std::string> head(kit.log.begin(), kit.log.begin() + 6);
    // A kit material goes with its scene, so its settings are saved to a descriptor before it is
    // released. The callbacks are taken off next, and the scene goes last.
    EXPECT_EQ((std::vector<std::string>{"material" + std::to_string(before) + ".saveToDesc",
                                        "scene2.releaseMaterial " + std::to_string(before), "scene2.setUserTriggerReport null",
                                        "scene2.setUserContactReport null", "scene2.setUserNotify null", "sdk.releaseScene scene2"}),
              head);
    // Null comes first on the new scene too, then the callback objects; the old scene's callbacks
    // don't carry over.
    for (const char* callback : {"setUserTriggerReport", "setUserContactReport", "setUserNotify"})
        EXPECT_EQ((std::vector<std::string>{std::string("scene3.") + callback + " null", std::string("scene3.") + callback + " object"}),
                  kit.Calls(std::string("scene3.") + callback))
            << "removed, then installed on the new scene";
    EXPECT_EQ(3, material.GetMaterialIndex()) << "a new index in the new scene";
    PhysicsMaterialDesc desc;
    material.GetKitMaterial()->SaveToDesc(desc);
    EXPECT_FLOAT_EQ(0.7f, desc.dynamicFriction);
    EXPECT_FALSE(PhysicsManager::GetScene()->GetGroupCollisionFlag(0, 0)) << "the layer matrix is applied again";
    EXPECT_FALSE(kit.Calls("material3.setDirOfAnisotropy").empty()) << "the material's after-load step ran";
}

TEST_F(PhysicsManagerTest, KitMemoryIsAlignedAndCountedUnderPhysics)
{
    StartKit();
    ASSERT_NE(nullptr, kit.allocator);
    BaseAllocator* physics = GetMemoryManager().GetAllocator(kMemPhysics);
    // Sizes are compared with this starting value, since the label may hold other blocks already.
    const size_t before = physics->GetAllocatedMemorySize();
    void* block = kit.allocator->Allocate(40, "Kit.cpp", 12);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, (uintptr_t)block % 16);
    EXPECT_GE(physics->GetAllocatedMemorySize(), before + 40);
    // The block may move, so the old pointer is replaced; the new one must be aligned as well.
    // After Free the count is back at its start, which it would not be if the old block had stayed
    // allocated.
    block = kit.allocator->Reallocate(block, 4000);
    EXPECT_EQ(0u, (uintptr_t)block % 16);
    kit.allocator->Free(block);
    EXPECT_EQ(before, physics->GetAllocatedMemorySize());
}

TEST_F(PhysicsManagerTest, KitReportsReachTheCentralReport)
{
    ExpectReport expected0("bad shape");
    ExpectReport expected1("kit assert");
    StartKit();
    ASSERT_NE(nullptr, kit.stream);
    ReportCapture reports;
    kit.stream->ReportError(kPhysicsErrorDebugInfo, "chatter", "Kit.cpp", 5);
    EXPECT_TRUE(reports.GetModes().empty()) << "code 206 is silent";
    kit.stream->ReportError(kPhysicsErrorInvalidParameter, "bad shape", "KitShape.cpp", 77);
    EXPECT_EQ(PhysicsAssertResponse::kPhysicsAssertContinue, kit.stream->ReportAssertViolation("kit assert", "KitAssert.cpp", 8));
    kit.stream->Print("kit says hello");
    // Three modes for four calls, in the order of the calls: the debug info added none, and the
    // plain print arrived as a log.
    EXPECT_EQ((std::vector<uint32_t>{kLogModeError, kLogModeAssert, kLogModeLog}), reports.GetModes());
    EXPECT_NE(std::string::npos, reports.GetText().find("bad shape"));
    EXPECT_NE(std::string::npos, reports.GetText().find("KitShape.cpp"));
    EXPECT_NE(std::string::npos, reports.GetText().find("77"));
    EXPECT_NE(std::string::npos, reports.GetText().find("kit assert"));
    EXPECT_EQ(std::string::npos, reports.GetText().find("chatter"));
}

TEST_F(PhysicsManagerTest, TheFormerFieldNamesAreRegisteredAtStartUp)
{
    StartKit();
    const RenamedFields& renamed = GetRenamedFields();
    // The key is the class and its present field name, the value the set of former names. The old
    // spelling has to stay exactly as it is, because it must match what older data holds.
    auto manager = renamed.find({"PhysicsManager", "m_BounceThreshold"});
    ASSERT_NE(renamed.end(), manager);
    EXPECT_EQ(1u, manager->second.count("m_BounceTreshold"));
    PhysicMaterial::InitializeClass();
    auto material = renamed.find({"PhysicMaterial", "bounciness"});
    ASSERT_NE(renamed.end(), material);
    EXPECT_EQ(1u, material->second.count("bouncyness"));
}

TEST_F(PhysicsManagerTest, TheLoopAndLevelLoadingReachTheManagerThroughTheirSeams)
{
    StartKit();
    PhysicsManager& manager = MakeManager();
    LevelLoadServicesInterface services;
    services.RecreatePhysicsScene();
    // Start-up made scenes 0 and 1, so the first re-creation gives index 2, which the kit calls
    // scene3.
    EXPECT_EQ(kit.scenes[2], PhysicsManager::GetScene()) << "the scene is re-created after the old level is gone";

    std::vector<UInt32> words(32, 0xFFFFFFFFu);
    words[7] = 0;
    manager.SetLayerCollisionMatrix(words);
    manager.RecreateScene();
    ASSERT_EQ(kit.scenes[3], PhysicsManager::GetScene());
    kit.ClearLog();
    // The after-load step sends gravity to the scene again; the log was cleared after the scene
    // was made, so the one call found comes from here.
    services.AwakePhysicsManagerFromLoad();
    EXPECT_EQ(std::vector<std::string>{"scene4.setGravity 0 -9.81 0"}, kit.Calls("scene4.setGravity"));
    EXPECT_FALSE(PhysicsManager::GetScene()->GetGroupCollisionFlag(7, 7));

    // The frame's controller step updates the kit's controllers; the skinning step has nothing yet.
    kit.ClearLog();
    GetPhysicsManagerInterface().UpdateCharacterControllers();
    GetPhysicsManagerInterface().UpdateCloth();
    EXPECT_EQ(std::vector<std::string>{"controllerManager.updateControllers"}, kit.log);
    // The manager object still exists, but the services find it through this slot and do nothing
    // when it is empty.
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    services.RecreatePhysicsScene();
    EXPECT_EQ(kit.scenes[3], PhysicsManager::GetScene()) << "no manager, nothing re-created";
}

TEST_F(PhysicsManagerTest, ShutDownReleasesTheCallbacksMaterialsAndBothScenesEvenWithoutAManager)
{
    StartKit();
    MakeManager();
    PhysicMaterial& material = MakeMaterial();
    material.AwakeAfterLoad(0);
    // Read now because CleanupClass sets the index back to -1.
    const std::string index = std::to_string(material.GetMaterialIndex());
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    kit.ClearLog();
    PhysicsManager::CleanupClass();
    // This is start-up backwards: the controller manager, made last, goes first, then the
    // materials, callbacks and scenes, then cooking, and the SDK at the end because the rest was
    // made from it. The manager's slot is empty here, so none of it may depend on a manager.
    EXPECT_EQ((std::vector<std::string>{"releaseControllerManager", "material" + index + ".saveToDesc", "scene2.releaseMaterial " + index,
                                        "scene2.setUserTriggerReport null", "scene2.setUserContactReport null", "scene2.setUserNotify null",
                                        "sdk.releaseScene scene2", "sdk.releaseScene scene1", "closeCooking", "sdk.release"}),
              kit.log);
    EXPECT_EQ(nullptr, PhysicsManager::GetSDK());
    EXPECT_EQ(-1, material.GetMaterialIndex());
}
