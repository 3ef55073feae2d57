// The skinned mesh renderer as a component: stored form, the visible-skin list, mesh and bones,
// bone matrices, the bounds from the bones and the draw. Preparing and running the skin records
// is in SkinnedMeshSkinning.cpp; both share SkinnedMeshFilterLocal.h.
//
// The draw matrix never carries the root's scale: the skinned vertices already hold it, since
// the skin matrices take the bones' world matrices with scale into the root's unscaled space.
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include <algorithm>
#include "Runtime/Allocator/TempMemory.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilterLocal.h"
#include "Runtime/Filters/Mesh/SkinMeshInfo.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningQueue.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const TransferMetaFlags kSimpleEditorFlags = (TransferMetaFlags)2048;
const char* const kNoSkin = "SkinnedMeshRenderer requires a mesh with skinning information.";

// The cast is unchecked. It holds because PostInitializeClass registers these handlers under this
// class's own ID.
SkinnedMeshRenderer& AsSkinned(Object* receiver) { return *static_cast<SkinnedMeshRenderer*>(receiver); }
void OnBecameVisible(Object* receiver, int, MessageData*) { AsSkinned(receiver).BecameVisible(); }
void OnBecameInvisible(Object* receiver, int, MessageData*) { AsSkinned(receiver).BecameInvisible(); }
void OnDidDelete(Object* receiver, int, MessageData*) { AsSkinned(receiver).DidDeleteMesh(); }
void OnDidModifyMesh(Object* receiver, int, MessageData*) { AsSkinned(receiver).DidModifyMesh(); }
}   // namespace

// Shared with SkinnedMeshSkinning.cpp: this file adds and removes the visible renderers, while
// UpdateAllSkinnedMeshes there walks them and refills lastSkinned on each pass.
SkinnedMeshGlobals g_Skinned;

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, kRendererSkinnedMesh), m_MeshNode(this), m_VisibleSkinNode(this)
{}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The buffer belongs to this renderer, but it can be deleted only through a device that still
    // exists.
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    m_MeshNode.RemoveFromList();
    m_VisibleSkinNode.RemoveFromList();
    // lastSkinned holds raw pointers that UploadSkinnedVertexCopies dereferences, so a destroyed
    // renderer must not stay in it. Erasing is harmless when the renderer is not there.
    std::vector<SkinnedMeshRenderer*>& last = g_Skinned.lastSkinned;
    last.erase(std::remove(last.begin(), last.end(), this), last.end());
}

void SkinnedMeshRenderer::PostInitializeClass()
{
    // Older data: the mesh was "m_LodMesh"; "m_Animation" maps to a field this form lacks.
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kBecameVisible, &OnBecameVisible, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kBecameInvisible, &OnBecameInvisible, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDelete, &OnDidDelete, 0);
    Velta::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, &OnDidModifyMesh, 0);
    // Hands the skinning code its two callbacks: one skins a record, the other frees the bone
    // matrices that PrepareSkin allocated into it.
    SkinningServices skinning;
    skinning.deform = &DeformSkinnedMesh;
    skinning.release = &SkinMeshInfo::Release;
    SetSkinningServices(skinning);
}

template<class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kSimpleEditorFlags);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kSimpleEditorFlags);
    // The bool before this takes a single byte, so the stream is padded before the mesh reference.
    // The order of these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kHideInEditorMask);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    // Stored together with the box, so a box fixed through SetAABB is not recomputed from the
    // bones after loading.
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kHideInEditorMask);
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

// ---- Life cycle and the visible-skin list

void SkinnedMeshRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading writes m_Mesh directly, so the cached pointer and the mesh's user list have to catch
    // up here.
    UpdateCachedMesh();
    UpdateVisibleSkinList(IsGameObjectActive());
    SetTransformDirty();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Passes false outright, so the renderer leaves the list whatever IsGameObjectActive reports
    // at this moment.
    UpdateVisibleSkinList(false);
}

void SkinnedMeshRenderer::EnabledChanged() { UpdateVisibleSkinList(IsGameObjectActive()); }

