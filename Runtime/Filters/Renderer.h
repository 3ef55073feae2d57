#pragma once
// The Renderer component every drawn object has, the renderers' per-frame updates, and bounds of
// a game object's renderers.
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;
class LODGroup;
class Transform;

// The renderers' per-frame updates as the frame loop calls them (tests replace them to record
// the order): UpdateAllRenderers drains the renderers' update list, UpdateAllSkinnedMeshes
// skins the visible skinned meshes of the frame pass.
class RendererInterface
{
public:
    virtual ~RendererInterface() {}
    // Renderer::UpdateAllRenderers.
    virtual void UpdateAllRenderers();
    // SkinnedMeshRenderer::UpdateAllSkinnedMeshes for the ordinary group.
    virtual void UpdateAllSkinnedMeshes();
};

RendererInterface& GetRendererInterface();
void SetRendererInterface(RendererInterface* implementation);

// The component that makes a game object drawable: the Component side is serialized, attached
// and told about transform, layer and activation changes; the BaseRenderer side is what the
// Scene and the render loop see. Registration changes are not applied at once: the renderer
// links itself into one global update list that the frame loop drains before the cameras
// render; transform and bounds changes only raise dirty flags. Main thread only.
class Renderer : public Velta::Component, public BaseRenderer
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Renderer, Velta::Component, 25)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kRendererMesh = 1,
        kRendererSkinnedMesh = 2,
        kRendererParticle = 4
    };
    typedef std::vector<PPtr<Velta::Material>, STLAllocator<PPtr<Velta::Material>, kMemRenderer>> MaterialArray;
    typedef std::vector<UInt32, STLAllocator<UInt32, kMemRenderer>> IndexArray;

    // The particle renderers keep the two-argument form.
    Renderer(MemoryLabel label, ObjectCreationMode mode, uint8_t rendererType = kRendererParticle);

    static void PostInitializeClass();
    // The hidden transform statically batched renderers without a root draw with.
    static void InitializeIdentityTransform();
    static void CleanupIdentityTransform();
    static Transform* GetIdentityTransform();

    virtual void AwakeAfterLoad(int mode) override;
    virtual void CheckConsistency() override;
    // One empty material slot.
    virtual void ResetFromAttachedData() override { SetMaterialCount(1); }
    virtual void SupportedMessagesDidChange(uint32_t mask) override;
    virtual void Deactivate(int operation) override;

    // Scene membership.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // The subclass's own wish to be drawn (a particle renderer without particles hides).
    void SetVisible(bool visible);
    bool GetVisible() const { return m_ShowFlag; }
    bool ShouldBeInScene() const;
    void SetDirty(bool dirty);
    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }
    static void UpdateAllRenderers();
    virtual void UpdateRenderer();
    void RemoveFromScene();
    bool IsInScene() const { return m_SceneHandle != -1; }
    bool IsVisibleInScene() const { return IsInScene() && BaseRenderer::IsVisibleInScene(); }
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    virtual void SetSceneHandle(int32_t handle) override { m_SceneHandle = handle; }
    virtual Velta::Component* GetRendererComponent() override { return this; }
    void UpdateSceneData();
    void UpdateLODGroupInfo();

    // Transform, layer and bounds.
    void SetTransformDirty();
    void SetBoundsDirty();
    void OnLayersChanged();
    virtual uint32_t GetLayer() const override;
    Transform& GetTransform();
    virtual void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}

    // Visibility notifications (from the Scene's bookkeeping).
    virtual void RendererBecameVisible() override;
    virtual void RendererBecameInvisible() override;

    // Materials and submeshes. Callers keep the slot below the count (they resize first).
    virtual int GetMaterialCount() const override { return (int)m_Materials.size(); }
    virtual Velta::Material* GetMaterial(int slot) const override;
    PPtr<Velta::Material> GetMaterialReference(int slot) const { return m_Materials[(size_t)slot]; }
    void SetMaterial(PPtr<Velta::Material> material, int slot) { m_Materials[(size_t)slot] = material; }
    const MaterialArray& GetMaterialArray() const { return m_Materials; }
    void SetMaterialCount(int count);
    void FitSubsetIndicesToMaterials();
    virtual int GetSubsetIndex(int slot) const override;
    void SetSubsetIndices(const UInt32* indices, size_t count);
    const IndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    Velta::Material* GetInstantiatedMaterial(int slot, bool suppressEditModeWarning);

    // Lightmaps and overrides.
    void SetLightmapIndexFromLoad(int index) { BaseRenderer::SetLightmapIndex(index); }
    RendererPropertyOverrides& GetOrCreatePropertyOverrides();
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool value) { m_UseLightProbes = value; }

    // Links set by the animation and level-of-detail components (not owned).
    void SetCullingAnimation(Animation* animation) { m_CullingAnimation = animation; }
    Animation* GetCullingAnimation() const { return m_CullingAnimation; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    LODGroup* GetLODGroup() const { return m_LODGroup; }

protected:
    virtual ~Renderer() override;
    // After every SetEnabled, once the Scene side is settled.
    virtual void EnabledChanged() {}

    MaterialArray m_Materials;
    IndexArray m_SubsetIndices;

private:
    int32_t m_SceneHandle = -1;
    ListNode<Renderer> m_UpdateNode;
    PPtr<Transform> m_StaticBatchRoot;
    Animation* m_CullingAnimation = nullptr;
    LODGroup* m_LODGroup = nullptr;
    bool m_Enabled = true;
    bool m_ShowFlag = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
};

// The world bounds of the game object's first renderer while its game object is active and the
// renderer's show flag is set (m_Enabled does not count), else its mesh filter's mesh bounds
// through the transform; else the zero box and false.
bool CalculateWorldAABB(Velta::GameObject& gameObject, AABB& result);
// The same in the game object's own space (a mesh filter's bounds as they are).
bool CalculateLocalAABB(Velta::GameObject& gameObject, AABB& result);
