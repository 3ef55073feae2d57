// The Animation classes' object-model side: factories and registration. Each class's own file
// declares it and gives it its behaviour.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Lets data saved under the first name load into the field that Transfer now calls m_Compressed.
void PostInitializeAnimationClip() { RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed"); }

void PostInitializeAnimation()
{
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    // Clips report changes and their own destruction through this hook, so the states playing them
    // can react.
    AnimationClip::SetDidModifyClipCallback(&AnimationState::OnClipModified);
}

void CleanupAnimation()
{
    // Unhooked before the cache goes. AnimationClip tests the callback for null, so a clip
    // destroyed after this point simply skips the notice.
    AnimationClip::SetDidModifyClipCallback(nullptr);
    ClearAnimationBindingCache();
}
}

IMPLEMENT_OBJECT_CLASS(AnimationManager)
IMPLEMENT_OBJECT_CLASS_FULL(AnimationClip, AnimationClip, &PostInitializeAnimationClip, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(Animation, Animation, &PostInitializeAnimation, &CleanupAnimation)

void RegisterAnimationClasses()
{
    RegisterClass_AnimationManager();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
}
