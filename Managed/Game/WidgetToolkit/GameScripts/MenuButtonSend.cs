// The send of the menu message buttons: the message with the argument when one is given, never
// requiring a receiver; nothing without a target or a message name.
using VeltaEngine;

public static class MenuButtonSend
{
    public static void Send(GameObject target, string messageName, object argument)
    {
        if (target == null || string.IsNullOrEmpty(messageName))
            return;
        if (argument != null)
            target.SendMessage(messageName, argument, SendMessageOptions.DontRequireReceiver);
        else
            target.SendMessage(messageName, SendMessageOptions.DontRequireReceiver);
    }
}
