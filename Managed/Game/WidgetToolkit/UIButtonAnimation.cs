// Plays an animation clip on real time on one interface event; events that end a state
// (leaving, releasing, toggling off) play it in reverse.
using VeltaEngine;

public class UIButtonAnimation : MonoBehaviour
{
    public Animation target;
    public string clipName;
    public GameObject receiver;
    public string messageName;
    public UIPlayTrigger trigger = UIPlayTrigger.Click;
    public int playDirection = 1;
    public bool resetOnPlay = false;
    public bool clearSelection = false;
    public int ifDisabledOnPlay = 0;
    public int disableWhenFinished = 0;

    bool started = false;
    bool highlighted = false;

    void Start() { started = true; }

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

    public void Play(bool forward)
    {
        if (target == null)
            target = GetComponentInChildren<Animation>();
        if (target == null)
            return;
        if (clearSelection && UICamera.selectedObject == gameObject)
            UICamera.selectedObject = null;
        int d = forward ? playDirection : -playDirection;
        UIRealTimeAnimation player = UIRealTimeAnimation.Play(target, clipName, d, ifDisabledOnPlay, disableWhenFinished);
        if (player == null)
            return;
        if (resetOnPlay)
            player.Reset();
        if (receiver != null && !string.IsNullOrEmpty(messageName))
        {
            player.eventReceiver = receiver;
            player.finishedMessage = messageName;
        }
    }
}
