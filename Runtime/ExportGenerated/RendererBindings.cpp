// Internal calls of VeltaEngine.Renderer, VeltaEngine.MeshFilter and
// VeltaEngine.SkinnedMeshRenderer. self is a renderer (class 25), a mesh filter (class 33) or a
// skinned mesh renderer (class 137); a missing one raises System.NullReferenceException.
#include <algorithm>
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
Renderer* Self(MonoObject* self) { return ScriptingSelf<Renderer>(self); }
MonoClass* MaterialClass() { return GetScriptingClassForClassID(Velta::Material::GetClassIDStatic()); }

// bool Renderer.enabled { get } -> m_Enabled
ScriptingBool Renderer_get_enabled(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return ToScriptingBool(renderer != nullptr && renderer->GetEnabled());
}

// Renderer.enabled { set } -> Renderer::SetEnabled
void Renderer_set_enabled(MonoObject* self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetEnabled(FromScriptingBool(value));
}

// Renderer.castShadows / receiveShadows { set }: stored, nothing else is updated
void Renderer_set_castShadows(MonoObject* self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetCastShadows(FromScriptingBool(value));
}
void Renderer_set_receiveShadows(MonoObject* self, ScriptingBool value)
{
    if (Renderer* renderer = Self(self))
        renderer->SetReceiveShadows(FromScriptingBool(value));
}

// Bounds Renderer.bounds { get } -> CalculateWorldAABB of the game object (zero box without).
// Bounds is returned by value: the runtime passes the hidden result pointer first.
void Renderer_get_bounds(AABB* value, MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    AABB bounds = AABB::zero;
    if (Velta::GameObject* gameObject = renderer->GetGameObjectPtr())
        CalculateWorldAABB(*gameObject, bounds);
    WriteScriptingValueResult(value, bounds);
}

// Material Renderer.sharedMaterial { get }: null without slots, else slot 0
MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr || renderer->GetMaterialCount() == 0)
        return nullptr;
    return PPtrToScriptingObject(renderer->GetMaterialReference(0));
}

// Renderer.sharedMaterial / material { set }: at least one slot, slot 0 replaced
void Renderer_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    renderer->SetMaterialCount(std::max(1, renderer->GetMaterialCount()));
    renderer->SetMaterial(PPtr<Velta::Material>(ScriptingArgument<Velta::Material>(material)), 0);
}
void Renderer_set_material(MonoObject* self, MonoObject* material) { Renderer_set_sharedMaterial(self, material); }

// Material Renderer.material { get } -> Renderer::GetInstantiatedMaterial of slot 0
MonoObject* Renderer_get_material(MonoObject* self)
{
    Renderer* renderer = Self(self);
    return renderer != nullptr ? ScriptingObjectResult(renderer->GetInstantiatedMaterial(0, false)) : nullptr;
}

// Material[] Renderer.materials { get }: every slot's own copy, in order
MonoArray* Renderer_get_materials(MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    MonoArray* array = CreateScriptingArray(MaterialClass(), (uintptr_t)count);
    for (int i = 0; i < count; i++)
        SetScriptingArrayReference(array, (uintptr_t)i, ScriptingObjectResult(renderer->GetInstantiatedMaterial(i, false)));
    return array;
}

// Material[] Renderer.sharedMaterials { get }: a new array of the slots (null for empty ones)
MonoArray* Renderer_get_sharedMaterials(MonoObject* self)
{
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    const int count = renderer->GetMaterialCount();
    MonoArray* array = CreateScriptingArray(MaterialClass(), (uintptr_t)count);
    for (int i = 0; i < count; i++)
        SetScriptingArrayReference(array, (uintptr_t)i, PPtrToScriptingObject(renderer->GetMaterialReference(i)));
    return array;
}

// Renderer.sharedMaterials { set }: a null array is refused before self is looked at
void Renderer_set_sharedMaterials(MonoObject* self, MonoArray* materials)
{
    if (materials == nullptr)
    {
        ScheduleNullException("material array is null");
        return;
    }
    Renderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    const uintptr_t count = GetScriptingArraySize(materials);
    MonoObject** elements = ScriptingArrayElements<MonoObject*>(materials);
    renderer->SetMaterialCount((int)count);
    for (uintptr_t i = 0; i < count; i++)
        renderer->SetMaterial(PPtr<Velta::Material>(ScriptingArgument<Velta::Material>(elements[i])), (int)i);
}

