// The level's renderer set. Nodes live in three parallel arrays walked by index; a removal moves
// the last node into the gap, so handles change and their renderers are told. Culls hold the
// culling lock while callbacks run (OnWillRenderObject, OnBecameVisible, OnBecameInvisible):
// scripts that create renderers then are refused (the renderer retries on its next update) and
// scripts that destroy them only queue the removal. A node whose removal is queued may point at a
// renderer that no longer exists: every walk skips it, and it is never moved under a queued
// handle, until ApplyPendingRemovals takes it out.
#include "Runtime/Camera/Scene.h"

#include <algorithm>
#include <cstring>
#include "Kits/Occlusion/Occlusion.h"
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The setters only store the two pointers. Null selects the built-in implementation beside them,
// and nothing here deletes an installed one, so its owner must uninstall it by passing null before
// it dies.
struct SceneState
{
    SceneLODInterface defaultLODInterface;
    SceneLODInterface* lodInterface = nullptr;
    ScenePVSRendererInterface defaultPVSRendererInterface;
    ScenePVSRendererInterface* pvsRendererInterface = nullptr;
};
SceneState g_State;

// Our occlusion layer's box test knows only the volume the camera's cell sees, not the view, so
// the frustum planes are tested under an occlusion buffer too: a box behind the camera is hidden.
bool IsBoxVisible(const CullingParameters& parameters, const AABB& box)
{
    // The plane test comes first and settles the result when there is no occlusion buffer. That
    // buffer is set only between CollectOcclusionCandidates and the end of CullScene.
    if (!IntersectAABBPlanes(box, parameters.planes, parameters.planeCount))
        return false;
    if (parameters.occlusionBuffer == nullptr)
        return true;
    const Vector3f minimum = box.GetMin(), maximum = box.GetMax();
    return Occlusion::IsBoxVisible(*static_cast<const Occlusion::OcclusionBuffer*>(parameters.occlusionBuffer), &minimum.x, &maximum.x);
}

// The range check must come first, because shifting a 32-bit value by 32 or more is undefined.
// Layer 5 tests bit 0x20; layer 32 is in no mask.
bool IsLayerInMask(uint32_t layer, uint32_t mask) { return layer < 32 && (mask & (1u << layer)) != 0; }
}

SceneLODInterface& GetSceneLODInterface() { return g_State.lodInterface != nullptr ? *g_State.lodInterface : g_State.defaultLODInterface; }
void SetSceneLODInterface(SceneLODInterface* implementation) { g_State.lodInterface = implementation; }
SceneHandle ScenePVSRendererInterface::GetSceneHandle(Renderer& renderer) { return renderer.GetSceneHandle(); }

ScenePVSRendererInterface& GetScenePVSRendererInterface()
{
    return g_State.pvsRendererInterface != nullptr ? *g_State.pvsRendererInterface : g_State.defaultPVSRendererInterface;
}
void SetScenePVSRendererInterface(ScenePVSRendererInterface* implementation) { g_State.pvsRendererInterface = implementation; }

Velta::Scene* GetScenePtr() { return ObjectCast<Velta::Scene>(GetManagerFromContext(kSceneSlot)); }

