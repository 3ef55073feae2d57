#pragma once
// The mesh renderer, which draws its game object's mesh filter's mesh, and its scaled copy.
#include <cstddef>
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Renderer.h"

struct BatchInstance;

// The private copy of the mesh drawn under a non-uniform scale with a scale-free matrix. Held by
// instance ID: the copy is an object of its own, which scripts can find and destroy.
struct ScaledMeshData
{
    Matrix4x4f scaleMatrix;
    int32_t meshID = 0;
};

// Draws the mesh its game object's MeshFilter holds, one material slot at a time. It is on the
// mesh's user list (so the mesh's change messages reach it), takes its local bounds from the
// mesh (or, statically batched, from the submeshes its slots use) and draws runs of consecutive
// draws of one pass as static or dynamic batches where it can.
class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    static void PostInitializeClass();

    virtual void AwakeAfterLoad(int mode) override;
    virtual void UpdateLocalAABB() override;
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) override;
    virtual int GetStaticBatchIndex() const override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The cached mesh, or its scaled copy under a non-uniform scale (built or dropped here).
    Mesh* GetMeshUsedForRendering();
    const ScaledMeshData* GetScaledMeshData() const { return m_ScaledMesh; }

    // Mesh messages.
    void TransformChanged(int changeMask);
    void DidModifyMeshBounds() { SetTransformDirty(); }
    void DidDeleteMesh() { m_CachedMesh = nullptr; }
    void DidModifyMesh();

    // Consecutive draws of one material pass; runs that share a combined static-batch mesh or
    // are small enough are drawn as one batch, the rest one by one.
    static void RenderMultiple(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);

protected:
    virtual ~MeshRenderer() override;

private:
    void FreeScaledMesh();

    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    ScaledMeshData* m_ScaledMesh = nullptr;
    bool m_ScaledMeshDirty = true;
    bool m_MeshWasModified = false;
};

// The mesh's submesh at the index, or its last one when the index is not below the count.
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index);
int CountBits(UInt32 value);
