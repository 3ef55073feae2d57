// A tint that also shows whether the control can be used; that state is the enabled flag of the
// object's collider and nothing else, so a disabled control is also not hit by the pointer.
using VeltaEngine;

public class UIButtonStateTint : UIButtonTint
{
    const float kStateFadeDuration = 0.15f;

    public Color disabledColor = Color.grey;

    public bool isEnabled
    {
        get
        {
            Collider col = GetComponent<Collider>();
            return col != null && col.enabled;
        }
        set
        {
            Collider col = GetComponent<Collider>();
            if (col == null || col.enabled == value)
                return;
            col.enabled = value;
            UpdateColor(value, false);
        }
    }

    public void UpdateColor(bool shouldBeEnabled, bool immediate)
    {
        if (!initDone)
            Init();
        if (tweenTarget == null)
            return;
        Color c = shouldBeEnabled ? restColor : disabledColor;
        UIColorTween tween = UIColorTween.Begin(tweenTarget, kStateFadeDuration, c);
        if (immediate)
        {
            tween.color = c;
            tween.enabled = false;
        }
    }

    protected override void OnEnable()
    {
        if (isEnabled)
            base.OnEnable();
        else
            UpdateColor(false, true);
    }

    protected override void OnHover(bool isOver)
    {
        if (isEnabled)
            base.OnHover(isOver);
    }

    protected override void OnPress(bool isPressed)
    {
        if (isEnabled)
            base.OnPress(isPressed);
    }
}
