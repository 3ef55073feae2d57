#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"

namespace
{
    ScriptMessageQueueInterface g_DefaultScriptMessageQueueInterface;
    ScriptMessageQueueInterface* g_ScriptMessageQueueInterface = &g_DefaultScriptMessageQueueInterface;
}

ScriptMessageQueueInterface& GetScriptMessageQueueInterface() { return *g_ScriptMessageQueueInterface; }
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation) { g_ScriptMessageQueueInterface = implementation != nullptr ? implementation : &g_DefaultScriptMessageQueueInterface; }
