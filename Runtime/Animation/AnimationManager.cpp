// The animation manager's lists of playing components and their per-step update.
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
struct AnimationManagerState
{
    AnimationManagerInterface none;
    AnimationManagerInterface* installed = nullptr;
};
AnimationManagerState g_AnimationManager;
}

AnimationManagerInterface& GetAnimationManagerInterface()
{
    if (g_AnimationManager.installed != nullptr)
        return *g_AnimationManager.installed;
    if (AnimationManager* manager = GetAnimationManagerPtr())
        return *manager;
    return g_AnimationManager.none;
}
void SetAnimationManagerInterface(AnimationManagerInterface* implementation) { g_AnimationManager.installed = implementation; }

AnimationManager* GetAnimationManagerPtr() { return ObjectCast<AnimationManager>(GetManagerFromContext(kAnimationManagerSlot)); }

void AnimationManager::AddAnimation(ListNode<Animation>& node, bool fixedStep)
{
    (fixedStep ? m_FixedAnimations : m_Animations).PushBack(node);
}

void AnimationManager::Update()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    const double time = timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
    List<Animation>& list = timeManager != nullptr && timeManager->IsUsingFixedTimeStep() ? m_FixedAnimations : m_Animations;
    // Every node waits in a private list; a component that leaves its list (or is destroyed)
    // before its turn has left the private list with it.
    List<Animation> pending;
    pending.Swap(list);
    while (!pending.empty())
    {
        ListNode<Animation>& node = pending.front();
        list.PushBack(node);
        node.GetData()->UpdateAnimation(time);
    }
}
