// A factor that moves between 0 and 1 on the real-time clock, after a delay, once, looping or
// back and forth, eased, and applied by a subclass to one property. Real time keeps interface
// motion going while the game's time scale is 0.
using VeltaEngine;

public abstract class UITweenBase : UIRealTimeBehaviour
{
    // pi/2 and 2 pi as single-precision values, so curves match those computed in floats.
    const float kHalfPi = 1.5707963705062866f;
    const float kTwoPi = 6.2831854820251465f;

    public GameObject eventReceiver;
    public string finishedMessage;
    public UITweenMethod method = UITweenMethod.Linear;
    public UITweenStyle style = UITweenStyle.Once;
    public float delay = 0f;
    public float duration = 1f;
    public bool steeperCurves = false;
    public int tweenGroup = 0;

    public float startTime = 0f;
    // Not a number until the first read, so that a duration of 0 also gets its rate.
    public float cachedDuration = float.NaN;
    // Behind the amountPerDelta property; its sign is the direction.
    public float amountPerDeltaValue = 1f;
    public float factor = 0f;

    // The factor change per second; a new duration resets the direction to forward.
    public float amountPerDelta
    {
        get
        {
            if (duration != cachedDuration)
            {
                cachedDuration = duration;
                amountPerDeltaValue = duration > 0f ? Mathf.Abs(1f / duration) : 1000f;
            }
            return amountPerDeltaValue;
        }
    }

    public int direction { get { return amountPerDelta < 0f ? -1 : 1; } }

    protected override void Start()
    {
        base.Start();
        startTime = Time.realtimeSinceStartup + delay;
        Update();
    }

    // A tween enabled again after resting starts its motion from now.
    void OnEnable() { RestartRealTime(); }

    protected void Update()
    {
        float delta = UpdateRealTimeDelta();
        if (Time.realtimeSinceStartup < startTime)
            return;
        factor += amountPerDelta * delta;
        if (style == UITweenStyle.Loop)
        {
            if (factor > 1f)
                factor -= Mathf.Floor(factor);
        }
        else if (style == UITweenStyle.PingPong)
        {
            if (factor > 1f)
            {
                factor = 1f - (factor - Mathf.Floor(factor));
                amountPerDeltaValue = -amountPerDelta;
            }
            else if (factor < 0f)
            {
                factor = -factor;
                factor -= Mathf.Floor(factor);
                amountPerDeltaValue = -amountPerDelta;
            }
        }
        Sample(factor);
        if (style == UITweenStyle.Once && (factor > 1f || factor < 0f))
        {
            factor = Mathf.Clamp01(factor);
            if (string.IsNullOrEmpty(finishedMessage))
            {
                enabled = false;
                return;
            }
            if (eventReceiver != null)
                eventReceiver.SendMessage(finishedMessage, this, SendMessageOptions.DontRequireReceiver);
            // A receiver may have restarted or reversed the tween; then it keeps running.
            bool atEnd = amountPerDelta >= 0f ? factor >= 1f : factor <= 0f;
            if (atEnd)
                enabled = false;
        }
    }

    public void Sample(float t)
    {
        t = Mathf.Clamp01(t);
        switch (method)
        {
            case UITweenMethod.EaseIn:
                t = 1f - Mathf.Sin((1f - t) * kHalfPi);
                if (steeperCurves)
                    t *= t;
                break;
            case UITweenMethod.EaseOut:
                t = Mathf.Sin(t * kHalfPi);
                if (steeperCurves)
                {
                    t = 1f - t;
                    t = 1f - t * t;
                }
                break;
            case UITweenMethod.EaseInOut:
                t = t - Mathf.Sin(t * kTwoPi) / kTwoPi;
                if (steeperCurves)
                {
                    float u = t * 2f - 1f;
                    float sign = u < 0f ? -1f : 1f;
                    u = 1f - Mathf.Abs(u);
                    u = 1f - u * u;
                    t = sign * u * 0.5f + 0.5f;
                }
                break;
        }
        OnUpdate(t);
    }

    // Applies the eased factor to the animated property.
    protected abstract void OnUpdate(float t);

    public void Play(bool forward)
    {
        amountPerDeltaValue = Mathf.Abs(amountPerDelta);
        if (!forward)
            amountPerDeltaValue = -amountPerDeltaValue;
        enabled = true;
    }

    public void Animate(bool forward) { Play(forward); }

    // Back to the start of the current direction; applied at the next sample.
    public void Reset() { factor = amountPerDelta < 0f ? 1f : 0f; }

    public void Toggle()
    {
        if (factor > 0f)
            amountPerDeltaValue = -amountPerDelta;
        else
            amountPerDeltaValue = Mathf.Abs(amountPerDelta);
        enabled = true;
    }

    // The tween of class T on go, added when missing, set to run once over duration from its
    // start; the caller then sets the ends. The direction is kept.
    public static T Begin<T>(GameObject go, float duration) where T : UITweenBase
    {
        T tween = go.GetComponent<T>();
        if (tween == null)
            tween = go.AddComponent<T>();
        tween.duration = duration;
        tween.factor = 0f;
        tween.style = UITweenStyle.Once;
        tween.enabled = true;
        return tween;
    }

    // For Begin with a duration of 0 or less: the end is applied at once and the tween stops.
    protected void FinishAtOnce()
    {
        if (duration > 0f)
            return;
        Sample(1f);
        enabled = false;
    }
}
