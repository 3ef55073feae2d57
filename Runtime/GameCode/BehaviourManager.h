#pragma once

// The behaviour update lists as the frame loop calls them. The behaviour subsystem installs its
// managers here; until then the lists are empty and each call does nothing.
class BehaviourManagerInterface
{
public:
    virtual ~BehaviourManagerInterface() {}
    // Update of every behaviour of the behaviour list (GetBehaviourManager).
    virtual void BehaviourUpdate() {}
    // FixedUpdate of the fixed list, once per fixed step (GetFixedBehaviourManager).
    virtual void FixedBehaviourUpdate() {}
    // LateUpdate of the late list (GetLateBehaviourManager).
    virtual void LateBehaviourUpdate() {}
    // Per-frame updates of non-script components (GetUpdateManager).
    virtual void UpdateManagerUpdate() {}
};

BehaviourManagerInterface& GetBehaviourManagerInterface();
// Null restores the empty default. The caller keeps ownership.
void SetBehaviourManagerInterface(BehaviourManagerInterface* implementation);
