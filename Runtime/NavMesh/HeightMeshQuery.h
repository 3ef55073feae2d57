#pragma once
// The height query for agents on the navigation mesh.
#include <cstdint>
#include <vector>
#include "Runtime/NavMesh/NavMeshManager.h"

class dtNavMeshQuery;

// Heights for agents standing on the mesh: the mesh's own detail triangles (or an off-mesh
// link's end points) and the terrain heightmaps it was baked over.
class HeightMeshQuery
{
public:
    static constexpr uint32_t kSuccess = 0x40000000u;
    static constexpr uint32_t kFailure = 0x80000000u;

    virtual ~HeightMeshQuery() {}
    void Init(const dtNavMeshQuery* query, const std::vector<NavMeshHeightmap>& heightmaps, float verticalOffset);
    // The height under `position` on polygon `polygon`; the failure status leaves the given y.
    virtual uint32_t GetHeight(uint64_t polygon, const Vector3f& position, float* height) const;
    float GetVerticalOffset() const { return m_VerticalOffset; }

private:
    bool GetMeshHeight(uint64_t polygon, const Vector3f& position, float* height) const;
    bool GetTerrainHeight(const Vector3f& position, float* height) const;

    const dtNavMeshQuery* m_Query = nullptr;
    std::vector<NavMeshHeightmap> m_Heightmaps;
    float m_VerticalOffset = 0.0f;
};
