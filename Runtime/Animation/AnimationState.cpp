// A state's time is kept in double and mapped into the clip range as a float for sampling. The
// event walk is the delicate part: handlers run script code that may move the state's time,
// reverse or stop it, or destroy its clip or its component. After every event the walk
// re-reads time, speed and clip, and it never touches the state again once its destructor ran
// (the destructor raises the flag of the walk in progress).
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>
#include <cstring>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Stands for "no end" in m_StopTime: no finite time gets past it in the direction of play.
const float kInfinity = std::numeric_limits<float>::infinity();
// Fades of this length or shorter switch at once.
const float kInstantFadeLength = 0.001f;
// Multiplies the weight still to go: a change of 0.5 gives a speed of 50000 per second, so a step
// of 0.016 s overshoots the target and UpdateFadingStep sets the weight to the target itself.
const float kInstantFadeSpeed = 100000.0f;
const float kSameTargetEpsilon = 1e-4f;

double RepeatDouble(double t, double length) { return t - length * std::floor(t / length); }

// The number of the ping-pong period holding t; below the start it rounds down. A time far
// outside what an int counts (or not a number) stays within the int's range: only the period's
// parity is used.
int PeriodNumber(double t, float start, float length)
{
    const double x = (t - start) / length;
    // The test is negated so that NaN, which fails both comparisons, also returns here and never
    // reaches the casts below, which are undefined for values an int cannot hold.
    if (!(x > -2147483647.0 && x < 2147483647.0))
        return 0;
    // A cast cuts towards zero, so the value is first moved down by almost one: -0.25 becomes
    // about -1.25 and gives -1, while exactly -1 becomes about -2 but not quite, and stays -1.
    if (x < 0)
        return (int)(x - 0.99999994);
    return (int)x;
}

double CurrentAnimationTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
}

// The list node carries this state, which is how OnClipModified gets from the clip's list back to
// its states.
AnimationState::AnimationState() : m_ClipUserNode(this) {}

AnimationState::~AnimationState()
{
    // Tells a walk further up the call stack that its state is gone. The flag lives on that walk's
    // stack, so it can still be read after this object is freed.
    if (m_DestroyedDuringWalk != nullptr)
        *m_DestroyedDuringWalk = true;
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    // Leaves the clip's list, so that a later OnClipModified does not reach a dead state.
    m_ClipUserNode.RemoveFromList();
    ReleaseCurves();
    ReleaseTrackedWrapper(m_ScriptHandle);
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    // Plain assignment also clears the cursor bits, which share this field; the cursor gets its
    // starting state below.
    m_Flags2 = isClone ? kIsClone : 0;
    m_Clip = clip;
    m_Flags &= ~kClipHasEvents;
    if (clip != nullptr)
    {
        m_ClipRange = clip->GetRange();
        clip->GetAnimationStates().PushBack(m_ClipUserNode);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kClipHasEvents;
    }
    m_EventIndex = -1;
    SetCursorState(kCursorSeek);
    m_Time = 0;
    m_BlendMode = kBlend;
    m_Layer = 0;
    m_LastGlobalTime = globalTime;
    m_Speed = m_SyncedSpeed = 1;
    // Drops enabled, fading, cleanup and delete marks from an earlier use. Curve ownership must
    // survive, or ReleaseCurves would not free the array; the events bit was set just above.
    m_Flags &= (kOwnsCurves | kClipHasEvents);
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    // Needs the speed and the clip range in place, since it also derives the stop time from them.
    SetWrapMode(wrapMode);
    SetTime(0);
    m_DirtyMask = kRebuildBindings | kRebuildStateOrder;
}

float AnimationState::WrapTime(float t, std::pair<float, float> range, int wrapMode)
{
    const float start = range.first, stop = range.second, length = stop - start;
    // The range is half open: the stop itself goes on to the switch. With a range of 0 to 2 the
    // clamping modes turn 2 and 2.5 into 2, and -1 into 0, while the default case hands an outside
    // time back unchanged.
    if (t >= start && t < stop)
        return t;
    switch (wrapMode)
    {
    case kWrapModeLoop: return start + Repeat(t - start, length);
    case kWrapModeOnce:
    case kWrapModeClampForever: return t >= stop ? stop : start;
    case kWrapModePingPong: return start + PingPong(t - start, length);
    default: return t;
    }
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_ClipRange, m_WrapMode);
    // The event index no longer fits the new time, so the next walk searches for it. Inside a
    // handler this mark is also how the running FireEvents learns that the time was moved.
    SetCursorState(kCursorSeek);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime((float)m_Time, m_ClipRange, m_WrapMode);
    UpdateStopTime();
}

