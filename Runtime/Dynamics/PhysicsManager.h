#pragma once
// The physics manager, which owns the kit's scene, steps it and answers the scene queries,
// and the records of collisions, contacts and hits.
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Collider;
class PhysicMaterial;
class PhysicsSDK;
class Rigidbody;
namespace Velta
{
class Joint;
}
struct PhysicsContactPair;
class PhysicsScene;
class PhysicsShape;
struct PhysicsMaterialDesc;

// The physics manager's steps as the frame loop and level loading call them. By default they go
// to the physics manager in the manager table (and do nothing while there is none); tests
// install fakes.
class PhysicsManagerInterface
{
public:
    virtual ~PhysicsManagerInterface() {}
    // While time stands still: the main scene advances by 0 s; its reports are dropped.
    virtual void SimulateZeroStep();
    // Before a frame's first fixed step: interpolated bodies go back to their actors' poses.
    virtual void ResetInterpolatedTransforms();
    // One fixed step with its collision, trigger and joint messages. By default: the main scene
    // advances by the fixed time step, then the bodies' Transforms take their actors' poses.
    virtual void Simulate();
    // After the fixed steps: interpolated and extrapolated bodies move to the frame's time.
    virtual void InterpolateRigidbodies();
    // PhysicsManager::Update: after the scripts' Update.
    virtual void UpdateCharacterControllers();
    // PhysicsManager::PreRender: before the cameras render.
    virtual void UpdateCloth();
    // After a level load destroyed the old level's objects.
    virtual void RecreateScene();
    // After a level's objects are awake.
    virtual void AwakeAfterLevelLoad();
};

PhysicsManagerInterface& GetPhysicsManagerInterface();
void SetPhysicsManagerInterface(PhysicsManagerInterface* implementation);

// The records the kit's reports leave for the fixed step's messages. They point at components
// directly, which is why immediate destruction is refused while they are delivered.

// One trigger report: the kit's status (1 enter, 2 leave, else stay) and the colliders owning
// the trigger shape and the other shape.
struct TriggerEvent
{
    SInt32 status = 0;
    Collider* triggerCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A point of a collision; a collider is null when its shape was released.
struct ContactPoint
{
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
};

// One contact report of two actors (side A, side B). flipped says which side a message is being
// given to: false side A, true side B.
struct Collision
{
    UInt32 events = 0;
    bool flipped = false;
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f normalForce = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f frictionForce = Vector3f(0.0f, 0.0f, 0.0f);
    // A's linear velocity minus B's, each zero for an actor that is not dynamic.
    Vector3f relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    std::vector<ContactPoint> contacts;
};

// A ray cast result.
struct RaycastHit
{
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    UInt32 triangleIndex = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Object* collider = nullptr;   // the Collider owning the hit shape
};

struct Ray
{
    Vector3f origin;
    Vector3f direction;   // unit length
};

// The global manager (slot 10) of the engine's use of the physics kit. The kit handles (SDK,
// scene, inactive scene) belong to the class, not to the object: InitializeClass starts the kit
// once, CleanupClass shuts it down. While the SDK is null (start-up refused) every operation
// that would touch the kit does nothing or returns false. Main thread only.
class PhysicsManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55)
public:
    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);

    DECLARE_OBJECT_SERIALIZE()

    static void InitializeClass();
    static void CleanupClass();
    static PhysicsSDK* GetSDK();
    static PhysicsScene* GetScene();
    static PhysicsScene* GetInactiveScene();
    static void CreateScene();

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void Update();
    void PreRender();
    void RecreateScene();

    const Vector3f& GetGravity() const { return m_Gravity; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    void SetTransformMessageEnabled(bool enabled);

    // The kit-held settings; setters do nothing while there is no SDK.
    void SetBounceThreshold(float value);
    float GetBounceThreshold() const;
    void SetSleepVelocity(float value);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float value);
    float GetSleepAngularVelocity() const;
    void SetMaxAngularVelocity(float value);
    float GetMaxAngularVelocity() const;
    void SetMinPenetrationForPenalty(float value);
    float GetMinPenetrationForPenalty() const;
    // Kept within 1..100; set only while the SDK exists.
    void SetSolverIterationCount(SInt32 count);
    SInt32 GetSolverIterationCount() const { return m_SolverIterationCount; }

    const std::vector<UInt32>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetLayerCollisionMatrix(const std::vector<UInt32>& words);
    void SetDefaultMaterial(PhysicMaterial* material);
    PhysicMaterial* GetDefaultMaterialObject() const { return m_DefaultMaterialObject; }
    const std::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

    void ApplyDefaultMaterial();
    void ApplyLayerCollisionMatrix();
    // The callbacks belong to the scene: removing them needs no manager (shut-down may have none).
    static void SetupCallbacks();
    static void RemoveCallbacks();

    // What the report callbacks collect during the kit's simulation, for the same fixed step.
    static void QueueTrigger(PhysicsShape& triggerShape, PhysicsShape& otherShape, uint32_t status);
    static void QueueContact(const PhysicsContactPair& pair, uint32_t events);
    static void QueueJointBreak(float impulse, Velta::Joint& joint);
    // Delivers the queued triggers and collisions as messages, in queue order, with immediate
    // destruction refused, and empties the queues.
    static void DispatchQueuedEvents();
    static void ClearQueuedEvents();
    static size_t GetQueuedEventCount();

    // The closest hit of shapes in layerMask within maxDistance (infinity: the largest float).
    // A miss returns false and leaves hit as it was.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, UInt32 layerMask);
    bool RaycastAny(const Ray& ray, float maxDistance, UInt32 layerMask);

