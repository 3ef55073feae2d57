#include "Runtime/Animation/AnimationManager.h"

namespace
{
    AnimationManagerInterface g_DefaultAnimationManagerInterface;
    AnimationManagerInterface* g_AnimationManagerInterface = &g_DefaultAnimationManagerInterface;
}

AnimationManagerInterface& GetAnimationManagerInterface() { return *g_AnimationManagerInterface; }
void SetAnimationManagerInterface(AnimationManagerInterface* implementation) { g_AnimationManagerInterface = implementation != nullptr ? implementation : &g_DefaultAnimationManagerInterface; }
