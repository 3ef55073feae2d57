#include "Runtime/GameCode/BehaviourManager.h"

namespace
{
    BehaviourManagerInterface g_DefaultBehaviourManagerInterface;
    BehaviourManagerInterface* g_BehaviourManagerInterface = &g_DefaultBehaviourManagerInterface;
}

BehaviourManagerInterface& GetBehaviourManagerInterface() { return *g_BehaviourManagerInterface; }
void SetBehaviourManagerInterface(BehaviourManagerInterface* implementation) { g_BehaviourManagerInterface = implementation != nullptr ? implementation : &g_DefaultBehaviourManagerInterface; }
