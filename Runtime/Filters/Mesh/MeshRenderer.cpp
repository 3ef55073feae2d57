// The mesh renderer: mesh following, bounds, scaled copies and the batched draws.
//
// A scaled copy exists only while the transform has a non-uniform scale, and is rebuilt only when
// the scale matrix moved by 1e-5 or more in some element or the source mesh changed, so a
// non-uniformly scaled static object pays for the copy once.
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <cmath>
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// Draws meshes for renderers, alone or merged with their neighbours. PostInitializeClass connects
// the class to object messages and to the batching and drawing services. Messages only set dirty
// flags here; GetMeshUsedForRendering acts on them at the next draw and picks the shared mesh or a
// scaled copy. RenderLoopRun collects consecutive mesh renderers in a batch, and RenderMultiple
// splits such runs into static batches, dynamic batches and single draws. StateOf supplies the
// mesh, submesh and buffer on which that split is decided.
const int kScaledMeshHideFlags = 13;
const float kScaleMatrixTolerance = 1e-5f;
// The limit is on vertices times requested channels: with 3 channels a submesh may have 300
// vertices, with 4 only 225.
const UInt32 kMaxDynamicBatchVertexChannels = 900;
const UInt32 kMaxDynamicBatchIndices = 32000;

// The cast is unchecked; it holds because the handlers below are registered for this class's ID.
MeshRenderer& AsMeshRenderer(Object* receiver) { return *static_cast<MeshRenderer*>(receiver); }
void OnTransformChanged(Object* receiver, int, MessageData* data)
{
    // A message without data gives mask 0, which still marks the transform dirty but does not
    // touch the scaled copy.
    AsMeshRenderer(receiver).TransformChanged(data != nullptr ? data->GetData<int>() : 0);
}
void OnDidModifyBounds(Object* receiver, int, MessageData*) { AsMeshRenderer(receiver).DidModifyMeshBounds(); }
void OnDidDelete(Object* receiver, int, MessageData*) { AsMeshRenderer(receiver).DidDeleteMesh(); }
void OnDidModifyMesh(Object* receiver, int, MessageData*) { AsMeshRenderer(receiver).DidModifyMesh(); }

int RendererTypeOf(Renderer& renderer) { return renderer.GetRendererType(); }
void RenderRenderer(Renderer& renderer, int subsetIndex, const ChannelAssigns& channels) { renderer.Render(subsetIndex, channels); }

VBO* SharedVBOFor(Mesh& mesh, uint32_t channels, uint32_t& available)
{
    UInt32 missing = 0;
    VBO* buffer = mesh.GetSharedVBO(channels, missing);
    // The drawing service wants the channels present, the mesh reports those missing, so the mask
    // is inverted. With no buffer missing stays 0 and all bits come out set; the null buffer has
    // to be checked first.
    available = ~missing;
    return buffer;
}
uint32_t UploadedChannelsOf(const Mesh& mesh) { return mesh.GetChannelsInVBO(); }

void SetupEntryMatrix(const Matrix4x4f& matrix, int transformKind)
{
    const BatchRendererServices& services = GetBatchRendererServices();
    if (services.setupObjectMatrix != nullptr)
        services.setupObjectMatrix(matrix, transformKind);
    else
        GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformKind);
}

bool ScaleMatricesClose(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Written as a negated less-than so that a NaN in either matrix counts as a difference and
    // forces a rebuild.
    for (int i = 0; i < 16; i++)
        if (!(std::fabs(a.GetPtr()[i] - b.GetPtr()[i]) < kScaleMatrixTolerance))
            return false;
    return true;
}

// Gives null for an empty entry and for renderers of another class ID, which StateOf then reports
// as having no mesh.
MeshRenderer* MeshRendererOf(const BatchInstance& instance)
{
    return instance.renderer != nullptr && instance.renderer->GetClassID() == MeshRenderer::GetClassIDStatic()
               ? static_cast<MeshRenderer*>(instance.renderer)
               : nullptr;
}

