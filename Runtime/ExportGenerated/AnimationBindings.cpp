// Internal calls of VeltaEngine.Animation, VeltaEngine.AnimationState and VeltaEngine.AnimationClip.
// Animation (111) and AnimationClip (74) are engine objects: a missing one raises
// System.NullReferenceException. An AnimationState wrapper holds its native state's address in
// its first field; the state keeps a pinned handle on the wrapper, so one wrapper serves a state
// for its whole life, and a destroyed state leaves its wrapper pointing at nothing.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// The wrapper's first field (after the object header) holds the native state.
AnimationState*& StateField(MonoObject* wrapper) { return *reinterpret_cast<AnimationState**>(reinterpret_cast<char*>(wrapper) + sizeof(void*) * 2); }

Animation* Self(MonoObject* self) { return ScriptingSelf<Animation>(self); }

// The state behind a wrapper; null with a scheduled System.NullReferenceException.
AnimationState* State(MonoObject* self)
{
    AnimationState* state = self != nullptr ? StateField(self) : nullptr;
    if (state == nullptr)
        ScheduleNullException("%s", "");
    return state;
}

MonoObject* StateResult(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    uint32_t handle = state->GetScriptHandle();
    MonoObject* wrapper = GetOrCreateTrackedWrapper(state, handle, common != nullptr ? common->animationState : nullptr);
    state->SetScriptHandle(handle);
    return wrapper;
}

// ---- Animation

// void Animation.INTERNAL_CALL_Stop(Animation self) -> Animation::Stop
void Animation_INTERNAL_CALL_Stop(MonoObject* self)
{
    if (Animation* animation = Self(self))
        animation->Stop();
}

// void Animation.Internal_StopByName(string name) -> Animation::Stop(name)
void Animation_Internal_StopByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Self(self))
        animation->Stop(ScriptingStringArgument(name));
}

// void Animation.INTERNAL_CALL_Sample(Animation self) -> Animation::Sample
void Animation_INTERNAL_CALL_Sample(MonoObject* self)
{
    if (Animation* animation = Self(self))
        animation->Sample();
}

// bool Animation.isPlaying { get } -> Animation::IsPlaying
ScriptingBool Animation_get_isPlaying(MonoObject* self)
{
    Animation* animation = Self(self);
    return ToScriptingBool(animation != nullptr && animation->IsPlaying());
}

// bool Animation.IsPlaying(string name) -> Animation::IsPlaying(name)
ScriptingBool Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    Animation* animation = Self(self);
    return ToScriptingBool(animation != nullptr && animation->IsPlaying(ScriptingStringArgument(name)));
}

// bool Animation.Play(string name, PlayMode mode) -> Animation::Play(name, mode); always true
ScriptingBool Animation_Play(MonoObject* self, MonoString* name, int mode)
{
    if (Animation* animation = Self(self))
        animation->Play(ScriptingStringArgument(name), mode);
    return ToScriptingBool(true);
}

// bool Animation.PlayDefaultAnimation(PlayMode mode) -> Animation::PlayDefault
ScriptingBool Animation_PlayDefaultAnimation(MonoObject* self, int mode)
{
    Animation* animation = Self(self);
    return ToScriptingBool(animation != nullptr && animation->PlayDefault(mode));
}

// void Animation.CrossFade(string name, float fadeLength, PlayMode mode) -> Animation::CrossFade
void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    if (Animation* animation = Self(self))
        animation->CrossFade(ScriptingStringArgument(name), fadeLength, mode);
}

// AnimationState Animation.PlayQueued(string name, QueueMode queue, PlayMode mode) -> Animation::QueueCrossFade (fade 0)
MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
{
    Animation* animation = Self(self);
    return animation != nullptr ? StateResult(animation->QueueCrossFade(ScriptingStringArgument(name), 0.0f, queue, mode)) : nullptr;
}

// AnimationState Animation.CrossFadeQueued(string name, float fadeLength, QueueMode queue, PlayMode mode) -> Animation::QueueCrossFade
MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue, int mode)
{
    Animation* animation = Self(self);
    return animation != nullptr ? StateResult(animation->QueueCrossFade(ScriptingStringArgument(name), fadeLength, queue, mode)) : nullptr;
}

// AnimationState Animation.GetState(string name) -> Animation::GetState
MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    Animation* animation = Self(self);
    return animation != nullptr ? StateResult(animation->GetState(ScriptingStringArgument(name))) : nullptr;
}

// int Animation.GetStateCount() -> Animation::BuildAnimationStates, then the number of states
int Animation_GetStateCount(MonoObject* self)
{
    Animation* animation = Self(self);
    if (animation == nullptr)
        return 0;
    animation->BuildAnimationStates();
    return (int)animation->GetStates().size();
}

// AnimationState Animation.GetStateAtIndex(int index) -> the state at the index of the sorted list
MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation* animation = Self(self);
    if (animation == nullptr)
        return nullptr;
    animation->BuildAnimationStates();
    if (index < 0 || index >= (int)animation->GetStates().size())
    {
        ScheduleVeltaException("Animation State out of bounds!");
        return nullptr;
    }
    return StateResult(animation->GetStates()[(size_t)index]);
}

// ---- AnimationState

// float AnimationState.time { get } -> time narrowed to float
float AnimationState_get_time(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? (float)state->GetTime() : 0.0f;
}

// AnimationState.time { set } -> AnimationState::SetTime
void AnimationState_set_time(MonoObject* self, float value)
{
    if (AnimationState* state = State(self))
        state->SetTime(value);
}

