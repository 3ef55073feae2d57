#include "Runtime/NavMesh/NavMeshAgent.h"

namespace
{
    NavMeshAgentInterface g_DefaultNavMeshAgentInterface;
    NavMeshAgentInterface* g_NavMeshAgentInterface = &g_DefaultNavMeshAgentInterface;
}

NavMeshAgentInterface& GetNavMeshAgentInterface() { return *g_NavMeshAgentInterface; }
void SetNavMeshAgentInterface(NavMeshAgentInterface* implementation) { g_NavMeshAgentInterface = implementation != nullptr ? implementation : &g_DefaultNavMeshAgentInterface; }
