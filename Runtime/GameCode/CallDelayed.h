#pragma once

// Passes of the delayed calls: a call runs in the passes its mode bits name.
enum DelayedCallMode
{
    kDelayedCallFixedStep = 1,
    kDelayedCallDynamicFrame = 2,     // after Update and after LateUpdate
    kDelayedCallStartupFrame = 4,     // before the fixed steps
    kDelayedCallAfterLevelLoad = 16,
    kDelayedCallEndOfFrame = 32
};

// The delayed-call manager's per-frame pass as the frame loop calls it. The delayed-call
// subsystem installs its manager here; until then no call is ever queued, so a pass does nothing.
class DelayedCallManagerInterface
{
public:
    virtual ~DelayedCallManagerInterface() {}
    // Runs the due calls whose mode matches the pass (DelayedCallManager::Update).
    virtual void Update(int modeMask) {}
};

DelayedCallManagerInterface& GetDelayedCallManagerInterface();
void SetDelayedCallManagerInterface(DelayedCallManagerInterface* implementation);
