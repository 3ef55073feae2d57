// A drop slot: forwards the value it is given (or its release) to the receiver object under the
// channel's message name, and remembers whether it is occupied.
using VeltaEngine;

public class FindAndSendMessage : MonoBehaviour
{
    public bool forwardingEnabled;
    public bool slotOccupied;
    public float lastValue;
    public float channelIndex;

    string ChannelMessage() { return GameLiterals.slotChannelPrefix + channelIndex.ToString(); }

    public void SendValue(float value)
    {
        if (!forwardingEnabled)
            return;
        lastValue = value;
        slotOccupied = true;
        Forward(lastValue);
    }

    public void SendRelease()
    {
        slotOccupied = false;
        if (forwardingEnabled)
            Forward(0.0f);
    }

    void Forward(float value)
    {
        GameObject receiver = GameObject.Find(GameLiterals.slotReceiverName);
        receiver.SendMessage(ChannelMessage(), value, SendMessageOptions.DontRequireReceiver);
    }
}
