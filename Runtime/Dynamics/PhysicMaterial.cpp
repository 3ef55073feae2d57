// A physic material and its kit material. The kit material lives in the main scene: the physics
// manager releases it when the scene goes and hands the object a new one (SetKitMaterial)
// before running AwakeAfterLoad again, so the index a collider reads is always the current one.
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Below this length the friction direction means "not anisotropic".
const float kMinAnisotropyLength = 0.1f;

float Clamp01(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }
}

void PhysicMaterial::InitializeClass() { RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness"); }

PhysicMaterial::~PhysicMaterial()
{
    if (m_KitMaterial != nullptr && PhysicsManager::GetScene() != nullptr)
        PhysicsManager::GetScene()->ReleaseMaterial(*m_KitMaterial);
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    frictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    frictionCombine = 0;
    bounceCombine = 0;
    dynamicFriction = 0.4f;
    staticFriction = 0.4f;
    bounciness = 0.0f;
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
}

void PhysicMaterial::SetKitMaterial(PhysicsMaterial* material)
{
    m_KitMaterial = material;
    m_MaterialIndex = material != nullptr ? material->GetMaterialIndex() : -1;
}

void PhysicMaterial::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    PhysicsScene* scene = PhysicsManager::GetScene();
    if (scene == nullptr)
        return;
    PhysicsMaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    desc.restitution = Clamp01(bounciness);
    desc.frictionCombineMode = frictionCombine;
    desc.restitutionCombineMode = bounceCombine;
    desc.dynamicFrictionV = dynamicFriction2;
    desc.staticFrictionV = staticFriction2;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->LoadFromDesc(desc);
    else
        SetKitMaterial(scene->CreateMaterial(desc));
    if (m_KitMaterial == nullptr)
        return;

    const float length = Magnitude(frictionDirection2);
    if (length < kMinAnisotropyLength)
    {
        m_KitMaterial->SetDirOfAnisotropy(Vector3f(0.0f, 0.0f, 0.0f));
        m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() & ~kPhysicsMaterialAnisotropic);
    }
    else
    {
        m_KitMaterial->SetDirOfAnisotropy(frictionDirection2 / length);
        m_KitMaterial->SetFlags(m_KitMaterial->GetFlags() | kPhysicsMaterialAnisotropic);
    }

    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetDefaultMaterialObject() == this)
        CopyToDefaultMaterial();
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    PhysicsScene* scene = PhysicsManager::GetScene();
    PhysicsMaterial* zero = scene != nullptr ? scene->GetMaterialFromIndex(0) : nullptr;
    if (m_KitMaterial == nullptr || zero == nullptr)
        return;
    PhysicsMaterialDesc desc;
    m_KitMaterial->SaveToDesc(desc);
    zero->LoadFromDesc(desc);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
