// Grows a control a little on hover and press, relative to its recorded scale, and back.
using VeltaEngine;

public class UIButtonScale : MonoBehaviour
{
    public Transform tweenTarget;
    public Vector3 hoverScale = new Vector3(1.1f, 1.1f, 1.1f);
    public Vector3 pressedScale = new Vector3(1.05f, 1.05f, 1.05f);
    public float duration = 0.2f;

    public Vector3 restScale = Vector3.one;
    bool initDone = false;
    bool started = false;
    bool highlighted = false;

    void Start() { started = true; }

    public void Init()
    {
        initDone = true;
        if (tweenTarget == null)
            tweenTarget = transform;
        restScale = tweenTarget.localScale;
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
        UIScaleTween tween = tweenTarget.GetComponent<UIScaleTween>();
        if (tween != null)
        {
            tween.scale = restScale;
            tween.enabled = false;
        }
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        Vector3 end = isPressed ? Vector3.Scale(restScale, pressedScale)
                                : (UICamera.IsHighlighted(gameObject) ? Vector3.Scale(restScale, hoverScale) : restScale);
        UIScaleTween.Begin(tweenTarget.gameObject, duration, end).method = UITweenMethod.EaseInOut;
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        UIScaleTween.Begin(tweenTarget.gameObject, duration, isOver ? Vector3.Scale(restScale, hoverScale) : restScale).method = UITweenMethod.EaseInOut;
        highlighted = isOver;
    }
}