namespace Velta
{
Scene::Scene(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_PendingRemovals(kMemRenderer), m_RendererNodes(kMemRenderer), m_BoundingBoxes(kMemRenderer),
      m_VisibilityBits(kMemRenderer), m_DirtyAABBNodes(kMemRenderer)
{}

Scene::~Scene()
{
    // The order matters for the loop below. RemoveRenderer shrinks the arrays only when the scene
    // is unlocked and holds no visibility data; otherwise it would just queue node 0 or empty its
    // slot, and the loop would never end.
    DeleteIntermediateRenderers();
    ReleaseVisibilityData();
    m_LockCount = 0;
    m_PendingRemovals.clear();
    bool hadRenderers = false;
    while (!m_RendererNodes.empty())
    {
        // Read before the call, because RemoveRenderer overwrites node 0. A renderer whose removal
        // was queued may already be destroyed, so its pointer is counted but not followed.
        const bool pending = m_RendererNodes[0].pendingRemoval;
        if (BaseRenderer* renderer = RemoveRenderer(0))
        {
            hadRenderers = true;
            if (!pending)
                renderer->SetSceneHandle(kInvalidSceneHandle);
        }
    }
    if (hadRenderers)
        ErrorString("Scene is being destroyed while there are hidden renderers that are using it. This is likely an editor "
                    "script creating objects with hideFlags and leaving them enabled.");
    m_CullAnimations.Clear();
}

template<class TransferFunction> void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The bytes live in the kit's data: written back as the kit holds them, read into new data
    // (none when the kit refuses them).
    std::vector<UInt8> pvsData;
    // Only the binary writer fills the vector from the loaded data; for other transfers it starts
    // empty.
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        if (m_VisibilityData != nullptr)
            pvsData.assign(Occlusion::GetDataBytes(*m_VisibilityData),
                           Occlusion::GetDataBytes(*m_VisibilityData) + Occlusion::GetDataByteSize(*m_VisibilityData));
    transfer.Transfer(pvsData, "m_PVSData");
    // The byte array can end at an odd offset, so the stream is realigned before the fields that
    // follow. Reading and writing share this call, which keeps both sides in step.
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // Drops the query along with the old data. Until PrepareForCamera rebuilds the layout,
        // m_OcclusionQuery stays null and culls use the frustum test alone.
        ReleaseVisibilityData();
        if (!pvsData.empty())
            m_VisibilityData = Occlusion::LoadVisibilityData(pvsData.data(), pvsData.size());
    }
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(Scene)

void Scene::AwakeAfterLoad(int mode) { m_NeedsRebuild = true; }

void Scene::ReleaseVisibilityData()
{
    // The query refers to the data: it goes first.
    ResetPVSLayout();
    Occlusion::ReleaseVisibilityData(m_VisibilityData);
    m_VisibilityData = nullptr;
}

// The query and gate states go; the data stays.
void Scene::ResetPVSLayout()
{
    // The query was created inside m_QueryBlock and may refer to the gate states, so it is
    // destroyed before any of that memory is freed. The gate vector likewise goes before the array
    // it was built on.
    Occlusion::Query::Destroy(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    VELTA_FREE(kMemPVS, m_QueryBlock);
    m_QueryBlock = nullptr;
    VELTA_DELETE(m_GateStateVector, kMemPVS);
    m_GateStateVector = nullptr;
    VELTA_FREE(kMemPVS, m_GateStates);
    m_GateStates = nullptr;
}

// Appends to all three arrays together, since a handle is the shared index into them; the first
// node gets handle 0. A null renderer makes a placeholder, as RebuildPVSLayout needs for data
// objects without a loaded renderer.
SceneHandle Scene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_RendererNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    m_VisibilityBits.push_back(0);
    return (SceneHandle)m_RendererNodes.size() - 1;
}

// Refused while locked, because growing the arrays could reallocate them under a walk that holds
// references into them. The handle is only returned, not stored in the renderer, so the caller
// must keep it.
SceneHandle Scene::AddRenderer(BaseRenderer& renderer)
{
    if (IsLocked())
        return kInvalidSceneHandle;
    return AddNode(&renderer, renderer.GetLayer(), renderer.GetWorldAABB());
}

// Has three outcomes: queued while locked, slot emptied when the node's index belongs to the
// visibility data, or really removed by moving the last node into the gap. The renderer is
// returned in each case, and its own handle is not reset here, so that is left to the caller.
BaseRenderer* Scene::RemoveRenderer(SceneHandle handle)
{
    if (!IsValidHandle(handle))
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_RendererNodes[(size_t)handle];
    BaseRenderer* renderer = node.renderer;
    if (IsLocked())
    {
        // Queued once: a second request for the same node would remove a moved one later.
        if (!node.pendingRemoval)
        {
            node.pendingRemoval = true;
            m_PendingRemovals.push_back(handle);
        }
        return renderer;
    }

    if (m_VisibilityData != nullptr && handle < Occlusion::GetObjectCount(*m_VisibilityData))
    {
        // The data's objects keep their places: the node stays as an empty slot.
        node.renderer = nullptr;
        // Clearing the flags turns leftover entries in the dirty and pending lists into no-ops.
        // The visibility bits must go too, because NotifyBecameVisible calls through the renderer
        // pointer without a null check.
        node.dirtyAABB = false;
        node.pendingRemoval = false;
        m_VisibilityBits[(size_t)handle] = 0;
        return renderer;
    }

    const SceneHandle last = GetNodeCount() - 1;
    // With five nodes, removing handle 1 moves node 4 to index 1 and tells its renderer so.
    // Removing handle 4 itself moves nothing and only pops.
    if (handle != last)
    {
        // The last node moves into the gap whether or not it has a renderer: dropping an empty
        // last node instead would leave the removed node in place.
        SceneNode& moved = m_RendererNodes[(size_t)last];
        m_RendererNodes[(size_t)handle] = moved;
        m_BoundingBoxes[(size_t)handle] = m_BoundingBoxes[(size_t)last];
        m_VisibilityBits[(size_t)handle] = m_VisibilityBits[(size_t)last] != 0 ? 1 : 0;
        // The dirty list still names the old index, which is about to become invalid. Without a
        // new entry the moved node would keep its flag, SetDirtyAABB would then ignore it, and its
        // box would stay stale.
        if (moved.dirtyAABB)
            m_DirtyAABBNodes.push_back(handle);
        // The queued entry is renamed to follow the node. Its renderer is not told, since it may
        // no longer exist.
        if (moved.pendingRemoval)
            std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), (SInt32)last, (SInt32)handle);
        else if (moved.renderer != nullptr)
            moved.renderer->SetSceneHandle(handle);
    }
    m_RendererNodes.pop_back();
    m_BoundingBoxes.pop_back();
    m_VisibilityBits.pop_back();
    return renderer;
}

