// Fades an audio source's volume; the source plays only while it can be heard.
using VeltaEngine;

public class UIVolumeTween : UITweenBase
{
    public float from = 0f;
    public float to = 1f;

    AudioSource source;
    bool missingReported = false;

    // The audio source, looked up once; without one the tween reports it and stops.
    public AudioSource audioSource
    {
        get
        {
            if (source == null)
            {
                source = GetComponent<AudioSource>();
                if (source == null)
                    source = GetComponentInChildren<AudioSource>();
                if (source == null && !missingReported)
                {
                    missingReported = true;
                    Debug.LogError(UIToolkitUtil.GetHierarchy(gameObject) + ToolkitLiterals.kVolumeTweenNoSource, this);
                }
                if (source == null)
                    enabled = false;
            }
            return source;
        }
    }

    public float volume
    {
        get
        {
            AudioSource s = audioSource;
            return s != null ? s.volume : 0f;
        }
        set
        {
            AudioSource s = audioSource;
            if (s == null)
                return;
            s.volume = value;
            s.enabled = value > 0.01f;
        }
    }

    protected override void OnUpdate(float t) { volume = from * (1f - t) + to * t; }

    public static UIVolumeTween Begin(GameObject go, float duration, float targetVolume)
    {
        UIVolumeTween tween = UITweenBase.Begin<UIVolumeTween>(go, duration);
        tween.from = tween.volume;
        tween.to = targetVolume;
        tween.FinishAtOnce();
        return tween;
    }
}