// One entry's drawable state for the requested channels.
struct BatchEntryState
{
    Mesh* mesh = nullptr;
    const SubMesh* submesh = nullptr;
    VBO* buffer = nullptr;
    UInt32 missing = 0;
};
// Not a plain query: it may rebuild the scaled copy and upload vertex data. When mesh is null,
// submesh and buffer are null too, so callers test the mesh before using the submesh.
BatchEntryState StateOf(const BatchInstance& instance, UInt32 channels)
{
    BatchEntryState state;
    if (MeshRenderer* renderer = MeshRendererOf(instance))
        state.mesh = renderer->GetMeshUsedForRendering();
    if (state.mesh == nullptr)
    {
        // With no mesh every channel counts as missing.
        state.missing = 0xFFFFFFFFu;
        return state;
    }
    state.submesh = &GetSubMeshClamped(*state.mesh, instance.subsetIndex);
    state.buffer = state.mesh->GetSharedVBO(channels, state.missing);
    return state;
}

void DrawOneByOne(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    const UInt32 requested = channels.GetSourceMask();
    for (size_t i = 0; i < count; i++)
    {
        BatchEntryState state = StateOf(instances[i], requested);
        // A mesh without indices has no buffer and is passed over like an entry without a mesh.
        if (state.mesh == nullptr || state.buffer == nullptr)
            continue;
        SetupEntryMatrix(instances[i].matrix, instances[i].transformKind);
        DrawUtil::DrawSubmeshThroughVBO(*state.buffer, *state.mesh, channels, instances[i].subsetIndex, ~state.missing, kUploadedChannels);
    }
}
// The render loop's runs of consecutive draws of one pass go through a batch renderer, which
// draws what cannot be merged (coordinates generated from positions or normals, no vertex
// channel) one by one and hands runs of mesh renderers to RenderMultiple. Other renderers are
// drawn by themselves, in their place in the run. The batch keeps its capacity across frames.
struct RenderLoopHookState
{
    BatchRenderer batch;
};
RenderLoopHookState g_RenderLoopHook;

bool RenderLoopRun(const RenderLoopBatchEntry* entries, size_t count, const ChannelAssigns& channels)
{
    BatchRenderer& batch = g_RenderLoopHook.batch;
    for (size_t i = 0; i < count; i++)
    {
        const RenderLoopBatchEntry& entry = entries[i];
        if (entry.renderer->GetRendererType() == Renderer::kRendererMesh)
        {
            batch.Add(static_cast<MeshRenderer*>(entry.renderer), entry.subsetIndex, &channels, entry.worldMatrix, entry.transformType);
            continue;
        }
        // Draws what was collected so far, so the other renderer keeps its place in the order.
        batch.Flush();
        SetupEntryMatrix(entry.worldMatrix, entry.transformType);
        entry.renderer->Render(entry.subsetIndex, channels);
    }
    // The batch is global and was given the address of channels, so it is emptied before the
    // caller's object can go away.
    batch.Flush();
    return true;
}
}   // namespace

// An index out of range on either side selects the last submesh: with 3 submeshes both 7 and -1
// give 2. The mesh must have at least one submesh, as the fallback is count - 1.
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index)
{
    const UInt32 count = mesh.GetSubMeshCount();
    return mesh.GetSubMesh(index >= 0 && (UInt32)index < count ? (UInt32)index : count - 1);
}

int CountBits(UInt32 value)
{
    int bits = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit: 1011, 1010, 1000, 0
    // makes three.
    for (; value != 0; value &= value - 1)
        bits++;
    return bits;
}

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode, kRendererMesh), m_MeshNode(this) {}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    // Leaves the mesh's user list, through which the mesh would otherwise still send messages to a
    // destroyed renderer.
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged, kMessageParameterInt);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyBounds, &OnDidModifyBounds, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDelete, &OnDidDelete, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, &OnDidModifyMesh, 0);

    // The service table is read, changed and written back, so entries filled in elsewhere, such as
    // setupObjectMatrix, survive. The drawing services below are handled the same way.
    BatchRendererServices batching = GetBatchRendererServices();
    batching.getRendererType = &RendererTypeOf;
    batching.render = &RenderRenderer;
    batching.renderMultiple = &MeshRenderer::RenderMultiple;
    SetBatchRendererServices(batching);
    SetRenderMultipleFunction(&RenderLoopRun);
    DrawUtilServices drawing = GetDrawUtilServices();
    drawing.getSharedVBO = &SharedVBOFor;
    drawing.getUploadedChannels = &UploadedChannelsOf;
    SetDrawUtilServices(drawing);
}

void MeshRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading may have filled in m_Mesh directly, so the cached pointer and the user list are
    // brought in line here.
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    // Setting the same mesh again costs nothing and keeps the scaled copy.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_ScaledMeshDirty = true;
    // Set along with the dirty flag because an unchanged scale alone would let the copy of the
    // previous mesh be reused.
    m_MeshWasModified = true;
    SetTransformDirty();
    // The one node can serve one mesh's list, so it leaves the old list before joining the new
    // one; with no mesh it stays out.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

void MeshRenderer::TransformChanged(int changeMask)
{
    // Moving or rotating leaves the scaled copy valid; only a scale change asks for another look
    // at it.
    if ((changeMask & kScaleChanged) != 0)
        m_ScaledMeshDirty = true;
    SetTransformDirty();
}

void MeshRenderer::DidModifyMesh()
{
    m_ScaledMeshDirty = true;
    // Forces a rebuild of the copy even when the scale matrix is the same as before.
    m_MeshWasModified = true;
    SetTransformDirty();
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB::zero;
        return;
    }
    // Without subset indices the renderer draws the whole mesh and takes its bounds. With them it
    // draws part of a shared mesh, and only the boxes of its own submeshes count.
    if (m_SubsetIndices.empty())
    {
        bounds = m_CachedMesh->GetBounds();
        return;
    }
    // Indices from the file past the submesh count stand for the last submesh, as when drawing.
    if (GetMaterialCount() == 1)
    {
        bounds = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
        return;
    }
    // One box around the submeshes of all materials.
    MinMaxAABB box;
    for (int i = 0; i < GetMaterialCount(); i++)
        box.Encapsulate(GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(i)).localAABB);
    bounds = box.ToAABB();
}

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    // The copy is held by instance ID and looked up when needed, so no pointer is left dangling if
    // it was destroyed elsewhere.
    DestroySingleObject(LookupObjectByInstanceID(m_ScaledMesh->meshID));
    delete m_ScaledMesh;
    m_ScaledMesh = nullptr;
}

Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    Mesh* scaled = m_ScaledMesh != nullptr ? static_cast<Mesh*>(LookupObjectByInstanceID(m_ScaledMesh->meshID)) : nullptr;
    if (m_ScaledMesh != nullptr && scaled == nullptr)
    {
        // Destroyed by someone else: made again below.
        FreeScaledMesh();
        m_ScaledMeshDirty = true;
    }
    // Renderers with subset indices never get a new copy: they draw from the shared mesh, and
    // their dirty flag stays set.
    if (!m_ScaledMeshDirty || !m_SubsetIndices.empty())
        return scaled != nullptr ? scaled : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Matrix4x4f world, scale;
    float uniformScale = 1.0f;
    const int type = GetTransform().CalculateTransformMatrixScaleDelta(world, scale, uniformScale);
    // No scale or a uniform one needs no copy, so an existing one is released. The modified flag
    // can be dropped because a later copy is built afresh anyway.
    if ((type & kNonUniformScaleTransform) == 0)
    {
        FreeScaledMesh();
        m_MeshWasModified = false;
        return m_CachedMesh;
    }
    // The comparison is with the matrix of the last rebuild, not of the last check. A scale that
    // creeps by 0.000004 per frame is therefore rebuilt on the third step, when the difference
    // reaches 0.000012.
    if (m_ScaledMesh != nullptr && !m_MeshWasModified && ScaleMatricesClose(scale, m_ScaledMesh->scaleMatrix))
        return scaled;
    if (m_ScaledMesh == nullptr)
    {
        scaled = static_cast<Mesh*>(ProduceObject(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (scaled == nullptr)
            return m_CachedMesh;
        scaled->Reset();
        scaled->AwakeAfterLoad(kAwakeFromDataCopy);
        scaled->SetHideFlags(kScaledMeshHideFlags);
        m_ScaledMesh = new ScaledMeshData();
        // Only the ID is stored, which is what the lookup at the top of this method uses on later
        // draws.
        m_ScaledMesh->meshID = scaled->GetInstanceID();
    }
    m_MeshWasModified = false;
    // Remembered together with the copy it produced; both must change at once for the reuse test
    // to hold.
    m_ScaledMesh->scaleMatrix = scale;
    Mesh::CopyTransformed(*scaled, *m_CachedMesh, scale);
    return scaled;
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMeshUsedForRendering();
    if (mesh == nullptr)
        return;
    // Overrides have to reach the device before the draw that uses them.
    if (m_PropertyOverrides != nullptr)
        GetGfxDevice().SetRendererProperties(m_PropertyOverrides);
    DrawMeshRaw(channels, *mesh, subsetIndex);
}

// 0 means not statically batched. Otherwise it is the shared mesh's instance ID, so equal values
// mean the renderers draw from the same mesh.
int MeshRenderer::GetStaticBatchIndex() const
{
    return m_SubsetIndices.empty() || m_CachedMesh == nullptr ? 0 : m_CachedMesh->GetInstanceID();
}

// Takes the entry at p, extends the run while the following entries fit it, draws entries p to end
// - 1 and goes on from end. Entries are never reordered, so one that does not fit ends the run and
// starts the next.
void MeshRenderer::RenderMultiple(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    const UInt32 requested = channels.GetSourceMask();
    const bool dynamicBatching = GetBuildSettings().enableDynamicBatching;
    size_t p = 0;
    while (p < count)
    {
        const BatchInstance& first = instances[p];
        MeshRenderer* firstRenderer = MeshRendererOf(first);
        const int staticIndex = firstRenderer != nullptr ? firstRenderer->GetStaticBatchIndex() : 0;
        const int transformKind = first.transformKind;
        const BatchEntryState s0 = StateOf(first, requested);
        const UInt32 strip = s0.submesh != nullptr ? s0.submesh->isTriStrip : 0;
        UInt32 vertices = s0.submesh != nullptr ? s0.submesh->vertexCount : 0;
        // Joining costs extra indices, so the first entry counts one more than its own and each
        // later one three more: three submeshes of 100 indices count as 101 + 103 + 103 = 307.
        UInt32 indices = s0.submesh != nullptr ? s0.submesh->indexCount + 1 : 0;
        size_t end = p + 1;

        if (staticIndex != 0)
        {
            for (; end < count; end++)
            {
                const BatchInstance& q = instances[end];
                MeshRenderer* renderer = MeshRendererOf(q);
                BatchEntryState s = StateOf(q, requested);
                // Tested before the submesh is read. A mesh also proves that the renderer is a
                // MeshRenderer, so its pointer can be used below.
                if (s.mesh == nullptr || s.buffer == nullptr)
                    break;
                // Added before the limit is tested, which does no harm here because the total is
                // not used after the loop.
                indices += s.submesh->indexCount + 3;
                if (indices > GetMaxStaticBatchIndices() || renderer->GetStaticBatchIndex() != staticIndex ||
                    s.submesh->isTriStrip != strip || s.buffer != s0.buffer || q.transformKind != transformKind || s.missing != s0.missing)
                    break;
            }
            // A single entry gains nothing from a batch and is drawn directly.
            if (s0.mesh != nullptr && s0.buffer != nullptr && end - p >= 2 && s0.mesh->GetIndexCount() != 0)
            {
                const uint16_t* indexData = reinterpret_cast<const uint16_t*>(s0.mesh->GetIndexBuffer().data());
                StaticBatching::BeginBatch(channels, strip != 0);
                UInt32 triangles = 0;
                for (size_t i = p; i < end; i++)
                {
                    // The whole run shares one static index and so one mesh, which is why the
                    // first entry's mesh and indices serve all the entries.
                    const SubMesh& submesh = GetSubMeshClamped(*s0.mesh, instances[i].subsetIndex);
                    StaticBatching::AppendSubmesh(submesh.firstVertex, submesh.vertexCount, indexData, submesh.firstByte,
                                                  submesh.indexCount);
                    triangles += submesh.triangleCount;
                }
                // One draw covers the run, placed with the first entry's matrix.
                StaticBatching::EndBatch(*s0.buffer, first.matrix, transformKind, triangles, s0.missing);
                s0.mesh->SetBatchMark(0);
            }
            else
                DrawOneByOne(instances + p, end - p, channels);
            p = end;
            continue;
        }

        const UInt32 channelCount = (UInt32)CountBits(requested);
        // An entry that cannot be merged is drawn alone: no buffer, a missing channel, batching
        // turned off or too much data. With 4 channels, 225 vertices make exactly 900 and pass;
        // 226 do not.
        if (s0.buffer == nullptr || s0.missing != 0 || !dynamicBatching || channelCount * vertices > kMaxDynamicBatchVertexChannels ||
            indices > kMaxDynamicBatchIndices)
        {
            DrawOneByOne(instances + p, 1, channels);
            p++;
            continue;
        }
        // Read after StateOf, whose upload may have added default channels or dropped tangents.
        const UInt32 meshChannels = s0.mesh->GetAvailableChannels();
        for (; end < count; end++)
        {
            const BatchInstance& q = instances[end];
            MeshRenderer* renderer = MeshRendererOf(q);
            BatchEntryState s = StateOf(q, requested);
            if (s.mesh == nullptr || s.mesh->GetAvailableChannels() != meshChannels || s.buffer == nullptr)
                break;
            // Kept apart from the running totals until the entry is accepted, because the totals
            // are handed to BeginBatch and must not include a rejected one.
            const UInt32 nextVertices = vertices + s.submesh->vertexCount;
            const UInt32 nextIndices = indices + s.submesh->indexCount + 3;
            // The 900 limit applies to each submesh by itself; only the indices are limited for
            // the whole batch. A statically batched entry ends the run, as it is handled by the
            // branch above.
            if (renderer->GetStaticBatchIndex() != 0 || channelCount * s.submesh->vertexCount > kMaxDynamicBatchVertexChannels ||
                nextIndices > kMaxDynamicBatchIndices || s.submesh->isTriStrip != strip || q.transformKind != transformKind ||
                s.missing != s0.missing)
                break;
            vertices = nextVertices;
            indices = nextIndices;
        }
        // Merging one entry would copy its vertices without saving a draw.
        if (end - p == 1)
        {
            DrawOneByOne(instances + p, 1, channels);
            p++;
            continue;
        }
        DynamicBatching::BeginBatch(channels, meshChannels, vertices, indices, strip != 0);
        // -1 stands for nothing appended. Otherwise the last entry's kind speaks for all, since
        // the run accepted only equal kinds.
        int lastType = -1;
        UInt32 triangles = 0;
        for (size_t i = p; i < end; i++)
        {
            MeshRenderer* renderer = MeshRendererOf(instances[i]);
            Mesh* mesh = renderer != nullptr ? renderer->GetMeshUsedForRendering() : nullptr;
            if (mesh == nullptr)
                continue;
            lastType = instances[i].transformKind;
            const SubMesh& submesh = GetSubMeshClamped(*mesh, instances[i].subsetIndex);
            VertexBufferData record;
            UInt32 missing = 0;
            // Filled for all the channels of the mesh, not just the requested ones, to match the
            // set given to BeginBatch.
            mesh->FillVertexBufferData(record, meshChannels, missing);
            mesh->SetBatchMark(0);
            // Each entry is appended with its own matrix, so objects in different places can share
            // one draw.
            DynamicBatching::AppendMesh(instances[i].matrix, record, submesh.firstVertex, submesh.vertexCount,
                                        reinterpret_cast<const uint16_t*>(mesh->GetIndexBuffer().data()), submesh.firstByte,
                                        submesh.indexCount);
            triangles += submesh.triangleCount;
        }
        // The merged vertices carry the scale, so their normals must be normalised.
        if (lastType != -1 && (lastType & kUniformScaleTransform) != 0)
            lastType = (lastType & ~kUniformScaleTransform) | kNonUniformScaleTransform;
        // The scale is already in the merged vertices, so the device is given a neutral value
        // rather than one left from an earlier draw.
        GetGfxDevice().SetInverseScale(1.0f);
        DynamicBatching::EndBatch(lastType, triangles);
        p = end;
    }
}