// Runs the queued removals once the lock is gone; while still locked it leaves the queue for a
// later call. The queue is swapped out first, so RemoveRenderer works on an empty member list.
void Scene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty() || IsLocked())
        return;
    dynamic_array<SInt32> handles(kMemRenderer);
    handles.swap(m_PendingRemovals);
    // With five nodes and 1 and 4 queued, 4 is popped first and node 3 then fills index 1. The
    // other way round, node 4 would move to index 1 and handle 4 would no longer be valid, leaving
    // that node behind.
    std::sort(handles.begin(), handles.end());
    // Highest first: no queued handle is moved by an earlier removal.
    for (size_t i = handles.size(); i-- > 0;)
        if (IsValidHandle(handles[i]) && m_RendererNodes[(size_t)handles[i]].pendingRemoval)
            RemoveRenderer(handles[i]);
}

// An explicit box overrides a pending refresh. The node's entry may stay in the dirty list, where
// RefreshDirtyAABBs skips it because the flag is off.
void Scene::SetRendererAABB(SceneHandle handle, const AABB& bounds)
{
    if (!IsValidHandle(handle))
        return;
    m_BoundingBoxes[(size_t)handle] = bounds;
    m_RendererNodes[(size_t)handle].dirtyAABB = false;
}

// The flag keeps a node from being listed again while it waits, however often its renderer moves.
// The box itself is fetched later, in RefreshDirtyAABBs.
void Scene::SetDirtyAABB(SceneHandle handle)
{
    if (!IsValidHandle(handle) || m_RendererNodes[(size_t)handle].dirtyAABB)
        return;
    m_RendererNodes[(size_t)handle].dirtyAABB = true;
    m_DirtyAABBNodes.push_back(handle);
}

void Scene::SetRendererLayer(SceneHandle handle, uint32_t layer)
{
    if (IsValidHandle(handle))
        m_RendererNodes[(size_t)handle].layer = layer;
}

// A mask of 0 takes the node out of LOD selection. With any other mask the group must index the
// masks CullScene obtains, or the node is not drawn.
void Scene::SetRendererLODGroup(SceneHandle handle, int32_t group, uint32_t mask)
{
    if (!IsValidHandle(handle))
        return;
    m_RendererNodes[(size_t)handle].lodGroup = group;
    m_RendererNodes[(size_t)handle].lodIndexMask = mask;
}

void Scene::SetRendererWantsWillRenderObject(SceneHandle handle, bool wants)
{
    if (IsValidHandle(handle))
        m_RendererNodes[(size_t)handle].wantsWillRenderObject = wants;
}

// Entries can be stale or repeated after removals have moved nodes, so the handle's validity and
// the node's flag decide, not the list. Must run before boxes are read for culling and before
// nodes are reordered.
void Scene::RefreshDirtyAABBs()
{
    for (SInt32 handle : m_DirtyAABBNodes)
    {
        if (!IsValidHandle(handle))
            continue;
        SceneNode& node = m_RendererNodes[(size_t)handle];
        if (!node.dirtyAABB)
            continue;
        node.dirtyAABB = false;
        if (node.renderer != nullptr && !node.pendingRemoval)
            m_BoundingBoxes[(size_t)handle] = node.renderer->GetWorldAABB();
    }
    m_DirtyAABBNodes.clear();
}

