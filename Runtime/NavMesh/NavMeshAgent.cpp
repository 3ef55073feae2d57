// The navigation agent: paths, destinations, stopping and turning with the crowd.
#include "Runtime/NavMesh/NavMeshAgent.h"

#include <cmath>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps an agent and its crowd slot in step. UpdateAll hands the frame time to the manager, which
// moves the crowd and then calls Update on the owners; Update settles stopping and speed, asks for
// a new path when needed, and last writes the crowd's position and the turned yaw to the
// transform. SetDestination and ResetPath change the crowd's target and the agent's copy of it
// together, with a target polygon of -1 for none. Infinity stands for an unknown distance and for
// a yaw not yet read.
const float kInfinity = std::numeric_limits<float>::infinity();
const float kPi = 3.14159265358979323846f;

dtCrowd* CrowdOf(int index)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetCrowd() == nullptr || index < 0 || index >= manager->GetCrowd()->getAgentCount())
        return nullptr;
    return manager->GetCrowd();
}

// The library has no per-agent stop: a stopped agent keeps its path with a speed of 0.
void SetCrowdSpeed(dtCrowd& crowd, int index, float speed)
{
    const dtCrowdAgent* agent = crowd.getAgent(index);
    if (agent->params.maxSpeed == speed)
        return;
    // The library replaces the whole parameter set, so the current one is copied to keep the
    // radius, filter type and the rest.
    dtCrowdAgentParams params = agent->params;
    params.maxSpeed = speed;
    crowd.updateAgentParameters(index, &params);
}
}

NavMeshAgent::~NavMeshAgent()
{
    // An index of -1 means the agent was never added or its crowd is already gone.
    if (m_CrowdIndex >= 0)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->RemoveAgent(*this);
}

void NavMeshAgent::UpdateAll()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    TimeManager* time = GetTimeManagerPtr();
    if (manager != nullptr && time != nullptr)
        manager->Update(time->GetDeltaTime());
}

bool NavMeshAgent::HasPath() const
{
    dtCrowd* crowd = CrowdOf(m_CrowdIndex);
    if (crowd == nullptr || m_TargetPolygon == -1)
        return false;
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdIndex);
    // A corridor of one polygon is just the one the agent stands on, so it counts as a path only
    // when there are corners to steer to.
    return agent->ncorners > 0 || agent->corridor.getPathCount() > 1;
}

