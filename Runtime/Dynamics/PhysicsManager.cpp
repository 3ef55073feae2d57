#include "Runtime/Dynamics/PhysicsManager.h"

namespace
{
    PhysicsManagerInterface g_DefaultPhysicsManagerInterface;
    PhysicsManagerInterface* g_PhysicsManagerInterface = &g_DefaultPhysicsManagerInterface;
}

PhysicsManagerInterface& GetPhysicsManagerInterface() { return *g_PhysicsManagerInterface; }
void SetPhysicsManagerInterface(PhysicsManagerInterface* implementation) { g_PhysicsManagerInterface = implementation != nullptr ? implementation : &g_DefaultPhysicsManagerInterface; }
