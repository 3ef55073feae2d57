#pragma once
// The navigation mesh manager: the loaded navigation mesh, its query and its crowd.
#include <cstdint>
#include <vector>
#include "Runtime/Math/Vector3.h"

class dtCrowd;
class dtNavMesh;
class HeightMeshQuery;
class NavMeshAgent;

// A terrain the navigation mesh was baked over: heights over its area in normalised
// coordinates (0 to 1 along x and z).
class NavMeshTerrain
{
public:
    virtual ~NavMeshTerrain() {}
    virtual Vector3f GetSize() const = 0;
    virtual float GetInterpolatedHeight(float u, float v) const = 0;
};

struct NavMeshHeightmap
{
    Vector3f position;
    const NavMeshTerrain* terrain = nullptr;
};

// A loaded navigation mesh as the manager takes it. The mesh's tile headers carry no flag for
// a baked height mesh, so that fact lives here beside the heightmap list.
struct NavMeshData
{
    dtNavMesh* mesh = nullptr;
    std::vector<NavMeshHeightmap> heightmaps;
    bool hasHeightMesh = false;
};

// The process-wide navigation manager: it owns the crowd, which exists only while a level's
// navigation mesh is loaded, and the height query. Main thread.
//
// How it sits on the library's crowd:
// - The crowd has a fixed capacity and cannot be purged, so a purge destroys it and the next
//   load creates a new one.
// - Crowd agents carry no owner: the owners live in an index map beside the crowd.
// - The mesh carries no change stamp: the manager counts its loads (the mesh version) and an
//   agent's path is stale when it was requested under an older version.
// - The mesh query has no height hook and the crowd update takes no log context: the agent
//   step places its position with our own height query.
class NavMeshManager
{
public:
    // Agents one crowd can hold.
    static constexpr int kCrowdCapacity = 128;

    NavMeshManager();
    ~NavMeshManager();

    // Loads the level's mesh, or with none purges the crowd.
    void LoadData(const NavMeshData* data);
    bool HasCrowd() const { return m_Crowd != nullptr; }
    dtCrowd* GetCrowd() const { return m_Crowd; }
    HeightMeshQuery* GetHeightQuery() const { return m_HeightQueryActive ? m_HeightQuery : nullptr; }
    const dtNavMesh* GetMesh() const { return m_Mesh; }
    uint32_t GetMeshVersion() const { return m_MeshVersion; }

    // Steps the crowd and then every active agent's owner; nothing with a delta time of 0.
    void Update(float deltaTime);

    // An owner joins the crowd at a point on the mesh; false when the crowd is missing or full.
    bool AddAgent(NavMeshAgent& owner, const Vector3f& position);
    void RemoveAgent(NavMeshAgent& owner);
    NavMeshAgent* GetOwner(int index) const;

private:
    void Purge();

    dtCrowd* m_Crowd = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
    bool m_HeightQueryActive = false;
    const dtNavMesh* m_Mesh = nullptr;
    uint32_t m_MeshVersion = 0;
    std::vector<NavMeshAgent*> m_Owners;
};

// The navigation manager; null outside the navigation settings class's lifetime.
NavMeshManager* GetNavMeshManagerPtr();
