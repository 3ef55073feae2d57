// The component's playback side: its states, plays, cross-fades, the queue, stops and the update
// the manager drives. Culling is in AnimationCulling.cpp, binding and sampling in
// AnimationBinding.cpp and AnimationSampling.cpp.
//
// Script code runs from animation events inside UpdateAnimation and may add states (queued
// clones are appended), mark them for deletion, disable or destroy this component. So the update
// walks the states by index, deletes states only in its outermost run, and checks the guard the
// destructor raises after every call that can reach script code.
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <limits>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const int kVersion = 3;
const TransferMetaFlags kSimpleEditorFlags = (TransferMetaFlags)2048;
// A state at or below this weight does not by itself cause a sample in UpdateAnimation or Sample.
const float kWeightEpsilon = 0.0001f;
// Fades of this length or shorter are applied at once by CrossFade, which is how Play, passing 0,
// switches without a blend.
const float kInstantFadeLength = 0.001f;
const char* const kCloneSuffix = " - Queued Clone";


// Without a time manager the clock reads 0, so states can still be created.
double CurrentAnimationTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void ReportNotFound(const std::string& name, const Animation& animation)
{
    ErrorStringObject(Format("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
                             "with the name '%s' or call this function only for existing animations.",
                             name.c_str(), name.c_str()),
                      animation.GetInstanceID());
}

void ReportNotAttached(const AnimationState& state, const Animation& animation)
{
    ErrorStringObject(Format("The animation state %s could not be played because it is not attached to the animation component!\nYou have "
                             "to provide an animation state that is attached to the same animation component.",
                             state.GetName().c_str()),
                      animation.GetInstanceID());
}

// Remaining play time of an enabled state for the queue.
float RemainingTime(const AnimationState& state)
{
    // The result goes negative once the time has passed the length; UpdateQueuedAnimations takes
    // the maximum with 0, so such a state holds nothing back.
    if (state.GetWrapMode() == kWrapModeDefault || state.GetWrapMode() == kWrapModeOnce)
        return state.GetLength() - (float)state.GetTime();
    // The other wrap modes have no end to wait for, so a queued play stays behind such a state
    // until it is disabled.
    return std::numeric_limits<float>::infinity();
}
}


Animation::Animation(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_ManagerNode(this), m_ClipBounds(AABB::zero), m_UserAABB(AABB::zero)
{
}

Animation::~Animation()
{
    // The guard points at a local of the running UpdateAnimation or Sample, not at a member, so
    // that call can still read it after this object is gone.
    if (m_DestroyedGuard != nullptr)
        *m_DestroyedGuard = true;
    ClearCullingRenderers();
    for (AnimationState* state : m_States)
        VELTA_DELETE(state, kMemAnimation);
    // Queue entries point at states m_States owned, clones included, so the queue is only cleared
    // and deletes nothing itself.
    m_States.clear();
    m_Queue.clear();
    ClearBindings();
    DestroyBindings();
    if (m_InSceneCulling)
        GetAnimationCullingInterface().RemoveFromSceneCulling(*this);
    m_ManagerNode.RemoveFromList();
}

// Only settings are stored. States, queue and visibility belong to the running component, and
// BuildAnimationStates makes the states again from m_Animations. The order of the calls and the
// name strings form the data layout, so a change to either affects how existing data is read.
template<class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Animation, "m_Animation", kSimpleEditorFlags);
    transfer.Transfer(m_Animations, "m_Animations", kSimpleEditorFlags);
    transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kSimpleEditorFlags);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.TransferWithTypeString(m_CullingType, "m_CullingType", "int");
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)
INSTANTIATE_TEMPLATE_TRANSFER(Animation)

// ---- States

