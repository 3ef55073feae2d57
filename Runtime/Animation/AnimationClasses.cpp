// The Animation classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Serialize/TypeTree.h"

IMPLEMENT_OBJECT_CLASS(AnimationManager)
namespace
{
void PostInitializeAnimationClip() { RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed"); }
}

IMPLEMENT_OBJECT_CLASS_FULL(AnimationClip, AnimationClip, &PostInitializeAnimationClip, nullptr)
IMPLEMENT_OBJECT_CLASS(Animation)

void RegisterAnimationClasses()
{
    RegisterClass_AnimationManager();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
}
