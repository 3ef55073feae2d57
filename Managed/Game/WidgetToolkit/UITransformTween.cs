// Carries the object from one transform's pose to another's: world position and rotation, local
// scale. Nothing moves while either end is missing.
using VeltaEngine;

public class UITransformTween : UITweenBase
{
    public Transform from;
    public Transform to;

    Transform cachedTransform;

    protected override void OnUpdate(float t)
    {
        if (from == null || to == null)
            return;
        if (cachedTransform == null)
            cachedTransform = transform;
        cachedTransform.position = from.position * (1f - t) + to.position * t;
        cachedTransform.localScale = from.localScale * (1f - t) + to.localScale * t;
        cachedTransform.rotation = Quaternion.Slerp(from.rotation, to.rotation, t);
    }

    public static UITransformTween Begin(GameObject go, float duration, Transform from, Transform to)
    {
        UITransformTween tween = UITweenBase.Begin<UITransformTween>(go, duration);
        tween.from = from;
        tween.to = to;
        tween.FinishAtOnce();
        return tween;
    }
}