protected:
    ~PhysicsManager() override;

private:
    template<class TransferFunction> void TransferKitHeld(TransferFunction& transfer, const char* name,
                                                          float (PhysicsManager::*get)() const, void (PhysicsManager::*set)(float));
    static void SaveAndReleaseMaterials(std::vector<PhysicMaterial*>& materials, std::vector<PhysicsMaterialDesc>* descs);

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers = true;
    bool m_TransformMessageEnabled = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialObject = nullptr;
    SInt32 m_SolverIterationCount = 6;
    std::vector<int> m_ColliderClasses;
    std::vector<UInt32> m_LayerCollisionMatrix;
};

PhysicsManager& GetPhysicsManager();
PhysicsManager* GetPhysicsManagerPtr();

// Serialized layer-matrix words: 32, one per layer.
const int kPhysicsLayerCount = 32;

// A kit-held value: taken from the kit when written, applied through its setter at once when read.
template<class TransferFunction> void PhysicsManager::TransferKitHeld(TransferFunction& transfer, const char* name,
                                                                      float (PhysicsManager::*get)() const,
                                                                      void (PhysicsManager::*set)(float))
{
    float value = (this->*get)();
    transfer.Transfer(value, name);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        (this->*set)(value);
}

template<class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
        return;
    }
    else
    {
        constexpr bool reading = std::is_same_v<TransferFunction, BinaryReadTransfer>;
        transfer.Transfer(m_Gravity, "m_Gravity", 2048);
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
        TransferKitHeld(transfer, "m_BounceThreshold", &PhysicsManager::GetBounceThreshold, &PhysicsManager::SetBounceThreshold);
        TransferKitHeld(transfer, "m_SleepVelocity", &PhysicsManager::GetSleepVelocity, &PhysicsManager::SetSleepVelocity);
        TransferKitHeld(transfer, "m_SleepAngularVelocity", &PhysicsManager::GetSleepAngularVelocity,
                        &PhysicsManager::SetSleepAngularVelocity);
        TransferKitHeld(transfer, "m_MaxAngularVelocity", &PhysicsManager::GetMaxAngularVelocity, &PhysicsManager::SetMaxAngularVelocity);
        TransferKitHeld(transfer, "m_MinPenetrationForPenalty", &PhysicsManager::GetMinPenetrationForPenalty,
                        &PhysicsManager::SetMinPenetrationForPenalty);
        SInt32 iterations = m_SolverIterationCount;
        transfer.Transfer(iterations, "m_SolverIterationCount");
        if constexpr (reading)
            SetSolverIterationCount(iterations);
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
        // The matrix is read by index: missing words collide with everything, extra ones are dropped.
        if constexpr (reading)
            m_LayerCollisionMatrix.resize(kPhysicsLayerCount, 0xFFFFFFFFu);
    }
}
