// The character controller on the kit's controller manager. The manager is one record made at
// physics start-up: the kit's manager, the C-heap allocator it allocates from (the kit's
// controller code keeps its memory apart from the engine's "Physics" label) and the hit report
// with its queue. The record is class state, not a static object, so nothing of it outlives
// physics shut-down.
//
// The hit report only queues: it runs inside the kit's calls, where game objects must not be
// touched. UpdateControllers delivers the queue right after the kit's update and empties it in
// every frame, so it never grows across frames. The records name the controller and the hit
// collider by instance ID, so a collider destroyed in between (by a script hearing an earlier
// hit) is skipped instead of reached.
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/CollisionConversion.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/FloatMath.h"

namespace
{
const float kMinControllerSize = 1e-5f;

float UnclampedScaledRadius(const Vector3f& scale, float radius) { return std::max(std::fabs(scale.x), std::fabs(scale.z)) * radius; }

// The kit's controller code allocates from the C library's heap, not the memory manager.
class ControllerManagerAllocator : public PhysicsKitAllocator
{
public:
    void* Allocate(size_t size, const char*, int) override { return std::malloc(size); }
    void* Reallocate(void* memory, size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

// One queued hit: the receiving controller and the hit collider by instance ID.
struct ControllerColliderHit
{
    int32_t controller = 0;
    int32_t collider = 0;
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f moveDirection = Vector3f(0.0f, 0.0f, 0.0f);
    float moveLength = 0.0f;
};

class ControllerHitReport : public PhysicsControllerHitReport
{
public:
    int OnShapeHit(const PhysicsControllerShapeHit& hit) override;
    int OnControllerHit(PhysicsController&, PhysicsController&) override { return kPhysicsControllerActionNone; }

    std::vector<ControllerColliderHit> queue;
};

List<CharacterController> g_Controllers;
}

struct ControllerManagerRecord
{
    ControllerManagerAllocator* allocator = nullptr;
    PhysicsControllerManager* manager = nullptr;
    ControllerHitReport hitReport;

    static void ForgetControllers()
    {
        // The kit released them with the manager: the components only let go of their handles.
        while (!g_Controllers.empty())
        {
            CharacterController* controller = g_Controllers.begin()->GetData();
            controller->m_Controller = nullptr;
            controller->m_Shape = nullptr;
            controller->m_ControllerNode.RemoveFromList();
        }
    }
};

namespace
{
ControllerManagerRecord* g_ControllerManager = nullptr;

int ControllerHitReport::OnShapeHit(const PhysicsControllerShapeHit& hit)
{
    CharacterController* controller =
        hit.controller != nullptr ? static_cast<CharacterController*>(hit.controller->GetUserData()) : nullptr;
    Velta::GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || hit.shape == nullptr || !gameObject->WillHandleMessage(kControllerColliderHit))
        return kPhysicsControllerActionNone;
    Collider* collider = static_cast<Collider*>(hit.shape->GetUserData());
    ControllerColliderHit record;
    record.controller = controller->GetInstanceID();
    record.collider = collider != nullptr ? collider->GetInstanceID() : 0;
    record.point = Vector3f((float)hit.worldPos.x, (float)hit.worldPos.y, (float)hit.worldPos.z);
    record.normal = hit.worldNormal;
    record.moveDirection = hit.dir;
    record.moveLength = hit.length;
    queue.push_back(record);
    return kPhysicsControllerActionNone;
}

template<class T> T* Alive(int32_t instanceID)
{
    Object* object = instanceID != 0 ? LookupObjectByInstanceID(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<T>() ? static_cast<T*>(object) : nullptr;
}

// The queue is taken whole first: a script hearing a hit may cause new ones, which wait for the
// next frame.
void DeliverHits(ControllerHitReport& report)
{
    std::vector<ControllerColliderHit> hits;
    hits.swap(report.queue);
    for (const ControllerColliderHit& hit : hits)
    {
        CharacterController* controller = Alive<CharacterController>(hit.controller);
        Collider* collider = Alive<Collider>(hit.collider);
        Velta::GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || collider == nullptr)
            continue;
        MessageData data;
        data.SetData(ConvertControllerColliderHitToScripting(collider, hit.point, hit.normal, hit.moveDirection, hit.moveLength),
                     kMessageParameterScriptObject);
        gameObject->SendMessage(kControllerColliderHit, data);
    }
    // What a handler queued meanwhile stays for the next frame; the storage is kept.
    hits.clear();
    if (report.queue.empty())
        report.queue.swap(hits);
}
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// The object's bounds are its MeshFilter's mesh bounds, as for the joint anchor.
void CharacterController::ResetFromAttachedData()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    if (Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr)
    {
        const AABB& bounds = mesh->GetBounds();
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0f * top.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->SetCollision(detect);
}

CharacterController::~CharacterController() { Cleanup(); }

Vector3f CharacterController::WorldCenter() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

void CharacterController::AwakeAfterLoad(int mode)
{
    if (IsGameObjectActive())
        Create();
    Super::AwakeAfterLoad(mode);
    if (m_Shape != nullptr)
    {
        m_Shape->SetMaterial((uint16_t)GetMaterialIndex());
        SetIsTrigger(m_IsTrigger);
    }
}

void CharacterController::Create()
{
    PhysicsControllerManager* manager = GetControllerManager();
    PhysicsScene* scene = PhysicsManager::GetScene();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    ReleaseController();
    if (manager == nullptr || scene == nullptr || gameObject == nullptr)
        return;
    PhysicsCapsuleControllerDesc desc;
    const Vector3f center = WorldCenter();
    desc.position.x = center.x;
    desc.position.y = center.y;
    desc.position.z = center.z;
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.radius = GetScaledRadius();
    desc.height = GetScaledHeight();
    desc.callback = &g_ControllerManager->hitReport;
    desc.interactionMode = kPhysicsControllerInteractionUseFilter;
    desc.userData = this;
    m_Controller = manager->CreateController(*scene, desc);
    if (m_Controller == nullptr)
        return;
    m_Shape = m_Controller->GetActor().GetShape(0);
    if (m_Shape != nullptr)
    {
        m_Shape->SetUserData(this);
        m_Shape->SetGroup((uint16_t)gameObject->GetLayer());
    }
    m_Controller->SetCollision(m_DetectCollisions);
    g_Controllers.PushBack(m_ControllerNode);
}

void CharacterController::Cleanup() { ReleaseController(); }

void CharacterController::ReleaseController()
{
    m_ControllerNode.RemoveFromList();
    m_Shape = nullptr;
    if (m_Controller == nullptr)
        return;
    PhysicsController* controller = m_Controller;
    m_Controller = nullptr;
    if (PhysicsControllerManager* manager = GetControllerManager())
        manager->ReleaseController(*controller);
}

void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->SetRadius(GetScaledRadius());
    m_Controller->SetHeight(GetScaledHeight());
}

void CharacterController::TransformChanged(int mask)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    if (m_Controller == nullptr || (physics != nullptr && !physics->IsTransformMessageEnabled()))
        return;
    // A new parent may bring a body: the collider rule builds the controller again (it never
    // hangs on a body, so that only re-places it).
    if ((mask & kParentingChanged) != 0 && FindNewAttachedRigidbody() != GetRigidbody())
    {
        ReCreate();
        return;
    }
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f center = WorldCenter();
        PhysicsExtendedVec3 position;
        position.x = center.x;
        position.y = center.y;
        position.z = center.z;
        m_Controller->SetPosition(position);
    }
}

