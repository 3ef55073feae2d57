// Moves a control a little while it is pressed (and, when asked, while hovered), easing in and
// out, and back to where it rested.
using VeltaEngine;

public class UIButtonOffset : MonoBehaviour
{
    public Transform tweenTarget;
    public Vector3 hoverOffset = Vector3.zero;
    public Vector3 pressedOffset = new Vector3(2f, -2f, 0f);
    public float duration = 0.2f;

    public Vector3 restPosition;
    bool initDone = false;
    bool started = false;
    bool highlighted = false;

    void Start() { started = true; }

    public void Init()
    {
        initDone = true;
        if (tweenTarget == null)
            tweenTarget = transform;
        restPosition = tweenTarget.localPosition;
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
        UIPositionTween tween = tweenTarget.GetComponent<UIPositionTween>();
        if (tween != null)
        {
            tween.position = restPosition;
            tween.enabled = false;
        }
    }

    void OnPress(bool isPressed)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        Vector3 end = isPressed ? restPosition + pressedOffset : (UICamera.IsHighlighted(gameObject) ? restPosition + hoverOffset : restPosition);
        UIPositionTween.Begin(tweenTarget.gameObject, duration, end).method = UITweenMethod.EaseInOut;
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        UIPositionTween.Begin(tweenTarget.gameObject, duration, isOver ? restPosition + hoverOffset : restPosition).method = UITweenMethod.EaseInOut;
        highlighted = isOver;
    }
}
