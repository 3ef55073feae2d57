#include "Runtime/GameCode/CallDelayed.h"

namespace
{
    DelayedCallManagerInterface g_DefaultDelayedCallManagerInterface;
    DelayedCallManagerInterface* g_DelayedCallManagerInterface = &g_DefaultDelayedCallManagerInterface;
}

DelayedCallManagerInterface& GetDelayedCallManagerInterface() { return *g_DelayedCallManagerInterface; }
void SetDelayedCallManagerInterface(DelayedCallManagerInterface* implementation) { g_DelayedCallManagerInterface = implementation != nullptr ? implementation : &g_DefaultDelayedCallManagerInterface; }