AABB CharacterController::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const Vector3f scale = GetWorldScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float extent = std::max(std::fabs(m_Radius * largest), kMinControllerSize);
    return AABB(WorldCenter(), Vector3f(extent, extent, extent));
}

// Moved without turning: the world point of m_Center lands on the controller's position.
void CharacterController::FollowController()
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (m_Controller == nullptr || transform == nullptr)
        return;
    const PhysicsExtendedVec3 kit = m_Controller->GetPosition();
    const Vector3f position((float)kit.x, (float)kit.y, (float)kit.z);
    const Vector3f current = transform->GetPosition();
    transform->SetPosition(position - (transform->TransformPoint(m_Center) - current));
}

// --- The controller manager --------------------------------------------------------------------

void CharacterController::CreateControllerManager()
{
    if (g_ControllerManager != nullptr)
        return;
    ControllerManagerRecord* record = new ControllerManagerRecord();
    record->allocator = new ControllerManagerAllocator();
    record->manager = GetPhysicsKitBackend().CreateControllerManager(record->allocator);
    g_ControllerManager = record;
}

void CharacterController::ReleaseControllerManager()
{
    ControllerManagerRecord* record = g_ControllerManager;
    if (record == nullptr)
        return;
    ControllerManagerRecord::ForgetControllers();
    if (record->manager != nullptr)
        GetPhysicsKitBackend().ReleaseControllerManager(*record->manager);
    delete record->allocator;
    delete record;
    g_ControllerManager = nullptr;
}

PhysicsControllerManager* CharacterController::GetControllerManager()
{
    return g_ControllerManager != nullptr ? g_ControllerManager->manager : nullptr;
}

PhysicsControllerHitReport* CharacterController::GetHitReport()
{
    return g_ControllerManager != nullptr ? &g_ControllerManager->hitReport : nullptr;
}

size_t CharacterController::GetQueuedHitCount() { return g_ControllerManager != nullptr ? g_ControllerManager->hitReport.queue.size() : 0; }

void CharacterController::UpdateControllers()
{
    ControllerManagerRecord* record = g_ControllerManager;
    if (record == nullptr || record->manager == nullptr)
        return;
    MessageHandler& handler = GetMessageHandler();
    const int32_t classID = GetClassIDStatic();
    // The Transform moves below are the controllers' own: they must not come back to them.
    handler.SetMessageEnabled(classID, kTransformChanged, false);
    record->manager->UpdateControllers();
    for (List<CharacterController>::iterator it = g_Controllers.begin(); it != g_Controllers.end();)
    {
        CharacterController* controller = it->GetData();
        ++it;
        controller->FollowController();
    }
    handler.SetMessageEnabled(classID, kTransformChanged, true);
    DeliverHits(record->hitReport);
}

float CharacterController::GetScaledRadius() const
{
    return std::max(UnclampedScaledRadius(GetWorldScale(), m_Radius), kMinControllerSize);
}

float CharacterController::GetScaledHeight() const
{
    const Vector3f scale = GetWorldScale();
    const float height = std::max(std::fabs(m_Height * scale.y), kMinControllerSize);
    return std::max(height - 2.0f * UnclampedScaledRadius(scale, m_Radius), kMinControllerSize);
}

float CharacterController::GetKitSlopeLimit() const { return std::max(std::cos(Deg2Rad(m_SlopeLimit)), 0.0f); }

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)