// Call before a cull. It closes the previous round for animations: those that no cull has marked
// since the last call are told they are invisible, then the marks are cleared for the next round.
void Scene::PrepareForCamera()
{
    if (m_NeedsRebuild)
    {
        m_NeedsRebuild = false;
        RebuildPVSLayout();
    }
    // Entries may unlink themselves while they are told.
    for (ListNode<CullableAnimation>* entry = m_CullAnimations.begin().operator->(); entry != m_CullAnimations.end().operator->();)
    {
        ListNode<CullableAnimation>* next = entry->GetNext();
        if (entry->GetData()->m_CullVisibleMark == 0)
            entry->GetData()->SetVisibleFromScene(false);
        entry = next;
    }
    for (ListNode<CullableAnimation>& entry : m_CullAnimations)
        entry.GetData()->m_CullVisibleMark = 0;
}

// Layers beyond the distance table are never culled here, nor is anything when the mode is neither
// planar nor spherical.
bool Scene::IsCulledByDistance(uint32_t layer, const AABB& bounds, const CullingParameters& parameters)
{
    if (layer >= (uint32_t)CullingParameters::kLayerCount)
        return false;
    const float value = parameters.layerCullDistances[layer];
    if (parameters.layerCullMode == CullingParameters::kLayerCullPlanar)
    {
        // The layer's value replaces the far plane's distance term as it is, so in planar mode the
        // table must hold plane distances, not ranges from the camera. Only this one plane is
        // tested.
        Plane far = parameters.planes[CullingParameters::kFarPlane];
        far.distance = value;
        return !IntersectAABBPlanes(bounds, &far, 1);
    }
    // Zero means no limit. The box's centre alone is measured: with a value of 10, a centre 12
    // units away is culled (144 > 100) even if the box reaches nearer.
    if (parameters.layerCullMode == CullingParameters::kLayerCullSpherical)
        return value != 0.0f && SqrMagnitude(bounds.m_Center - parameters.position) > value * value;
    return false;
}

bool Scene::IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters) const
{
    // The null and pending checks keep placeholders and possibly destroyed renderers away from the
    // visitor.
    if (!IsLayerInMask(node.layer, parameters.layerMask) || node.renderer == nullptr || node.pendingRemoval)
        return false;
    // A node is shown when it shares a bit with its group's current mask: node mask 2 against
    // group mask 3 passes, against 1 fails. A node with a mask but no usable group is hidden.
    if (node.lodIndexMask != 0)
    {
        const bool known = node.lodGroup >= 0 && node.lodGroup < parameters.lodMaskCount && parameters.lodMasks != nullptr;
        if (!known || (node.lodIndexMask & parameters.lodMasks[node.lodGroup]) == 0)
            return false;
    }
    return !IsCulledByDistance(node.layer, bounds, parameters);
}

// Works in two steps: collect candidate indices by box, then filter them by layer, LOD and
// distance and hand them to the visitor. The visitor's return value decides whether the node
// counts as seen this frame.
void Scene::CullRendererNodes(CullingParameters& parameters, SceneCullVisitor visitor, void* context)
{
    const size_t count = m_RendererNodes.size();
    SInt32* candidates;
    // One entry per node is enough for both branches: occlusion results are capped at the data's
    // object count, and the nodes after them are added at most once each.
    ALLOC_TEMP(candidates, SInt32, count, kMemRenderer);
    RefreshDirtyAABBs();
    size_t candidateCount = 0;
    if (m_OcclusionQuery != nullptr && parameters.useOcclusionCulling)
        candidateCount = CollectOcclusionCandidates(parameters, candidates);
    else
        for (size_t i = 0; i < count; i++)
            if (IntersectAABBPlanes(m_BoundingBoxes[i], parameters.planes, parameters.planeCount))
                candidates[candidateCount++] = (SInt32)i;
    for (size_t i = 0; i < candidateCount; i++)
    {
        const size_t index = (size_t)candidates[i];
        if (!IsNodeVisible(m_RendererNodes[index], m_BoundingBoxes[index], parameters))
            continue;
        if (visitor(context, m_RendererNodes[index], m_BoundingBoxes[index]))
            m_VisibilityBits[index] |= kVisibleThisFrame;
    }
}