void SkinnedMeshRenderer::UpdateVisibleSkinList(bool gameObjectActive)
{
    // All three conditions are needed. Comparing the result with the node's actual membership
    // makes repeated calls harmless and keeps a node from being pushed twice.
    const bool belongs = m_Visible && GetEnabled() && gameObjectActive;
    if (belongs == m_VisibleSkinNode.IsInList())
        return;
    if (belongs)
        g_Skinned.visibleSkins.PushBack(m_VisibleSkinNode);
    else
        m_VisibleSkinNode.RemoveFromList();
}

size_t SkinnedMeshRenderer::GetVisibleSkinCount() { return g_Skinned.visibleSkins.Size(); }

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsGameObjectActive();
    // Bounds that follow the bones are recomputed every frame.
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        SetDirty(true);
        SetTransformDirty();
    }
    UpdateVisibleSkinList(active);
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = true;
    UpdateVisibleSkinList(IsGameObjectActive());
    // Makes the next Render skin the mesh itself, unless the frame pass gets there first:
    // PrepareSkin clears the flag.
    m_SkinDirty = true;
    if (m_Cloth != nullptr && m_Cloth->GetInvisibilityCount() != 0)
        m_Cloth->RendererBecameVisible();
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateVisibleSkinList(IsGameObjectActive());
    if (m_Cloth != nullptr)
        m_Cloth->RendererBecameInvisible();
}

// ---- Mesh and bones

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    // A quality of 0 defers to the quality settings, or to one bone when there are none. The
    // skinning loops exist for 1, 2 and 4 bones only.
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : 1;
}

void SkinnedMeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    // After DidDeleteMesh the cached pointer is null, so any mesh found later counts as a change.
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    // Forces PrepareSkin to upload the whole mesh again before skinning into the buffer.
    m_MeshChanged = true;
    SetBoundsDirty();
    m_TransformDirty = true;
    // The node must leave the old mesh's user list before it joins the new one; with no mesh it
    // stays unlinked.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

// The count is not checked here. PrepareSkin and CalculateBoneBasedBounds compare it with the mesh
// when they run, so bones and mesh can be set in either order.
void SkinnedMeshRenderer::SetBones(const BoneArray& bones) { m_Bones = bones; }

Transform& SkinnedMeshRenderer::GetRootTransform()
{
    if (Transform* root = m_RootBone.Get())
        return *root;
    return GetTransform();
}

// The box is in the root's local space. Clearing the flag keeps UpdateTransformInfo from replacing
// it with one computed from the bones.
void SkinnedMeshRenderer::SetAABB(const AABB& box)
{
    m_AABB = box;
    m_DirtyAABB = false;
}

// ---- Bone matrices

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out) const
{
    bool anyBone = false;
    for (size_t i = 0; i < m_Bones.size(); i++)
    {
        Transform* bone = m_Bones[i].Get();
        if (bone == nullptr)
        {
            // The slot is filled rather than skipped because vertices address the matrices by bone
            // index; closing the gap would shift every later bone.
            out[i] = Matrix4x4f::identity;
            continue;
        }
        out[i] = bone->GetLocalToWorldMatrix();
        anyBone = true;
    }
    return anyBone;
}

bool SkinnedMeshRenderer::CalculateBoneMatricesRelativeTo(const Matrix4x4f& matrix, Matrix4x4f* out) const
{
    if (!CalculateBoneWorldMatrices(out))
        return false;
    for (size_t i = 0; i < m_Bones.size(); i++)
    {
        // Copied first because the product is written back into the slot it is read from.
        const Matrix4x4f world = out[i];
        MultiplyMatrices4x4(&matrix, &world, &out[i]);
    }
    return true;
}

// Each result is root * bone world * bind pose: mesh space to bone space, out to the world, then
// into the space that root defines. The caller must have checked that a mesh is cached and has one
// bind pose per bone, as PrepareSkin does.
bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out) const
{
    const size_t count = m_Bones.size();
    Matrix4x4f* world;
    ALLOC_TEMP(world, Matrix4x4f, count, kMemSkinning);
    if (!CalculateBoneWorldMatrices(world))
        return false;
    MultiplyMatrixArrays4x4(&root, world, m_CachedMesh->GetBindPoses().data(), out, count);
    return true;
}

