// The collider settings and the scaled sizes of the primitive colliders. Setters store the value
// only when it changes.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Sphere and capsule sizes never reach the kit below this.
const float kMinShapeSize = 1e-5f;
}

void Collider::Reset()
{
    Super::Reset();
    m_IsTrigger = false;
    m_Enabled = true;
}

Collider::~Collider() { Cleanup(); }

void Collider::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if (IsGameObjectActive() && m_Enabled)
        CreateIfNeeded();
    else
        Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

PhysicsShape* Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsGameObjectActive() && m_Enabled)
        Create();
    return m_Shape;
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool hitByRays = manager == nullptr || manager->GetRaycastsHitTriggers();
    uint32_t flags = m_Shape->GetFlags() & ~(kPhysicsShapeFlagTrigger | kPhysicsShapeFlagDisableRaycast);
    if (trigger)
        flags |= kPhysicsShapeFlagTrigger | (hitByRays ? 0 : kPhysicsShapeFlagDisableRaycast);
    m_Shape->SetFlags(flags);
}

void Collider::LayersChanged()
{
    if (m_Shape != nullptr && GetGameObjectPtr() != nullptr)
        m_Shape->SetGroup((uint16_t)GetGameObject().GetLayer());
}

void Collider::ForceRecreate()
{
    if (IsGameObjectActive() && m_Enabled)
        Create();
}

void Collider::TransformChanged(int mask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (m_Shape == nullptr || (manager != nullptr && !manager->IsTransformMessageEnabled()))
        return;
    Rigidbody* body = GetRigidbody();
    // A new parent may bring another body (or none).
    if ((mask & kParentingChanged) != 0 && FindNewAttachedRigidbody() != body)
    {
        ReCreate();
        return;
    }
    // A new scale changes the geometry: the shape is built again.
    if ((mask & kScaleChanged) != 0)
    {
        Create();
        return;
    }
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->TransformPoint(GetLocalCenter());
    // On a body: a move relative to the body builds the shape again, which the kit re-poses and
    // re-weighs; a move of the body with its colliders changes nothing.
    if (body != nullptr)
    {
        // On the body's own game object the shape moves with the body.
        if (body->GetGameObjectPtr() == GetGameObjectPtr())
            return;
        const Vector3f local = PositionInBody(*body->GetActor(), position);
        if (SqrMagnitude(local - m_LocalPositionOnBody) > 1e-10f)
            ReCreate();
        return;
    }
    // A static actor of its own follows the Transform.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return;
    }
    PhysicsActor& actor = m_Shape->GetActor();
    actor.SetGlobalPosition(position);
    actor.SetGlobalOrientation(transform->GetRotation());
}

namespace
{
void HandleLayersChanged(Object* receiver, int, MessageData*) { static_cast<Collider*>(receiver)->LayersChanged(); }
void HandleForceRecreate(Object* receiver, int, MessageData*) { static_cast<Collider*>(receiver)->ForceRecreate(); }
void HandleTransformChanged(Object* receiver, int, MessageData* data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data->GetData<int>());
}
}

void Collider::PostInitializeClass()
{
    const int32_t classID = GetClassIDStatic();
    Velta::GameObject::RegisterMessageHandler(classID, kLayersChanged, &HandleLayersChanged, 0);
    Velta::GameObject::RegisterMessageHandler(classID, kForceRecreateCollider, &HandleForceRecreate, 0);
    Velta::GameObject::RegisterMessageHandler(classID, kTransformChanged, &HandleTransformChanged, kMessageParameterInt);
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // Only a static actor of the collider's own: a body sets its actor's group itself.
    if (m_Shape != nullptr && m_Shape->GetActor().GetUserData() == nullptr)
        m_Shape->GetActor().SetGroup(ContactNotificationGroup(mask));
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
        return AABB::zero;
    Vector3f minimum, maximum;
    m_Shape->GetWorldBounds(minimum, maximum);
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

Rigidbody* Collider::FindNewAttachedRigidbody() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (Rigidbody* body = gameObject->QueryComponent<Rigidbody>(); body != nullptr && gameObject->IsActive())
        return body;
    Transform* transform = gameObject->QueryComponent<Transform>();
    for (Transform* up = transform != nullptr ? transform->GetParent() : nullptr; up != nullptr; up = up->GetParent())
    {
        Velta::GameObject* above = up->GetGameObjectPtr();
        Rigidbody* body = above != nullptr ? above->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr && above->IsActive())
            return body;
    }
    return nullptr;
}

// Posed in the body's frame: the offset from the body turned back by its rotation.
Vector3f Collider::PositionInBody(const PhysicsActor& bodyActor, const Vector3f& position)
{
    const Vector3f offset = position - bodyActor.GetGlobalPosition();
    const Quaternionf q = bodyActor.GetGlobalOrientation();
    const Quaternionf local = Conjugate(q) * Quaternionf(offset.x, offset.y, offset.z, 0.0f) * q;
    return Vector3f(local.x, local.y, local.z);
}

