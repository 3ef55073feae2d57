// The time manager: frame and fixed clocks, the time scale and waiting for the frame rate.
#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Turns readings of the monotonic clock into a frame clock and a fixed clock that follows it.
// Update moves the frame clock once per frame; StepFixedTime is then called until it returns
// false, moving the fixed clock one step per call. Both copy the clock they used into
// m_ActiveTime, which readers see, so leaving that loop early would leave fixed time showing.
// ResetTime restarts both clocks and raises flags that make the next two updates ignore elapsed
// wall time. WaitForTargetFrameRate paces frames from a sync point of its own.
IMPLEMENT_OBJECT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

namespace
{
    TimeManager* g_TimeManager = nullptr;

    const float kNominalDeltaTime = 0.02f;
    const float kMinimumDeltaTime = 0.00001f;
    // Spin readings between two checks that the clock still advances.
    const int kStalledClockReadings = 1000;
}

template<class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const UInt32 kSimpleEditorMask = 2048;
    // Of this class's own members only these three settings are transferred; the running clocks
    // are set up by the constructor and ResetTime.
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSimpleEditorMask);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSimpleEditorMask);
}

// The manager table's slot once start-up has filled it; before that (and in tests that make a
// time manager of their own) the live time manager.
TimeManager* GetTimeManagerPtr()
{
    if (TimeManager* slot = ObjectCast<TimeManager>(GetManagerFromContext(kTimeManagerSlot)))
        return slot;
    return g_TimeManager;
}
// Dereferences without a check, so a time manager must exist; use GetTimeManagerPtr where it may
// not.
TimeManager& GetTimeManager() { return *GetTimeManagerPtr(); }

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_FixedTime = TimeHolder{ 0.0, 0.0, kNominalDeltaTime, 0.0f, 1.0f / kNominalDeltaTime };
    m_DynamicTime = TimeHolder{ 0.0, 0.0, 0.0f, 0.0f, 0.0f };
    m_ActiveTime = m_DynamicTime;
    m_FirstFrame = m_FirstFrameAfterReset = m_FirstFixedFrame = true;
    m_FrameCount = m_RenderFrameCount = 0;
    m_ZeroTime = m_RealZeroTime = m_LevelLoadOffset = 0.0;
    m_InFixedStep = false;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_LastSyncTime = 0.0;
    // Must follow the fixed timestep's initialisation above, since ResetTime divides by it.
    ResetTime();
    if (g_TimeManager == nullptr)
        g_TimeManager = this;
}

TimeManager::~TimeManager()
{
    if (g_TimeManager == this)
        g_TimeManager = nullptr;
}

void TimeManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    // Recomputed because loading replaces only the timestep itself. The timestep must not be zero
    // here; CheckConsistency's lower bound ensures that once it has run.
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails both comparisons of a plain clamp; it becomes the lower bound.
    float fixed = m_FixedTime.m_DeltaTime;
    if (!(fixed >= 0.0001f))
        fixed = 0.0001f;
    if (fixed > 10.0f)
        fixed = 10.0f;
    m_FixedTime.m_DeltaTime = fixed;
    // Runs after the fixed step is clamped, as that is the lower bound here: a fixed step of 0.5
    // raises a maximum of 0.333 to 0.5.
    if (!(m_MaximumTimestep >= fixed))
        m_MaximumTimestep = fixed;
}

void TimeManager::ResetTime()
{
    m_FixedTime.m_CurFrameTime = m_FixedTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_CurFrameTime = m_DynamicTime.m_LastFrameTime = 0.0;
    m_FrameCount = m_RenderFrameCount = 0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    if (GetGameObjectUtilityInterface().IsWorldPlaying())
    {
        m_DynamicTime.m_DeltaTime = kNominalDeltaTime;
        m_DynamicTime.m_InvDeltaTime = 1.0f / kNominalDeltaTime;
    }
    else
    {
        m_DynamicTime.m_DeltaTime = 0.0f;
        m_DynamicTime.m_InvDeltaTime = 0.0f;
    }
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_ActiveTime = m_DynamicTime;
    m_FirstFrame = m_FirstFrameAfterReset = m_FirstFixedFrame = true;
    m_LevelLoadOffset = 0.0;
    // Both origins move, so RealtimeSinceStartup also counts from the latest reset.
    m_ZeroTime = m_RealZeroTime = GetMonotonicTime();
}