void Animation::BuildAnimationStates()
{
    // States are built once, on first need. A later change to m_Animations has no effect here
    // while any state exists.
    if (!m_States.empty() || m_Animations.empty())
        return;
    m_States.reserve(m_Animations.size());
    const double time = CurrentAnimationTime();
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = entry;
        if (clip == nullptr)
            continue;
        AnimationState* state = VELTA_NEW(AnimationState, kMemAnimation)();
        // A clip's own non-zero wrap mode wins; with 0 the state takes the component's mode.
        state->Init(clip->GetName(), clip, time, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
        m_States.push_back(state);
    }
    if (m_CullingType == kCulling_BasedOnRenderers)
        SetupRendererCulling();
    m_DirtyFlags |= kBindingsDirty;
    // AddToManager refuses a playing component without states, so it has to run again now that
    // there may be some.
    AddToManager();
}

AnimationState* Animation::GetState(const std::string& name)
{
    // Lookup is what triggers the lazy build, so a play by name works before anything else has
    // touched the states. With duplicate names the first in list order is returned.
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateWithClip(AnimationClip* clip)
{
    // Clones use the same clip as their original but are appended behind it, so the search meets
    // the original first.
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

bool Animation::HasState(AnimationState* state) const { return std::find(m_States.begin(), m_States.end(), state) != m_States.end(); }

// Makes a separate state for a queued play, so the original can keep running at its own time and
// weight. m_States owns the clone. The result is null when the given state does not belong to this
// component.
AnimationState* Animation::CloneAnimationState(AnimationState& state)
{
    BuildAnimationStates();
    if (!HasState(&state))
        return nullptr;
    AnimationState* clone = VELTA_NEW(AnimationState, kMemAnimation)();
    clone->Init(state.GetName() + kCloneSuffix, state.GetClip(), CurrentAnimationTime(), state.GetWrapMode(), true);
    // A clone of "Walk" is named "Walk - Queued Clone"; the parent name lets Stop and IsPlaying
    // find it when asked for "Walk".
    clone->SetParentName(state.GetName());
    clone->SetLayer(state.GetLayer());
    clone->ShareCurves(state);
    m_States.push_back(clone);
    m_DirtyFlags |= kLayersDirty;
    return clone;
}

// ---- Playing

void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool clearQueued)
{
    // kStopAll is 4 and is tested as a bit, so modes 0 and 1 both limit the fade to the target's
    // layer.
    const bool allLayers = (playMode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (state->GetLayer() != target.GetLayer() && !allLayers)
            continue;
        if (state == &target)
        {
            found = true;
            state->SetEnabled(true);
            // The target's weight goes to 1 while the other states in scope go to 0 over the same
            // length; at an instant length the others are stopped outright.
            if (fadeLength > kInstantFadeLength)
                state->SetupFade(1, fadeLength, false);
            else
                state->SetWeightImmediate(1, false);
            state->SetAutoFadeOutLength(fadeLength);
        }
        else if (fadeLength > kInstantFadeLength)
            state->SetupFade(0, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeight(0);
        }
    }
    // UpdateQueuedAnimations passes false here, because clearing would throw away the entries
    // still waiting behind the one it starts.
    if (clearQueued)
    {
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* queued = m_Queue[i].state;
            if (!allLayers && queued->GetLayer() != target.GetLayer())
            {
                i++;
                continue;
            }
            queued->Stop();
            queued->SetAutoCleanup();
            // The clone is only marked. It stays in m_States until an outermost UpdateAnimation
            // reaches it, since an update may be walking the list right now.
            queued->SetDeletePending();
            m_Queue.erase(m_Queue.begin() + (ptrdiff_t)i);
        }
    }
    if (!found)
        ReportNotAttached(target, *this);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode, true);
    else
        ReportNotFound(name, *this);
}

void Animation::Play(AnimationState& state, int playMode)
{
    // The deprecated mode becomes a queued play without a fade that waits for the state's own
    // layer.
    if (playMode == kPlayQueuedDeprecated)
        QueueCrossFade(state, 0, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0, playMode, true);
}

bool Animation::Play(const std::string& name, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name, *this);
        return false;
    }
    Play(*state, playMode);
    return true;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimationState(state);
    if (clone == nullptr)
    {
        ReportNotAttached(state, *this);
        return nullptr;
    }
    clone->SetAutoCleanup();
    // The clone is not in the queue yet, so the clearing inside CrossFade drops older entries but
    // cannot hit the clone being started.
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name, *this);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

