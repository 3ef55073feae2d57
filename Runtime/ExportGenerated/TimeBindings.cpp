// Internal calls of VeltaEngine.Time: static readers and the time-scale setter of the time
// manager. The manager keeps its clocks in double precision; they are narrowed on read.
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
// static float Time.time { get } -> TimeManager::GetCurTime
float Time_get_time() { return static_cast<float>(GetTimeManager().GetCurTime()); }

// static float Time.timeSinceLevelLoad { get } -> TimeManager::GetTimeSinceLevelLoad
float Time_get_timeSinceLevelLoad() { return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad()); }

// static float Time.deltaTime { get } -> TimeManager::GetDeltaTime
float Time_get_deltaTime() { return GetTimeManager().GetDeltaTime(); }

// static float Time.timeScale { get } -> TimeManager::GetTimeScale
float Time_get_timeScale() { return GetTimeManager().GetTimeScale(); }

// static float Time.realtimeSinceStartup { get } -> TimeManager::RealtimeSinceStartup
float Time_get_realtimeSinceStartup() { return static_cast<float>(GetTimeManager().RealtimeSinceStartup()); }

// static Time.timeScale { set } -> TimeManager::SetTimeScale
void Time_set_timeScale(float scale) { GetTimeManager().SetTimeScale(scale); }
}

void RegisterTimeBindings(InternalCallList& calls)
{
    calls.Add<&Time_get_time>("VeltaEngine.Time::get_time");
    calls.Add<&Time_get_timeSinceLevelLoad>("VeltaEngine.Time::get_timeSinceLevelLoad");
    calls.Add<&Time_get_deltaTime>("VeltaEngine.Time::get_deltaTime");
    calls.Add<&Time_get_timeScale>("VeltaEngine.Time::get_timeScale");
    calls.Add<&Time_get_realtimeSinceStartup>("VeltaEngine.Time::get_realtimeSinceStartup");
    calls.Add<&Time_set_timeScale>("VeltaEngine.Time::set_timeScale");
}
