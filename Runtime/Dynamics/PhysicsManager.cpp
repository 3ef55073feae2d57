// The physics manager and the kit handles. The SDK and both scenes are class state, made once by
// InitializeClass and released by CleanupClass, because the manager object itself is produced
// later (from the global settings) and may be replaced by a load; the scene alone changes
// between levels (RecreateScene). When the kit refuses to start, the handles stay null and every
// path that would reach the kit tests them first: start-up stops before the scene, parameter 98
// and the controller manager, and settings, ray casts and materials do nothing. The controller
// manager goes first at shut-down, while the scene its controllers stand in still exists.
//
// The kit's allocator and output stream are single objects without fields, so the kit can call
// them from any of its calls; the callback objects are installed on the main scene only.
#include "Runtime/Dynamics/PhysicsManager.h"

#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Owns the process-wide physics kit handles and carries engine settings, materials, callbacks and
// ray casts to them. InitializeClass creates the SDK and CreateScene configures the scenes; a
// PhysicsManager object then writes its own gravity, layer matrix and default material into that
// shared state. Kit events travel the other way, from three small report objects into the
// manager's static Queue functions. Engine code can go through a replaceable interface, whose
// default version forwards to the manager currently in the context slot. RecreateScene swaps an
// empty main scene and carries the materials across.
struct PhysicsKitHandles
{
    PhysicsSDK* sdk = nullptr;
    PhysicsScene* scene = nullptr;
    PhysicsScene* inactiveScene = nullptr;
};
PhysicsKitHandles g_Kit;

PhysicsManagerInterface g_DefaultPhysicsManagerInterface;
PhysicsManagerInterface* g_PhysicsManagerInterface = &g_DefaultPhysicsManagerInterface;

const float kDefaultPenalty = 0.01f;
const float kDefaultSkinWidth = 1.0f;
const float kDefaultCCDEpsilon = 0.01f;
const float kNoMaterialFriction = 0.6f;
const int kTimingVariable = 1;
const float kTimingMaxTimestep = 1.0f;
const uint32_t kTimingMaxIterations = 8;
const uint16_t kActorGroupCount = 3;
// Indexed by actor group; a pair of groups gets the flags of both, combined. Groups 0 and 0 report
// nothing, 0 and 1 report start and end of touch, and 0 and 2 also report continued touch.
const uint32_t kActorGroupFlags[kActorGroupCount] = {0, kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch,
                                                     kPhysicsNotifyOnStartTouch | kPhysicsNotifyOnEndTouch | kPhysicsNotifyOnTouch};
const uint16_t kIgnoreRaycastLayer = 3;
const SInt32 kMinSolverIterations = 1;
const SInt32 kMaxSolverIterations = 100;

// Every kit allocation: 16-byte aligned, label "Physics".
class NovodexAllocator : public PhysicsKitAllocator
{
public:
    void* Allocate(size_t size, const char* file, int line) override { return AllocateWithLabel(size, 16, kMemPhysics, 0, file, line); }
    void* Reallocate(void* memory, size_t size) override
    {
        // The kit passes no call site when it reallocates, so this file and line stand in for it.
        return ReallocateWithLabel(memory, size, 16, kMemPhysics, 0, __FILE__, __LINE__);
    }
    // The label has to be the one Allocate and Reallocate used.
    void Free(void* memory) override { FreeWithLabel(memory, kMemPhysics); }
};

// Kit reports into the central report; the kit's debug-info code is too chatty to show.
class ErrorStream : public PhysicsKitOutputStream
{
public:
    void ReportError(int code, const char* message, const char* file, int line) override
    {
        if (code == kPhysicsErrorDebugInfo)
            return;
        LogReport(message, 0, file, line, kLogModeError, 0);
    }
    PhysicsAssertResponse ReportAssertViolation(const char* message, const char* file, int line) override
    {
        LogReport(message, 0, file, line, kLogModeAssert, 0);
        // The violation is only logged; the answer tells the kit to carry on.
        return kPhysicsAssertContinue;
    }
    void Print(const char* message) override { LogReport(message, 0, __FILE__, __LINE__, kLogModeLog, 0); }
};

