// Turns the local rotation between two sets of Euler angles (degrees).
using VeltaEngine;

public class UIRotationTween : UITweenBase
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

    public Quaternion rotation { get { return target.localRotation; } set { target.localRotation = value; } }

    protected override void OnUpdate(float t) { rotation = Quaternion.Slerp(Quaternion.Euler(from), Quaternion.Euler(to), t); }

    public static UIRotationTween Begin(GameObject go, float duration, Quaternion localRotation)
    {
        UIRotationTween tween = UITweenBase.Begin<UIRotationTween>(go, duration);
        tween.from = tween.rotation.eulerAngles;
        tween.to = localRotation.eulerAngles;
        tween.FinishAtOnce();
        return tween;
    }
}