bool Animation::PlayDefault(int playMode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    // The default is matched by clip, not by name, so the clip must also be in m_Animations to
    // have a state.
    if (AnimationState* state = GetStateWithClip(clip))
    {
        Play(*state, playMode);
        return true;
    }
    LogReportString("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
    return false;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // Emptying the queue keeps waiting clones from starting, and the mark lets the next outermost
    // update delete them.
    for (QueuedAnimation& entry : m_Queue)
        entry.state->SetDeletePending();
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_States)
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            state->Stop();
    for (size_t i = 0; i < m_Queue.size();)
    {
        // Queue entries hold clones, so the requested name is compared with the parent name.
        if (m_Queue[i].state->GetParentName() == name)
        {
            m_Queue[i].state->SetDeletePending();
            m_Queue.erase(m_Queue.begin() + (ptrdiff_t)i);
        }
        else
            i++;
    }
}

bool Animation::IsPlaying()
{
    // This does not build the states, so the answer is false until something else has built them.
    for (AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    for (AnimationState* state : m_States)
        if (state->GetEnabled() && (state->GetName() == name || (state->IsClone() && state->GetParentName() == name)))
            return true;
    return false;
}

// ---- Updating

void Animation::UpdateQueuedAnimations(bool& needsSample)
{
    for (size_t i = 0; i < m_Queue.size();)
    {
        // The entry is copied because the erase below would invalidate a reference into the queue
        // before CrossFade uses it.
        const QueuedAnimation entry = m_Queue[i];
        float longest = 0;
        for (AnimationState* state : m_States)
            if (state->GetEnabled() && (entry.mode == kStopAll || state->GetLayer() == entry.state->GetLayer()))
                longest = std::max(longest, RemainingTime(*state));
        // An entry starts once its fade covers the longest remaining time, so both end together.
        // With length 2 and time 1.5, 0.5 remains: a fade of 0.25 waits, one of 0.5 starts now.
        // When nothing in scope plays, the longest time is 0 and even a fade of 0 starts.
        if (entry.fadeTime < longest)
        {
            i++;
            continue;
        }
        m_Queue.erase(m_Queue.begin() + (ptrdiff_t)i);
        // CrossFade enables the clone, so its remaining time already counts for the next entry
        // examined in this loop.
        CrossFade(*entry.state, entry.fadeTime, entry.mode, false);
        needsSample = true;
    }
}

void Animation::DestroyDeletePendingState(size_t index)
{
    AnimationState* state = m_States[index];
    m_States.erase(m_States.begin() + (ptrdiff_t)index);
    // Entries pointing at the state must go before it is deleted, or the queue would keep a
    // dangling pointer.
    for (size_t i = 0; i < m_Queue.size();)
        if (m_Queue[i].state == state)
            m_Queue.erase(m_Queue.begin() + (ptrdiff_t)i);
        else
            i++;
    VELTA_DELETE(state, kMemAnimation);
    m_DirtyFlags |= kLayersDirty;
    ResetActiveStateCache();
}

void Animation::UpdateAnimation(double time)
{
    bool destroyed = false;
    bool* outer = m_DestroyedGuard;
    // Each run installs its own flag and remembers the previous one. The destructor raises only
    // the innermost flag, and each run passes it outward before returning, so nested runs all
    // learn of it.
    m_DestroyedGuard = &destroyed;
    m_UpdateDepth++;

    std::vector<AnimationState*> stopped;
    bool needsSample = false;
    // The size is read again on each pass, so states appended by event handlers are updated in
    // this same run. Appending may move the vector's storage but not the states, so the pointer
    // held here stays valid.
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled())
        {
            const bool stoppedNow = state->UpdateAnimationState(time, *this);
            if (destroyed)
            {
                if (outer != nullptr)
                    *outer = true;
                // No member may be touched from here on, so the depth and the guard are
                // deliberately not restored.
                return;
            }
            // Event handlers may have removed nothing before this index, only appended.
            if (stoppedNow && !state->IsDeletePending())
                stopped.push_back(state);
        }
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kWeightEpsilon)
            needsSample = true;
        m_DirtyFlags |= state->GetDirtyMask();
        state->ClearDirtyMask();
        // A nested run must not delete: it would shift the indices of the outer run and could free
        // states that run still holds in its stopped list.
        if (state->IsDeletePending() && m_UpdateDepth == 1)
        {
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            DestroyDeletePendingState(i);
            // The index stays put because the erase moved the next state into this slot. Deleting
            // B at index 1 of A, B, C leaves C at index 1.
            continue;
        }
        i++;
    }

    // The queue runs after the states have advanced, so remaining times are those of this update,
    // and a play started here is sampled below in the same call.
    UpdateQueuedAnimations(needsSample);

    // States that ended in this update get one last sample, bracketed by BeginStopSample and
    // EndStopSample. It is taken whether or not needsSample is set, and playing states need no
    // second one.
    if (!stopped.empty())
    {
        for (AnimationState* state : stopped)
            state->BeginStopSample();
        SampleInternal();
        if (destroyed)
        {
            if (outer != nullptr)
                *outer = true;
            return;
        }
        for (AnimationState* state : stopped)
            if (HasState(state))
                state->EndStopSample();
    }
    else if (needsSample)
        SampleInternal();
    if (destroyed)
    {
        if (outer != nullptr)
            *outer = true;
        return;
    }
    m_UpdateDepth--;
    m_DestroyedGuard = outer;
}

