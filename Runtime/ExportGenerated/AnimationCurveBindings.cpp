// Internal calls of VeltaEngine.AnimationCurve. The managed curve owns its native curve: Init
// (from both constructors) makes it, the finaliser's Cleanup frees it, every other call works on
// it through the address in the object's first field. Keys cross as raw copies: the managed
// Keyframe and the native key share their layout. A bad key index raises
// System.IndexOutOfRangeException and changes nothing.
#include <algorithm>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
AnimationCurve*& CurveField(MonoObject* self) { return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2); }

// Both managed constructors call Init, so the field is set for every other call.
AnimationCurve& Curve(MonoObject* self) { return *CurveField(self); }

bool CheckIndex(const AnimationCurve& curve, int index)
{
    if (index >= 0 && index < curve.GetKeyCount())
        return true;
    ScheduleOutOfRangeException("%s", "");
    return false;
}

void AssignKeys(AnimationCurve& curve, MonoArray* keys)
{
    const uintptr_t count = keys != nullptr ? GetScriptingArraySize(keys) : 0;
    const Keyframe* first = count != 0 ? ScriptingArrayElements<Keyframe>(keys) : nullptr;
    curve.Assign(first, first + count);
    curve.InvalidateCache();
    AnimationCurve::KeyframeContainer& array = curve.GetArray();
    std::stable_sort(array.begin(), array.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.InvalidateCache();
}

// void AnimationCurve.Init(Keyframe[] keys) -> a new curve (no keys, clamp), then SetKeys
void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    AnimationCurve* curve = VELTA_NEW(AnimationCurve, kMemAnimation)();
    CurveField(self) = curve;
    if (keys != nullptr)
        AssignKeys(*curve, keys);
}

// void AnimationCurve.Cleanup() -> frees the native curve
void AnimationCurve_Cleanup(MonoObject* self)
{
    AnimationCurve*& curve = CurveField(self);
    if (curve != nullptr)
        VELTA_DELETE(curve, kMemAnimation);
    curve = nullptr;
}

// void AnimationCurve.SetKeys(Keyframe[] keys) -> AnimationCurve::Assign, sorted by time
void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys) { AssignKeys(Curve(self), keys); }

// Keyframe[] AnimationCurve.GetKeys() -> a copy of the keys (empty, never null)
MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    const AnimationCurve& curve = Curve(self);
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    return CreateScriptingValueArray(common != nullptr ? common->keyframe : nullptr, curve.GetArray().data(), (uintptr_t)curve.GetKeyCount());
}

// int AnimationCurve.length { get } -> the number of keys
int AnimationCurve_get_length(MonoObject* self) { return Curve(self).GetKeyCount(); }

// void AnimationCurve.GetKey_Internal(out Keyframe key, AnimationCurve self, int index) -> a copy of the key
void AnimationCurve_GetKey_Internal(Keyframe* result, MonoObject* self, int index)
{
    const AnimationCurve& curve = Curve(self);
    if (CheckIndex(curve, index))
        WriteScriptingValueResult(result, curve.GetKey(index));
}

// int AnimationCurve.INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key) -> AnimationCurve::MoveKey
int AnimationCurve_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const Keyframe* key)
{
    AnimationCurve& curve = Curve(self);
    if (!CheckIndex(curve, index))
        return 0;
    return curve.MoveKey(index, ScriptingValueArgument(key));
}

// int AnimationCurve.INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key) -> AnimationCurve::AddKey
int AnimationCurve_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Keyframe* key) { return Curve(self).AddKey(ScriptingValueArgument(key)); }

// int AnimationCurve.AddKey(float time, float value) -> AnimationCurve::AddKey(time, value)
int AnimationCurve_AddKey(MonoObject* self, float time, float value) { return Curve(self).AddKey(time, value); }

// void AnimationCurve.RemoveKey(int index) -> AnimationCurve::RemoveKey
void AnimationCurve_RemoveKey(MonoObject* self, int index)
{
    AnimationCurve& curve = Curve(self);
    if (CheckIndex(curve, index))
        curve.RemoveKey(index, index + 1);
}

// void AnimationCurve.SmoothTangents(int index, float weight) -> AnimationCurve::SmoothTangents
void AnimationCurve_SmoothTangents(MonoObject* self, int index, float weight)
{
    AnimationCurve& curve = Curve(self);
    if (CheckIndex(curve, index))
        curve.SmoothTangents(index, weight);
}

// float AnimationCurve.Evaluate(float time) -> AnimationCurve::Evaluate
float AnimationCurve_Evaluate(MonoObject* self, float time) { return Curve(self).Evaluate(time); }

// WrapMode AnimationCurve.preWrapMode { get } -> AnimationCurve::GetPreInfinity
int AnimationCurve_get_preWrapMode(MonoObject* self) { return Curve(self).GetPreInfinity(); }
// AnimationCurve.preWrapMode { set } -> AnimationCurve::SetPreInfinity
void AnimationCurve_set_preWrapMode(MonoObject* self, int mode) { Curve(self).SetPreInfinity(mode); }
// WrapMode AnimationCurve.postWrapMode { get } -> AnimationCurve::GetPostInfinity
int AnimationCurve_get_postWrapMode(MonoObject* self) { return Curve(self).GetPostInfinity(); }
// AnimationCurve.postWrapMode { set } -> AnimationCurve::SetPostInfinity
void AnimationCurve_set_postWrapMode(MonoObject* self, int mode) { Curve(self).SetPostInfinity(mode); }
}

void RegisterAnimationCurveBindings(InternalCallList& calls)
{
    calls.Add<&AnimationCurve_Init>("VeltaEngine.AnimationCurve::Init");
    calls.Add<&AnimationCurve_Cleanup>("VeltaEngine.AnimationCurve::Cleanup");
    calls.Add<&AnimationCurve_SetKeys>("VeltaEngine.AnimationCurve::SetKeys");
    calls.Add<&AnimationCurve_GetKeys>("VeltaEngine.AnimationCurve::GetKeys");
    calls.Add<&AnimationCurve_get_length>("VeltaEngine.AnimationCurve::get_length");
    calls.Add<&AnimationCurve_GetKey_Internal>("VeltaEngine.AnimationCurve::GetKey_Internal");
    calls.Add<&AnimationCurve_INTERNAL_CALL_MoveKey>("VeltaEngine.AnimationCurve::INTERNAL_CALL_MoveKey");
    calls.Add<&AnimationCurve_INTERNAL_CALL_AddKey_Internal>("VeltaEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal");
    calls.Add<&AnimationCurve_AddKey>("VeltaEngine.AnimationCurve::AddKey");
    calls.Add<&AnimationCurve_RemoveKey>("VeltaEngine.AnimationCurve::RemoveKey");
    calls.Add<&AnimationCurve_SmoothTangents>("VeltaEngine.AnimationCurve::SmoothTangents");
    calls.Add<&AnimationCurve_Evaluate>("VeltaEngine.AnimationCurve::Evaluate");
    calls.Add<&AnimationCurve_get_preWrapMode>("VeltaEngine.AnimationCurve::get_preWrapMode");
    calls.Add<&AnimationCurve_set_preWrapMode>("VeltaEngine.AnimationCurve::set_preWrapMode");
    calls.Add<&AnimationCurve_get_postWrapMode>("VeltaEngine.AnimationCurve::get_postWrapMode");
    calls.Add<&AnimationCurve_set_postWrapMode>("VeltaEngine.AnimationCurve::set_postWrapMode");
}
