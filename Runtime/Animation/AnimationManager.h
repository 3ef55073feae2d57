#pragma once
// The animation manager, which updates the playing Animation components each frame.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class Animation;

// The animation manager's update as the frame loop calls it, once per fixed step (it takes its
// fixed-step list while the time manager is in a fixed step) and once per frame. The loop talks
// to the manager of the manager table; tests install their own implementation.
class AnimationManagerInterface
{
public:
    virtual ~AnimationManagerInterface() {}
    virtual void Update() {}
};

// The installed implementation, else the animation manager of the manager table, else one that
// does nothing.
AnimationManagerInterface& GetAnimationManagerInterface();
void SetAnimationManagerInterface(AnimationManagerInterface* implementation);

// Drives the Animation components due for updates: the per-frame list once per frame, the
// fixed-step list (components with m_AnimatePhysics) inside every fixed step. The lists link
// nodes the components own; the manager owns nothing of them. Main thread only.
class AnimationManager : public GlobalGameManager, public AnimationManagerInterface
{
    DECLARE_OBJECT_CLASS(AnimationManager, GlobalGameManager, 71)
public:
    AnimationManager(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // One pass over one list with the time manager's current time. Components that leave the
    // list during the pass before their turn are not updated; components that join it wait
    // for the next pass.
    void Update() override;

    // Appends the node at the end of the chosen list (unlinking it first).
    void AddAnimation(ListNode<Animation>& node, bool fixedStep);

protected:
    virtual ~AnimationManager() override {}

private:
    List<Animation> m_Animations;
    List<Animation> m_FixedAnimations;
};

AnimationManager* GetAnimationManagerPtr();
