// The renderer component: scene membership through the update list, the lazily refreshed
// transform information, visibility notifications and the material slots.
//
// The update list is intrusive (the node lives in the renderer): linking, unlinking and the drain
// allocate nothing. A renderer that links itself again while it is updated goes to the front and
// is left for the next drain, so a renderer the locked Scene refused is retried then.
#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Graphics/RendererPropertyOverrides.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"

namespace
{
// Keeps a renderer's place in the Scene in step with its enabled flag, its show flag and its game
// object's activity. When all three hold, the renderer is linked into the update list, and
// UpdateAllRenderers later adds it and hands over its box, layer and level-of-detail mask; leaving
// the Scene happens at once. Moves and bounds changes raise flags and mark the Scene's box dirty,
// and UpdateTransformInfo rebuilds the matrix and boxes. The subset indices reach into all of
// this: a renderer that has them takes its transform from the batch root or the identity
// transform, not from its own game object.
RendererInterface g_DefaultRendererInterface;
RendererInterface* g_RendererInterface = &g_DefaultRendererInterface;

const int kIdentityTransformHideFlags = 13;

struct RendererGlobals
{
    // Linked through each renderer's own m_UpdateNode, so a renderer is in it at most once and
    // must unlink before it is destroyed.
    List<Renderer> updateList;
    // Owned here. InitializeIdentityTransform makes it, on request or when GetTransform first
    // needs it, and CleanupIdentityTransform destroys it.
    Transform* identityTransform = nullptr;
};
RendererGlobals g_Renderers;

// Animations that cull by their renderers ask the renderers themselves.
class RendererAnimationCulling : public AnimationCullingInterface
{
public:
    Animation* GetCullingUser(Renderer& renderer) override { return renderer.GetCullingAnimation(); }
    void SetCullingUser(Renderer& renderer, Animation* user) override { renderer.SetCullingAnimation(user); }
    bool IsVisibleInScene(Renderer& renderer) override { return renderer.IsVisibleInScene(); }
};
RendererAnimationCulling g_AnimationCulling;

// The cast is unchecked: it relies on PostInitializeClass registering this handler under
// Renderer's own class ID.
void RendererTransformChanged(Object* receiver, int, MessageData*) { static_cast<Renderer*>(receiver)->SetTransformDirty(); }
void RendererLayersChanged(Object* receiver, int, MessageData*) { static_cast<Renderer*>(receiver)->OnLayersChanged(); }

uint32_t SupportedMessagesOf(Velta::GameObject& gameObject)
{
    uint32_t mask = gameObject.GetSupportedMessages();
    // A mask equal to kSupportedMessagesAll is not taken as the answer; the object is asked to
    // calculate its real one.
    if (mask == kSupportedMessagesAll)
        mask = gameObject.CalculateSupportedMessages();
    return mask;
}
}   // namespace

void RendererInterface::UpdateAllRenderers() { Renderer::UpdateAllRenderers(); }
void RendererInterface::UpdateAllSkinnedMeshes() { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kFramePass); }
RendererInterface& GetRendererInterface() { return *g_RendererInterface; }
// Null brings the default implementation back. The pointer is only borrowed, so a replacement must
// stay alive until it is replaced in turn.
void SetRendererInterface(RendererInterface* implementation) { g_RendererInterface = implementation != nullptr ? implementation : &g_DefaultRendererInterface; }

Renderer::Renderer(MemoryLabel label, ObjectCreationMode mode, uint8_t rendererType)
    : Super(label, mode), BaseRenderer(rendererType), m_UpdateNode(this)
{}

Renderer::~Renderer()
{
    SetPropertyOverrides(nullptr);
    // The animation and the LOD group are told to drop this renderer before its memory goes away;
    // neither is owned here.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RemoveCullingRenderer(*this);
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    // The node is a member, so leaving it linked would have the next drain walk through freed
    // memory.
    m_UpdateNode.RemoveFromList();
}

void Renderer::PostInitializeClass()
{
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &RendererTransformChanged, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayersChanged, &RendererLayersChanged, 0);
    SetAnimationCullingInterface(&g_AnimationCulling);
}

