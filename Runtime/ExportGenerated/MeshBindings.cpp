// Internal calls of VeltaEngine.Mesh. Channel arrays cross as raw copies: the managed value
// types have the engine's layouts. A null array counts as an array of no elements, and a setter
// given no elements keeps the channel (the mesh's rule). Combining meshes comes with the mesh
// combiner.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const CommonScriptingClasses& Classes() { return *GetActiveCommonScriptingClasses(); }

Mesh* Self(MonoObject* self) { return ScriptingSelf<Mesh>(self); }

template<class T> const T* Elements(MonoArray* array) { return array != nullptr ? ScriptingArrayElements<T>(array) : nullptr; }
size_t Count(MonoArray* array) { return (size_t)GetScriptingArraySizeSafe(array); }

// A new array of one element per vertex copied out of the channel; empty when it is absent.
template<class T> MonoArray* ChannelArray(const Mesh& mesh, int channel, MonoClass* elementClass)
{
    if (!mesh.HasChannel(channel))
        return CreateScriptingArray(elementClass, 0);
    const UInt32 count = mesh.GetVertexCount();
    MonoArray* array = CreateScriptingArray(elementClass, count);
    if (array == nullptr)
        return nullptr;
    StrideIterator<T> source = mesh.GetVertexData().MakeStrideIterator<T>(channel);
    T* destination = ScriptingArrayElements<T>(array);
    for (UInt32 i = 0; i < count; i++)
        destination[i] = source[i];
    return array;
}

MonoArray* IntArray(const MeshTriangles& indices)
{
    MonoArray* array = CreateScriptingArray(Classes().int32, indices.size());
    if (array == nullptr)
        return nullptr;
    SInt32* destination = ScriptingArrayElements<SInt32>(array);
    for (size_t i = 0; i < indices.size(); i++)
        destination[i] = (SInt32)indices[i];
    return array;
}

// static void Mesh.Internal_Create(Mesh mono) -> a new Mesh linked to the wrapper, awakened as created from code
void Mesh_Internal_Create(MonoObject* mono)
{
    Object* mesh = ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (mesh == nullptr || mono == nullptr)
        return;
    mesh->Reset();
    LinkScriptingWrapper(mono, *mesh);
    mesh->AwakeAfterLoad(kAwakeFromDataCopy);
}

// void Mesh.Clear(bool keepVertexLayout) -> Mesh::Clear
void Mesh_Clear(MonoObject* self, ScriptingBool keepVertexLayout)
{
    if (Mesh* mesh = Self(self))
        mesh->Clear(FromScriptingBool(keepVertexLayout));
}

// Vector3[] Mesh.vertices { get } -> the position channel
MonoArray* Mesh_get_vertices(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? ChannelArray<Vector3f>(*mesh, kVertexChannelVertex, Classes().vector3) : nullptr;
}