// float AnimationState.normalizedTime { get } -> time / length in double
float AnimationState_get_normalizedTime(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? (float)(state->GetTime() / (double)state->GetLength()) : 0.0f;
}

// AnimationState.normalizedTime { set } -> AnimationState::SetTime(value * length)
void AnimationState_set_normalizedTime(MonoObject* self, float value)
{
    if (AnimationState* state = State(self))
        state->SetTime(value * state->GetLength());
}

// float AnimationState.speed { get } -> speed
float AnimationState_get_speed(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? state->GetSpeed() : 0.0f;
}

// AnimationState.speed { set } -> AnimationState::SetSpeed
void AnimationState_set_speed(MonoObject* self, float value)
{
    if (AnimationState* state = State(self))
        state->SetSpeed(value);
}

// WrapMode AnimationState.wrapMode { get } -> wrapMode
int AnimationState_get_wrapMode(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? state->GetWrapMode() : 0;
}

// AnimationState.wrapMode { set } -> AnimationState::SetWrapMode
void AnimationState_set_wrapMode(MonoObject* self, int value)
{
    if (AnimationState* state = State(self))
        state->SetWrapMode(value);
}

// float AnimationState.length { get } -> the clip's stop time
float AnimationState_get_length(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? state->GetLength() : 0.0f;
}

// AnimationState.layer { set } -> layer, and the component re-sorts its states
void AnimationState_set_layer(MonoObject* self, int value)
{
    if (AnimationState* state = State(self))
    {
        state->SetLayer(value);
        state->SetDirty(AnimationState::kRebuildStateOrder);
    }
}

// AnimationState.blendMode { set } -> blendMode
void AnimationState_set_blendMode(MonoObject* self, int value)
{
    if (AnimationState* state = State(self))
        state->SetBlendMode(value);
}

// string AnimationState.name { get } -> name
MonoString* AnimationState_get_name(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? ScriptingStringResult(state->GetName()) : nullptr;
}

// AnimationClip AnimationState.clip { get } -> the clip, null once destroyed
MonoObject* AnimationState_get_clip(MonoObject* self)
{
    AnimationState* state = State(self);
    return state != nullptr ? ScriptingObjectResult(state->GetClip()) : nullptr;
}

// ---- AnimationClip

// float AnimationClip.length { get } -> the end of AnimationClip::GetRange
float AnimationClip_get_length(MonoObject* self)
{
    AnimationClip* clip = ScriptingSelf<AnimationClip>(self);
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}
}

void RegisterAnimationBindings(InternalCallList& calls)
{
    calls.Add<&Animation_INTERNAL_CALL_Stop>("VeltaEngine.Animation::INTERNAL_CALL_Stop");
    calls.Add<&Animation_Internal_StopByName>("VeltaEngine.Animation::Internal_StopByName");
    calls.Add<&Animation_INTERNAL_CALL_Sample>("VeltaEngine.Animation::INTERNAL_CALL_Sample");
    calls.Add<&Animation_get_isPlaying>("VeltaEngine.Animation::get_isPlaying");
    calls.Add<&Animation_IsPlaying>("VeltaEngine.Animation::IsPlaying");
    calls.Add<&Animation_Play>("VeltaEngine.Animation::Play");
    calls.Add<&Animation_PlayDefaultAnimation>("VeltaEngine.Animation::PlayDefaultAnimation");
    calls.Add<&Animation_CrossFade>("VeltaEngine.Animation::CrossFade");
    calls.Add<&Animation_PlayQueued>("VeltaEngine.Animation::PlayQueued");
    calls.Add<&Animation_CrossFadeQueued>("VeltaEngine.Animation::CrossFadeQueued");
    calls.Add<&Animation_GetState>("VeltaEngine.Animation::GetState");
    calls.Add<&Animation_GetStateCount>("VeltaEngine.Animation::GetStateCount");
    calls.Add<&Animation_GetStateAtIndex>("VeltaEngine.Animation::GetStateAtIndex");

    calls.Add<&AnimationState_get_time>("VeltaEngine.AnimationState::get_time");
    calls.Add<&AnimationState_set_time>("VeltaEngine.AnimationState::set_time");
    calls.Add<&AnimationState_get_normalizedTime>("VeltaEngine.AnimationState::get_normalizedTime");
    calls.Add<&AnimationState_set_normalizedTime>("VeltaEngine.AnimationState::set_normalizedTime");
    calls.Add<&AnimationState_get_speed>("VeltaEngine.AnimationState::get_speed");
    calls.Add<&AnimationState_set_speed>("VeltaEngine.AnimationState::set_speed");
    calls.Add<&AnimationState_get_wrapMode>("VeltaEngine.AnimationState::get_wrapMode");
    calls.Add<&AnimationState_set_wrapMode>("VeltaEngine.AnimationState::set_wrapMode");
    calls.Add<&AnimationState_get_length>("VeltaEngine.AnimationState::get_length");
    calls.Add<&AnimationState_set_layer>("VeltaEngine.AnimationState::set_layer");
    calls.Add<&AnimationState_set_blendMode>("VeltaEngine.AnimationState::set_blendMode");
    calls.Add<&AnimationState_get_name>("VeltaEngine.AnimationState::get_name");
    calls.Add<&AnimationState_get_clip>("VeltaEngine.AnimationState::get_clip");

    calls.Add<&AnimationClip_get_length>("VeltaEngine.AnimationClip::get_length");
}
