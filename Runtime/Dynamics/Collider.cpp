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
    if (!FillShapeGeometry(shape))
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
        // Posed in the body's frame: the offset from the body turned back by its rotation.
        const Vector3f offset = position - bodyActor.GetGlobalPosition();
        const Quaternionf q = bodyActor.GetGlobalOrientation();
        const Quaternionf local = Conjugate(q) * Quaternionf(offset.x, offset.y, offset.z, 0.0f) * q;
        shape.localPosition = Vector3f(local.x, local.y, local.z);
        m_Shape = bodyActor.CreateShape(shape);
        if (m_Shape == nullptr)
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    actor.position = position;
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

void Collider::Cleanup()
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
    if (size != m_Size)
        m_Size = size;
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
}

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    const Vector3f scale = GetWorldScale();
    return Vector3f(std::fabs(scale.x * m_Size.x * 0.5f), std::fabs(scale.y * m_Size.y * 0.5f),
                    std::fabs(scale.z * m_Size.z * 0.5f));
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
    if (radius != m_Radius)
        m_Radius = radius;
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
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
    if (radius != m_Radius)
        m_Radius = radius;
}

void CapsuleCollider::SetHeight(float height)
{
    if (height != m_Height)
        m_Height = height;
}

void CapsuleCollider::SetDirection(SInt32 direction)
{
    if (direction != m_Direction)
        m_Direction = direction;
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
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
