// Moves the local position.
using VeltaEngine;

public class UIPositionTween : UITweenBase
{
    public Vector3 from;
    public Vector3 to;

    Transform cachedTransform;

    public Transform target
    {
        get
        {
            if (cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    public Vector3 position { get { return target.localPosition; } set { target.localPosition = value; } }

    protected override void OnUpdate(float t) { position = from * (1f - t) + to * t; }

    public static UIPositionTween Begin(GameObject go, float duration, Vector3 localPosition)
    {
        UIPositionTween tween = UITweenBase.Begin<UIPositionTween>(go, duration);
        tween.from = tween.position;
        tween.to = localPosition;
        tween.FinishAtOnce();
        return tween;
    }
}
