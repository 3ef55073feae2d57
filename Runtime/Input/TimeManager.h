#pragma once
// The time manager, which keeps the game's clocks.
#include <cstdint>
#include "Runtime/BaseClasses/GameManager.h"

// The game's clocks. The frame clock advances once per frame by the scaled wall-clock time,
// clamped to the maximum allowed timestep; the fixed clock follows it in equal steps; the active
// clock is what readers see: the fixed clock while a fixed step runs, else the frame clock.
// The wall clock is the platform's monotonic clock (real, or virtual in headless runs).
// Main thread only.
class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct TimeHolder
    {
        double m_CurFrameTime;
        double m_LastFrameTime;
        float m_DeltaTime;
        float m_SmoothDeltaTime;
        float m_InvDeltaTime;
    };

    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    // Fixed timestep clamped to [0.0001, 10]; the maximum allowed timestep at least the fixed one.
    virtual void CheckConsistency() override;
    // Once per frame.
    virtual void Update();

    void ResetTime();
    // True while another fixed step is due; the first call after a reset always steps without
    // advancing the fixed clock.
    bool StepFixedTime();
    // Sleeps until 1 / fps - 0.0001 s after the previous sync point; fps <= 0 does not wait.
    void WaitForTargetFrameRate(int fps);
    // Advances the frame clock to t.
    void SetTime(double t);
    // Values of 100 or more are refused with an error; everything below is accepted.
    void SetTimeScale(float scale);
    void FlagResetAfterPause() { m_FirstFrameAfterReset = true; }
    void ResetLevelLoadTime() { m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime; }

    // Readers.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    double GetFrameTime() const { return m_DynamicTime.m_CurFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    double GetLastSyncTime() const { return m_LastSyncTime; }
    double RealtimeSinceStartup() const;

    // The serialized values as loaded, before the consistency check.
    void SetFixedTimestep(float timestep) { m_FixedTime.m_DeltaTime = timestep; }
    void SetMaximumTimestep(float timestep) { m_MaximumTimestep = timestep; }

    static float CalcInvDeltaTime(float deltaTime) { return deltaTime > 1e-5f ? 1.0f / deltaTime : 1.0f; }

protected:
    virtual ~TimeManager() override;

private:
    static void CalcSmoothDeltaTime(TimeHolder& time);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame;
    bool m_FirstFrameAfterReset;
    bool m_FirstFixedFrame;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    double m_LastSyncTime;
};

// The time manager of the manager table, null while none exists. Until the manager table
// holds it, the first time manager created is the one in use while it lives.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();
