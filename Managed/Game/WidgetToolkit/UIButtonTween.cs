// Plays the tweens of one group on a target on one interface event, and can deactivate the
// target once they all ended in a chosen direction (a panel that slides out and goes away).
using VeltaEngine;

public class UIButtonTween : MonoBehaviour
{
    const int kActivateIfDisabled = 1;

    public GameObject tweenTarget;
    public GameObject receiver;
    public string messageName;
    public int tweenGroup = 0;
    public UIPlayTrigger trigger = UIPlayTrigger.Click;
    public int playDirection = 1;
    public bool resetOnPlay = false;
    public int ifDisabledOnPlay = 0;
    public int disableWhenFinished = 0;
    public bool includeChildren = false;

    public UITweenBase[] tweens;
    bool started = false;
    bool highlighted = false;

    void Start()
    {
        started = true;
        if (tweenTarget == null)
            tweenTarget = gameObject;
    }

    void OnEnable()
    {
        if (started && highlighted)
            OnHover(UICamera.IsHighlighted(gameObject));
    }

    void OnHover(bool isOver)
    {
        if (!enabled)
            return;
        if (trigger == UIPlayTrigger.Hover || (trigger == UIPlayTrigger.PointerEnter && isOver) || (trigger == UIPlayTrigger.PointerLeave && !isOver))
            Play(isOver);
        highlighted = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (enabled && (trigger == UIPlayTrigger.Press || (trigger == UIPlayTrigger.PressDown && isPressed) || (trigger == UIPlayTrigger.Release && !isPressed)))
            Play(isPressed);
    }

    void OnClick()
    {
        if (enabled && trigger == UIPlayTrigger.Click)
            Play(true);
    }

    void OnDoubleClick()
    {
        if (enabled && trigger == UIPlayTrigger.DoubleClick)
            Play(true);
    }

    void OnSelect(bool isSelected)
    {
        if (enabled && (trigger == UIPlayTrigger.Select || (trigger == UIPlayTrigger.Selected && isSelected) || (trigger == UIPlayTrigger.Deselected && !isSelected)))
            Play(true);
    }

    void OnToggle(bool state)
    {
        if (enabled && (trigger == UIPlayTrigger.Toggle || (trigger == UIPlayTrigger.ToggleOn && state) || (trigger == UIPlayTrigger.ToggleOff && !state)))
            Play(state);
    }

    void Update()
    {
        if (disableWhenFinished == 0 || tweens == null)
            return;
        bool allInDirection = true;
        foreach (UITweenBase tween in tweens)
        {
            if (tween == null)
                continue;
            if (tween.enabled)
                return;
            if (tween.direction != disableWhenFinished)
                allInDirection = false;
        }
        if (allInDirection)
            UIToolkitUtil.SetActive(tweenTarget, false);
        tweens = null;
    }

    public void Play(bool forward)
    {
        GameObject go = tweenTarget != null ? tweenTarget : gameObject;
        if (!go.active)
        {
            if (ifDisabledOnPlay != kActivateIfDisabled)
                return;
            UIToolkitUtil.SetActive(go, true);
        }
        tweens = includeChildren ? go.GetComponentsInChildren<UITweenBase>() : go.GetComponents<UITweenBase>();
        if (tweens.Length == 0)
        {
            if (disableWhenFinished != 0)
                UIToolkitUtil.SetActive(tweenTarget, false);
            return;
        }
        bool activated = false;
        bool playForward = playDirection == -1 ? !forward : forward;
        foreach (UITweenBase tween in tweens)
        {
            if (tween.tweenGroup != tweenGroup)
                continue;
            if (!activated && !go.active)
            {
                activated = true;
                UIToolkitUtil.SetActive(go, true);
            }
            if (playDirection == 0)
                tween.Toggle();
            else
                tween.Play(playForward);
            if (resetOnPlay)
                tween.Reset();
            if (receiver != null && !string.IsNullOrEmpty(messageName))
            {
                tween.eventReceiver = receiver;
                tween.finishedMessage = messageName;
            }
        }
    }
}