NovodexAllocator g_NovodexAllocator;
ErrorStream g_ErrorStream;

// The three report callbacks; what they collect into the manager's queues belongs to the fixed step.
class TriggerMessage : public PhysicsTriggerReport
{
public:
    void OnTrigger(PhysicsShape& trigger, PhysicsShape& other, uint32_t status) override
    {
        PhysicsManager::QueueTrigger(trigger, other, status);
    }
};

class ContactMessage : public PhysicsContactReport
{
public:
    void OnContactNotify(PhysicsContactPair& pair, uint32_t events) override { PhysicsManager::QueueContact(pair, events); }
};

class BrokenJointMessage : public PhysicsUserNotify
{
public:
    bool OnJointBreak(float impulse, PhysicsJoint& joint) override
    {
        // A kit joint without user data has no component to tell, so its break is not queued.
        if (Velta::Joint* component = static_cast<Velta::Joint*>(joint.GetUserData()))
            PhysicsManager::QueueJointBreak(impulse, *component);
        // True lets the kit release the broken joint itself, so the component must forget its
        // pointer rather than release it again.
        return true;
    }
    void OnWake(PhysicsActor**, uint32_t) override {}
    void OnSleep(PhysicsActor**, uint32_t) override {}
};

// The values for material 0 while no default material is assigned: friction 0.6 both ways, with
// the remaining fields as the descriptor's constructor leaves them.
PhysicsMaterialDesc NoMaterialDesc()
{
    PhysicsMaterialDesc desc;
    desc.dynamicFriction = kNoMaterialFriction;
    desc.staticFriction = kNoMaterialFriction;
    return desc;
}

// Reads a parameter straight from the SDK, as the manager keeps no copy; withoutSDK is the answer
// when the kit did not start.
float KitParameter(int parameter, float withoutSDK = 0.0f)
{
    return g_Kit.sdk != nullptr ? g_Kit.sdk->GetParameter(parameter) : withoutSDK;
}

// Without an SDK the value is dropped, and a later read gives KitParameter's fallback instead.
void SetKitParameter(int parameter, float value)
{
    if (g_Kit.sdk != nullptr)
        g_Kit.sdk->SetParameter(parameter, value);
}
}

// --- The seam ----------------------------------------------------------------------------------

PhysicsManagerInterface& GetPhysicsManagerInterface() { return *g_PhysicsManagerInterface; }
void SetPhysicsManagerInterface(PhysicsManagerInterface* implementation)
{
    // Null puts the default back, so the pointer that GetPhysicsManagerInterface dereferences is
    // never null.
    g_PhysicsManagerInterface = implementation != nullptr ? implementation : &g_DefaultPhysicsManagerInterface;
}

void PhysicsManagerInterface::UpdateCharacterControllers()
{
    // The class is initialised before a manager object exists, so the calls forwarded here do
    // nothing until one is in the slot.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Update();
}

void PhysicsManagerInterface::UpdateCloth()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->PreRender();
}

void PhysicsManagerInterface::RecreateScene()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RecreateScene();
}

void PhysicsManagerInterface::AwakeAfterLevelLoad()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AwakeAfterLoad(0);
}

PhysicsManager* GetPhysicsManagerPtr() { return ObjectCast<PhysicsManager>(GetManagerFromContext(kPhysicsManagerSlot)); }
// Dereferences without a test: call it only where a manager is known to be in the slot, and
// otherwise use GetPhysicsManagerPtr.
PhysicsManager& GetPhysicsManager() { return *GetPhysicsManagerPtr(); }

// --- Class life cycle --------------------------------------------------------------------------

PhysicsSDK* PhysicsManager::GetSDK() { return g_Kit.sdk; }
PhysicsScene* PhysicsManager::GetScene() { return g_Kit.scene; }
PhysicsScene* PhysicsManager::GetInactiveScene() { return g_Kit.inactiveScene; }

