#pragma once

// The physics kit's meshes one Mesh shares with its unscaled mesh colliders. Cooking, the kit
// handles and precooking on the loading thread come with the mesh collider; until then both
// slots stay empty and only the stale rule exists: once a kit mesh exists and the mesh's
// positions or indices change, the shared meshes no longer match it for the rest of its life.
class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Stale when either slot holds a mesh.
    void MarkStale()
    {
        if (m_ConvexMesh != nullptr || m_TriangleMesh != nullptr)
            m_Stale = true;
    }
    bool IsStale() const { return m_Stale; }
    // Mode bit 1 (loaded from a file) not set and a slot filled: stale.
    void AwakeAfterLoad(int mode)
    {
        if ((m_ConvexMesh != nullptr || m_TriangleMesh != nullptr) && (mode & 1) == 0)
            m_Stale = true;
    }
    // Releases the kit meshes (none exist yet).
    void Release()
    {
        m_ConvexMesh = nullptr;
        m_TriangleMesh = nullptr;
    }

    void* GetConvexMesh() const { return m_ConvexMesh; }
    void* GetTriangleMesh() const { return m_TriangleMesh; }

private:
    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    bool m_Stale = false;
};