float NavMeshAgent::GetRemainingDistance()
{
    dtCrowd* crowd = CrowdOf(m_CrowdIndex);
    if (crowd == nullptr)
    {
        ErrorString("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.");
        return kInfinity;
    }
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdIndex);
    if (agent->ncorners > 0)
    {
        // The crowd holds only the next few corners. Unless the last one is flagged as the path's
        // end, the goal is still out of reach of this list and the distance stays infinite, which
        // keeps Update from stopping early.
        if (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END)
            return dtVdist(agent->npos, &agent->cornerVerts[(agent->ncorners - 1) * 3]);
        return kInfinity;
    }
    if (agent->corridor.getPathCount() == 1)
        return dtVdist(agent->npos, agent->corridor.getTarget());
    return kInfinity;
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    dtCrowd* crowd = CrowdOf(m_CrowdIndex);
    if (crowd == nullptr)
    {
        ErrorString("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdIndex);
    const float center[3] = { target.x, target.y, target.z };
    dtPolyRef polygon = 0;
    float nearest[3];
    // The search can succeed without finding anything in range, leaving the polygon at 0, so both
    // results are tested.
    if (dtStatusFailed(crowd->getNavMeshQuery()->findNearestPoly(center, crowd->getQueryExtents(),
            crowd->getFilter(agent->params.queryFilterType), &polygon, nearest)) || polygon == 0)
        return false;
    // The library cannot adjust a move target in place: the same polygon is requested again,
    // which keeps the corridor it already has toward it.
    if (!crowd->requestMoveTarget(m_CrowdIndex, polygon, nearest))
        return false;
    // Stored only after the crowd accepts the request, so a failed call leaves the earlier
    // destination in place. The version lets Update notice a later mesh change.
    m_TargetPolygon = static_cast<int32_t>(polygon);
    m_PathVersion = GetNavMeshManagerPtr()->GetMeshVersion();
    m_Destination = Vector3f(nearest);
    m_Flags &= ~kStoppedByRequest;
    return true;
}

void NavMeshAgent::ResetPath()
{
    dtCrowd* crowd = CrowdOf(m_CrowdIndex);
    if (crowd == nullptr)
    {
        ErrorString("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh.");
        return;
    }
    crowd->resetMoveTarget(m_CrowdIndex);
    m_Flags &= ~(kStopping | kStoppedByRequest);
    m_TargetPolygon = -1;
}

void NavMeshAgent::Turn(float vx, float vz, float deltaTime)
{
    if (m_Yaw == kInfinity)
        m_Yaw = GetTransformYaw();
    const float speedSquared = vx * vx + vz * vz;
    // Below a speed of about 0.03 the direction of the velocity means little, so the heading is
    // kept.
    if (speedSquared <= 0.001f)
        return;
    const float target = std::atan2(vx, vz);
    // These steps bring the difference into the half turn either side of zero, so the agent turns
    // the short way. From 170 to -170 degrees the difference is -340, which becomes 20.
    float delta = std::fmod(target - m_Yaw, 2.0f * kPi);
    if (delta < 0.0f)
        delta += 2.0f * kPi;
    if (delta > kPi)
        delta -= 2.0f * kPi;
    // The rate grows with angle and speed up to the limit, which is in degrees per second. At 90
    // degrees off and speed 3 it would be 1.57 * 4 = 6.28 radians per second, but a limit of 120
    // degrees cuts it to 2.09.
    const float turnRate = std::min(std::fabs(delta) * (std::sqrt(speedSquared) + 1.0f), m_AngularSpeed * kPi / 180.0f);
    const float step = std::min(std::fabs(delta), turnRate * deltaTime);
    m_Yaw += delta < 0.0f ? -step : step;
}

void NavMeshAgent::Update(float deltaTime)
{
    const float remaining = GetRemainingDistance();
    dtCrowd* crowd = CrowdOf(m_CrowdIndex);
    if (crowd == nullptr)
        return;

    // The comparison is strict, so a stopping distance of 0 never stops the agent here.
    const bool stopping = remaining < m_StoppingDistance && HasPath();
    m_Flags = stopping ? (m_Flags | kStopping) : (m_Flags & ~kStopping);
    SetCrowdSpeed(*crowd, m_CrowdIndex, (m_Flags & kStoppedByRequest) || stopping ? 0.0f : m_Speed);

    const dtCrowdAgent* agent = crowd->getAgent(m_CrowdIndex);
    if (m_AutoRepath && m_TargetPolygon != -1)
    {
        dtPathCorridor& corridor = crowd->getEditableAgent(m_CrowdIndex)->corridor;
        const bool valid = corridor.isValid(corridor.getPathCount(), const_cast<dtNavMeshQuery*>(crowd->getNavMeshQuery()),
            crowd->getFilter(agent->params.queryFilterType));
        const bool stale = m_PathVersion == 0 || m_PathVersion != GetNavMeshManagerPtr()->GetMeshVersion();
        // A broken corridor always asks again. A partial path does so only when the agent has
        // reached its end and the mesh version differs from the one it was requested under, and
        // not while crossing an off-mesh link.
        if (!valid || (agent->state != DT_CROWDAGENT_STATE_OFFMESH && agent->partial && stale && remaining <= agent->params.radius))
        {
            const Vector3f destination = m_Destination;
            ResetPath();
            SetDestination(destination);
        }
    }
    // The crowd no longer has a target, so the agent's own flags and target polygon are cleared to
    // match.
    if ((m_Flags & kStopping) && agent->targetState == DT_CROWDAGENT_TARGET_NONE)
        ResetPath();

    Vector3f position(agent->npos);
    // The mesh query has no height hook: the agent stands at our height query's height.
    if (const HeightMeshQuery* heights = GetNavMeshManagerPtr()->GetHeightQuery())
    {
        float height;
        if (heights->GetHeight(agent->corridor.getFirstPoly(), position, &height) == HeightMeshQuery::kSuccess)
            position.y = height;
    }
    if (m_Flags & kUpdatePosition)
    {
        if (m_BaseOffset != 0.0f)
            SetTransformPositionOfLocalPoint(Vector3f(0.0f, m_BaseOffset, 0.0f), position);
        else
            SetTransformPosition(position);
    }
    if (m_Flags & kUpdateRotation)
    {
        Turn(agent->vel[0], agent->vel[2], deltaTime);
        SetTransformYaw(m_Yaw);
    }
}