// Exchanges the entries in all three arrays and tells living renderers their new index. The dirty
// list is not adjusted, so callers must have emptied it.
void Scene::SwapNodes(size_t a, size_t b)
{
    std::swap(m_RendererNodes[a], m_RendererNodes[b]);
    std::swap(m_BoundingBoxes[a], m_BoundingBoxes[b]);
    std::swap(m_VisibilityBits[a], m_VisibilityBits[b]);
    for (size_t index : {a, b})
        if (m_RendererNodes[index].renderer != nullptr && !m_RendererNodes[index].pendingRemoval)
            m_RendererNodes[index].renderer->SetSceneHandle((SceneHandle)index);
}

// Node i stands for data object i; the nodes that are no data objects follow.
void Scene::RebuildPVSLayout()
{
    // Must come first: the dirty list holds indices, and the removals and swaps below would leave
    // them naming other nodes.
    RefreshDirtyAABBs();
    ResetPVSLayout();
    for (SceneNode& node : m_RendererNodes)
        node.pvsHandle = -1;
    // Set aside so that the removals below really remove the empty slots.
    Occlusion::Data* data = m_VisibilityData;
    m_VisibilityData = nullptr;
    // The index advances only when nothing was removed, because a removal brings the last node
    // into slot i and that one needs checking too.
    for (int i = 0; i < GetNodeCount();)
    {
        if (m_RendererNodes[(size_t)i].renderer == nullptr && !IsLocked())
            RemoveRenderer(i);
        else
            i++;
    }
    m_VisibilityData = data;
    if (data == nullptr)
        return;

    const int objectCount = Occlusion::GetObjectCount(*data);
    for (int i = 0; i < objectCount; i++)
    {
        // The data stores an index into m_PVSObjectsArray. An index past its end, an object that
        // is not loaded or a renderer without a valid node gets a placeholder, so that every data
        // object still has a node.
        const uint32_t user = Occlusion::GetObjectUserIndex(*data, i);
        SceneHandle handle = kInvalidSceneHandle;
        if (user < m_PVSObjectsArray.size())
        {
            // Only what is loaded already: the rebuild never loads.
            Renderer* renderer = ObjectCast<Renderer>(LookupObjectByInstanceID(m_PVSObjectsArray[user].GetInstanceID()));
            if (renderer != nullptr)
                handle = GetScenePVSRendererInterface().GetSceneHandle(*renderer);
        }
        // A node that already stands for an earlier object (the data names one renderer twice)
        // is not taken again.
        if (!IsValidHandle(handle) || m_RendererNodes[(size_t)handle].pvsHandle != -1)
            handle = AddNode(nullptr, 0, AABB::zero);
        m_RendererNodes[(size_t)handle].pvsHandle = i;
    }
    // Each swap puts one node in its final place, so the loop ends. With links [1, -1, 0], j = 0
    // swaps to [-1, 1, 0] and j = 2 to [0, 1, -1]: objects 0 and 1 lead and the unlinked node
    // follows.
    for (size_t j = 0; j < m_RendererNodes.size(); j++)
        for (SInt32 p = m_RendererNodes[j].pvsHandle; p != -1 && (size_t)p != j; p = m_RendererNodes[j].pvsHandle)
            SwapNodes(j, (size_t)p);

    // The query lives inside this block, so the block stays allocated until ResetPVSLayout has
    // destroyed the query. If creation yields null, culls fall back to the frustum test.
    m_QueryBlock = VELTA_MALLOC(kMemPVS, Occlusion::kQueryBlockSize);
    m_OcclusionQuery = Occlusion::Query::Create(m_QueryBlock, Occlusion::kQueryBlockSize, *data);
    const int gateCount = Occlusion::GetGateCount(*data);
    if (gateCount == 0 || m_PVSPortalsArray.empty() || m_OcclusionQuery == nullptr)
        return;
    const size_t gateBytes = Occlusion::GetGateStateSize(*data);
    m_GateStates = static_cast<UInt32*>(VELTA_MALLOC(kMemPVS, gateBytes));
    memset(m_GateStates, 0, gateBytes);
    m_GateStateVector = VELTA_NEW(Occlusion::GateStateVector, kMemPVS)(m_GateStates, gateCount);
    m_OcclusionQuery->SetGateStates(m_GateStateVector);
    // Portals (class 41) are not registered in this player: no reference resolves to one, so
    // every gate stays closed.
}