void Renderer::InitializeIdentityTransform()
{
    if (g_Renderers.identityTransform != nullptr)
        return;
    Transform* transform = static_cast<Transform*>(ProduceObject(Transform::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // On failure the global stays null, and the next call tries again.
    if (transform == nullptr)
        return;
    transform->SetHideFlags(kIdentityTransformHideFlags);
    transform->Reset();
    g_Renderers.identityTransform = transform;
}

void Renderer::CleanupIdentityTransform()
{
    if (g_Renderers.identityTransform == nullptr)
        return;
    DestroySingleObject(g_Renderers.identityTransform);
    g_Renderers.identityTransform = nullptr;
}

Transform* Renderer::GetIdentityTransform() { return g_Renderers.identityTransform; }

// The order of the calls and the name strings make up the stored layout, so moving or renaming one
// changes what saved data must look like. The show flag, the scene handle and the animation and
// LOD links are not stored; a loaded renderer starts with its show flag on.
template<class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHideInEditorMask);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kHideInEditorMask);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHideInEditorMask);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void Renderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Outside a file load the enabled flag may just have changed on a live renderer, so membership
    // is evaluated now. After a file load the drain decides it.
    if ((mode & kAwakeDidLoadFromFileBit) == 0)
        SetVisible(m_ShowFlag);
    // Links an active renderer even when it is already in the Scene, so that the drain passes its
    // current data on. For an inactive one this undoes any link just made.
    SetDirty(IsGameObjectActive());
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may hold a different number of subset indices than materials.
    FitSubsetIndicesToMaterials();
}

// RemoveFromScene leaves the update list alone, so the pending link is dropped separately;
// otherwise the next drain would still visit this renderer.
void Renderer::Deactivate(int)
{
    RemoveFromScene();
    SetDirty(false);
}

// ---- Scene membership

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // The show flag is passed back unchanged: the call is made for its fresh look at
    // ShouldBeInScene with the new enabled flag.
    SetVisible(m_ShowFlag);
    EnabledChanged();
}

bool Renderer::ShouldBeInScene() const { return m_Enabled && m_ShowFlag && IsGameObjectActive(); }

void Renderer::SetVisible(bool visible)
{
    m_ShowFlag = visible;
    const bool want = ShouldBeInScene();
    // A renderer linked but not yet added, then hidden, also returns here and stays linked;
    // UpdateRenderer checks again and does not add it.
    if (want == IsInScene())
        return;
    if (want)
    {
        SetDirty(true);
        return;
    }
    RemoveFromScene();
    SetDirty(false);
    // Asked here as well because RemoveFromScene notifies the animation only if the renderer was
    // visible at that moment.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->CheckRendererVisibility();
}

// Safe to repeat in either direction: a second true leaves the node where it is, a second false
// finds nothing to unlink.
void Renderer::SetDirty(bool dirty)
{
    if (!dirty)
        m_UpdateNode.RemoveFromList();
    else if (!m_UpdateNode.IsInList())
        g_Renderers.updateList.PushFront(m_UpdateNode);
}

void Renderer::UpdateAllRenderers()
{
    List<Renderer>& list = g_Renderers.updateList;
    // The end is fixed before the walk: renderers relinked during it go to the front.
    List<Renderer>::iterator end = list.end();
    for (List<Renderer>::iterator it = list.begin(); it != end;)
    {
        ListNode<Renderer>& node = *it;
        // The step comes before the unlinking, which takes away the node's link to its successor.
        ++it;
        // Unlinked before the update, so that a SetDirty(true) made during it links the node anew.
        // On a node still in the list that call would do nothing and the retry would be lost.
        node.RemoveFromList();
        node.GetData()->UpdateRenderer();
    }
}

void Renderer::UpdateRenderer()
{
    // Things may have changed since the renderer was linked, so the link alone is no promise that
    // it still belongs in the Scene.
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (m_SceneHandle == -1)
    {
        if (Velta::Scene* scene = GetScenePtr())
            m_SceneHandle = scene->AddRenderer(*this);
        // A locked Scene refuses the node: try again at the next drain.
        if (m_SceneHandle == -1)
            SetDirty(true);
    }
    // Also runs for a renderer that was in the Scene already, which is how a relink refreshes its
    // data. Without a handle it returns at once.
    UpdateSceneData();
}

void Renderer::UpdateSceneData()
{
    if (m_SceneHandle == -1)
        return;
    Velta::Scene* scene = GetScenePtr();
    if (scene == nullptr)
        return;
    scene->SetRendererAABB(m_SceneHandle, GetWorldAABB());
    if (Velta::GameObject* gameObject = GetGameObjectPtr())
        scene->SetRendererWantsWillRenderObject(m_SceneHandle, (SupportedMessagesOf(*gameObject) & kSupportsWillRenderObject) != 0);
    scene->SetRendererLayer(m_SceneHandle, GetLayer());
    UpdateLODGroupInfo();
}

