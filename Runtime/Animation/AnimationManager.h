#pragma once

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
