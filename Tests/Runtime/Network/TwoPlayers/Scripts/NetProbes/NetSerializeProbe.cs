// Observed by its network view: the object's position is the script's own state, written by the
// server's state rounds and read on the client, which puts it on the object. Counts the calls,
// printing the first two.
using System;
using VeltaEngine;

public class NetSerializeProbe : MonoBehaviour
{
    int m_Calls;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        m_Calls++;
        Vector3 position = transform.position;
        stream.Serialize(ref position);
        if (stream.isReading)
            transform.position = position;
        if (m_Calls <= 2)
            Console.WriteLine("probe: serialize " + m_Calls + (stream.isWriting ? " writing" : "") + (stream.isReading ? " reading" : "") +
                              " sender " + info.sender + " stamped " + (info.timestamp >= 0.0 ? "yes" : "no") + " view " + info.networkView);
    }

    void OnApplicationQuit() { Console.WriteLine("probe: serialize calls " + m_Calls); }
}
