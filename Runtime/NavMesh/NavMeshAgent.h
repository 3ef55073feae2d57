#pragma once

// The navigation agents' per-frame update as the frame loop calls it. The navigation subsystem
// installs its implementation here; until then there are no agents.
class NavMeshAgentInterface
{
public:
    virtual ~NavMeshAgentInterface() {}
    // NavMeshAgent::UpdateAll for the navigation settings of the level.
    virtual void UpdateAll() {}
};

NavMeshAgentInterface& GetNavMeshAgentInterface();
void SetNavMeshAgentInterface(NavMeshAgentInterface* implementation);
