// Agent heights from the mesh's detail triangles and the baked terrain heightmaps.
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>
#include <limits>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

// Finds the ground under an agent by raising the given position by the vertical offset, taking one
// candidate from the polygon and one from the terrains, and keeping the nearer. Init has to run
// first: it copies the heightmap list but only borrows the query, which must outlive its use here.
// Both helpers write the height only when they return true, so GetHeight reads just the candidates
// that were found.
void HeightMeshQuery::Init(const dtNavMeshQuery* query, const std::vector<NavMeshHeightmap>& heightmaps, float verticalOffset)
{
    m_Query = query;
    m_Heightmaps = heightmaps;
    m_VerticalOffset = verticalOffset;
}

bool HeightMeshQuery::GetMeshHeight(uint64_t polygon, const Vector3f& p, float* height) const
{
    if (m_Query == nullptr || m_Query->getAttachedNavMesh() == nullptr)
        return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_Query->getAttachedNavMesh()->getTileAndPolyByRef(static_cast<dtPolyRef>(polygon), &tile, &poly)))
        return false;
    const float pos[3] = { p.x, p.y, p.z };

    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        const float d0 = dtVdist(pos, v0);
        const float d1 = dtVdist(pos, v1);
        // The height is blended by the share of distance to the first end: with ends at heights 2
        // and 6 and distances 1 and 3, it is 2 + 4 * 1 / 4 = 3. A sum of 0 would divide by zero.
        const float sum = d0 + d1;
        *height = sum > 0.0f ? v0[1] + (v1[1] - v0[1]) * d0 / sum : v0[1];
        return true;
    }

    const unsigned int index = static_cast<unsigned int>(poly - tile->polys);
    if (tile->detailMeshes == nullptr || index >= static_cast<unsigned int>(tile->header->polyCount))
        return false;
    const dtPolyDetail& detail = tile->detailMeshes[index];
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (int t = 0; t < detail.triCount; ++t)
    {
        // Each triangle takes four bytes, the first three being corner numbers. Numbers below the
        // polygon's vertex count name its own corners, the rest detail vertices: with 4 corners
        // and a vertBase of 10, number 5 is detail vertex 11.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
        const float* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = tri[k] < poly->vertCount ? &tile->verts[poly->verts[tri[k]] * 3]
                                            : &tile->detailVerts[(detail.vertBase + (tri[k] - poly->vertCount)) * 3];
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h) && std::fabs(h - p.y) < best)
        {
            best = std::fabs(h - p.y);
            *height = h;
            found = true;
        }
    }
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const Vector3f& p, float* height) const
{
    bool found = false;
    for (const NavMeshHeightmap& heightmap : m_Heightmaps)
    {
        if (heightmap.terrain == nullptr)
            continue;
        const Vector3f size = heightmap.terrain->GetSize();
        if (size.x <= 0.0f || size.z <= 0.0f)
            continue;
        const float u = (p.x - heightmap.position.x) / size.x;
        const float v = (p.z - heightmap.position.z) / size.z;
        // The negated form also rejects NaN, which fails every comparison.
        if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
            continue;
        const float h = heightmap.position.y + heightmap.terrain->GetInterpolatedHeight(u, v);
        // Only ground strictly below the raised point counts, and the highest wins: at height 10,
        // terrains at 4, 7 and 12 give 7.
        if (h < p.y && (!found || h > *height))
        {
            *height = h;
            found = true;
        }
    }
    return found;
}

uint32_t HeightMeshQuery::GetHeight(uint64_t polygon, const Vector3f& position, float* height) const
{
    Vector3f p = position;
    // Without this raise, terrain slightly above the agent's feet would be ignored.
    p.y += m_VerticalOffset;
    float meshHeight = 0.0f, terrainHeight = 0.0f;
    const bool hasMesh = GetMeshHeight(polygon, p, &meshHeight);
    const bool hasTerrain = GetTerrainHeight(p, &terrainHeight);
    if (hasMesh && hasTerrain)
        *height = std::fabs(meshHeight - p.y) < std::fabs(terrainHeight - p.y) ? meshHeight : terrainHeight;
    else if (hasMesh)
        *height = meshHeight;
    else if (hasTerrain)
        *height = terrainHeight;
    else
    {
        *height = position.y;
        return kFailure;
    }
    return kSuccess;
}
