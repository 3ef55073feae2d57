// A button that sends true on press and, when asked, false on release; or its message on click.
using VeltaEngine;

public class MenuButtonMessageMulti : MonoBehaviour
{
    public string messageName = "";
    public GameObject target;
    public bool sendOwnName;
    public bool sendOnRelease;
    // 0: act on press; 1: act on click.
    public int trigger = 1;

    void Start() { target = GameObject.Find(GameLiterals.menuTargetMulti); }

    void OnPress(bool pressed)
    {
        if (!enabled || trigger != 0)
            return;
        if (pressed)
            MenuButtonSend.Send(target, messageName, true);
        else if (sendOnRelease)
            MenuButtonSend.Send(target, messageName, false);
    }

    void OnClick()
    {
        if (enabled && trigger == 1)
            MenuButtonSend.Send(target, messageName, sendOwnName ? gameObject.name : null);
    }
}
