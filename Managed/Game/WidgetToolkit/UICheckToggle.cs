// A check box, or a radio button when it names a group root: a click switches it, its check
// mark fades in or out, and each change is reported to a receiver. Switching a member of a group
// on switches the others off; the group is found by walking the root's hierarchy each time.
using VeltaEngine;

public class UICheckToggle : MonoBehaviour
{
    const float kMarkFadeDuration = 0.2f;

    // The toggle whose change message is being sent.
    public static UICheckToggle current;

    public UIWidget checkMark;
    public Animation checkAnimation;
    public GameObject receiver;
    public string messageName = ToolkitLiterals.kToggleMessage;
    public Transform groupRoot;
    public bool startsOn = true;
    public bool allowUncheck = false;
    public bool useParentAsGroup = false;

    Transform cachedTransform;
    bool isOn = true;
    bool started = false;

    public bool isChecked
    {
        get { return isOn; }
        set
        {
            // A radio button can not be switched off by clicking it again.
            if (groupRoot != null && !value && !allowUncheck && started)
                return;
            Set(value);
        }
    }

    void Awake()
    {
        cachedTransform = transform;
        if (checkMark != null)
            checkMark.alpha = startsOn ? 1f : 0f;
        if (useParentAsGroup)
        {
            useParentAsGroup = false;
            if (groupRoot == null)
                groupRoot = cachedTransform.parent;
        }
    }

    void Start()
    {
        if (receiver == null)
            receiver = gameObject;
        // Made the opposite so that the first Set runs the whole change once.
        isOn = !startsOn;
        started = true;
        Set(startsOn);
    }

    void OnClick()
    {
        if (enabled)
            isChecked = !isOn;
    }

    public void Set(bool state)
    {
        if (!started)
        {
            isOn = state;
            startsOn = state;
            if (checkMark != null)
                checkMark.alpha = state ? 1f : 0f;
            return;
        }
        if (isOn == state)
            return;
        if (groupRoot != null && state)
        {
            foreach (UICheckToggle member in groupRoot.GetComponentsInChildren<UICheckToggle>(true))
                if (member != this && member.groupRoot == groupRoot)
                    member.Set(false);
        }
        isOn = state;
        if (checkMark != null)
        {
            Color c = checkMark.color;
            c.a = isOn ? 1f : 0f;
            UIColorTween.Begin(checkMark.gameObject, kMarkFadeDuration, c);
        }
        if (receiver != null && !string.IsNullOrEmpty(messageName))
        {
            current = this;
            receiver.SendMessage(messageName, isOn, SendMessageOptions.DontRequireReceiver);
        }
        if (checkAnimation != null)
            UIRealTimeAnimation.Play(checkAnimation, state ? 1 : -1);
    }
}
