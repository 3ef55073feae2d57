#pragma once
// The Scene: the level's renderers in a culling structure, with LOD, occlusion and intermediate
// renderers, culled for every camera.
#include <cstdint>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Renderer;
namespace Occlusion
{
struct Data;
class Query;
class GateStateVector;
}

// The portal table's element: class 41 is not registered in this player, so references to it
// only travel with the data and never resolve.
struct OcclusionPortalReference
{
    static const char* GetClassStringStatic() { return "OcclusionPortal"; }
};

// An animation that is switched off while no view sees its bounds. The animation system links
// itself into the Scene's list (Scene::AddAnimationToCull) and unlinks itself when it goes.
class CullableAnimation
{
public:
    CullableAnimation() : m_CullNode(this) {}
    virtual ~CullableAnimation() {}
    // Animation::SetVisible, scene form.
    virtual void SetVisibleFromScene(bool visible) = 0;
    virtual uint32_t GetCullingLayer() const = 0;
    // The local bounds through the game object's world matrix.
    virtual AABB GetWorldCullingBounds() const = 0;

    ListNode<CullableAnimation> m_CullNode;
    uint8_t m_CullVisibleMark = 0;
};

// The level-of-detail groups as a cull sees them. Without groups every mask array is empty, so
// only nodes with LOD mask 0 pass.
class SceneLODInterface
{
public:
    virtual ~SceneLODInterface() {}
    // The shown-LOD bits of each group for this view; count receives the number of groups.
    virtual const uint8_t* CalculateLODMasks(const CullingParameters& parameters, int& count)
    {
        count = 0;
        return nullptr;
    }
    virtual float GetLODFade(int32_t group, uint32_t mask) { return 0.0f; }
};
SceneLODInterface& GetSceneLODInterface();
void SetSceneLODInterface(SceneLODInterface* implementation);

// The node of a renderer component that the visibility data names: by default the component's
// own node (invalid while it is in no scene); tests answer for renderers of their own.
class ScenePVSRendererInterface
{
public:
    virtual ~ScenePVSRendererInterface() {}
    virtual SceneHandle GetSceneHandle(Renderer& renderer);
};
ScenePVSRendererInterface& GetScenePVSRendererInterface();
void SetScenePVSRendererInterface(ScenePVSRendererInterface* implementation);

// A renderer that exists for one frame only, with its own bounds and node.
class IntermediateRenderer : public BaseRenderer
{
public:
    explicit IntermediateRenderer(uint8_t rendererType) : BaseRenderer(rendererType) {}
    AABB m_BoundingBox = AABB::zero;
    SceneNode m_Node;
};

// Called by the Scene for each node a cull keeps, with the node and its world bounds; returns
// true to keep it.
typedef bool (*SceneCullVisitor)(void* context, const SceneNode& node, const AABB& bounds);

namespace Velta
{
// The level's set of renderers that can be seen (manager slot 18), addressed by SceneHandle.
// Three parallel arrays (nodes, boxes, visibility bytes) keep one entry per node. While the
// culling lock is held, additions are refused and removals queued, so callbacks sent during a
// cull cannot move nodes under the cull. Main thread only.
class Scene : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(Scene, LevelGameManager, 29)
public:
    // Visibility byte bits.
    enum
    {
        kVisibleThisFrame = 1,
        kVisibleLastFrame = 2,
        kBecameVisibleCalled = 4
    };

    Scene(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // Marks the node order for rebuilding against the visibility data.
    virtual void AwakeAfterLoad(int mode) override;

    // -1 while locked; else the new node's handle.
    SceneHandle AddRenderer(BaseRenderer& renderer);
    // The node's renderer (null for an invalid handle, reported). While locked the removal is
    // queued and the node skipped by later culls.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    void SetRendererAABB(SceneHandle handle, const AABB& bounds);
    void SetDirtyAABB(SceneHandle handle);
    void SetRendererLayer(SceneHandle handle, uint32_t layer);
    void SetRendererLODGroup(SceneHandle handle, int32_t group, uint32_t mask);
    void SetRendererWantsWillRenderObject(SceneHandle handle, bool wants);
    void LockForCulling(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }

    void CullScene(CullingParameters& parameters, SceneCullVisitor visitor, void* context,
                   const std::vector<IntermediateRenderer*>* extraRenderers = nullptr);
    static bool IsCulledByDistance(uint32_t layer, const AABB& bounds, const CullingParameters& parameters);

    void PrepareForCamera();
    void ApplyPendingRemovals();
    // Became-invisible calls of the last frame, then the bytes age by one frame.
    void UpdateVisibilityStates();
    void ClearVisibilityStates();

    void AddAnimationToCull(CullableAnimation& animation);
    // Takes ownership; deleted by DeleteIntermediateRenderers.
    void AddIntermediateRenderer(IntermediateRenderer* renderer) { m_IntermediateRenderers.push_back(renderer); }
    void DeleteIntermediateRenderers();

    int GetNodeCount() const { return (int)m_RendererNodes.size(); }
    const SceneNode& GetNode(SceneHandle handle) const { return m_RendererNodes[(size_t)handle]; }
    const AABB& GetBoundingBox(SceneHandle handle) const { return m_BoundingBoxes[(size_t)handle]; }
    uint8_t GetVisibilityBits(SceneHandle handle) const { return m_VisibilityBits[(size_t)handle]; }
    uint32_t GetQueryMode() const { return m_QueryMode; }
    bool HasVisibilityData() const { return m_VisibilityData != nullptr; }
    const Occlusion::Query* GetOcclusionQuery() const { return m_OcclusionQuery; }
    const UInt32* GetGateStates() const { return m_GateStates; }

protected:
    virtual ~Scene() override;

private:
    bool IsValidHandle(SceneHandle handle) const { return handle >= 0 && handle < GetNodeCount(); }
    SceneHandle AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    void RefreshDirtyAABBs();
    bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const CullingParameters& parameters) const;
    void CullRendererNodes(CullingParameters& parameters, SceneCullVisitor visitor, void* context);
    void CullAnimations(const CullingParameters& parameters);
    void CullExternalList(const std::vector<IntermediateRenderer*>& list, CullingParameters& parameters, SceneCullVisitor visitor,
                          void* context);
    void NotifyBecameVisible();
    void ReleaseVisibilityData();
    void ResetPVSLayout();
    void RebuildPVSLayout();
    void SwapNodes(size_t a, size_t b);
    size_t CollectOcclusionCandidates(CullingParameters& parameters, SInt32* candidates);

    std::vector<IntermediateRenderer*> m_IntermediateRenderers;
    dynamic_array<SInt32> m_PendingRemovals;
    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortalReference>> m_PVSPortalsArray;
    dynamic_array<SceneNode> m_RendererNodes;
    dynamic_array<AABB> m_BoundingBoxes;
    dynamic_array<UInt8> m_VisibilityBits;
    dynamic_array<SInt32> m_DirtyAABBNodes;
    List<CullableAnimation> m_CullAnimations;
    // The occlusion kit's data, its query (inside m_QueryBlock) and the gate states: none
    // until precomputed visibility is loaded and the layout rebuilt.
    Occlusion::Data* m_VisibilityData = nullptr;
    Occlusion::Query* m_OcclusionQuery = nullptr;
    void* m_QueryBlock = nullptr;
    UInt32* m_GateStates = nullptr;
    Occlusion::GateStateVector* m_GateStateVector = nullptr;
    UInt32 m_QueryMode = 1;
    SInt32 m_LockCount = 0;
    bool m_NeedsRebuild = false;
};
}

// The current level's Scene (slot 18), or null.
Velta::Scene* GetScenePtr();