// Mesh.vertices { set } -> Mesh::SetVertices; 65536 or more are refused before self is looked at
void Mesh_set_vertices(MonoObject* self, MonoArray* values)
{
    if (Count(values) >= kMeshMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    if (Mesh* mesh = Self(self))
        mesh->SetVertices(Elements<Vector3f>(values), Count(values));
}

// Vector3[] Mesh.normals { get } -> the normal channel
MonoArray* Mesh_get_normals(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? ChannelArray<Vector3f>(*mesh, kVertexChannelNormal, Classes().vector3) : nullptr;
}

// Mesh.normals { set } -> Mesh::SetNormals
void Mesh_set_normals(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetNormals(Elements<Vector3f>(values), Count(values));
}

// Vector4[] Mesh.tangents { get } -> the tangent channel
MonoArray* Mesh_get_tangents(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? ChannelArray<Vector4f>(*mesh, kVertexChannelTangent, Classes().vector4) : nullptr;
}

// Mesh.tangents { set } -> Mesh::SetTangents
void Mesh_set_tangents(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetTangents(Elements<Vector4f>(values), Count(values));
}

// Vector2[] Mesh.uv { get } -> texcoord0
MonoArray* Mesh_get_uv(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? ChannelArray<Vector2f>(*mesh, kVertexChannelTexCoord0, Classes().vector2) : nullptr;
}

// Mesh.uv { set } -> Mesh::SetUV (0)
void Mesh_set_uv(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetUV(0, Elements<Vector2f>(values), Count(values));
}

// Vector2[] Mesh.uv2 { get } -> texcoord1
MonoArray* Mesh_get_uv2(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? ChannelArray<Vector2f>(*mesh, kVertexChannelTexCoord1, Classes().vector2) : nullptr;
}

// Mesh.uv2 { set } -> Mesh::SetUV (1)
void Mesh_set_uv2(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetUV(1, Elements<Vector2f>(values), Count(values));
}

// Color[] Mesh.colors { get } -> Mesh::GetColors
MonoArray* Mesh_get_colors(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    const size_t count = mesh->HasChannel(kVertexChannelColor) ? mesh->GetVertexCount() : 0;
    MonoArray* array = CreateScriptingArray(Classes().color, count);
    if (array != nullptr && count != 0)
        mesh->GetColors(ScriptingArrayElements<ColorRGBAf>(array));
    return array;
}

// Mesh.colors { set } -> Mesh::SetColors
void Mesh_set_colors(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetColors(Elements<ColorRGBAf>(values), Count(values));
}

// Color32[] Mesh.colors32 { get } -> Mesh::GetColors32
MonoArray* Mesh_get_colors32(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    const size_t count = mesh->HasChannel(kVertexChannelColor) ? mesh->GetVertexCount() : 0;
    MonoArray* array = CreateScriptingArray(Classes().color32, count);
    if (array != nullptr && count != 0)
        mesh->GetColors32(ScriptingArrayElements<ColorRGBA32>(array));
    return array;
}

// Mesh.colors32 { set } -> Mesh::SetColors32
void Mesh_set_colors32(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetColors32(Elements<ColorRGBA32>(values), Count(values));
}

// BoneWeight[] Mesh.boneWeights { get } -> the skin, raw
MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? CreateScriptingValueArray(Classes().boneWeight, mesh->GetSkin().data(), mesh->GetSkin().size()) : nullptr;
}

// Mesh.boneWeights { set } -> Mesh::SetBoneWeights
void Mesh_set_boneWeights(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetBoneWeights(Elements<BoneInfluence>(values), Count(values));
}

// Matrix4x4[] Mesh.bindposes { get } -> the bind poses, raw
MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? CreateScriptingValueArray(Classes().matrix4x4, mesh->GetBindPoses().data(), mesh->GetBindPoses().size()) : nullptr;
}

// Mesh.bindposes { set } -> Mesh::SetBindPoses
void Mesh_set_bindposes(MonoObject* self, MonoArray* values)
{
    if (Mesh* mesh = Self(self))
        mesh->SetBindPoses(Elements<Matrix4x4f>(values), Count(values));
}

// int Mesh.vertexCount { get } -> the vertex count
int32_t Mesh_get_vertexCount(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? (int32_t)mesh->GetVertexCount() : 0;
}

// void Mesh.INTERNAL_get_bounds(out Bounds value) -> the local bounds
void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    if (Mesh* mesh = Self(self))
        WriteScriptingValueResult(value, mesh->GetBounds());
}

// void Mesh.INTERNAL_set_bounds(ref Bounds value) -> Mesh::SetBounds
void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* value)
{
    if (Mesh* mesh = Self(self))
        mesh->SetBounds(ScriptingValueArgument(value));
}

// static void Mesh.INTERNAL_CALL_RecalculateBounds(Mesh self) -> Mesh::RecalculateBounds
void Mesh_INTERNAL_CALL_RecalculateBounds(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->RecalculateBounds();
}

// static void Mesh.INTERNAL_CALL_RecalculateNormals(Mesh self) -> Mesh::RecalculateNormals
void Mesh_INTERNAL_CALL_RecalculateNormals(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->RecalculateNormals();
}

// void Mesh.Optimize() -> Mesh::Optimize
void Mesh_Optimize(MonoObject* self)
{
    if (Mesh* mesh = Self(self))
        mesh->Optimize();
}

// int[] Mesh.triangles { get } -> Mesh::GetAllTriangles
MonoArray* Mesh_get_triangles(MonoObject* self)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    MeshTriangles triangles;
    mesh->GetAllTriangles(triangles);
    return IntArray(triangles);
}

// Mesh.triangles { set } -> one submesh, Mesh::SetTriangles on it, collision data marked stale
void Mesh_set_triangles(MonoObject* self, MonoArray* values)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return;
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(Elements<SInt32>(values), (UInt32)Count(values), 0, kSetTrianglesMarkCollisionStale);
}

