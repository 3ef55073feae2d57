#pragma once

// The native-to-script message queue as the frame loop drains it. The queue's owner installs its
// implementation here; until then nothing is ever queued.
class ScriptMessageQueueInterface
{
public:
    virtual ~ScriptMessageQueueInterface() {}
    virtual void DispatchQueuedScriptMessages() {}
};

ScriptMessageQueueInterface& GetScriptMessageQueueInterface();
void SetScriptMessageQueueInterface(ScriptMessageQueueInterface* implementation);
