// Colours a control on hover and press: toward the hover colour while the pointer is over it,
// the pressed colour while held, back to the colour it had at first otherwise.
using VeltaEngine;

public class UIButtonTint : MonoBehaviour
{
    public GameObject tweenTarget;
    public Color hoverColor = new Color(0.6f, 1f, 0.2f, 1f);
    public Color pressedColor = Color.grey;
    public float duration = 0.2f;

    // Behind the defaultColor property: the target's colour at the first look.
    protected Color restColor;
    protected bool initDone = false;
    protected bool started = false;
    protected bool highlighted = false;

    public Color defaultColor
    {
        get
        {
            if (!initDone)
                Init();
            return restColor;
        }
        set
        {
            if (!initDone)
                Init();
            restColor = value;
        }
    }

    void Start()
    {
        started = true;
        if (!initDone)
            Init();
    }

    public void Init()
    {
        initDone = true;
        if (tweenTarget == null)
            tweenTarget = gameObject;
        UIWidget widget = tweenTarget.GetComponent<UIWidget>();
        if (widget != null)
        {
            restColor = widget.color;
            return;
        }
        Renderer ren = tweenTarget.GetComponent<Renderer>();
        if (ren != null)
        {
            restColor = ren.material.color;
            return;
        }
        Light lamp = tweenTarget.GetComponent<Light>();
        if (lamp != null)
        {
            restColor = lamp.color;
            return;
        }
        Debug.LogWarning(UIToolkitUtil.GetHierarchy(gameObject) + ToolkitLiterals.kTintNothingToColor, this);
        enabled = false;
    }

    protected virtual void OnEnable()
    {
        if (started && highlighted)
            OnHover(UICamera.IsHighlighted(gameObject));
    }

    void OnDisable()
    {
        if (tweenTarget == null)
            return;
        UIColorTween tween = tweenTarget.GetComponent<UIColorTween>();
        if (tween != null)
        {
            tween.color = restColor;
            tween.enabled = false;
        }
    }

    protected virtual void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (!initDone)
            Init();
        UIColorTween.Begin(tweenTarget, duration, isOver ? hoverColor : restColor);
        highlighted = isOver;
    }

    protected virtual void OnPress(bool isPressed)
    {
        if (!initDone)
            Init();
        if (!enabled)
            return;
        Color c = isPressed ? pressedColor : (UICamera.IsHighlighted(gameObject) ? hoverColor : restColor);
        UIColorTween.Begin(tweenTarget, duration, c);
    }
}
