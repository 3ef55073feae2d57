#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"

#include "Runtime/Scripting/FinalizerReleaseQueue.h"

namespace
{
    ScriptMessageQueueInterface g_DefaultScriptMessageQueueInterface;
    ScriptMessageQueueInterface* g_ScriptMessageQueueInterface = &g_DefaultScriptMessageQueueInterface;

    // The frame's scripting step: what managed finalizers released since the last frame is
    // released on the main thread first, then the installed queue dispatches its messages.
    class ScriptFrameStep : public ScriptMessageQueueInterface
    {
    public:
        void DispatchQueuedScriptMessages() override
        {
            DrainFinalizerReleases();
            g_ScriptMessageQueueInterface->DispatchQueuedScriptMessages();
        }
    };
    ScriptFrameStep g_ScriptFrameStep;
}

ScriptMessageQueueInterface& GetScriptMessageQueueInterface() { return g_ScriptFrameStep; }
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation) { g_ScriptMessageQueueInterface = implementation != nullptr ? implementation : &g_DefaultScriptMessageQueueInterface; }