void AnimationState::UpdateStopTime()
{
    // Modes above kWrapModeOnce run without end. The others stop at the end of the range that lies
    // ahead: the second bound when playing forward, the first when playing backward.
    if (m_WrapMode > kWrapModeOnce)
        m_StopTime = m_Speed >= 0 ? kInfinity : -kInfinity;
    else
        m_StopTime = m_Speed >= 0 ? m_ClipRange.second : m_ClipRange.first;
}

void AnimationState::SetSpeed(float speed)
{
    if (GetCursorState() != kCursorHeld)
    {
        // The index points to the next event in the old direction; after a reversal it has to be
        // searched again.
        if (Sign(m_Speed) != Sign(speed))
            SetCursorState(kCursorSeek);
    }
    else if (speed != 0)
    {
        float direction = Sign(speed);
        if (m_WrapMode == kWrapModePingPong)
        {
            const float length = m_ClipRange.second - m_ClipRange.first;
            // In an odd ping-pong period the clip time runs against the sign of the speed, so the
            // event that comes next lies on the other side.
            if (PeriodNumber(m_Time, m_ClipRange.first, length) & 1)
                direction = -direction;
        }
        SetCursorState(kCursorValid);
        // A held cursor rests on an event that has already fired. Stepping past it keeps that
        // event from firing a second time when the state moves again.
        m_EventIndex += direction < 1 ? -1 : 1;
    }
    m_Speed = m_SyncedSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Without this the first update would count the whole pause as elapsed time: disabled at 10
    // and enabled at 25 would jump 15 seconds. A state that is already enabled keeps its clock, so
    // no time is lost.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = CurrentAnimationTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    // Has to be read before the enabled bit is cleared: only a state that was running is marked
    // for deletion.
    if (GetEnabled() && GetAutoCleanup())
        m_Flags |= kDeletePending;
    m_Flags &= ~kEnabled;
    SetTime(0);
    m_Flags &= ~(kFading | kStopWhenFaded);
}

void AnimationState::SetupFade(float targetWeight, float length, bool stopWhenFaded)
{
    // Weight 0.25 to 1 over 0.5 s gives 0.75 / 0.5 = 1.5 per second.
    const float speed = length > kInstantFadeLength ? (targetWeight - m_Weight) / length : (targetWeight - m_Weight) * kInstantFadeSpeed;
    // A repeated request for the same target must not slow the fade under way. Asked in every
    // frame for 1 over 0.5 s, the speed would shrink with the remaining distance, from 2 at weight
    // 0 to 1 at weight 0.5, and the fade would drag on.
    const bool keep = IsFading() && std::fabs(targetWeight - m_TargetWeight) < kSameTargetEpsilon && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keep)
        m_FadeSpeed = speed;
    m_TargetWeight = targetWeight;
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    m_Flags &= ~kAutoFadeOutStarted;
    // A weight already at its target gives speed 0, and UpdateFadingStep would never see it pass
    // the target. The large speed makes the next step overshoot, so the fade ends and a requested
    // stop takes place.
    if (std::fabs(m_FadeSpeed) < kSameTargetEpsilon)
        m_FadeSpeed = kInstantFadeSpeed;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
    else
        m_Flags &= ~kStopWhenFaded;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
}

