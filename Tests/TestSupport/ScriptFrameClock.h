#pragma once
// Player-loop frames for script tests, on a virtual clock: each frame advances the clock by the
// frame's real time, the time manager takes it at its time scale (so the game's frame time is 0
// at time scale 0 while the real time since start-up keeps going), then the script passes run in
// the player's order. The clock starts at the real one, so the engine's real time stays small
// and continuous; the real clock comes back when the object goes.
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"

class ScriptFrameClock
{
public:
    ScriptFrameClock() : m_Clock(GetMonotonicTime())
    {
        SetMonotonicClock(&m_Clock);
        TimeManager& time = GetTimeManager();
        // The first two updates after a reset do not read the clock; then the frame clock is
        // anchored to the virtual one (away from 0, where the manager takes a nominal step).
        time.Update();
        time.Update();
        time.SetTime(time.GetCurTime() > 0.0 ? time.GetCurTime() : 1.0);
        m_TimeScale = time.GetTimeScale();
    }
    ~ScriptFrameClock()
    {
        GetTimeManager().SetTimeScale(m_TimeScale);
        SetMonotonicClock(nullptr);
    }
    ScriptFrameClock(const ScriptFrameClock&) = delete;
    ScriptFrameClock& operator=(const ScriptFrameClock&) = delete;

    void Frame(double realSeconds)
    {
        m_Clock.Advance(realSeconds);
        GetTimeManager().Update();
        DelayedCallManager& calls = GetDelayedCallManager();
        calls.Update(kDelayedCallStartupFrame);
        GetFixedBehaviourManager().Update();
        calls.Update(kDelayedCallFixedStep);
        GetBehaviourManager().Update();
        calls.Update(kDelayedCallDynamicFrame);
        GetLateBehaviourManager().Update();
        calls.Update(kDelayedCallDynamicFrame);
        calls.Update(kDelayedCallEndOfFrame);
    }

    // Real time passes without a frame.
    void Advance(double realSeconds) { m_Clock.Advance(realSeconds); }

private:
    VirtualClock m_Clock;
    float m_TimeScale = 1.0f;
};
