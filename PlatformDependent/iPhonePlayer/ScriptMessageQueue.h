#pragma once

// The native-to-script message queue as the frame loop drains it. The queue's owner installs its
// implementation here; until then nothing is ever queued.
class ScriptMessageQueueInterface
{
public:
    virtual ~ScriptMessageQueueInterface() {}
    virtual void DispatchQueuedScriptMessages() {}
};

// The frame loop's entry: it drains the releases of managed finalizers
// (Runtime/Scripting/FinalizerReleaseQueue.h), then calls the installed implementation.
ScriptMessageQueueInterface& GetScriptMessageQueueInterface();
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation);
