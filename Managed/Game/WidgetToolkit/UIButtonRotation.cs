// Turns a control by a few degrees on hover and press, easing in and out, and back.
using VeltaEngine;

public class UIButtonRotation : MonoBehaviour
{
    public Transform tweenTarget;
    public Vector3 hoverAngles = Vector3.zero;
    public Vector3 pressedAngles = Vector3.zero;
    public float duration = 0.2f;

    public Quaternion restRotation = Quaternion.identity;
    bool initDone = false;
    bool started = false;
    bool highlighted = false;

    void Start() { started = true; }

    public void Init()
    {
        initDone = true;
        if (tweenTarget == null)
            tweenTarget = transform;
        restRotation = tweenTarget.localRotation;
    }

    void OnEnable()
    {
        if (started && highlighted)
            OnHover(UICamera.IsHighlighted(gameObject));
    }

    void OnDisable()
    {
        if (tweenTarget == null)
            return;
        UIRotationTween tween = tweenTarget.GetComponent<UIRotationTween>();
        if (tween != null)
        {
            tween.rotation = restRotation;
            tween.enabled = false;
        }
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        Quaternion end = isPressed ? restRotation * Quaternion.Euler(pressedAngles)
                                   : (UICamera.IsHighlighted(gameObject) ? restRotation * Quaternion.Euler(hoverAngles) : restRotation);
        UIRotationTween.Begin(tweenTarget.gameObject, duration, end).method = UITweenMethod.EaseInOut;
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        UIRotationTween.Begin(tweenTarget.gameObject, duration, isOver ? restRotation * Quaternion.Euler(hoverAngles) : restRotation).method = UITweenMethod.EaseInOut;
        highlighted = isOver;
    }
}