void Animation::Sample()
{
    bool needsSample = false;
    for (AnimationState* state : m_States)
    {
        // Masks of disabled states are gathered too, before the early return, so a change is
        // remembered for a later sample.
        m_DirtyFlags |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > kWeightEpsilon)
            needsSample = true;
    }
    if (!needsSample)
        return;
    bool destroyed = false;
    bool* outer = m_DestroyedGuard;
    // Sampling here needs the same guard as UpdateAnimation, chained to an outer run if one is
    // active.
    m_DestroyedGuard = &destroyed;
    SampleInternal();
    if (destroyed)
    {
        if (outer != nullptr)
            *outer = true;
        return;
    }
    m_DestroyedGuard = outer;
}

// ---- Life cycle and managers

void Animation::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Old registrations are dropped first because the culling type may have changed since they
    // were made; afterwards at most one kind is set up.
    ClearCullingRenderers();
    if (m_InSceneCulling)
    {
        GetAnimationCullingInterface().RemoveFromSceneCulling(*this);
        m_InSceneCulling = false;
    }
    if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
    {
        if (m_CullingType == kCulling_BasedOnClipBounds)
            RecomputeClipBounds();
        GetAnimationCullingInterface().AddToSceneCulling(*this);
        m_InSceneCulling = true;
    }
    else if (m_CullingType == kCulling_BasedOnRenderers && !m_States.empty())
        SetupRendererCulling();

    const int playModes = kAwakeFromLoadOnMainThread | kAwakeFromDataCopy | kAwakeFromActivation;
    if (m_PlayAutomatically && (mode & playModes) != 0 && IsGameObjectActive() && IsWorldPlaying())
        PlayDefault(kStopAll);
}

void Animation::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // This operation leaves the states, the queue and the bindings as they are.
    if (operation == kDeprecatedDeactivateToggleForLevelLoad)
        return;
    Stop();
    ClearBindings();
}

void Animation::AddToManager()
{
    // Unlinking first makes the call repeatable: it rechecks the conditions and leaves the
    // component out of the list when they no longer hold.
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManagerPtr();
    if (manager == nullptr)
        return;
    if (IsWorldPlaying())
    {
        // During play an unseen component is left out of the updates unless its culling type is
        // kCulling_AlwaysAnimate.
        if (GetEnabled() && (m_Visible || m_CullingType == kCulling_AlwaysAnimate) && IsGameObjectActive() && !m_States.empty())
            manager->AddAnimation(m_ManagerNode, m_AnimatePhysics);
    }
    else if (IsGameObjectActive())
        manager->AddAnimation(m_ManagerNode, false);
}

void Animation::RemoveFromManager() { m_ManagerNode.RemoveFromList(); }
