// Making a primitive game object from the built-in meshes and the default material.
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// Builds one of five primitive shapes from a table row holding the object's name, its collider
// class and its built-in mesh. CreatePrimitive first makes the object with empty components, then
// gives the mesh filter its mesh, then resets the collider, and last sets the material. The mesh
// must come before the collider reset, because the collider takes its size from the attached data.
struct PrimitiveKind
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// The cylinder has no collider of its own shape: it uses a capsule.
const PrimitiveKind kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"},
    {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};

// Collider is a base class, so one lookup by its ID finds whichever collider the row named.
enum
{
    kMeshFilterClassID = 33,
    kMeshClassID = 43,
    kColliderClassID = 56,
    kRendererClassID = 25,
    kMaterialClassID = 21
};
}

// AddComponent already ran these resets while the mesh filter was empty; running them again lets
// the component read the mesh.
void ResetComponentFromAttachedData(Object& component)
{
    component.Reset();
    component.ResetFromAttachedData();
    component.AwakeAfterLoad(kAwakeFromCreation);
}

Velta::GameObject* CreatePrimitive(int32_t type)
{
    // Rows follow the order of PrimitiveType, so 4 is the plane and 5 returns null.
    if (type < 0 || type >= (int32_t)(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
        return nullptr;
    const PrimitiveKind& kind = kPrimitives[type];
    // No Transform is named because MeshFilter requires one and AddComponent adds it first.
    Velta::GameObject* gameObject = CreateGameObject(kind.name, "MeshFilter", kind.collider, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    BuiltinResourceStore& builtins = GetBuiltinResourceStore();
    if (MeshFilter* filter = static_cast<MeshFilter*>(gameObject->GetComponentDerivedFrom(kMeshFilterClassID)))
        filter->SetSharedMesh(PPtr<Mesh>(static_cast<Mesh*>(builtins.FindResource(kMeshClassID, kind.mesh))));
    if (Velta::Component* collider = gameObject->GetComponentDerivedFrom(kColliderClassID))
        ResetComponentFromAttachedData(*collider);
    if (Renderer* renderer = static_cast<Renderer*>(gameObject->GetComponentDerivedFrom(kRendererClassID)))
        renderer->SetMaterial(PPtr<Velta::Material>(static_cast<Velta::Material*>(builtins.FindResource(kMaterialClassID, "Default-Diffuse.mat"))), 0);
    return gameObject;
}
