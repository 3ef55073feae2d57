// Forwards a named message to the object of a fixed name; the message needs its receiver.
using VeltaEngine;

public class MessageToNamedObject : MonoBehaviour
{
    public GameObject target;

    void Start() { target = GameObject.Find(GameLiterals.forwardTargetName); }

    public void Forward(string messageName)
    {
        Debug.Log(GameLiterals.forwardLog + messageName);
        target.SendMessage(messageName, SendMessageOptions.RequireReceiver);
    }
}