// Moves the weight and ends the fade once it has passed the target, or at once when forced. True
// only when the end of the fade also stopped the state.
bool AnimationState::UpdateFadingStep(float deltaTime, bool force)
{
    m_Weight += deltaTime * m_FadeSpeed;
    const bool done = force || (m_FadeSpeed > 0 && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0 && m_Weight < m_TargetWeight);
    if (!done)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kAutoFadeOutStarted);
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Stop sets the wrapped time back to the start, so the time for the last sample is saved
    // first; BeginStopSample swaps it in.
    m_StopSampleTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool result = false;
    if ((m_Flags & kAutoFadeOutStarted) == 0 && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // How far the time has gone into the fade-out zone before the stop. Stop 2, fade length
        // 0.5 and time 1.6 give 1.6 - 1.5 = 0.1; backward with stop 0 and time 0.4 it is 0.5 - 0.4
        // = 0.1.
        const double over = m_Speed >= 0 ? m_Time - ((double)m_StopTime - (double)m_FadeOutLength)
                                         : ((double)m_StopTime + (double)m_FadeOutLength) - m_Time;
        if ((float)over > 0)
        {
            SetupFade(0, m_FadeOutLength, true);
            // Set after SetupFade, which clears this bit. It keeps later updates from starting the
            // fade-out again while it runs.
            m_Flags |= kAutoFadeOutStarted;
            result = UpdateFadingStep((float)over, m_FadeOutLength == 0);
        }
    }
    // A fade that the step above has finished is no longer fading, so its result is returned below
    // instead.
    if (IsFading())
        return UpdateFadingStep(deltaTime, false);
    return result;
}

// Fires the events from the cursor up to and including endTime, which is in clip time. An event's
// clip time maps back to state time as timeBase plus (mirrored: minus) its distance from origin.
// True means the walk got to its end undisturbed and the caller may start the next leg; false
// means a handler moved, reversed, stopped or destroyed something.
bool AnimationState::FireEvents(float endTime, bool forward, double timeBase, float origin, bool mirrored, Animation& animation)
{
    bool destroyed = false;
    // Walks nest: AdvanceTime has its own flag, and each level keeps the pointer it replaced so
    // that it can restore it or pass the news of a destruction outwards.
    bool* outer = m_DestroyedDuringWalk;
    m_DestroyedDuringWalk = &destroyed;
    // Every exit but the one after destruction hands the guard back.
    auto leave = [&](bool result) {
        m_DestroyedDuringWalk = outer;
        return result;
    };

    if (m_Clip == nullptr)
        return leave(true);
    // Takes the nearest event at or beyond the wrapped time in the walking direction, which relies
    // on events sorted by time. With events at 0.2, 0.5 and 0.9 and time 0.5 both directions find
    // index 1; when none is left, the index lies outside the list and the loop below does not run.
    if (GetCursorState() == kCursorSeek)
    {
        const int count = (int)m_Clip->GetEventCount();
        const AnimationClip::Events& events = m_Clip->GetEvents();
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; i++)
                if (events[(size_t)i].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; i--)
                if (events[(size_t)i].time <= m_WrappedTime)
                    found = i;
        }
        m_EventIndex = found >= 0 ? found : (forward ? count : -1);
        SetCursorState(found >= 0 ? kCursorValid : kCursorNoEventLeft);
    }

    const float speedAtEntry = m_SyncedSpeed;
    const float wrappedAtEntry = m_WrappedTime;
    // The event list is read again at every step: a handler may destroy or reload the clip.
    while (m_Clip != nullptr && m_EventIndex >= 0 && m_EventIndex < (int)m_Clip->GetEventCount())
    {
        const float eventTime = m_Clip->GetEvents()[(size_t)m_EventIndex].time;
        // An event exactly at endTime still fires. One beyond it keeps the index, so the next walk
        // begins with it.
        if (forward ? eventTime > endTime : eventTime < endTime)
            return leave(true);
        // The handler gets a copy, so that the clip may go away during the call.
        AnimationEvent event = m_Clip->GetEvents()[(size_t)m_EventIndex];
        FireEvent(event, this, animation);
        if (destroyed)
        {
            // The members are gone: only locals and the outer flag may be touched, so leave, which
            // writes a member, is not used here.
            if (outer != nullptr)
                *outer = true;
            return false;
        }
        if (m_Clip == nullptr)
            return leave(false);
        if (GetCursorState() == kCursorSeek)
        {
            // With the same direction, or another wrapped time, the handler has set the time: its
            // value stands and the next walk searches anew.
            if (Sign(m_SyncedSpeed) == Sign(speedAtEntry) || m_WrappedTime != wrappedAtEntry)
                return leave(false);
            // Reversed at the event itself: continue from the event in the new direction.
            m_WrappedTime = eventTime;
            // The update had already moved m_Time past the event, so it is taken back. In the
            // third round of a clip from 0 to 1, base 2 and an event at 0.25 give 2.25.
            m_Time = mirrored ? timeBase - (eventTime - origin) : timeBase + (eventTime - origin);
            if (m_SyncedSpeed == 0)
                SetCursorState(kCursorHeld);
            else
            {
                // Steps back over the event just fired, so that it does not fire again at once.
                m_EventIndex += forward ? -1 : 1;
                SetCursorState(kCursorValid);
            }
            return leave(false);
        }
        m_EventIndex += forward ? 1 : -1;
    }
    return leave(true);
}