void PhysicsManager::InitializeClass()
{
    // Data saved under the misspelled field name still load into the correctly spelled one.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    PhysicsKitBackend& kit = GetPhysicsKitBackend();
    g_Kit.sdk = kit.CreatePhysicsSDK(kPhysicsKitVersion, &g_NovodexAllocator, &g_ErrorStream, PhysicsSDKDesc());
    if (g_Kit.sdk == nullptr)
    {
        FatalErrorString("Couldn't load physics");
        return;
    }
    // Unlike a missing SDK, a cooking failure does not return here: the scenes and the controller
    // manager are still set up.
    if (!kit.InitCooking(nullptr, &g_ErrorStream))
        FatalErrorString("Couldn't load physics ");
    g_Kit.sdk->SetParameter(kPhysicsParamVisualization, 0.0f);
    CreateScene();
    CharacterController::CreateControllerManager();
}

void PhysicsManager::CreateScene()
{
    if (g_Kit.sdk == nullptr)
        return;
    PhysicsSceneDesc desc;
    // Simulation and every callback run on the main thread, inside the step.
    desc.flags &= ~kPhysicsSceneFlagSimulateOnThread;
    // Made on the first call only. RecreateScene clears just the main handle, so the inactive
    // scene lives on until CleanupClass.
    if (g_Kit.inactiveScene == nullptr)
        g_Kit.inactiveScene = g_Kit.sdk->CreateScene(desc);
    // This overwrites the handle without releasing what it held, so a caller that replaces a scene
    // has to release the old one first.
    g_Kit.scene = g_Kit.sdk->CreateScene(desc);
    if (g_Kit.scene == nullptr)
        return;
    PhysicsScene& scene = *g_Kit.scene;
    // A starting value; the manager's AwakeAfterLoad replaces it with m_Gravity, which is why
    // RecreateScene ends with that call.
    scene.SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    scene.SetTiming(kTimingMaxTimestep, kTimingMaxIterations, kTimingVariable);
    for (uint16_t a = 0; a < kActorGroupCount; a++)
        for (uint16_t b = 0; b < kActorGroupCount; b++)
            scene.SetActorGroupPairFlags(a, b, kActorGroupFlags[a] | kActorGroupFlags[b]);
    scene.SetGroupCollisionFlag(kIgnoreRaycastLayer, kIgnoreRaycastLayer, false);
    scene.CreateMaterial(PhysicsMaterialDesc());
    PhysicsMaterialDesc frictionless;
    frictionless.flags |= kPhysicsMaterialDisableFriction;
    scene.CreateMaterial(frictionless);
}

// Detaches each PhysicMaterial found from its kit material. With descs given, both vectors grow
// together, so descs[i] belongs to materials[i]; a material that had no kit material gets a
// default descriptor to keep the positions aligned. Shut-down passes null because nothing is
// restored.
void PhysicsManager::SaveAndReleaseMaterials(std::vector<PhysicMaterial*>& materials, std::vector<PhysicsMaterialDesc>* descs)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(PhysicMaterial::GetClassIDStatic(), &objects, false);
    for (Object* object : objects)
    {
        PhysicMaterial* material = static_cast<PhysicMaterial*>(object);
        PhysicsMaterialDesc desc;
        if (PhysicsMaterial* kit = material->GetKitMaterial())
        {
            // The settings must be copied out before the release, which ends the kit material's
            // life.
            kit->SaveToDesc(desc);
            if (g_Kit.scene != nullptr)
                g_Kit.scene->ReleaseMaterial(*kit);
        }
        // Also sets the material's index to -1, and keeps its destructor from releasing the same
        // kit material again.
        material->SetKitMaterial(nullptr);
        materials.push_back(material);
        if (descs != nullptr)
            descs->push_back(desc);
    }
}

void PhysicsManager::CleanupClass()
{
    if (g_Kit.sdk == nullptr)
        return;
    // From here things go in reverse order of dependence: what lives in a scene first, then the
    // scenes, then cooking, and the SDK that made the scenes last.
    CharacterController::ReleaseControllerManager();
    std::vector<PhysicMaterial*> materials;
    SaveAndReleaseMaterials(materials, nullptr);
    // The scene holds the only pointers to the callback objects, so they have to be fetched and
    // deleted before it is released.
    RemoveCallbacks();
    if (g_Kit.scene != nullptr)
        g_Kit.sdk->ReleaseScene(*g_Kit.scene);
    if (g_Kit.inactiveScene != nullptr)
        g_Kit.sdk->ReleaseScene(*g_Kit.inactiveScene);
    GetPhysicsKitBackend().CloseCooking();
    g_Kit.sdk->Release();
    // With null handles a second call returns at once, and managers or materials destroyed later
    // leave the kit alone.
    g_Kit = PhysicsKitHandles();
}