void Collider::Create()
{
    Cleanup();
    PhysicsScene* scene = PhysicsManager::GetScene();
    Velta::GameObject* gameObject = GetGameObjectPtr();
    if (scene == nullptr || gameObject == nullptr)
        return;
    // Shapes on bodies go on the body's actor; until it has one they wait for it.
    Rigidbody* body = FindNewAttachedRigidbody();
    if (body != nullptr && body->GetActor() == nullptr)
        return;

    PhysicsActorDesc actor;
    actor.shapeCount = 1;
    PhysicsShapeDesc& shape = actor.shapes[0];
    if (!MakeShapeGeometry(shape))
        return;
    if (m_IsTrigger)
    {
        shape.flags |= kPhysicsShapeFlagTrigger;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager != nullptr && !manager->GetRaycastsHitTriggers())
            shape.flags |= kPhysicsShapeFlagDisableRaycast;
    }
    shape.userData = this;
    shape.materialIndex = (uint16_t)GetMaterialIndex();
    shape.group = (uint16_t)gameObject->GetLayer();

    Transform* transform = gameObject->QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->TransformPoint(GetLocalCenter()) : GetLocalCenter();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
    {
        ErrorString("Invalid parameter because it was infinity or nan.");
        return;
    }
    if (body != nullptr)
    {
        PhysicsActor& bodyActor = *body->GetActor();
        if (body->GetCollisionDetectionMode() == 2)
            shape.flags |= kPhysicsShapeFlagDynamicCCD;
        shape.localPosition = PositionInBody(bodyActor, position);
        m_LocalPositionOnBody = shape.localPosition;
        m_Shape = bodyActor.CreateShape(shape);
        if (m_Shape == nullptr)
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?",
                              GetInstanceID());
        return;
    }
    actor.position = position;
    actor.group = ContactNotificationGroup(*gameObject);
    PhysicsActor* created = scene->CreateActor(actor);
    if (created == nullptr || created->GetShapeCount() == 0)
    {
        if (created != nullptr)
            scene->ReleaseActor(*created);
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    m_Shape = created->GetShape(0);
}

void Collider::ReCreate()
{
    // The kit's shapes keep their geometry and pose: a change builds the shape again.
    if (m_Shape != nullptr)
        Create();
}

void Collider::Cleanup()
{
    ReleaseShape();
    ShapeGeometryReleased();
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    PhysicsShape* shape = m_Shape;
    m_Shape = nullptr;
    // Without a scene the kit has already freed the shape with everything else.
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    // A static actor of the collider's own goes with its shape; a body keeps its actor.
    PhysicsActor& actor = shape->GetActor();
    if (actor.GetUserData() == nullptr)
        scene->ReleaseActor(actor);
    else
        actor.ReleaseShape(*shape);
}

SInt32 Collider::GetMaterialIndex() const
{
    PhysicMaterial* material = m_Material;
    return material != nullptr && material->GetMaterialIndex() >= 0 ? material->GetMaterialIndex() : 0;
}

Vector3f Collider::GetWorldScale() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

void BoxCollider::ResetFromAttachedData()
{
    SetSize(Vector3f(1.0f, 1.0f, 1.0f));
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    ReCreate();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    const Vector3f scale = GetWorldScale();
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f), std::fabs(scale.z * m_Size.z * 0.5f));
}

bool BoxCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeBox;
    desc.dimensions = GetScaledHalfExtents();
    return true;
}

bool SphereCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeSphere;
    desc.dimensions = Vector3f(GetScaledRadius(), 0.0f, 0.0f);
    return true;
}

bool CapsuleCollider::FillShapeGeometry(PhysicsShapeDesc& desc) const
{
    desc.type = kPhysicsShapeCapsule;
    desc.dimensions = Vector3f(GetScaledRadius(), GetScaledHeight(), 0.0f);
    return true;
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void SphereCollider::ResetFromAttachedData()
{
    SetRadius(0.5f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ReCreate();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = GetWorldScale();
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius * largest), kMinShapeSize);
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

// The axis stays as it is.
void CapsuleCollider::ResetFromAttachedData()
{
    SetRadius(0.5f);
    SetHeight(1.0f);
    SetCenter(Vector3f(0.0f, 0.0f, 0.0f));
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ReCreate();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    ReCreate();
}

void CapsuleCollider::SetDirection(SInt32 direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    ReCreate();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    ReCreate();
}

float CapsuleCollider::GetScaledRadius() const
{
    const Vector3f scale = GetWorldScale();
    return std::max(std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius, kMinShapeSize);
}

float CapsuleCollider::GetScaledHeight() const
{
    const Vector3f scale = GetWorldScale();
    const float unclampedRadius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * m_Radius;
    const float height = std::max(std::fabs(m_Height * scale.y), kMinShapeSize);
    return std::max(height - 2.0f * unclampedRadius, kMinShapeSize);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
