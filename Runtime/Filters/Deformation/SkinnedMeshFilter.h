#pragma once
// The skinned mesh renderer, which skins its mesh on the CPU by its bones, and the cloth link it
// would feed.
#include <vector>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Renderer.h"

struct SkinMeshInfo;
class VBO;

// A physics cloth fed with the skinned vertices of a renderer. No cloth component exists in
// this player, so nothing sets the link today; the cloth pass then skins nothing.
class SkinnedCloth
{
public:
    virtual ~SkinnedCloth() {}
    virtual int GetInvisibilityCount() const = 0;
    virtual void RendererBecameVisible() = 0;
    virtual void RendererBecameInvisible() = 0;
    // Skinned positions (and normals, or null), stride bytes apart.
    virtual void SetSkinnedVertices(const void* positions, const void* normals, int stride, int count) = 0;
};

// Draws a mesh deformed on the CPU by its bones. Renderers a camera sees (visible, enabled, on
// an active game object) are on one global list that the frame skins once before the cameras
// draw, into the renderer's own vertex buffer; one that becomes visible after that pass is
// skinned at its first draw. The skinned vertices are in the root bone's space and the
// renderer draws with the root's position and rotation, never its scale. Main thread only.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, 137)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClothPass = 0,
        kFramePass = 1
    };
    // Flags of PrepareSkin and SubmitSkin.
    enum
    {
        kSkinIntoCopy = 2,
        kSkinRelativeToRootPosition = 4,
        kSkinFramePass = 8
    };
    typedef std::vector<PPtr<Transform>, STLAllocator<PPtr<Transform>, kMemRenderer>> BoneArray;

    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    static void PostInitializeClass();

    virtual void AwakeAfterLoad(int mode) override;
    virtual void Reset() override;
    virtual void Deactivate(int operation) override;
    virtual void UpdateRenderer() override;
    virtual void UpdateTransformInfo() override;
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) override;

    int GetBonesPerVertex() const;
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    Mesh* GetMesh() const { return m_Mesh.Get(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    void SetBones(const BoneArray& bones);
    const BoneArray& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    Transform& GetRootTransform();
    void SetAABB(const AABB& box);
    const AABB& GetAABB() const { return m_AABB; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    void SetAttachedCloth(SkinnedCloth* cloth) { m_Cloth = cloth; }

    // Message handlers.
    void BecameVisible();
    void BecameInvisible();
    void DidDeleteMesh() { m_CachedMesh = nullptr; }
    void DidModifyMesh() { m_MeshChanged = true; }

    bool IsInVisibleSkinList() const { return m_VisibleSkinNode.IsInList(); }
    void UpdateVisibleSkinList(bool gameObjectActive);
    VBO* GetSkinnedVBO() const { return m_VBO; }
    UInt32 GetBufferChannels() const { return m_BufferChannels; }

    // Fills the record (bone matrices allocated into it) and readies the vertex buffer; false,
    // with nothing left allocated, when there is nothing to skin.
    bool PrepareSkin(SkinMeshInfo& record, UInt32 channels, int flags);
    // Skins the prepared record at once: into the vertex buffer, or with kSkinIntoCopy into the
    // CPU vertex copy.
    void SubmitSkin(SkinMeshInfo& record, int flags);
    bool SkinImmediate(UInt32 channels);
    // Skins every renderer of the visible-skin list that belongs to the pass.
    static void UpdateAllSkinnedMeshes(int pass);
    // Copies the vertices skinned into CPU copies by the last pass into the vertex buffers.
    static void UploadSkinnedVertexCopies();
    static size_t GetVisibleSkinCount();

    // Bone i's local-to-world matrix (identity for a missing bone); false when no bone exists.
    bool CalculateBoneWorldMatrices(Matrix4x4f* out) const;
    bool CalculateBoneBasedBounds(const Matrix4x4f* bones, MinMaxAABB& result);

protected:
    virtual ~SkinnedMeshRenderer() override;
    virtual void EnabledChanged() override;

private:
    bool CalculateBoneMatricesRelativeTo(const Matrix4x4f& matrix, Matrix4x4f* out) const;
    bool CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out) const;
    bool ReadyVertexBuffer();
    void UpdateClothVertices(const SkinMeshInfo& record);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    BoneArray m_Bones;
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    SInt32 m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    bool m_MeshChanged = false;
    bool m_SkinDirty = false;
    VBO* m_VBO = nullptr;
    std::vector<UInt8> m_SkinnedVertices;
    UInt32 m_SkinnedChannels = 0;
    UInt32 m_BufferChannels = 0;
    SkinnedCloth* m_Cloth = nullptr;
    MeshUserNode m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_VisibleSkinNode;
};
