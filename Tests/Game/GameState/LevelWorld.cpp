// The level world for script tests: its engine parts, frames on the virtual clock, and the natives
// its scripts call (animations, the random seed).
#include "Tests/Game/GameState/LevelWorld.h"

#include <cctype>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScriptingRandom.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// static void LevelNative.Animate(GameObject target, string[] names, float length): an Animation
// component on the object with one clip per name, each that long (a curve on a part the object
// does not have, so the clips move nothing); the first clip is the default one.
void LevelNative_Animate(MonoObject* target, MonoArray* names, float length)
{
    Velta::GameObject* gameObject = ScriptingArgument<Velta::GameObject>(target);
    if (gameObject == nullptr || names == nullptr)
        return;
    std::string error;
    Animation* animation = static_cast<Animation*>(AddComponent(*gameObject, Animation::GetClassIDStatic(), nullptr, &error));
    Animation::Animations clips;
    for (uintptr_t i = 0; i < mono_array_length(names); i++)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(ProduceObject(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(ScriptingStringToCpp(mono_array_get(names, MonoString*, i)).c_str());
        clip->AwakeAfterLoad(kAwakeFromCreation);
        AddLinearPosition(*clip, "AbsentPart", 0, Vector3f(0, 0, 0), length, Vector3f(0, 1, 0));
        clips.push_back(PPtr<AnimationClip>(clip));
    }
    animation->SetClips(clips);
    if (!clips.empty())
        animation->SetClip(clips[0]);
    animation->SetPlayAutomatically(false);
}

// static void LevelNative.Seed(uint seed): the scripts' random generator
void LevelNative_Seed(uint32_t seed) { SetScriptingRandomSeedForTests(seed); }

void RegisterNatives()
{
    mono_add_internal_call("BindingTests.LevelNative::Animate", reinterpret_cast<const void*>(&LevelNative_Animate));
    mono_add_internal_call("BindingTests.LevelNative::AddResource", reinterpret_cast<const void*>(&AddTestResource));
    mono_add_internal_call("BindingTests.LevelNative::Seed", reinterpret_cast<const void*>(&LevelNative_Seed));
}
BindingTestNatives g_Natives(&RegisterNatives);
} // namespace

LevelWorld::LevelWorld(double frameSeconds, double fixedStepSeconds) : m_Clock(GetMonotonicTime()), m_Frame(frameSeconds)
{
    TestScriptManager();
    AnimationClip::SetDidModifyClipCallback(&AnimationState::OnClipModified);
    m_StartedKit = PhysicsManager::GetSDK() == nullptr;
    if (m_StartedKit)
        PhysicsManager::InitializeClass();
    m_Physics = static_cast<GameManager*>(ProduceObject(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kPhysicsManagerSlot, m_Physics);
    m_PreviousAnimation = GetManagerFromContext(kAnimationManagerSlot);
    m_Animation = static_cast<GameManager*>(ProduceObject(AnimationManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kAnimationManagerSlot, m_Animation);
    m_PreviousResources = GetManagerFromContext(kResourceManagerSlot);
    m_Resources = static_cast<GameManager*>(ProduceObject(ResourceManager::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kResourceManagerSlot, m_Resources);

    SetMonotonicClock(&m_Clock);
    TimeManager& time = GetTimeManager();
    m_TimeScale = time.GetTimeScale();
    m_FixedStep = time.GetFixedDeltaTime();
    time.SetFixedTimestep((float)(fixedStepSeconds > 0 ? fixedStepSeconds : m_Frame));
    // The first two updates after a reset do not read the clock; then the frame clock is anchored
    // to the virtual one, away from 0, and the fixed clock catches up with it before any script
    // is there to see the steps.
    time.ResetTime();
    time.Update();
    time.Update();
    time.SetTime(1.0);
    while (time.StepFixedTime())
    {
    }
}

LevelWorld::~LevelWorld()
{
    TimeManager& time = GetTimeManager();
    time.SetTimeScale(m_TimeScale);
    time.SetFixedTimestep(m_FixedStep);
    SetMonotonicClock(nullptr);
    SetManagerInContext(kResourceManagerSlot, m_PreviousResources);
    DestroySingleObject(m_Resources);
    SetManagerInContext(kAnimationManagerSlot, m_PreviousAnimation);
    DestroySingleObject(m_Animation);
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    DestroySingleObject(m_Physics);
    if (m_StartedKit)
        PhysicsManager::CleanupClass();
}

void LevelWorld::Frame()
{
    m_Clock.Advance(m_Frame);
    TimeManager& time = GetTimeManager();
    time.Update();
    DelayedCallManager& calls = GetDelayedCallManager();
    calls.Update(kDelayedCallStartupFrame);
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        GetPhysicsManagerInterface().Simulate();
        calls.Update(kDelayedCallFixedStep);
    }
    GetBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    static_cast<AnimationManager*>(m_Animation)->Update();
    GetLateBehaviourManager().Update();
    calls.Update(kDelayedCallDynamicFrame);
    calls.Update(kDelayedCallEndOfFrame);
}

void LevelWorld::Frames(int count)
{
    for (int i = 0; i < count; i++)
        Frame();
}

void LevelWorld::RunFor(double seconds)
{
    for (double t = m_Frame / 2; t < seconds; t += m_Frame)
        Frame();
}
