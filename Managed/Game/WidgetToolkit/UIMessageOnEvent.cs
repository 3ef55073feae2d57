// Sends a named message to a receiver on one interface event; the argument is this object.
using VeltaEngine;

public class UIMessageOnEvent : MonoBehaviour
{
    public GameObject receiver;
    public string messageName;
    public UIMessageTrigger trigger = UIMessageTrigger.Click;
    public bool includeChildren = false;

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
        if ((isOver && trigger == UIMessageTrigger.PointerEnter) || (!isOver && trigger == UIMessageTrigger.PointerLeave))
            Send();
        highlighted = isOver;
    }

    void OnPress(bool isPressed)
    {
        if (enabled && ((isPressed && trigger == UIMessageTrigger.Press) || (!isPressed && trigger == UIMessageTrigger.Release)))
            Send();
    }

    void OnClick()
    {
        if (enabled && trigger == UIMessageTrigger.Click)
            Send();
    }

    void OnDoubleClick()
    {
        if (enabled && trigger == UIMessageTrigger.DoubleClick)
            Send();
    }

    public void Send()
    {
        if (string.IsNullOrEmpty(messageName))
            return;
        if (receiver == null)
            receiver = gameObject;
        if (!includeChildren)
        {
            receiver.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
            return;
        }
        foreach (Transform t in receiver.GetComponentsInChildren<Transform>())
            t.gameObject.SendMessage(messageName, gameObject, SendMessageOptions.DontRequireReceiver);
    }
}