// Step 4 of an update: the new wrapped time by wrap mode, with the event walks on the way.
// alive turns false when a handler destroyed the state.
void AnimationState::AdvanceTime(float step, Animation& animation, bool& alive)
{
    bool destroyed = false;
    bool* outer = m_DestroyedDuringWalk;
    m_DestroyedDuringWalk = &destroyed;

    const double previousTime = m_Time;
    m_Time += step;
    float w = m_WrappedTime + step;
    const bool forward = m_SyncedSpeed >= 0;
    const float w0 = m_WrappedTime;
    const float s = m_ClipRange.first, e = m_ClipRange.second, length = e - s;
    const bool events = HasEvents();
    // A walk, unless the state went away earlier in this update.
    auto walk = [&](float end, bool dir, double base, float origin, bool mirrored) {
        if (destroyed || !HasEvents())
            return false;
        return FireEvents(end, dir, base, origin, mirrored, animation) && !destroyed;
    };

    switch (m_WrapMode)
    {
    case kWrapModeLoop:
        if (w >= e)
        {
            // Worked out from the double time, so rounding does not pile up over many rounds.
            w = (float)(s + RepeatDouble(m_Time - s, length));
            // The state time at which the old round began. Range 0 to 1, time 2.9 plus 0.3: w is
            // 0.2 and base 3.2 - 0.2 - 1 = 2, so an event at 0.95 belongs to 2.95. The second leg
            // adds one length.
            const double base = m_Time - (w - s) - length;
            if (events && walk(e, forward, base, s, false))
            {
                // Set by hand because a search would start from m_WrappedTime, which still holds
                // the time before the step.
                m_EventIndex = 0;
                SetCursorState(kCursorValid);
                walk(w, forward, base + length, s, false);
            }
        }
        else if (w < s)
        {
            w = (float)(s + RepeatDouble(m_Time - s, length));
            // Backward from 3.1 to 2.8 in a range of 0 to 1: w is 0.8 and base 0.2 + 2.8 = 3, the
            // boundary just crossed. The second leg lies one length lower.
            const double base = (e - w) + m_Time;
            if (events && walk(s, forward, base, s, false))
            {
                m_EventIndex = (int)m_Clip->GetEventCount() - 1;
                SetCursorState(kCursorValid);
                walk(w, forward, base - length, s, false);
            }
        }
        else if (events)
            walk(w, forward, m_Time - (w - s), s, false);
        break;
    case kWrapModeOnce:
    case kWrapModeClampForever:
        w = m_Time < s ? s : (m_Time > e ? e : (float)m_Time);
        // Clip time and state time are the same here, so base and origin are both the start.
        if (events)
            walk((float)m_Time, forward, s, s, false);
        break;
    case kWrapModeDefault:
        if (events)
            walk(w, forward, s, s, false);
        break;
    case kWrapModePingPong:
    {
        w = s + PingPong((float)m_Time - s, length);
        const int oldPeriod = PeriodNumber(previousTime, s, length);
        const int newPeriod = PeriodNumber(m_Time, s, length);
        // Even periods run with the speed, odd ones against it. This is the direction of the clip
        // time after the step.
        const bool dirForward = (newPeriod & 1) ? !forward : forward;
        if (!events)
            break;
        if (oldPeriod == newPeriod)
            walk(w, dirForward, m_Time - (w - s), s, false);
        else if (dirForward)
        {
            // Turned at the start.
            const double base = forward ? m_Time - (w - s) : m_Time + (w - s);
            if (walk(s, false, base, s, forward))
            {
                // An event exactly at the turning point has fired in the first leg, so the way
                // back starts behind it; the turn at the stop does the same from the other end.
                m_EventIndex = m_Clip->GetEvents().front().time == s ? 1 : 0;
                SetCursorState(kCursorValid);
                walk(w, true, base, e, !forward);
            }
        }
        else
        {
            // Turned at the stop.
            const double base = forward ? m_Time - (e - w) : m_Time + (e - w);
            if (walk(e, true, base, e, !forward))
            {
                const int count = (int)m_Clip->GetEventCount();
                m_EventIndex = m_Clip->GetEvents().back().time == e ? count - 2 : count - 1;
                SetCursorState(kCursorValid);
                walk(w, false, base, s, forward);
            }
        }
        break;
    }
    default: ErrorString("Unknown wrapMode"); break;
    }

    if (destroyed)
    {
        if (outer != nullptr)
            *outer = true;
        // Only locals and the caller's flag are used here, since the state no longer exists.
        alive = false;
        return;
    }
    m_DestroyedDuringWalk = outer;
    // A handler that moved the wrapped time has the last word; otherwise the result of the step is
    // stored.
    if (m_WrappedTime == w0)
        m_WrappedTime = w;
}