void Renderer::UpdateLODGroupInfo()
{
    if (m_SceneHandle == -1)
        return;
    Velta::Scene* scene = GetScenePtr();
    if (scene == nullptr)
        return;
    // Without a LOD group the Scene gets group 0 and mask 0. With one, the call returns the mask
    // and fills in the group.
    uint32_t mask = 0;
    int32_t group = 0;
    if (m_LODGroup != nullptr)
        mask = m_LODGroup->GetLODMaskForRenderer(*this, group);
    scene->SetRendererLODGroup(m_SceneHandle, group, mask);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    // Must be read first: IsVisibleInScene is false once the handle is gone.
    const bool wasVisible = IsVisibleInScene();
    if (Velta::Scene* scene = GetScenePtr())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before the notification, so that anyone asking this renderer during it, such as the
    // culling animation, already finds it out of the Scene. It is cleared even when there is no
    // Scene to tell.
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

// A renderer outside the Scene needs nothing here, since UpdateSceneData works the mask out when
// it is added.
void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_SceneHandle == -1)
        return;
    if (Velta::Scene* scene = GetScenePtr())
        scene->SetRendererWantsWillRenderObject(m_SceneHandle, (mask & kSupportsWillRenderObject) != 0);
}

// ---- Transform, layer and bounds

void Renderer::SetTransformDirty()
{
    m_TransformDirty = true;
    // The world box depends on the matrix, so a move makes the bounds stale too. The reverse does
    // not hold, and SetBoundsDirty leaves the matrix flag alone.
    SetBoundsDirty();
}

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = true;
    if (m_SceneHandle != -1)
        if (Velta::Scene* scene = GetScenePtr())
            scene->SetDirtyAABB(m_SceneHandle);
}

void Renderer::OnLayersChanged()
{
    if (m_SceneHandle == -1)
        return;
    if (Velta::Scene* scene = GetScenePtr())
        scene->SetRendererLayer(m_SceneHandle, GetLayer());
}

uint32_t Renderer::GetLayer() const
{
    Velta::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

// Picks the space the renderer draws in. Without subset indices that is its own transform, so it
// must sit on a game object that has one; with them it is the batch root, or the identity
// transform when there is no root.
Transform& Renderer::GetTransform()
{
    if (m_SubsetIndices.empty())
        return *GetGameObject().QueryComponent<Transform>();
    if (Transform* root = m_StaticBatchRoot.Get())
        return *root;
    if (g_Renderers.identityTransform == nullptr)
        InitializeIdentityTransform();
    return *g_Renderers.identityTransform;
}

void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0f;
        m_TransformInfo.transformType = transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Taken before the scale step below, which may replace the local box with a scaled one.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);

    if ((m_TransformInfo.transformType & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
        return;
    Matrix4x4f scaleMatrix;
    float uniformScale = 1.0f;
    const int type = transform.CalculateTransformMatrixScaleDelta(m_TransformInfo.worldMatrix, scaleMatrix, uniformScale);
    // A uniform scale of 2 gives 0.5; a transform without scale keeps the 1 set above.
    m_TransformInfo.invScale = 1.0f / uniformScale;
    if ((type & kNonUniformScaleTransform) != 0)
    {
        // Asks for the plain box again, because localAABB may hold an already scaled one. Scaling
        // that would compound: at scale 2 an extent of 1 would become 2, then 4.
        UpdateLocalAABB();
        AABB scaled;
        TransformAABB(m_TransformInfo.localAABB, scaleMatrix, scaled);
        m_TransformInfo.localAABB = scaled;
    }
}

// ---- Visibility notifications

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    // One visible renderer is enough to call the animation visible. The opposite case below only
    // asks it to check, as its other renderers may still be seen.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->SetVisible(true);
    SendMessage(kBecameVisible);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    SendMessage(kBecameInvisible);
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->CheckRendererVisibility();
}

// ---- Materials and submeshes

Velta::Material* Renderer::GetMaterial(int slot) const
{
    return slot >= 0 && slot < GetMaterialCount() ? m_Materials[(size_t)slot].Get() : nullptr;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize((size_t)count);
    FitSubsetIndicesToMaterials();
    SetBoundsDirty();
}

// Cuts surplus indices and gives each added slot its own number: {4, 7} with four materials
// becomes {4, 7, 2, 3}. An empty list stays empty, because empty means not statically batched.
void Renderer::FitSubsetIndicesToMaterials()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); i++)
        m_SubsetIndices[i] = (UInt32)i;
    SetBoundsDirty();
}

