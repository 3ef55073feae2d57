#pragma once
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PhysicsShape;
class Transform;

// The base of every component that gives its game object a shape in the physics kit. It keeps
// the settings all colliders serialize; the subclasses supply the geometry.
class Collider : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Collider, Velta::Component, 56)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    void Reset() override;

    // The kit material index of the collider's material; 0 (the scene's default) when it has none.
    SInt32 GetMaterialIndex() const;
    PhysicMaterial* GetMaterial() const { return m_Material; }
    void SetMaterial(PhysicMaterial* material) { m_Material = material; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    bool GetEnabled() const { return m_Enabled; }
    PhysicsShape* GetShape() const { return m_Shape; }

    // The lossy world scale of the game object's Transform; (1, 1, 1) without one.
    Vector3f GetWorldScale() const;

protected:
    virtual ~Collider() override {}

    PPtr<PhysicMaterial> m_Material;
    PhysicsShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

template<class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}