// The matrices decide the space of the result: world matrices give a world box, root-relative ones
// a box in the root's space.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* bones, MinMaxAABB& result)
{
    if (m_CachedMesh == nullptr)
        return false;
    const GeometryArray<MinMaxAABB>& boxes = m_CachedMesh->GetCachedBonesAABB();
    // There must be one box per bone, and every index the mesh uses must have a bone: with 3 bones
    // a highest index of 2 passes and 3 is refused.
    if (m_Bones.size() != boxes.size() || (SInt32)m_Bones.size() <= m_CachedMesh->GetMaxBoneIndex())
        return false;
    result = MinMaxAABB();
    for (size_t i = 0; i < boxes.size(); i++)
    {
        // An invalid box encloses nothing and would spoil the union if it were transformed.
        if (!boxes[i].IsValid())
            continue;
        AABB moved;
        TransformAABB(boxes[i].ToAABB(), bones[i], moved);
        result.Encapsulate(moved);
    }
    return true;
}

// ---- Drawing and bounds

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty())
    {
        ErrorStringObject(kNoSkin, GetInstanceID());
        return;
    }
    UInt32 mask = channels.GetSourceMask();
    // An attached cloth is also fed normals, so they are requested even when the shader does not
    // read them.
    if (m_Cloth != nullptr)
        mask |= kVertexChannelMaskNormal;
    // Usually the frame pass has already skinned and cleared these flags, so nothing happens here.
    // The null test must precede the lost-buffer test. A successful SkinImmediate guarantees a
    // buffer for the draw below; a failed one skips the draw.
    if (m_SkinDirty || m_MeshChanged || m_VBO == nullptr || m_VBO->IsVertexBufferLost())
        if (!SkinImmediate(mask))
            return;
    if (m_PropertyOverrides != nullptr)
        GetGfxDevice().SetRendererProperties(m_PropertyOverrides);
    DrawUtil::DrawSubmeshThroughVBO(*m_VBO, *mesh, channels, subsetIndex, m_BufferChannels, m_BufferChannels);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootTransform();
    Vector3f position;
    Quaternionf rotation;
    const int kind = root.GetPositionAndRotationWithTransformType(position, rotation);
    TransformInfo& info = m_TransformInfo;
    // Only the mirroring flag is kept from the root, since the matrix built here has no scale to
    // report.
    info.transformType = kind & kOddNegativeScaleTransform;
    info.worldMatrix.SetTR(position, rotation);
    // Blended normals are not unit length.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScaleTransform;
    info.invScale = 1.0f;

    const size_t count = m_Bones.size();
    Matrix4x4f* bones;
    ALLOC_TEMP(bones, Matrix4x4f, count, kMemSkinning);
    MinMaxAABB box;
    // The order of the chain matters: the world matrices must be filled before the bounds read
    // them. This path leaves m_AABB alone and derives the local box from the world one.
    if (m_UpdateWhenOffscreen && count != 0 && CalculateBoneWorldMatrices(bones) && CalculateBoneBasedBounds(bones, box))
    {
        info.worldAABB = box.ToAABB();
        InverseTransformAABB(info.worldAABB, position, rotation, info.localAABB);
        return;
    }
    // Computed once from the current pose and then reused. On failure the box becomes zero but the
    // flag stays set, so the next update tries again.
    if (m_DirtyAABB)
    {
        if (count != 0 && CalculateBoneMatricesRelativeTo(root.GetWorldToLocalMatrix(), bones) && CalculateBoneBasedBounds(bones, box))
            SetAABB(box.ToAABB());
        else
            m_AABB = AABB::zero;
    }
    // Without scale the root's local space and the draw matrix's space are the same, so the stored
    // box serves directly as the local one.
    if ((kind & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        info.localAABB = m_AABB;
        TransformAABBByPositionRotation(m_AABB, position, rotation, info.worldAABB);
        return;
    }
    Matrix4x4f world, inverseTR, local;
    root.CalculateTransformMatrix(world);
    TransformAABB(m_AABB, world, info.worldAABB);
    inverseTR.SetTRInverse(position, rotation);
    // Removing position and rotation from the full matrix leaves the scale, which the draw matrix
    // lacks. With an unrotated root at x = 5 and scale 2, a box centre at x = 1 lands at 7 in the
    // world and at 2 in the local box.
    MultiplyMatrices4x4(&inverseTR, &world, &local);
    TransformAABB(m_AABB, local, info.localAABB);
}