// --- The manager object ------------------------------------------------------------------------

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Gravity(0.0f, -9.81f, 0.0f), m_LayerCollisionMatrix(kPhysicsLayerCount, 0xFFFFFFFFu)
{
    // Gravity and the layer matrix are already set by the initialisers, so the object holds usable
    // settings even without a kit; only its collider class list stays empty.
    if (g_Kit.sdk == nullptr)
        return;
    // These parameters belong to the one SDK, not to this object, so constructing another manager
    // sets them back to the defaults.
    g_Kit.sdk->SetParameter(kPhysicsParamPenalty, kDefaultPenalty);
    g_Kit.sdk->SetParameter(kPhysicsParamSkinWidth, kDefaultSkinWidth);
    g_Kit.sdk->SetParameter(kPhysicsParamCCDEpsilon, kDefaultCCDEpsilon);
    ApplyDefaultMaterial();
    SetupCallbacks();
    std::vector<int32_t> classes;
    // Gathered once here for SetTransformMessageEnabled, so a collider class has to be registered
    // before the manager is constructed for its messages to be switched.
    FindAllDerivedClasses(Collider::GetClassIDStatic(), classes, true);
    m_ColliderClasses.assign(classes.begin(), classes.end());
}

PhysicsManager::~PhysicsManager() { RemoveCallbacks(); }