// Fills candidates with node indices and returns their number. Nodes that stand for data objects
// come from the query, the rest from a box test. It leaves the occlusion buffer in parameters for
// the later tests of the same cull; CullScene frees it.
size_t Scene::CollectOcclusionCandidates(CullingParameters& parameters, SInt32* candidates)
{
    const size_t count = m_RendererNodes.size();
    const int objectCount = Occlusion::GetObjectCount(*m_VisibilityData);
    SInt32* results;
    ALLOC_TEMP(results, SInt32, count, kMemRenderer);
    Occlusion::IndexList list(results, std::min(objectCount, (int)count));

    Occlusion::Camera camera;
    // Only planes from index 6 on are passed as extra clip planes, shifted down so that plane 6
    // becomes row 0. The view itself goes in through the matrix.
    if (parameters.planeCount > 6)
    {
        float planes[CullingParameters::kMaxPlanes][4];
        for (int i = 6; i < parameters.planeCount; i++)
        {
            const Plane& plane = parameters.planes[i];
            planes[i - 6][0] = plane.normal.x;
            planes[i - 6][1] = plane.normal.y;
            planes[i - 6][2] = plane.normal.z;
            planes[i - 6][3] = plane.distance;
        }
        camera.SetExtraClipPlanes(planes, parameters.planeCount - 6);
    }
    camera.SetMatrices(parameters.worldToClipMatrix.GetPtr(), &parameters.position.x, 0);

    void* block = VELTA_MALLOC(kMemPVSTemp, Occlusion::kOcclusionBufferSize);
    Occlusion::OcclusionBuffer* buffer = Occlusion::InitOcclusionBuffer(block, Occlusion::kOcclusionBufferSize);
    m_OcclusionQuery->SetWorkBuffer(buffer);
    parameters.occlusionBuffer = block;
    m_OcclusionQuery->QueryVisibility(m_QueryMode, list, 0, camera);
    // The query outlives this cull but the buffer does not, so it is detached before CullScene
    // frees it.
    m_OcclusionQuery->SetWorkBuffer(nullptr);

    size_t candidateCount = 0;
    const bool frustumTested = m_OcclusionQuery->ResultsAreFrustumTested();
    for (int i = 0; i < list.GetCount(); i++)
    {
        // A result that names no node is skipped.
        const SInt32 index = list.GetIndices()[i];
        if (index < 0 || (size_t)index >= count)
            continue;
        if (frustumTested || IntersectAABBPlanes(m_BoundingBoxes[(size_t)index], parameters.planes, parameters.planeCount))
            candidates[candidateCount++] = index;
    }
    // Relies on the order made by RebuildPVSLayout. With 6 data objects and 10 nodes, nodes 6 to 9
    // are unknown to the query and are tested here, after the query has run on the buffer.
    for (size_t i = (size_t)std::min<size_t>((size_t)objectCount, count); i < count; i++)
        if (IsBoxVisible(parameters, m_BoundingBoxes[i]))
            candidates[candidateCount++] = (SInt32)i;
    return candidateCount;
}

// One cull that sees an animation is enough: its mark stays 1 until the next PrepareForCamera, so
// later culls skip it. The next entry is fetched first because the callback may unlink the current
// one.
void Scene::CullAnimations(const CullingParameters& parameters)
{
    for (ListNode<CullableAnimation>* entry = m_CullAnimations.begin().operator->(); entry != m_CullAnimations.end().operator->();)
    {
        ListNode<CullableAnimation>* next = entry->GetNext();
        CullableAnimation& animation = *entry->GetData();
        if (animation.m_CullVisibleMark == 0)
        {
            const uint32_t layer = animation.GetCullingLayer();
            const AABB bounds = animation.GetWorldCullingBounds();
            if (IsLayerInMask(layer, parameters.layerMask) && IsBoxVisible(parameters, bounds) &&
                !IsCulledByDistance(layer, bounds, parameters))
            {
                animation.m_CullVisibleMark = 1;
                animation.SetVisibleFromScene(true);
            }
        }
        entry = next;
    }
}