// Maps a material slot to a submesh. With indices {5, 6}, slot 1 gives 6, while slot 2 lies past
// the end and gives 2.
int Renderer::GetSubsetIndex(int slot) const
{
    if (m_SubsetIndices.empty() || slot < 0 || (size_t)slot >= m_SubsetIndices.size())
        return slot;
    return (int)m_SubsetIndices[(size_t)slot];
}

void Renderer::SetSubsetIndices(const UInt32* indices, size_t count)
{
    m_SubsetIndices.assign(indices, indices + count);
    FitSubsetIndicesToMaterials();
    // The matrix goes stale too, not just the bounds: GetTransform chooses its transform by
    // whether there are indices. A count of 0 returns the renderer to its own transform.
    SetTransformDirty();
}

Velta::Material* Renderer::GetInstantiatedMaterial(int slot, bool suppressEditModeWarning)
{
    Velta::Material* material = slot >= 0 && slot < GetMaterialCount() ? m_Materials[(size_t)slot].Get() : nullptr;
    Velta::Material* instance = Velta::Material::GetInstantiatedMaterial(material, this, suppressEditModeWarning);
    // The same pointer back means the slot already holds this renderer's instance, so there is
    // nothing to store.
    if (instance == material || instance == nullptr)
        return instance;
    // SetMaterial does not check its slot, so the array grows first: slot 3 with two materials
    // makes it four long.
    SetMaterialCount(std::max(GetMaterialCount(), slot + 1));
    SetMaterial(PPtr<Velta::Material>(instance), slot);
    return instance;
}

// The overrides are created on first use; later calls return the same object until
// SetPropertyOverrides changes it.
RendererPropertyOverrides& Renderer::GetOrCreatePropertyOverrides()
{
    if (m_PropertyOverrides == nullptr)
        SetPropertyOverrides(new RendererPropertyOverrides());
    return *m_PropertyOverrides;
}

// ---- Game object bounds

namespace
{
Renderer* ShownRendererOf(Velta::GameObject& gameObject)
{
    Renderer* renderer = static_cast<Renderer*>(gameObject.GetComponentDerivedFrom(Renderer::GetClassIDStatic()));
    return renderer != nullptr && gameObject.IsActive() && renderer->GetVisible() ? renderer : nullptr;
}
Mesh* FilterMeshOf(Velta::GameObject& gameObject)
{
    MeshFilter* filter = static_cast<MeshFilter*>(gameObject.GetComponentDerivedFrom(MeshFilter::GetClassIDStatic()));
    return filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
}
}   // namespace

bool CalculateWorldAABB(Velta::GameObject& gameObject, AABB& result)
{
    if (Renderer* renderer = ShownRendererOf(gameObject))
    {
        result = renderer->GetWorldAABB();
        return true;
    }
    Transform* transform = gameObject.QueryComponent<Transform>();
    // Reached when no shown renderer was found; the mesh then needs a transform as well to have
    // world bounds.
    Mesh* mesh = FilterMeshOf(gameObject);
    if (mesh != nullptr && transform != nullptr)
    {
        Matrix4x4f matrix;
        transform->CalculateTransformMatrix(matrix);
        TransformAABB(mesh->GetBounds(), matrix, result);
        return true;
    }
    result = AABB::zero;
    return false;
}

bool CalculateLocalAABB(Velta::GameObject& gameObject, AABB& result)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (Renderer* renderer = ShownRendererOf(gameObject))
        if (transform != nullptr)
        {
            // Must come before the matrix and box are read, or they could predate the last move.
            renderer->RefreshTransformInfoIfDirty();
            const TransformInfo& info = renderer->GetTransformInfo();
            // The renderer's box lies in the space of its draw matrix, which need not be the game
            // object's. It goes out through that matrix and back through the object's inverse:
            // under the identity transform, a box centred at x 7 on an unrotated, unscaled object
            // at x 5 comes out centred at 2.
            Matrix4x4f toLocal = transform->GetWorldToLocalMatrix(), matrix;
            MultiplyMatrices4x4(&toLocal, &info.worldMatrix, &matrix);
            TransformAABB(info.localAABB, matrix, result);
            return true;
        }
    if (Mesh* mesh = FilterMeshOf(gameObject))
    {
        result = mesh->GetBounds();
        return true;
    }
    result = AABB::zero;
    return false;
}
