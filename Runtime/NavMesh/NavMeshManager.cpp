// The navigation mesh manager: loading mesh data, the crowd and its agents.
#include "Runtime/NavMesh/NavMeshManager.h"

#include <algorithm>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

namespace
{
// Runs one crowd over one loaded mesh and ties each crowd slot to the agent that owns it. LoadData
// ends the old crowd through Purge, builds a new one and raises the mesh version; AddAgent then
// claims slots, Update steps the crowd before its owners, and RemoveAgent gives a slot back. The
// same index is used in the crowd, in m_Owners and in the agent, so all three must change
// together. The mesh is borrowed, and Purge forgets it without freeing it.
void* NavigationAlloc(size_t size, dtAllocHint)
{
    return VELTA_MALLOC_NULL(kMemNavigation, size);
}

void NavigationFree(void* p)
{
    if (p != nullptr)
        VELTA_FREE(kMemNavigation, p);
}

const dtMeshTile* FirstTile(const dtNavMesh& mesh)
{
    if (mesh.getMaxTiles() <= 0)
        return nullptr;
    const dtMeshTile* tile = mesh.getTile(0);
    // An unused tile slot has a null header, so the header shows whether slot 0 holds data.
    return tile != nullptr && tile->header != nullptr ? tile : nullptr;
}
}

NavMeshManager::NavMeshManager()
{
    // The hooks apply to the whole library and must be set before it allocates, since memory has
    // to return to the allocator it came from.
    dtAllocSetCustom(NavigationAlloc, NavigationFree);
}

NavMeshManager::~NavMeshManager()
{
    Purge();
    if (m_HeightQuery != nullptr)
        VELTA_DELETE(m_HeightQuery, kMemNavigation);
}

void NavMeshManager::Purge()
{
    if (m_Crowd == nullptr)
        return;
    // Owners are told before the crowd is freed, so that they drop their indices into it.
    for (NavMeshAgent* owner : m_Owners)
        if (owner != nullptr)
            owner->OnNavMeshCleanup();
    m_Owners.clear();
    dtFreeCrowd(m_Crowd);
    m_Crowd = nullptr;
    m_Mesh = nullptr;
    // The height query object is kept for reuse, but the mesh query it points to went with the
    // crowd.
    m_HeightQueryActive = false;
}

void NavMeshManager::LoadData(const NavMeshData* data)
{
    if (data == nullptr || data->mesh == nullptr)
    {
        Purge();
        return;
    }
    // Reloading the current mesh purges before the tile check, while a different mesh with nothing
    // in slot 0 leaves the present crowd running.
    if (m_Crowd != nullptr && m_Mesh == data->mesh)
        Purge();
    dtNavMesh& mesh = *data->mesh;
    const dtMeshTile* first = FirstTile(mesh);
    if (first == nullptr)
        return;

    // Another mesh in place of the current one also starts a new crowd.
    Purge();
    dtCrowd* crowd = dtAllocCrowd();
    if (crowd == nullptr)
        return;
    if (!crowd->init(kCrowdCapacity, 10.0f * first->header->walkableRadius, &mesh))
    {
        dtFreeCrowd(crowd);
        return;
    }
    m_Crowd = crowd;
    m_Mesh = &mesh;
    m_Owners.assign(kCrowdCapacity, nullptr);
    ++m_MeshVersion;

    if (!data->heightmaps.empty() || data->hasHeightMesh)
    {
        if (m_HeightQuery == nullptr)
            m_HeightQuery = VELTA_NEW(HeightMeshQuery, kMemNavigation)();
        // The offset is slightly more than the climb height, so ground one full step up still lies
        // below the raised point: a climb of 0.4 gives 0.42.
        m_HeightQuery->Init(m_Crowd->getNavMeshQuery(), data->heightmaps, 1.05f * first->header->walkableClimb);
        m_HeightQueryActive = true;
    }

    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = static_cast<const dtNavMesh&>(mesh).getTile(t);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        // A polygon's reference is the tile's base combined with its index. Query filters pass
        // only polygons that share a flag with them, so a link without flags could not be used.
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
            if (tile->polys[p].getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                mesh.setPolyFlags(base | static_cast<dtPolyRef>(p), 1);
    }

    static const unsigned char kAdaptive[4][3] = { { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
    const dtObstacleAvoidanceParams base = *m_Crowd->getObstacleAvoidanceParams(0);
    // Rows 0 to 3 go to slots 1 to 4, leaving slot 0 with the library's values; row 2 puts 7, 2, 3
    // in slot 3.
    for (int i = 0; i < 4; ++i)
    {
        dtObstacleAvoidanceParams params = base;
        params.adaptiveDivs = kAdaptive[i][0];
        params.adaptiveRings = kAdaptive[i][1];
        params.adaptiveDepth = kAdaptive[i][2];
        m_Crowd->setObstacleAvoidanceParams(i + 1, &params);
    }
}

void NavMeshManager::Update(float deltaTime)
{
    if (m_Crowd == nullptr || m_Crowd->getNavMeshQuery() == nullptr || deltaTime == 0.0f)
        return;
    m_Crowd->update(deltaTime, nullptr);
    // The count is the crowd's capacity, so unused slots are visited too and must be skipped.
    for (int i = 0; i < m_Crowd->getAgentCount(); ++i)
    {
        const dtCrowdAgent* agent = m_Crowd->getAgent(i);
        if (agent != nullptr && agent->active && m_Owners[i] != nullptr)
            m_Owners[i]->Update(deltaTime);
    }
}

bool NavMeshManager::AddAgent(NavMeshAgent& owner, const Vector3f& position)
{
    if (m_Crowd == nullptr)
        return false;
    // Fields not set below stay 0, which selects filter 0 and avoidance slot 0.
    dtCrowdAgentParams params = {};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = owner.GetSpeed();
    params.collisionQueryRange = 12.0f * params.radius;
    params.pathOptimizationRange = 30.0f * params.radius;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_TOPO;
    const float pos[3] = { position.x, position.y, position.z };
    const int index = m_Crowd->addAgent(pos, &params);
    if (index < 0 || index >= static_cast<int>(m_Owners.size()))
        return false;
    m_Owners[index] = &owner;
    owner.SetCrowdIndex(index);
    return true;
}

void NavMeshManager::RemoveAgent(NavMeshAgent& owner)
{
    const int index = owner.GetCrowdIndex();
    // The owner must match the slot, or an outdated index could remove another agent.
    if (m_Crowd == nullptr || index < 0 || index >= static_cast<int>(m_Owners.size()) || m_Owners[index] != &owner)
        return;
    m_Crowd->removeAgent(index);
    m_Owners[index] = nullptr;
    owner.SetCrowdIndex(-1);
}

NavMeshAgent* NavMeshManager::GetOwner(int index) const
{
    // After Purge the list is empty, so any index gives null.
    return index >= 0 && index < static_cast<int>(m_Owners.size()) ? m_Owners[index] : nullptr;
}