bool AnimationState::UpdateAnimationState(double globalTime, Animation& animation)
{
    const float deltaTime = (float)(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = deltaTime * m_SyncedSpeed;
    if (step != 0)
    {
        bool alive = true;
        AdvanceTime(step, animation, alive);
        if (!alive)
            return false;
    }
    // Fades run on elapsed time and not on the scaled step, so a state with speed 0 still fades.
    return UpdateFading(deltaTime);
}

void AnimationState::BeginStopSample()
{
    // The swap puts the time saved at the stop in place and parks the current one, so
    // EndStopSample, which must follow, restores both with the same swap.
    std::swap(m_WrappedTime, m_StopSampleTime);
    m_SavedWeight = m_Weight;
    // The fade has usually ended at weight 0; a tiny weight lets the state count in this one
    // sample.
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::EndStopSample()
{
    std::swap(m_WrappedTime, m_StopSampleTime);
    m_Weight = m_SavedWeight;
    m_Flags &= ~kEnabled;
}

void AnimationState::AllocateCurves(int count)
{
    ReleaseCurves();
    if (count <= 0)
        return;
    m_Curves = static_cast<Curve*>(VELTA_MALLOC(kMemAnimation, sizeof(Curve) * (size_t)count));
    memset(static_cast<void*>(m_Curves), 0, sizeof(Curve) * (size_t)count);
    m_Flags |= kOwnsCurves;
}

void AnimationState::ReleaseCurves()
{
    // An array taken over by ShareCurves is only forgotten here; the state that allocated it frees
    // it.
    if ((m_Flags & kOwnsCurves) != 0 && m_Curves != nullptr)
        VELTA_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_Flags &= ~kOwnsCurves;
}

void AnimationState::ShareCurves(const AnimationState& from)
{
    ReleaseCurves();
    // Borrowed: the ownership bit stays clear, so the other state must keep its array for as long
    // as this one uses it.
    m_Curves = from.m_Curves;
}

void AnimationState::OnClipModified(AnimationClip* clip, List<AnimationState>& states)
{
    for (List<AnimationState>::iterator it = states.begin(); it != states.end(); ++it)
    {
        AnimationState& state = *it->GetData();
        if (clip != nullptr)
        {
            state.m_ClipRange = clip->GetRange();
            if (clip->HasEvents())
                state.m_Flags |= kClipHasEvents;
            else
                state.m_Flags &= ~kClipHasEvents;
        }
        else
        {
            // A walk in progress sees this null after its handler returns and ends.
            state.m_Clip = nullptr;
            state.m_Flags &= ~kClipHasEvents;
        }
        state.m_DirtyMask |= kRebuildBindings;
    }
    if (clip == nullptr)
        states.Clear();
}
