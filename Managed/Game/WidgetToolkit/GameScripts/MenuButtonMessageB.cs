// A menu button that sends its message to the object of a fixed name when clicked.
using VeltaEngine;

public class MenuButtonMessageB : MonoBehaviour
{
    public string messageName = "";
    public AudioClip clickSound;
    public GameObject target;
    public bool sendOwnName;
    // 0: act on click; any other value: never send.
    public int trigger;

    void Start() { target = GameObject.Find(GameLiterals.menuTargetB); }

    void OnClick()
    {
        if (enabled && trigger == 0)
            MenuButtonSend.Send(target, messageName, sendOwnName ? gameObject.name : null);
    }

    void OnPress(bool pressed)
    {
        if (enabled && pressed && clickSound != null && GameGlobals.soundSetting == 1f)
            UIToolkitUtil.PlaySound(clickSound, 1f, 1f);
    }
}
