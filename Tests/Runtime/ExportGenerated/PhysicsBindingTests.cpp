// VeltaEngine.Rigidbody, Collider, BoxCollider and Physics seen from scripts, on the Bullet
// kit: the fixtures of Managed/PhysicsTests.cs, and the managed Collision of a native record.
#include <gtest/gtest.h>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/CollisionConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Whether the kit was started here (the runtime's start-up may have started it already).
bool g_StartedHere = false;

// static void PhysicsNative.Start(): the kit on Bullet and a manager in the manager table
void PhysicsNative_Start()
{
    // Decided again at each start. When the SDK is already there, this code neither initialises it
    // nor cleans it up later.
    g_StartedHere = PhysicsManager::GetSDK() == nullptr;
    if (g_StartedHere)
        PhysicsManager::InitializeClass();
    PhysicsManager* manager =
        static_cast<PhysicsManager*>(ProduceObject(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // No pointer is kept here: Stop finds the manager again through this slot.
    SetManagerInContext(kPhysicsManagerSlot, manager);
}

// static void PhysicsNative.Stop()
void PhysicsNative_Stop()
{
    // Read before the slot is emptied, as the slot is the only place that holds the pointer. A
    // null result means there is no manager to destroy.
    GameManager* manager = GetManagerFromContext(kPhysicsManagerSlot);
    // Emptied before the manager is destroyed, so the table never points at a dead object.
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    if (manager != nullptr)
        DestroySingleObject(manager);
    // Comes last, after the manager that runs on the kit is gone, and only when Start did the
    // initialising.
    if (g_StartedHere)
        PhysicsManager::CleanupClass();
}

// static void PhysicsNative.Step(): one fixed step
void PhysicsNative_Step() { GetPhysicsManagerInterface().Simulate(); }

// static Collision PhysicsNative.Converted(Collider a, Collider b, bool flipped)
MonoObject* PhysicsNative_Converted(MonoObject* a, MonoObject* b, ScriptingBool flipped)
{
    // Builds the collision record by hand, so the conversion can be checked with known values and
    // without simulating a contact. The record is local and only needs to last until the
    // conversion returns.
    Collision collision;
    collision.colliderA = ScriptingArgument<Collider>(a);
    collision.colliderB = ScriptingArgument<Collider>(b);
    // Follows from the collider, so a null collider gives a null body here and below.
    collision.rigidbodyA = collision.colliderA != nullptr ? collision.colliderA->GetRigidbody() : nullptr;
    collision.rigidbodyB = collision.colliderB != nullptr ? collision.colliderB->GetRigidbody() : nullptr;
    // Three different non-zero components, so that a changed sign or a swapped axis shows up in
    // the converted value.
    collision.relativeVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    ContactPoint contact;
    // The contact names the colliders in the same order as the record, a first and b second.
    contact.thisCollider = collision.colliderA;
    contact.otherCollider = collision.colliderB;
    contact.point = Vector3f(0.0f, 1.0f, 0.0f);
    contact.normal = Vector3f(0.0f, 1.0f, 0.0f);
    collision.contacts.push_back(contact);
    // Only this flag differs between the two views. The colliders, velocity and contact stay as
    // they are, which leaves any mirroring to ConvertCollisionToScripting.
    collision.flipped = FromScriptingBool(flipped);
    return ConvertCollisionToScripting(collision);
}

// static Collider PhysicsNative.AddController(GameObject go): a character controller, awake
MonoObject* PhysicsNative_AddController(MonoObject* go)
{
    Velta::GameObject* gameObject = ScriptingArgument<Velta::GameObject>(go);
    if (gameObject == nullptr)
        return nullptr;
    // The error text is not passed on; a script sees a failure to add the controller as a null
    // result.
    std::string error;
    Velta::Component* component = AddComponent(*gameObject, CharacterController::GetClassIDStatic(), nullptr, &error);
    if (component == nullptr)
        return nullptr;
    // Called before the wrapper is handed out, so a script gets the controller only after its
    // awake step.
    component->AwakeAfterLoad(0);
    return ObjectToScriptingObject(component);
}

// static void PhysicsNative.HitAndUpdate(Collider controller, Collider other, float length): the
// controller's hit report hears a hit of other at (1, 2, 3), normal (0, 0, -1), moving along +Z,
// then the frame's controller update runs
void PhysicsNative_HitAndUpdate(MonoObject* controllerObject, MonoObject* otherObject, float length)
{
    CharacterController* controller = ScriptingArgument<CharacterController>(controllerObject);
    Collider* other = ScriptingArgument<Collider>(otherObject);
    PhysicsControllerHitReport* report = CharacterController::GetHitReport();
    // All four are needed to describe a hit. When one is missing the hit is skipped, but the
    // controller update below still runs.
    if (controller != nullptr && other != nullptr && report != nullptr && other->GetShape() != nullptr)
    {
        PhysicsControllerShapeHit hit;
        hit.controller = controller->GetController();
        hit.shape = other->GetShape();
        hit.worldPos.x = 1.0;
        hit.worldPos.y = 2.0;
        hit.worldPos.z = 3.0;
        // Exactly opposite to the movement: the dot product of the normal and the direction is -1,
        // a head-on hit.
        hit.worldNormal = Vector3f(0.0f, 0.0f, -1.0f);
        hit.dir = Vector3f(0.0f, 0.0f, 1.0f);
        hit.length = length;
        // The report is called directly, so the hit does not depend on a controller really moving
        // into the collider.
        report->OnShapeHit(hit);
    }
    GetPhysicsManagerInterface().UpdateCharacterControllers();
}

// The managed declarations must use these exact names; the order of the calls does not matter.
void RegisterPhysicsNatives()
{
    mono_add_internal_call("BindingTests.PhysicsNative::AddController", reinterpret_cast<const void*>(&PhysicsNative_AddController));
    mono_add_internal_call("BindingTests.PhysicsNative::HitAndUpdate", reinterpret_cast<const void*>(&PhysicsNative_HitAndUpdate));
    mono_add_internal_call("BindingTests.PhysicsNative::Start", reinterpret_cast<const void*>(&PhysicsNative_Start));
    mono_add_internal_call("BindingTests.PhysicsNative::Stop", reinterpret_cast<const void*>(&PhysicsNative_Stop));
    mono_add_internal_call("BindingTests.PhysicsNative::Step", reinterpret_cast<const void*>(&PhysicsNative_Step));
    mono_add_internal_call("BindingTests.PhysicsNative::Converted", reinterpret_cast<const void*>(&PhysicsNative_Converted));
}
BindingTestNatives g_PhysicsNatives(&RegisterPhysicsNatives);
}

// None of the tests here sets up physics on this side. Starting and stopping are left to the
// managed fixtures through PhysicsNative, and a start without its stop would leave the manager in
// its slot for the next test.
TEST(PhysicsBindings, RayCastsNormalizeTheDirectionSkipLayerTwoAndCastNothingWithoutADirection)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "RayCastsNormalizeTheDirectionSkipLayerTwoAndCastNothingWithoutADirection");
}
TEST(PhysicsBindings, BoxCollidersAndBodiesAnswerThroughTheirActors)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "BoxCollidersAndBodiesAnswerThroughTheirActors");
}
TEST(PhysicsBindings, JointsTakeTheirConnectedBodyAnchorAndSpringFromScripts)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "JointsTakeTheirConnectedBodyAnchorAndSpringFromScripts");
}
TEST(PhysicsBindings, ACollisionSeenFromEitherSideIsMirrored)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "ACollisionSeenFromEitherSideIsMirrored");
}
TEST(PhysicsBindings, AScriptOnAFallingBodyHearsItLandAndPassATrigger)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "AScriptOnAFallingBodyHearsItLandAndPassATrigger");
}
TEST(PhysicsBindings, AControllerHitReachesTheScriptAsAControllerColliderHit)
{
    EXPECT_MANAGED_PASS("PhysicsTests", "AControllerHitReachesTheScriptAsAControllerColliderHit");
}