MeshFilter* Filter(MonoObject* self) { return ScriptingSelf<MeshFilter>(self); }

// Mesh MeshFilter.sharedMesh { get } -> the mesh m_Mesh refers to (loaded on demand)
MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    MeshFilter* filter = Filter(self);
    return filter != nullptr ? PPtrToScriptingObject(filter->GetSharedMesh()) : nullptr;
}

// MeshFilter.sharedMesh / mesh { set } -> MeshFilter::SetSharedMesh (null clears)
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    if (MeshFilter* filter = Filter(self))
        filter->SetSharedMesh(PPtr<Mesh>(ScriptingArgument<Mesh>(mesh)));
}
void MeshFilter_set_mesh(MonoObject* self, MonoObject* mesh) { MeshFilter_set_sharedMesh(self, mesh); }

// Mesh MeshFilter.mesh { get } -> MeshFilter::GetInstantiatedMesh (the filter's own copy)
MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    MeshFilter* filter = Filter(self);
    return filter != nullptr ? ScriptingObjectResult(filter->GetInstantiatedMesh()) : nullptr;
}

SkinnedMeshRenderer* Skinned(MonoObject* self) { return ScriptingSelf<SkinnedMeshRenderer>(self); }

// SkinnedMeshRenderer.sharedMesh { set } -> SkinnedMeshRenderer::SetSharedMesh (null clears)
void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    if (SkinnedMeshRenderer* renderer = Skinned(self))
        renderer->SetSharedMesh(PPtr<Mesh>(ScriptingArgument<Mesh>(mesh)));
}

// SkinnedMeshRenderer.bones { set } -> SkinnedMeshRenderer::SetBones, in order (null: no bones)
void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    SkinnedMeshRenderer* renderer = Skinned(self);
    if (renderer == nullptr)
        return;
    SkinnedMeshRenderer::BoneArray list;
    if (bones != nullptr)
    {
        const uintptr_t count = GetScriptingArraySize(bones);
        MonoObject** elements = ScriptingArrayElements<MonoObject*>(bones);
        list.reserve(count);
        for (uintptr_t i = 0; i < count; i++)
            list.push_back(PPtr<Transform>(ScriptingArgument<Transform>(elements[i])));
    }
    renderer->SetBones(list);
}
}   // namespace

void RegisterRendererBindings(InternalCallList& calls)
{
    calls.Add<&Renderer_get_enabled>("VeltaEngine.Renderer::get_enabled");
    calls.Add<&Renderer_set_enabled>("VeltaEngine.Renderer::set_enabled");
    calls.Add<&Renderer_set_castShadows>("VeltaEngine.Renderer::set_castShadows");
    calls.Add<&Renderer_set_receiveShadows>("VeltaEngine.Renderer::set_receiveShadows");
    calls.Add<&Renderer_get_bounds>("VeltaEngine.Renderer::get_bounds");
    calls.Add<&Renderer_get_sharedMaterial>("VeltaEngine.Renderer::get_sharedMaterial");
    calls.Add<&Renderer_set_sharedMaterial>("VeltaEngine.Renderer::set_sharedMaterial");
    calls.Add<&Renderer_set_material>("VeltaEngine.Renderer::set_material");
    calls.Add<&Renderer_get_material>("VeltaEngine.Renderer::get_material");
    calls.Add<&Renderer_get_materials>("VeltaEngine.Renderer::get_materials");
    calls.Add<&Renderer_get_sharedMaterials>("VeltaEngine.Renderer::get_sharedMaterials");
    calls.Add<&Renderer_set_sharedMaterials>("VeltaEngine.Renderer::set_sharedMaterials");
    calls.Add<&MeshFilter_get_sharedMesh>("VeltaEngine.MeshFilter::get_sharedMesh");
    calls.Add<&MeshFilter_set_sharedMesh>("VeltaEngine.MeshFilter::set_sharedMesh");
    calls.Add<&MeshFilter_set_mesh>("VeltaEngine.MeshFilter::set_mesh");
    calls.Add<&MeshFilter_get_mesh>("VeltaEngine.MeshFilter::get_mesh");
    calls.Add<&SkinnedMeshRenderer_set_sharedMesh>("VeltaEngine.SkinnedMeshRenderer::set_sharedMesh");
    calls.Add<&SkinnedMeshRenderer_set_bones>("VeltaEngine.SkinnedMeshRenderer::set_bones");
}