void TimeManager::CalcSmoothDeltaTime(TimeHolder& time)
{
    // Zero means no sample yet, so the first delta is taken whole. After that each frame
    // contributes a fifth: 0.02 smoothed with a delta of 0.04 gives 0.024.
    if (time.m_SmoothDeltaTime == 0.0f)
        time.m_SmoothDeltaTime = time.m_DeltaTime;
    else
        time.m_SmoothDeltaTime = 0.8f * time.m_SmoothDeltaTime + 0.2f * time.m_DeltaTime;
}

void TimeManager::SetTime(double t)
{
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = t;
    m_DynamicTime.m_DeltaTime = t == 0.0 ? kNominalDeltaTime : (float)(t - m_DynamicTime.m_LastFrameTime);
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);
    CalcSmoothDeltaTime(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Moves the origin so that the wall clock now reads t. The next Update then measures only the
    // time since this call, whatever scaling or clamping led to t.
    m_ZeroTime = GetMonotonicTime() - t;
}

void TimeManager::Update()
{
    m_FrameCount++;
    m_RenderFrameCount++;
    // The first update after a reset only counts the frame and keeps the time and delta that
    // ResetTime set.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    // Advances by a nominal 0.02 s times the scale instead of the measured time, so a pause
    // flagged through FlagResetAfterPause does not show up as one long frame.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        SetTime(m_DynamicTime.m_CurFrameTime + (double)(m_TimeScale * kNominalDeltaTime));
        return;
    }

    double now = GetMonotonicTime() - m_ZeroTime;
    double elapsed = now - m_DynamicTime.m_CurFrameTime;
    // The limit applies to wall time before scaling. With a limit of 1/3 s and scale 1, a 2 s
    // stall advances the clock by 1/3 s, and SetTime drops the rest by moving the origin.
    if (elapsed > (double)m_MaximumTimestep)
        SetTime(m_DynamicTime.m_CurFrameTime + (double)(m_TimeScale * m_MaximumTimestep));
    else if (elapsed < (double)kMinimumDeltaTime)
        SetTime(m_DynamicTime.m_CurFrameTime + (double)kMinimumDeltaTime);
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
    {
        // At scale 1 the clock takes the wall reading itself and the origin stays put, so rounding
        // does not build up from frame to frame.
        m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
        m_DynamicTime.m_CurFrameTime = now;
        m_DynamicTime.m_DeltaTime = (float)elapsed;
        m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);
        CalcSmoothDeltaTime(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
        SetTime(m_DynamicTime.m_CurFrameTime + (double)(m_TimeScale * (float)elapsed));
}

bool TimeManager::StepFixedTime()
{
    double next = m_FixedTime.m_CurFrameTime + (double)m_FixedTime.m_DeltaTime;
    // With a 0.02 step and the frame clock at 0.05, the calls after a reset run steps at 0, 0.02
    // and 0.04; the next would be 0.06, so the call returns false and readers get the frame clock
    // back.
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrame)
    {
        m_InFixedStep = false;
        m_ActiveTime = m_DynamicTime;
        return false;
    }
    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedFrame)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrame = false;
    m_InFixedStep = true;
    return true;
}

void TimeManager::WaitForTargetFrameRate(int fps)
{
    double now = GetMonotonicTime();
    if (fps <= 0 || std::fabs((float)now - (float)m_LastSyncTime) < 1e-6f)
    {
        m_LastSyncTime = now;
        return;
    }
    double interval = 1.0 / fps - 0.0001;
    // A late frame restarts the cadence from now, so the delay is not made up by shortening later
    // waits.
    if (now - m_LastSyncTime >= interval)
    {
        m_LastSyncTime = now;
        return;
    }

    SleepMonotonic(interval - (now - m_LastSyncTime));
    // Sleeping may end early; spin out the rest. A clock that stops advancing ends the spin.
    int readings = 0;
    double earlier = GetMonotonicTime();
    for (;;)
    {
        double time = GetMonotonicTime();
        if (interval <= time - m_LastSyncTime)
            break;
        if (++readings == kStalledClockReadings)
        {
            // The clock is compared only once per 1000 readings, because neighbouring readings can
            // be equal on a coarse clock that still runs.
            if (time == earlier)
                break;
            earlier = time;
            readings = 0;
        }
    }
    // From the previous sync point, not from waking, so the cadence stays steady.
    m_LastSyncTime += interval;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 100.0f)
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0.01 and 100.");
        return;
    }
    m_TimeScale = scale;
}

double TimeManager::RealtimeSinceStartup() const
{
    return GetMonotonicTime() - m_RealZeroTime;
}
