// The collider settings and the scaled sizes of the primitive colliders. Setters store the value
// only when it changes.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include "Runtime/Graphics/Transform.h"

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