// These renderers have no place in the node arrays, so the visitor's result is dropped and they
// get no visibility bits or notifications.
void Scene::CullExternalList(const std::vector<IntermediateRenderer*>& list, CullingParameters& parameters, SceneCullVisitor visitor,
                             void* context)
{
    for (IntermediateRenderer* renderer : list)
        if (IsBoxVisible(parameters, renderer->m_BoundingBox) && IsNodeVisible(renderer->m_Node, renderer->m_BoundingBox, parameters))
            visitor(context, renderer->m_Node, renderer->m_BoundingBox);
}

// Runs one complete cull. LOD masks come first because every node test reads them, and the node
// pass precedes the others because it creates the occlusion buffer they use. Masks and buffer are
// valid only until the end of this call.
void Scene::CullScene(CullingParameters& parameters, SceneCullVisitor visitor, void* context,
                      const std::vector<IntermediateRenderer*>* extraRenderers)
{
    int maskCount = 0;
    parameters.lodMasks = GetSceneLODInterface().CalculateLODMasks(parameters, maskCount);
    parameters.lodMaskCount = maskCount;
    CullRendererNodes(parameters, visitor, context);
    CullAnimations(parameters);
    CullExternalList(m_IntermediateRenderers, parameters, visitor, context);
    if (extraRenderers != nullptr)
        CullExternalList(*extraRenderers, parameters, visitor, context);
    parameters.lodMasks = nullptr;
    parameters.lodMaskCount = 0;
    if (parameters.occlusionBuffer != nullptr)
        VELTA_FREE(kMemPVSTemp, parameters.occlusionBuffer);
    parameters.occlusionBuffer = nullptr;
    NotifyBecameVisible();
}

// Tells renderers that were not visible last frame and have not been told yet. The comparison is
// exact on purpose: a node also seen last frame carries another bit, and so does one already told
// during another cull this frame.
void Scene::NotifyBecameVisible()
{
    LockForCulling(true);
    for (size_t i = 0; i < m_RendererNodes.size(); i++)
    {
        if (m_VisibilityBits[i] != kVisibleThisFrame || m_RendererNodes[i].pendingRemoval)
            continue;
        m_VisibilityBits[i] |= kBecameVisibleCalled;
        m_RendererNodes[i].renderer->RendererBecameVisible();
    }
    LockForCulling(false);
}

// Call once per frame, after its culls. A state of only kVisibleLastFrame means seen then but not
// since, so that renderer is told. Afterwards this frame's bit becomes last frame's, and the told
// bit is dropped.
void Scene::UpdateVisibilityStates()
{
    // Locked like the other notifications, so a renderer destroyed from "OnBecameInvisible"
    // does not move the nodes still to be told; its removal is applied at the end.
    LockForCulling(true);
    for (size_t i = 0; i < m_RendererNodes.size(); i++)
        if (m_VisibilityBits[i] == kVisibleLastFrame && !m_RendererNodes[i].pendingRemoval && m_RendererNodes[i].renderer != nullptr)
            m_RendererNodes[i].renderer->RendererBecameInvisible();
    LockForCulling(false);
    for (size_t i = 0; i < m_VisibilityBits.size(); i++)
        m_VisibilityBits[i] = (m_VisibilityBits[i] & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    ApplyPendingRemovals();
}

// Forgets the states without telling anyone, so a renderer seen by the next cull is told again
// that it became visible.
void Scene::ClearVisibilityStates()
{
    for (size_t i = 0; i < m_VisibilityBits.size(); i++)
        m_VisibilityBits[i] = 0;
}

// Unlinking first makes repeated calls harmless: the animation is moved to the end rather than
// listed twice. With its mark at 0, it is told it is invisible at the next PrepareForCamera unless
// a cull sees it before then.
void Scene::AddAnimationToCull(CullableAnimation& animation)
{
    animation.m_CullVisibleMark = 0;
    animation.m_CullNode.RemoveFromList();
    m_CullAnimations.PushBack(animation.m_CullNode);
}

void Scene::DeleteIntermediateRenderers()
{
    // The scene owns these renderers. The member list is emptied before the deletes, so it never
    // holds a pointer to a deleted one.
    std::vector<IntermediateRenderer*> renderers;
    renderers.swap(m_IntermediateRenderers);
    for (IntermediateRenderer* renderer : renderers)
        delete renderer;
}
}