// int[] Mesh.GetTriangles(int submesh) -> Mesh::GetTriangles
MonoArray* Mesh_GetTriangles(MonoObject* self, int32_t submesh)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    MeshTriangles triangles;
    mesh->GetTriangles(triangles, (UInt32)submesh);
    return IntArray(triangles);
}

// void Mesh.SetTriangles(int[] triangles, int submesh) -> Mesh::SetTriangles, collision data marked stale
void Mesh_SetTriangles(MonoObject* self, MonoArray* values, int32_t submesh)
{
    if (Mesh* mesh = Self(self))
        mesh->SetTriangles(Elements<SInt32>(values), (UInt32)Count(values), (UInt32)submesh, kSetTrianglesMarkCollisionStale);
}

// void Mesh.SetTrianglesDontRebuildCollisionTriangles(int[] triangles, int submesh, bool strip) -> Mesh::SetTriangles
void Mesh_SetTrianglesDontRebuildCollisionTriangles(MonoObject* self, MonoArray* values, int32_t submesh, ScriptingBool strip)
{
    if (Mesh* mesh = Self(self))
        mesh->SetTriangles(Elements<SInt32>(values), (UInt32)Count(values), (UInt32)submesh,
                           FromScriptingBool(strip) ? kSetTrianglesStrip : 0);
}

// int Mesh.subMeshCount { get } -> Mesh::GetSubMeshCount
int32_t Mesh_get_subMeshCount(MonoObject* self)
{
    Mesh* mesh = Self(self);
    return mesh != nullptr ? (int32_t)mesh->GetSubMeshCount() : 0;
}

// Mesh.subMeshCount { set } -> Mesh::SetSubMeshCount; a negative count is refused
void Mesh_set_subMeshCount(MonoObject* self, int32_t count)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return;
    if (count < 0)
    {
        ErrorString("Mesh.subMeshCount can not be negative.");
        return;
    }
    mesh->SetSubMeshCount((UInt32)count);
}

// void Mesh.SetTriangleStrip(int[] triangles, int submesh) -> Mesh::SetTriangles as a strip, collision data marked stale
void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* values, int32_t submesh)
{
    if (Mesh* mesh = Self(self))
        mesh->SetTriangles(Elements<SInt32>(values), (UInt32)Count(values), (UInt32)submesh,
                           kSetTrianglesStrip | kSetTrianglesMarkCollisionStale);
}

// int[] Mesh.GetTriangleStrip(int submesh) -> Mesh::GetTriangleStrip
MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int32_t submesh)
{
    Mesh* mesh = Self(self);
    if (mesh == nullptr)
        return nullptr;
    MeshTriangles strip;
    mesh->GetTriangleStrip(strip, (UInt32)submesh);
    return IntArray(strip);
}
// One element of a VeltaEngine.CombineInstance array as it lies in managed memory (sequential:
// the mesh reference, the submesh index, the column-major transform).
struct ScriptingCombineInstance
{
    MonoObject* mesh;
    SInt32 subMeshIndex;
    float transform[16];
};
static_assert(sizeof(ScriptingCombineInstance) == 80, "the managed struct's element size");

// Mesh.CombineMeshes(combine, mergeSubMeshes, useMatrices) -> CombineMeshes into this mesh. A null
// array, or an element naming a destroyed mesh, raises System.NullReferenceException.
void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, ScriptingBool mergeSubMeshes, ScriptingBool useMatrices)
{
    Mesh* output = Self(self);
    if (output == nullptr)
        return;
    if (combine == nullptr)
    {
        ScheduleNullReferenceException();
        return;
    }
    const size_t count = Count(combine);
    const ScriptingCombineInstance* elements = Elements<ScriptingCombineInstance>(combine);
    CombineInstances inputs(count);
    for (size_t i = 0; i < count; i++)
    {
        if (elements[i].mesh != nullptr)
        {
            inputs[i].mesh = ScriptingArgument<Mesh>(elements[i].mesh);
            if (inputs[i].mesh == nullptr)
            {
                ScheduleNullReferenceException();
                return;
            }
        }
        inputs[i].subMeshIndex = elements[i].subMeshIndex;
        for (int k = 0; k < 16; k++)
            inputs[i].transform.m_Data[k] = elements[i].transform[k];
    }
    CombineMeshes(inputs, *output, FromScriptingBool(mergeSubMeshes), FromScriptingBool(useMatrices));
}
}