void PhysicsManager::AwakeAfterLoad(int)
{
    if (g_Kit.sdk == nullptr || g_Kit.scene == nullptr)
        return;
    g_Kit.scene->SetGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    // A manager that is loaded but not in the slot leaves material 0 alone.
    if (GetManagerFromContext(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::Reset()
{
    if (g_Kit.sdk == nullptr)
        return;
    // Only the fields change here; the scene receives gravity and the matrix at the next
    // AwakeAfterLoad. The penalty has no field, so it goes straight to the SDK.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.assign(kPhysicsLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
    g_Kit.sdk->SetParameter(kPhysicsParamPenalty, kDefaultPenalty);
}

void PhysicsManager::Update() { CharacterController::UpdateControllers(); }

// The cloth pass skins only renderers with a cloth attached; its vertices reach the buffers in
// every case, so copies skinned before the scenes existed are not left behind.
void PhysicsManager::PreRender()
{
    if (GetScene() != nullptr)
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kClothPass);
    SkinnedMeshRenderer::UploadSkinnedVertexCopies();
}

// Switching the message off at the handler matrix keeps the pose write-back from reaching the
// colliders at all; the switch stays readable for the components that test it themselves.
void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (size_t i = 0; i < m_ColliderClasses.size(); i++)
        handler.SetMessageEnabled(m_ColliderClasses[i], kTransformChanged, enabled);
    m_TransformMessageEnabled = enabled;
}

void PhysicsManager::RecreateScene()
{
    if (g_Kit.sdk == nullptr || g_Kit.scene == nullptr)
        return;
    PhysicsScene& old = *g_Kit.scene;
    // Components hold raw pointers to their kit actors, shapes and joints, which releasing the
    // scene would leave dangling. A single remaining static shape is enough to keep the old scene.
    if (old.GetActorCount() != 0 || old.GetStaticShapeCount() != 0 || old.GetJointCount() != 0)
        return;
    std::vector<PhysicMaterial*> materials;
    std::vector<PhysicsMaterialDesc> descs;
    SaveAndReleaseMaterials(materials, &descs);
    RemoveCallbacks();
    g_Kit.sdk->ReleaseScene(old);
    g_Kit.scene = nullptr;
    CreateScene();
    SetupCallbacks();
    for (size_t i = 0; i < materials.size(); i++)
    {
        if (g_Kit.scene != nullptr)
            materials[i]->SetKitMaterial(g_Kit.scene->CreateMaterial(descs[i]));
        materials[i]->AwakeAfterLoad(0);
    }
    // Has to follow the loop: material 0 is filled from the default material's kit material, which
    // exists again only now. It also brings back the gravity and layer pairs that CreateScene set
    // to its own starting values.
    AwakeAfterLoad(0);
}

// --- Settings ----------------------------------------------------------------------------------

void PhysicsManager::SetBounceThreshold(float value) { SetKitParameter(kPhysicsParamBounceThreshold, -value); }
// The kit holds the threshold negated: setting 2 stores -2, and the sign is turned again here.
float PhysicsManager::GetBounceThreshold() const { return -KitParameter(kPhysicsParamBounceThreshold); }
void PhysicsManager::SetSleepVelocity(float value) { SetKitParameter(kPhysicsParamSleepLinearVelocitySq, value * value); }
// The kit compares squared speeds, so 0.5 is stored as 0.25 and read back as 0.5. The sign is
// lost: -0.5 also reads back as 0.5.
float PhysicsManager::GetSleepVelocity() const { return std::sqrt(KitParameter(kPhysicsParamSleepLinearVelocitySq)); }
void PhysicsManager::SetSleepAngularVelocity(float value) { SetKitParameter(kPhysicsParamSleepAngularVelocitySq, value * value); }
float PhysicsManager::GetSleepAngularVelocity() const { return std::sqrt(KitParameter(kPhysicsParamSleepAngularVelocitySq)); }
void PhysicsManager::SetMaxAngularVelocity(float value) { SetKitParameter(kPhysicsParamMaxAngularVelocity, value); }
float PhysicsManager::GetMaxAngularVelocity() const { return KitParameter(kPhysicsParamMaxAngularVelocity); }
void PhysicsManager::SetMinPenetrationForPenalty(float value) { SetKitParameter(kPhysicsParamPenalty, value); }
// The one setting here whose answer without an SDK is 1 rather than 0.
float PhysicsManager::GetMinPenetrationForPenalty() const { return KitParameter(kPhysicsParamPenalty, 1.0f); }

void PhysicsManager::SetSolverIterationCount(SInt32 count)
{
    if (g_Kit.sdk == nullptr)
        return;
    // Clamped to 1 to 100, so 0 becomes 1 and 250 becomes 100. The count is kept in the manager
    // and not sent to the kit here.
    m_SolverIterationCount = count < kMinSolverIterations   ? kMinSolverIterations
                             : count > kMaxSolverIterations ? kMaxSolverIterations
                                                            : count;
}

void PhysicsManager::SetLayerCollisionMatrix(const std::vector<UInt32>& words)
{
    m_LayerCollisionMatrix = words;
    // Missing words are filled with all bits set, so layers the caller left out collide; surplus
    // words are cut. The size test in ApplyLayerCollisionMatrix therefore passes.
    m_LayerCollisionMatrix.resize(kPhysicsLayerCount, 0xFFFFFFFFu);
    ApplyLayerCollisionMatrix();
}

void PhysicsManager::SetDefaultMaterial(PhysicMaterial* material)
{
    m_DefaultMaterial = material;
    ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // The resolved pointer is kept because PhysicMaterial::AwakeAfterLoad compares itself with it
    // to decide whether to refresh material 0.
    m_DefaultMaterialObject = m_DefaultMaterial.Get();
    PhysicsMaterial* zero = g_Kit.scene != nullptr ? g_Kit.scene->GetMaterialFromIndex(0) : nullptr;
    if (zero == nullptr)
        return;
    // There are three outcomes: a default with a kit material is copied, no default gives the 0.6
    // friction values, and a default that has no kit material yet leaves material 0 unchanged
    // until its own AwakeAfterLoad copies it.
    PhysicsMaterial* source = m_DefaultMaterialObject != nullptr ? m_DefaultMaterialObject->GetKitMaterial() : nullptr;
    if (source != nullptr)
    {
        PhysicsMaterialDesc desc;
        // Values are copied, not shared, so later edits of the default material reach material 0
        // only through another copy.
        source->SaveToDesc(desc);
        zero->LoadFromDesc(desc);
    }
    else if (m_DefaultMaterialObject == nullptr)
        zero->LoadFromDesc(NoMaterialDesc());
}

// For layers 2 and 5 the answer is bit 5 of word 2; bit 2 of word 5 is never read, so a change
// made only there has no effect.
void PhysicsManager::ApplyLayerCollisionMatrix()
{
    // A matrix with too few words is ignored as a whole, and the scene keeps the pairs it has.
    if (g_Kit.scene == nullptr || m_LayerCollisionMatrix.size() < (size_t)kPhysicsLayerCount)
        return;
    // The upper triangle only: bit j of word i for j >= i.
    for (uint16_t i = 0; i < kPhysicsLayerCount; i++)
        for (uint16_t j = i; j < kPhysicsLayerCount; j++)
            g_Kit.scene->SetGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] & (1u << j)) != 0);
}

