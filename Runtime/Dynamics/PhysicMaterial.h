#pragma once
// The PhysicMaterial asset.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PhysicsMaterial;

// The asset that gives colliders their friction and bounciness. Each awake material owns one
// kit material of the main scene; colliders pass its index to their shapes. Main thread only.
class PhysicMaterial : public NamedObject
{
    DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134)
public:
    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    DECLARE_OBJECT_SERIALIZE()

    // Registers the former field name "bouncyness".
    static void InitializeClass();

    void Reset() override;
    // Fills the kit material from the fields (creating it on first use) and, when this is the
    // physics manager's default material, mirrors it into the scene's material 0.
    void AwakeAfterLoad(int mode) override;
    void CopyToDefaultMaterial();

    // -1 while there is no kit material.
    SInt32 GetMaterialIndex() const { return m_MaterialIndex; }
    PhysicsMaterial* GetKitMaterial() const { return m_KitMaterial; }
    // Used by the physics manager when it re-creates the scene.
    void SetKitMaterial(PhysicsMaterial* material);

    Vector3f frictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    SInt32 frictionCombine = 0;
    SInt32 bounceCombine = 0;
    float dynamicFriction = 0.4f;
    float staticFriction = 0.4f;
    float bounciness = 0.0f;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;

protected:
    ~PhysicMaterial() override;

private:
    SInt32 m_MaterialIndex = -1;
    PhysicsMaterial* m_KitMaterial = nullptr;
};

template<class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction", 2048);
    transfer.Transfer(staticFriction, "staticFriction", 2048);
    transfer.Transfer(bounciness, "bounciness", 2048);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}