void RegisterMeshBindings(InternalCallList& calls)
{
    calls.Add<&Mesh_CombineMeshes>("VeltaEngine.Mesh::CombineMeshes");
    calls.Add<&Mesh_Internal_Create>("VeltaEngine.Mesh::Internal_Create");
    calls.Add<&Mesh_Clear>("VeltaEngine.Mesh::Clear");
    calls.Add<&Mesh_get_vertices>("VeltaEngine.Mesh::get_vertices");
    calls.Add<&Mesh_set_vertices>("VeltaEngine.Mesh::set_vertices");
    calls.Add<&Mesh_get_normals>("VeltaEngine.Mesh::get_normals");
    calls.Add<&Mesh_set_normals>("VeltaEngine.Mesh::set_normals");
    calls.Add<&Mesh_get_tangents>("VeltaEngine.Mesh::get_tangents");
    calls.Add<&Mesh_set_tangents>("VeltaEngine.Mesh::set_tangents");
    calls.Add<&Mesh_get_uv>("VeltaEngine.Mesh::get_uv");
    calls.Add<&Mesh_set_uv>("VeltaEngine.Mesh::set_uv");
    calls.Add<&Mesh_get_uv2>("VeltaEngine.Mesh::get_uv2");
    calls.Add<&Mesh_set_uv2>("VeltaEngine.Mesh::set_uv2");
    calls.Add<&Mesh_INTERNAL_get_bounds>("VeltaEngine.Mesh::INTERNAL_get_bounds");
    calls.Add<&Mesh_INTERNAL_set_bounds>("VeltaEngine.Mesh::INTERNAL_set_bounds");
    calls.Add<&Mesh_get_colors>("VeltaEngine.Mesh::get_colors");
    calls.Add<&Mesh_set_colors>("VeltaEngine.Mesh::set_colors");
    calls.Add<&Mesh_get_colors32>("VeltaEngine.Mesh::get_colors32");
    calls.Add<&Mesh_set_colors32>("VeltaEngine.Mesh::set_colors32");
    calls.Add<&Mesh_INTERNAL_CALL_RecalculateBounds>("VeltaEngine.Mesh::INTERNAL_CALL_RecalculateBounds");
    calls.Add<&Mesh_INTERNAL_CALL_RecalculateNormals>("VeltaEngine.Mesh::INTERNAL_CALL_RecalculateNormals");
    calls.Add<&Mesh_Optimize>("VeltaEngine.Mesh::Optimize");
    calls.Add<&Mesh_get_triangles>("VeltaEngine.Mesh::get_triangles");
    calls.Add<&Mesh_set_triangles>("VeltaEngine.Mesh::set_triangles");
    calls.Add<&Mesh_GetTriangles>("VeltaEngine.Mesh::GetTriangles");
    calls.Add<&Mesh_SetTriangles>("VeltaEngine.Mesh::SetTriangles");
    calls.Add<&Mesh_SetTrianglesDontRebuildCollisionTriangles>("VeltaEngine.Mesh::SetTrianglesDontRebuildCollisionTriangles");
    calls.Add<&Mesh_get_vertexCount>("VeltaEngine.Mesh::get_vertexCount");
    calls.Add<&Mesh_get_subMeshCount>("VeltaEngine.Mesh::get_subMeshCount");
    calls.Add<&Mesh_set_subMeshCount>("VeltaEngine.Mesh::set_subMeshCount");
    calls.Add<&Mesh_SetTriangleStrip>("VeltaEngine.Mesh::SetTriangleStrip");
    calls.Add<&Mesh_GetTriangleStrip>("VeltaEngine.Mesh::GetTriangleStrip");
    calls.Add<&Mesh_get_boneWeights>("VeltaEngine.Mesh::get_boneWeights");
    calls.Add<&Mesh_set_boneWeights>("VeltaEngine.Mesh::set_boneWeights");
    calls.Add<&Mesh_get_bindposes>("VeltaEngine.Mesh::get_bindposes");
    calls.Add<&Mesh_set_bindposes>("VeltaEngine.Mesh::set_bindposes");
}
