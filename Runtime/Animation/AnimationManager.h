#pragma once
#include "Runtime/BaseClasses/GameManager.h"

// The animation manager's update as the frame loop calls it, once per fixed step (it takes its
// fixed-step list while the time manager is in a fixed step) and once per frame. The animation
// subsystem installs its manager here; until then nothing is animated.
class AnimationManagerInterface
{
public:
    virtual ~AnimationManagerInterface() {}
    virtual void Update() {}
};

AnimationManagerInterface& GetAnimationManagerInterface();
void SetAnimationManagerInterface(AnimationManagerInterface* implementation);

// The engine class: class ID, registered name, base and abstract flag are final; the owning
// subsystem gives it its fields and behaviour here.
class AnimationManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AnimationManager, GlobalGameManager, 71)
public:
    AnimationManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
protected:
    virtual ~AnimationManager() override {}
};
