// Base of the interface components that move: they measure frame time on the real-time clock,
// which keeps running while the game's time scale is 0. The measurement is quantised to whole
// milliseconds with the remainder carried to the next frame, so no time is lost over a run.
using VeltaEngine;

public class UIRealTimeBehaviour : MonoBehaviour
{
    float lastRealTime = 0f;
    // Behind the realTimeDelta property: the last measured frame time.
    float realTimeDeltaValue = 0f;
    float deltaRemainder = 0f;
    bool realTimeStarted = false;

    public float realTimeDelta { get { return realTimeDeltaValue; } }

    protected virtual void Start()
    {
        realTimeStarted = true;
        realTimeDeltaValue = 0f;
        lastRealTime = Time.realtimeSinceStartup;
    }

    // A component that was idle measures again from now, so that the time it rested is not
    // taken as one long frame when it runs again.
    protected void RestartRealTime()
    {
        if (!realTimeStarted)
            return;
        realTimeDeltaValue = 0f;
        deltaRemainder = 0f;
        lastRealTime = Time.realtimeSinceStartup;
    }

    // Once per frame; 0 before Start has run.
    protected float UpdateRealTimeDelta()
    {
        if (!realTimeStarted)
        {
            // The first measurement starts the clock.
            realTimeStarted = true;
            lastRealTime = Time.realtimeSinceStartup;
            realTimeDeltaValue = 0f;
            return 0f;
        }
        float now = Time.realtimeSinceStartup;
        deltaRemainder += Mathf.Max(0f, now - lastRealTime);
        realTimeDeltaValue = Mathf.Round(deltaRemainder * 1000f) * 0.001f;
        deltaRemainder -= realTimeDeltaValue;
        lastRealTime = now;
        return realTimeDeltaValue;
    }
}
