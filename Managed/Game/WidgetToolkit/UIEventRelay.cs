// Forwards the interface messages its object receives, by name and with their arguments, to a
// target object: one collider can then drive a script elsewhere. Each message has its switch;
// the relay forwards whether or not it is enabled itself.
using VeltaEngine;

public class UIEventRelay : MonoBehaviour
{
    public GameObject target;
    public bool relayHover = false;
    public bool relayPress = false;
    public bool relayClick = false;
    public bool relayDoubleClick = false;
    public bool relaySelect = false;
    public bool relayDrag = false;
    public bool relayDrop = false;
    public bool relayInput = false;
    public bool relaySubmit = false;

    void Relay(bool on, string message, object argument)
    {
        if (on && target != null)
            target.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    void OnHover(bool isOver) { Relay(relayHover, "OnHover", isOver); }
    void OnPress(bool isPressed) { Relay(relayPress, "OnPress", isPressed); }
    void OnClick() { Relay(relayClick, "OnClick", null); }
    void OnDoubleClick() { Relay(relayDoubleClick, "OnDoubleClick", null); }
    void OnSelect(bool selected) { Relay(relaySelect, "OnSelect", selected); }
    void OnDrag(Vector2 delta) { Relay(relayDrag, "OnDrag", delta); }
    void OnDrop(GameObject go) { Relay(relayDrop, "OnDrop", go); }
    void OnInput(string text) { Relay(relayInput, "OnInput", text); }
    void OnSubmit() { Relay(relaySubmit, "OnSubmit", null); }
}