void PhysicsManager::SetupCallbacks()
{
    // Clears an earlier set first, since installing over it would lose the only pointers to those
    // objects.
    RemoveCallbacks();
    if (g_Kit.scene == nullptr)
        return;
    g_Kit.scene->SetUserTriggerReport(new TriggerMessage());
    g_Kit.scene->SetUserContactReport(new ContactMessage());
    g_Kit.scene->SetUserNotify(new BrokenJointMessage());
}

// The scene's report pointers are treated as owned, so whatever is installed on the main scene
// must come from new. Each pointer is cleared before its object is deleted, so the scene never
// refers to a dead one.
void PhysicsManager::RemoveCallbacks()
{
    if (g_Kit.scene == nullptr)
        return;
    PhysicsScene& scene = *g_Kit.scene;
    PhysicsTriggerReport* trigger = scene.GetUserTriggerReport();
    scene.SetUserTriggerReport(nullptr);
    delete trigger;
    PhysicsContactReport* contact = scene.GetUserContactReport();
    scene.SetUserContactReport(nullptr);
    delete contact;
    PhysicsUserNotify* notify = scene.GetUserNotify();
    scene.SetUserNotify(nullptr);
    delete notify;
}

// --- Ray casts ---------------------------------------------------------------------------------

namespace
{
// Caps the length at the largest value the kit takes: infinity becomes kPhysicsMaxFloat, while 50
// stays 50.
float KitDistance(float maxDistance) { return maxDistance > kPhysicsMaxFloat ? kPhysicsMaxFloat : maxDistance; }
}

// Finds the closest shape in the layers of layerMask. The hit is written only on success, so after
// false it still holds the caller's old values. The direction is passed on as given, without being
// normalised.
bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, UInt32 layerMask)
{
    if (g_Kit.scene == nullptr)
        return false;
    PhysicsRay kitRay = {ray.origin, ray.direction};
    PhysicsRaycastHit kitHit;
    PhysicsShape* shape =
        g_Kit.scene->RaycastClosestShape(kitRay, kPhysicsAllShapes, kitHit, layerMask, KitDistance(maxDistance), 0xFFFFFFFFu);
    if (shape == nullptr)
        return false;
    hit.point = kitHit.worldImpact;
    hit.normal = kitHit.worldNormal;
    hit.triangleIndex = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.u = kitHit.u;
    hit.v = kitHit.v;
    // A shape's user data is read as the Object it belongs to, so whatever sets it must store an
    // Object pointer.
    hit.collider = static_cast<Object*>(shape->GetUserData());
    return true;
}

// Answers only whether something is in the way. The kit need not look for the closest shape, so
// this suits line-of-sight tests that need no hit details.
bool PhysicsManager::RaycastAny(const Ray& ray, float maxDistance, UInt32 layerMask)
{
    if (g_Kit.scene == nullptr)
        return false;
    PhysicsRay kitRay = {ray.origin, ray.direction};
    return g_Kit.scene->RaycastAnyShape(kitRay, kPhysicsAllShapes, layerMask, KitDistance(maxDistance));
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)
